#pragma once
// Data frames as the module sends them, for the tests that feed the tool over a pseudo-terminal.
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

// Components in ten-thousandths; then the status byte.
inline std::vector<uint8_t> quaternionFrame(int q0, int q1, int q2, int q3, uint8_t status = 0xFF)
{
    return module_frames::blockFrame(protocol::FrameType::Q4, {q0, q1, q2, q3}, status);
}
