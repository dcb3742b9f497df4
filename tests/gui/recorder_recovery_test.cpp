// A recording whose program was killed, found at the next start of the window: saved where it
// was to be saved, with every row, and the user told once where.
#include "recorder_window.h"

#include "record_helper.h"

#include "record/record_texts.h"

namespace {

TEST_F(RecorderWindowTest, AKilledRecordingIsSavedAtTheNextStartAndSaidOnce)
{
    RecordHelper killed(saveDir.path(), QStringLiteral("killed"));   // in this test's TMPDIR
    ASSERT_FALSE(killed.nextLine().isEmpty()) << killed.errors().toStdString();
    long long told = 0;
    while (told < 50) {
        const QString line = killed.nextLine();
        ASSERT_FALSE(line.isEmpty());
        told = line.toLongLong();
    }
    killed.kill();
    EXPECT_TRUE(takeMessages().empty());

    restartWindow();
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("上次未正常结束的记录已保存：") + savePath(QStringLiteral("killed")));
    EXPECT_EQ(shown[0].title, recordTexts::boxTitle);
    const QJsonObject sheet = sheetOf(savePath(QStringLiteral("killed")));
    const int lastRow = int(rowsOf(sheet).size());
    EXPECT_GE(lastRow, told + 1);   // the kill can fall between a row and its report
    EXPECT_LE(lastRow, told + 2);
    expectSampleRows(sheet, lastRow, 0);
    expectRecordCharts(sheet, lastRow);

    restartWindow();
    EXPECT_TRUE(takeMessages().empty());
}

}   // namespace
