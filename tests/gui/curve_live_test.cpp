// Decoded frames from a pseudo-terminal reaching the curves while they run, and only then.
#include "repaints_held.h"
#include "serial_window_fixture.h"

#include "platform/text/text.h"
#include "platform/widgets/draw_panel.h"
#include "plot/curve_plotter.h"
#include "plot/curve_view.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <thread>
#include <vector>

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
    uint64_t drawn() { return window().plotter().samplesDrawn(); }

    // Roll ticked, the curves started and their frame drawn: scale 1, zero level 114.
    void startRollCurve()
    {
        if (!unit<QCheckBox>("选择框roll").isChecked())
            click("选择框roll");
        click("按钮波形");
        ASSERT_TRUE(waitUntil([&] { return picture().pixel(50, 100) == QColor(Qt::yellow).rgb(); }));
    }

    // Writes the frames 10 ms apart (100 frames/s), beside the window thread.
    std::thread sendAtHundredPerSecond(const std::vector<int>& rolls)
    {
        return std::thread([this, rolls] {
            for (int roll : rolls) {
                pty->write(eulerFrame(0, roll * 100, 0));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }

    // Waits until `count` more samples than `before` are drawn and no further one comes.
    void expectDrawn(uint64_t before, std::size_t count)
    {
        EXPECT_TRUE(waitUntil([&] { return drawn() - before >= count; }, std::chrono::milliseconds(10000)))
            << "drawn " << drawn() - before << " of " << count;
        processEventsFor(std::chrono::milliseconds(100));
        EXPECT_EQ(drawn() - before, count);
    }

    // The sweep of a fresh start at scale 1 and zero level 114 after these rolls: the end of each
    // one's step at x 52, 53, … and y 114 − roll, and nothing drawn to the right of the last.
    void expectSweepOf(const std::vector<int>& rolls)
    {
        const QImage drawnPicture = picture();
        const QRgb red = QColor(Qt::red).rgb();
        for (std::size_t i = 0; i < rolls.size(); ++i)
            ASSERT_EQ(drawnPicture.pixel(52 + int(i), 114 - rolls[i]), red) << "step " << i + 1;
        const int beyond = 52 + int(rolls.size());
        for (int y = 0; y < drawnPicture.height(); ++y)
            ASSERT_NE(drawnPicture.pixel(beyond, y), red) << "the sweep went past its last sample, at y " << y;
    }
};

// A different roll for each frame, between −30 and 30 whole degrees.
std::vector<int> zigzagRolls(int count)
{
    std::vector<int> rolls;
    for (int i = 0; i < count; ++i)
        rolls.push_back((i * 7) % 61 - 30);
    return rolls;
}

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

TEST_F(CurveLive, ABurstReadAtOnceDrawsEveryFrameAsTheSameFramesPacedDo)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    ASSERT_NO_FATAL_FAILURE(startRollCurve());
    const std::vector<int> rolls = zigzagRolls(300);
    uint64_t before = drawn();
    moduleSends(eulerBurst(rolls));   // one write: the tool reads it in one go or a few
    expectDrawn(before, rolls.size());
    expectSweepOf(rolls);
    const QImage afterBurst = picture();

    click("按钮波形");
    click("按钮波形");
    ASSERT_TRUE(waitUntil([&] { return picture().pixel(351, 114 - rolls.back()) != QColor(Qt::red).rgb(); }))
        << "the start clears the curve area";
    before = drawn();
    std::thread writer = sendAtHundredPerSecond(rolls);
    expectDrawn(before, rolls.size());
    writer.join();
    EXPECT_TRUE(picture() == afterBurst) << "the panel after the paced frames differs from that after the burst";
}

TEST_F(CurveLive, FramesThatCameWhileTheWindowThreadWasHeldUpAreEachDrawn)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    ASSERT_NO_FATAL_FAILURE(startRollCurve());
    const std::vector<int> rolls = zigzagRolls(200);
    const uint64_t before = drawn();
    // 200 frames over 2 s; the window thread stops for 1.5 s of them and then reads what piled up.
    QTimer::singleShot(250, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); });
    std::thread writer = sendAtHundredPerSecond(rolls);
    expectDrawn(before, rolls.size());
    writer.join();
    expectSweepOf(rolls);
}

TEST_F(CurveLive, TrackRightAfterARisingStreamPutsItsLastValueOnTheMiddleRow)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    click("选择框roll");   // the angle factor, 2/3
    pickComboItem("组合框4", "10");
    click("按钮1");
    ASSERT_EQ(textOf("组合框5"), QStringLiteral("roll"));
    double scale;
    {
        std::lock_guard lock(shared().curveLock);
        scale = shared().plotScale;
    }
    ASSERT_DOUBLE_EQ(scale, 20.0 / 3);

    // Roll rising 2° a frame at 100 frames/s; "跟踪" clicked as soon as the last one is decoded,
    // before any repaint shows it.
    std::vector<int> rolls;
    for (int roll = 2; roll <= 60; roll += 2)
        rolls.push_back(roll);
    const int64_t expected = link().receiveRoad().bytesReceived() + int64_t(eulerBurst(rolls).size());
    const RepaintsHeld held(window());
    std::thread writer = sendAtHundredPerSecond(rolls);
    const bool received = waitUntil([&] { return link().receiveRoad().bytesReceived() >= expected; });
    writer.join();
    ASSERT_TRUE(received);
    click("按钮7");

    const TrackedBaseline last = trackBaseline(114, 60.0, scale);
    EXPECT_EQ(textOf("标签追踪").toStdString(), text::toText(last.offset));
    EXPECT_EQ(textOf("标签偏移").toStdString(), text::toText(last.baseline));
    EXPECT_EQ(textOf("标签roll").toStdString(), "60.00") << "the track applied the held readouts";
}

} // namespace
