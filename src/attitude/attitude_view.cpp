#include "attitude/attitude_view.h"

AttitudeView::AttitudeView(QWidget& window) : window_(window) {}

AttitudeView::~AttitudeView() = default;

void AttitudeView::registerHandlers(HandlerRegistry&) {}

void AttitudeView::endAttitudeThread() {}

void AttitudeView::releaseGlContext() {}
