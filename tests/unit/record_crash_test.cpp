// A recording whose program is killed: its journal stays in its folder with every row taken
// before the kill, start-up leaves that folder alone, and the rows still make a workbook.
#include "record/record_build.h"
#include "record/record_folders.h"

#include "full_disk.h"
#include "record_checks.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(RecordCrash, AKilledRecordingLeavesEveryRowItTookInItsJournal)
{
    InjectedFullDisk tmp;   // a TMPDIR of this test's own, with room; the helper inherits it
    QTemporaryDir out;
    ASSERT_TRUE(tmp.isUsable() && out.isValid());
    const std::filesystem::path helper = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "record_rows_helper";

    QProcess recorder;
    recorder.start(QString::fromStdString(helper.string()), {});
    ASSERT_TRUE(recorder.waitForStarted());
    QString journal;
    long long taken = 0;
    while (taken < 200 && recorder.waitForReadyRead(10000)) {
        while (recorder.canReadLine()) {
            const QString line = QString::fromLocal8Bit(recorder.readLine()).trimmed();
            if (journal.isEmpty())
                journal = line;
            else
                taken = line.toLongLong();
        }
    }
    ASSERT_GE(taken, 200) << recorder.readAllStandardError().toStdString();
    recorder.kill();   // SIGKILL: no destructor, no handler runs
    ASSERT_TRUE(recorder.waitForFinished());
    EXPECT_EQ(recorder.exitStatus(), QProcess::CrashExit);

    const QString folder = QFileInfo(journal).path();
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("velmora-record-")));
    EXPECT_EQ(QDir(QFileInfo(folder).path()).canonicalPath(), QDir(tmp.tmpdir()).canonicalPath());
    removeEmptyRecordFolders(tmp.tmpdir(), std::chrono::seconds(0));   // start-up of the next run
    ASSERT_TRUE(QFileInfo::exists(journal));

    // The kill can fall between a row and its report: the journal holds at least what was told.
    const QString book = out.filePath(QStringLiteral("recovered.xlsx"));
    ASSERT_EQ(buildRecordWorkbook(journal, book, true), 0);
    const QJsonObject sheet = sheetOf(book);
    const int lastRow = int(rowsOf(sheet).size());
    ASSERT_GE(lastRow, taken + 1);
    ASSERT_LE(lastRow, taken + 2);
    expectSampleRows(sheet, lastRow, 0);
    expectRecordCharts(sheet, lastRow);
    for (int r = 2; r <= lastRow; ++r)
        EXPECT_EQ(cellOf(sheet, r, 1)[0].toString(), QStringLiteral("t%1").arg(r - 2));
    EXPECT_TRUE(QDir(folder).removeRecursively());
}

}   // namespace
