/*
 * Maps each ReadoutLabel to the UTF-8 objectName of the widget that shows it, through a table
 * indexed by the enum's value.
 */
#include "link/readout_labels.h"

const char* unitName(ReadoutLabel label)
{
    static constexpr const char* names[kReadoutLabelCount] = {
        "标签计数", "标签频率",
        "标签accx", "标签accy", "标签accz",
        "标签magx", "标签magy", "标签magz",
        "标签gyrox", "标签gyroy", "标签gyroz",
        "标签roll1", "标签roll2", "标签roll3",
        "标签pitch3", "标签pitch2", "标签pitch1",
        "标签yaw3", "标签yaw2", "标签yaw1",
        "标签roll", "标签pitch", "标签yaw",
        "标签q0", "标签q1", "标签q2", "标签q3",
        "标签sys校准", "标签gyro校准", "标签acc校准", "标签mag校准",
    };
    // Entries follow the enum's declaration order, so the enum value is the index; RollMax,
    // RollMin and RollSpan map to roll1, roll2 and roll3.
    return names[static_cast<std::size_t>(label)];
}
