#pragma once
// The decoded values the curve plotter draws, and the queue that carries them from the frame
// decoder to the curve thread.
#include <cstddef>
#include <cstdint>
#include <vector>

// Latest decoded values for the curve plotter, as decoded (no sign, scale or truncation).
struct ChartSample {
    double roll = 0, pitch = 0, yaw = 0;
    int16_t accX = 0, accY = 0, accZ = 0;
    int16_t gyroX = 0, gyroY = 0, gyroZ = 0;
    int16_t magX = 0, magY = 0, magZ = 0;
};

// The samples stored since the curve thread last took them, oldest first: one per decoded
// frame, so that every frame gets its own step of the sweep however many come between two
// passes (a burst read at once, a window thread held up). The room grows as needed up to a
// minute of the fastest stream the line carries; beyond that the oldest sample makes room for
// the newest, and the drop is counted.
class ChartSampleQueue {
public:
    // 115200 baud carries 11,520 bytes a second: 303 frames of all five blocks (38 bytes).
    static constexpr std::size_t kFastestFramesPerSecond = 303;
    static constexpr std::size_t kCapacity = kFastestFramesPerSecond * 60;

    // Returns whether the queue was empty, that is, whether the curve thread may be waiting.
    bool push(const ChartSample& sample);

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // The i-th sample, oldest first.
    const ChartSample& operator[](std::size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
    // Samples dropped to make room, since the queue was made.
    uint64_t dropped() const { return dropped_; }

    void clear() { head_ = size_ = 0; }
    // Moves every sample into `to` (emptied first) and empties this queue. Only the storage
    // changes hands, so a pass takes any number of samples at once, and at a steady pace
    // neither queue allocates.
    void takeAll(ChartSampleQueue& to);

private:
    void grow();

    std::vector<ChartSample> ring_;   // its size is the room the queue has now
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    uint64_t dropped_ = 0;
};
