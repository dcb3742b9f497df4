#pragma once
// The eight output-content boxes and the bit of the output mask each one stands for, in the
// order the mask is built. The same bits are the low byte of recordOptions.
#include "link/protocol.h"

#include <cstdint>

struct OutputBox {
    const char* unit;
    uint8_t bit;
};

inline constexpr OutputBox kOutputBoxes[] = {
    {"选择框1", protocol::OutputConfigMask::Auto},  {"选择框2", protocol::OutputConfigMask::Rate100Hz},
    {"选择框3", protocol::OutputConfigMask::Rate50Hz}, {"选择框6", protocol::OutputConfigMask::Q4},
    {"选择框7", protocol::OutputConfigMask::Euler}, {"选择框8", protocol::OutputConfigMask::Gyro},
    {"选择框9", protocol::OutputConfigMask::Mag},   {"选择框10", protocol::OutputConfigMask::Acc},
};
