/*
 * Turns a decoded frame into readout texts and stores them in a LabelUpdates. Fixed-decimal
 * numbers go through the text library and integers through std::to_chars. writeReadoutTexts walks
 * the frame's blocks in a fixed order, so the labels are first marked in that order.
 */
#include "link/readout_texts.h"

#include "platform/text/text.h"

#include <charconv>

namespace {

void setNumber(LabelUpdates& labels, ReadoutLabel label, double value, int decimals)
{
    char buf[text::kNumberTextCapacity];
    // formatNumberTo fills buf and returns the length used. set copies the text at once, so the
    // stack buffer only needs to live for this call.
    labels.set(label, std::string_view(buf, text::formatNumberTo(buf, value, decimals)));
}

void setInteger(LabelUpdates& labels, ReadoutLabel label, int value)
{
    // Sixteen bytes hold any int in decimal, which needs at most 11 characters with its sign.
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    labels.set(label, std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

// Relies on the X, Y and Z labels being adjacent in the enum; for example, first = MagX writes
// MagX, MagY and MagZ.
void setVector(LabelUpdates& labels, ReadoutLabel first, const int16_t (&v)[3])
{
    for (int i = 0; i < 3; ++i)
        setInteger(labels, static_cast<ReadoutLabel>(static_cast<int>(first) + i), v[i]);
}

} // namespace

void writeReadoutTexts(const DecodedFrame& f, const AngleStats* s, LabelUpdates& labels)
{
    using namespace protocol;
    using L = ReadoutLabel;
    if (f.has(FrameType::Acc))
        setVector(labels, L::AccX, f.acc);
    if (f.has(FrameType::Mag))
        setVector(labels, L::MagX, f.mag);
    if (f.has(FrameType::Gyro))
        setVector(labels, L::GyroX, f.gyro);
    if (f.has(FrameType::Euler)) {
        // The nine cells are rewritten only when stats are passed in. Each span is max minus min,
        // so max 10.5 and min -3.25 give 13.75.
        if (s) {
            setNumber(labels, L::RollMax, s->rollMax, 2);
            setNumber(labels, L::RollMin, s->rollMin, 2);
            setNumber(labels, L::RollSpan, s->rollMax - s->rollMin, 2);
            setNumber(labels, L::PitchMax, s->pitchMax, 2);
            setNumber(labels, L::PitchMin, s->pitchMin, 2);
            setNumber(labels, L::PitchSpan, s->pitchMax - s->pitchMin, 2);
            setNumber(labels, L::YawMax, s->yawMax, 2);
            setNumber(labels, L::YawMin, s->yawMin, 2);
            setNumber(labels, L::YawSpan, s->yawMax - s->yawMin, 2);
        }
        setNumber(labels, L::Roll, f.roll, 2);
        setNumber(labels, L::Pitch, f.pitch, 2);
        setNumber(labels, L::Yaw, f.yaw, 2);
    }
    // q0..q3 are adjacent labels, so Q0 + i reaches each one; quaternion parts get four decimals.
    if (f.has(FrameType::Q4))
        for (int i = 0; i < 4; ++i)
            setNumber(labels, static_cast<L>(static_cast<int>(L::Q0) + i), f.q[i], 4);
    // Calibration levels are written for every decoded frame, whichever blocks it carries.
    setInteger(labels, L::SysCalibration, f.sysCalibration());
    setInteger(labels, L::GyroCalibration, f.gyroCalibration());
    setInteger(labels, L::AccCalibration, f.accCalibration());
    setInteger(labels, L::MagCalibration, f.magCalibration());
}
