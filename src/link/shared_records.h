#pragma once
// Records that the module link writes and the worker threads of the other views read.
// Each lock is held only for a few assignments: never while drawing, waiting or touching a widget.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Latest decoded values for the curve plotter, as decoded (no sign, scale or truncation).
struct ChartSample {
    double roll = 0, pitch = 0, yaw = 0;
    int16_t accX = 0, accY = 0, accZ = 0;
    int16_t gyroX = 0, gyroY = 0, gyroZ = 0;
    int16_t magX = 0, magY = 0, magZ = 0;
    int newSample = 0;
};

// The curve plotter's shared state, all guarded by curveLock. Owned by the plotter;
// the decoder writes chartSample only while curvesRunning is set.
struct CurveShared {
    std::mutex curveLock;
    ChartSample chartSample;
    int curveMask = 0;
    double curveScaleFactor = 0;
    double plotGain = 0;
    double plotScale = 0;
    int plotHalfHeight = 0;
    int plotBaselineY = 0;
    std::atomic<bool> curvesRunning{false};
    // Woken after each store of the decoder and by a stop, so that an idle curve thread sleeps.
    std::condition_variable sampleStored;
};

// mode: 0 no sample yet, 1 Euler sample (u = -roll, v = pitch, w = -yaw),
// 2 quaternion sample (angle in degrees, axis u = -q1, v = q3, w = q2).
struct AttitudeSample {
    double angle = 0, u = 0, v = 0, w = 0;
    int mode = 0;
};

// Owned by the attitude view; the decoder writes it only while the matching source box is ticked.
struct AttitudeShared {
    std::mutex attitudeLock;
    AttitudeSample attitudeSample;
};

// Flags of the serial line, written by the module link and read by the recorder.
struct LinkFlags {
    bool portOpen = false;
    bool parsingEnabled = false;
};
