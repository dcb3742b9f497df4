/*
 * Turns each sample into one segment per ticked quantity, from that quantity's last point one
 * pixel to the left.
 */
#include "plot/curve_sweep.h"

#include "plot/curve_geometry.h"

CurveSegments CurveSweep::advance(const std::array<int, kCurveCount>& values, unsigned ticked, double scale,
                                  int baseline)
{
    ++plotX_;
    // The first sample after restart makes plotX_ 1, so x jumps to 52 and each first segment
    // starts at (51, 0).
    if (plotX_ == 1) {
        plotPrevX_ = 51;
        plotX_ = 52;
        prevY_.fill(0);
    }
    CurveSegments segments;
    for (int i = 0; i < kCurveCount; ++i) {
        if ((ticked & (1u << i)) == 0)
            continue;
        const int y = curveY(values[i], scale, baseline);
        segments.items[segments.count++] = {i, plotPrevX_, prevY_[i], plotX_, y};
        prevY_[i] = y;
    }
    plotPrevX_ = plotX_;
    return segments;
}
