#pragma once
// Subsystem 3: live curves on 画板2 drawn by the curve thread, with their controls.
#include "link/shared_records.h"

class QWidget;
class HandlerRegistry;

class CurvePlotter {
public:
    explicit CurvePlotter(QWidget& window);
    ~CurvePlotter();
    CurvePlotter(const CurvePlotter&) = delete;
    CurvePlotter& operator=(const CurvePlotter&) = delete;

    void registerHandlers(HandlerRegistry& registry);
    CurveShared& shared() { return shared_; }

    // Start-up geometry: plotGain 1.0, half height and baseline from 画板2's height.
    void initPlotGeometry();
    // Teardown: stops and joins the curve thread, if one runs.
    void endCurveThread();

private:
    QWidget& window_;
    CurveShared shared_;
};
