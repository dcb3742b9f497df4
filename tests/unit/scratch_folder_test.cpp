// The folder a library's temporary files go to beside the file it builds: made private under its
// own name, and removed, now or by the next start, with only the files the library could have
// made in it; a link, at its name or in it, is never followed.
#include "platform/files/scratch_folder.h"

#include "folder_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The library of these tests names its files "lib-" and anything.
bool libraryFile(std::string_view name)
{
    return name.substr(0, 4) == "lib-";
}

class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.isValid() && other.isValid());
        putFile(inOther("lib-theirs"), "the user's", 0600);
        putFile(inOther("notes.txt"), "the user's too", 0600);
    }

    std::string inOther(const char* name) const { return other.filePath(QString::fromUtf8(name)).toStdString(); }
    QString path(const QString& name) const { return parent.filePath(name); }
    void link(const std::string& target, const QString& at) const
    {
        ASSERT_EQ(::symlink(target.c_str(), QFile::encodeName(at).constData()), 0);
    }
    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir parent;
    QTemporaryDir other;   // a folder of the user's that a link may lead to
};

TEST_F(ScratchFolderTest, IsMadePrivateUnderItsOwnNameAndGoesWithTheLibrarysFilesOnly)
{
    int error = 0;
    std::unique_ptr<ScratchFolder> scratch = ScratchFolder::create(parent.path(), QStringLiteral(".s1"), libraryFile, error);
    ASSERT_NE(scratch, nullptr) << error;
    EXPECT_EQ(scratch->path(), path(QStringLiteral(".s1")));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(scratch->path()).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());

    // Never made under a name already taken, not even by a link, nor under more than a name.
    link(other.path().toStdString(), path(QStringLiteral(".s2")));
    for (const char* name : {".s1", ".s2"}) {
        EXPECT_EQ(ScratchFolder::create(parent.path(), QString::fromUtf8(name), libraryFile, error), nullptr);
        EXPECT_EQ(error, EEXIST) << name;
    }
    EXPECT_EQ(ScratchFolder::create(parent.path(), QStringLiteral(".s1/inner"), libraryFile, error), nullptr);
    EXPECT_EQ(error, EINVAL);

    // Something not the library's keeps it, until it goes.
    putFile((scratch->path() + QStringLiteral("/lib-1")).toStdString(), "the library's", 0600);
    putFile((scratch->path() + QStringLiteral("/other")).toStdString(), "someone's", 0600);
    EXPECT_EQ(scratch->remove(), ENOTEMPTY);
    EXPECT_EQ(entries(scratch->path()), QStringList{QStringLiteral("other")});
    ASSERT_TRUE(QFile::remove(scratch->path() + QStringLiteral("/other")));
    EXPECT_EQ(scratch->remove(), 0);
    EXPECT_EQ(entries(parent.path()), QStringList{QStringLiteral(".s2")});
}

TEST_F(ScratchFolderTest, ALeftoverGoesWithTheLibrarysFilesAndNothingBeyondThem)
{
    const FolderState otherBefore = treeState(other.path().toStdString());
    // A folder whose name is a link, one with the library's files alone, and one with a link
    // named as the library names its files (which it never makes) beside them.
    link(other.path().toStdString(), path(QStringLiteral(".linked")));
    for (const char* name : {".plain", ".holding-a-link"}) {
        ASSERT_TRUE(QDir().mkdir(path(QString::fromUtf8(name))));
        for (const char* file : {"/lib-1", "/lib-2"})
            putFile((path(QString::fromUtf8(name)) + QString::fromUtf8(file)).toStdString(), "the library's", 0600);
    }
    link(other.path().toStdString(), path(QStringLiteral(".holding-a-link/lib-folder")));
    link(inOther("lib-theirs"), path(QStringLiteral(".holding-a-link/lib-file")));

    const struct {
        const char* name;
        int error;
    } cases[] = {
        {".missing", ENOENT},
        {"../x", EINVAL},
        {".linked", ENOTDIR},   // a link is no folder: not followed
        {".plain", 0},
        {".holding-a-link", ENOTEMPTY},
    };
    for (const auto& c : cases)
        EXPECT_EQ(removeLeftoverScratch(parent.path(), QString::fromUtf8(c.name), libraryFile), c.error) << c.name;
    EXPECT_EQ(entries(parent.path()), (QStringList{QStringLiteral(".holding-a-link"), QStringLiteral(".linked")}));
    EXPECT_EQ(entries(path(QStringLiteral(".holding-a-link"))),
              (QStringList{QStringLiteral("lib-file"), QStringLiteral("lib-folder")}));
    EXPECT_EQ(treeState(other.path().toStdString()), otherBefore);
}

}   // namespace
