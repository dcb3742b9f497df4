/*
 * Runs the curve panel from the window thread. Click handlers compute gain, scale factor, mask and
 * baseline, and store them in shared_ under curveLock. The curve thread, started by the curves
 * button, reads them from there through the CurveRenderer. The renderer is created lazily on the
 * window thread and must exist before the thread starts. Tick states reach that thread through the
 * ticked_ atomic, never through the widgets.
 */
#include "plot/curve_plotter.h"

#include "platform/text/text.h"
#include "platform/widgets/delay.h"
#include "platform/widgets/draw_panel.h"
#include "platform/widgets/handler_registry.h"
#include "platform/widgets/repaint_pacer.h"
#include "platform/widgets/units.h"
#include "plot/curve_geometry.h"
#include "plot/curve_quantities.h"
#include "plot/curve_renderer.h"
#include "plot/curve_scale.h"
#include "plot/curve_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <pthread.h>
#include <system_error>

namespace {

// The button's text is the state: any caption other than this one means the curves are running.
const QString kShowCaption = QStringLiteral("显示");
const QString kHideCaption = QStringLiteral("关闭显示");

// The number at the start of a unit's text.
double numberIn(const QString& text)
{
    // The text is converted to CP936 bytes before it is parsed.
    return text::toNumber(text::utf8ToCp936(text.toStdString()));
}

QString textOf(const std::string& ascii)
{
    return QString::fromStdString(ascii);
}

} // namespace

CurvePlotter::CurvePlotter(QWidget& window, RepaintPacer& pacer) : window_(window), pacer_(pacer) {}

// Joins the curve thread before the members it uses, renderer_ and shared_, are destroyed.
CurvePlotter::~CurvePlotter()
{
    endCurveThread();
}

void CurvePlotter::registerHandlers(HandlerRegistry& registry)
{
    registry.add("onCurvesButtonClicked", [this] { onCurvesButtonClicked(); });
    for (int i = 0; i < kCurveCount; ++i)
        registry.add(kCurveQuantities[i].handler, [this, i] { onCurveToggled(i); });
    registry.add("onZoomClicked", [this] { onZoomClicked(); });
    registry.add("onShiftCurvesClicked", [this] { onShiftCurvesClicked(); });
    registry.add("onTrackCurveClicked", [this] { onTrackCurveClicked(); });
    registry.add("onRestoreViewClicked", [this] { onRestoreViewClicked(); });
}

CurveRenderer& CurvePlotter::renderer()
{
    // Created once, on first use, and kept until the plotter goes.
    if (!renderer_)
        renderer_ = std::make_unique<CurveRenderer>(findUnit<DrawPanel>(window_, "画板2"), shared_, ticked_);
    return *renderer_;
}

void CurvePlotter::initPlotGeometry()
{
    // A 300-pixel panel gives half height and baseline 140, so zero sits at mid-panel.
    const int halfHeight = plotHalfHeightFor(findUnit<DrawPanel>(window_, "画板2").panelHeight());
    std::lock_guard lock(shared_.curveLock);
    shared_.plotGain = 1.0;
    shared_.plotHalfHeight = halfHeight;
    shared_.plotBaselineY = halfHeight;
}

uint64_t CurvePlotter::samplesDrawn()
{
    return renderer().samplesDrawn();
}

uint64_t CurvePlotter::samplesDropped()
{
    std::lock_guard lock(shared_.curveLock);
    // Read under the lock because the queue is shared with the thread that stores samples.
    return shared_.newSamples.dropped();
}

void CurvePlotter::mirrorCheckBoxes()
{
    // Bits follow the index in kCurveQuantities, not each quantity's weight; one atomic store
    // publishes them all at once.
    unsigned bits = 0;
    for (int i = 0; i < kCurveCount; ++i) {
        if (findUnit<QCheckBox>(window_, kCurveQuantities[i].checkBox).isChecked())
            bits |= 1u << i;
    }
    ticked_ = bits;
}

void CurvePlotter::onCurvesButtonClicked()
{
    auto& button = findUnit<QPushButton>(window_, "按钮波形");
    // Running: stop, and leave the thread to be joined at the next start or at teardown.
    if (button.text() != kShowCaption) {
        stopCurves();
        button.setText(kShowCaption);
        return;
    }
    button.setText(kHideCaption);
    // A stop does not wait for the thread; the next start does, so only one ever runs.
    if (curveThread_.joinable())
        curveThread_.join();
    renderer();  // made here, on the window thread, before the curve thread uses it
    {
        std::lock_guard lock(shared_.curveLock);
        shared_.curvesRunning = true;
        // Samples stored after the last pass of the previous run belong to that run.
        shared_.newSamples.clear();
    }
    auto& panel = findUnit<DrawPanel>(window_, "画板2");
    // Clears the curve area from x 55, keeping the axis and label strip.
    panel.clear(55, 0, panel.panelWidth(), panel.panelHeight() - 3);
    {
        std::lock_guard lock(shared_.curveLock);
        // Each run starts at scale 1.0, until a toggle, zoom or restore recomputes it from gain
        // and factor.
        shared_.plotScale = 1.0;
    }
    mirrorCheckBoxes();
    // If the thread cannot be created, the running flag is cleared again; the caption stays as set
    // above.
    try {
        curveThread_ = std::thread(&CurvePlotter::curveThreadEntry, this);
    } catch (const std::system_error&) {
        std::lock_guard lock(shared_.curveLock);
        shared_.curvesRunning = false;
    }
}

void CurvePlotter::stopCurves()
{
    {
        std::lock_guard lock(shared_.curveLock);
        shared_.curvesRunning = false;
    }
    // Notified after the lock is released. This wakes a pass that waits for samples, so the loop
    // sees the flag and ends.
    shared_.sampleStored.notify_all();
}

void CurvePlotter::endCurveThread()
{
    stopCurves();
    if (curveThread_.joinable())
        curveThread_.join();
}

void CurvePlotter::curveThreadEntry()
{
    pthread_setname_np(pthread_self(), "velmora-curves");
    // renderer_ already exists, since onCurvesButtonClicked creates it before starting this
    // thread.
    renderer_->runCurveLoop();
}

void CurvePlotter::onCurveToggled(int quantity)
{
    const CurveQuantity& q = kCurveQuantities[quantity];
    auto& box = findUnit<QCheckBox>(window_, q.checkBox);
    mirrorCheckBoxes();
    // The tick state used below is read after this 100 ms event-processing delay.
    delayWithEvents(100);
    const bool ticked = box.isChecked();
    {
        std::lock_guard lock(shared_.curveLock);
        const CurveScaleState state =
            applyCurveClick({shared_.curveMask, shared_.curveScaleFactor}, q, ticked);
        shared_.curveMask = state.mask;
        shared_.curveScaleFactor = state.factor;
        shared_.plotScale = shared_.plotGain * state.factor;
    }
    renderer().drawPlotAxisLabels();
}

void CurvePlotter::onZoomClicked()
{
    // The leading number of the combo's text; the scale follows as gain × factor.
    const double gain = numberIn(findUnit<QComboBox>(window_, "组合框4").currentText());
    {
        std::lock_guard lock(shared_.curveLock);
        shared_.plotGain = gain;
        shared_.plotScale = gain * shared_.curveScaleFactor;
    }
    findUnit<QLabel>(window_, "标签放大").setText(textOf(text::toText(gain)));
    renderer().drawPlotAxisLabels();
}

void CurvePlotter::onShiftCurvesClicked()
{
    const double shift = numberIn(findUnit<QComboBox>(window_, "组合框6").currentText());
    int baseline;
    {
        std::lock_guard lock(shared_.curveLock);
        // Stored and kept in a local under one lock, so the label shows the value that was stored.
        baseline = shared_.plotBaselineY = shiftedBaseline(shared_.plotBaselineY, shift);
    }
    renderer().drawPlotAxisLabels();
    findUnit<QLabel>(window_, "标签偏移").setText(textOf(text::toText(baseline)));
}

void CurvePlotter::onTrackCurveClicked()
{
    const char* readout = trackedReadout(findUnit<QComboBox>(window_, "组合框5").currentText().toStdString());
    double offset = 0;
    int baseline;
    // With no readout for the chosen name, the baseline stays as it is and the offset shows 0.
    if (readout != nullptr) {
        // Reads the pacer's latest text for the label, not the widget's own text.
        const double value = numberIn(pacer_.latestText(findUnit<QLabel>(window_, readout)));
        std::lock_guard lock(shared_.curveLock);
        const TrackedBaseline tracked = trackBaseline(shared_.plotHalfHeight, value, shared_.plotScale);
        offset = tracked.offset;
        baseline = shared_.plotBaselineY = tracked.baseline;
    } else {
        std::lock_guard lock(shared_.curveLock);
        baseline = shared_.plotBaselineY;
    }
    renderer().drawPlotAxisLabels();
    findUnit<QLabel>(window_, "标签追踪").setText(textOf(text::toText(offset)));
    findUnit<QLabel>(window_, "标签偏移").setText(textOf(text::toText(baseline)));
}

void CurvePlotter::onRestoreViewClicked()
{
    {
        // Gain, scale and baseline are set together so the thread never sees a mix.
        std::lock_guard lock(shared_.curveLock);
        shared_.plotGain = kRestoredGain;
        shared_.plotScale = kRestoredGain * shared_.curveScaleFactor;
        shared_.plotBaselineY = kRestoredBaselineY;
    }
    findUnit<QLabel>(window_, "标签偏移").setText(textOf(text::toText(kRestoredBaselineY)));
    findUnit<QLabel>(window_, "标签放大").setText(textOf(text::toText(kRestoredGain)));
    renderer().drawPlotAxisLabels();
}
