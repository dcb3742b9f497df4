/*
 * Tests the serial protocol layer: command frames of lead, code and check bytes, data frames (5A
 * 5A header, type, length, data and a byte-sum check), hex text for bytes, the byte-by-byte frame
 * parser and the received-byte counter. The parser tests feed streams one byte at a time through
 * feedAll, which tallies each Good, Bad and TooLong result and records where good frames ended.
 * They then look at the parser's state number, running sum and frame buffer, and the buffer keeps
 * bytes from earlier frames.
 */
#include "link/frame_parser.h"
#include "link/hex_text.h"
#include "link/protocol.h"
#include "link/received_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace protocol;
using Bytes = std::vector<uint8_t>;

namespace {

// A type 0x08 frame with seven data bytes. Its last byte is the low byte of the sum of the eleven
// before it: 5A+5A+08+07+23+28+FF+6A+00+E1+FF = 0x457, so 0x57.
const Bytes kEulerFrame = {0x5A, 0x5A, 0x08, 0x07, 0x23, 0x28, 0xFF, 0x6A, 0x00, 0xE1, 0xFF, 0x57};

struct ParseOutcome {
    int good = 0;
    int bad = 0;
    int tooLong = 0;
    std::vector<std::size_t> goodAt; // index of the byte that completed each good frame
};

// The same enabled flag goes with every byte. Pending results are not counted, so the three
// tallies only count finished outcomes.
ParseOutcome feedAll(FrameParser& parser, const Bytes& bytes, bool enabled = true)
{
    ParseOutcome out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        switch (parser.feed(bytes[i], enabled)) {
        case FrameParser::Result::Good:
            ++out.good;
            out.goodAt.push_back(i);
            break;
        case FrameParser::Result::Bad:
            ++out.bad;
            break;
        case FrameParser::Result::TooLong:
            ++out.tooLong;
            break;
        case FrameParser::Result::Pending:
            break;
        }
    }
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A frame whose length byte says N and which carries N data bytes of `fill`.
Bytes frameWithLength(uint8_t type, std::size_t n, uint8_t fill = 0x11)
{
    Bytes frame = {0x5A, 0x5A, type, static_cast<uint8_t>(n)};
    frame.insert(frame.end(), n, fill);
    // The sum covers header, type, length and data, so the frame always has a correct sum. Whether
    // its length is accepted is left to the code under test. n is stored in one byte, so it must
    // stay at 255 or below.
    frame.push_back(byteSum(frame));
    return frame;
}

} // namespace

// The check is the low byte of lead plus code. For example 0xA5 + 0x45 = 0xEA, and 0xA5 + 0xAF =
// 0x154, which keeps 0x54. The output-config frame follows the same rule: 0xAA + 0x38 = 0xE2.
TEST(CommandFrame, CheckIsLowByteOfLeadPlusCode)
{
    struct Case {
        CommandFrame frame;
        CommandFrame expected;
    };
    const Case cases[] = {
        {makeCommandFrame(kCommandLead, kQueryEuler), {0xA5, 0x45, 0xEA}},
        {makeCommandFrame(kCommandLead, kQueryQuaternion), {0xA5, 0x55, 0xFA}},
        {makeCommandFrame(kCommandLead, kQueryAcceleration), {0xA5, 0x15, 0xBA}},
        {makeCommandFrame(kCommandLead, kQueryGyro), {0xA5, 0x25, 0xCA}},
        {makeCommandFrame(kCommandLead, kQueryMagnetic), {0xA5, 0x35, 0xDA}},
        {makeCommandFrame(kCommandLead, kCalibrate), {0xA5, 0x57, 0xFC}},
        {makeCommandFrame(kCommandLead, kBaud9600), {0xA5, 0xAE, 0x53}},
        {makeCommandFrame(kCommandLead, kBaud115200), {0xA5, 0xAF, 0x54}},
        {makeOutputConfigFrame(OutputConfigMask::Rate50Hz | OutputConfigMask::Q4 | OutputConfigMask::Euler),
         {0xAA, 0x38, 0xE2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.frame, c.expected);
}

TEST(DataFrame, GoodOnlyWithMatchingSumAndLength)
{
    EXPECT_TRUE(isGoodDataFrame(kEulerFrame));
    Bytes badSum = kEulerFrame;
    badSum.back() = 0x58;
    EXPECT_FALSE(isGoodDataFrame(badSum));
    // 44 data bytes are accepted and 45 are refused even though that frame's sum is right. A frame
    // missing its sum byte is refused as well.
    EXPECT_TRUE(isGoodDataFrame(frameWithLength(0x00, 44)));
    EXPECT_FALSE(isGoodDataFrame(frameWithLength(0x00, 45)));
    EXPECT_FALSE(isGoodDataFrame(Bytes(kEulerFrame.begin(), kEulerFrame.end() - 1)));
    // Rebuilding from kEulerFrame's seven data bytes and type 0x08 must give back the same twelve
    // bytes, sum included.
    EXPECT_EQ(buildDataFrame(0x08, Bytes(kEulerFrame.begin() + 4, kEulerFrame.end() - 1)), kEulerFrame);
}

TEST(DataFrame, WellFormedLengthFollowsTheTypeBits)
{
    // Each of the bits 0x01, 0x02, 0x04 and 0x08 adds six bytes, 0x10 adds eight, and one status
    // byte always follows. So 0x08 gives 6 + 1 = 7, 0x12 gives 6 + 8 + 1 = 15, and 0x1F gives 4×6
    // + 8 + 1 = 33.
    EXPECT_EQ(wellFormedDataLength(0x00), 1u);
    EXPECT_EQ(wellFormedDataLength(0x08), 7u);
    EXPECT_EQ(wellFormedDataLength(0x12), 15u);
    EXPECT_EQ(wellFormedDataLength(0x1F), 33u);
    // The overhead is 38 - 33 = 5 bytes: two header bytes, type, length and sum.
    EXPECT_EQ(wellFormedDataLength(0x1F) + kFrameOverhead, 38u);
}

TEST(ByteToHexText, TwoUpperCaseDigits)
{
    EXPECT_EQ(byteToHexText(0x07), "07");
    EXPECT_EQ(byteToHexText(0x5A), "5A");
    EXPECT_EQ(byteToHexText(0x00), "00");
    EXPECT_EQ(byteToHexText(0xFF), "FF");
    EXPECT_EQ(byteToHexText(0xA0), "A0");
    const char digits[] = "0123456789ABCDEF";
    // Every byte value 0 to 255 is compared with the high and low nibble looked up in an
    // upper-case digit table.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(byteToHexText(static_cast<uint8_t>(b)), std::string({digits[b >> 4], digits[b & 15]})) << b;
}

TEST(FrameParser, StreamsAndTheirFrames)
{
    Bytes badLast = kEulerFrame;
    badLast.back() ^= 0x01;
    struct Case {
        const char* name;
        Bytes stream;
        int good, bad, tooLong;
    };
    // A lone 5A followed by a non-5A byte sends the parser back to hunting. A frame of 45 or more
    // data bytes is reported once as TooLong, and the search then resumes. The type is not
    // checked, so reserved bits such as 0x21 still give a good frame, and 5A bytes inside the data
    // do not restart the header.
    const Case cases[] = {
        {"one good frame", kEulerFrame, 1, 0, 0},
        {"last byte changed", badLast, 0, 1, 0},
        {"false start then frame", concat({{0x5A, 0x07}, kEulerFrame}), 1, 0, 0},
        {"bad frame then good frame", concat({badLast, kEulerFrame}), 1, 1, 0},
        {"noise then frame", concat({{0x00, 0xFF, 0x5A, 0x00, 0x12}, kEulerFrame}), 1, 0, 0},
        {"type 0x00 status only", frameWithLength(0x00, 1, 0x1B), 1, 0, 0},
        {"N = 0", frameWithLength(0x00, 0), 1, 0, 0},
        {"N = 44 accepted", frameWithLength(0x1F, 44), 1, 0, 0},
        {"N = 45 dropped", frameWithLength(0x1F, 45), 0, 0, 1},
        {"N = 255 dropped, next frame found", concat({frameWithLength(0x1F, 255, 0x00), kEulerFrame}), 1, 0, 1},
        {"reserved bits still good", frameWithLength(0x21, 7), 1, 0, 0},
        {"5A bytes inside data", frameWithLength(0x08, 7, 0x5A), 1, 0, 0},
    };
    for (const Case& c : cases) {
        FrameParser parser;
        ParseOutcome out = feedAll(parser, c.stream);
        EXPECT_EQ(out.good, c.good) << c.name;
        EXPECT_EQ(out.bad, c.bad) << c.name;
        EXPECT_EQ(out.tooLong, c.tooLong) << c.name;
        // Whatever the outcome, the parser is back in state 0 (hunting) once the stream ends on a
        // frame boundary.
        EXPECT_EQ(parser.frameState(), 0) << c.name;
    }
}

TEST(FrameParser, GoodFrameEndsAtItsSumByteAndFillsTheBuffer)
{
    FrameParser parser;
    ParseOutcome out = feedAll(parser, concat({{0x5A, 0x07}, kEulerFrame}));
    // The two noise bytes shift the frame, so its sum byte is stream index 2 + 11 = 13. The buffer
    // still starts at the frame's first 5A.
    ASSERT_EQ(out.goodAt, std::vector<std::size_t>{13});
    for (std::size_t k = 0; k < kEulerFrame.size(); ++k)
        EXPECT_EQ(parser.frameBuffer()[k], kEulerFrame[k]) << "position " << k + 1;
    // A frame's bytes are written only up to its own length; index 12 keeps its initial zero.
    EXPECT_EQ(parser.frameBuffer()[12], 0) << "untouched positions stay as they were";
}

TEST(FrameParser, BufferIsNeverCleared)
{
    FrameParser parser;
    const Bytes longFrame = frameWithLength(0x1F, 44, 0x33);
    // The long frame is 4 + 44 + 1 = 49 bytes, filling indices 0 to 48. The later twelve-byte
    // frame overwrites only indices 0 to 11.
    feedAll(parser, longFrame);
    feedAll(parser, kEulerFrame);
    EXPECT_EQ(parser.frameBuffer()[11], 0x57);
    for (std::size_t k = 12; k < 48; ++k)
        EXPECT_EQ(parser.frameBuffer()[k], 0x33) << "position " << k + 1;
    EXPECT_EQ(parser.frameBuffer()[48], longFrame.back());
    // No accepted frame is longer than 49 bytes, so index 49 is never written.
    EXPECT_EQ(parser.frameBuffer()[49], 0) << "position 50 is never written";
}

TEST(FrameParser, TripleHeaderTakesTheThirdAsType)
{
    FrameParser parser;
    // 5A 5A 5A 08 ...: type 0x5A, length 0x08, then the rest of the frame as data.
    Bytes stream = {0x5A, 0x5A, 0x5A};
    stream.insert(stream.end(), kEulerFrame.begin() + 2, kEulerFrame.end());
    // With the third 5A taken as type, 0x08 becomes the length, so N + 5 = 13 bytes are consumed.
    // The stream supplies exactly 3 + 10 = 13.
    ParseOutcome first = feedAll(parser, stream);
    EXPECT_EQ(first.good, 0);
    EXPECT_EQ(first.bad, 1) << "the last byte fell on position N + 5 = 13 and failed the sum";
    EXPECT_EQ(parser.frameBuffer()[2], 0x5A);
    EXPECT_EQ(parser.frameBuffer()[3], 0x08);
    // The parser falls into step again at the next frame.
    ParseOutcome later = feedAll(parser, concat({kEulerFrame, kEulerFrame}));
    EXPECT_EQ(later.good, 2);
}

TEST(FrameParser, StateRunsThroughThePositions)
{
    FrameParser parser;
    // After each byte the state is the 1-based position the next byte will fill. It returns to 0
    // on the sum byte, the twelfth.
    const int expected[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0};
    for (std::size_t i = 0; i < kEulerFrame.size(); ++i) {
        parser.step(kEulerFrame[i]);
        EXPECT_EQ(parser.frameState(), expected[i]) << "after byte " << i + 1;
    }
    // The running sum equals the frame's own sum byte when the frame completes.
    EXPECT_EQ(parser.frameSum(), 0x57);
}

TEST(FrameParser, SumStartsAfreshWithEachFrame)
{
    FrameParser parser;
    // A frame cut short after a few data bytes, then a whole frame: the sum of the cut attempt
    // must not leak into the next one.
    Bytes cut(kEulerFrame.begin(), kEulerFrame.begin() + 7);
    // The cut attempt needs twelve bytes. Its seven plus the five zeros complete it with a zero as
    // the sum byte, and the two whole frames follow it.
    ParseOutcome out = feedAll(parser, concat({cut, {0x00, 0x00, 0x00, 0x00, 0x00}, kEulerFrame, kEulerFrame}));
    ASSERT_GE(out.good, 1);
    // The last good frame must end at 7 + 5 + 24 - 1 = 35, the final byte of the second whole
    // frame.
    EXPECT_EQ(out.goodAt.back(), cut.size() + 5 + 2 * kEulerFrame.size() - 1);
}

TEST(FrameParser, DisabledParsingHuntsAndFindsNothing)
{
    FrameParser parser;
    Bytes half(kEulerFrame.begin(), kEulerFrame.begin() + 6);
    feedAll(parser, half);
    // Six bytes into a frame, the next position to fill is 7.
    EXPECT_EQ(parser.frameState(), 7);
    ParseOutcome off = feedAll(parser, kEulerFrame, false);
    // With parsing off, the half frame is dropped, the state falls to 0 and no frame is found even
    // in a whole frame.
    EXPECT_EQ(off.good, 0);
    EXPECT_EQ(parser.frameState(), 0);
    EXPECT_EQ(feedAll(parser, kEulerFrame).good, 1);
    feedAll(parser, half);
    parser.reset();
    EXPECT_EQ(parser.frameState(), 0);
}

TEST(ReceivedCount, ResetsSixtyFiveAboveTheLimit)
{
    constexpr int64_t limit = 922337203685477632;
    EXPECT_EQ(nextReceivedCount(0), 1);
    EXPECT_EQ(nextReceivedCount(limit - 1), limit);
    // The count keeps rising 64 past the limit. From limit + 64 the next value is 0, not limit +
    // 65.
    EXPECT_EQ(nextReceivedCount(limit + 63), limit + 64);
    EXPECT_EQ(nextReceivedCount(limit + 64), 0);
}
