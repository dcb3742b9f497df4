#pragma once
// Drawing of the curve panel: the frame, the value labels and the passes of the curve loop.
// Touches no widget but the DrawPanel's locked image; every step can be driven by a test.
#include "link/shared_records.h"
#include "plot/curve_sweep.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class DrawPanel;

class CurveRenderer {
public:
    // `ticked` has bit i set while the box of quantity i is ticked (kept by the window thread).
    CurveRenderer(DrawPanel& panel, CurveShared& shared, const std::atomic<unsigned>& ticked);

    // The curve thread's body: the frame, then passes until the curves stop. Curve thread only.
    void runCurveLoop();
    // The start of the curve loop: frame and labels, then a new sweep. Curve thread only.
    void beginRun();
    // One pass of the curve loop: sleeps until a sample is stored or the curves stop, then draws
    // every sample stored since the last pass, oldest first, one pixel further each, and wraps
    // the sweep where it passes the right edge. Returns the number of samples drawn.
    std::size_t runPass();

    // Black background, the yellow axes and the value labels. Curve thread only.
    void drawPlotFrame();
    // Redraws the value-label strip from the current half height, baseline and scale. Any thread.
    void drawPlotAxisLabels();

    // New samples drawn since construction, for the throughput check.
    uint64_t samplesDrawn() const { return samplesDrawn_; }
    // Passes run since construction: how often the curve thread woke up to work.
    uint64_t passes() const { return passes_; }

private:
    void drawSample(const ChartSample& sample, double scale, int baseline);
    void drawPlotAxisTick(int y, double value);
    void drawPlotLine(int x1, int y1, int x2, int y2, uint32_t colour);
    void raiseAfterDrawing(int quantity);

    DrawPanel& panel_;
    CurveShared& shared_;
    const std::atomic<unsigned>& ticked_;
    CurveSweep sweep_;
    // What the last pass took; its storage goes back to the shared queue with the next take.
    ChartSampleQueue taken_;
    std::atomic<uint64_t> samplesDrawn_{0};
    std::atomic<uint64_t> passes_{0};
};
