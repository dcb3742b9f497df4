/*
 * Computes the zero level after a shift or a track, and finds a tracked quantity's readout by its
 * exact name.
 */
#include "plot/curve_view.h"

#include "plot/curve_geometry.h"
#include "plot/curve_quantities.h"

int shiftedBaseline(int baseline, double shift)
{
    return truncToInt(baseline - shift);
}

TrackedBaseline trackBaseline(int halfHeight, double value, double scale)
{
    // Example: H2 120, v 2, S 10 give offset -20 and baseline 140.
    const double offset = (-value) * scale;
    return {offset, truncToInt(halfHeight - offset)};
}

const char* trackedReadout(std::string_view name)
{
    for (const CurveQuantity& quantity : kCurveQuantities) {
        if (quantity.name == name)
            return quantity.readout;
    }
    return nullptr;
}
