// The record button's checks, the start and stop steps, the states, and the folder buttons.
#include "recorder_window.h"

#include "record/record_texts.h"

#include <QFile>

namespace {

using RecorderControl = RecorderWindowTest;

// One click of the record button: interval text, unit radio button, port state, whether a save
// folder is set, file name, and the expected outcome. unitBits in this table are 0x100 for ms,
// 0x200 for s, 0x400 for min and 0x800 for h.
struct ClickCase {
    const char* interval;
    const char* unitBox;
    bool portOpen;
    enum { Folder, NoFolder } folder;
    const char* name;
    QString refusal;   // empty: the recording starts
    int timerMs;
    uint16_t unitBits;   // bits 8-11 of recordOptions afterwards
};

TEST_F(RecorderControl, ChecksInOrderWithEveryMessage)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    {
        // An empty file under the name taken-1 so that name, and the patterns matching it, count
        // as already taken.
        QFile taken(savePath(QStringLiteral("taken-1")));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    using R = QString;
    // Limits in milliseconds against 2147483647: 2147483 s gives 2147483000 and starts, 2147484 s
    // gives 2147484000 and is too long; 35791 min gives 2147460000, 35792 would be 2147520000; 596
    // h gives 2145600000, 597 would be 2149200000. "1.5" s runs at 1000, so the fraction is
    // dropped; "abc" and "-5" are reported as too short; a leading space is accepted. "taken-?"
    // and "*" match taken-1 and are refused, "tak*2" matches nothing and starts.
    const std::vector<ClickCase> cases{
        {"", "单选框ms", true, ClickCase::Folder, "a", recordTexts::enterInterval, 0, 0},
        {"9", "单选框ms", true, ClickCase::Folder, "a", recordTexts::intervalTooShort, 0, 0x100},
        {"10", "单选框ms", true, ClickCase::Folder, "ms10", R(), 10, 0x100},
        {"1.5", "单选框s", true, ClickCase::Folder, "s1", R(), 1000, 0x200},
        {" 20", "单选框s", true, ClickCase::Folder, "s20", R(), 20000, 0x200},
        {"abc", "单选框min", true, ClickCase::Folder, "a", recordTexts::intervalTooShort, 0, 0x400},
        {"-5", "单选框s", true, ClickCase::Folder, "a", recordTexts::intervalTooShort, 0, 0x200},
        {"2147483647", "单选框ms", true, ClickCase::Folder, "msmax", R(), 2147483647, 0x100},
        {"2147483648", "单选框ms", true, ClickCase::Folder, "a", recordTexts::intervalTooLong, 0, 0x100},
        {"2147483", "单选框s", true, ClickCase::Folder, "smax", R(), 2147483000, 0x200},
        {"2147484", "单选框s", true, ClickCase::Folder, "a", recordTexts::intervalTooLong, 0, 0x200},
        {"35791", "单选框min", true, ClickCase::Folder, "minmax", R(), 2147460000, 0x400},
        {"35792", "单选框min", true, ClickCase::Folder, "a", recordTexts::intervalTooLong, 0, 0x400},
        {"596", "单选框h", true, ClickCase::Folder, "hmax", R(), 2145600000, 0x800},
        {"597", "单选框h", true, ClickCase::Folder, "a", recordTexts::intervalTooLong, 0, 0x800},
        {"10", "单选框ms", false, ClickCase::Folder, "a", recordTexts::openPort, 0, 0x100},
        {"10", "单选框min", true, ClickCase::NoFolder, "a", recordTexts::folderEmpty, 0, 0x400},
        {"10", "单选框s", true, ClickCase::Folder, "", recordTexts::nameEmpty, 0, 0x200},
        {"10", "单选框s", true, ClickCase::Folder, "taken-1", recordTexts::fileExists, 0, 0x200},
        {"10", "单选框s", true, ClickCase::Folder, "taken-?", recordTexts::fileExists, 0, 0x200},
        {"10", "单选框s", true, ClickCase::Folder, "*", recordTexts::fileExists, 0, 0x200},
        {"10", "单选框s", true, ClickCase::Folder, "tak*2", R(), 10000, 0x200},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + c.unitBox + " " + c.name);
        // Only the closed-port case closes the line; it is reopened at the end of the iteration so
        // later cases start with an open port.
        if (!c.portOpen) {
            closePort();
        }
        setUp(QString::fromUtf8(c.interval), c.unitBox, c.folder == ClickCase::Folder ? saveDir.path() : QString(),
              QString::fromUtf8(c.name));
        // Snapshot of the options so the bits outside the unit nibble can be checked for change.
        const uint16_t before = window().recordOptions();
        click("按钮记录");
        const auto shown = takeMessages();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(caption(), recordTexts::stop);
            EXPECT_TRUE(recordTimer().isActive());
            EXPECT_EQ(recordTimer().interval(), c.timerMs);
            // Each accepted start is stopped at once so the next case begins idle, and the stop
            // must leave the file under the given name.
            click("按钮记录");   // stop again
            EXPECT_EQ(caption(), recordTexts::start);
            EXPECT_TRUE(QFile::exists(savePath(QString::fromUtf8(c.name))));
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.refusal);
            EXPECT_EQ(shown[0].title, recordTexts::boxTitle);
            EXPECT_EQ(caption(), recordTexts::start);
            EXPECT_FALSE(recordTimer().isActive());
        }
        // An empty interval is refused before any unit is stored, while every other refusal, such
        // as "9" ms, still stores the chosen unit.
        if (c.interval[0] == '\0') {
            EXPECT_EQ(window().recordOptions(), before);   // the empty text stores no unit
        } else {
            EXPECT_EQ(window().recordOptions() & 0x0F00, c.unitBits);
        }
        // Bits 0-7 and 12-15 never change through a record click.
        EXPECT_EQ(window().recordOptions() & 0xF0FF, before & 0xF0FF);
        if (!c.portOpen) {
            ASSERT_NO_FATAL_FAILURE(openPortChecked());
        }
    }
}

// While recording, the stop click is checked against the interval box and the port too, and
// refusals keep the recording running.
TEST_F(RecorderControl, StopNeedsAValidIntervalAndAnOpenPortAndStoresTheNewUnit)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("50"), "单选框ms", saveDir.path(), QStringLiteral("stop-checks"));
    click("按钮记录");
    ASSERT_EQ(caption(), recordTexts::stop);

    // Interval and unit changed during the recording leave the timer as it was started.
    click("单选框min");
    typeText("编辑框周期", QString());
    click("按钮记录");
    ASSERT_EQ(takeMessages().size(), 1u);
    EXPECT_EQ(caption(), recordTexts::stop);
    EXPECT_TRUE(recordTimer().isActive());
    EXPECT_EQ(recordTimer().interval(), 50);

    // A valid interval here makes the port the only reason left for the refusal; closing the port
    // already stops the timer while the caption stays on stop.
    typeText("编辑框周期", QStringLiteral("1"));
    closePort();
    EXPECT_FALSE(recordTimer().isActive());
    click("按钮记录");
    auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, recordTexts::openPort);
    EXPECT_EQ(caption(), recordTexts::stop);
    EXPECT_EQ(window().recordOptions() & 0x0F00, 0x400);   // stored although refused

    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    // Reopening the port leaves the timer stopped; the next click stops the recording and saves
    // the file.
    EXPECT_FALSE(recordTimer().isActive());   // reopening does not restart the recording
    click("按钮记录");
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(caption(), recordTexts::start);
    EXPECT_TRUE(QFile::exists(savePath(QStringLiteral("stop-checks"))));
}

// At 10 ms for 300 ms the timer fires many times; at least four rows are required, row 1 being the
// header, and the first cell of row r holds r.
TEST_F(RecorderControl, RealTimerAppendsNumberedRows)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("10"), "单选框ms", saveDir.path(), QStringLiteral("timer"));
    click("按钮记录");
    processEventsFor(std::chrono::milliseconds(300));
    click("按钮记录");
    const QJsonObject sheet = sheetOf(savePath(QStringLiteral("timer")));
    const QJsonArray rows = rowsOf(sheet);
    ASSERT_GE(rows.size(), 4);
    for (int r = 2; r <= rows.size(); ++r)
        EXPECT_EQ(cellOf(sheet, r, 0)[0].toInt(), r);
}

TEST_F(RecorderControl, FolderPickerAndOpenFolder)
{
    dialogs.folderAnswer = saveDir.path();
    click("按钮11");
    EXPECT_EQ(dialogs.folderRequests, 1);
    EXPECT_EQ(textOf("编辑框3保存位置"), saveDir.path());

    click("按钮12");
    EXPECT_EQ(dialogs.openedFolders, QStringList{saveDir.path()});

    // A cancelled picker clears the folder box rather than keeping the previous path, and the
    // open-folder button passes that empty text on.
    dialogs.folderAnswer.reset();   // cancelled
    click("按钮11");
    EXPECT_EQ(textOf("编辑框3保存位置"), QString());
    click("按钮12");   // an empty box is passed on as it is
    EXPECT_EQ(dialogs.openedFolders, (QStringList{saveDir.path(), QString()}));

    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    // With the box emptied, a record click is refused with the empty-folder message.
    click("按钮记录");
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, recordTexts::folderEmpty);
}

}   // namespace
