// Megabytes of seeded noise with good frames in between: nothing may crash or read outside the
// buffer, every frame that starts while the parser hunts is found, and every frame reported
// good is one in the stream.
#include "link/protocol.h"
#include "link/receive_road.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Records where one generated frame lies in the byte stream, so parser reports can be matched to
// it by the index of its last byte.
struct Planted {
    std::size_t start; // index of the frame's first byte
    std::size_t end;   // index of its sum byte
    bool afterGuard;   // preceded by 48 bytes without 0x5A, so the parser must be hunting
};

struct Stream {
    std::vector<uint8_t> bytes;
    std::vector<Planted> frames;
};

// Each round appends up to 120 noise bytes, sometimes a false start of two 0x5A header bytes plus
// two random bytes, sometimes a 48-byte guard, then one frame. A fixed seed always gives the same
// stream, and the last frame may end past size.
Stream makeStream(std::size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> noiseLength(0, 120);
    std::uniform_int_distribution<int> typeDist(0, 0x1F);
    Stream s;
    s.bytes.reserve(size + 128);
    while (s.bytes.size() < size) {
        int noise = noiseLength(rng);
        for (int i = 0; i < noise; ++i)
            s.bytes.push_back(static_cast<uint8_t>(byte(rng)));
        // Noise rich in header bytes, so that false starts and long attempts are common.
        if (rng() % 4 == 0)
            s.bytes.insert(s.bytes.end(), {0x5A, 0x5A, static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng))});
        bool guard = rng() % 2 == 0;
        // The guard bytes are taken modulo 0x5A, so they range from 0 to 0x59 and none is 0x5A.
        if (guard)
            for (int i = 0; i < 48; ++i)
                s.bytes.push_back(static_cast<uint8_t>(byte(rng) % 0x5A));
        // The type is 0 to 0x1F, with 0x80 added about one time in sixteen. The data length comes
        // from the type, so each planted frame is well formed.
        auto type = static_cast<uint8_t>(typeDist(rng) | (rng() % 16 == 0 ? 0x80 : 0));
        std::vector<uint8_t> data(protocol::wellFormedDataLength(type));
        for (auto& d : data)
            d = static_cast<uint8_t>(byte(rng));
        auto f = protocol::buildDataFrame(type, data);
        // start is the size before the frame is inserted; a 10-byte frame placed at 500 gets end
        // 509.
        s.frames.push_back({s.bytes.size(), s.bytes.size() + f.size() - 1, guard});
        s.bytes.insert(s.bytes.end(), f.begin(), f.end());
    }
    return s;
}

} // namespace

TEST(ReceiveRobustness, NoiseWithFramesInBetween)
{
    const Stream s = makeStream(3u << 20, 20261216);
    FrameParser parser;
    std::vector<std::size_t> goodEnds;
    std::vector<bool> huntingAtStart(s.frames.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < s.bytes.size(); ++i) {
        if (next < s.frames.size() && s.frames[next].start == i)
            huntingAtStart[next++] = parser.frameState() == 0;
        if (parser.feed(s.bytes[i], true) == FrameParser::Result::Good) {
            goodEnds.push_back(i);
            // What was reported good is a good frame of the stream, as it lies there.
            const auto& buf = parser.frameBuffer();
            // buf[3] plus the overhead gives the whole frame length. The frame ends at i, so it
            // begins at i + 1 - length, and the assert keeps that from wrapping below zero.
            std::size_t length = buf[3] + protocol::kFrameOverhead;
            ASSERT_GE(i + 1, length);
            ASSERT_TRUE(protocol::isGoodDataFrame(std::span(s.bytes).subspan(i + 1 - length, length))) << i;
        }
    }
    std::size_t found = 0, guarded = 0, hunted = 0;
    std::size_t g = 0;
    for (std::size_t k = 0; k < s.frames.size(); ++k) {
        const Planted& f = s.frames[k];
        // goodEnds and frames both ascend, so g only moves forward and the match is a single pass;
        // a frame counts as found only if a good report ended exactly at its sum byte.
        while (g < goodEnds.size() && goodEnds[g] < f.end)
            ++g;
        bool isFound = g < goodEnds.size() && goodEnds[g] == f.end;
        found += isFound;
        if (f.afterGuard) {
            ++guarded;
            EXPECT_TRUE(huntingAtStart[k]) << "frame at " << f.start;
        }
        if (huntingAtStart[k]) {
            ++hunted;
            EXPECT_TRUE(isFound) << "frame at " << f.start << " started while hunting but was not found";
        }
    }
    // These floors show the stream really exercised hunting. found may exceed hunted because
    // frames that begin mid-attempt can be found too.
    EXPECT_GT(s.frames.size(), 20000u);
    EXPECT_GT(guarded, s.frames.size() / 3);
    EXPECT_GE(found, hunted);
}

TEST(ReceiveRobustness, WholeRoadOverNoise)
{
    const Stream s = makeStream(1u << 20, 7);
    CurveShared curves;
    AttitudeShared attitude;
    HexCapture hex;
    curves.curvesRunning = true;
    hex.hexViewRunning = true;
    int second = 0;
    // Each clock call returns the next value of 1, 2, …, 59, 0, and the cycle repeats.
    ReceiveRoad road(curves, attitude, hex, [&] { return second = (second + 1) % 60; });
    road.angleStats().statsEnabled = 1;
    ReceiveRoad::Inputs inputs{true, true, false};
    std::string pending;
    std::size_t lineBreaks = 0;
    for (std::size_t i = 0; i < s.bytes.size(); ++i) {
        // The tick alternates between the two sources every 4096 bytes. Parsing is off for 100000
        // bytes in every 700000.
        inputs.quaternionSourceTicked = (i / 4096) % 2;
        inputs.eulerSourceTicked = !inputs.quaternionSourceTicked;
        inputs.parsingEnabled = (i / 100000) % 7 != 6;
        road.processReceivedByte(s.bytes[i], inputs);
        // Every 1024 bytes the queued label texts and hex text are drained. Each label must have a
        // unit and non-empty text with no "nan".
        if (i % 1024 == 1023) {
            road.drainLabelUpdates([](ReadoutLabel, const char* unit, std::string_view text) {
                ASSERT_NE(unit, nullptr);
                ASSERT_FALSE(text.empty());
                ASSERT_EQ(text.find("nan"), std::string_view::npos);
            });
            hex.take(pending);
            // Resuming at p + 2 counts each CR LF pair once.
            for (std::size_t p = pending.find("\r\n"); p != std::string::npos; p = pending.find("\r\n", p + 2))
                ++lineBreaks;
        }
    }
    // Every byte is counted, including those fed while parsing was off.
    EXPECT_EQ(road.bytesReceived(), static_cast<int64_t>(s.bytes.size()));
    EXPECT_GT(lineBreaks, 5000u);
    EXPECT_FALSE(std::isnan(attitude.attitudeSample.angle));
    EXPECT_FALSE(std::isnan(curves.chartSample.roll));
}
