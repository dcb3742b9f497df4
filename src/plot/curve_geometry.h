#pragma once
// Where a value lands on the curve panel: sign, truncation and the y pixel of a value.
#include "link/shared_records.h"
#include "plot/curve_quantities.h"

#include <array>

// Truncation toward zero into the int range: values beyond it stick to its ends, a value
// that is not a number gives 0 (only reachable with typed gains such as 1e400).
int truncToInt(double value);

// trunc((h - 20) / 2): the middle label row for a panel h pixels high.
int plotHalfHeightFor(int panelHeight);

// The twelve values in drawing order, negated so that larger values are drawn higher:
// angles truncated toward zero to whole degrees, the 16-bit values at full width.
std::array<int, kCurveCount> negatedCurveValues(const ChartSample& sample);

// trunc(v × S + B), formed in double precision.
int curveY(int negatedValue, double scale, int baseline);
