/*
 * Drives ReceiveRoad, the receive path that takes bytes one at a time, counts them, captures hex
 * text, finds frames and decodes them. From decoded frames it produces label texts, chart samples,
 * attitude samples and angle statistics. The Road fixture wires a road to shared curve, attitude
 * and hex-capture state and to a fake seconds clock, which logs how many frames had been fed each
 * time it is read. feed pushes a chunk byte by byte, then takes the chunk's label updates, one per
 * label with its last text. Other tests cover the frame rate measured every 101 frames, thread
 * wakeups under the shared locks and quaternion angle clamping.
 */
#include "link/angle_stats.h"
#include "link/frame_decoder.h"
#include "link/protocol.h"
#include "link/receive_road.h"
#include "module_frames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cmath>
#include <map>
#include <thread>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;
using Updates = std::vector<std::pair<std::string, std::string>>;

namespace {

// Builds a data frame with the protocol's header, length and byte-sum, so any type and data become
// a frame that passes the sum check.
Bytes frame(uint8_t type, const Bytes& data) { return protocol::buildDataFrame(type, data); }

// High byte first in two's complement: pair(-2) is FF FE and pair(9000) is 23 28.
Bytes pair(int16_t v) { return {static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8), static_cast<uint8_t>(v)}; }

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct Road {
    CurveShared curves;
    AttitudeShared attitude;
    HexCapture hex;
    int second = 0;
    std::vector<int> clockReadsAtFrame; // good frames fed so far when the clock was read
    int goodFramesFed = 0;
    // The fake clock returns whatever second a test set. Only feedFrame advances goodFramesFed, so
    // clockReadsAtFrame shows which counted frame caused each read.
    ReceiveRoad road{curves, attitude, hex, [this] {
                         clockReadsAtFrame.push_back(goodFramesFed);
                         return second;
                     }};
    // Parsing starts on with neither attitude source ticked, as the tests rely on when they leave
    // these inputs alone.
    ReceiveRoad::Inputs inputs{true, false, false};

    Updates feed(const Bytes& bytes)
    {
        for (uint8_t b : bytes)
            road.processReceivedByte(b, inputs);
        return road.takeLabelUpdates();
    }

    // Feeds whole frames one at a time, counting them for the fake clock.
    Updates feedFrame(const Bytes& f)
    {
        ++goodFramesFed;
        return feed(f);
    }

    // take moves the captured text out. Each call returns only what arrived since the previous
    // one, as the hex tests show.
    std::string hexText()
    {
        std::string t;
        hex.take(t);
        return t;
    }
};

std::map<std::string, std::string> asMap(const Updates& u) { return {u.begin(), u.end()}; }

std::vector<std::string> names(const Updates& u)
{
    std::vector<std::string> n;
    for (auto& [name, text] : u)
        n.push_back(name);
    return n;
}

} // namespace

TEST(ReceiveRoad, WorkedEulerFrameShowsItsAnglesAndCalibration)
{
    Road r;
    // In the data 23 28 | FF 6A | 00 E1 | FF: yaw 0x2328 = 9000 → 90.00, roll 0xFF6A = -150 →
    // -1.50, pitch 0x00E1 = 225 → 2.25. The status byte 0xFF gives 3 for all four calibrations.
    // The count label comes first, then roll, pitch and yaw.
    Updates u = r.feed(kEulerFrame);
    const Updates expected = {
        {"标签计数", "12"},   {"标签roll", "-1.50"}, {"标签pitch", "2.25"},   {"标签yaw", "90.00"},
        {"标签sys校准", "3"}, {"标签gyro校准", "3"}, {"标签acc校准", "3"}, {"标签mag校准", "3"},
    };
    EXPECT_EQ(u, expected);
    EXPECT_EQ(r.road.bytesReceived(), 12);
}

TEST(ReceiveRoad, BadSumChangesNothingButTheCount)
{
    Road r;
    Bytes bad = kEulerFrame;
    bad.back() = 0x58;
    r.hex.hexViewRunning = true;
    // A failed sum yields only the byte count. The rate meter does not count the frame, and its
    // hex text gets no line break.
    EXPECT_EQ(r.feed(bad), (Updates{{"标签计数", "12"}}));
    EXPECT_EQ(r.road.rateMeter().rateFrameCount(), 0);
    EXPECT_EQ(r.hexText(), "5A 5A 08 07 23 28 FF 6A 00 E1 FF 58 ");
}

TEST(ReceiveRoad, ValueTexts)
{
    struct Case {
        const char* name;
        Bytes stream;
        std::map<std::string, std::string> shown;
    };
    // Yaw is read unsigned and roll and pitch signed, all divided by 100. Acceleration is shown as
    // a plain integer. Quaternion parts are divided by 10000 and shown with four decimals. The
    // status byte gives two bits per calibration from the top: 0x1B = 00 01 10 11 → 0, 1, 2, 3.
    const Case cases[] = {
        {"yaw FF FF is unsigned", eulerFrame(0xFFFF, 0, 0), {{"标签yaw", "655.35"}, {"标签roll", "0.00"}}},
        {"roll 80 00", eulerFrame(0, -32768, 32767), {{"标签roll", "-327.68"}, {"标签pitch", "327.67"}}},
        {"acceleration FF 6A", frame(0x01, {0xFF, 0x6A, 0x00, 0x00, 0x7F, 0xFF, 0x00}),
         {{"标签accx", "-150"}, {"标签accy", "0"}, {"标签accz", "32767"}}},
        {"status 0x1B", frame(0x00, {0x1B}),
         {{"标签sys校准", "0"}, {"标签gyro校准", "1"}, {"标签acc校准", "2"}, {"标签mag校准", "3"}}},
        {"quaternion texts", quaternionFrame(7071, -12, 10000, -32768, 0x00),
         {{"标签q0", "0.7071"}, {"标签q1", "-0.0012"}, {"标签q2", "1.0000"}, {"标签q3", "-3.2768"}}},
    };
    for (const Case& c : cases) {
        Road r;
        auto shown = asMap(r.feed(c.stream));
        for (auto& [label, text] : c.shown)
            EXPECT_EQ(shown[label], text) << c.name << ": " << label;
    }
}

TEST(ReceiveRoad, TypeZeroChangesOnlyCalibrationFromPosition5)
{
    Road r;
    r.feed(kEulerFrame);
    Updates u = r.feed(frame(0x00, {0x1B}));
    // The count is 12 + 6 = 18, and the type-0 frame touches only the four calibration labels,
    // read from its single data byte.
    EXPECT_EQ(u, (Updates{{"标签计数", "18"},
                          {"标签sys校准", "0"},
                          {"标签gyro校准", "1"},
                          {"标签acc校准", "2"},
                          {"标签mag校准", "3"}}));
}

TEST(ReceiveRoad, BlocksStandInBitOrderFromPosition5)
{
    Road r;
    // MAG and Q4: the quaternion at positions 11 to 18, the status byte at 19.
    Bytes data = join({pair(1), pair(-2), pair(3), pair(5000), pair(-5000), pair(2500), pair(1), {0x1B}});
    // The bit order is ACC, MAG, GYRO, EULER, Q4. Type 0x12 therefore has mag first and the
    // quaternion next, and 5000 / 10000 shows as 0.5000.
    Updates u = r.feed(frame(0x12, data));
    EXPECT_EQ(names(u), (std::vector<std::string>{"标签计数", "标签magx", "标签magy", "标签magz", "标签q0", "标签q1",
                                                  "标签q2", "标签q3", "标签sys校准", "标签gyro校准", "标签acc校准",
                                                  "标签mag校准"}));
    auto shown = asMap(u);
    EXPECT_EQ(shown["标签magy"], "-2");
    EXPECT_EQ(shown["标签q0"], "0.5000");
    EXPECT_EQ(shown["标签q3"], "0.0001");
    EXPECT_EQ(shown["标签gyro校准"], "1");

    // All five blocks: ACC, MAG, GYRO, EULER, Q4, then the status byte.
    Road all;
    Bytes full = join({pair(-150), pair(2), pair(3), pair(40), pair(50), pair(60), pair(-7), pair(8), pair(9),
                       pair(9000), pair(-150), pair(225), pair(10000), pair(0), pair(0), pair(0), {0xE4}});
    ASSERT_EQ(full.size(), 33u);
    Updates v = all.feed(frame(0x1F, full));
    EXPECT_EQ(names(v), (std::vector<std::string>{"标签计数", "标签accx", "标签accy", "标签accz", "标签magx", "标签magy",
                                                  "标签magz", "标签gyrox", "标签gyroy", "标签gyroz", "标签roll", "标签pitch",
                                                  "标签yaw", "标签q0", "标签q1", "标签q2", "标签q3", "标签sys校准",
                                                  "标签gyro校准", "标签acc校准", "标签mag校准"}));
    auto s = asMap(v);
    EXPECT_EQ(s["标签accx"], "-150");
    EXPECT_EQ(s["标签magz"], "60");
    EXPECT_EQ(s["标签gyrox"], "-7");
    EXPECT_EQ(s["标签yaw"], "90.00");
    EXPECT_EQ(s["标签roll"], "-1.50");
    EXPECT_EQ(s["标签q0"], "1.0000");
    EXPECT_EQ(s["标签sys校准"], "3");
    EXPECT_EQ(s["标签mag校准"], "0");
}

TEST(ReceiveRoad, ShortFrameReadsWhatEarlierFramesLeft)
{
    Road r;
    r.feed(kEulerFrame);
    // Type EULER with N = 1: yaw reads position 5 (0x00) and position 6, where this frame's own
    // sum byte 0xBD lies; roll, pitch and status are what the Euler frame left.
    auto shown = asMap(r.feed(frame(0x08, {0x00})));
    // The frame's sum is 5A + 5A + 08 + 01 + 00 = 0xBD. Yaw reads 00 BD = 189, which shows as
    // 1.89.
    EXPECT_EQ(shown["标签yaw"], "1.89");
    EXPECT_EQ(shown["标签roll"], "-1.50");
    EXPECT_EQ(shown["标签sys校准"], "3");
}

TEST(ReceiveRoad, ReservedTypeBitsCountForTheRateOnly)
{
    // Any reserved bit stops decoding, even with the ACC bit set in 0x21. The frame still counts
    // toward the rate but writes no label other than the count and no hex line break.
    for (uint8_t type : {uint8_t{0x21}, uint8_t{0x40}, uint8_t{0x80}}) {
        Road r;
        r.hex.hexViewRunning = true;
        Bytes f = frame(type, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF});
        Updates u = r.feed(f);
        EXPECT_EQ(names(u), std::vector<std::string>{"标签计数"}) << int(type);
        EXPECT_EQ(r.road.rateMeter().rateFrameCount(), 1) << int(type);
        EXPECT_EQ(r.hexText().find("\r\n"), std::string::npos) << int(type);
    }
}

TEST(ReceiveRoad, HexTextHasOneLinePerDecodedFrame)
{
    Road r;
    r.hex.hexViewRunning = true;
    r.feed(kEulerFrame);
    // Each byte is two digits and a blank, and a decoded frame ends the line with CR LF. The
    // pending flag is clear once the text has been taken.
    EXPECT_EQ(r.hexText(), "5A 5A 08 07 23 28 FF 6A 00 E1 FF 57 \r\n");
    EXPECT_EQ(r.hex.hexPendingFlag, 0);

    // Bytes outside frames run on in the line of the next frame.
    r.feed(join({{0x01, 0x5A, 0x07}, kEulerFrame}));
    EXPECT_EQ(r.hexText(), "01 5A 07 5A 5A 08 07 23 28 FF 6A 00 E1 FF 57 \r\n");

    // Collection is off: nothing is added and the flag stays clear.
    r.hex.hexViewRunning = false;
    r.feed(kEulerFrame);
    EXPECT_EQ(r.hex.hexPendingFlag, 0);
    EXPECT_EQ(r.hexText(), "");
}

TEST(ReceiveRoad, ParsingDisabledCountsAndCapturesButFindsNoFrame)
{
    Road r;
    r.hex.hexViewRunning = true;
    r.inputs.parsingEnabled = false;
    Updates u = r.feed(join({kEulerFrame, kEulerFrame}));
    EXPECT_EQ(u, (Updates{{"标签计数", "24"}}));
    // 24 bytes at three characters each, with no line break because no frame was decoded.
    EXPECT_EQ(r.hexText().size(), 24u * 3);
    EXPECT_EQ(r.road.parser().frameState(), 0);
}

TEST(ReceiveRoad, RxCountShowsEveryByteAndClears)
{
    Road r;
    // The count label follows every chunk that brings bytes.
    EXPECT_EQ(r.feed({0x00}), (Updates{{"标签计数", "1"}}));
    EXPECT_EQ(r.feed({0x01, 0x02}), (Updates{{"标签计数", "3"}}));
    r.road.clearReceivedCount();
    // Clearing queues a "0" update. A take with no bytes fed since then returns nothing.
    EXPECT_EQ(r.road.takeLabelUpdates(), (Updates{{"标签计数", "0"}}));
    EXPECT_EQ(r.feed({0x00}), (Updates{{"标签计数", "1"}}));
    EXPECT_TRUE(r.road.takeLabelUpdates().empty());
}

TEST(ReceiveRoad, ChunkReportsEachLabelOnceWithItsLastText)
{
    Road r;
    Updates u = r.feed(join({eulerFrame(100, 200, 300), eulerFrame(400, 500, 600, 0x00)}));
    // Two frames in one chunk still give eight updates, one per label. The second frame wins: yaw
    // 400 → 4.00 and status 0x00 → sys 0.
    EXPECT_EQ(u.size(), 8u);
    auto shown = asMap(u);
    EXPECT_EQ(shown["标签计数"], "24");
    EXPECT_EQ(shown["标签yaw"], "4.00");
    EXPECT_EQ(shown["标签sys校准"], "0");
}

TEST(ReceiveRoad, FrameRateCycleOf101Frames)
{
    struct Case {
        const char* name;
        int startSecond, endSecond;
        const char* shown; // nullptr: the label is not written
    };
    // The clock is read at the 2nd and 101st frame, and the rate is 100 divided by the seconds
    // between them, whole part only. So 1 s → 100hz, 4 s → 25hz, 3 s → 33hz and 59 s → 1hz. No
    // label is written when no second passed or the end second is below the start.
    const Case cases[] = {
        {"one second", 10, 11, "100hz"},
        {"four seconds", 10, 14, "25hz"},
        {"three seconds, whole part", 20, 23, "33hz"},
        {"within the start second", 10, 10, nullptr},
        {"seconds field wrapped", 58, 3, nullptr},
        {"59 seconds apart", 0, 59, "1hz"},
    };
    for (const Case& c : cases) {
        Road r;
        std::string shownAt101;
        bool written = false;
        for (int n = 1; n <= 101; ++n) {
            r.second = n < 101 ? c.startSecond : c.endSecond;
            Updates u = r.feedFrame(kEulerFrame);
            auto shown = asMap(u);
            bool rate = shown.count("标签频率") != 0;
            if (n < 101)
                ASSERT_FALSE(rate) << c.name << " frame " << n;
            else if ((written = rate))
                shownAt101 = shown["标签频率"];
        }
        EXPECT_EQ(r.clockReadsAtFrame, (std::vector<int>{2, 101})) << c.name;
        if (c.shown)
            EXPECT_EQ(shownAt101, c.shown) << c.name;
        else
            EXPECT_FALSE(written) << c.name;
    }
}

TEST(ReceiveRoad, FrameRateCyclesRepeatEvery101Frames)
{
    Road r;
    for (int n = 1; n <= 303; ++n) {
        r.second = n % 60;
        r.feedFrame(kEulerFrame);
    }
    // Each cycle is 101 frames, and its start second is read on the cycle's second frame: 2 and
    // 101, then 103 and 202, then 204 and 303.
    EXPECT_EQ(r.clockReadsAtFrame, (std::vector<int>{2, 101, 103, 202, 204, 303}));
}

TEST(ReceiveRoad, FrameRateComesBeforeTheReadouts)
{
    Road r;
    r.second = 5;
    for (int n = 1; n < 101; ++n)
        r.feedFrame(kEulerFrame);
    r.second = 6;
    Updates u = r.feedFrame(kEulerFrame);
    ASSERT_GE(u.size(), 3u);
    // The count 1212 is 101 frames × 12 bytes. The rate label comes before the decoded readouts of
    // the frame that completed the cycle.
    EXPECT_EQ(u[0], (std::pair<std::string, std::string>{"标签计数", "1212"}));
    EXPECT_EQ(u[1], (std::pair<std::string, std::string>{"标签频率", "100hz"}));
    EXPECT_EQ(u[2].first, "标签roll");
}

TEST(ReceiveRoad, RateCycleContinuesAcrossAPortClose)
{
    Road r;
    r.second = 10;
    for (int n = 1; n <= 50; ++n)
        r.feedFrame(kEulerFrame);
    // Port closed: bytes arrive with parsing off and count for nothing; then the port reopens.
    r.inputs.parsingEnabled = false;
    // These bytes arrive with parsing off, so no frame counts toward the cycle and the clock is
    // not read.
    r.feed(join({kEulerFrame, kEulerFrame}));
    r.inputs.parsingEnabled = true;
    r.road.resetParser();
    r.second = 30;
    std::string shown;
    for (int n = 51; n <= 101; ++n)
        shown = asMap(r.feedFrame(kEulerFrame))["标签频率"];
    // Neither disabled parsing nor resetParser restarts the cycle. Frame 101 reads second 30,
    // giving 100 / (30 - 10) = 5hz.
    EXPECT_EQ(r.clockReadsAtFrame, (std::vector<int>{2, 101}));
    EXPECT_EQ(shown, "5hz");
}

TEST(ReceiveRoad, HexTextTakenWhileBytesArrive)
{
    Road r;
    r.hex.hexViewRunning = true;
    std::atomic<bool> done{false};
    std::string taken;
    std::thread viewer([&] {
        std::string chunk;
        while (!done.load()) {
            if (r.hex.take(chunk))
                taken += chunk;
            std::this_thread::yield();
        }
        // One more take after the producer stops collects text that arrived after the viewer's
        // last loop.
        if (r.hex.take(chunk))
            taken += chunk;
    });
    std::string expected;
    for (int n = 0; n < 2000; ++n) {
        r.feed(kEulerFrame);
        expected += "5A 5A 08 07 23 28 FF 6A 00 E1 FF 57 \r\n";
    }
    done = true;
    viewer.join();
    // The joined chunks must equal exactly 2000 lines, so no text is lost or repeated between
    // concurrent takes.
    EXPECT_EQ(taken, expected);
}

namespace {

// Whether the action notifies a thread that waits on `stored` under `lock`.
bool wakesAWaiter(std::mutex& lock, std::condition_variable& stored, const std::function<void()>& action)
{
    bool waiting = false;
    std::cv_status status = std::cv_status::timeout;
    std::thread waiter([&] {
        std::unique_lock held(lock);
        waiting = true;
        // Only a notify ends this wait early; a missing one shows as a timeout.
        status = stored.wait_for(held, std::chrono::seconds(20));
    });
    // The waiter sets waiting under the lock and gives the lock up only inside wait_for. When this
    // loop sees waiting, the waiter is already blocked, so the action's notify cannot come too
    // early.
    for (;;) {
        std::lock_guard held(lock); // held by the waiter until it waits
        if (waiting)
            break;
    }
    action();
    waiter.join();
    return status == std::cv_status::no_timeout;
}

} // namespace

TEST(ReceiveRoad, StoredSamplesWakeTheCurveThreadWithTheRepaintAndTheAttitudeThreadAtOnce)
{
    Road r;
    r.curves.curvesRunning = true;
    // curveSamplesWaiting is true when samples have been stored since the last wake. The curve
    // thread is woken along with the repaint, not as each frame arrives.
    EXPECT_FALSE(r.road.curveSamplesWaiting());
    r.feed(eulerBurst({10, -20}));
    EXPECT_EQ(r.curves.newSamples.size(), 2u);
    EXPECT_TRUE(r.road.curveSamplesWaiting());
    EXPECT_TRUE(wakesAWaiter(r.curves.curveLock, r.curves.sampleStored, [&] { r.road.wakeCurveThread(); }));
    EXPECT_FALSE(r.road.curveSamplesWaiting()) << "woken once for the samples stored since the last wake";

    r.feed(kEulerFrame);
    // While newSamples still holds samples from before the wake, new frames do not set the waiting
    // mark again.
    EXPECT_FALSE(r.road.curveSamplesWaiting()) << "the thread has not taken the samples it was woken for";
    r.curves.newSamples.clear();   // taken
    r.feed(kEulerFrame);
    EXPECT_TRUE(r.road.curveSamplesWaiting());

    r.inputs.eulerSourceTicked = true;
    // With the Euler source ticked, an Euler frame notifies the attitude waiter during feed itself
    // and sets mode 1.
    EXPECT_TRUE(wakesAWaiter(r.attitude.attitudeLock, r.attitude.sampleStored, [&] { r.feed(kEulerFrame); }));
    EXPECT_EQ(r.attitude.attitudeSample.mode, 1);
}

TEST(ReceiveRoad, FramesOfOneChunkEachStoreASampleInOrder)
{
    Road r;
    r.curves.curvesRunning = true;
    // eulerBurst gives one frame per roll value. Each frame of a single chunk stores its own
    // sample, in stream order.
    r.feed(eulerBurst({10, -20, 30}));
    ASSERT_EQ(r.curves.newSamples.size(), 3u);
    EXPECT_EQ(r.curves.newSamples[0].roll, 10.0);
    EXPECT_EQ(r.curves.newSamples[1].roll, -20.0);
    EXPECT_EQ(r.curves.newSamples[2].roll, 30.0);
}

TEST(ReceiveRoad, StatisticsSequence)
{
    Road r;
    r.road.angleStats().statsEnabled = 1;
    // eulerFrame takes yaw, roll, pitch in that order. This gives roll 10, pitch -2 and yaw 90,
    // and the statistics labels precede the angle readouts.
    Updates first = r.feed(eulerFrame(9000, 1000, -200));
    const std::vector<std::string> order = {"标签计数",  "标签roll1", "标签roll2", "标签roll3", "标签pitch3",
                                            "标签pitch2", "标签pitch1", "标签yaw3",  "标签yaw2",  "标签yaw1",
                                            "标签roll",  "标签pitch", "标签yaw",   "标签sys校准", "标签gyro校准",
                                            "标签acc校准", "标签mag校准"};
    EXPECT_EQ(names(first), order);
    auto s = asMap(first);
    EXPECT_EQ(s["标签roll1"], "10.00");
    EXPECT_EQ(s["标签roll2"], "10.00");
    EXPECT_EQ(s["标签roll3"], "0.00");
    EXPECT_EQ(s["标签pitch3"], "-2.00");
    EXPECT_EQ(s["标签yaw1"], "0.00");

    r.feed(eulerFrame(9000, 1250, -200));
    s = asMap(r.feed(eulerFrame(9000, 900, -200)));
    // Roll runs 10, 12.5, 9. roll1 keeps the largest, 12.50, roll2 the smallest, 9.00, and roll3
    // their difference, 3.50. Pitch stays -2, so pitch1 shows a 0.00 difference.
    EXPECT_EQ(s["标签roll1"], "12.50");
    EXPECT_EQ(s["标签roll2"], "9.00");
    EXPECT_EQ(s["标签roll3"], "3.50");
    EXPECT_EQ(s["标签pitch1"], "0.00");

    // Off and on again with no Euler block in between: the old extremes continue.
    r.road.angleStats().statsEnabled = 0;
    r.road.angleStats().statsEnabled = 1;
    s = asMap(r.feed(eulerFrame(9000, 1100, -200)));
    EXPECT_EQ(s["标签roll1"], "12.50");
    EXPECT_EQ(s["标签roll2"], "9.00");

    // An Euler block while off clears the mark: the next one starts afresh.
    r.road.angleStats().statsEnabled = 0;
    Updates off = r.feed(eulerFrame(9000, 1100, -200));
    EXPECT_EQ(asMap(off).count("标签roll1"), 0u);
    // An Euler block that arrives while statistics are off clears statsInitialised. The next
    // enabled block then sets every extreme from its own values, roll 11 for both.
    EXPECT_EQ(r.road.angleStats().statsInitialised, 0);
    r.road.angleStats().statsEnabled = 1;
    s = asMap(r.feed(eulerFrame(100, 1100, 300)));
    EXPECT_EQ(s["标签roll1"], "11.00");
    EXPECT_EQ(s["标签roll2"], "11.00");
    EXPECT_EQ(s["标签yaw3"], "1.00");
    EXPECT_EQ(s["标签pitch2"], "3.00");
}

TEST(AngleStats, ChangesOnlyBeyondTheTolerance)
{
    AngleStats s;
    s.statsEnabled = 1;
    s.update(10.0, 0.0, 0.0);
    // Moves of 5e-8 stay within the tolerance, so the extremes hold. Moves of 2e-7 go beyond it
    // and are taken.
    s.update(10.00000005, -0.00000005, 0.0);
    EXPECT_EQ(s.rollMax, 10.0);
    EXPECT_EQ(s.pitchMin, 0.0);
    s.update(10.0000002, -0.0000002, 0.0);
    EXPECT_EQ(s.rollMax, 10.0000002);
    EXPECT_EQ(s.pitchMin, -0.0000002);
    // A new maximum is not also tested as a minimum, and a value between stays out.
    s.update(5.0, 0.0, 0.0);
    EXPECT_EQ(s.rollMin, 5.0);
    EXPECT_EQ(s.rollMax, 10.0000002);
}

TEST(ReceiveRoad, ChartSampleOnlyWhileCurvesRun)
{
    Road r;
    r.curves.chartSample.roll = 123.0;
    r.feed(kEulerFrame);
    // With curves not running, a decoded frame touches neither chartSample nor newSamples.
    EXPECT_EQ(r.curves.chartSample.roll, 123.0);
    EXPECT_TRUE(r.curves.newSamples.empty());

    r.curves.curvesRunning = true;
    r.feed(frame(0x01, join({pair(-150), pair(2), pair(3), {0}})));
    EXPECT_EQ(r.curves.chartSample.accX, -150);
    EXPECT_EQ(r.curves.chartSample.accZ, 3);
    EXPECT_EQ(r.curves.chartSample.roll, 123.0) << "a frame without Euler leaves the angles";
    ASSERT_EQ(r.curves.newSamples.size(), 1u);
    EXPECT_EQ(r.curves.newSamples[0].accX, -150);
    // Each sample copies chartSample, so it carries the last value of every block. Roll stays 123
    // from before.
    EXPECT_EQ(r.curves.newSamples[0].roll, 123.0);

    r.feed(kEulerFrame);
    EXPECT_EQ(r.curves.chartSample.roll, -1.5);
    EXPECT_EQ(r.curves.chartSample.pitch, 2.25);
    EXPECT_EQ(r.curves.chartSample.yaw, 90.0);
    ASSERT_EQ(r.curves.newSamples.size(), 2u);
    EXPECT_EQ(r.curves.newSamples[1].roll, -1.5);
    EXPECT_EQ(r.curves.newSamples[1].accX, -150) << "each sample carries the blocks' last values";

    // Every decoded frame stores a sample, whatever it carries; a reserved one does not.
    r.feed(frame(0x80, {0}));
    EXPECT_EQ(r.curves.newSamples.size(), 2u);
    r.feed(frame(0x00, {0}));
    ASSERT_EQ(r.curves.newSamples.size(), 3u);
    EXPECT_EQ(r.curves.newSamples[2].yaw, 90.0);

    Road g;
    g.curves.curvesRunning = true;
    // 0x06 is MAG plus GYRO: mag fills the first six data bytes and gyro the next six.
    g.feed(frame(0x06, join({pair(1), pair(2), pair(3), pair(4), pair(5), pair(6), {0}})));
    EXPECT_EQ(g.curves.chartSample.magX, 1);
    EXPECT_EQ(g.curves.chartSample.magZ, 3);
    EXPECT_EQ(g.curves.chartSample.gyroX, 4);
    EXPECT_EQ(g.curves.chartSample.gyroZ, 6);
}

TEST(ReceiveRoad, AttitudeSampleFollowsTheTickedSource)
{
    Road r;
    r.attitude.attitudeSample.angle = 7.0;
    r.feed(kEulerFrame);
    r.feed(quaternionFrame(7071, 0, 0, 1, 0x00));
    // With no source ticked, the attitude sample is not touched, whatever frame arrives.
    EXPECT_EQ(r.attitude.attitudeSample.mode, 0) << "no source ticked";

    r.inputs.eulerSourceTicked = true;
    r.feed(quaternionFrame(7071, 0, 0, 1, 0x00));
    EXPECT_EQ(r.attitude.attitudeSample.mode, 0) << "Euler source, quaternion frame";
    r.feed(kEulerFrame);
    const AttitudeSample& a = r.attitude.attitudeSample;
    EXPECT_EQ(a.mode, 1);
    EXPECT_EQ(a.u, 1.5);
    EXPECT_EQ(a.v, 2.25);
    // An Euler sample is u = -roll, v = pitch and w = -yaw: -(-1.5), 2.25 and -90.
    EXPECT_EQ(a.w, -90.0);
    EXPECT_EQ(a.angle, 7.0) << "an Euler sample leaves the angle";

    r.inputs.eulerSourceTicked = false;
    r.inputs.quaternionSourceTicked = true;
    r.feed(quaternionFrame(7071, 1000, -2000, 3000, 0x00));
    EXPECT_EQ(a.mode, 2);
    EXPECT_EQ(a.u, -0.1);
    EXPECT_EQ(a.v, 0.3);
    // A quaternion sample is u = -q1, v = q3 and w = q2: 1000, 3000 and -2000 over 10000 give
    // -0.1, 0.3 and -0.2.
    EXPECT_EQ(a.w, -0.2);
    EXPECT_NEAR(a.angle, 90.05, 0.01);
    r.feed(kEulerFrame);
    EXPECT_EQ(a.mode, 2) << "quaternion source, Euler frame";
}

TEST(QuaternionAngle, DivisorAndClamping)
{
    struct Case {
        double q0, q3, degrees;
    };
    const double pi = std::acos(-1.0);
    // q0 is held to [-1, 1]. When q3 is above 1e-7 the angle is acos(q0), otherwise -acos(-q0),
    // times 180 / 3.14 × 2. For example acos(0.7071) ≈ 0.7854 rad gives about 90.05, and q0 = 1
    // with q3 = 0 gives -acos(-1), about -360.18.
    const Case cases[] = {
        {0.7071, 0.5, std::acos(0.7071) * 180 / 3.14 * 2},
        {1.0, 0.0, -pi * 180 / 3.14 * 2},
        {0.0, 1e-7, -(pi / 2) * 180 / 3.14 * 2}, // q3 not above 1e-7: -acos(-0)
        {0.0, 2e-7, (pi / 2) * 180 / 3.14 * 2},
        {3.2767, 0.5, 0.0},                 // clamped to 1
        {-3.2768, 0.5, pi * 180 / 3.14 * 2}, // clamped to -1
        {3.2767, 0.0, -pi * 180 / 3.14 * 2},
        {-3.2768, -1.0, -0.0},
    };
    for (const Case& c : cases) {
        double a = quaternionAngleDegrees(c.q0, c.q3);
        EXPECT_FALSE(std::isnan(a));
        EXPECT_DOUBLE_EQ(a, c.degrees) << c.q0 << ", " << c.q3;
    }
    EXPECT_NEAR(quaternionAngleDegrees(0.7071, 0.5), 90.05, 0.005);
    EXPECT_NEAR(quaternionAngleDegrees(1.0, 0.0), -360.18, 0.005);
}

TEST(ReceiveRoad, OutOfRangeQuaternionGivesNoNaN)
{
    Road r;
    r.inputs.quaternionSourceTicked = true;
    auto shown = asMap(r.feed(quaternionFrame(32767, 0, 0, 5000, 0x00)));
    // q0 = 32767 / 10000 is shown as 3.2767 but held to 1 for the angle: acos(1) = 0, so no NaN.
    EXPECT_EQ(shown["标签q0"], "3.2767");
    EXPECT_EQ(r.attitude.attitudeSample.angle, 0.0);
    r.feed(quaternionFrame(-32768, 0, 0, 5000, 0x00));
    // -3.2768 is held to -1 and q3 = 0.5 is above 1e-7, so the angle is acos(-1) × 180 / 3.14 × 2.
    EXPECT_DOUBLE_EQ(r.attitude.attitudeSample.angle, std::acos(-1.0) * 180 / 3.14 * 2);
}
