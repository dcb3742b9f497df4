#pragma once
// Frames per second, one reading per 101 good frames, from the seconds field of the clock.
#include <functional>

class FrameRateMeter {
public:
    // Gives the seconds field (0..59) of the current local time.
    using SecondsClock = std::function<int()>;

    static int localSecondOfMinute();

    explicit FrameRateMeter(SecondsClock clock = localSecondOfMinute) : clock_(std::move(clock)) {}

    // One call per good frame. 0, or 100 divided by the whole seconds between the start second
    // (read at the 2nd frame of a cycle) and the seconds field at the 101st. A cycle that ends
    // in its start second or whose seconds field wrapped past 59 reads 0.
    int measureFrameRate()
    {
        if (rateFrameCount_ == 1) {
            rateStartSecond_ = clock_();
            rateFrameCount_ = 2;
            return 0;
        }
        if (rateFrameCount_ == 100) {
            rateFrameCount_ = 0;
            int now = clock_();
            return now > rateStartSecond_ ? 100 / (now - rateStartSecond_) : 0;
        }
        ++rateFrameCount_;
        return 0;
    }

    int rateFrameCount() const { return rateFrameCount_; }
    int rateStartSecond() const { return rateStartSecond_; }

private:
    SecondsClock clock_;
    int rateFrameCount_ = 0;
    int rateStartSecond_ = 0;
};
