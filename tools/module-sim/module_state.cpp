/*
 * Computes a simulated module's motion at a given time and encodes it as a data frame. measure()
 * moves roll, pitch and yaw along fixed curves, then derives the matching quaternion and
 * body-frame gravity and field. It adds jitter from a seeded generator and sets calibration levels
 * that rise with time since calibration. encodeFrame() packs the chosen blocks big-endian behind a
 * header and length and ends with a byte-sum check.
 */
#include "module_state.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

int16_t clamp16(double v)
{
    // Rounds to the nearest integer and saturates; for example, 40000.4 gives 32767.
    return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

void put16(std::vector<uint8_t>& out, int value)
{
    // Writes big-endian two's complement; -2 becomes FF FE.
    const auto u = static_cast<uint16_t>(value);
    out.push_back(static_cast<uint8_t>(u >> 8));
    out.push_back(static_cast<uint8_t>(u & 0xFF));
}

// Small deterministic jitter, -1 to 1.
double jitter(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^23 give 0 to just under 2, so the result runs from -1 to just
    // under 1.
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
}

// Rotates a vector given in the earth frame into the module's frame (Z-Y-X angles).
void toBody(const double in[3], double roll, double pitch, double yaw, double out[3])
{
    const double cr = std::cos(roll), sr = std::sin(roll);
    const double cp = std::cos(pitch), sp = std::sin(pitch);
    const double cy = std::cos(yaw), sy = std::sin(yaw);
    // Rows of the transpose of R = Rz(yaw) * Ry(pitch) * Rx(roll).
    const double r[3][3] = {
        {cy * cp, sy * cp, -sp},
        {cy * sp * sr - sy * cr, sy * sp * sr + cy * cr, cp * sr},
        {cy * sp * cr + sy * sr, sy * sp * cr - cy * sr, cp * cr},
    };
    for (int i = 0; i < 3; ++i)
        out[i] = r[i][0] * in[0] + r[i][1] * in[1] + r[i][2] * in[2];
}

} // namespace

Measurement measure(double seconds, double sinceCalibration, uint32_t noiseSeed)
{
    Measurement m;
    const double t = seconds;
    // Roll swings ±35 degrees and pitch ±20; yaw turns at 12 degrees/s and wraps every 30 s.
    m.roll = 35.0 * std::sin(t * 0.45);
    m.pitch = 20.0 * std::sin(t * 0.31 + 1.0);
    m.yaw = std::fmod(12.0 * t, 360.0);
    // The time derivatives of the angle curves, in degrees per second.
    const double rollRate = 35.0 * 0.45 * std::cos(t * 0.45);
    const double pitchRate = 20.0 * 0.31 * std::cos(t * 0.31 + 1.0);
    const double yawRate = 12.0;

    const double r = m.roll * kDeg, p = m.pitch * kDeg, y = m.yaw * kDeg;
    const double cr = std::cos(r / 2), sr = std::sin(r / 2);
    const double cp = std::cos(p / 2), sp = std::sin(p / 2);
    const double cy = std::cos(y / 2), sy = std::sin(y / 2);
    m.q0 = cr * cp * cy + sr * sp * sy;
    m.q1 = sr * cp * cy - cr * sp * sy;
    m.q2 = cr * sp * cy + sr * cp * sy;
    m.q3 = cr * cp * sy - sr * sp * cy;

    // A local copy; each of the nine jitter calls below advances it.
    uint32_t noise = noiseSeed;
    // 1000 mg of gravity on the earth's Z axis; the field vector stays fixed in the earth frame.
    const double gravity[3] = {0, 0, 1000.0};
    const double field[3] = {220.0, 0.0, -380.0};
    double acc[3], mag[3];
    toBody(gravity, r, p, y, acc);
    toBody(field, r, p, y, mag);
    const double rates[3] = {rollRate, pitchRate, yawRate};
    for (int i = 0; i < 3; ++i) {
        m.acc[i] = clamp16(acc[i] + 4.0 * jitter(noise));
        m.mag[i] = clamp16(mag[i] + 3.0 * jitter(noise));
        m.gyro[i] = clamp16(rates[i] * 16.4 + 2.0 * jitter(noise));   // 16.4 lsb per degree/s
    }

    // Levels climb one step every 1.5 s after start or a calibrate command, MAG last.
    auto level = [&](double delay) { return std::clamp(static_cast<int>((sinceCalibration - delay) / 1.5), 0, 3); };
    // Bits run SYS, GYRO, ACC, MAG from the top. At 4.0 s this gives levels 2, 2, 2 and 1, or
    // 0xA9; before each delay a level is 0.
    m.status = static_cast<uint8_t>(level(1.0) << 6 | level(0.0) << 4 | level(0.5) << 2 | level(2.0));
    return m;
}

std::vector<uint8_t> encodeFrame(uint8_t type, const Measurement& m)
{
    // Drops the rate bits, so the default mask 0x38 encodes blocks 0x18, Euler and quaternion.
    type &= 0x1F;
    // The fourth byte is a placeholder for the length, filled in once the blocks are known.
    std::vector<uint8_t> out = {0x5A, 0x5A, type, 0};
    if (type & kAcc)
        for (int16_t v : m.acc) put16(out, v);
    if (type & kMag)
        for (int16_t v : m.mag) put16(out, v);
    if (type & kGyro)
        for (int16_t v : m.gyro) put16(out, v);
    if (type & kEuler) {
        // Hundredths of a degree taken modulo 36000, so a yaw that rounds to 360.00 is sent as 0.
        put16(out, static_cast<int>(std::lround(m.yaw * 100.0)) % 36000);
        put16(out, clamp16(m.roll * 100.0));
        put16(out, clamp16(m.pitch * 100.0));
    }
    if (type & kQuat) {
        put16(out, clamp16(m.q0 * 10000.0));
        put16(out, clamp16(m.q1 * 10000.0));
        put16(out, clamp16(m.q2 * 10000.0));
        put16(out, clamp16(m.q3 * 10000.0));
    }
    out.push_back(m.status);
    // Counts the block bytes plus the status byte; Euler alone gives 6 + 1 = 7.
    out[3] = static_cast<uint8_t>(out.size() - 4);
    unsigned sum = 0;
    // The sum covers every byte from the first 5A through the status byte, and only its low byte
    // is sent.
    for (uint8_t b : out)
        sum += b;
    out.push_back(static_cast<uint8_t>(sum & 0xFF));
    return out;
}

} // namespace sim
