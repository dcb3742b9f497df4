// Start-up of the main window: centring, caption, settings folder, the port probe and the
// first items of the boxes; the shop button.
#include "only_com_ports.h"
#include "pty_pair.h"
#include "window_fixture.h"

#include "app/port_probe.h"
#include "app/settings.h"
#include "app/shop_page.h"
#include "app/window_position.h"
#include "platform/serial/serial_port.h"
#include "plot/curve_plotter.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace {
// Collects the item texts in index order, so a comparison checks their order as well as which
// items are there.
QStringList itemsOf(QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}
} // namespace

// Both pty pairs are mapped as COM3 and COM10 before the base SetUp runs, and the member that
// limits ports to 3 and 10 is built even earlier, so the window the tests use finds exactly these
// two ports.
class StartupWithTwoPorts : public WindowFixture {
protected:
    void SetUp() override
    {
        com3.mapAsCom(3);
        com10.mapAsCom(10);
        WindowFixture::SetUp();
    }
    OnlyTheseComPorts only{{3, 10}};
    PtyPair com3;
    PtyPair com10;
};

TEST_F(StartupWithTwoPorts, ListsExactlyThePortsThatOpenAndSelectsTheFirstItems)
{
    auto& ports = unit<QComboBox>("组合框2");
    // COM3 comes before COM10, so the list is not in plain string order, where "COM10" would sort
    // first.
    EXPECT_EQ(itemsOf(ports), QStringList({"COM3", "COM10"}));
    EXPECT_EQ(ports.currentIndex(), 0);
    EXPECT_EQ(ports.currentText(), "COM3");
    EXPECT_EQ(textOf("组合框3"), "115200 baud");
    EXPECT_EQ(textOf("组合框4"), "2");
    EXPECT_EQ(textOf("组合框5"), "roll");
    EXPECT_EQ(textOf("组合框6"), "5");
    // No handler fills these two: their fields stay empty although their lists have a current item.
    EXPECT_EQ(textOf("组合框7"), "");
    EXPECT_EQ(unit<QComboBox>("组合框7").currentIndex(), 0);
    EXPECT_EQ(textOf("组合框1"), "");
    auto& port = unit<SerialPort>("端口1");
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 100);
    // The probe left no byte event behind.
    EXPECT_TRUE(port.takeReceived().isEmpty());

    // The shared curve fields are read under their own lock, which is held until the end of the
    // test.
    CurveShared& curves = window().plotter().shared();
    std::lock_guard lock(curves.curveLock);
    EXPECT_EQ(curves.plotGain, 1.0);
    EXPECT_EQ(curves.plotHalfHeight, 114);   // (248 - 20) / 2
    EXPECT_EQ(curves.plotBaselineY, 114);
    EXPECT_EQ(curves.curveMask, 0);
    EXPECT_EQ(curves.curveScaleFactor, 0);
    EXPECT_EQ(window().recordOptions(), 0);
}

TEST_F(StartupWithTwoPorts, CentresTheWindowAndSetsTheCaption)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QSize outer = window().frameGeometry().size();
    // The expected corner comes from the same centring function fed with the real screen and frame
    // sizes, so this checks that the window uses it, not fixed numbers.
    const WindowPosition expected = centredPosition(screen.width(), screen.height(), outer.width(), outer.height());
    EXPECT_EQ(window().frameGeometry().topLeft(), QPoint(expected.left, expected.top));
    EXPECT_EQ(window().windowTitle(), "Talvex电子");
}

TEST_F(StartupWithTwoPorts, MakesTheSettingsFolder)
{
    EXPECT_TRUE(std::filesystem::is_directory(configHome() / "Talvex Electronic"));
    EXPECT_EQ(settingsFolder(), configHome() / "Talvex Electronic");
}

TEST_F(StartupWithTwoPorts, ShopButtonOpensTheShopPageOnly)
{
    click("按钮15");
    // Exactly one page is opened, and it is the shop address.
    EXPECT_EQ(dialogs.webPages, QStringList({shopPageAddress()}));
    EXPECT_TRUE(shopPageAddress().startsWith("http"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// An empty port list means no port opens, so the port box starts with no items.
class StartupWithoutPorts : public WindowFixture {
protected:
    OnlyTheseComPorts only{{}};
};

TEST_F(StartupWithoutPorts, LeavesThePortBoxEmpty)
{
    auto& ports = unit<QComboBox>("组合框2");
    EXPECT_EQ(ports.count(), 0);
    // Qt reports an index of -1 for a combo box with no items.
    EXPECT_EQ(ports.currentIndex(), -1);
    EXPECT_EQ(ports.currentText(), "");
    EXPECT_EQ(textOf("组合框3"), "115200 baud");
}

// A plain file where the settings folder belongs: not made, not read, not written, not reported.
TEST_F(StartupWithoutPorts, FileInPlaceOfTheSettingsFolderIsLeftAlone)
{
    // The window is closed first so the file can take the folder's place before the next start.
    closeWindow();
    const auto folder = configHome() / "Talvex Electronic";
    std::filesystem::remove_all(folder);
    {
        std::ofstream(folder, std::ios::binary) << "not a folder";
    }
    openWindow();
    // The default name shows, so nothing was read from the file.
    EXPECT_EQ(textOf("编辑框4保存文件名"), "记录表1");
    typeText("编辑框4保存文件名", "changed");
    closeWindow();
    // The file is still a plain file with its bytes unchanged, so nothing was made or written over
    // it.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder));
    std::ifstream in(folder, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder");
    EXPECT_TRUE(dialogs.messages.empty());
}
