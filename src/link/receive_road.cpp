/*
 * Handles each good frame for the receive road: it measures the rate, decodes the frame and
 * rewrites the readout texts. It also stores values for the curve and attitude threads under their
 * locks, waking each only when something is new. The RX count text is composed only when labels
 * are drained, not per byte. Decoded values accumulate in decoded_, so blocks a frame lacks keep
 * their earlier values.
 */
#include "link/receive_road.h"

#include "link/readout_texts.h"

#include <charconv>

ReceiveRoad::ReceiveRoad(CurveShared& curves, AttitudeShared& attitude, HexCapture& hex,
                         FrameRateMeter::SecondsClock clock)
    : curves_(curves), attitude_(attitude), hex_(hex), rateMeter_(std::move(clock))
{
}

void ReceiveRoad::onGoodFrame(const Inputs& inputs)
{
    // A rate of 0 means no reading was taken this time, so the label keeps its old text.
    if (int rate = rateMeter_.measureFrameRate(); rate != 0) {
        char buf[16];
        // The end bound leaves two bytes for the "hz" suffix; for example, rate 100 gives "100hz".
        char* end = std::to_chars(buf, buf + sizeof buf - 2, rate).ptr;
        *end++ = 'h';
        *end++ = 'z';
        labels_.set(ReadoutLabel::FrameRate, std::string_view(buf, static_cast<std::size_t>(end - buf)));
    }
    // Frames whose type byte has a reserved bit still count toward the rate, but they are not
    // decoded and get no hex line break.
    if (parser_.frameBuffer()[2] & protocol::FrameType::Reserved)
        return;
    decodeFrame(inputs);
    hex_.appendLineBreak();
}

void ReceiveRoad::decodeFrame(const Inputs& inputs)
{
    using namespace protocol;
    decodeFrameValues(parser_.frameBuffer(), decoded_);
    const DecodedFrame& f = decoded_;

    // Short-circuits, so statistics update only for frames with Euler angles, and cells are
    // rewritten only when update reports a change.
    bool cellsChanged = f.has(FrameType::Euler) && stats_.update(f.roll, f.pitch, f.yaw);
    writeReadoutTexts(f, cellsChanged ? &stats_ : nullptr, labels_);

    if (curves_.curvesRunning.load(std::memory_order_acquire)) {
        std::lock_guard lock(curves_.curveLock);
        ChartSample& c = curves_.chartSample;
        if (f.has(FrameType::Acc)) {
            c.accX = f.acc[0];
            c.accY = f.acc[1];
            c.accZ = f.acc[2];
        }
        if (f.has(FrameType::Mag)) {
            c.magX = f.mag[0];
            c.magY = f.mag[1];
            c.magZ = f.mag[2];
        }
        if (f.has(FrameType::Gyro)) {
            c.gyroX = f.gyro[0];
            c.gyroY = f.gyro[1];
            c.gyroZ = f.gyro[2];
        }
        if (f.has(FrameType::Euler)) {
            c.roll = f.roll;
            c.pitch = f.pitch;
            c.yaw = f.yaw;
        }
        // The result is OR-ed in, so the flag stays set across frames until wakeCurveThread clears
        // it at the next repaint.
        curveSamplesWaiting_ |= curves_.newSamples.push(c);
    }

    // The attitude thread is woken only by a sample that differs from the one it has.
    bool attitudeChanged = false;
    if (f.has(FrameType::Euler) && inputs.eulerSourceTicked) {
        std::lock_guard lock(attitude_.attitudeLock);
        AttitudeSample& a = attitude_.attitudeSample;
        const AttitudeSample before = a;
        a.u = -f.roll;
        a.v = f.pitch;
        a.w = -f.yaw;
        a.mode = 1;
        attitudeChanged |= a != before;
    }
    // When both boxes are ticked and the frame carries both blocks, this store comes second, and
    // its mode 2 and quaternion axis replace the Euler values.
    if (f.has(FrameType::Q4) && inputs.quaternionSourceTicked) {
        std::lock_guard lock(attitude_.attitudeLock);
        AttitudeSample& a = attitude_.attitudeSample;
        const AttitudeSample before = a;
        a.angle = f.quaternionAngle;
        a.u = -f.q[1];
        a.v = f.q[3];
        a.w = f.q[2];
        a.mode = 2;
        attitudeChanged |= a != before;
    }
    if (attitudeChanged)
        attitude_.sampleStored.notify_all();
}

void ReceiveRoad::wakeCurveThread()
{
    if (!curveSamplesWaiting_)
        return;
    curveSamplesWaiting_ = false;
    curves_.sampleStored.notify_all();
}

void ReceiveRoad::fillRxCountText()
{
    // Formats the count only if it was touched since the last drain, so a chunk of many bytes
    // costs one conversion.
    if (!labels_.pending(ReadoutLabel::RxCount))
        return;
    // Twenty-four bytes fit any int64_t in decimal, which needs at most 20 characters.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, bytesReceived_);
    labels_.set(ReadoutLabel::RxCount, std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

void ReceiveRoad::clearReceivedCount()
{
    bytesReceived_ = 0;
    // Uses touch rather than set: fillRxCountText forms the text from the zeroed count at drain
    // time, giving "0".
    labels_.touch(ReadoutLabel::RxCount);
}

std::vector<std::pair<std::string, std::string>> ReceiveRoad::takeLabelUpdates()
{
    std::vector<std::pair<std::string, std::string>> updates;
    // Copies the unit name and text into owned strings, because the view passed to the callback is
    // valid only during the call.
    drainLabelUpdates([&](ReadoutLabel, const char* unit, std::string_view text) {
        updates.emplace_back(unit, text);
    });
    return updates;
}
