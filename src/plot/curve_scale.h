#pragma once
// Which scale factor the ticked curves get: the click rules of the twelve curve boxes and
// the raise step the curve thread applies after drawing a quantity.
#include "plot/curve_quantities.h"

struct CurveScaleState {
    int mask = 0;        // kept in the signed 16-bit range
    double factor = 0;   // pixels per unit before the user gain
};

// One click on a box whose state is now `ticked`: its weight is added or subtracted and the
// factor chosen by its group's rule (or left as it was).
CurveScaleState applyCurveClick(CurveScaleState state, const CurveQuantity& quantity, bool ticked);

// After the curve thread drew the quantity: a mask below the quantity's level is raised to it
// together with the factor. Returns true when anything changed.
bool raiseCurveScale(CurveScaleState& state, const CurveQuantity& quantity);
