#include "plot/curve_plotter.h"

CurvePlotter::CurvePlotter(QWidget& window) : window_(window) {}

CurvePlotter::~CurvePlotter() = default;

void CurvePlotter::registerHandlers(HandlerRegistry&) {}

void CurvePlotter::initPlotGeometry() {}

void CurvePlotter::endCurveThread() {}
