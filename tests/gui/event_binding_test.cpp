// The binding table on the built units: each user event runs the handler of its row and no
// other; writing the same properties from code runs nothing.
#include "pty_pair.h"
#include "window_fixture.h"

#include "app/event_binder.h"
#include "app/layout_table.h"
#include "app/unit_builder.h"
#include "platform/serial/serial_port.h"
#include "platform/widgets/handler_registry.h"
#include "platform/widgets/picture_panel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>

namespace {
// Unit names in the tables are UTF-8 literals with non-ASCII text, so they are converted with
// fromUtf8 to match the widgets' object names.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

// Builds the units on a bare QWidget and registers, for every handler the binding table names, a
// counter keyed by that name. Tests then see exactly which handlers an event ran.
class EventBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        buildUnits(window, layoutTable());
        for (const EventBinding& binding : bindingTable())
            registry.add(binding.handler, [this, name = std::string(binding.handler)] { ++calls[name]; });
        bindUnitEvents(window, registry, bindingTable());
        window.resize(960, 644);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Showing and exposing the window may already run handlers, such as the paint handler, so
        // counts start from zero here.
        calls.clear();
    }

    template <class T>
    T& unit(const char* name)
    {
        // The result of findChild is dereferenced unchecked. The name must exist under the window
        // with type T.
        return *window.findChild<T*>(text(name));
    }

    void showPageOf(QWidget& widget)
    {
        auto& pages = unit<QTabWidget>("高级选择夹1");
        for (int page = 0; page < pages.count(); ++page) {
            if (pages.widget(page)->isAncestorOf(&widget))
                pages.setCurrentIndex(page);
        }
        // Processes events so the page switch takes effect before the caller clicks a unit on that
        // page.
        QCoreApplication::processEvents();
    }

    // Calls other than the paint handler, which runs whenever the window system repaints.
    std::map<std::string, int> userCalls() const
    {
        auto result = calls;
        result.erase("onAttitudePanelEvent");
        return result;
    }

    QWidget window;
    HandlerRegistry registry;
    std::map<std::string, int> calls;
};

TEST_F(EventBindingTest, EveryClickRunsItsOwnHandlerOnce)
{
    int clickRows = 0;
    for (const EventBinding& binding : bindingTable()) {
        if (binding.event != UnitEvent::Clicked)
            continue;
        SCOPED_TRACE(binding.unit);
        ++clickRows;
        auto& button = unit<QAbstractButton>(binding.unit);
        showPageOf(button);
        calls.clear();
        // Check and radio boxes are clicked at x 8, mid-height, on their indicator; push buttons
        // are clicked at their centre.
        const bool indicator = qobject_cast<QPushButton*>(&button) == nullptr;
        QTest::mouseClick(&button, Qt::LeftButton, {}, indicator ? QPoint(8, button.height() / 2) : button.rect().center());
        // The map must hold exactly this row's handler, called once, and nothing else.
        EXPECT_EQ(userCalls(), (std::map<std::string, int>{{binding.handler, 1}}));
    }
    EXPECT_EQ(clickRows, 38);
}

TEST_F(EventBindingTest, WritingPropertiesFromCodeRunsNothing)
{
    for (const EventBinding& binding : bindingTable()) {
        if (binding.event == UnitEvent::Clicked) {
            auto& button = unit<QAbstractButton>(binding.unit);
            button.setText(button.text() + "x");
            if (button.isCheckable())
                button.setChecked(!button.isChecked());
        }
    }
    for (const char* name : {"组合框1", "组合框2", "组合框3", "组合框4", "组合框5", "组合框6", "组合框7"}) {
        auto& combo = unit<QComboBox>(name);
        combo.addItem("extra");
        combo.setCurrentIndex(combo.count() - 1);
        combo.setEditText("typed");
    }
    QCoreApplication::processEvents();
    // Events are processed first so that any queued signal would have arrived. No handler other
    // than the paint one may have run.
    EXPECT_TRUE(userCalls().empty());
}

TEST_F(EventBindingTest, PickingACommandItemRunsThePresetHandler)
{
    auto& commands = unit<QComboBox>("组合框1");
    commands.showPopup();
    QAbstractItemView* list = commands.view();
    ASSERT_TRUE(WindowFixture::waitUntil([&] { return list->isVisible(); }));
    // Clicks the third item of the open list, as a user picks it. The combo must show that item,
    // and only the preset handler runs.
    const QModelIndex item = list->model()->index(2, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    ASSERT_TRUE(WindowFixture::waitUntil([&] { return !list->isVisible(); }));
    EXPECT_EQ(commands.currentText(), "A5 15 BA");
    EXPECT_EQ(userCalls(), (std::map<std::string, int>{{"onCommandPresetSelected", 1}}));
}

TEST_F(EventBindingTest, TimersPortPanelMouseAndPages)
{
    // Starting each timer at 1 ms makes its tick handler run soon.
    unit<QTimer>("时钟1").start(1);
    EXPECT_TRUE(WindowFixture::waitUntil([&] { return calls["onRecordTick"] > 0; }));
    unit<QTimer>("时钟1").stop();
    unit<QTimer>("时钟2").start(1);
    EXPECT_TRUE(WindowFixture::waitUntil([&] { return calls["onAutoSendTick"] > 0; }));
    unit<QTimer>("时钟2").stop();

    PtyPair module;
    // The pty pair is mapped as COM7 so the serial port opens it by number. Two bytes written to
    // it must reach the byte handler.
    module.mapAsCom(7);
    auto& port = unit<SerialPort>("端口1");
    port.setPortNumber(7);
    ASSERT_TRUE(port.open());
    module.write({0x5A, 0x5A});
    EXPECT_TRUE(WindowFixture::waitUntil([&] { return calls["onSerialByteReceived"] > 0; }));
    port.close();
    PtyPair::unmapCom(7);

    calls.clear();
    // repaint paints at once, so the paint handler has run before the check.
    unit<PicturePanel>("画板1").repaint();
    EXPECT_GE(calls["onAttitudePanelEvent"], 1);

    auto& stats = unit<QWidget>("外形框4");
    stats.show();
    // A press and release on 外形框4 count as one call. On 分组框1 the press alone counts.
    QTest::mousePress(&stats, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseRelease(&stats, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(calls["ignoreStatsPanelMouse"], 1);
    QTest::mousePress(&unit<QWidget>("分组框1"), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(calls["ignoreSourceGroupMouse"], 1);

    auto& pages = unit<QTabWidget>("高级选择夹1");
    pages.setCurrentIndex(0);
    calls.clear();
    // A user click on the third tab must both switch the page and run the page handler once.
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(2).center());
    EXPECT_EQ(pages.currentIndex(), 2);
    EXPECT_EQ(calls["ignorePageChanged"], 1);
}

// The real main window: the shell and the four subsystems register every handler the table names.
class ShellHandlers : public WindowFixture {};

TEST_F(ShellHandlers, EveryHandlerOfTheBindingTableIsRegistered)
{
    for (const EventBinding& binding : bindingTable())
        EXPECT_NE(window().handlers().find(binding.handler), nullptr) << binding.handler;
}
