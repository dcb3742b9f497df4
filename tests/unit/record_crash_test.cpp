// A recording whose program is killed: every row it took is in its journal, and the next start
// saves the journal as a workbook where the recording was to be saved, under a name not yet
// taken, and says so once. A recording still running is left to its program.
#include "record/record_folders.h"
#include "record/record_recovery.h"

#include "full_disk.h"
#include "record_checks.h"
#include "record_helper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList entries(const QString& folder, const QString& pattern = QStringLiteral("*"))
{
    return QDir(folder).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList journalFolders(const FullDisk& tmp)
{
    return entries(tmp.tmpdir(), QStringLiteral("velmora-record-*"));
}

// Starts a recording in the helper and waits until it has taken `rows` rows; the count it told.
long long recordUntil(RecordHelper& helper, long long rows)
{
    helper.nextLine();   // the journal's path
    long long taken = 0;
    while (taken < rows) {
        const QString line = helper.nextLine();
        if (line.isEmpty())
            break;
        taken = line.toLongLong();
    }
    return taken;
}

TEST(RecordCrash, AKilledRecordingIsSavedAtTheNextStartWithEveryRowUnderAFreeName)
{
    InjectedFullDisk tmp;   // a TMPDIR of this test's own, with room; the helper inherits it
    QTemporaryDir out;
    ASSERT_TRUE(tmp.isUsable() && out.isValid());
    QFile taken(out.filePath(QStringLiteral("killed.xlsx")));   // the name is someone else's by now
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("someone else's");
    taken.close();

    RecordHelper killed(out.path(), QStringLiteral("killed"));
    const long long told = recordUntil(killed, 200);
    ASSERT_GE(told, 200) << killed.errors().toStdString();
    killed.kill();
    RecordHelper running(out.path(), QStringLiteral("running"));
    ASSERT_GE(recordUntil(running, 5), 5);

    // The next start: the killed one is saved, the running one left alone.
    const QString saved = out.filePath(QStringLiteral("killed (2).xlsx"));
    EXPECT_EQ(saveLeftRecordings(tmp.tmpdir()), QStringLiteral("上次未正常结束的记录已保存：") + saved);
    EXPECT_EQ(entries(out.path()), (QStringList{QStringLiteral("killed (2).xlsx"), QStringLiteral("killed.xlsx")}));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("someone else's"));
    // The kill can fall between a row and its report: the workbook holds at least what was told.
    const QJsonObject sheet = sheetOf(saved);
    const int lastRow = int(rowsOf(sheet).size());
    EXPECT_GE(lastRow, told + 1);
    EXPECT_LE(lastRow, told + 2);
    expectSampleRows(sheet, lastRow, 0);
    expectRecordCharts(sheet, lastRow);
    for (int r = 2; r <= lastRow; ++r)
        EXPECT_EQ(cellOf(sheet, r, 1)[0].toString(), QStringLiteral("t%1").arg(r - 2));
    EXPECT_EQ(journalFolders(tmp).size(), 1);   // the running one's

    // Told once: the next start finds nothing to save while the other still runs.
    EXPECT_EQ(saveLeftRecordings(tmp.tmpdir()), QString());
    running.kill();
    EXPECT_EQ(saveLeftRecordings(tmp.tmpdir()),
              QStringLiteral("上次未正常结束的记录已保存：") + out.filePath(QStringLiteral("running.xlsx")));
    removeEmptyRecordFolders(tmp.tmpdir(), std::chrono::seconds(0));
    EXPECT_TRUE(journalFolders(tmp).isEmpty());
}

TEST(RecordCrash, AJournalThatCannotBeSavedStaysAndIsNamed)
{
    InjectedFullDisk tmp;
    QTemporaryDir out;
    ASSERT_TRUE(tmp.isUsable() && out.isValid());
    const QString gone = out.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkdir(gone));
    RecordHelper killed(gone, QStringLiteral("rows"));
    const QString journal = killed.nextLine();
    ASSERT_FALSE(journal.isEmpty()) << killed.errors().toStdString();
    ASSERT_FALSE(killed.nextLine().isEmpty());
    killed.kill();
    ASSERT_TRUE(QDir(gone).removeRecursively());   // the folder it was to be saved in

    const QString expected = QStringLiteral("上次未正常结束的记录未能保存，记录仍在：%1\n保存失败：%2/rows.xlsx\n文件夹不存在")
                                 .arg(journal, gone);
    for (int start = 0; start < 2; ++start)
        EXPECT_EQ(saveLeftRecordings(tmp.tmpdir()), expected);
    EXPECT_TRUE(QFile::exists(journal));
    ASSERT_TRUE(QDir().mkdir(gone));
    EXPECT_EQ(saveLeftRecordings(tmp.tmpdir()), QStringLiteral("上次未正常结束的记录已保存：%1/rows.xlsx").arg(gone));
    EXPECT_FALSE(QFile::exists(journal));
}

}   // namespace
