// What a recording leaves on disk: rows, charts, halted recordings, and saves that fail.
#include "recorder_window.h"
#include "repaints_held.h"

#include "record/record_texts.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace {

using RecorderWorkbook = RecorderWindowTest;

const QRegularExpression timeForm(QStringLiteral("^\\d{4}年\\d{1,2}月\\d{1,2}日(\\d{1,2}时(\\d{1,2}分(\\d{1,2}秒)?)?)?$"));

TEST_F(RecorderWorkbook, ThreeTicksGiveRowsTwoToFourWithTheShownValues)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("记录表1"));
    // started is taken one second before the click and ended one second after the stop, so the two
    // days bracket every row's time even when the recording crosses midnight.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    click("按钮记录");
    // This tick comes before any showValues, so row 2 holds the labels' initial values, which the
    // loop below expects to read as 0.
    tick();   // before any frame: the labels show 0
    showValues(sampleValues(1));
    tick();
    showValues(sampleValues(2));
    tick();
    const QDateTime ended = QDateTime::currentDateTime().addSecs(1);
    click("按钮记录");
    ASSERT_TRUE(takeMessages().empty());

    const QJsonObject sheet = sheetOf(savePath(QStringLiteral("记录表1")));
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Sheet1"));
    // Row 1 is the header, so three ticks give four rows: rows 2, 3 and 4.
    ASSERT_EQ(rowsOf(sheet).size(), 4);
    EXPECT_EQ(cellOf(sheet, 1, 0)[0].toString(), QStringLiteral("数量"));
    EXPECT_EQ(cellOf(sheet, 1, 13)[0].toString(), QStringLiteral("mag_z/lsb"));
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    // Only columns B and D have widths set; the size check makes sure no other column has one.
    EXPECT_DOUBLE_EQ(widths[QStringLiteral("B")].toDouble(), 25.7109375);
    EXPECT_DOUBLE_EQ(widths[QStringLiteral("D")].toDouble(), 12.7109375);
    EXPECT_EQ(widths.size(), 2);
    // The first header_alignment entry is an empty string and the second is "center".
    EXPECT_EQ(sheet[QStringLiteral("header_alignment")].toArray().at(0).toString(), QString());
    EXPECT_EQ(sheet[QStringLiteral("header_alignment")].toArray().at(1).toString(), QStringLiteral("center"));

    for (int r = 2; r <= 4; ++r) {
        SCOPED_TRACE(r);
        // The count column holds the sheet's own row number, so the first data row counts 2, not
        // 1.
        EXPECT_EQ(cellOf(sheet, r, 0)[0].toInt(), r);
        const QString time = cellOf(sheet, r, 1)[0].toString();
        EXPECT_TRUE(timeForm.match(time).hasMatch()) << time.toStdString();
        // Row r holds sampleValues(r - 2), so row 4 holds sampleValues(2); row 2 gets an empty
        // ShownValues and is only compared with 0.0.
        const ShownValues shown = r == 2 ? ShownValues() : sampleValues(r - 2);
        for (int c = 2; c < 14; ++c) {
            // Sheet columns 2 to 13 map to shown values 0 to 11 through c - 2. Every one of those
            // cells must carry "n" as its second element.
            EXPECT_EQ(cellOf(sheet, r, c)[1].toString(), QStringLiteral("n"));
            EXPECT_EQ(cellOf(sheet, r, c)[0].toDouble(), r == 2 ? 0.0 : shown[size_t(c - 2)].toDouble()) << c;
        }
    }
    // The date of the first row is the day of the recording.
    const QString day = QStringLiteral("%1年%2月%3日").arg(started.date().year()).arg(started.date().month()).arg(started.date().day());
    const QString dayAfter = QStringLiteral("%1年%2月%3日").arg(ended.date().year()).arg(ended.date().month()).arg(ended.date().day());
    const QString first = cellOf(sheet, 2, 1)[0].toString();
    // Either day is accepted, so a recording that runs across midnight still passes.
    EXPECT_TRUE(first.startsWith(day) || first.startsWith(dayAfter)) << first.toStdString();
    expectRecordCharts(sheet, 4);
}

TEST_F(RecorderWorkbook, FramesFromTheModuleReachTheRowThroughTheReadouts)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("live"));
    click("按钮记录");
    ASSERT_NO_FATAL_FAILURE(moduleSends(fullFrame()));
    tick();
    click("按钮记录");

    const QJsonObject sheet = sheetOf(savePath(QStringLiteral("live")));
    ASSERT_EQ(rowsOf(sheet).size(), 2);
    // These are the twelve values the readouts should show for fullFrame(), in column order from
    // column 2 to column 13.
    const std::vector<double> row{-327.68, 0, 655.35, -150, 100, 1000, 32767, -32768, 1, 300, -300, 0};
    for (int c = 2; c < 14; ++c) {
        EXPECT_EQ(cellOf(sheet, 2, c)[1].toString(), QStringLiteral("n")) << c;
        EXPECT_DOUBLE_EQ(cellOf(sheet, 2, c)[0].toDouble(), row[size_t(c - 2)]) << c;
    }
}

TEST_F(RecorderWorkbook, ARowTakesTheLatestValuesBeforeTheWindowRepaintsThem)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("held"));
    click("按钮记录");
    {
        const RepaintsHeld held(window());
        pty->write(fullFrame());
        ASSERT_TRUE(waitUntil([&] { return link().receiveRoad().bytesReceived() >= 38; }));
        ASSERT_EQ(textOf("标签roll"), QStringLiteral("0")) << "the readouts wait for the next repaint";
        tick();
        EXPECT_EQ(textOf("标签roll"), QStringLiteral("-327.68"));
    }
    click("按钮记录");

    const QJsonObject sheet = sheetOf(savePath(QStringLiteral("held")));
    ASSERT_EQ(rowsOf(sheet).size(), 2);
    EXPECT_DOUBLE_EQ(cellOf(sheet, 2, 2)[0].toDouble(), -327.68);
    EXPECT_DOUBLE_EQ(cellOf(sheet, 2, 4)[0].toDouble(), 655.35);
}

// With no tick, the sheet has only its header row, yet expectRecordCharts still finds the charts
// for one row.
TEST_F(RecorderWorkbook, StopBeforeTheFirstTickStillAddsTwelveCharts)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("empty"));
    click("按钮记录");
    click("按钮记录");
    const QJsonObject sheet = sheetOf(savePath(QStringLiteral("empty")));
    EXPECT_EQ(rowsOf(sheet).size(), 1);
    expectRecordCharts(sheet, 1);
}

// The checkbox is unticked after the recording has started. The stop reads it only then, so the
// saved sheet has no charts, even though the box was ticked when recording began.
TEST_F(RecorderWorkbook, ChartBoxIsReadAtStop)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("no-charts"));
    click("按钮记录");
    tick();
    click("选择框折线图");   // unticked during the recording
    ASSERT_FALSE(unit<QCheckBox>("选择框折线图").isChecked());
    click("按钮记录");
    const QJsonObject sheet = sheetOf(savePath(QStringLiteral("no-charts")));
    EXPECT_EQ(rowsOf(sheet).size(), 2);
    EXPECT_TRUE(sheet[QStringLiteral("charts")].toArray().isEmpty());
}

TEST_F(RecorderWorkbook, ClosingThePortHaltsAndALaterStopSavesTheEarlierRows)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    // A 10 ms interval lets the record timer tick by itself during the 100 ms event waits, instead
    // of the test calling tick().
    setUp(QStringLiteral("10"), "单选框ms", saveDir.path(), QStringLiteral("halted"));
    showValues(sampleValues(1));
    click("按钮记录");
    ASSERT_TRUE(waitUntil([&] { return recordTimer().isActive(); }));
    processEventsFor(std::chrono::milliseconds(100));
    closePort();
    EXPECT_FALSE(recordTimer().isActive());
    EXPECT_EQ(caption(), recordTexts::stop);
    showValues(sampleValues(2));   // shown while halted: must not be recorded
    processEventsFor(std::chrono::milliseconds(100));
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    EXPECT_FALSE(recordTimer().isActive());
    processEventsFor(std::chrono::milliseconds(100));
    click("按钮记录");
    EXPECT_EQ(caption(), recordTexts::start);

    const QJsonObject sheet = sheetOf(savePath(QStringLiteral("halted")));
    const QJsonArray rows = rowsOf(sheet);
    ASSERT_GE(rows.size(), 2);
    // Column 5 holds shown value 3 (index 5 - 2). Every row must still have sampleValues(1)[3], so
    // none of them came from sampleValues(2), which was shown while halted.
    for (int r = 2; r <= rows.size(); ++r)
        EXPECT_EQ(cellOf(sheet, r, 5)[0].toDouble(), sampleValues(1)[3].toDouble()) << r;
}

// The file name is read at the stop, so only "second" exists, holding the header plus the one
// ticked row.
TEST_F(RecorderWorkbook, NameChangedDuringTheRecordingNamesTheFile)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("first"));
    click("按钮记录");
    tick();
    typeText("编辑框4保存文件名", QStringLiteral("second"));
    click("按钮记录");
    EXPECT_FALSE(QFile::exists(savePath(QStringLiteral("first"))));
    EXPECT_EQ(rowsOf(sheetOf(savePath(QStringLiteral("second")))).size(), 2);
}

// The folder is removed after recording starts. The stop's save fails with a message, and the
// recording stays halted with the stop caption and no timer. A second stop with a valid folder
// then saves all three rows.
TEST_F(RecorderWorkbook, FailedSaveStaysHaltedUntilAStopWithACorrectedFolder)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    const QString gone = saveDir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkdir(gone));
    setUp(QStringLiteral("1"), "单选框h", gone, QStringLiteral("rows"));
    click("按钮记录");
    for (int i = 0; i < 3; ++i) {
        showValues(sampleValues(i));
        tick();
    }
    ASSERT_TRUE(QDir(gone).removeRecursively());
    click("按钮记录");
    auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    // The message joins the failed path and the reason with a newline.
    EXPECT_EQ(shown[0].text, QStringLiteral("保存失败：") + gone + QStringLiteral("/rows.xlsx\n文件夹不存在"));
    EXPECT_EQ(shown[0].title, recordTexts::boxTitle);
    EXPECT_EQ(caption(), recordTexts::stop);
    EXPECT_FALSE(recordTimer().isActive());
    EXPECT_FALSE(QFile::exists(gone + QStringLiteral("/rows.xlsx")));

    typeText("编辑框3保存位置", saveDir.path());
    click("按钮记录");
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(caption(), recordTexts::start);
    const QJsonObject sheet = sheetOf(savePath(QStringLiteral("rows")));
    ASSERT_EQ(rowsOf(sheet).size(), 4);
    // Row 4 is the last tick's row: its count is 4, and column 13 holds the last of
    // sampleValues(2).
    EXPECT_EQ(cellOf(sheet, 4, 0)[0].toInt(), 4);
    EXPECT_EQ(cellOf(sheet, 4, 13)[0].toDouble(), sampleValues(2)[11].toDouble());
    expectRecordCharts(sheet, 4);
}

TEST_F(RecorderWorkbook, ExistingFileAtStopIsNeverReplaced)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("clash"));
    click("按钮记录");
    tick();
    {
        // The file is written between the tick and the stop, so a file with the save's name
        // already exists when the stop tries to save.
        QFile other(savePath(QStringLiteral("clash")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("made meanwhile");
    }
    click("按钮记录");
    auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, recordTexts::fileExists);
    EXPECT_EQ(caption(), recordTexts::stop);
    QFile other(savePath(QStringLiteral("clash")));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    // The refused stop leaves the other writer's bytes unchanged.
    EXPECT_EQ(other.readAll(), QByteArray("made meanwhile"));

    // Giving a new name and stopping again saves the header plus the single ticked row.
    typeText("编辑框4保存文件名", QStringLiteral("clash-2"));
    click("按钮记录");
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(rowsOf(sheetOf(savePath(QStringLiteral("clash-2")))).size(), 2);
}

TEST_F(RecorderWorkbook, ClosingTheWindowSavesARecordingOrAHaltedOne)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("at-close"));
    click("按钮记录");
    showValues(sampleValues(3));
    tick();
    // Closing the window saves the way a stop does, reading the unticked box, so this save has no
    // charts.
    click("选择框折线图");   // unticked: the close saves as a stop would, without charts
    closeWindow();
    EXPECT_TRUE(dialogs.messages.empty());
    QJsonObject sheet = sheetOf(savePath(QStringLiteral("at-close")));
    EXPECT_EQ(rowsOf(sheet).size(), 2);
    EXPECT_TRUE(sheet[QStringLiteral("charts")].toArray().isEmpty());

    openWindow();
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("halted-at-close"));
    click("按钮记录");
    tick();
    // Here the recording is halted by closing the port, and closing the window still saves it. The
    // box is ticked again in the new window, so there are recordedColumnCount charts.
    closePort();
    closeWindow();
    sheet = sheetOf(savePath(QStringLiteral("halted-at-close")));
    EXPECT_EQ(rowsOf(sheet).size(), 2);
    EXPECT_EQ(sheet[QStringLiteral("charts")].toArray().size(), recordedColumnCount);
}

TEST_F(RecorderWorkbook, ClosingTheWindowKeepsARecordingItCannotSaveForTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    const QString gone = saveDir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkdir(gone));
    setUp(QStringLiteral("1"), "单选框h", gone, QStringLiteral("kept"));
    click("按钮记录");
    tick();
    // The save folder is gone when the window closes, so the save fails. The rows are kept
    // instead, and the message names where, after its prefix.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    closeWindow();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString text = dialogs.messages[0].text;
    const QString prefix = QStringLiteral("保存失败：") + gone + QStringLiteral("/kept.xlsx\n文件夹不存在\n记录已保留在：");
    ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
    const QString kept = text.mid(prefix.size());
    // Whatever follows the prefix is the kept file's path, and that file is named rows.csv.
    EXPECT_EQ(QFileInfo(kept).fileName(), QStringLiteral("rows.csv"));
    // With its folder back, the next start saves it there.
    ASSERT_TRUE(QDir().mkdir(gone));
    // The messages are cleared so that the single-message check counts only what the next start
    // shows.
    dialogs.messages.clear();
    openWindow();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // At start, the kept rows are saved to the path the failed close was aiming at, now that its
    // folder exists again.
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("上次未正常结束的记录已保存：") + gone + QStringLiteral("/kept.xlsx"));
    EXPECT_EQ(rowsOf(sheetOf(gone + QStringLiteral("/kept.xlsx"))).size(), 2);
    // After that save, the kept csv file is deleted.
    EXPECT_FALSE(QFileInfo::exists(kept));
}

}   // namespace
