#pragma once
// The sweep of the curve thread: one pixel to the right per new sample, one segment per
// ticked quantity from where it last ended, and a wrap once the sweep passes the right edge.
#include "plot/curve_quantities.h"

#include <array>

struct CurveSegment {
    int quantity;   // index into kCurveQuantities
    int x1, y1, x2, y2;
};

struct CurveSegments {
    std::array<CurveSegment, kCurveCount> items;
    int count = 0;
};

class CurveSweep {
public:
    // A new run or a wrap: the next sample begins a sweep at the left edge.
    void restart() { plotX_ = 0; }

    // One new sample. `ticked` has bit i set when quantity i is ticked; `values` are the
    // negated values of negatedCurveValues. Returns the segments to draw, in drawing order.
    CurveSegments advance(const std::array<int, kCurveCount>& values, unsigned ticked, double scale,
                          int baseline);

    // The sweep went past the right edge of a drawing area `width` pixels wide.
    bool wrapDue(int width) const { return plotX_ > width; }

    int plotX() const { return plotX_; }

private:
    int plotX_ = 0;
    int plotPrevX_ = 0;
    std::array<int, kCurveCount> prevY_{};
};
