// A file made under a temporary name and given its real name without replacing anything.
#include "platform/files/pending_file.h"
#include "platform/files/write_faults.h"

#include "folder_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QStringList entries(const QString& folder)
{
    // Hidden and system entries are listed too, so dot-named temporary files such as ".t1.tmp"
    // count as leftovers; "." and ".." are left out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class PendingFileTest : public ::testing::Test {
protected:
    // Creates the pending file in the fixture folder and writes the bytes through a separate QFile
    // on its temporary path. That QFile closes at the end of the block, before the caller flushes
    // or publishes. A failed create returns null after the EXPECT has already failed.
    std::unique_ptr<PendingFile> make(const char* name, const QByteArray& bytes)
    {
        int error = 0;
        std::unique_ptr<PendingFile> file = PendingFile::create(dir.path(), QString::fromUtf8(name), error);
        EXPECT_EQ(error, 0);
        if (file) {
            QFile out(file->path());
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        return file;
    }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(PendingFileTest, GetsItsNameWithoutReplacingAnything)
{
    putFile(path("taken.xlsx").toStdString(), "someone else's", 0644);
    std::unique_ptr<PendingFile> file = make(".t1.tmp", "new");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->flush(), 0);
    // Publishing onto a name that exists fails with EEXIST and touches neither file. The pending
    // file stays usable under its temporary name and can then be published under another name.
    EXPECT_EQ(file->publish(QStringLiteral("taken.xlsx")), EEXIST);
    EXPECT_EQ(contents(path("taken.xlsx")), QByteArray("someone else's"));
    EXPECT_EQ(contents(path(".t1.tmp")), QByteArray("new"));   // still under its own name

    // The identity is taken before publishing and must equal that of the published path. So
    // publishing gives the same 3-byte file its new name rather than writing new content.
    const std::optional<FileIdentity> built = file->identity();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->size, 3);
    ASSERT_EQ(file->publish(QStringLiteral("book.xlsx")), 0);
    EXPECT_EQ(fileIdentity(path("book.xlsx")), built);
    // Once the published file is destroyed, only the two named files remain: destruction does not
    // remove a published file, and the temporary name is gone.
    file.reset();
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("book.xlsx"), QStringLiteral("taken.xlsx")}));
    EXPECT_EQ(contents(path("book.xlsx")), QByteArray("new"));
}

TEST_F(PendingFileTest, OneNeverPublishedLeavesNothingAndTakesNoName)
{
    putFile(path(".t2.tmp").toStdString(), "someone else's", 0644);
    int error = 0;
    // Create will not take a temporary name that is already in use. It reports EEXIST and leaves
    // the existing file's content as it was.
    EXPECT_EQ(PendingFile::create(dir.path(), QStringLiteral(".t2.tmp"), error), nullptr);
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(contents(path(".t2.tmp")), QByteArray("someone else's"));
    ASSERT_TRUE(QFile::remove(path(".t2.tmp")));
    // A folder that does not exist makes create fail with ENOENT.
    EXPECT_EQ(PendingFile::create(path("missing"), QStringLiteral(".t3.tmp"), error), nullptr);
    EXPECT_EQ(error, ENOENT);
    // The returned pointer is dropped at once. Destroying a pending file that was never published
    // removes it, which leaves the folder empty.
    make(".t4.tmp", "gone with it");
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST_F(PendingFileTest, AFolderThatCannotBeFlushedTakesTheNameBack)
{
    std::unique_ptr<PendingFile> file = make(".t5.tmp", "new");
    ASSERT_NE(file, nullptr);
    // The injected EIO makes the folder flush inside publish fail. It is set back to 0 straight
    // after, so later tests see normal flushes.
    injectFlushError(FlushKind::Folder, EIO);
    const int error = file->publish(QStringLiteral("book.xlsx"));
    injectFlushError(FlushKind::Folder, 0);
    EXPECT_EQ(error, EIO);
    // After the failed folder flush, the new name was taken back. Once the file is destroyed,
    // neither book.xlsx nor the temporary name is left.
    file.reset();
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST_F(PendingFileTest, ALeftoverIsRemovedOnlyWhenItIsThatFile)
{
    putFile(path("left.tmp").toStdString(), "cut short", 0600);
    const std::optional<FileIdentity> left = fileIdentity(path("left.tmp"));
    putFile(path("other.tmp").toStdString(), "other", 0600);
    // link.tmp is a symbolic link pointing at other.tmp.
    ASSERT_EQ(::symlink(QFile::encodeName(path("other.tmp")).constData(), QFile::encodeName(path("link.tmp")).constData()), 0);
    // A symbolic link and a file whose identity differs from the given one are both refused with
    // EPERM, and a missing path gives ENOENT. Only left.tmp, whose identity matches, is removed.
    // With nullopt and a regular file, the last call removes other.tmp without an identity check.
    EXPECT_EQ(removeLeftover(path("link.tmp"), std::nullopt), EPERM);
    EXPECT_EQ(removeLeftover(path("other.tmp"), left), EPERM);
    EXPECT_EQ(removeLeftover(path("missing.tmp"), std::nullopt), ENOENT);
    EXPECT_EQ(removeLeftover(path("left.tmp"), left), 0);
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("link.tmp"), QStringLiteral("other.tmp")}));
    EXPECT_EQ(removeLeftover(path("other.tmp"), std::nullopt), 0);
}

}   // namespace
