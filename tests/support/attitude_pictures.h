#pragma once
// Samples and pixel reads shared by the attitude tests.
#include "link/shared_records.h"

#include <QImage>

// An Euler sample as the decoder stores it, roll and yaw negated.
inline AttitudeSample euler(double roll, double pitch, double yaw)
{
    return AttitudeSample{0, -roll, pitch, -yaw, 1};
}

// A colour no picture has, so that "no picture yet" never matches an expected colour.
inline constexpr QRgb kNoPicture = 0xdeadbeef;

// The colour at (x, y) without its alpha, or kNoPicture when there is no picture.
inline QRgb colourAt(const QImage& picture, int x, int y)
{
    return picture.isNull() ? kNoPicture : picture.pixel(x, y) & 0xffffff;
}
