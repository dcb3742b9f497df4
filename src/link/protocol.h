#pragma once
// The wire format between host and module: three-byte command frames out, data frames in.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace protocol {

// Lead bytes of a CommandFrame.
inline constexpr uint8_t kCommandLead = 0xA5;      // single commands
inline constexpr uint8_t kOutputConfigLead = 0xAA; // output-content setting, mask follows

// Command codes that follow kCommandLead.
inline constexpr uint8_t kQueryEuler = 0x45;
inline constexpr uint8_t kQueryQuaternion = 0x55;
inline constexpr uint8_t kQueryAcceleration = 0x15;
inline constexpr uint8_t kQueryGyro = 0x25;
inline constexpr uint8_t kQueryMagnetic = 0x35;
inline constexpr uint8_t kCalibrate = 0x57;
inline constexpr uint8_t kBaud9600 = 0xAE;
inline constexpr uint8_t kBaud115200 = 0xAF;

using CommandFrame = std::array<uint8_t, 3>;

// lead, code, and the low 8 bits of lead + code.
constexpr CommandFrame makeCommandFrame(uint8_t lead, uint8_t code)
{
    return {lead, code, static_cast<uint8_t>(lead + code)};
}

// The output-content setting AA mask check.
constexpr CommandFrame makeOutputConfigFrame(uint8_t mask) { return makeCommandFrame(kOutputConfigLead, mask); }

// Bits of the byte after 0xAA; the low five match FrameType.
namespace OutputConfigMask {
inline constexpr uint8_t Auto = 0x80;
inline constexpr uint8_t Rate100Hz = 0x40;
inline constexpr uint8_t Rate50Hz = 0x20;
inline constexpr uint8_t Q4 = 0x10;
inline constexpr uint8_t Euler = 0x08;
inline constexpr uint8_t Gyro = 0x04;
inline constexpr uint8_t Mag = 0x02;
inline constexpr uint8_t Acc = 0x01;
} // namespace OutputConfigMask

// Bits of a data frame's type byte. Blocks stand in ascending bit order.
namespace FrameType {
inline constexpr uint8_t Acc = 0x01;
inline constexpr uint8_t Mag = 0x02;
inline constexpr uint8_t Gyro = 0x04;
inline constexpr uint8_t Euler = 0x08;
inline constexpr uint8_t Q4 = 0x10;
// A good frame with any of these is counted for the frame rate and otherwise ignored.
inline constexpr uint8_t Reserved = 0x20 | 0x40 | 0x80;
} // namespace FrameType

// DataFrame: 5A 5A type N data[N] sum, where the data are the blocks then one status byte and
// sum is the low 8 bits of the sum of every byte before it.
inline constexpr uint8_t kFrameHeader = 0x5A;
inline constexpr std::size_t kFrameOverhead = 5;   // two headers, type, length, sum
inline constexpr std::size_t kMaxDataLength = 44;  // the sum byte must fall on position 49 at most
inline constexpr std::size_t kMaxFrameLength = 49;
inline constexpr std::size_t kFrameBufferSize = 50;

inline constexpr std::size_t kVectorBlockSize = 6; // ACC, MAG, GYRO, EULER: three 16-bit values
inline constexpr std::size_t kQuaternionBlockSize = 8;

// Data length N of a well-formed frame of that type (blocks plus the status byte).
constexpr std::size_t wellFormedDataLength(uint8_t type)
{
    std::size_t n = 1;
    for (uint8_t bit : {FrameType::Acc, FrameType::Mag, FrameType::Gyro, FrameType::Euler})
        if (type & bit)
            n += kVectorBlockSize;
    if (type & FrameType::Q4)
        n += kQuaternionBlockSize;
    return n;
}

// Low 8 bits of the sum of the bytes.
uint8_t byteSum(std::span<const uint8_t> bytes);

// True when `frame` is one whole good data frame: two header bytes, a length N of at most 44,
// exactly N + 5 bytes, and a sum byte equal to the sum of the bytes before it.
bool isGoodDataFrame(std::span<const uint8_t> frame);

// A whole data frame carrying `data` (the blocks and the status byte, at most 44 bytes;
// longer data are cut there): headers, type, length, data and sum.
std::vector<uint8_t> buildDataFrame(uint8_t type, std::span<const uint8_t> data);

} // namespace protocol
