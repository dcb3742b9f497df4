/*
 * Reads a frame that passed its sum into DecodedFrame: the type byte's bits pick which blocks
 * follow, each read from a running position p, and the status byte follows the last one.
 */
#include "link/frame_decoder.h"

#include <algorithm>
#include <cmath>

namespace {

int16_t signedPair(const FrameBuffer& buf, int position)
{
    // Position p is 1-based, so element p - 1 is the high byte: 0x01 0x02 gives 258, 0xFF 0xFE
    // gives -2.
    return static_cast<int16_t>(static_cast<uint16_t>((buf[position - 1] << 8) | buf[position]));
}

unsigned unsignedPair(const FrameBuffer& buf, int position)
{
    return static_cast<unsigned>((buf[position - 1] << 8) | buf[position]);
}

void readVector(const FrameBuffer& buf, int position, int16_t (&v)[3])
{
    for (int i = 0; i < 3; ++i)
        v[i] = signedPair(buf, position + 2 * i);
}

double clampedAcos(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }

} // namespace

void decodeFrameValues(const FrameBuffer& buf, DecodedFrame& out)
{
    using namespace protocol;
    const uint8_t t = buf[2];
    out.type = t;
    // Each pair reads elements p - 1 and p, so the first block starts at element 4.
    int p = 5;
    if (t & FrameType::Acc) {
        readVector(buf, p, out.acc);
        p += kVectorBlockSize;
    }
    if (t & FrameType::Mag) {
        readVector(buf, p, out.mag);
        p += kVectorBlockSize;
    }
    if (t & FrameType::Gyro) {
        readVector(buf, p, out.gyro);
        p += kVectorBlockSize;
    }
    if (t & FrameType::Euler) {
        // Yaw alone is unsigned: 0x8C 0xA0 gives 36000 / 100 = 360 degrees, not a negative angle.
        out.yaw = unsignedPair(buf, p) / 100.0;
        out.roll = signedPair(buf, p + 2) / 100.0;
        out.pitch = signedPair(buf, p + 4) / 100.0;
        p += kVectorBlockSize;
    }
    if (t & FrameType::Q4) {
        for (int i = 0; i < 4; ++i)
            out.q[i] = signedPair(buf, p + 2 * i) / 10000.0;
        out.quaternionAngle = quaternionAngleDegrees(out.q[0], out.q[3]);
        p += kQuaternionBlockSize;
    }
    // After the last block read, element p - 1 is the byte just past it.
    out.status = buf[p - 1];
}

double quaternionAngleDegrees(double q0, double q3)
{
    double a = q3 > 1e-7 ? clampedAcos(q0) : -clampedAcos(-q0);
    return a * 180 / 3.14 * 2;
}
