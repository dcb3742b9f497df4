#pragma once
// The twelve curve quantities in drawing order, with everything each one is known by:
// its check box, click handler, readout label, curve colour, weight, group and raise step.
#include <array>
#include <cstdint>
#include <string_view>

enum class CurveGroup { Angle, Acceleration, MagneticField, AngularRate };

struct CurveQuantity {
    std::string_view name;     // also the tracking name in 组合框5
    const char* checkBox;
    const char* handler;
    const char* readout;
    uint32_t colour;           // 0x00BBGGRR
    int weight;
    CurveGroup group;
    int raiseLevel;            // 0: drawing never raises the mask
    double raiseFactor;
};

inline constexpr int kCurveCount = 12;

inline constexpr double kAngleFactor = 2.0 / 3.0;
inline constexpr double kFieldFactor = 0.06;    // acceleration and magnetic field
inline constexpr double kRateFactor = 0.00375;  // angular rate

inline constexpr std::array<CurveQuantity, kCurveCount> kCurveQuantities{{
    {"roll", "选择框roll", "onRollCurveToggled", "标签roll", 0x0000FF, 0x001, CurveGroup::Angle, 0, 0},
    {"pitch", "选择框pitch", "onPitchCurveToggled", "标签pitch", 0x008000, 0x002, CurveGroup::Angle, 0, 0},
    {"yaw", "选择框yaw", "onYawCurveToggled", "标签yaw", 0xFF0000, 0x004, CurveGroup::Angle, 0, 0},
    {"acc_x", "选择框acc_x", "onAccXCurveToggled", "标签accx", 0x8050FF, 0x008, CurveGroup::Acceleration, 2,
     kFieldFactor},
    {"acc_y", "选择框acc_y", "onAccYCurveToggled", "标签accy", 0x00D8D8, 0x010, CurveGroup::Acceleration, 2,
     kFieldFactor},
    {"acc_z", "选择框acc_z", "onAccZCurveToggled", "标签accz", 0xFF0090, 0x020, CurveGroup::Acceleration, 2,
     kFieldFactor},
    {"gyro_x", "选择框gyro_x", "onGyroXCurveToggled", "标签gyrox", 0xC080FF, 0x200, CurveGroup::AngularRate, 3,
     kRateFactor},
    {"gyro_y", "选择框gyro_y", "onGyroYCurveToggled", "标签gyroy", 0xFF8080, 0x400, CurveGroup::AngularRate, 3,
     kRateFactor},
    {"gyro_z", "选择框gyro_z", "onGyroZCurveToggled", "标签gyroz", 0x00E080, 0x800, CurveGroup::AngularRate, 3,
     kRateFactor},
    {"mag_x", "选择框mag_x", "onMagXCurveToggled", "标签magx", 0x008080, 0x040, CurveGroup::MagneticField, 2,
     kFieldFactor},
    {"mag_y", "选择框mag_y", "onMagYCurveToggled", "标签magy", 0x000080, 0x080, CurveGroup::MagneticField, 2,
     kFieldFactor},
    {"mag_z", "选择框mag_z", "onMagZCurveToggled", "标签magz", 0x800080, 0x100, CurveGroup::MagneticField, 2,
     kFieldFactor},
}};
