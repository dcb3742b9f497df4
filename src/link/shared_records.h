#pragma once
// Records that the module link writes and the worker threads of the other views read.
// Each lock is held only for a few assignments: never while drawing, waiting or touching a widget.
#include "link/chart_samples.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The curve plotter's shared state, all guarded by curveLock. Owned by the plotter;
// the decoder writes chartSample and newSamples only while curvesRunning is set.
struct CurveShared {
    std::mutex curveLock;
    ChartSample chartSample;
    ChartSampleQueue newSamples;
    int curveMask = 0;
    double curveScaleFactor = 0;
    double plotGain = 0;
    double plotScale = 0;
    int plotHalfHeight = 0;
    int plotBaselineY = 0;
    std::atomic<bool> curvesRunning{false};
    // The curve thread sleeps on this until samples are stored or the curves stop. The decoder
    // notifies it once per window repaint when it made newSamples non-empty since the last one;
    // whoever clears curvesRunning notifies it after clearing it under curveLock.
    std::condition_variable sampleStored;
};

// mode: 0 no sample yet, 1 Euler sample (u = -roll, v = pitch, w = -yaw),
// 2 quaternion sample (angle in degrees, axis u = -q1, v = q3, w = q2).
struct AttitudeSample {
    double angle = 0, u = 0, v = 0, w = 0;
    int mode = 0;

    bool operator==(const AttitudeSample&) const = default;
};

// Owned by the attitude view; the decoder writes it only while the matching source box is ticked.
struct AttitudeShared {
    std::mutex attitudeLock;
    AttitudeSample attitudeSample;
    // The attitude thread sleeps on this while it has shown the latest sample; the decoder
    // notifies it after a store that changed the sample, and the view when anything else the
    // thread waits for changes.
    std::condition_variable sampleStored;
};

// Flags of the serial line, written by the module link and read by the recorder.
struct LinkFlags {
    bool portOpen = false;
    bool parsingEnabled = false;
};
