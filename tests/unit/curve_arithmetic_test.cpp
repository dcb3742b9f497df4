// Curve arithmetic: value labels, y of a value, the sweep, and shift / track / restore.
#include "plot/curve_geometry.h"
#include "plot/curve_labels.h"
#include "plot/curve_sweep.h"
#include "plot/curve_view.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The five label texts from top to bottom: each row becomes a value through the baseline and
// scale, then a text.
std::vector<std::string> labelTexts(int halfHeight, int baseline, double scale, int panelHeight)
{
    std::vector<std::string> texts;
    for (int y : axisLabelRows(halfHeight, panelHeight))
        texts.push_back(axisLabelText(axisLabelValue(y, baseline, scale)));
    return texts;
}

using Texts = std::vector<std::string>;

TEST(CurveLabels, RowsOfThe248PixelPanel)
{
    EXPECT_EQ(plotHalfHeightFor(248), 114);
    EXPECT_EQ(axisLabelRows(114, 248), (std::array<int, 5>{0, 57, 114, 171, 228}));
    // Rows are 0, the half height halved and truncated, the half height, that plus the halved
    // part, and twice it: for 115, 115 / 2 gives 57, then 115 + 57 = 172 and 230.
    EXPECT_EQ(axisLabelRows(115, 250), (std::array<int, 5>{0, 57, 115, 172, 230}));
}

TEST(CurveLabels, TextsForScaleBaselineAndZoom)
{
    EXPECT_EQ(labelTexts(114, 114, 1.0, 248), (Texts{"114.00", "57.00", "-0.00", "-57.00", "-114.00"}));
    // Values fall from baseline / scale at the top by row / scale: with scale 2/3 row 0 gives 114
    // / (2/3) = 171; with baseline 144, rows 0, 57 and 114 give 144, 87 and 30.
    EXPECT_EQ(labelTexts(114, 114, 2.0 / 3.0, 248), (Texts{"171.00", "85.50", "-0.00", "-85.50", "-171.00"}));
    EXPECT_EQ(labelTexts(114, 114, 10 * (2.0 / 3.0), 248).front(), "17.10");
    EXPECT_EQ(labelTexts(114, 144, 1.0, 248), (Texts{"144.00", "87.00", "30.00", "-27.00", "-84.00"}));
}

TEST(CurveLabels, NoFiniteValueShowsDashes)
{
    EXPECT_EQ(labelTexts(114, 114, 0.0, 248), (Texts{"--", "--", "--", "--", "--"}));
    EXPECT_EQ(axisLabelText(std::numeric_limits<double>::infinity()), "--");
    EXPECT_EQ(axisLabelText(std::numeric_limits<double>::quiet_NaN()), "--");
    // With a subnormal scale only the middle row stays finite, and its zero keeps the -0.00 text.
    EXPECT_EQ(labelTexts(114, 114, 1e-310, 248)[2], "-0.00");
}

TEST(CurveGeometry, NegationAndTruncation)
{
    ChartSample s;
    s.roll = 12.9;
    s.pitch = -0.5;
    s.yaw = 655.35;
    s.accX = -32768;
    s.accY = 32767;
    s.gyroZ = 1;
    s.magZ = -150;
    const auto v = negatedCurveValues(s);
    // Order is roll, pitch, yaw, then acc, gyro and mag x, y, z; each value is negated and cut
    // toward zero, so 12.9 gives -12, -0.5 gives 0 and -32768 gives 32768, which fits because the
    // result is int.
    EXPECT_EQ(v, (std::array<int, kCurveCount>{-12, 0, -655, 32768, -32767, 0, 0, 0, -1, 0, 0, 150}));
}

// y = value × scale + zero level, cut toward zero: -1000 × 0.06 + 114 = 54 and 32768 × 0.06 + 114
// = 2080.08 → 2080; results past int saturate, and infinity × 0 gives 0.
TEST(CurveGeometry, YOfAValue)
{
    EXPECT_EQ(curveY(-12, 1.0, 114), 102);         // roll 12.9
    EXPECT_EQ(curveY(-1000, 0.06, 114), 54);       // acceleration 1000
    EXPECT_EQ(curveY(32768, 0.06, 114), 2080);     // −32768, below the panel
    EXPECT_EQ(curveY(-1, 0.5, 0), 0);              // −0.5 truncates toward zero
    EXPECT_EQ(curveY(5, 0.0, 114), 114);           // zoom to 0: flat at the zero level
    EXPECT_EQ(curveY(32768, 1e6, 114), std::numeric_limits<int>::max());
    EXPECT_EQ(curveY(-32767, 1e6, 114), std::numeric_limits<int>::min());
    EXPECT_EQ(curveY(0, std::numeric_limits<double>::infinity(), 114), 0);
}

TEST(CurveSweep, FirstSegmentStartsAtTheTopEdge)
{
    CurveSweep sweep;
    std::array<int, kCurveCount> values{};
    values[0] = -12;
    values[3] = -1000;
    // Mask bits pick quantities (0b1001: roll and acc_x); the first advance draws x 51 to 52, each
    // segment starting at the top edge and ending at its value's y.
    const CurveSegments first = sweep.advance(values, 0b1001, 1.0, 114);
    ASSERT_EQ(first.count, 2);
    EXPECT_EQ(first.items[0].quantity, 0);
    EXPECT_EQ((std::array{first.items[0].x1, first.items[0].y1, first.items[0].x2, first.items[0].y2}),
              (std::array{51, 0, 52, 102}));
    EXPECT_EQ(first.items[1].quantity, 3);
    EXPECT_EQ(first.items[1].y2, truncToInt(-1000 * 1.0 + 114));

    values[0] = -20;
    const CurveSegments second = sweep.advance(values, 0b0001, 1.0, 114);
    ASSERT_EQ(second.count, 1);
    EXPECT_EQ((std::array{second.items[0].x1, second.items[0].y1, second.items[0].x2, second.items[0].y2}),
              (std::array{52, 102, 53, 94}));
}

TEST(CurveSweep, BoxTickedMidSweepStartsFromItsPreviousY)
{
    CurveSweep sweep;
    std::array<int, kCurveCount> values{};
    values[1] = -30;
    sweep.advance(values, 0b11, 1.0, 114);     // pitch ends at 84
    sweep.advance(values, 0b01, 1.0, 114);     // pitch unticked: keeps 84
    values[1] = -40;
    // Pitch kept its last y, 84, through the advance that skipped it, while x still moved on, so
    // this segment runs from 53 to 54.
    const CurveSegments back = sweep.advance(values, 0b11, 1.0, 114);
    ASSERT_EQ(back.count, 2);
    EXPECT_EQ((std::array{back.items[1].x1, back.items[1].y1, back.items[1].x2, back.items[1].y2}),
              (std::array{53, 84, 54, 74}));
    values[2] = -10;
    const CurveSegments fresh = sweep.advance(values, 0b100, 1.0, 114);  // yaw never drawn: from 0
    ASSERT_EQ(fresh.count, 1);
    EXPECT_EQ((std::array{fresh.items[0].x1, fresh.items[0].y1}), (std::array{54, 0}));
}

TEST(CurveSweep, WrapsAfterWidthMinusFiftySamples)
{
    constexpr int width = 794;
    CurveSweep sweep;
    const std::array<int, kCurveCount> values{};
    int samples = 0;
    // Each advance moves x one step even with nothing drawn: from 51, 794 − 50 = 744 steps reach
    // 795, and restart puts x back at 51.
    while (!sweep.wrapDue(width)) {
        sweep.advance(values, 0, 1.0, 114);
        ++samples;
    }
    EXPECT_EQ(samples, width - 50);
    EXPECT_EQ(sweep.plotX(), width + 1);
    sweep.restart();
    const CurveSegments next = sweep.advance(values, 1, 1.0, 114);
    EXPECT_EQ((std::array{next.items[0].x1, next.items[0].y1, next.items[0].x2}), (std::array{51, 0, 52}));
}

TEST(CurveView, Shift)
{
    struct Case {
        int from;
        double shift;
        int to;
    };
    // Shift moves the baseline against its sign and cuts toward zero: 114 − 2.7 = 111.3 → 111, 114
    // + 2.7 → 116, −3 − 0.5 → −3.
    const Case cases[] = {{114, 5, 109}, {109, -10, 119}, {114, 2.7, 111}, {114, -2.7, 116}, {-3, 0.5, -3}};
    for (const Case& c : cases)
        EXPECT_EQ(shiftedBaseline(c.from, c.shift), c.to) << c.from << " shifted by " << c.shift;
}

TEST(CurveView, TrackAndReadouts)
{
    // Tracking moves the baseline by value × scale and keeps the negated value as offset: 114 + 30
    // = 144, and 114 − 1000 × 0.06 = 54.
    const TrackedBaseline roll = trackBaseline(114, 30.0, 1.0);
    EXPECT_EQ(roll.offset, -30.0);
    EXPECT_EQ(roll.baseline, 144);
    EXPECT_EQ(trackBaseline(114, -1000, 0.06).baseline, 54);
    EXPECT_STREQ(trackedReadout("roll"), "标签roll");
    EXPECT_STREQ(trackedReadout("acc_y"), "标签accy");
    EXPECT_STREQ(trackedReadout("gyro_x"), "标签gyrox");
    EXPECT_STREQ(trackedReadout("mag_z"), "标签magz");
    // Names must match exactly: other case, a trailing blank or an empty name give null.
    EXPECT_EQ(trackedReadout("Roll"), nullptr);
    EXPECT_EQ(trackedReadout("roll "), nullptr);
    EXPECT_EQ(trackedReadout(""), nullptr);
}

} // namespace
