#pragma once
// Subsystem 4: the 3D module model on 画板1, rendered off-screen by the attitude thread.
#include "link/shared_records.h"

class QWidget;
class HandlerRegistry;

class AttitudeView {
public:
    explicit AttitudeView(QWidget& window);
    ~AttitudeView();
    AttitudeView(const AttitudeView&) = delete;
    AttitudeView& operator=(const AttitudeView&) = delete;

    void registerHandlers(HandlerRegistry& registry);
    AttitudeShared& shared() { return shared_; }

    // Teardown, in this order: stop and join the attitude thread, then release what GL holds.
    void endAttitudeThread();
    void releaseGlContext();

private:
    QWidget& window_;
    AttitudeShared shared_;
};
