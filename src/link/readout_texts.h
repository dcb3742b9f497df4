#pragma once
// The texts of the readout labels, as the window shows them and the recorder reads them back.
#include "link/angle_stats.h"
#include "link/frame_decoder.h"
#include "link/readout_labels.h"

// Writes the labels of every block the frame carries, in the order: acceleration, magnetic
// field, angular rate, the nine statistics cells (only when `statsCells` is given), roll, pitch,
// yaw, q0..q3, the four calibration levels. Angles and cells have 2 decimals, the quaternion 4,
// sensor values are decimal integers, calibration levels one digit.
void writeReadoutTexts(const DecodedFrame& frame, const AngleStats* statsCells, LabelUpdates& labels);
