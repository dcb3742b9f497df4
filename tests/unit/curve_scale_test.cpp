// Scale-factor rules of the curve boxes and the curve thread's raise step.
#include "plot/curve_scale.h"

#include <gtest/gtest.h>

namespace {

// Finds a quantity by name in kCurveQuantities; an unknown name throws, so a mistyped box name
// fails the test rather than reading another quantity.
const CurveQuantity& quantity(std::string_view name)
{
    for (const CurveQuantity& q : kCurveQuantities) {
        if (q.name == name)
            return q;
    }
    throw std::invalid_argument("no such quantity");
}

constexpr double kUnset = -1;  // a factor no rule produces, to see "unchanged"

// Each box has its own weight, added to the mask on a tick and taken off on an untick: roll 1,
// pitch 2, yaw 4, and the rest double on through acc, mag and gyro to 0x800 for gyro_z; the factor
// then follows the new mask and the box's group.
struct RuleCase {
    const char* box;
    bool ticked;
    int maskBefore;
    int maskAfter;
    double expected;  // kUnset: left as it was
};

// Each group's thresholds from both sides, for a tick and for an untick.
const RuleCase kRuleCases[] = {
    {"roll", true, 4, 5, kAngleFactor},
    {"roll", true, 5, 6, kUnset},
    {"pitch", false, 7, 5, kAngleFactor},
    {"yaw", false, 10, 6, kUnset},
    {"acc_x", true, 0xF7, 0xFF, kFieldFactor},
    {"acc_x", true, 0xF8, 0x100, kUnset},
    {"acc_y", false, 0x15, 0x5, kAngleFactor},
    {"acc_y", false, 0x16, 0x6, kFieldFactor},
    {"acc_z", false, 0x11F, 0xFF, kFieldFactor},
    {"acc_z", false, 0x120, 0x100, kUnset},
    {"mag_x", true, 0x1BF, 0x1FF, kFieldFactor},
    {"mag_x", true, 0x1C0, 0x200, kUnset},
    {"mag_y", false, 0x85, 0x5, kAngleFactor},
    {"mag_y", false, 0x86, 0x6, kFieldFactor},
    {"mag_z", false, 0x2FF, 0x1FF, kFieldFactor},
    {"mag_z", false, 0x300, 0x200, kUnset},
    {"gyro_x", true, 0, 0x200, kRateFactor},
    {"gyro_x", true, -0x400, -0x200, kUnset},
    {"gyro_y", false, 0x600, 0x200, kRateFactor},
    {"gyro_y", false, 0x405, 0x5, kAngleFactor},
    {"gyro_z", false, 0x806, 0x6, kFieldFactor},
};

TEST(CurveScaleRules, EachGroupAtItsThresholds)
{
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(std::string(c.box) + (c.ticked ? " ticked" : " unticked") + " from " +
                     std::to_string(c.maskBefore));
        // The state starts with kUnset, so an expected kUnset means the click chose no factor.
        const CurveScaleState after = applyCurveClick({c.maskBefore, kUnset}, quantity(c.box), c.ticked);
        EXPECT_EQ(after.mask, c.maskAfter);
        EXPECT_EQ(after.factor, c.expected);
    }
}

TEST(CurveScaleRules, MaskStaysSigned16Bit)
{
    // -0x7F00 - 0x800 and 0x7F00 + 0x200 leave the 16-bit range and wrap around.
    EXPECT_EQ(applyCurveClick({-0x7F00, kRateFactor}, quantity("gyro_z"), false).mask, 0x7900);
    // 0x7F00 + 0x200 = 0x8100, which read as signed 16-bit is −0x7F00; −0x7F00 − 0x800 = −0x8700,
    // which wraps up by 0x10000 to 0x7900.
    EXPECT_EQ(applyCurveClick({0x7F00, kRateFactor}, quantity("gyro_x"), true).mask, -0x7F00);
}

// raiseCurveScale changes the state in place and says whether it did: angle boxes never raise; the
// acc and mag masks tried below 2, even −5, go to 2 with the field factor, gyro masks below 3 go
// to 3 with the rate factor, and masks already at or above their level stay.
TEST(CurveScaleRaise, LevelsAndFactorsOfEachQuantity)
{
    struct Case {
        const char* box;
        int maskBefore;
        bool raised;
        int mask;
        double factor;
    };
    const Case cases[] = {
        {"roll", 0, false, 0, kUnset},       {"pitch", 0, false, 0, kUnset},
        {"yaw", 0, false, 0, kUnset},        {"acc_x", 1, true, 2, kFieldFactor},
        {"acc_y", 0, true, 2, kFieldFactor}, {"acc_z", 1, true, 2, kFieldFactor},
        {"acc_y", 2, false, 2, kUnset},      {"mag_x", -5, true, 2, kFieldFactor},
        {"mag_y", 1, true, 2, kFieldFactor}, {"mag_z", 0, true, 2, kFieldFactor},
        {"gyro_x", 2, true, 3, kRateFactor}, {"gyro_y", 0, true, 3, kRateFactor},
        {"gyro_z", 3, false, 3, kUnset},     {"gyro_z", 0x16, false, 0x16, kUnset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " from " + std::to_string(c.maskBefore));
        CurveScaleState state{c.maskBefore, kUnset};
        EXPECT_EQ(raiseCurveScale(state, quantity(c.box)), c.raised);
        EXPECT_EQ(state.mask, c.mask);
        EXPECT_EQ(state.factor, c.factor);
    }
}

} // namespace
