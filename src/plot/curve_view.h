#pragma once
// Arithmetic of the view controls: shift, track and restore of the zero level and the gain.
#include <string_view>

inline constexpr double kRestoredGain = 1.0;
inline constexpr int kRestoredBaselineY = 124;

// trunc(B − d), the difference in double precision: a positive d moves the zero level up.
int shiftedBaseline(int baseline, double shift);

struct TrackedBaseline {
    double offset;   // t = (−v) × S
    int baseline;    // trunc(H2 − t): the value v then sits on the middle label row
};
TrackedBaseline trackBaseline(int halfHeight, double value, double scale);

// The readout label of the quantity named exactly `name` in the tracking list, or nullptr.
const char* trackedReadout(std::string_view name);
