// Decoded frames from a pseudo-terminal reaching the curves while they run, and only then.
#include "serial_window_fixture.h"

#include "platform/draw_panel.h"
#include "plot/curve_plotter.h"

#include <QPushButton>

namespace {

class CurveLive : public SerialWindowFixture {
protected:
    CurveShared& shared() { return window().plotter().shared(); }
    ChartSample sample()
    {
        std::lock_guard lock(shared().curveLock);
        return shared().chartSample;
    }
    bool nothingNew()
    {
        std::lock_guard lock(shared().curveLock);
        return shared().newSamples.empty();
    }
    QImage picture() { return unit<DrawPanel>("画板2").picture(); }
};

TEST_F(CurveLive, SamplesReachTheCurvesOnlyWhileTheyRun)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    pty->write(eulerFrame(9000, 1290, 225));
    ASSERT_TRUE(waitUntil([&] { return textOf("标签roll") == "12.90"; }));
    const ChartSample stopped = sample();
    EXPECT_EQ(stopped.roll, 0.0);
    EXPECT_TRUE(nothingNew());

    click("选择框roll");
    click("按钮波形");
    ASSERT_TRUE(waitUntil([&] { return picture().pixel(50, 100) == QColor(Qt::yellow).rgb(); }));
    pty->write(eulerFrame(9000, 1290, 225));
    // Scale 1 at the start, zero level 114: roll 12.9 is drawn at trunc(−12 + 114).
    const QRgb red = QColor(Qt::red).rgb();
    ASSERT_TRUE(waitUntil([&] { return picture().pixel(52, 102) == red; }));
    EXPECT_EQ(picture().pixel(51, 0), red);
    EXPECT_EQ(sample().roll, 12.9);

    // A box ticked while the curves run is drawn from the next sample on, from the top edge
    // since it has not been drawn in this sweep.
    click("选择框pitch");
    pty->write(eulerFrame(9000, 1290, 225));
    const QRgb green = QColor(0, 0x80, 0).rgb();
    ASSERT_TRUE(waitUntil([&] { return picture().pixel(53, 112) == green; }));
    EXPECT_EQ(picture().pixel(52, 0), green);

    click("按钮波形");
    ASSERT_TRUE(waitUntil([&] { return !shared().curvesRunning; }));
    pty->write(eulerFrame(0, -500, 0));
    ASSERT_TRUE(waitUntil([&] { return textOf("标签roll") == "-5.00"; }));
    EXPECT_EQ(sample().roll, 12.9);
    EXPECT_TRUE(nothingNew());
}

TEST_F(CurveLive, EveryFrameOfABurstIsDrawnInOrder)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    click("选择框roll");
    click("按钮波形");
    ASSERT_TRUE(waitUntil([&] { return picture().pixel(50, 100) == QColor(Qt::yellow).rgb(); }));
    const uint64_t drawnBefore = window().plotter().samplesDrawn();
    // Five frames in one write: the tool takes them in one read, or a few.
    moduleSends(eulerBurst({10, 20, 30, 40, 50}));
    ASSERT_TRUE(waitUntil([&] { return window().plotter().samplesDrawn() - drawnBefore == 5; }));
    const QRgb red = QColor(Qt::red).rgb();
    const QImage drawn = picture();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(drawn.pixel(52 + i, 114 - 10 * (i + 1)), red) << "sample " << i + 1;
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(window().plotter().samplesDrawn() - drawnBefore, 5u);
}

} // namespace
