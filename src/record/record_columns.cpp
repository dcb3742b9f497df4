/*
 * Defines the twelve recorded columns in order: the angles, then the acceleration, gyro and
 * magnetic axes.
 */
#include "record/record_columns.h"

// The charts sit in a grid of three per row, 450 points apart across and 300 down, with one row
// per group.
const std::array<RecordColumn, recordedColumnCount> recordColumns{{
    {"标签roll", "roll/度", "横滚角图", 500, 150},
    {"标签pitch", "pitch/度", "俯仰角图", 950, 150},
    {"标签yaw", "yaw/度", "航向角图", 1400, 150},
    {"标签accx", "acc_x/mg", "acc_x图", 500, 450},
    {"标签accy", "acc_y/mg", "acc_y图", 950, 450},
    {"标签accz", "acc_z/mg", "acc_z图", 1400, 450},
    {"标签gyrox", "gyro_x/lsb", "gyro_x图", 500, 750},
    {"标签gyroy", "gyro_y/lsb", "gyro_y图", 950, 750},
    {"标签gyroz", "gyro_z/lsb", "gyro_z图", 1400, 750},
    {"标签magx", "mag_x/lsb", "mag_x图", 500, 1050},
    {"标签magy", "mag_y/lsb", "mag_y图", 950, 1050},
    {"标签magz", "mag_z/lsb", "mag_z图", 1400, 1050},
}};
