#pragma once
// The five value labels at the left edge of the curve panel: where they stand, the value
// each stands for, and its text.
#include <array>
#include <string>

// y = 0, trunc(H2 × 0.5), H2, trunc(H2 × 1.5), trunc(h − 20), from top to bottom.
std::array<int, 5> axisLabelRows(int halfHeight, int panelHeight);

// −((y − B) / S): the value a curve point drawn at height y stands for. Not a number when
// S is 0, where no value stands at any height.
double axisLabelValue(int y, int baseline, double scale);

// Two decimals (a negative zero keeps its sign); "--" for a value that is not finite.
std::string axisLabelText(double value);
