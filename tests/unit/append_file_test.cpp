// The checked append-only file: whole appends or none, and the stood-in full disk.
#include "platform/files/append_file.h"
#include "platform/files/free_space.h"
#include "platform/files/held_folder.h"
#include "platform/files/write_faults.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Each test gets a fresh temporary folder, opened as a HeldFolder from its parent path and its own
// name; SetUp stops the test when that open gives null, so the tests may dereference folder.
class AppendFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(folder, nullptr); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
    // Members start in declaration order, so dir already exists when this runs; swapping the two
    // fields would open a folder not yet made.
    const std::unique_ptr<HeldFolder> folder =
        HeldFolder::open(QFileInfo(dir.path()).path(), QFileInfo(dir.path()).fileName());
};

TEST_F(AppendFileTest, CreatesOnlyANewFileAndNeverFollowsALink)
{
    {
        QFile taken(path("taken"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("keep");
    }
    // A dangling link: if create followed it, the missing target would appear.
    ASSERT_EQ(::symlink(QFile::encodeName(path("target")).constData(), QFile::encodeName(path("link")).constData()), 0);
    AppendFile onTaken;
    EXPECT_EQ(onTaken.create(*folder, "taken"), EEXIST);
    AppendFile onLink;
    EXPECT_EQ(onLink.create(*folder, "link"), EEXIST);
    EXPECT_FALSE(QFile::exists(path("target")));
    EXPECT_EQ(contents(path("taken")), QByteArray("keep"));
    EXPECT_EQ(onTaken.append("x"), EBADF);

    AppendFile file;
    ASSERT_EQ(file.create(*folder, "new"), 0);
    EXPECT_EQ(file.append("one\n"), 0);
    EXPECT_EQ(file.append("two\n"), 0);
    EXPECT_EQ(contents(path("new")), QByteArray("one\ntwo\n"));
    EXPECT_EQ(QFile::permissions(path("new")) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(AppendFileTest, AStoodInFullDiskRefusesEveryWriteUntilFreed)
{
    AppendFile file;
    ASSERT_EQ(file.create(*folder, "journal"), 0);
    ASSERT_EQ(file.append("before\n"), 0);
    // value_or(1) lets this check pass when the free space cannot be read at all.
    ASSERT_TRUE(freeBytes(dir.path()).value_or(1) > 0);
    injectWriteError(ENOSPC);
    EXPECT_EQ(file.append("during\n"), ENOSPC);
    EXPECT_EQ(freeBytes(dir.path()), 0u);
    // Passing 0 ends the stood-in error, and the refused append left no bytes behind.
    injectWriteError(0);
    EXPECT_EQ(file.append("after\n"), 0);
    EXPECT_EQ(contents(path("journal")), QByteArray("before\nafter\n"));
}

TEST_F(AppendFileTest, AShortWriteIsCutBackSoTheFileEndsOnAWholeAppend)
{
    AppendFile file;
    ASSERT_EQ(file.create(*folder, "journal"), 0);
    ASSERT_EQ(file.append("0123456789\n"), 0);
    // A file size limit makes the kernel write part of the next append and refuse the rest,
    // as a disk that fills in the middle of a write does.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limit = old;
    // Only the soft limit drops, to 16 bytes: the file holds 11, so the 11-byte append can write 5
    // before the kernel refuses; the hard limit stays, so the old limit can be set back.
    limit.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const int error = file.append("abcdefghij\n");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(contents(path("journal")), QByteArray("0123456789\n"));
    EXPECT_EQ(file.append("next\n"), 0);
    EXPECT_EQ(contents(path("journal")), QByteArray("0123456789\nnext\n"));
}

}   // namespace
