// The curve page's controls in the real window: the curve boxes and their scale factors,
// zoom, shift, track and restore with their hidden labels.
#include "window_fixture.h"

#include "platform/widgets/draw_panel.h"
#include "plot/curve_plotter.h"
#include "plot/curve_quantities.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

namespace {

// Drives the curve page through its widgets and checks the plotter's shared fields, each read and
// written under curveLock.
class CurveControls : public WindowFixture {
protected:
    CurveShared& shared() { return window().plotter().shared(); }

    // Every box unticked, mask and factor as at program start, gain 1.
    void resetCurves()
    {
        // Unticking comes first, outside the lock. The fields are then set under the lock, so
        // whatever the untick handlers left behind is replaced. The baseline is not reset.
        for (const CurveQuantity& q : kCurveQuantities)
            unit<QCheckBox>(q.checkBox).setChecked(false);
        std::lock_guard lock(shared().curveLock);
        shared().curveMask = 0;
        shared().curveScaleFactor = 0;
        shared().plotGain = 1.0;
        shared().plotScale = 0;
    }

    void setBaseline(int baseline)
    {
        std::lock_guard lock(shared().curveLock);
        shared().plotBaselineY = baseline;
    }

    // A snapshot taken under one lock, so all five fields come from the same moment.
    struct State {
        int mask;
        double factor, gain, scale;
        int baseline;
    };
    State state()
    {
        std::lock_guard lock(shared().curveLock);
        return {shared().curveMask, shared().curveScaleFactor, shared().plotGain, shared().plotScale,
                shared().plotBaselineY};
    }

    // Box object names are 选择框 followed by the quantity, e.g. 选择框roll.
    void clickBox(std::string_view name) { click(("选择框" + std::string(name)).c_str()); }
};

// The factor for angle curves and for an empty selection, as the sequences below show.
constexpr double kThird = 2.0 / 3.0;

// The expected state after one click. The mask sums the ticked boxes' weights (roll 1, acc_x 8,
// gyro_z 0x800), and the factor follows from the click path.
struct Click {
    const char* box;  // each click flips the box
    int mask;
    double factor;    // plotScale is the same at gain 1
};

struct Sequence {
    const char* name;
    std::vector<Click> clicks;
};

TEST_F(CurveControls, ScaleFactorsOfClickSequences)
{
    // The factor depends on how the mask was reached, not only on its value. Mask 6 keeps 2/3 when
    // reached by ticking angle boxes, but is 0.06 when reached by unticking acc_y from 0x16.
    // Worked: roll 1 + acc_x 8 = 9 gives 0.06, and adding gyro_z makes 0x809 and 0.00375.
    const Sequence sequences[] = {
        {"groups in and out",
         {{"roll", 1, kThird}, {"acc_x", 9, 0.06}, {"gyro_z", 0x809, 0.00375}, {"gyro_z", 9, 0.06},
          {"acc_x", 1, kThird}}},
        {"6 and 7 reached by angle clicks keep the factor",
         {{"yaw", 4, kThird}, {"pitch", 6, kThird}, {"roll", 7, kThird}}},
        {"6 reached by an untick gets 0.06",
         {{"acc_y", 0x10, 0.06}, {"pitch", 0x12, 0.06}, {"yaw", 0x16, 0.06}, {"acc_y", 6, 0.06},
          {"pitch", 4, kThird}}},
        {"7 reached by an untick gets 0.06",
         {{"roll", 1, kThird}, {"pitch", 3, kThird}, {"yaw", 7, kThird}, {"mag_x", 0x47, 0.06},
          {"mag_x", 7, 0.06}}},
        {"angular rate wins over angles",
         {{"gyro_x", 0x200, 0.00375}, {"roll", 0x201, 0.00375}, {"gyro_x", 1, kThird}}},
        {"acceleration limit is mag_z's weight",
         {{"mag_z", 0x100, 0.06}, {"acc_x", 0x108, 0.06}, {"gyro_y", 0x508, 0.00375},
          {"acc_x", 0x500, 0.00375}, {"mag_z", 0x400, 0.00375}, {"gyro_y", 0, kThird}}},
        {"last box unticked", {{"acc_z", 0x20, 0.06}, {"acc_z", 0, kThird}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        resetCurves();
        for (const Click& c : sequence.clicks) {
            clickBox(c.box);
            const State s = state();
            EXPECT_EQ(s.mask, c.mask) << "after " << c.box;
            EXPECT_EQ(s.factor, c.factor) << "after " << c.box;
            EXPECT_EQ(s.scale, c.factor) << "after " << c.box;
        }
    }
}

// The second click is scheduled from the first toggle through a one-shot connection, so exactly
// one extra click happens. Its handler runs while the first is still waiting, and both then read
// the box's final state.
TEST_F(CurveControls, TwoClicksWithinTheWaitBothSeeTheFinalState)
{
    resetCurves();
    auto& roll = unit<QCheckBox>("选择框roll");
    // Clicks the box twice: the second click comes 30 ms after the first flipped the box,
    // while the first click's handler is still waiting.
    auto doubleClick = [&] {
        QObject::connect(
            &roll, &QCheckBox::toggled, &roll, [&] { QTimer::singleShot(30, [&] { clickBox("roll"); }); },
            Qt::SingleShotConnection);
        clickBox("roll");
    };
    // Unticked → ticked → unticked: both handlers read "unticked".
    doubleClick();
    EXPECT_FALSE(roll.isChecked());
    // 0 − 1 − 1: both handlers read unticked, and each took roll's weight away.
    EXPECT_EQ(state().mask, -2);
    EXPECT_EQ(state().factor, kThird);

    // Ticked → unticked → ticked: the weight is added twice.
    clickBox("roll");
    EXPECT_EQ(state().mask, -1);
    doubleClick();
    EXPECT_TRUE(roll.isChecked());
    // −1 + 1 + 1: both handlers read ticked, and each added the weight.
    EXPECT_EQ(state().mask, 1);
}

TEST_F(CurveControls, ZoomSetsGainScaleAndItsLabel)
{
    resetCurves();
    clickBox("roll");
    auto labelStrip = [&] { return unit<DrawPanel>("画板2").picture().copy(0, 0, 50, 242); };
    const QImage before = labelStrip();
    pickComboItem("组合框4", "10");
    click("按钮1");
    EXPECT_NE(labelStrip(), before);  // the value labels were redrawn for the new scale
    EXPECT_EQ(state().gain, 10.0);
    // Scale is gain × factor: 10 × 2/3 for the roll box.
    EXPECT_DOUBLE_EQ(state().scale, 10 * kThird);
    EXPECT_EQ(labelText("标签放大"), "10");
    EXPECT_FALSE(unit<QLabel>("标签放大").isVisible());

    typeText("组合框4", "-2.5");
    click("按钮1");
    EXPECT_EQ(state().gain, -2.5);
    EXPECT_EQ(labelText("标签放大"), "-2.5");

    // A text that reads as 0: gain and scale 0, and so for the next box click too.
    typeText("组合框4", "abc");
    click("按钮1");
    EXPECT_EQ(state().gain, 0.0);
    EXPECT_EQ(state().scale, 0.0);
    EXPECT_EQ(labelText("标签放大"), "0");
    clickBox("acc_x");
    EXPECT_EQ(state().factor, 0.06);
    // A later box click sets the factor to 0.06, but the scale stays 0 × 0.06 = 0 while the gain
    // is 0.
    EXPECT_EQ(state().scale, 0.0);
}

TEST_F(CurveControls, ShiftMovesTheZeroLevel)
{
    EXPECT_EQ(state().baseline, 114);  // from start-up
    struct Case {
        int from;
        const char* text;
        bool typed;
        int to;
    };
    // The shift is subtracted and the result truncated toward zero: 114 − 2.7 = 111.3 → 111, 114 +
    // 2.7 = 116.7 → 116, and −3 − 0.5 = −3.5 → −3.
    const Case cases[] = {{114, "5", false, 109}, {109, "-10", false, 119}, {114, "2.7", true, 111},
                          {114, "-2.7", true, 116}, {-3, "0.5", true, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case sets its own starting baseline, because a shift moves from the current one:
        // 109 with −10 gives 119.
        setBaseline(c.from);
        if (c.typed)
            typeText("组合框6", c.text);
        else
            pickComboItem("组合框6", c.text);
        click("按钮3");
        EXPECT_EQ(state().baseline, c.to);
        EXPECT_EQ(labelText("标签偏移"), QString::number(c.to));
    }
}

TEST_F(CurveControls, TrackReadsTheShownValue)
{
    {
        std::lock_guard lock(shared().curveLock);
        shared().plotScale = 1.0;
    }
    unit<QLabel>("标签roll").setText("30.00");
    pickComboItem("组合框5", "roll");
    click("按钮7");
    // 30.00 × scale 1 = 30 moves the zero level to 114 + 30 = 144, and the track label shows the
    // negation, −30.
    EXPECT_EQ(state().baseline, 144);
    EXPECT_EQ(labelText("标签追踪"), "-30");
    EXPECT_EQ(labelText("标签偏移"), "144");

    {
        std::lock_guard lock(shared().curveLock);
        shared().plotScale = 0.06;
    }
    unit<QLabel>("标签accy").setText("-150");
    pickComboItem("组合框5", "acc_y");
    click("按钮7");
    // The shown −150 × 0.06 = −9 is taken from 114 again, not from the 144 left by the first
    // track, and the label shows 9.
    EXPECT_EQ(state().baseline, 105);  // trunc(114 − 9)
    EXPECT_EQ(labelText("标签追踪"), "9");

    // The quantity name is matched with case: Roll finds nothing, tracks 0 and leaves the baseline
    // at 105.
    typeText("组合框5", "Roll");
    click("按钮7");
    EXPECT_EQ(state().baseline, 105);
    EXPECT_EQ(labelText("标签追踪"), "0");
    EXPECT_EQ(labelText("标签偏移"), "105");
}

TEST_F(CurveControls, RestoreAfterZoomAndShift)
{
    resetCurves();
    EXPECT_EQ(state().scale, 0.0);
    // No factor has been chosen yet, so restoring leaves the scale at 0. The baseline still goes
    // to 124, not the 114 of start-up.
    click("按钮4");  // no factor chosen yet: the scale stays 0
    EXPECT_EQ(state().scale, 0.0);
    EXPECT_EQ(state().baseline, 124);

    clickBox("gyro_x");
    pickComboItem("组合框4", "100");
    click("按钮1");
    pickComboItem("组合框6", "-10");
    click("按钮3");
    // Restore sets the gain to 1, the scale to gyro_x's factor and the zero level to 124. It keeps
    // the mask and leaves the combo texts as they were picked.
    click("按钮4");
    const State s = state();
    EXPECT_EQ(s.gain, 1.0);
    EXPECT_EQ(s.scale, 0.00375);
    EXPECT_EQ(s.baseline, 124);
    EXPECT_EQ(s.mask, 0x200);
    EXPECT_EQ(labelText("标签偏移"), "124");
    EXPECT_EQ(labelText("标签放大"), "1");
    EXPECT_EQ(labelText("组合框4"), "100");
    EXPECT_EQ(labelText("组合框6"), "-10");
}

} // namespace
