/*
 * Draws the curve panel on the curve thread. runPass waits on shared_, takes the queued samples,
 * and snapshots scale and baseline under the lock. It then draws without the lock, so the window
 * thread is not held up. Each sample advances the sweep by one pixel. A wrap clears the curve area
 * and redraws the frame. Drawing a quantity with a raise level can lift the shared mask and
 * factor.
 */
#include "plot/curve_renderer.h"

#include "platform/widgets/delay.h"
#include "platform/widgets/draw_panel.h"
#include "plot/curve_geometry.h"
#include "plot/curve_labels.h"
#include "plot/curve_scale.h"

namespace {
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr int kAxisX = 50;
} // namespace

CurveRenderer::CurveRenderer(DrawPanel& panel, CurveShared& shared, const std::atomic<unsigned>& ticked)
    : panel_(panel), shared_(shared), ticked_(ticked)
{
}

void CurveRenderer::runCurveLoop()
{
    beginRun();
    // The loop always makes at least one pass; a pass returns at once when the curves have already
    // stopped.
    do
        runPass();
    while (shared_.curvesRunning);
}

void CurveRenderer::beginRun()
{
    drawPlotFrame();
    sweep_.restart();
}

std::size_t CurveRenderer::runPass()
{
    double scale;
    int baseline;
    {
        std::unique_lock lock(shared_.curveLock);
        // Wakes for a stored sample or a stop; after a stop it still takes and draws whatever is
        // queued.
        shared_.sampleStored.wait(lock, [this] { return !shared_.newSamples.empty() || !shared_.curvesRunning; });
        shared_.newSamples.takeAll(taken_);
        scale = shared_.plotScale;
        // One scale and baseline for the whole pass, even if a click changes them meanwhile.
        baseline = shared_.plotBaselineY;
    }
    ++passes_;
    for (std::size_t i = 0; i < taken_.size(); ++i)
        drawSample(taken_[i], scale, baseline);
    return taken_.size();
}

void CurveRenderer::drawSample(const ChartSample& sample, double scale, int baseline)
{
    // Tick bits are read once per sample, so a click takes effect at the next sample.
    const CurveSegments segments = sweep_.advance(negatedCurveValues(sample), ticked_.load(), scale, baseline);
    for (int i = 0; i < segments.count; ++i) {
        const CurveSegment& s = segments.items[i];
        drawPlotLine(s.x1, s.y1, s.x2, s.y2, kCurveQuantities[s.quantity].colour);
        // Only the mask and factor are raised; plotScale keeps its value until the next toggle,
        // zoom or restore computes it from the factor.
        raiseAfterDrawing(s.quantity);
    }
    ++samplesDrawn_;
    // The width can change only with the panel, never between samples: checked after each one.
    const int width = panel_.drawingAreaWidth();
    if (sweep_.wrapDue(width)) {
        sweep_.restart();
        // Clears from the axis rightwards; the label strip left of x 50 stays.
        panel_.clear(kAxisX, 0, width, panel_.drawingAreaHeight());
        drawPlotFrame();
    }
}

void CurveRenderer::raiseAfterDrawing(int quantity)
{
    const CurveQuantity& q = kCurveQuantities[quantity];
    if (q.raiseLevel == 0)
        return;
    std::lock_guard lock(shared_.curveLock);
    CurveScaleState state{shared_.curveMask, shared_.curveScaleFactor};
    // With mask 0, drawing acc_x (level 2) gives mask 2 and factor 0.06; a mask already at 2 or
    // above is left alone.
    if (raiseCurveScale(state, q)) {
        shared_.curveMask = state.mask;
        shared_.curveScaleFactor = state.factor;
    }
}

void CurveRenderer::drawPlotFrame()
{
    panel_.setBackgroundColor(Qt::black);
    panel_.setPenWidth(1);
    delayWithEvents(5);
    // A 300-pixel panel puts the horizontal axis at y 280, the same row as the last label.
    const int axisY = truncToInt(panel_.panelHeight() - 20.0);
    drawPlotLine(kAxisX, 0, kAxisX, axisY, kYellow);
    drawPlotLine(kAxisX, axisY, panel_.panelWidth(), axisY, kYellow);
    panel_.setPenWidth(1);
    drawPlotAxisLabels();
}

void CurveRenderer::drawPlotAxisLabels()
{
    int halfHeight;
    int baseline;
    double scale;
    {
        std::lock_guard lock(shared_.curveLock);
        // Copied under the lock, since window-thread clicks change these values.
        halfHeight = shared_.plotHalfHeight;
        baseline = shared_.plotBaselineY;
        scale = shared_.plotScale;
    }
    const auto rows = axisLabelRows(halfHeight, panel_.panelHeight());
    panel_.clear(0, 0, kAxisX, panel_.drawingAreaHeight());
    for (int y : rows)
        drawPlotAxisTick(y, axisLabelValue(y, baseline, scale));
}

void CurveRenderer::drawPlotAxisTick(int y, double value)
{
    // The text starts at x 10, and a red tick runs from x 30 to the axis.
    panel_.writeText(10, y, bgrColor(kYellow), QString::fromStdString(axisLabelText(value)));
    panel_.setPenWidth(1);
    drawPlotLine(30, y, kAxisX, y, kRed);
    panel_.setPenWidth(1);
}

void CurveRenderer::drawPlotLine(int x1, int y1, int x2, int y2, uint32_t colour)
{
    panel_.drawLine(x1, y1, x2, y2, bgrColor(colour));
}
