#pragma once
// Subsystem 4: the 3D module model on 画板1, rendered off-screen by the attitude thread.
// The three radio boxes of 分组框1 start the view with a source or stop it; the thread draws
// the latest attitudeSample, pauses 100 ms, and then sleeps until the sample or the heading
// offset differs from what it drew last, or the view stops. It posts each picture to the panel;
// when it ends, the panel forgets its picture, so that its next repaint is black.
#include "link/shared_records.h"

#include <QMetaObject>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QWidget;
class QRadioButton;
class QOffscreenSurface;
class HandlerRegistry;
class PicturePanel;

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

    bool attitudeRunning() const { return attitudeRunning_.load() != 0; }
    // How many attitude threads were started so far.
    int threadStarts() const { return threadStarts_.load(); }
    // How many pictures of samples the attitude threads drew and posted so far.
    uint64_t picturesDrawn() const { return picturesDrawn_.load(); }
    // How many passes the attitude threads ran so far, drawn or not.
    uint64_t passes() const { return passes_.load(); }

private:
    void onSourceSelected(const QRadioButton& box);
    void onAttitudeOffSelected();
    void startView();
    void runAttitudeLoop(QOffscreenSurface* surface, QSize panelSize);
    // The pause after a pass; returns false when a join cut it short and the thread must end.
    bool waitBetweenPasses();
    // Sleeps until the sample or the heading offset differs from those given, or the view stops
    // or is ended; returns whether to run the next pass.
    bool waitForChange(int heading, const AttitudeSample& sample);
    // Wakes the thread from waitForChange to look again; after changing what it waits for.
    void wakeForChange();

    PicturePanel& panel_;
    QRadioButton& eulerBox_;
    QRadioButton& quaternionBox_;
    QRadioButton& offBox_;
    AttitudeShared shared_;

    std::atomic<int> attitudeRunning_{0};
    std::atomic<int> headingOffset_{0}; // 横向滚动条1's position, mirrored by the window thread
    std::atomic<int> threadStarts_{0};
    std::atomic<uint64_t> picturesDrawn_{0};
    std::atomic<uint64_t> passes_{0};

    QMetaObject::Connection headingMirror_;

    std::mutex wakeLock_;
    std::condition_variable wake_;
    // Teardown, or a start joining a stopped thread; written under wakeLock_.
    std::atomic<bool> endRequested_{false};

    std::unique_ptr<QOffscreenSurface> surface_; // window-thread object, used by the thread it was made for
    std::thread attitudeThread_;
};
