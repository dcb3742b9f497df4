// The device vanishing under an open line while auto-send runs.
#include "serial_window_fixture.h"

#include <QTimer>

namespace {

class Unplug : public SerialWindowFixture {};

TEST_F(Unplug, CloseStepsRunByThemselvesAndReopenWorks)
{
    openPort();
    typeText("组合框1", "A5 45 EA");
    typeText("组合框7", "10");
    click("选择框11");
    ASSERT_TRUE(unit<QTimer>("时钟2").isActive());
    unit<QTimer>("时钟1").start(1000);
    click("按钮2");   // the hex page runs too
    ASSERT_GE(wire(3).size(), 3u);

    pty->closeMaster();
    ASSERT_TRUE(waitUntil([&] { return textOf("按钮5") == "打开串口"; }));
    processEventsFor(std::chrono::milliseconds(300));   // ticks keep falling due; none may raise a box
    EXPECT_EQ(statusText(), "串口连接已断开");
    EXPECT_FALSE(link().flags().portOpen);
    EXPECT_FALSE(link().flags().parsingEnabled);
    EXPECT_FALSE(unit<QTimer>("时钟2").isActive());
    EXPECT_FALSE(unit<QTimer>("时钟1").isActive());
    EXPECT_TRUE(checked("选择框11"));
    EXPECT_TRUE(dialogs.messages.empty()) << "no message box for the lost line";

    pty = std::make_unique<PtyPair>();   // the device is back
    pty->mapAsCom(kCom);
    click("按钮5");
    ASSERT_EQ(textOf("按钮5"), "关闭串口");
    EXPECT_EQ(statusText(), "串口打开成功");
    moduleSends(kEulerFrame);
    EXPECT_EQ(labelText("标签yaw"), "90.00");
    click("按钮6");
    EXPECT_EQ(wire(3), bytesOf({0xA5, 0x45, 0xEA}));
    click("按钮2");
}

} // namespace
