// The receive road on any byte stream, against the wire format read afresh over the whole stream
// and texts written by the target's own formatter (the values are whole hundredths or
// ten-thousandths, so their texts are the integer with a point put in):
//   - frames: two 0x5A, type, length N, data, and the sum at position N + 5; an N over 44 drops
//     the attempt at position 49; a good frame's values are read by its type from a 50-byte
//     buffer that keeps what earlier attempts left in it;
//   - the hex text holds two upper-case hex digits and a blank per byte and one line break after
//     each decoded frame;
//   - each drain reports every label written since the last one, once, in the order of its
//     first write, under its unit's name, with its last text: the RX count, the frame rate every
//     101 good frames, the values, the statistics cells (extremes and spans since the start);
//   - the curve queue holds one sample per decoded frame (at most its capacity), and the curve
//     and attitude samples hold the last values of their blocks.
// Input: a flags byte, a chunk length (bytes between two drains), then the stream.
#include "link/readout_labels.h"
#include "link/receive_road.h"

#include "fuzz_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Flag {
constexpr uint8_t ParsingOff = 0x01;
constexpr uint8_t Statistics = 0x02;
constexpr uint8_t HexView = 0x04;
constexpr uint8_t Curves = 0x08;
constexpr uint8_t EulerSource = 0x10;
constexpr uint8_t QuaternionSource = 0x20;
} // namespace Flag

using Buffer = std::array<uint8_t, 50>;

// Every good frame of the stream: the index of its sum byte and the frame buffer just then.
std::vector<std::pair<std::size_t, Buffer>> goodFrames(const uint8_t* bytes, std::size_t size)
{
    std::vector<std::pair<std::size_t, Buffer>> frames;
    Buffer buffer{};
    std::size_t i = 0;
    while (i < size) {
        if (bytes[i] != 0x5A) {
            ++i;
            continue;
        }
        if (i + 1 < size && bytes[i + 1] != 0x5A) {
            i += 2;   // the byte after a lone first header byte is not looked at again
            continue;
        }
        const std::size_t n = i + 3 < size ? bytes[i + 3] : 0;
        const bool sumDue = n <= 44;
        const std::size_t length = sumDue ? n + 5 : 49;
        const std::size_t stored = std::min(length, size - i);
        std::copy_n(bytes + i, stored, buffer.begin());
        if (stored == length && sumDue) {
            uint8_t sum = 0;
            for (std::size_t k = 0; k + 1 < length; ++k)
                sum = static_cast<uint8_t>(sum + bytes[i + k]);
            if (sum == bytes[i + length - 1])
                frames.emplace_back(i + length - 1, buffer);
        }
        i += stored;
    }
    return frames;
}

// A frame's values as the wire holds them: angles in hundredths of a degree, the quaternion in
// ten-thousandths.
struct Values {
    uint8_t type = 0;
    int16_t acc[3] = {}, mag[3] = {}, gyro[3] = {};
    int32_t roll = 0, pitch = 0, yaw = 0;
    int32_t q[4] = {};
    uint8_t status = 0;
};

Values read(const Buffer& b)
{
    Values v;
    v.type = b[2];
    std::size_t at = 4;
    const auto s16 = [&](std::size_t k) { return static_cast<int16_t>((b[k] << 8) | b[k + 1]); };
    const auto vector = [&](int16_t (&to)[3]) {
        for (int k = 0; k < 3; ++k)
            to[k] = s16(at + 2 * k);
        at += 6;
    };
    if (v.type & 0x01)
        vector(v.acc);
    if (v.type & 0x02)
        vector(v.mag);
    if (v.type & 0x04)
        vector(v.gyro);
    if (v.type & 0x08) {
        v.yaw = (b[at] << 8) | b[at + 1];
        v.roll = s16(at + 2);
        v.pitch = s16(at + 4);
        at += 6;
    }
    if (v.type & 0x10) {
        for (int k = 0; k < 4; ++k)
            v.q[k] = s16(at + 2 * k);
        at += 8;
    }
    v.status = b[at];
    return v;
}

// A whole number of 10^-places as the readouts show it: a minus sign when below zero, the whole
// part, the point and exactly `places` digits.
std::string fixedPoint(int64_t units, int places)
{
    int64_t scale = 1;
    for (int k = 0; k < places; ++k)
        scale *= 10;
    const int64_t magnitude = units < 0 ? -units : units;
    std::string fraction = std::to_string(magnitude % scale);
    fraction.insert(0, static_cast<std::size_t>(places) - fraction.size(), '0');
    return (units < 0 ? "-" : "") + std::to_string(magnitude / scale) + "." + fraction;
}

char hexDigit(int value)
{
    return "0123456789ABCDEF"[value];
}

// The unit that shows each label.
const char* unitOf(ReadoutLabel label)
{
    using L = ReadoutLabel;
    static const std::pair<L, const char*> units[] = {
        {L::RxCount, "标签计数"},       {L::FrameRate, "标签频率"},
        {L::AccX, "标签accx"},          {L::AccY, "标签accy"},          {L::AccZ, "标签accz"},
        {L::MagX, "标签magx"},          {L::MagY, "标签magy"},          {L::MagZ, "标签magz"},
        {L::GyroX, "标签gyrox"},        {L::GyroY, "标签gyroy"},        {L::GyroZ, "标签gyroz"},
        {L::RollMax, "标签roll1"},      {L::RollMin, "标签roll2"},      {L::RollSpan, "标签roll3"},
        {L::PitchMax, "标签pitch3"},    {L::PitchMin, "标签pitch2"},    {L::PitchSpan, "标签pitch1"},
        {L::YawMax, "标签yaw3"},        {L::YawMin, "标签yaw2"},        {L::YawSpan, "标签yaw1"},
        {L::Roll, "标签roll"},          {L::Pitch, "标签pitch"},        {L::Yaw, "标签yaw"},
        {L::Q0, "标签q0"},              {L::Q1, "标签q1"},
        {L::Q2, "标签q2"},              {L::Q3, "标签q3"},
        {L::SysCalibration, "标签sys校准"}, {L::GyroCalibration, "标签gyro校准"},
        {L::AccCalibration, "标签acc校准"}, {L::MagCalibration, "标签mag校准"},
    };
    for (const auto& [l, unit] : units) {
        if (l == label)
            return unit;
    }
    return "";
}

// What the labels should report at the next drain.
class ExpectedLabels {
public:
    void set(ReadoutLabel label, std::string text)
    {
        for (auto& [l, t] : pending_) {
            if (l == label) {
                t = std::move(text);
                return;
            }
        }
        pending_.emplace_back(label, std::move(text));
    }
    void setFixed(ReadoutLabel label, int64_t units, int places) { set(label, fixedPoint(units, places)); }
    void setInteger(ReadoutLabel label, int value) { set(label, std::to_string(value)); }
    std::vector<std::pair<ReadoutLabel, std::string>> take() { return std::exchange(pending_, {}); }

private:
    std::vector<std::pair<ReadoutLabel, std::string>> pending_;
};

// The statistics of one angle, in hundredths.
struct Extremes {
    int32_t max = 0, min = 0;
    void take(int32_t x, bool first)
    {
        max = first ? x : std::max(max, x);
        min = first ? x : std::min(min, x);
    }
};

ReadoutLabel nth(ReadoutLabel first, int k)
{
    return static_cast<ReadoutLabel>(static_cast<int>(first) + k);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const std::size_t chunk = data[1] % 64 + 1;
    const uint8_t* stream = data + 2;
    const std::size_t length = size - 2;

    CurveShared curves;
    AttitudeShared attitude;
    HexCapture hex;
    curves.curvesRunning = (flags & Flag::Curves) != 0;
    hex.hexViewRunning = (flags & Flag::HexView) != 0;
    std::size_t fed = 0;
    const auto second = [&fed] { return static_cast<int>(fed / 97 % 60); };
    ReceiveRoad road(curves, attitude, hex, second);
    road.angleStats().statsEnabled = (flags & Flag::Statistics) != 0 ? 1 : 0;
    const ReceiveRoad::Inputs inputs{(flags & Flag::ParsingOff) == 0, (flags & Flag::EulerSource) != 0,
                                     (flags & Flag::QuaternionSource) != 0};

    const auto frames = goodFrames(stream, inputs.parsingEnabled ? length : 0);
    auto nextFrame = frames.begin();
    ExpectedLabels labels;
    std::string hexText;
    int goodCount = 0, rateStart = 0, decodedCount = 0;
    bool statsStarted = false;
    Extremes roll, pitch, yaw;
    ChartSample chart;
    AttitudeSample pose;

    const auto drain = [&] {
        std::vector<std::pair<ReadoutLabel, std::string>> got;
        road.drainLabelUpdates([&](ReadoutLabel label, const char* unit, std::string_view text) {
            require(std::strcmp(unit, unitOf(label)) == 0, "a label is reported under its unit's name");
            got.emplace_back(label, std::string(text));
        });
        require(got == labels.take(), "a drain reports each label written once, in first-write order, last text");
    };

    for (std::size_t i = 0; i < length; ++i) {
        fed = i;
        road.processReceivedByte(stream[i], inputs);
        labels.set(ReadoutLabel::RxCount, std::to_string(i + 1));
        hexText += {hexDigit(stream[i] >> 4), hexDigit(stream[i] & 0x0F), ' '};

        if (nextFrame != frames.end() && nextFrame->first == i) {
            const Values v = read(nextFrame->second);
            ++nextFrame;
            // One rate reading per 101 good frames: start second at the 2nd, reading at the 101st.
            const int inCycle = goodCount++ % 101 + 1;
            if (inCycle == 2)
                rateStart = second();
            if (inCycle == 101 && second() > rateStart)
                labels.set(ReadoutLabel::FrameRate, std::to_string(100 / (second() - rateStart)) + "hz");
            if ((v.type & 0xE0) == 0) {
                ++decodedCount;
                hexText += "\r\n";
                const bool euler = v.type & 0x08, quaternion = v.type & 0x10;
                for (int k = 0; k < 3; ++k) {
                    if (v.type & 0x01)
                        labels.setInteger(nth(ReadoutLabel::AccX, k), v.acc[k]);
                }
                for (int k = 0; k < 3; ++k) {
                    if (v.type & 0x02)
                        labels.setInteger(nth(ReadoutLabel::MagX, k), v.mag[k]);
                }
                for (int k = 0; k < 3; ++k) {
                    if (v.type & 0x04)
                        labels.setInteger(nth(ReadoutLabel::GyroX, k), v.gyro[k]);
                }
                if (euler) {
                    if (flags & Flag::Statistics) {
                        roll.take(v.roll, !statsStarted);
                        pitch.take(v.pitch, !statsStarted);
                        yaw.take(v.yaw, !statsStarted);
                        statsStarted = true;
                        int k = 0;
                        for (const Extremes* e : {&roll, &pitch, &yaw}) {
                            labels.setFixed(nth(ReadoutLabel::RollMax, k++), e->max, 2);
                            labels.setFixed(nth(ReadoutLabel::RollMax, k++), e->min, 2);
                            labels.setFixed(nth(ReadoutLabel::RollMax, k++), e->max - e->min, 2);
                        }
                    }
                    labels.setFixed(ReadoutLabel::Roll, v.roll, 2);
                    labels.setFixed(ReadoutLabel::Pitch, v.pitch, 2);
                    labels.setFixed(ReadoutLabel::Yaw, v.yaw, 2);
                }
                for (int k = 0; k < 4; ++k) {
                    if (quaternion)
                        labels.setFixed(nth(ReadoutLabel::Q0, k), v.q[k], 4);
                }
                labels.setInteger(ReadoutLabel::SysCalibration, v.status >> 6);
                labels.setInteger(ReadoutLabel::GyroCalibration, (v.status >> 4) & 3);
                labels.setInteger(ReadoutLabel::AccCalibration, (v.status >> 2) & 3);
                labels.setInteger(ReadoutLabel::MagCalibration, v.status & 3);

                if (v.type & 0x01)
                    std::tie(chart.accX, chart.accY, chart.accZ) = std::tie(v.acc[0], v.acc[1], v.acc[2]);
                if (v.type & 0x02)
                    std::tie(chart.magX, chart.magY, chart.magZ) = std::tie(v.mag[0], v.mag[1], v.mag[2]);
                if (v.type & 0x04)
                    std::tie(chart.gyroX, chart.gyroY, chart.gyroZ) = std::tie(v.gyro[0], v.gyro[1], v.gyro[2]);
                const double rollDegrees = v.roll / 100.0, pitchDegrees = v.pitch / 100.0, yawDegrees = v.yaw / 100.0;
                if (euler)
                    std::tie(chart.roll, chart.pitch, chart.yaw) = std::tie(rollDegrees, pitchDegrees, yawDegrees);
                if (euler && inputs.eulerSourceTicked)
                    pose = {pose.angle, -rollDegrees, pitchDegrees, -yawDegrees, 1};
                if (quaternion && inputs.quaternionSourceTicked) {
                    double q[4];
                    for (int k = 0; k < 4; ++k)
                        q[k] = v.q[k] / 10000.0;
                    const double q0 = std::clamp(q[0], -1.0, 1.0);
                    const double a = q[3] > 1e-7 ? std::acos(q0) : -std::acos(-q0);
                    pose = {a * 180 / 3.14 * 2, -q[1], q[3], q[2], 2};
                }
            }
        }
        if ((i + 1) % chunk == 0)
            drain();
    }
    drain();
    require(nextFrame == frames.end(), "the road finds every good frame of the stream and no other");
    require(road.bytesReceived() == static_cast<int64_t>(length), "every byte is counted");

    std::string shown;
    hex.take(shown);
    require(shown == (hex.hexViewRunning ? hexText : std::string()),
            "the hex text is three characters per byte and a line break after each decoded frame");

    const std::size_t decoded = curves.curvesRunning ? static_cast<std::size_t>(decodedCount) : 0;
    const std::size_t queued = std::min(decoded, ChartSampleQueue::kCapacity);
    require(curves.newSamples.size() == queued && curves.newSamples.dropped() == decoded - queued,
            "one curve sample per decoded frame: the newest up to the queue's capacity, the rest counted");
    const ChartSample& c = curves.chartSample;
    if (curves.curvesRunning) {
        require(c.accX == chart.accX && c.accY == chart.accY && c.accZ == chart.accZ && c.magX == chart.magX
                    && c.magY == chart.magY && c.magZ == chart.magZ && c.gyroX == chart.gyroX
                    && c.gyroY == chart.gyroY && c.gyroZ == chart.gyroZ && c.roll == chart.roll
                    && c.pitch == chart.pitch && c.yaw == chart.yaw,
                "the curve sample holds the last values of every block");
    }
    require(attitude.attitudeSample == pose, "the attitude sample follows the last frame of the ticked source");
    require(!std::isnan(attitude.attitudeSample.angle), "the attitude angle is a number");
    return 0;
}
