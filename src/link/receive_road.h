#pragma once
// Everything one received byte sets off, without widgets: the RX count, the hex capture, the
// frame parser, and for each good frame the frame-rate meter, the decoder, the statistics, the
// readout texts and the samples for the curve and attitude threads.
//
// Runs on the window thread, one byte at a time. Label texts are collected rather than shown:
// the caller drains them after a chunk of bytes and writes each to the unit of that name (a
// label written several times within the chunk is reported once, with its last text).
#include "link/angle_stats.h"
#include "link/frame_decoder.h"
#include "link/frame_parser.h"
#include "link/frame_rate_meter.h"
#include "link/hex_capture.h"
#include "link/readout_labels.h"
#include "link/received_count.h"
#include "link/shared_records.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ReceiveRoad {
public:
    // What the caller reads from its own state and widgets before each chunk of bytes.
    struct Inputs {
        bool parsingEnabled = false;         // LinkFlags::parsingEnabled
        bool eulerSourceTicked = false;      // 单选框欧拉角 is ticked
        bool quaternionSourceTicked = false; // 单选框四元数 is ticked
    };

    // The shared records belong to their owners and must outlive the road.
    ReceiveRoad(CurveShared& curves, AttitudeShared& attitude, HexCapture& hex,
                FrameRateMeter::SecondsClock clock = FrameRateMeter::localSecondOfMinute);

    // The whole road for one byte, in order: count (标签计数), hex text, parser step, and for a
    // good frame: rate (标签频率 "NNhz" when a reading is taken), then, unless the type byte has
    // a reserved bit, decodeFrame and the hex line break.
    void processReceivedByte(uint8_t b, const Inputs& inputs)
    {
        bytesReceived_ = nextReceivedCount(bytesReceived_);
        labels_.touch(ReadoutLabel::RxCount);
        hex_.appendByte(b);
        if (parser_.feed(b, inputs.parsingEnabled) == FrameParser::Result::Good)
            onGoodFrame(inputs);
    }

    // Calls f(ReadoutLabel, const char* unitName, std::string_view text) for every label
    // written since the last drain, in the order of first write, then forgets them. The text
    // is valid during the call only.
    template <typename F>
    void drainLabelUpdates(F&& f)
    {
        fillRxCountText();
        labels_.drain(std::forward<F>(f));
    }

    bool hasLabelUpdates() const { return !labels_.empty(); }

    // Curve samples are stored for a curve thread that has not been woken for them. The thread
    // is woken once per window repaint, not per frame: it draws what came meanwhile, each
    // sample a step, and the panel shows the steps only with the next repaint anyway.
    bool curveSamplesWaiting() const { return curveSamplesWaiting_; }
    void wakeCurveThread();

    // The same as (unit name, text) pairs.
    std::vector<std::pair<std::string, std::string>> takeLabelUpdates();

    // The port was opened: the parser hunts for a frame again.
    void resetParser() { parser_.reset(); }

    // The clear button: bytesReceived := 0, and 标签计数 is reported as "0".
    void clearReceivedCount();

    int64_t bytesReceived() const { return bytesReceived_; }
    AngleStats& angleStats() { return stats_; }
    const AngleStats& angleStats() const { return stats_; }
    const FrameParser& parser() const { return parser_; }
    const FrameRateMeter& rateMeter() const { return rateMeter_; }
    // The values as decoded so far (each block keeps its last values).
    const DecodedFrame& decoded() const { return decoded_; }

private:
    void onGoodFrame(const Inputs& inputs);
    void decodeFrame(const Inputs& inputs);
    void fillRxCountText();

    CurveShared& curves_;
    AttitudeShared& attitude_;
    HexCapture& hex_;
    FrameParser parser_;
    FrameRateMeter rateMeter_;
    AngleStats stats_;
    DecodedFrame decoded_;
    LabelUpdates labels_;
    int64_t bytesReceived_ = 0;
    bool curveSamplesWaiting_ = false;
};
