// One recording from its start to its save: the journal, saves that fail and are tried again,
// and a disk that is full before the start, during the recording or at the stop (a stood-in
// full disk everywhere; a real small tmpfs where this machine lets the test mount one).
#include "record/record_folders.h"
#include "record/record_texts.h"
#include "record/recording.h"

#include "full_disk.h"
#include "record_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList recordFolders(const QString& root)
{
    return QDir(root).entryList({QStringLiteral("velmora-record-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

// Appends the rows of seeds first … first + count - 1; all must be taken.
void appendSamples(Recording& recording, int first, int count)
{
    for (int i = first; i < first + count; ++i)
        ASSERT_EQ(recording.appendRow(QStringLiteral("t%1").arg(i), sampleValues(i)).error, 0) << i;
}

class RecordingOnADisk : public ::testing::TestWithParam<DiskKind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out.isValid());
        disk = makeFullDisk(GetParam());
        if (!disk->isUsable())
            GTEST_SKIP() << "no right to mount a tmpfs here";
    }

    QString outPath(const char* name) const { return out.filePath(QString::fromUtf8(name)); }
    SaveTarget target(const char* name, bool charts = true) const { return {out.path(), QString::fromUtf8(name), charts}; }

    QTemporaryDir out;   // where workbooks are saved: never on the full disk
    std::unique_ptr<FullDisk> disk;
};

TEST_P(RecordingOnADisk, FullBeforeTheStartStartsNothingLeavesNothingAndSaysWhy)
{
    disk->fill();
    const Recording::StartResult started = Recording::start(target("rows"));
    EXPECT_EQ(started.recording, nullptr);
    EXPECT_EQ(started.message, QStringLiteral("无法创建临时记录文件：") + disk->tmpdir() + QStringLiteral("\n磁盘空间不足"));
    EXPECT_TRUE(recordFolders(disk->tmpdir()).isEmpty());
    disk->free();
    EXPECT_NE(Recording::start(target("rows")).recording, nullptr);
}

TEST_P(RecordingOnADisk, FullDuringTheRecordingKeepsEveryRowWrittenBefore)
{
    std::unique_ptr<Recording> recording = Recording::start(target("rows")).recording;
    ASSERT_NE(recording, nullptr);
    ASSERT_NO_FATAL_FAILURE(appendSamples(*recording, 0, 3));
    disk->fill();
    // A real disk still takes what fits in the journal's last block; then a row is refused.
    int next = 3;
    int error = 0;
    while (next < 1000 && (error = recording->appendRow(QStringLiteral("t%1").arg(next), sampleValues(next)).error) == 0)
        ++next;
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(recording->rows(), next);
    EXPECT_EQ(recording->appendRow(QStringLiteral("t%1").arg(next), sampleValues(next)).error, ENOSPC);
    EXPECT_EQ(recording->rows(), next);
    disk->free();
    // Space again: the row that could not be written was not taken; the next one is.
    ASSERT_NO_FATAL_FAILURE(appendSamples(*recording, next, 1));
    const QString path = outPath("during.xlsx");
    ASSERT_EQ(recording->save(target("during")).outcome, Recording::Outcome::Saved);
    const QJsonObject sheet = sheetOf(path);
    expectSampleRows(sheet, next + 2, 0);
    expectRecordCharts(sheet, next + 2);
    recording.reset();   // saved: its folder goes with it
    EXPECT_TRUE(recordFolders(disk->tmpdir()).isEmpty());
}

TEST_P(RecordingOnADisk, FullAtTheStopNeedsNoRoomInTheTemporaryFolder)
{
    std::unique_ptr<Recording> recording = Recording::start(target("rows")).recording;
    ASSERT_NE(recording, nullptr);
    ASSERT_NO_FATAL_FAILURE(appendSamples(*recording, 0, 3));
    disk->fill();
    const QString path = outPath("stop.xlsx");
    Recording::SaveResult result = recording->save(target("stop"));
    if (GetParam() == DiskKind::Injected) {
        // The stood-in disk refuses every write, the note's rewrite in the temporary folder too.
        EXPECT_EQ(result.outcome, Recording::Outcome::Kept);
        EXPECT_EQ(result.message, QStringLiteral("保存失败：") + path + QStringLiteral("\n磁盘空间不足：") + disk->tmpdir());
        EXPECT_FALSE(QFile::exists(path));
        disk->free();
        result = recording->save(target("stop"));
    }
    // A real full disk: the workbook is built where it is saved, the journal only read.
    ASSERT_EQ(result.outcome, Recording::Outcome::Saved) << result.message.toStdString();
    const QJsonObject sheet = sheetOf(path);
    expectSampleRows(sheet, 4, 0);
    expectRecordCharts(sheet, 4);
}

INSTANTIATE_TEST_SUITE_P(Disks, RecordingOnADisk, ::testing::Values(DiskKind::Injected, DiskKind::Tmpfs),
                         [](const auto& info) { return diskKindName(info.param); });

class RecordingSaves : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(out.isValid() && disk.isUsable()); }
    QString outPath(const char* name) const { return out.filePath(QString::fromUtf8(name)); }
    SaveTarget target(const char* name, bool charts = true) const { return {out.path(), QString::fromUtf8(name), charts}; }
    QStringList saved() const
    {
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir out;
    InjectedFullDisk disk;   // a TMPDIR of this test's own, left with room
};

TEST_F(RecordingSaves, FailedSavesKeepTheRecordingForAnotherPath)
{
    std::unique_ptr<Recording> recording = Recording::start(target("rows")).recording;
    ASSERT_NE(recording, nullptr);
    ASSERT_NO_FATAL_FAILURE(appendSamples(*recording, 0, 3));

    const QString taken = outPath("taken.xlsx");
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
    }
    Recording::SaveResult result = recording->save(target("taken", false));
    EXPECT_EQ(result.outcome, Recording::Outcome::Kept);
    EXPECT_EQ(result.message, recordTexts::fileExists);
    QFile old(taken);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("someone else's"));
    EXPECT_EQ(saved(), QStringList{QStringLiteral("taken.xlsx")});   // the workbook built beside it is gone

    const QString missing = outPath("missing/book.xlsx");
    result = recording->save({outPath("missing"), QStringLiteral("book"), false});
    EXPECT_EQ(result.outcome, Recording::Outcome::Kept);
    EXPECT_EQ(result.message, QStringLiteral("保存失败：") + missing + QStringLiteral("\n文件夹不存在"));

    const QString tooLong = out.filePath(QString(300, u'a') + QStringLiteral(".xlsx"));
    result = recording->save({out.path(), QString(300, u'a'), false});
    EXPECT_EQ(result.outcome, Recording::Outcome::Kept);
    EXPECT_EQ(result.message, QStringLiteral("保存失败：") + tooLong + QStringLiteral("\n文件名过长"));

    // The stop that saves decides the charts.
    const QString good = outPath("good.xlsx");
    ASSERT_EQ(recording->save(target("good")).outcome, Recording::Outcome::Saved);
    const QJsonObject sheet = sheetOf(good);
    expectSampleRows(sheet, 4, 0);
    expectRecordCharts(sheet, 4);
}

// The rows of the journal that the open descriptor still reads.
TEST_F(RecordingSaves, AJournalWhoseNameIsGoneIsMadeAnewWithEveryRow)
{
    std::unique_ptr<Recording> recording = Recording::start(target("rows")).recording;
    ASSERT_NE(recording, nullptr);
    ASSERT_NO_FATAL_FAILURE(appendSamples(*recording, 0, 2));
    const QStringList folders = recordFolders(disk.tmpdir());
    ASSERT_EQ(folders.size(), 1);
    const QString journal = disk.tmpdir() + u'/' + folders[0] + QStringLiteral("/rows.csv");
    // Its folder is cleaned away under the running tool: the next row says so once.
    ASSERT_TRUE(QDir(disk.tmpdir() + u'/' + folders[0]).removeRecursively());
    Recording::RowResult row = recording->appendRow(QStringLiteral("t2"), sampleValues(2));
    EXPECT_EQ(row.error, 0);
    const QStringList now = recordFolders(disk.tmpdir());
    ASSERT_EQ(now.size(), 1);
    const QString moved = disk.tmpdir() + u'/' + now[0] + QStringLiteral("/rows.csv");
    EXPECT_EQ(row.message, QStringLiteral("临时记录文件已丢失：%1\n已记录的 2 行已转存到新的临时记录文件：%2").arg(journal, moved));
    row = recording->appendRow(QStringLiteral("t3"), sampleValues(3));
    EXPECT_EQ(row.error, 0);
    EXPECT_TRUE(row.message.isEmpty());

    // Gone again, and the temporary folder with it: no new journal can be made, the row is
    // refused, and the rows wait in the open journal for a stop.
    ASSERT_TRUE(QDir(disk.tmpdir()).removeRecursively());
    row = recording->appendRow(QStringLiteral("t4"), sampleValues(4));
    EXPECT_EQ(row.error, ENOENT);
    EXPECT_EQ(row.message, QStringLiteral("记录写入失败：临时记录文件已丢失：%1\n无法创建临时记录文件：%2\n文件夹不存在\n"
                                          "记录已暂停，已记录的 4 行已保留，点击“停止”保存。").arg(moved, disk.tmpdir()));
    const QString path = outPath("moved.xlsx");
    Recording::SaveResult result = recording->save(target("moved"));
    EXPECT_EQ(result.outcome, Recording::Outcome::Kept);
    EXPECT_EQ(result.message, QStringLiteral("保存失败：%1\n无法创建临时记录文件：%2\n文件夹不存在").arg(path, disk.tmpdir()));
    EXPECT_TRUE(recording->keep().isEmpty());   // nothing on disk to point the user at
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(QDir().mkpath(disk.tmpdir()));
    result = recording->save(target("moved"));
    ASSERT_EQ(result.outcome, Recording::Outcome::Saved) << result.message.toStdString();
    const QJsonObject sheet = sheetOf(path);
    expectSampleRows(sheet, 5, 0);
    expectRecordCharts(sheet, 5);
}

TEST_F(RecordingSaves, TheJournalHoldsEveryRowAsTheSheetWill)
{
    std::unique_ptr<Recording> recording = Recording::start(target("rows"), 4).recording;   // a sheet of four rows stands in for 1048576
    ASSERT_NE(recording, nullptr);
    ASSERT_NO_FATAL_FAILURE(appendSamples(*recording, 0, 4));
    const QString journal = recording->keep();
    ASSERT_TRUE(journal.endsWith(QStringLiteral("/rows.csv")));
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6);   // header, four rows, nothing after the last line end
    EXPECT_EQ(lines[0], QByteArray("数量,记录时间,roll/度,pitch/度,yaw/度,acc_x/mg,acc_y/mg,acc_z/mg,gyro_x/lsb,"
                                   "gyro_y/lsb,gyro_z/lsb,mag_x/lsb,mag_y/lsb,mag_z/lsb"));
    EXPECT_EQ(lines[1], QByteArray("2,t0,-1.50,-1.25,-1.00,-3,-4,-5,-6,-7,-8,-9,-10,-11"));
    EXPECT_TRUE(lines[3].startsWith("4,t2,"));
    EXPECT_TRUE(lines[4].startsWith("2,t3,"));   // the row that opens the second sheet
    EXPECT_TRUE(lines[5].isEmpty());
    ASSERT_TRUE(QDir(QFileInfo(journal).path()).removeRecursively());
}

TEST_F(RecordingSaves, RecordingLeavesNoTemporaryFilesBehind)
{
    {
        std::unique_ptr<Recording> recording = Recording::start(target("rows")).recording;
        ASSERT_NE(recording, nullptr);
        ASSERT_NO_FATAL_FAILURE(appendSamples(*recording, 0, 1));
        EXPECT_EQ(recording->save(target("one")).outcome, Recording::Outcome::Saved);
    }
    {
        std::unique_ptr<Recording> abandoned = Recording::start(target("rows")).recording;
        ASSERT_NE(abandoned, nullptr);
    }
    EXPECT_TRUE(recordFolders(disk.tmpdir()).isEmpty());
    EXPECT_EQ(saved(), QStringList{QStringLiteral("one.xlsx")});
}

}   // namespace
