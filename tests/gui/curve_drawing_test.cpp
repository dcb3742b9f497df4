// The curve renderer drawing into a real drawing panel, checked on the backing image's pixels.
#include "link/receive_road.h"
#include "module_frames.h"
#include "platform/widgets/draw_panel.h"
#include "plot/curve_quantities.h"
#include "plot/curve_renderer.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

namespace {

// Opaque 0xAARRGGBB values in the form QImage::pixel returns, so they compare directly with pixels
// read from the panel's backing image.
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;

// Converts the quantity's stored colour with bgrColor and returns it as a QRgb, so it can be
// compared with a sampled pixel. The quantity must be a valid index into kCurveQuantities.
QRgb colourOf(int quantity)
{
    return bgrColor(kCurveQuantities[quantity].colour).rgb();
}

// A linear search over the first kCurveCount entries. It returns the first entry whose name
// matches, or -1 when none does.
int indexOf(std::string_view name)
{
    for (int i = 0; i < kCurveCount; ++i) {
        if (kCurveQuantities[i].name == name)
            return i;
    }
    return -1;
}

// The fixture wires one CurveRenderer, and a ReceiveRoad that fills the same CurveShared, to a
// DrawPanel that is never shown. Tests therefore read results from the panel's picture, not from
// the screen.
class CurveDrawing : public testing::Test {
protected:
    CurveDrawing()
    {
        // A panel of 800 by 248 leaves a drawing area of 794 by 242, because the panel takes 3
        // pixels off each side. The next test checks that size.
        panel.resize(800, 248);
        shared.plotGain = 1.0;
        // Zero sits at row 114. The tests' expected rows follow 114 − value × scale: at scale 1,
        // pitch −50 lands on row 164 and pitch 10 on row 104.
        shared.plotHalfHeight = 114;
        shared.plotBaselineY = 114;
        shared.plotScale = 1.0;
    }

    // Sets or clears the quantity's bit in the atomic mask that the renderer reads. The |= and &=
    // operators on std::atomic are atomic read-modify-writes, so a box can be ticked between
    // passes.
    void tick(std::string_view name) { ticked |= 1u << indexOf(name); }
    void untick(std::string_view name) { ticked &= ~(1u << indexOf(name)); }

    // One new sample through one pass of the curve loop.
    void feed(const ChartSample& sample)
    {
        {
            // The push happens under curveLock. That is the same lock the tests take to change
            // plotScale while the renderer may be reading.
            std::lock_guard lock(shared.curveLock);
            shared.newSamples.push(sample);
        }
        // runPass returns how many samples it drew. With exactly one queued, it must draw exactly
        // that one.
        ASSERT_EQ(renderer.runPass(), 1);
    }

    // Reads the backing image rather than a grab of the widget, so it works while the panel is
    // never shown.
    QRgb pixel(int x, int y) const { return panel.picture().pixel(x, y); }

    // Euler frames with these rolls (whole degrees), decoded one after the other from one read.
    void decodeInOneRead(std::initializer_list<int> rolls)
    {
        // Every frame is decoded before the curve thread is woken. The samples therefore pile up
        // in newSamples, as one read from the port leaves them.
        for (uint8_t b : eulerBurst(rolls))
            road.processReceivedByte(b, {true, false, false});
        road.wakeCurveThread();   // as the window's next repaint does
    }

    DrawPanel panel;
    CurveShared shared;
    std::atomic<unsigned> ticked{0};
    // Members are built in declaration order. The renderer and the road take references to members
    // declared above them, so those members must stay declared first.
    CurveRenderer renderer{panel, shared, ticked};
    AttitudeShared attitude;
    HexCapture hex;
    ReceiveRoad road{shared, attitude, hex};
};

TEST_F(CurveDrawing, FrameAxesAndValueLabels)
{
    renderer.beginRun();
    const QImage image = panel.picture();
    ASSERT_EQ(image.size(), QSize(794, 242));
    EXPECT_EQ(panel.backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(panel.textColor(), QColor(Qt::yellow));
    EXPECT_EQ(panel.penColor(), QColor(Qt::red));  // the last tick
    EXPECT_EQ(panel.penWidth(), 1);
    // The vertical axis runs down column 50. The horizontal axis runs along row 228, from column
    // 51 to the last column, 793.
    for (int y : {1, 100, 227})
        EXPECT_EQ(image.pixel(50, y), kYellow) << "vertical axis at y " << y;
    for (int x : {51, 400, 793})
        EXPECT_EQ(image.pixel(x, 228), kYellow) << "horizontal axis at x " << x;
    EXPECT_EQ(image.pixel(400, 100), kBlack);
    // Tick rows step by 57, half of plotHalfHeight, so row 114 is the zero level.
    for (int y : {0, 57, 114, 171})
        EXPECT_EQ(image.pixel(35, y), kRed) << "tick at y " << y;
    // Counts yellow pixels left of the axis near the top to show that the first value label was
    // drawn. A threshold of more than 5 avoids depending on the font's exact glyphs.
    int yellowInFirstLabel = 0;
    for (int x = 10; x < 30; ++x)
        for (int y = 0; y < 14; ++y)
            yellowInFirstLabel += image.pixel(x, y) == kYellow;
    EXPECT_GT(yellowInFirstLabel, 5);
}

TEST_F(CurveDrawing, FirstSegmentStartsAtTheTopEdge)
{
    tick("roll");
    renderer.beginRun();
    ChartSample s;
    s.roll = 12.9;
    feed(s);
    // A quantity's first segment of a sweep starts at (51, 0). Roll 12.9 ends at row 102 in column
    // 52, and the pixels below it and to its right stay black.
    EXPECT_EQ(pixel(51, 0), colourOf(indexOf("roll")));
    EXPECT_EQ(pixel(52, 102), colourOf(indexOf("roll")));
    EXPECT_EQ(pixel(52, 103), kBlack);
    EXPECT_EQ(pixel(53, 102), kBlack);
}

TEST_F(CurveDrawing, AccelerationAtTheFieldFactor)
{
    shared.plotScale = 0.06;
    tick("acc_y");
    renderer.beginRun();
    ChartSample s;
    s.accY = 1000;
    feed(s);
    // At scale 0.06, accY 1000 gives 114 − 60 = 54. The first feed draws the segment from the top
    // edge; the second feed draws a flat step from (52, 54) to (53, 54), one pixel thick.
    EXPECT_EQ(pixel(51, 0), colourOf(indexOf("acc_y")));
    feed(s);
    EXPECT_EQ(pixel(52, 54), colourOf(indexOf("acc_y")));
    EXPECT_EQ(pixel(53, 54), colourOf(indexOf("acc_y")));
    EXPECT_EQ(pixel(53, 53), kBlack);
    EXPECT_EQ(pixel(53, 55), kBlack);
    // Drawing acc_y raised the mask and the factor, not the scale.
    EXPECT_EQ(shared.curveMask, 2);
    EXPECT_EQ(shared.curveScaleFactor, 0.06);
    EXPECT_EQ(shared.plotScale, 0.06);
}

TEST_F(CurveDrawing, ValuesFarOffThePanelAreClipped)
{
    shared.plotScale = 1e6;  // far beyond any offered zoom: y leaves the int range
    tick("gyro_x");
    tick("gyro_y");
    renderer.beginRun();
    ChartSample s;
    s.gyroX = -32767;
    s.gyroY = 32767;
    feed(s);
    // Both lines leave the panel in column 51: gyro_x down to the bottom, gyro_y up from the top.
    EXPECT_EQ(pixel(51, 200), colourOf(indexOf("gyro_x")));
    EXPECT_EQ(pixel(51, 0), colourOf(indexOf("gyro_y")));
    // Column 52 stays black, so neither clipped end spills a slanting line into the next column.
    EXPECT_EQ(pixel(52, 200), kBlack);
}

TEST_F(CurveDrawing, WrapAfterTheSweepClearsTheCurveArea)
{
    tick("pitch");
    renderer.beginRun();
    ChartSample s;
    s.pitch = -50;  // drawn at y = 164
    // With W = 794, the n-th sample ends its step at x = 51 + n. So W − 51 = 743 samples bring the
    // sweep to x = W, and the last segment covers column W − 1.
    const int width = panel.drawingAreaWidth();
    for (int i = 0; i < width - 51; ++i)
        feed(s);
    EXPECT_EQ(pixel(width - 1, 164), colourOf(indexOf("pitch")));
    EXPECT_EQ(pixel(300, 164), colourOf(indexOf("pitch")));

    // The sample that takes the sweep to x = W + 1 is drawn, then the same pass wraps.
    feed(s);
    EXPECT_EQ(renderer.samplesDrawn(), uint64_t(width - 50));
    EXPECT_EQ(pixel(width - 1, 164), kBlack);
    EXPECT_EQ(pixel(300, 164), kBlack);
    // The wrap redraws the frame after clearing: the axis and the zero-level tick are back.
    EXPECT_EQ(pixel(50, 100), kYellow);
    EXPECT_EQ(pixel(40, 114), kRed);

    s.pitch = 10;  // y = 104
    // After a wrap, the next sample starts from the top edge at x 51, as the first sample of a
    // sweep does.
    feed(s);
    EXPECT_EQ(pixel(51, 0), colourOf(indexOf("pitch")));
    EXPECT_EQ(pixel(52, 104), colourOf(indexOf("pitch")));
}

TEST_F(CurveDrawing, BoxTickedMidSweepStartsFromItsPreviousY)
{
    tick("roll");
    tick("yaw");
    renderer.beginRun();
    ChartSample s;
    s.roll = 10;    // y = 104
    s.yaw = 30;     // y = 84
    feed(s);        // x 52
    untick("yaw");
    s.yaw = 60;
    feed(s);        // x 53: yaw not drawn
    feed(s);        // x 54
    tick("yaw");
    tick("pitch");
    s.pitch = -20;  // y = 134
    feed(s);        // x 55: yaw from (54, 84) to (55, 54); pitch from (54, 0)
    // Yaw keeps its last drawn row, 84, through the two unticked samples. Its new segment starts
    // from that row at the column before the sample, and column 53 stays black.
    EXPECT_EQ(pixel(54, 84), colourOf(indexOf("yaw")));
    EXPECT_EQ(pixel(55, 54), colourOf(indexOf("yaw")));
    EXPECT_EQ(pixel(53, 84), kBlack);
    EXPECT_EQ(pixel(54, 0), colourOf(indexOf("pitch")));
    EXPECT_EQ(pixel(55, 134), colourOf(indexOf("pitch")));
}

TEST_F(CurveDrawing, NewScaleAndBaselineApplyFromTheNextSample)
{
    tick("roll");
    renderer.beginRun();
    ChartSample s;
    s.roll = 12.9;
    feed(s);
    {
        // Both values change under curveLock between passes. The first sample after the change
        // uses both.
        std::lock_guard lock(shared.curveLock);
        shared.plotScale = 2.0;
        shared.plotBaselineY = 144;
    }
    feed(s);
    EXPECT_EQ(pixel(53, 120), colourOf(indexOf("roll")));  // trunc(-12 × 2 + 144)
}

TEST_F(CurveDrawing, FramesDecodedFromOneReadEachAdvanceTheSweepInOrder)
{
    tick("roll");
    renderer.beginRun();
    // The road queues decoded samples for the curves only while curvesRunning is set.
    shared.curvesRunning = true;
    decodeInOneRead({10, 20, -30, 40});
    EXPECT_EQ(renderer.runPass(), 4);
    EXPECT_EQ(renderer.samplesDrawn(), 4u);
    const QRgb roll = colourOf(indexOf("roll"));
    // x 52 to 55 at trunc(-roll + 114), each from where the one before ended.
    EXPECT_EQ(pixel(51, 0), roll);
    EXPECT_EQ(pixel(52, 104), roll);
    EXPECT_EQ(pixel(53, 94), roll);
    EXPECT_EQ(pixel(54, 144), roll);
    EXPECT_EQ(pixel(55, 74), roll);
    // Four samples advance the sweep exactly four columns, so column 56 stays black.
    EXPECT_EQ(pixel(56, 74), kBlack);
}

TEST_F(CurveDrawing, TheLoopSleepsUntilASampleIsStoredOrTheCurvesStop)
{
    tick("roll");
    shared.curvesRunning = true;
    std::atomic<bool> ended{false};
    std::thread loop([&] {
        renderer.runCurveLoop();
        ended = true;
    });
    // Waits for the frame that the loop draws when it starts, before checking that it then sleeps.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixel(50, 100) == kYellow; })) << "the frame of the run";
    QTest::qWait(100);
    EXPECT_EQ(renderer.passes(), 0u) << "the thread ran passes with nothing stored";

    decodeInOneRead({10, 20, 30});
    EXPECT_TRUE(QTest::qWaitFor([&] { return renderer.samplesDrawn() == 3; }));
    const uint64_t passes = renderer.passes();
    EXPECT_GE(passes, 1u);
    // Between one and three passes, because the thread may find all three samples in one wakeup or
    // wake for each.
    EXPECT_LE(passes, 3u);
    EXPECT_EQ(pixel(54, 84), colourOf(indexOf("roll")));
    QTest::qWait(100);
    EXPECT_EQ(renderer.passes(), passes) << "the thread ran passes after the samples were drawn";

    // A stop as the button makes it: the flag under the lock, then the notify.
    {
        std::lock_guard lock(shared.curveLock);
        shared.curvesRunning = false;
    }
    shared.sampleStored.notify_all();
    const bool woke = QTest::qWaitFor([&] { return ended.load(); });
    if (!woke)
        shared.sampleStored.notify_all(); // so that a failing test still ends
    loop.join();
    EXPECT_TRUE(woke) << "the stop did not wake the sleeping thread";
    // Exactly one pass runs between the stop's notify and the loop's return.
    EXPECT_EQ(renderer.passes(), passes + 1);
}

TEST(DrawPanelSteps, BackgroundRefillsOnlyWhenItChanges)
{
    DrawPanel panel;
    panel.resize(100, 60);
    panel.setBackgroundColor(Qt::black);
    panel.drawLine(0, 10, 90, 10, Qt::green);
    EXPECT_EQ(panel.penColor(), QColor(Qt::green));
    panel.setBackgroundColor(Qt::black);
    // Setting the colour the panel already has leaves the picture alone, so the green line
    // survives.
    EXPECT_EQ(panel.picture().pixel(45, 10), QColor(Qt::green).rgb());
    panel.setBackgroundColor(Qt::blue);
    // A different colour refills the whole picture over the line.
    EXPECT_EQ(panel.picture().pixel(45, 10), QColor(Qt::blue).rgb());
    panel.clear(10, 0, 5, 60);
    panel.drawLine(0, 20, 90, 20, Qt::red);
    panel.setBackgroundColor(Qt::white);
    panel.drawLine(0, 30, 90, 30, Qt::red);
    panel.clear(0, 25, 50, 10);
    // clear fills with the current background. Rows 25 to 34 of columns 0 to 49 turn white, while
    // the line's part at x 60 stays red.
    EXPECT_EQ(panel.picture().pixel(20, 30), QColor(Qt::white).rgb());
    EXPECT_EQ(panel.picture().pixel(60, 30), QColor(Qt::red).rgb());
    // The drawing area is the panel less 3 pixels on each side: 100 − 6 by 60 − 6.
    EXPECT_EQ(panel.drawingAreaWidth(), 94);
    EXPECT_EQ(panel.drawingAreaHeight(), 54);
}

class CountingPanel : public DrawPanel {
public:
    int paints = 0;
    QRegion painted; // every part painted so far, widget coordinates

    // Shows the panel black and waits until it has painted and gone quiet.
    bool showPainted()
    {
        resize(206, 106);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            return false;
        setBackgroundColor(Qt::black);
        if (!QTest::qWaitFor([&] { return paints > 0; }))
            return false;
        // Lets any trailing paints arrive, then empties the region, so later checks see only what
        // is painted afterwards.
        QTest::qWait(50);
        painted = QRegion();
        return true;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        painted += event->region();
        // Calls the base handler so the panel still draws what it holds.
        DrawPanel::paintEvent(event);
    }
};

TEST(DrawPanelSteps, StepsFromAnotherThreadRepaintThroughOnePostedUpdate)
{
    CountingPanel panel;
    ASSERT_TRUE(panel.showPainted());
    const int before = panel.paints;

    std::thread other([&] {
        for (int i = 0; i < 500; ++i)
            panel.drawLine(i % 200, 0, i % 200, 99, Qt::green);
    });
    other.join();
    // The test thread is the window thread and was blocked in join. No paint event can have run
    // yet, even though 500 steps were drawn.
    EXPECT_EQ(panel.paints, before);  // nothing paints until the window thread gets to it
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.paints > before; }));
    QTest::qWait(50);
    // At most two paints for 500 steps: the steps share a posted update rather than each asking
    // for one.
    EXPECT_LE(panel.paints - before, 2);
    const QImage shown = panel.grab().toImage();
    // A grab includes the frame, so picture coordinates are offset by kFrameWidth. Line i = 150
    // was drawn at x 150.
    EXPECT_EQ(shown.pixel(DrawPanel::kFrameWidth + 150, DrawPanel::kFrameWidth + 50), QColor(Qt::green).rgb());
}

TEST(DrawPanelSteps, StepsAfterTheRepaintWasAskedForArePaintedToo)
{
    CountingPanel panel;
    ASSERT_TRUE(panel.showPainted());

    panel.drawLine(10, 10, 10, 20, Qt::green);
    QCoreApplication::sendPostedEvents(&panel, QEvent::MetaCall); // the repaint is asked for
    panel.drawLine(150, 80, 160, 80, Qt::green);                  // posts nothing of its own
    const QPoint first(DrawPanel::kFrameWidth + 10, DrawPanel::kFrameWidth + 15);
    const QPoint second(DrawPanel::kFrameWidth + 155, DrawPanel::kFrameWidth + 80);
    // Both points must end up in painted regions. A step drawn after the repaint was requested,
    // which posts nothing itself, must still reach the screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.painted.contains(first) && panel.painted.contains(second); }));
}

} // namespace
