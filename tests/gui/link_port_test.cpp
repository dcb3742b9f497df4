// The port button: texts read from the port and baud boxes, status texts, timers, re-opening.
#include "serial_window_fixture.h"

#include <QCheckBox>
#include <QTimer>

namespace {

// Exercises the port button: how the port and baud texts are read, which refusals are reported,
// and what opening and closing do to the status text, the link flags, the timers and the frame
// parser. Each COM number is tied to a pseudo-terminal through PtyPair mapping. The fixture's own
// pty is restored as kCom after a test maps other numbers.
class PortControl : public SerialWindowFixture {};

// Which pseudo-terminal the tool opened: the one whose far end sees the command it sends.
TEST_F(PortControl, PortTextsOpenTheNumberAfterTheFirstM)
{
    struct Case {
        const char* portText;
        int number;   // the COM number the text names
    };
    // The numbers show that the port text is matched without regard to case and may contain a
    // space. "COMM3" ends up opening COM1, not COM3.
    const Case cases[] = {{"com3", 3}, {"COM10", 10}, {"COMM3", 1}, {"cOm 7", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portText);
        PtyPair device;
        device.mapAsCom(c.number);
        openPort(c.portText);
        ASSERT_EQ(textOf("按钮5"), "关闭串口");
        EXPECT_EQ(statusText(), "串口打开成功");
        EXPECT_TRUE(link().flags().portOpen);
        EXPECT_TRUE(link().flags().parsingEnabled);
        typeText("组合框1", "A5 45 EA");
        click("按钮6");
        // Reading the command on this case's device proves that the named number, and not the
        // fixture's port, was opened.
        EXPECT_EQ(device.read(3), bytesOf({0xA5, 0x45, 0xEA}));
        click("按钮5");
        EXPECT_EQ(textOf("按钮5"), "打开串口");
        // Unmapping each number keeps later cases from reaching an earlier device.
        PtyPair::unmapCom(c.number);
    }
    // The loop's unmapping may have left the fixture's COM number unmapped, so it is mapped again
    // here.
    pty->mapAsCom(kCom);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PortControl, RefusedTextsShowTheirMessageAndOpenNothing)
{
    struct Case {
        const char* portText;
        const char* baudText;
        const char* message;
    };
    // Refused texts are an empty port, "COM" with no number, a name without the COM form, and an
    // empty baud.
    const Case cases[] = {
        {"", "115200 baud", "端口不能为空"},
        {"COM", "115200 baud", "端口名称无效"},
        {"ttyS3", "115200 baud", "端口名称无效"},
        {"COM3", "", "波特率不能为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.portText) + " / " + c.baudText);
        dialogs.messages.clear();
        openPort(c.portText, c.baudText);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages[0].title, "温馨提示");
        EXPECT_EQ(textOf("按钮5"), "打开串口");
        EXPECT_FALSE(link().flags().portOpen);
        // A refusal leaves the status text empty, unlike a real open or close.
        EXPECT_EQ(statusText(), "");
    }
}

// The " baud" suffix is optional.
TEST_F(PortControl, BaudTextWithoutUnitOpens)
{
    openPort("COM3", "57600");
    EXPECT_EQ(textOf("按钮5"), "关闭串口");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PortControl, FailedOpenIsSilentAndTheNextClickTriesAgain)
{
    // COM9 is pointed at a path with no device, so the open fails.
    setenv("VELMORA_COM9", "/dev/velmora-missing-device", 1);
    openPort("COM9");
    EXPECT_EQ(textOf("按钮5"), "打开串口");
    EXPECT_FALSE(link().flags().portOpen);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(statusText(), "");

    // After a failed open the button still reads 打开串口, so a second click after remapping tries
    // again and succeeds.
    pty->mapAsCom(9);
    click("按钮5");
    EXPECT_EQ(textOf("按钮5"), "关闭串口");
    EXPECT_EQ(statusText(), "串口打开成功");
    PtyPair::unmapCom(9);
}

TEST_F(PortControl, CloseStopsBothTimersAndReopenRestartsNeither)
{
    openPort();
    typeText("组合框7", "50");
    typeText("组合框1", "A5 45 EA");
    // With an interval of 50 typed, ticking 选择框11 starts the auto-send timer 时钟2. The record timer
    // 时钟1 is started by hand because no button here starts it.
    click("选择框11");
    QTimer& autoSend = unit<QTimer>("时钟2");
    QTimer& record = unit<QTimer>("时钟1");
    ASSERT_TRUE(autoSend.isActive());
    record.start(1000);

    click("按钮5");
    EXPECT_EQ(textOf("按钮5"), "打开串口");
    EXPECT_EQ(statusText(), "串口关闭成功");
    EXPECT_FALSE(autoSend.isActive());
    EXPECT_FALSE(record.isActive());
    EXPECT_TRUE(checked("选择框11")) << "closing leaves the auto-send box ticked";
    EXPECT_FALSE(link().flags().portOpen);
    EXPECT_FALSE(link().flags().parsingEnabled);

    // Drains the frames that auto-send already sent, so the later empty read only covers the
    // reopened port.
    wire(0, 50);
    click("按钮5");
    EXPECT_EQ(textOf("按钮5"), "关闭串口");
    processEventsFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(autoSend.isActive());
    EXPECT_FALSE(record.isActive());
    EXPECT_TRUE(wire(1, 100).empty()) << "nothing is sent until the auto-send box is clicked twice";

    // The box stayed ticked, so the first click unticks it and the second ticks it again, which
    // starts the timer.
    click("选择框11");
    click("选择框11");
    EXPECT_TRUE(autoSend.isActive());
    // Six bytes are two of the three-byte frames, so the timer fires more than once.
    EXPECT_GE(wire(6, 1000).size(), 6u);
}

TEST_F(PortControl, ParserHuntsAfreshAfterReopen)
{
    openPort();
    // The first 7 bytes are left in the parser as a partial frame.
    moduleSends({kEulerFrame.begin(), kEulerFrame.begin() + 7});   // cut in the middle
    click("按钮5");
    click("按钮5");
    ASSERT_EQ(textOf("按钮5"), "关闭串口");
    // Correct readouts here show that the partial bytes were dropped on reopen rather than joined
    // with this frame.
    moduleSends(kEulerFrame);
    EXPECT_EQ(labelText("标签yaw"), "90.00");
    EXPECT_EQ(labelText("标签roll"), "-1.50");
    EXPECT_EQ(labelText("标签pitch"), "2.25");
}

TEST_F(PortControl, ClosedPortReceivesNothingAndReadoutsStay)
{
    openPort();
    moduleSends(kEulerFrame);
    click("按钮5");
    const QString rx = labelText("标签计数");
    // This frame is written while the port is closed. Neither the receive counter nor the yaw
    // readout may change.
    pty->write(bytesOf({0x5A, 0x5A, 0x08, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6B}));
    processEventsFor(std::chrono::milliseconds(150));
    EXPECT_EQ(labelText("标签计数"), rx);
    EXPECT_EQ(labelText("标签yaw"), "90.00");
}

} // namespace
