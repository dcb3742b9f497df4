// The queue of curve samples between the frame decoder and the curve thread.
#include "link/chart_samples.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

ChartSample sampleNumbered(std::size_t n)
{
    ChartSample s;
    s.roll = static_cast<double>(n);
    s.magZ = static_cast<int16_t>(n % 30000);
    return s;
}

// Pushes samples numbered from..to (inclusive); whether each push found the queue empty.
std::vector<bool> pushNumbered(ChartSampleQueue& q, std::size_t from, std::size_t to)
{
    std::vector<bool> foundEmpty;
    for (std::size_t n = from; n <= to; ++n)
        foundEmpty.push_back(q.push(sampleNumbered(n)));
    return foundEmpty;
}

// The queue holds exactly the samples numbered first, first + 1, … in that order.
void expectNumbered(const ChartSampleQueue& q, std::size_t first, std::size_t count)
{
    ASSERT_EQ(q.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(q[i].roll, static_cast<double>(first + i)) << "position " << i;
        ASSERT_EQ(q[i].magZ, static_cast<int16_t>((first + i) % 30000)) << "position " << i;
    }
}

TEST(ChartSampleQueue, HoldsAMinuteOfTheFastestStream)
{
    EXPECT_GE(ChartSampleQueue::kCapacity, 303u * 60u);
}

TEST(ChartSampleQueue, KeepsEverySampleInOrderUpToItsCapacityThenTheNewest)
{
    constexpr std::size_t kCap = ChartSampleQueue::kCapacity;
    struct Case {
        std::size_t pushed;
        std::size_t firstKept;
        uint64_t dropped;
    };
    // Within the first room, across each growth, exactly full, and past the bound.
    const Case cases[] = {{1, 1, 0}, {64, 1, 0}, {65, 1, 0}, {300, 1, 0}, {kCap - 1, 1, 0},
                          {kCap, 1, 0}, {kCap + 1, 2, 1}, {kCap + 5, 6, 5}, {3 * kCap + 7, 2 * kCap + 8, 2 * kCap + 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pushed);
        ChartSampleQueue q;
        const std::vector<bool> foundEmpty = pushNumbered(q, 1, c.pushed);
        EXPECT_TRUE(foundEmpty.front()) << "the first sample finds the queue empty";
        EXPECT_EQ(std::count(foundEmpty.begin(), foundEmpty.end(), true), 1);
        expectNumbered(q, c.firstKept, c.pushed - c.firstKept + 1);
        EXPECT_EQ(q.dropped(), c.dropped);
    }
}

TEST(ChartSampleQueue, TakeAllMovesTheSamplesInOrderAndLeavesItEmpty)
{
    constexpr std::size_t kCap = ChartSampleQueue::kCapacity;
    ChartSampleQueue q;
    ChartSampleQueue taken;
    pushNumbered(taken, 1000, 1010);   // what a previous pass took: replaced
    pushNumbered(q, 1, kCap + 10);     // the oldest ten made room
    q.takeAll(taken);
    EXPECT_TRUE(q.empty());
    expectNumbered(taken, 11, kCap);

    // The queue goes on with the taker's old storage; the drops it counted stay with it.
    EXPECT_TRUE(q.push(sampleNumbered(1)));
    pushNumbered(q, 2, 500);
    expectNumbered(q, 1, 500);
    EXPECT_EQ(q.dropped(), 10u);
    q.takeAll(taken);
    expectNumbered(taken, 1, 500);
    EXPECT_EQ(taken.dropped(), 0u);

    q.takeAll(taken);
    EXPECT_TRUE(taken.empty()) << "taking from an empty queue leaves nothing";
}

} // namespace
