#pragma once
// What the simulated module measures at a moment, and its data frames, encoded from scratch
// (a peer of the host tool: it shares no code with the tool's parser or decoder).
#include <cstdint>
#include <vector>

namespace sim {

// Block bits of the type byte and of the output-content mask.
enum Block : uint8_t { kAcc = 0x01, kMag = 0x02, kGyro = 0x04, kEuler = 0x08, kQuat = 0x10 };
enum RateBit : uint8_t { k50Hz = 0x20, k100Hz = 0x40, kAuto = 0x80 };

struct Measurement {
    double roll = 0, pitch = 0, yaw = 0;   // degrees; yaw 0 to 360
    double q0 = 1, q1 = 0, q2 = 0, q3 = 0;
    int16_t acc[3] = {0, 0, 1000};         // mg
    int16_t gyro[3] = {};                  // raw lsb
    int16_t mag[3] = {};                   // raw lsb
    uint8_t status = 0;                    // SYS, GYRO, ACC, MAG calibration levels, two bits each
};

// A slowly turning module: angles, the matching quaternion, gravity, rate and field seen by it.
// `seconds` is the time since the module started; `sinceCalibration` since the last calibrate
// command (the calibration levels climb from 0 to 3 with it).
Measurement measure(double seconds, double sinceCalibration, uint32_t noiseSeed);

// One data frame: 5A 5A type length blocks status sum. `type` keeps only the block bits.
std::vector<uint8_t> encodeFrame(uint8_t type, const Measurement& m);

} // namespace sim
