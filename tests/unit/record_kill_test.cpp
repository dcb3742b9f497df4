// A stop to a save folder on another file system than the temporary folder, its program killed
// at many moments (spread over the stop, at each temporary file the workbook library makes, and
// the moment the name appears): the chosen name is at every moment either absent or a whole
// workbook, and the next start leaves exactly one whole workbook of the recording there, and
// nothing else.
#include "record/record_folders.h"
#include "record/record_recovery.h"

#include "full_disk.h"
#include "record_checks.h"
#include "record_helper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

std::optional<dev_t> deviceOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_dev;
}

QStringList entries(const QString& folder, const QString& pattern = QStringLiteral("*"))
{
    return QDir(folder).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class RecordKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disk.isUsable());
        if (tmpfs.mounted()) {
            saveFolder = tmpfs.path();
        } else if (shm.isValid()) {
            saveFolder = shm.path();
        }
        if (saveFolder.isEmpty() || deviceOf(saveFolder) == deviceOf(disk.tmpdir()))
            GTEST_SKIP() << "no second file system for the save folder";
    }

    QString book() const { return saveFolder + QStringLiteral("/book.xlsx"); }

    // The name is absent, or leads to the whole workbook of the recording.
    void expectAbsentOrWhole() const
    {
        if (!QFile::exists(book()))
            return;
        const QJsonObject sheet = sheetOf(book());
        expectSampleRows(sheet, rows + 1, 0);
        expectRecordCharts(sheet, rows + 1);
    }

    // After a kill: the name is absent or whole; the next start saves the journal unless the
    // stop had finished, and leaves the workbook alone in the save folder and no journal folder.
    void expectTheNextStartSavesItOnce() const
    {
        ASSERT_NO_FATAL_FAILURE(expectAbsentOrWhole());
        const bool left = !entries(disk.tmpdir(), QStringLiteral("velmora-record-*")).isEmpty();
        const QString said = saveLeftRecordings(disk.tmpdir());
        EXPECT_EQ(said.toStdString(), left ? "上次未正常结束的记录已保存：" + book().toStdString() : std::string());
        ASSERT_EQ(entries(saveFolder).join(u' ').toStdString(), "book.xlsx");
        ASSERT_NO_FATAL_FAILURE(expectAbsentOrWhole());
        removeEmptyRecordFolders(disk.tmpdir(), std::chrono::seconds(0));
        EXPECT_TRUE(entries(disk.tmpdir(), QStringLiteral("velmora-record-*")).isEmpty());
        ASSERT_TRUE(QFile::remove(book()));
    }

    int rows = 5000;         // each recording's
    InjectedFullDisk disk;   // TMPDIR: a folder of this test's own on the disk
    SmallTmpfs tmpfs{64};
    QTemporaryDir shm{QStringLiteral("/dev/shm/velmora-kill-XXXXXX")};
    QString saveFolder;
};

TEST_F(RecordKill, AKillAtAnyMomentOfAStopLeavesTheNameAbsentOrWholeAndTheNextStartSavesItOnce)
{
    // One stop to its end, to know how long a stop takes.
    qint64 stopMs = 0;
    {
        RecordHelper helper(saveFolder, QStringLiteral("book"), rows);
        ASSERT_EQ(helper.nextLine(), QStringLiteral("stopping")) << helper.errors().toStdString();
        QElapsedTimer stop;
        stop.start();
        ASSERT_EQ(helper.nextLine(), QStringLiteral("saved"));
        stopMs = stop.elapsed();
        ASSERT_TRUE(helper.waitForExit());
    }
    expectAbsentOrWhole();
    ASSERT_TRUE(QFile::remove(book()));

    // Kill moments spread over the stop, and one the moment the name appears.
    constexpr int moments = 12;
    for (int moment = 0; moment <= moments; ++moment) {
        SCOPED_TRACE(moment);
        RecordHelper helper(saveFolder, QStringLiteral("book"), rows);
        ASSERT_EQ(helper.nextLine(), QStringLiteral("stopping"));
        if (moment < moments) {
            std::this_thread::sleep_for(std::chrono::microseconds(stopMs * 1000 * moment / moments));
        } else {
            QElapsedTimer waited;
            waited.start();
            while (!QFile::exists(book()) && waited.elapsed() < 60000) {
            }
        }
        ::kill(pid_t(helper.pid()), SIGKILL);
        helper.kill();
        ASSERT_NO_FATAL_FAILURE(expectTheNextStartSavesItOnce());
    }
}

TEST_F(RecordKill, AKillWhileTheWorkbookLibraryHasATemporaryFileLeavesNothingTheNextStartKeeps)
{
    // Each of the library's temporary files lives for a moment only, between its making and
    // the loss of its name: the helper holds still there, so every one of them is a kill point.
    // Fewer rows than above: the library makes the same files for any number of rows.
    rows = 400;
    int held = 0;
    for (int file = 1; file <= 1000; ++file) {
        SCOPED_TRACE(file);
        RecordHelper helper(saveFolder, QStringLiteral("book"), rows, file);
        ASSERT_EQ(helper.nextLine(), QStringLiteral("stopping")) << helper.errors().toStdString();
        const QString said = helper.nextLine();
        if (said == QStringLiteral("saved")) {
            ASSERT_TRUE(helper.waitForExit());
            ASSERT_TRUE(QFile::remove(book()));
            break;
        }
        ASSERT_EQ(said, QStringLiteral("held"));
        ++held;
        helper.kill();
        ASSERT_NO_FATAL_FAILURE(expectTheNextStartSavesItOnce());
    }
    // The sheet's row file, and a file for each part the packager writes.
    EXPECT_GT(held, 10);
}

}   // namespace
