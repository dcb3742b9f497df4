// A temporary folder in which another user may rename entries: while the stop builds the
// workbook, that user moves the journal's folder aside and puts a link to another folder in its
// place. Nothing in the link's target is touched, and nothing of that user's bytes is saved
// under the user's name.
#include "record/recording.h"

#include "folder_state.h"
#include "record_checks.h"
#include "tmpdir_scope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uid_t otherUser = 65534;
constexpr int rows = 20000;

// As the other user: the folder `from` moved to `aside`, and a link to `target` in its place.
bool swapAsOtherUser(const std::string& from, const std::string& aside, const std::string& target)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const bool done = ::setgid(otherUser) == 0 && ::setuid(otherUser) == 0
            && ::rename(from.c_str(), aside.c_str()) == 0 && ::symlink(target.c_str(), from.c_str()) == 0;
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(RecordSwap, AJournalFolderSwappedForALinkDuringTheBuildTouchesNothingElsewhere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second owner needs root";
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const std::string shared = base.filePath(QStringLiteral("shared")).toStdString();
    const std::string theirs = base.filePath(QStringLiteral("theirs")).toStdString();
    const std::string mine = base.filePath(QStringLiteral("mine")).toStdString();
    const std::string saves = base.filePath(QStringLiteral("saves")).toStdString();
    // TMPDIR: the other user's folder, writable by all, without the sticky bit.
    for (const std::string& folder : {shared, theirs, mine, saves})
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(shared.c_str(), otherUser, otherUser), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chown(theirs.c_str(), otherUser, otherUser), 0);
    // What a link may lead to: a folder of the user's, and one of the other user's that holds a
    // workbook of their own under every name the recorder used or uses.
    putFile(mine + "/notes.txt", "the user's own", 0644);
    ASSERT_EQ(::mkdir((mine + "/inner").c_str(), 0755), 0);
    putFile(mine + "/inner/deep.txt", "deeper", 0600);
    for (const char* name : {"/rows.csv", "/target.txt", "/recording.xlsx"})
        putFile(theirs + name, "their bytes", 0666);
    TmpdirScope tmpdir;
    tmpdir.set(QString::fromStdString(shared));

    for (const std::string& target : {mine, theirs}) {
        SCOPED_TRACE(target);
        const FolderState before = treeState(target);
        std::unique_ptr<Recording> recording = Recording::start({QString::fromStdString(saves), QStringLiteral("book"), true}).recording;
        ASSERT_NE(recording, nullptr);
        for (int i = 0; i < rows; ++i)
            ASSERT_EQ(recording->appendRow(QStringLiteral("t%1").arg(i), sampleValues(i)).error, 0);
        const QStringList folders = QDir(QString::fromStdString(shared)).entryList({QStringLiteral("velmora-record-*")}, QDir::Dirs);
        ASSERT_EQ(folders.size(), 1);
        const std::string folder = shared + "/" + folders[0].toStdString();

        Recording::SaveResult result{Recording::Outcome::Kept, {}};
        std::thread stop([&] { result = recording->save({QString::fromStdString(saves), QStringLiteral("book"), true}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const bool swapped = swapAsOtherUser(folder, folder + "-aside", target);
        stop.join();
        recording.reset();
        ASSERT_TRUE(swapped);

        EXPECT_EQ(treeState(target), before);
        const QString book = QString::fromStdString(saves + "/book.xlsx");
        ASSERT_EQ(result.outcome, Recording::Outcome::Saved) << result.message.toStdString();
        const QJsonObject sheet = sheetOf(book);
        expectSampleRows(sheet, rows + 1, 0);
        expectRecordCharts(sheet, rows + 1);
        ASSERT_TRUE(QFile::remove(book));
        ASSERT_EQ(::unlink(folder.c_str()), 0);
        // What the recorder made in its folder went with it, wherever the folder was moved.
        EXPECT_EQ(::rmdir((folder + "-aside").c_str()), 0);
    }
}

}   // namespace
