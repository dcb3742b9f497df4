// Receive road throughput over a stream of 38-byte frames carrying all five blocks.
#include "link/angle_stats.h"
#include "link/frame_decoder.h"
#include "link/frame_parser.h"
#include "link/frame_rate_meter.h"
#include "link/protocol.h"
#include "link/readout_texts.h"
#include "link/receive_road.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kFrames = 4096;

std::vector<uint8_t> makeStream()
{
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> value(-32768, 32767);
    std::vector<uint8_t> stream;
    for (int i = 0; i < kFrames; ++i) {
        std::vector<uint8_t> data;
        for (int k = 0; k < 16; ++k) {
            auto v = static_cast<uint16_t>(value(rng));
            data.push_back(static_cast<uint8_t>(v >> 8));
            data.push_back(static_cast<uint8_t>(v));
        }
        data.push_back(static_cast<uint8_t>(rng()));
        auto f = protocol::buildDataFrame(0x1F, data);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    return stream;
}

const std::vector<uint8_t>& stream()
{
    static const std::vector<uint8_t> s = makeStream();
    return s;
}

int fakeSecond()
{
    static int s = 0;
    return s = (s + 1) % 60;
}

void reportFrames(benchmark::State& state, int64_t frames)
{
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream().size()));
}

// (a) The parser alone.
void BM_Parser(benchmark::State& state)
{
    const auto& s = stream();
    FrameParser parser;
    int64_t good = 0;
    for (auto _ : state) {
        for (uint8_t b : s)
            good += parser.feed(b, true) == FrameParser::Result::Good;
        benchmark::DoNotOptimize(good);
    }
    if (good != static_cast<int64_t>(state.iterations()) * kFrames)
        state.SkipWithError("frames lost");
    reportFrames(state, good);
}

// Parser, frame-rate meter and decoding into numbers, statistics included; with `withTexts`,
// also every readout text the frame sets.
void decodeStream(benchmark::State& state, bool withTexts)
{
    const auto& s = stream();
    FrameParser parser;
    FrameRateMeter meter(fakeSecond);
    AngleStats stats;
    stats.statsEnabled = 1;
    DecodedFrame decoded;
    LabelUpdates labels;
    int64_t good = 0;
    for (auto _ : state) {
        for (uint8_t b : s) {
            if (parser.feed(b, true) != FrameParser::Result::Good)
                continue;
            ++good;
            benchmark::DoNotOptimize(meter.measureFrameRate());
            if (parser.frameBuffer()[2] & protocol::FrameType::Reserved)
                continue;
            decodeFrameValues(parser.frameBuffer(), decoded);
            const bool cells = stats.update(decoded.roll, decoded.pitch, decoded.yaw);
            benchmark::DoNotOptimize(decoded);
            if (!withTexts)
                continue;
            writeReadoutTexts(decoded, cells ? &stats : nullptr, labels);
            labels.drain([](ReadoutLabel, const char*, std::string_view text) { benchmark::DoNotOptimize(text.data()); });
        }
    }
    reportFrames(state, good);
}

// (b) Parser, frame-rate meter and decoding into numbers, statistics included.
void BM_ParserRateDecode(benchmark::State& state)
{
    decodeStream(state, false);
}

// (c) As (b), plus every readout text the frame sets.
void BM_ParserRateDecodeTexts(benchmark::State& state)
{
    decodeStream(state, true);
}

// The whole road as the link runs it: RX count, parser, rate, decode, statistics, every text,
// curve and attitude samples under their locks; labels taken after every frame's bytes.
void BM_ReceiveRoad(benchmark::State& state)
{
    const auto& s = stream();
    CurveShared curves;
    AttitudeShared attitude;
    HexCapture hex;
    curves.curvesRunning = state.range(0) != 0;
    ReceiveRoad road(curves, attitude, hex, fakeSecond);
    road.angleStats().statsEnabled = 1;
    const ReceiveRoad::Inputs inputs{true, state.range(0) != 0, false};
    const std::size_t frameBytes = s.size() / kFrames;
    for (auto _ : state) {
        for (std::size_t i = 0; i < s.size(); i += frameBytes) {
            for (std::size_t k = i; k < i + frameBytes; ++k)
                road.processReceivedByte(s[k], inputs);
            road.drainLabelUpdates([](ReadoutLabel, const char*, std::string_view text) {
                benchmark::DoNotOptimize(text.data());
            });
        }
    }
    reportFrames(state, static_cast<int64_t>(state.iterations()) * kFrames);
}

} // namespace

BENCHMARK(BM_Parser);
BENCHMARK(BM_ParserRateDecode);
BENCHMARK(BM_ParserRateDecodeTexts);
BENCHMARK(BM_ReceiveRoad)->Arg(0)->Arg(1)->ArgName("samples");

BENCHMARK_MAIN();
