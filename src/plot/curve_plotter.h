#pragma once
// Subsystem 3: live curves on 画板2 drawn by the curve thread, with their controls.
#include "link/shared_records.h"

#include <atomic>
#include <memory>
#include <thread>

class QWidget;
class HandlerRegistry;
class CurveRenderer;
class RepaintPacer;

class CurvePlotter {
public:
    // `pacer` holds the readouts' latest texts, which the track reads.
    CurvePlotter(QWidget& window, RepaintPacer& pacer);
    ~CurvePlotter();
    CurvePlotter(const CurvePlotter&) = delete;
    CurvePlotter& operator=(const CurvePlotter&) = delete;

    void registerHandlers(HandlerRegistry& registry);
    CurveShared& shared() { return shared_; }

    // Start-up geometry: plotGain 1.0, half height and baseline from 画板2's height.
    void initPlotGeometry();
    // Teardown: stops and joins the curve thread, if one runs.
    void endCurveThread();

    // New samples the curve thread has drawn, and those dropped unseen from a full queue,
    // for the throughput check.
    uint64_t samplesDrawn();
    uint64_t samplesDropped();

    void onCurvesButtonClicked();
    void onCurveToggled(int quantity);
    void onZoomClicked();
    void onShiftCurvesClicked();
    void onTrackCurveClicked();
    void onRestoreViewClicked();

private:
    CurveRenderer& renderer();
    void curveThreadEntry();
    void stopCurves();
    void mirrorCheckBoxes();

    QWidget& window_;
    RepaintPacer& pacer_;
    CurveShared shared_;
    // Bit i set while the box of quantity i is ticked; kept by the window thread for the curve thread.
    std::atomic<unsigned> ticked_{0};
    std::unique_ptr<CurveRenderer> renderer_;
    std::thread curveThread_;
};
