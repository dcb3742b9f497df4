/*
 * A growable ring: push writes behind head_, doubling the storage up to kCapacity, then overwrites
 * the oldest; takeAll hands over the storage whole.
 */
#include "link/chart_samples.h"

#include <algorithm>
#include <utility>

namespace {
// The first room: more than a window repaint brings at the fastest stream (303 × 40 ms = 12).
constexpr std::size_t kFirstRoom = 64;
} // namespace

bool ChartSampleQueue::push(const ChartSample& sample)
{
    if (size_ == ring_.size()) {
        // Full at kCapacity: the newest takes the oldest slot and head_ advances, so size_ stays
        // put.
        if (ring_.size() == kCapacity) {
            ring_[head_] = sample;
            head_ = (head_ + 1) % ring_.size();
            ++dropped_;
            return false;
        }
        grow();
    }
    ring_[(head_ + size_) % ring_.size()] = sample;
    return ++size_ == 1;
}

void ChartSampleQueue::grow()
{
    // An empty ring gets 64 (0 × 2 clamped up), then 128 and so on, capped at 18180; copying
    // oldest-first lets head_ restart at 0.
    std::vector<ChartSample> larger(std::clamp(ring_.size() * 2, kFirstRoom, kCapacity));
    for (std::size_t i = 0; i < size_; ++i)
        larger[i] = (*this)[i];
    ring_.swap(larger);
    head_ = 0;
}

void ChartSampleQueue::takeAll(ChartSampleQueue& to)
{
    to.clear();
    ring_.swap(to.ring_);
    std::swap(head_, to.head_);
    std::swap(size_, to.size_);
}
