#pragma once
// Data frames as the module sends them.
#include "link/protocol.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace module_frames {

inline void appendBigEndian(std::vector<uint8_t>& data, int value)
{
    data.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    data.push_back(static_cast<uint8_t>(value & 0xFF));
}

inline std::vector<uint8_t> blockFrame(uint8_t type, std::initializer_list<int> values, uint8_t status)
{
    std::vector<uint8_t> data;
    for (int v : values)
        appendBigEndian(data, v);
    data.push_back(status);
    return protocol::buildDataFrame(type, data);
}

} // namespace module_frames

// Angles in hundredths of a degree, in the frame's order: yaw, roll, pitch; then the status byte.
inline std::vector<uint8_t> eulerFrame(int yaw, int roll, int pitch, uint8_t status = 0xFF)
{
    return module_frames::blockFrame(protocol::FrameType::Euler, {yaw, roll, pitch}, status);
}

// Euler frames one after the other, as one burst on the line: whole-degree rolls, yaw and pitch 0.
inline std::vector<uint8_t> eulerBurst(const std::vector<int>& rolls)
{
    std::vector<uint8_t> bytes;
    for (int roll : rolls) {
        const std::vector<uint8_t> frame = eulerFrame(0, roll * 100, 0);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// Components in ten-thousandths; then the status byte.
inline std::vector<uint8_t> quaternionFrame(int q0, int q1, int q2, int q3, uint8_t status = 0xFF)
{
    return module_frames::blockFrame(protocol::FrameType::Q4, {q0, q1, q2, q3}, status);
}

// Yaw 90.00, roll -1.50, pitch 2.25, every calibration 3.
inline const std::vector<uint8_t> kEulerFrame{0x5A, 0x5A, 0x08, 0x07, 0x23, 0x28, 0xFF, 0x6A, 0x00, 0xE1, 0xFF, 0x57};

// Every block at once, with values at the edges of their ranges.
inline std::vector<uint8_t> fullFrame()
{
    const std::vector<uint8_t> data{0xFF, 0x6A, 0x00, 0x64, 0x03, 0xE8,               // ACC -150 100 1000
                                    0x01, 0x2C, 0xFE, 0xD4, 0x00, 0x00,               // MAG 300 -300 0
                                    0x7F, 0xFF, 0x80, 0x00, 0x00, 0x01,               // GYRO 32767 -32768 1
                                    0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00,               // EULER yaw 655.35 roll -327.68 pitch 0
                                    0x1B, 0x9F, 0xFF, 0xF4, 0x27, 0x10, 0x00, 0x00,   // Q4
                                    0x1B};                                            // status
    return protocol::buildDataFrame(0x1F, data);
}
