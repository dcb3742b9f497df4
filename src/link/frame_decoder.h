#pragma once
// The values of one good data frame, read from frameBuffer by its type byte alone.
#include "link/frame_parser.h"

#include <cstdint>

struct DecodedFrame {
    uint8_t type = 0;
    int16_t acc[3] = {};  // x, y, z in mg
    int16_t mag[3] = {};  // x, y, z, raw
    int16_t gyro[3] = {}; // x, y, z, raw
    double roll = 0, pitch = 0, yaw = 0; // degrees
    double q[4] = {};                    // q0..q3
    double quaternionAngle = 0;          // degrees, see quaternionAngleDegrees
    uint8_t status = 0;

    bool has(uint8_t frameTypeBit) const { return (type & frameTypeBit) != 0; }
    int sysCalibration() const { return status >> 6; }
    int gyroCalibration() const { return (status >> 4) & 3; }
    int accCalibration() const { return (status >> 2) & 3; }
    int magCalibration() const { return status & 3; }
};

// Fills `out` with the blocks the type byte (position 3) announces, in the order ACC, MAG, GYRO,
// EULER, Q4 from position 5, and the status byte after them; fields of absent blocks keep their
// values. The length byte is not consulted: a frame too short for its type reads what earlier
// frames left in the buffer (never beyond position 37).
void decodeFrameValues(const FrameBuffer& frameBuffer, DecodedFrame& out);

// Rotation angle of the module's quaternion in degrees: a = acos(q0) when q3 > 1e-7, else
// -acos(-q0), then a * 180 / 3.14 * 2 (the module's own divisor, 3.14). The arc cosine takes its
// argument clamped to [-1, 1], so components beyond ±1 give the angle of ±1, never NaN.
double quaternionAngleDegrees(double q0, double q3);
