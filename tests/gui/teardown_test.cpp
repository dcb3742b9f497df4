// Closing the window while the curve, hex-view and attitude threads all run: teardown ends
// them, saves the settings and the window goes, without a hang or a crash.
#include "only_com_ports.h"
#include "window_fixture.h"

#include <QPushButton>
#include <chrono>

class TeardownTest : public WindowFixture {
protected:
    OnlyTheseComPorts only{{}};
};

TEST_F(TeardownTest, EndsRunningViewsThenSavesTheSettings)
{
    click("按钮波形");
    EXPECT_EQ(textOf("按钮波形"), "关闭显示");
    click("按钮2");
    EXPECT_EQ(textOf("按钮2"), "关闭显示");
    click("单选框四元数");
    processEventsFor(std::chrono::milliseconds(200));
    typeText("编辑框周期", "25");

    closeWindow();
    ASSERT_TRUE(std::filesystem::exists(settingsPath()));
    openWindow();
    EXPECT_EQ(textOf("编辑框周期"), "25");
    EXPECT_EQ(textOf("按钮波形"), "显示");
    EXPECT_EQ(textOf("按钮2"), "显示");
}
