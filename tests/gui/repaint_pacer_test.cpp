// The window's repaint pacing: changes made faster than the interval are painted together,
// and the last change is always painted. The pacer's clock is stepped by the tests, so an
// interval passes only when a test says so, however slowly the machine runs the events.
#include "platform/widgets/repaint_pacer.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QLabel>
#include <QWindow>
#include <QPaintEvent>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Paints nothing; remembers how often it was painted and which value the last paint showed.
class ValuePanel : public QWidget {
public:
    using QWidget::QWidget;
    void setValue(int value)
    {
        value_ = value;
        update();
    }
    int value() const { return value_; }
    int paintedValue() const { return paintedValue_; }
    int paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints_;
        paintedValue_ = value_;
    }

private:
    int value_ = 0;
    int paintedValue_ = -1;
    int paints_ = 0;
};

// Calls `seen` for each event of one type that reaches the filter's place in the object's chain:
// filters installed later see an event first, and one that swallows it hides it from the rest.
class EventTap : public QObject {
public:
    EventTap(QObject& target, QEvent::Type type, std::function<void()> seen)
        : target_(target), type_(type), seen_(std::move(seen))
    {
        target_.installEventFilter(this);
    }
    ~EventTap() override { target_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_)
            seen_();
        return false;
    }

private:
    QObject& target_;
    const QEvent::Type type_;
    const std::function<void()> seen_;
};

// The pacer's clock, stepped by the test.
struct SteppedClock {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    void step(milliseconds by) { now += by; }
};

// A shown window with one panel, its repaints paced at the given interval on a stepped clock,
// and a log of the repaint requests that reach it.
struct PacedWindow {
    explicit PacedWindow(milliseconds interval) : interval(interval)
    {
        // In a corner the tool's windows, centred, never cover, and never taking the focus from
        // them: windows of the test programs beside this one neither expose it nor deactivate it.
        window.setGeometry(1600, 900, 200, 100);
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        panel.setGeometry(10, 10, 100, 50);
        window.show();
        exposed = std::make_unique<EventTap>(*window.windowHandle(), QEvent::Expose, [this] { ++exposures; });
    }
    // Shown and painted, nothing held, and an interval over on the pacer's clock since the last
    // repaint: the next change is let through at once.
    bool readyForChanges()
    {
        if (!WindowFixture::waitUntil([&] { return panel.paintedValue() == 0; }))
            return false;
        WindowFixture::processEventsFor(milliseconds(100));
        clock.step(interval);
        const bool nothingHeld = WindowFixture::waitUntil([&] { return holdsNothing(); }, milliseconds(10000));
        clock.step(interval);
        return nothingHeld;
    }
    // The last request that reached the window was let through.
    bool holdsNothing() const { return requests.empty() || requests.back(); }
    // Repaints the pacer let through.
    int repaints() const { return int(std::count(requests.begin(), requests.end(), true)); }
    // Makes the change and tells whether the first repaint request after it was let through.
    bool firstRequestPassed(const std::function<void()>& change)
    {
        const size_t before = requests.size();
        change();
        const bool asked = WindowFixture::waitUntil([&] { return requests.size() > before; });
        EXPECT_TRUE(asked) << "the change asked for no repaint";
        return asked && requests[before];
    }
    bool painted(int value)
    {
        return WindowFixture::waitUntil([&] { return panel.paintedValue() == value; }, milliseconds(10000));
    }

    const milliseconds interval;
    SteppedClock clock;
    QWidget window;
    ValuePanel panel{&window};
    // Every repaint request that reached the window, in order: true once the pacer let it through.
    std::vector<bool> requests;
    EventTap letThrough{window, QEvent::UpdateRequest, [this] {   // behind the pacer: sees what it let through
        if (!requests.empty())
            requests.back() = true;
    }};
    RepaintPacer pacer{window, interval, [this] { return clock.now; }};
    EventTap arrived{window, QEvent::UpdateRequest, [this] { requests.push_back(false); }};   // before the pacer
    int exposures = 0;
    std::unique_ptr<EventTap> exposed;
};

TEST(RepaintPacer, ChangesWithinAnIntervalArePaintedTogetherAndTheLastOneIsNeverLost)
{
    constexpr milliseconds kInterval(100);
    PacedWindow paced(kInterval);
    ValuePanel& panel = paced.panel;
    ASSERT_TRUE(paced.readyForChanges());

    const int paintsBefore = panel.paints();
    const int repaintsBefore = paced.repaints();
    const int exposuresBefore = paced.exposures;
    const auto start = paced.clock.now;
    for (int value = 1; value <= 60; ++value) {
        panel.setValue(value);
        paced.clock.step(milliseconds(5));
        WindowFixture::processEventsFor(milliseconds(5));
    }
    const int repaints = paced.repaints() - repaintsBefore;
    EXPECT_GE(repaints, 1);
    EXPECT_LE(repaints, (paced.clock.now - start) / kInterval + 1) << "at most one repaint per interval";
    EXPECT_LE(panel.paints() - paintsBefore, repaints + paced.exposures - exposuresBefore)
        << "the panel was painted by those repaints (or an exposure) only";

    paced.clock.step(kInterval);
    EXPECT_TRUE(paced.painted(60)) << "the change made last is painted once its interval is over";
}

TEST(RepaintPacer, AChangeAfterAQuietSpellIsPaintedWithoutWaitingForAnInterval)
{
    constexpr milliseconds kInterval(1000);
    PacedWindow paced(kInterval);
    ValuePanel& panel = paced.panel;
    ASSERT_TRUE(paced.readyForChanges());
    ASSERT_TRUE(paced.firstRequestPassed([&] { panel.setValue(1); }));

    paced.clock.step(kInterval / 2);
    EXPECT_FALSE(paced.firstRequestPassed([&] { panel.setValue(2); })) << "a change within the interval is held";
    paced.clock.step(kInterval / 2);
    ASSERT_TRUE(paced.painted(2));

    paced.clock.step(kInterval + milliseconds(100));
    EXPECT_TRUE(paced.firstRequestPassed([&] { panel.setValue(3); }))
        << "a window quiet for longer than the interval repaints at once";
}

TEST(RepaintPacer, HeldChangesAreAppliedOncePerRepaintAndBringNoRepaintAfterTheLast)
{
    constexpr milliseconds kInterval(100);
    PacedWindow paced(kInterval);
    ValuePanel& panel = paced.panel;
    int held = 0;
    int applied = 0;
    paced.pacer.addPacedChange([&] {
        if (held != panel.value()) {
            panel.setValue(held);
            ++applied;
        }
    });
    ASSERT_TRUE(paced.readyForChanges());

    const int repaintsBefore = paced.repaints();
    const int exposuresBefore = paced.exposures;
    const auto start = paced.clock.now;
    for (held = 1; held <= 60; ++held) {
        paced.pacer.changeHeld();
        paced.clock.step(milliseconds(5));
        WindowFixture::processEventsFor(milliseconds(5));
    }
    held = 60;
    const int repaints = paced.repaints() - repaintsBefore;
    EXPECT_GE(applied, 1);
    EXPECT_LE(applied, repaints + paced.exposures - exposuresBefore) << "applied once per repaint (or exposure)";
    EXPECT_LE(repaints, (paced.clock.now - start) / kInterval + 1) << "at most one repaint per interval";

    paced.clock.step(kInterval);
    ASSERT_TRUE(WindowFixture::waitUntil([&] { return panel.paintedValue() == 60 && paced.holdsNothing(); }))
        << "the last held change is applied and painted";

    const size_t requestsAfter = paced.requests.size();
    for (int i = 0; i < 3; ++i) {
        paced.clock.step(kInterval);
        WindowFixture::processEventsFor(kInterval);
    }
    EXPECT_EQ(paced.requests.size(), requestsAfter) << "the repaint that painted the change was its only one";
}

TEST(RepaintPacer, AHeldRepaintGoesAsSoonAsItsIntervalIsOver)
{
    constexpr milliseconds kInterval(400);
    PacedWindow paced(kInterval);
    ValuePanel& panel = paced.panel;
    ASSERT_TRUE(paced.readyForChanges());
    ASSERT_TRUE(paced.firstRequestPassed([&] { panel.setValue(1); }));

    panel.setValue(2);   // held: within the interval
    paced.pacer.changeHeld();
    paced.clock.step(kInterval - milliseconds(1));
    const int repaints = paced.repaints();
    WindowFixture::processEventsFor(kInterval * 2);
    EXPECT_EQ(paced.repaints(), repaints) << "held for its whole interval";

    paced.clock.step(milliseconds(1));
    EXPECT_TRUE(WindowFixture::waitUntil([&] { return paced.repaints() > repaints; }))
        << "and no longer: nothing waits for a later change";
    EXPECT_TRUE(paced.painted(2));
}

TEST(RepaintPacer, ALabelReadThroughThePacerHasEveryHeldChangeApplied)
{
    constexpr milliseconds kInterval(1000);
    PacedWindow paced(kInterval);
    QLabel label(QStringLiteral("0"), &paced.window);
    QString held = QStringLiteral("0");
    paced.pacer.addPacedChange([&] { label.setText(held); });
    ASSERT_TRUE(paced.readyForChanges());
    ASSERT_TRUE(paced.firstRequestPassed([&] { paced.panel.setValue(1); }));

    held = QStringLiteral("2");   // within the interval: no repaint applies it yet
    paced.pacer.changeHeld();
    ASSERT_EQ(label.text(), QStringLiteral("0"));
    EXPECT_EQ(paced.pacer.latestText(label), QStringLiteral("2"));
    EXPECT_EQ(label.text(), QStringLiteral("2"));
}

TEST(RepaintPacer, AnExposureShowsTheHeldChanges)
{
    constexpr milliseconds kInterval(1000);
    PacedWindow paced(kInterval);
    ValuePanel& panel = paced.panel;
    int held = 0;
    paced.pacer.addPacedChange([&] { panel.setValue(held); });
    ASSERT_TRUE(paced.readyForChanges());
    held = 1;
    ASSERT_TRUE(paced.firstRequestPassed([&] { paced.pacer.changeHeld(); }));
    ASSERT_TRUE(paced.painted(1));

    held = 2;   // within the interval: held
    EXPECT_FALSE(paced.firstRequestPassed([&] { paced.pacer.changeHeld(); }));
    ASSERT_EQ(panel.value(), 1) << "not applied while held";
    QExposeEvent exposure(QRegion(paced.window.rect()));
    QCoreApplication::sendEvent(paced.window.windowHandle(), &exposure);
    EXPECT_EQ(panel.paintedValue(), 2) << "the exposure painted the latest value at once";
}

} // namespace
