// The recorder on a temporary disk that is full before the start, fills during the recording,
// is full at the stop and is freed again, or is full when the window closes: every row taken is
// in the saved workbook or the user is told. Each case runs on a stood-in full disk, and again
// on a real small tmpfs where this machine lets the test mount one. Also a full save folder,
// and a temporary folder with room for no more than half the journal again.
#include "recorder_window.h"

#include "full_disk.h"
#include "tmpdir_scope.h"
#include "record/record_texts.h"

#include <QDir>
#include <QFileInfo>

namespace {

class RecorderDisk : public RecorderWindowTest, public ::testing::WithParamInterface<DiskKind> {
protected:
    void SetUp() override
    {
        disk = makeFullDisk(GetParam());   // TMPDIR before the window starts
        if (!disk->isUsable())
            GTEST_SKIP() << "no right to mount a tmpfs here";
        RecorderWindowTest::SetUp();
    }

    QStringList recordFolders() const
    {
        return QDir(disk->tmpdir()).entryList({QStringLiteral("velmora-record-*")}, QDir::Dirs);
    }

    std::unique_ptr<FullDisk> disk;
};

TEST_P(RecorderDisk, FullBeforeTheStartSaysSoAndStaysIdle)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("later"));
    disk->fill();
    click("按钮记录");
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("无法创建临时记录文件：") + disk->tmpdir() + QStringLiteral("\n磁盘空间不足"));
    EXPECT_EQ(shown[0].title, recordTexts::boxTitle);
    EXPECT_EQ(caption(), recordTexts::start);   // Idle
    EXPECT_FALSE(recordTimer().isActive());
    EXPECT_TRUE(recordFolders().isEmpty());
    disk->free();
    click("按钮记录");
    EXPECT_TRUE(takeMessages().empty());
    ASSERT_EQ(caption(), recordTexts::stop);
    EXPECT_EQ(rowsOf(stopAndReadBack(savePath(QStringLiteral("later")))).size(), 1);   // the header alone
}

TEST_P(RecorderDisk, AWriteThatFailsIsSaidOnceAndEveryRowBeforeItIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("10"), "单选框ms", saveDir.path(), QStringLiteral("during"));
    showValues(sampleValues(1));
    int ticks = 0;
    QObject::connect(&recordTimer(), &QTimer::timeout, [&] { ++ticks; });
    click("按钮记录");
    ASSERT_TRUE(waitUntil([&] { return ticks >= 5; }));
    disk->fill();
    // A real disk still takes what fits in the journal's last block; then a row is refused.
    ASSERT_TRUE(waitUntil([&] { return !recordTimer().isActive(); }, std::chrono::milliseconds(10000)));
    processEventsFor(std::chrono::milliseconds(200));
    const auto shown = takeMessages();
    EXPECT_EQ(caption(), recordTexts::stop);   // Halted
    disk->free();
    const QJsonObject sheet = stopAndReadBack(savePath(QStringLiteral("during")));
    const int lastRow = int(rowsOf(sheet).size());
    EXPECT_EQ(lastRow, ticks);   // every tick but the refused one
    for (int r = 2; r <= lastRow; ++r) {
        EXPECT_EQ(cellOf(sheet, r, 0)[0].toInt(), r);
        EXPECT_EQ(cellOf(sheet, r, 5)[0].toDouble(), sampleValues(1)[3].toDouble()) << r;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("记录写入失败：磁盘空间不足：%1\n记录已暂停，已记录的 %2 行已保留，点击“停止”保存。")
                                 .arg(disk->tmpdir())
                                 .arg(lastRow - 1));
    EXPECT_EQ(shown[0].title, recordTexts::boxTitle);
}

TEST_P(RecorderDisk, FullAtTheStopStillSavesEveryRowInTheSaveFolder)
{
    ASSERT_NO_FATAL_FAILURE(recordSampleRows(QStringLiteral("stop"), 3));
    disk->fill();
    if (GetParam() == DiskKind::Injected) {
        // The stood-in disk refuses every write, the journal's note too: Halted until freed.
        const QString expected = QStringLiteral("保存失败：") + savePath(QStringLiteral("stop"))
            + QStringLiteral("\n磁盘空间不足：") + disk->tmpdir();
        for (int attempt = 0; attempt < 2; ++attempt) {
            click("按钮记录");
            const auto shown = takeMessages();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, expected);
            EXPECT_EQ(caption(), recordTexts::stop);
            EXPECT_FALSE(recordTimer().isActive());
            EXPECT_FALSE(QFile::exists(savePath(QStringLiteral("stop"))));
        }
        disk->free();
    }
    // A real full temporary folder: the journal is only read there, the workbook is built
    // where it is saved.
    const QJsonObject sheet = stopAndReadBack(savePath(QStringLiteral("stop")));
    expectSampleRows(sheet, 4, 0);
    expectRecordCharts(sheet, 4);
    EXPECT_TRUE(recordFolders().isEmpty());
}

TEST_P(RecorderDisk, ClosingOnAFullDiskSavesOrLeavesTheJournalToTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(recordSampleRows(QStringLiteral("closed"), 2));
    disk->fill();
    closeWindow();
    if (GetParam() == DiskKind::Injected) {
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const QString text = dialogs.messages[0].text;
        const QString prefix = QStringLiteral("保存失败：") + savePath(QStringLiteral("closed"))
            + QStringLiteral("\n磁盘空间不足：") + disk->tmpdir() + QStringLiteral("\n记录已保留在：");
        ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
        const QString journal = text.mid(prefix.size());
        EXPECT_EQ(QFileInfo(journal).fileName(), QStringLiteral("rows.csv"));
        EXPECT_EQ(QDir(QFileInfo(journal).path()).canonicalPath(),
                  QDir(disk->tmpdir() + u'/' + recordFolders().value(0)).canonicalPath());
        EXPECT_FALSE(QFile::exists(savePath(QStringLiteral("closed"))));
        disk->free();
        dialogs.messages.clear();
        openWindow();   // saves the journal where it was to go, and says so
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("上次未正常结束的记录已保存：") + savePath(QStringLiteral("closed")));
        EXPECT_FALSE(QFile::exists(journal));
    } else {
        EXPECT_TRUE(dialogs.messages.empty());   // only the temporary folder is full: saved
    }
    expectSampleRows(sheetOf(savePath(QStringLiteral("closed"))), 3, 0);
    EXPECT_TRUE(recordFolders().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Disks, RecorderDisk, ::testing::Values(DiskKind::Injected, DiskKind::Tmpfs),
                         [](const auto& info) { return diskKindName(info.param); });

// The other way round: room in the temporary folder, none where the workbook goes.
TEST_F(RecorderWindowTest, AFullSaveFolderIsNamedAsTheFolderShortOfRoom)
{
    SmallTmpfs destination(1);
    if (!destination.mounted())
        GTEST_SKIP() << "no right to mount a tmpfs here";
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", destination.path(), QStringLiteral("full"));
    click("按钮记录");
    ASSERT_EQ(caption(), recordTexts::stop);
    for (int i = 0; i < 3; ++i) {
        showValues(sampleValues(i));
        tick();
    }
    destination.fill();
    const QString path = destination.path() + QStringLiteral("/full.xlsx");
    click("按钮记录");
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("保存失败：%1\n磁盘空间不足：%2").arg(path, destination.path()));
    EXPECT_EQ(caption(), recordTexts::stop);
    EXPECT_FALSE(QFile::exists(path));
    destination.free();
    expectSampleRows(stopAndReadBack(path), 4, 0);
}

}   // namespace

// A temporary folder with room for half the journal again, beside it: the stop needs no more.
class RecorderSmallTmpdir : public RecorderWindowTest {
protected:
    void SetUp() override
    {
        if (!tmpfs.mounted())
            GTEST_SKIP() << "no right to mount a tmpfs here";
        tmpdir.set(tmpfs.path());
        RecorderWindowTest::SetUp();
    }

    SmallTmpfs tmpfs{3};
    TmpdirScope tmpdir;
};

TEST_F(RecorderSmallTmpdir, AStopWithTmpdirAtOneAndAHalfTimesTheJournalSavesEveryRow)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("long"));
    click("按钮记录");
    ASSERT_EQ(caption(), recordTexts::stop);
    const QStringList folders = QDir(tmpfs.path()).entryList({QStringLiteral("velmora-record-*")}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    QFileInfo journal(tmpfs.path() + u'/' + folders[0] + QStringLiteral("/rows.csv"));
    int rows = 0;
    for (; journal.size() < (2 << 20); journal.refresh(), ++rows) {
        showValues(sampleValues(rows));
        tick();
    }
    EXPECT_TRUE(takeMessages().empty());
    const QJsonObject sheet = stopAndReadBack(savePath(QStringLiteral("long")));
    expectSampleRows(sheet, rows + 1, 0);
    expectRecordCharts(sheet, rows + 1);
    EXPECT_TRUE(QDir(tmpfs.path()).entryList({QStringLiteral("velmora-record-*")}, QDir::Dirs).isEmpty());
}
