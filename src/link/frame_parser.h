#pragma once
// Cuts the received byte stream into data frames and checks their sums, one byte at a time.
#include "link/protocol.h"

#include <array>
#include <cstdint>

// frameBuffer position k (1..50, as the wire format counts) is element k - 1.
using FrameBuffer = std::array<uint8_t, protocol::kFrameBufferSize>;

class FrameParser {
public:
    enum class Result : uint8_t {
        Pending,  // the byte was taken (or skipped while hunting); no frame ended
        Good,     // the byte was the sum byte of a good frame, now in frameBuffer
        Bad,      // the byte was a sum byte that did not match; the frame is dropped
        TooLong,  // a 49th byte was stored with no sum byte due: the attempt is dropped
    };

    // One received byte. While parsing is disabled every byte puts the parser back to hunting.
    Result feed(uint8_t b, bool parsingEnabled)
    {
        if (!parsingEnabled) {
            frameState_ = 0;
            return Result::Pending;
        }
        return step(b);
    }

    // The state table. frameState is the position expected next, 0 while hunting.
    Result step(uint8_t b)
    {
        switch (frameState_) {
        case 0:
            if (b == protocol::kFrameHeader) {
                frameBuffer_[0] = b;
                frameSum_ = b;
                frameState_ = 2;
            }
            return Result::Pending;
        case 2:
            if (b == protocol::kFrameHeader) {
                frameBuffer_[1] = b;
                frameSum_ = static_cast<uint8_t>(frameSum_ + b);
                frameState_ = 3;
            } else {
                frameState_ = 0;
            }
            return Result::Pending;
        case 3:
        case 4:
            frameBuffer_[frameState_ - 1] = b;
            frameSum_ = static_cast<uint8_t>(frameSum_ + b);
            ++frameState_;
            return Result::Pending;
        default: {
            // 5..49: a data byte, or the sum byte at position N + 5.
            const int position = frameState_;
            // Holds by construction; checked so that no write can leave the buffer.
            if (position < 5 || position > static_cast<int>(protocol::kMaxFrameLength)) {
                frameState_ = 0;
                return Result::Pending;
            }
            frameBuffer_[position - 1] = b;
            if (position == frameBuffer_[3] + 5) {
                frameState_ = 0;
                return frameSum_ == b ? Result::Good : Result::Bad;
            }
            frameSum_ = static_cast<uint8_t>(frameSum_ + b);
            if (++frameState_ > static_cast<int>(protocol::kMaxFrameLength)) {
                frameState_ = 0;
                return Result::TooLong;
            }
            return Result::Pending;
        }
        }
    }

    // Back to hunting (the port was opened). frameBuffer keeps its bytes.
    void reset() { frameState_ = 0; }

    const FrameBuffer& frameBuffer() const { return frameBuffer_; }
    int frameState() const { return frameState_; }
    uint8_t frameSum() const { return frameSum_; }

private:
    FrameBuffer frameBuffer_{}; // never cleared: later frames overwrite only what they carry
    int frameState_ = 0;
    uint8_t frameSum_ = 0;
};
