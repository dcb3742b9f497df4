/*
 * Checks and builds data frames using an 8-bit byte sum. isGoodDataFrame recomputes the sum over
 * headers, type, length and data and compares it with the last byte. buildDataFrame writes that
 * sum there.
 */
#include "link/protocol.h"

#include <algorithm>

namespace protocol {

uint8_t byteSum(std::span<const uint8_t> bytes)
{
    // Summed wide and cut once at the end: 0xF0 plus 0x20 gives 0x110, kept as 0x10.
    unsigned sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    return static_cast<uint8_t>(sum);
}

bool isGoodDataFrame(std::span<const uint8_t> frame)
{
    if (frame.size() < kFrameOverhead || frame[0] != kFrameHeader || frame[1] != kFrameHeader)
        return false;
    std::size_t n = frame[3];
    if (n > kMaxDataLength || frame.size() != n + kFrameOverhead)
        return false;
    // For N = 1 the frame has 6 bytes, and positions 0..4 are summed against position 5.
    return byteSum(frame.first(n + 4)) == frame[n + 4];
}

std::vector<uint8_t> buildDataFrame(uint8_t type, std::span<const uint8_t> data)
{
    // Data past 44 bytes are dropped, so the frame stays within kMaxFrameLength.
    if (data.size() > kMaxDataLength)
        data = data.first(kMaxDataLength);
    std::vector<uint8_t> frame(data.size() + kFrameOverhead);
    frame[0] = kFrameHeader;
    frame[1] = kFrameHeader;
    frame[2] = type;
    frame[3] = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), frame.begin() + 4);
    frame.back() = byteSum(std::span(frame).first(frame.size() - 1));
    return frame;
}

} // namespace protocol
