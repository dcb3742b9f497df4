/*
 * Places, values and texts of the left-edge labels, all from geometry and scale.
 */
#include "plot/curve_labels.h"

#include "platform/text/text.h"
#include "plot/curve_geometry.h"

#include <cmath>
#include <limits>

std::array<int, 5> axisLabelRows(int halfHeight, int panelHeight)
{
    // Half height 140 on a 300-pixel panel gives 0, 70, 140, 210, 280.
    return {0, truncToInt(halfHeight * 0.5), halfHeight, truncToInt(halfHeight * 1.5),
            truncToInt(panelHeight - 20.0)};
}

double axisLabelValue(int y, int baseline, double scale)
{
    if (scale == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // y = 70, B = 140, S = 0.5 gives 140.
    return -((static_cast<double>(y) - baseline) / scale);
}

std::string axisLabelText(double value)
{
    if (!std::isfinite(value))
        return "--";
    return text::formatNumber(value, 2);
}
