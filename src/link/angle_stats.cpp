/*
 * Keeps running extremes of roll, pitch and yaw; a disabled call clears statsInitialised, so the
 * first block after switch-on reseeds every extreme.
 */
#include "link/angle_stats.h"

namespace {

void track(double x, double& max, double& min)
{
    // A value within 1e-7 of either extreme moves nothing.
    if (x - max > 1e-7)
        max = x;
    else if (x - min < -1e-7)
        min = x;
}

} // namespace

bool AngleStats::update(double roll, double pitch, double yaw)
{
    if (!statsEnabled) {
        statsInitialised = 0;
        return false;
    }
    if (!statsInitialised) {
        statsInitialised = 1;
        rollMax = rollMin = roll;
        pitchMax = pitchMin = pitch;
        yawMax = yawMin = yaw;
        return true;
    }
    track(roll, rollMax, rollMin);
    track(pitch, pitchMax, pitchMin);
    track(yaw, yawMax, yawMin);
    return true;
}
