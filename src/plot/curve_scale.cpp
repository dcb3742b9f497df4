/*
 * Keeps curve mask and scale factor: clicks move the mask by weights, drawing only raises it.
 */
#include "plot/curve_scale.h"

#include <cstdint>

namespace {

int wrapToInt16(int value)
{
    // Wraps like a 16-bit sum: 32767 + 1 gives −32768.
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// Angles alone (mask below 6) get the angle factor, anything else the field factor.
double angleOrFieldFactor(int mask)
{
    return mask < 6 ? kAngleFactor : kFieldFactor;
}

double chooseFactor(CurveGroup group, bool ticked, int mask, double current)
{
    switch (group) {
    case CurveGroup::Angle:
        // At mask 6 or above the angle keeps the current factor.
        return mask < 6 ? kAngleFactor : current;
    case CurveGroup::Acceleration:
        if (mask >= 0x100)
            return current;
        return ticked ? kFieldFactor : angleOrFieldFactor(mask);
    case CurveGroup::MagneticField:
        if (mask >= 0x200)
            return current;
        return ticked ? kFieldFactor : angleOrFieldFactor(mask);
    case CurveGroup::AngularRate:
        // From mask 0x200 on, angular rate forces its factor whether ticked or not.
        if (mask >= 0x200)
            return kRateFactor;
        return ticked ? current : angleOrFieldFactor(mask);
    }
    return current;
}

} // namespace

CurveScaleState applyCurveClick(CurveScaleState state, const CurveQuantity& quantity, bool ticked)
{
    state.mask = wrapToInt16(state.mask + (ticked ? quantity.weight : -quantity.weight));
    state.factor = chooseFactor(quantity.group, ticked, state.mask, state.factor);
    return state;
}

bool raiseCurveScale(CurveScaleState& state, const CurveQuantity& quantity)
{
    // Only a mask below the quantity's level is raised: acc_x at mask 1 gives mask 2, factor 0.06.
    if (quantity.raiseLevel == 0 || state.mask >= quantity.raiseLevel)
        return false;
    state.mask = quantity.raiseLevel;
    state.factor = quantity.raiseFactor;
    return true;
}
