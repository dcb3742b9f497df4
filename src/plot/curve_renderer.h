#pragma once
// Drawing of the curve panel: the frame, the value labels and the passes of the curve loop.
// Touches no widget but the DrawPanel's locked image; every step can be driven by a test.
#include "link/shared_records.h"
#include "plot/curve_sweep.h"

#include <atomic>
#include <cstdint>

class DrawPanel;

class CurveRenderer {
public:
    // `ticked` has bit i set while the box of quantity i is ticked (kept by the window thread).
    CurveRenderer(DrawPanel& panel, CurveShared& shared, const std::atomic<unsigned>& ticked);

    // The start of the curve loop: frame and labels, then a new sweep. Curve thread only.
    void beginRun();
    // One pass of the curve loop: takes the sample, draws it when it is new, wraps the sweep
    // when it passed the right edge. Returns whether the pass found a new sample. Curve thread only.
    bool runPass();

    // Black background, the yellow axes and the value labels. Curve thread only.
    void drawPlotFrame();
    // Redraws the value-label strip from the current half height, baseline and scale. Any thread.
    void drawPlotAxisLabels();

    // New samples drawn since construction, for the throughput check.
    uint64_t samplesDrawn() const { return samplesDrawn_; }

private:
    void drawPlotAxisTick(int y, double value);
    void drawPlotLine(int x1, int y1, int x2, int y2, uint32_t colour);
    void raiseAfterDrawing(int quantity);

    DrawPanel& panel_;
    CurveShared& shared_;
    const std::atomic<unsigned>& ticked_;
    CurveSweep sweep_;
    std::atomic<uint64_t> samplesDrawn_{0};
};
