// A folder held by its descriptor: what is made in it, and removed from it, stays in it when its
// name is swapped for a link to another folder or for another folder.
#include "platform/files/held_folder.h"

#include "folder_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class HeldFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid() && other.isValid());
        putFile(victim("keep.txt"), "the user's own", 0644);
        ASSERT_TRUE(QDir().mkdir(QString::fromStdString(victim("inner"))));
        putFile(victim("inner/deep.txt"), "deeper", 0600);
        int error = 0;
        folder = HeldFolder::create(root.path(), QStringLiteral("held-"), error);
        ASSERT_NE(folder, nullptr) << error;
    }

    std::string victim(const char* name) const { return other.filePath(QString::fromUtf8(name)).toStdString(); }
    // Moves the held folder aside and puts a link to the other folder under its name.
    void swapForALink()
    {
        ASSERT_EQ(::rename(QFile::encodeName(folder->path()).constData(),
                           QFile::encodeName(root.filePath(QStringLiteral("aside"))).constData()),
                  0);
        ASSERT_EQ(::symlink(QFile::encodeName(other.path()).constData(), QFile::encodeName(folder->path()).constData()), 0);
    }

    QTemporaryDir root;
    QTemporaryDir other;   // a folder of the user's that a link may point at
    std::unique_ptr<HeldFolder> folder;
};

TEST_F(HeldFolderTest, IsMadePrivateUnderItsPrefix)
{
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder->path()).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(QFileInfo(folder->path()).fileName().size(), 11);
    EXPECT_TRUE(QFileInfo(folder->path()).fileName().startsWith(QStringLiteral("held-")));
    EXPECT_TRUE(folder->named());
    EXPECT_TRUE(folder->empty());
    EXPECT_FALSE(folder->writableByOthers());
}

TEST_F(HeldFolderTest, ASwapForALinkSendsNothingThroughIt)
{
    int journal = -1;
    ASSERT_EQ(folder->makeFile("rows.csv", journal), 0);
    const FolderState before = treeState(other.path().toStdString());
    swapForALink();
    EXPECT_FALSE(folder->named());

    // Made, read and removed in the held folder, wherever it is now.
    int note = -1;
    ASSERT_EQ(folder->makeFile("target.txt", note), 0);
    ASSERT_EQ(::write(note, "x", 1), 1);
    QByteArray bytes;
    EXPECT_EQ(folder->readFile("target.txt", 10, bytes), 0);
    EXPECT_EQ(bytes, QByteArray("x"));
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("aside/target.txt"))));
    folder->removeFile("rows.csv", *fileIdentity(journal));
    folder->removeFile("target.txt", *fileIdentity(note));
    folder->removeIfEmpty();
    EXPECT_TRUE(QDir(root.filePath(QStringLiteral("aside"))).isEmpty());
    // The link stays, and the folder it leads to holds what it held.
    EXPECT_TRUE(QFileInfo(folder->path()).isSymLink());
    EXPECT_EQ(treeState(other.path().toStdString()), before);
    ::close(journal);
    ::close(note);
}

TEST_F(HeldFolderTest, RemovesANameOnlyWhenItLeadsToTheFileItMade)
{
    int made = -1;
    ASSERT_EQ(folder->makeFile("rows.csv", made), 0);
    // Someone else's file under the name, then a link there.
    ASSERT_EQ(::unlinkat(AT_FDCWD, QFile::encodeName(folder->filePath("rows.csv")).constData(), 0), 0);
    putFile(folder->filePath("rows.csv").toStdString(), "not the recorder's", 0600);
    EXPECT_FALSE(folder->leadsTo("rows.csv", *fileIdentity(made)));
    folder->removeFile("rows.csv", *fileIdentity(made));
    EXPECT_TRUE(QFile::exists(folder->filePath("rows.csv")));
    ASSERT_TRUE(QFile::remove(folder->filePath("rows.csv")));
    ASSERT_EQ(::symlink(victim("keep.txt").c_str(), QFile::encodeName(folder->filePath("rows.csv")).constData()), 0);
    folder->removeFile("rows.csv", *fileIdentity(made));
    EXPECT_TRUE(QFileInfo(folder->filePath("rows.csv")).isSymLink());
    // A link is never made into, opened or read through.
    int fd = -1;
    EXPECT_EQ(folder->makeFile("rows.csv", fd), EEXIST);
    QByteArray bytes;
    EXPECT_NE(folder->readFile("rows.csv", 100, bytes), 0);
    EXPECT_TRUE(bytes.isEmpty());
    ::close(made);
}

TEST_F(HeldFolderTest, AnotherFolderInItsPlaceIsNotRemoved)
{
    ASSERT_TRUE(QDir().rename(folder->path(), root.filePath(QStringLiteral("aside"))));
    ASSERT_TRUE(QDir().mkdir(folder->path()));   // empty, like the held one
    EXPECT_FALSE(folder->named());
    folder->removeIfEmpty();
    EXPECT_TRUE(QDir(folder->path()).exists());
}

// The watch stays quiet while files are made and written in the folder, and speaks, for good,
// at anything that takes a name away: the folder's own or one in it.
TEST_F(HeldFolderTest, AWatchSeesEveryWayANameIsTakenAway)
{
    QByteArray inFolder;   // the held folder of the case at hand
    const QByteArray elsewhere = QFile::encodeName(other.path()) + '/';
    const auto rename = [](const QByteArray& from, const QByteArray& to) {
        ASSERT_EQ(::rename(from.constData(), to.constData()), 0);
    };
    struct Case {
        const char* what;
        std::function<void()> takeAway;
    };
    const std::vector<Case> cases{
        {"a file removed", [&] { ASSERT_EQ(::unlink((inFolder + "rows.csv").constData()), 0); }},
        {"a file renamed within", [&] { rename(inFolder + "rows.csv", inFolder + "aside.csv"); }},
        {"a file moved out", [&] { rename(inFolder + "rows.csv", elsewhere + "rows.csv"); }},
        {"another file renamed over one", [&] {
             putFile(victim("over.csv"), "not the recorder's", 0600);
             rename(elsewhere + "over.csv", inFolder + "rows.csv");
         }},
        {"the folder renamed", [&] { rename(QFile::encodeName(folder->path()), QFile::encodeName(root.filePath("aside"))); }},
        {"the folder removed", [&] {
             ASSERT_EQ(::unlink((inFolder + "rows.csv").constData()), 0);
             ASSERT_EQ(::rmdir(QFile::encodeName(folder->path()).constData()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root.path()));
        int error = 0;
        folder = HeldFolder::create(root.path(), QStringLiteral("held-"), error);
        ASSERT_NE(folder, nullptr) << error;
        inFolder = QFile::encodeName(folder->path()) + '/';
        std::unique_ptr<FolderWatch> watch = folder->watch();
        int fd = -1;
        ASSERT_EQ(folder->makeFile("rows.csv", fd), 0);
        ASSERT_EQ(::write(fd, "1,2\n", 4), 4);
        ::close(fd);
        EXPECT_FALSE(watch->namesMayHaveChanged());
        c.takeAway();
        EXPECT_TRUE(watch->namesMayHaveChanged());
        EXPECT_TRUE(watch->namesMayHaveChanged());
    }
}

TEST_F(HeldFolderTest, OpensOnlyARealFolderOfThisUser)
{
    ASSERT_EQ(::symlink(QFile::encodeName(other.path()).constData(),
                        QFile::encodeName(root.filePath(QStringLiteral("link"))).constData()),
              0);
    putFile(root.filePath(QStringLiteral("file")).toStdString(), "", 0600);
    EXPECT_EQ(HeldFolder::open(root.path(), QStringLiteral("link")), nullptr);
    EXPECT_EQ(HeldFolder::open(root.path(), QStringLiteral("file")), nullptr);
    EXPECT_EQ(HeldFolder::open(root.path(), QStringLiteral("missing")), nullptr);
    const QString name = QFileInfo(folder->path()).fileName();
    const auto again = HeldFolder::open(root.path(), name);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->named());
    EXPECT_EQ(HeldFolder::namesIn(root.path(), QStringLiteral("held-"), 11), QStringList{name});
    ASSERT_TRUE(QFile::setPermissions(folder->path(), QFile::Permissions(0x7777)));
    EXPECT_TRUE(again->writableByOthers());
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(folder->path()).constData(), 65534, 65534), 0);
        EXPECT_EQ(HeldFolder::open(root.path(), name), nullptr);
    }
}

}   // namespace
