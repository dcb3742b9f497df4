/*
 * Turns doubles into pixel ints by truncating and clamping, and places curve values vertically.
 */
#include "plot/curve_geometry.h"

#include <cmath>
#include <limits>

int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // int's limits are exact as doubles: 3e9 gives INT_MAX, −2.7 gives −2.
    if (value <= low)
        return std::numeric_limits<int>::min();
    if (value >= high)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

int plotHalfHeightFor(int panelHeight)
{
    // A 300-pixel panel gives 140; a 301-pixel one gives 140 as well.
    return truncToInt((panelHeight - 20.0) / 2.0);
}

std::array<int, kCurveCount> negatedCurveValues(const ChartSample& s)
{
    // Widened before negation, so −32768 becomes 32768 without wrapping.
    return {truncToInt(-s.roll), truncToInt(-s.pitch), truncToInt(-s.yaw),
            -int{s.accX}, -int{s.accY}, -int{s.accZ},
            -int{s.gyroX}, -int{s.gyroY}, -int{s.gyroZ},
            -int{s.magX}, -int{s.magY}, -int{s.magZ}};
}

int curveY(int negatedValue, double scale, int baseline)
{
    // v = −100, S = 0.06, B = 140 gives 134.
    return truncToInt(negatedValue * scale + baseline);
}
