// The window's repaint pacing: changes made faster than the interval are painted together,
// and the last change is always painted.
#include "platform/widgets/repaint_pacer.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <QEvent>
#include <QExposeEvent>
#include <QLabel>
#include <QWindow>
#include <QPaintEvent>
#include <QWidget>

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

// A shown window with one panel, its repaints paced at the given interval.
struct PacedWindow {
    explicit PacedWindow(milliseconds interval) : interval(interval), pacer(window, interval)
    {
        window.resize(200, 100);
        panel.setGeometry(10, 10, 100, 50);
        window.show();
    }
    bool firstShowingPainted()
    {
        return WindowFixture::waitUntil([&] { return panel.paintedValue() == 0; });
    }
    // Sets the value and waits, handling events, until it is painted.
    bool shows(int value, milliseconds within)
    {
        panel.setValue(value);
        return WindowFixture::waitUntil([&] { return panel.paintedValue() == value; }, within);
    }
    // Shown, painted, and quiet for long enough that a late exposure of the new window (a loaded
    // display server), which is painted at once, is over.
    bool readyForChanges()
    {
        if (!firstShowingPainted())
            return false;
        WindowFixture::processEventsFor(std::max(interval * 2, milliseconds(500)));
        return true;
    }

    const milliseconds interval;
    QWidget window;
    ValuePanel panel{&window};
    RepaintPacer pacer;
};

TEST(RepaintPacer, ChangesWithinAnIntervalArePaintedTogetherAndTheLastOneIsNeverLost)
{
    constexpr milliseconds kInterval(100);
    PacedWindow paced(kInterval);
    ValuePanel& panel = paced.panel;
    ASSERT_TRUE(paced.readyForChanges());

    const int paintsBefore = panel.paints();
    QElapsedTimer elapsed;
    elapsed.start();
    for (int value = 1; value <= 60; ++value) {
        panel.setValue(value);
        WindowFixture::processEventsFor(milliseconds(5));
    }
    const int paints = panel.paints() - paintsBefore;
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, elapsed.elapsed() / kInterval.count() + 1) << "at most one repaint per interval";

    EXPECT_TRUE(WindowFixture::waitUntil([&] { return panel.paintedValue() == 60; }, kInterval * 10))
        << "the change made last is painted once its interval is over";
}

TEST(RepaintPacer, AChangeAfterAQuietSpellIsPaintedWithoutWaitingForAnInterval)
{
    constexpr milliseconds kInterval(1000);
    PacedWindow paced(kInterval);
    ASSERT_TRUE(paced.firstShowingPainted());
    ASSERT_TRUE(paced.shows(1, kInterval * 3));
    WindowFixture::processEventsFor(kInterval + milliseconds(100));

    EXPECT_TRUE(paced.shows(2, kInterval / 2)) << "a window quiet for longer than the interval repaints at once";
}

// Counts the window's repaint requests, held ones included.
class RequestCounter : public QObject {
public:
    explicit RequestCounter(QWidget& window) : window_(window) { window_.installEventFilter(this); }
    ~RequestCounter() override { window_.removeEventFilter(this); }
    int requests = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        requests += event->type() == QEvent::UpdateRequest;
        return false;
    }

private:
    QWidget& window_;
};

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

    QElapsedTimer elapsed;
    elapsed.start();
    for (held = 1; held <= 60; ++held) {
        paced.pacer.changeHeld();
        WindowFixture::processEventsFor(milliseconds(5));
    }
    held = 60;
    EXPECT_GE(applied, 1);
    EXPECT_LE(applied, elapsed.elapsed() / kInterval.count() + 1) << "at most one application per interval";
    ASSERT_TRUE(WindowFixture::waitUntil([&] { return panel.paintedValue() == 60; }, kInterval * 10))
        << "the last held change is applied and painted";

    const RequestCounter counter(paced.window);
    WindowFixture::processEventsFor(kInterval * 3);
    EXPECT_EQ(counter.requests, 0) << "the repaint that painted the change was its only one";
}

TEST(RepaintPacer, AHeldRepaintGoesAsSoonAsItsIntervalIsOver)
{
    constexpr milliseconds kInterval(400);
    PacedWindow paced(kInterval);
    ValuePanel& panel = paced.panel;
    ASSERT_TRUE(paced.readyForChanges());
    ASSERT_TRUE(paced.shows(1, kInterval));
    QElapsedTimer sincePaint;
    sincePaint.start();

    panel.setValue(2);   // held: within the interval
    paced.pacer.changeHeld();
    ASSERT_TRUE(WindowFixture::waitUntil([&] { return panel.paintedValue() == 2; }, kInterval * 3));
    EXPECT_GE(sincePaint.elapsed(), kInterval.count() * 9 / 10) << "held for its interval";
    EXPECT_LT(sincePaint.elapsed(), (kInterval * 3 / 2).count()) << "and no longer: nothing waits for a later change";
}

TEST(RepaintPacer, ALabelReadThroughThePacerHasEveryHeldChangeApplied)
{
    constexpr milliseconds kInterval(1000);
    PacedWindow paced(kInterval);
    QLabel label(QStringLiteral("0"), &paced.window);
    QString held = QStringLiteral("0");
    paced.pacer.addPacedChange([&] { label.setText(held); });
    ASSERT_TRUE(paced.readyForChanges());
    ASSERT_TRUE(paced.shows(1, kInterval));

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
    paced.pacer.changeHeld();
    ASSERT_TRUE(WindowFixture::waitUntil([&] { return panel.paintedValue() == 1; }, kInterval));

    held = 2;   // within the interval: held
    paced.pacer.changeHeld();
    QCoreApplication::processEvents();
    ASSERT_EQ(panel.paintedValue(), 1);
    ASSERT_NE(paced.window.windowHandle(), nullptr);
    QExposeEvent exposure(QRegion(paced.window.rect()));
    QCoreApplication::sendEvent(paced.window.windowHandle(), &exposure);
    EXPECT_EQ(panel.paintedValue(), 2) << "the exposure painted the latest value at once";
}

} // namespace
