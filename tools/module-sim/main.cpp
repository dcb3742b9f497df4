// module-sim: a simulated attitude module on a pseudo-terminal. Prints the terminal's path as
// its first line on stdout, then streams data frames and answers commands until it is stopped.
// See README.md next to this file.
#include "command_reader.h"
#include "module_state.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <random>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Filled only by parseOptions(). The three shares hold fractions from 0 to 1, because percent()
// has already divided by 100.
struct Options {
    uint8_t mask = 0x38;
    bool flood = false;
    double badSumShare = 0;   // 0 to 1
    double noiseShare = 0;
    double cutShare = 0;
    // Only frames counted in streamed_ reach this limit, so answers to queries never do.
    long frameLimit = -1;     // stream frames before the stream stops; -1 no limit
    // Seconds measured from streamStart_; a negative value means no limit.
    double secondLimit = -1;
    uint32_t seed = 1;
    bool waitForHost = false; // no stream until the host's first command
    double noiseRate = 0;     // bytes/s of noise in place of the frames; 0 sends frames
};

// Counters printed by report() when the stream ends and again when the program stops.
struct Stats {
    long frames = 0;      // frames put on the line, whole or not
    long good = 0;        // whole frames with a correct sum
    long corrupted = 0;
    long cut = 0;
    long noiseBytes = 0;
    long dropped = 0;     // frames not sent because the line was full (nobody reading)
    long droppedNoise = 0; // noise bytes not sent for the same reason
    long answers = 0;     // frames sent in answer to a query command
    long long bytes = 0;  // bytes written to the line
};

// Set only by onSignal(). The main loop tests it on each pass, and a signal arriving during poll()
// shows up there as EINTR.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

// Exits with status 2 in every case, --help included.
[[noreturn]] void usage(const char* why)
{
    std::fprintf(stderr,
        "module-sim: %s\n"
        "usage: module-sim [--mask HEX] [--flood] [--bad-sum PCT] [--noise PCT] [--cut PCT]\n"
        "                  [--frames N] [--seconds S] [--wait] [--seed N] [--noise-rate BYTES]\n",
        why);
    std::exit(2);
}

// Rejects empty text, trailing characters and values outside 0 to 100; for example, "12.5" gives
// 0.125.
double percent(const char* text)
{
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || v < 0 || v > 100)
        usage("a share must be a percentage from 0 to 100");
    return v / 100.0;
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the value it returns, so the outer loop never reads that value as an
        // option.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                usage(("missing value after " + arg).c_str());
            return argv[++i];
        };
        if (arg == "--mask") {
            // Parsed in base 16, so "38" and "0x38" both give 0x38.
            const unsigned long m = std::strtoul(value(), nullptr, 16);
            if (m > 0xFF)
                usage("the mask is one byte");
            o.mask = static_cast<uint8_t>(m);
        } else if (arg == "--flood") {
            o.flood = true;
        } else if (arg == "--bad-sum") {
            o.badSumShare = percent(value());
        } else if (arg == "--noise") {
            o.noiseShare = percent(value());
        } else if (arg == "--cut") {
            o.cutShare = percent(value());
        } else if (arg == "--frames") {
            // A negative count keeps the stream unlimited.
            o.frameLimit = std::strtol(value(), nullptr, 10);
        } else if (arg == "--seconds") {
            o.secondLimit = std::strtod(value(), nullptr);
        } else if (arg == "--wait") {
            o.waitForHost = true;
        } else if (arg == "--noise-rate") {
            char* end = nullptr;
            const char* text = value();
            o.noiseRate = std::strtod(text, &end);
            if (end == text || *end != '\0' || o.noiseRate <= 0)
                usage("the noise rate is a positive number of bytes a second");
        } else if (arg == "--seed") {
            o.seed = static_cast<uint32_t>(std::strtoul(value(), nullptr, 10));
        } else if (arg == "--help" || arg == "-h") {
            usage("help");
        } else {
            usage(("unknown option " + arg).c_str());
        }
    }
    return o;
}

// Frames per second for an output-content mask: 0x40 gives 100, 0x20 gives 50, neither stops
// continuous output (the module then only answers queries).
int rateOf(uint8_t mask)
{
    // The 100 Hz bit is tested first, so a mask with both bits set (0x60) gives 100.
    if (mask & sim::k100Hz)
        return 100;
    if (mask & sim::k50Hz)
        return 50;
    return 0;
}

// Maps a query command's code to the single block its answer carries; 0 tells obey() the code is
// not a query.
uint8_t queryBlock(uint8_t code)
{
    switch (code) {
    case 0x45: return sim::kEuler;
    case 0x55: return sim::kQuat;
    case 0x15: return sim::kAcc;
    case 0x25: return sim::kGyro;
    case 0x35: return sim::kMag;
    default: return 0;
    }
}

// Each run() pass stops the stream once its limit is reached, queues due bytes in out_ through
// stream(), then waits in poll(). Commands it reads are fed to reader_ and obeyed, and out_ is
// drained through the non-blocking master.
class Simulator {
public:
    Simulator(const Options& options, int master)
        : options_(options), master_(master), random_(options.seed), mask_(options.mask),
          streaming_(!options.waitForHost)
    {
        // start_ drives the simulated motion, calibrated_ the calibration levels, streamStart_ the
        // limits and the noise rate, and nextFrame_ the paced schedule.
        start_ = calibrated_ = streamStart_ = Clock::now();
        nextFrame_ = start_;
    }

    int run()
    {
        // Once set, the stream never resumes, but commands are still read and queries still
        // answered until a signal arrives.
        bool streamDone = false;
        while (!stopRequested) {
            const auto now = Clock::now();
            if (streaming_ && !streamDone && limitReached(now)) {
                streamDone = true;
                // Drains the queue before the "done" report so its byte count includes every
                // queued frame.
                flush();
                report("done");
            }
            if (streaming_ && !streamDone)
                stream(now);
            // POLLOUT is requested only while bytes wait; on a writable line it would otherwise
            // wake poll() at once on every pass.
            pollfd p{master_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0};
            const int rc = ::poll(&p, 1, timeoutMs(streamDone));
            if (rc < 0 && errno != EINTR)
                return fail("poll");
            if (rc > 0 && (p.revents & POLLIN))
                readCommands();
            // A write is tried even without POLLOUT; on the non-blocking master a full line just
            // leaves the bytes in out_.
            if (!out_.empty())
                writeOut();
        }
        report("stopped");
        return 0;
    }

private:
    // Caps on out_. A paced stream drops frames past its cap, and a flood stops filling at its
    // own.
    static constexpr size_t kPacedBacklog = 4096;   // about one pseudo-terminal buffer
    static constexpr size_t kFloodBacklog = 65536;
    static constexpr int kNoisePassMs = 10;

    // The frame limit is checked before the time limit; streamed_ counts only stream frames.
    bool limitReached(Clock::time_point now) const
    {
        if (options_.frameLimit >= 0 && streamed_ >= options_.frameLimit)
            return true;
        return options_.secondLimit >= 0
            && std::chrono::duration<double>(now - streamStart_).count() >= options_.secondLimit;
    }

    void stream(Clock::time_point now)
    {
        if (options_.noiseRate > 0) {
            streamNoise(now);
            return;
        }
        // Flood ignores the mask's rate and refills out_ up to kFloodBacklog on every pass.
        if (options_.flood) {
            while (out_.size() < kFloodBacklog && !limitReached(now))
                queueStreamFrame(now);
            return;
        }
        const int rate = rateOf(mask_);
        if (rate == 0)
            return;   // obey() restarts the schedule when a rate is set again
        // For example, 50 frames/s gives a 20 ms period.
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        if (now - nextFrame_ > std::chrono::seconds(1))
            nextFrame_ = now;   // the machine stalled: do not burst to catch up
        // At 100 Hz, waking 35 ms after nextFrame_ queues the frames due at +0, +10, +20 and +30
        // ms, leaving nextFrame_ 40 ms on.
        while (nextFrame_ <= now && !limitReached(now)) {
            if (out_.size() < kPacedBacklog)
                queueStreamFrame(now);
            else
                ++stats_.dropped;
            nextFrame_ += period;
        }
    }

    // Noise at the set rate, never a 0x5A, so that no frame can start: the bytes due by now,
    // with the backlog of a paced stream.
    void streamNoise(Clock::time_point now)
    {
        const double seconds = std::chrono::duration<double>(now - streamStart_).count();
        // Bytes owed since streamStart_ minus those already sent or dropped. At 1000 bytes/s, 0.25
        // s in, with 240 accounted for, 10 are due.
        const auto due = static_cast<long>(seconds * options_.noiseRate) - stats_.noiseBytes - stats_.droppedNoise;
        for (long i = 0; i < due; ++i) {
            if (out_.size() >= kPacedBacklog) {
                ++stats_.droppedNoise;
                continue;
            }
            // Only the low byte of the 32-bit draw is kept.
            const auto b = static_cast<uint8_t>(random_());
            out_.push_back(b == 0x5A ? 0x00 : b);
            ++stats_.noiseBytes;
        }
    }

    // The wait also sets the pacing. Noise passes recur every 10 ms, idle or stopped streams wait
    // 100 ms, and a flood with room does not wait.
    int timeoutMs(bool streamDone) const
    {
        if (!streamDone && streaming_ && options_.noiseRate > 0)
            return kNoisePassMs;
        if (streamDone || !streaming_ || (!options_.flood && rateOf(mask_) == 0))
            return 100;
        if (options_.flood)
            return out_.size() < kFloodBacklog ? 0 : 100;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame_ - Clock::now()).count();
        // The added millisecond makes up for the cast's truncation; 7.6 ms left gives 7 + 1 = 8,
        // so poll() does not wake just before the frame is due.
        return wait < 0 ? 0 : static_cast<int>(wait) + 1;
    }

    // streamed_ is counted here and not in queueFrame(), so answers never count toward --frames.
    void queueStreamFrame(Clock::time_point now)
    {
        ++streamed_;
        queueFrame(mask_, now, true);
    }

    // faults is true only for stream frames, so query answers always go out whole and correct.
    void queueFrame(uint8_t type, Clock::time_point now, bool faults)
    {
        // The motion follows time since start_. The calibration levels follow time since the last
        // calibrate command. A fresh draw seeds the measurement's jitter.
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double sinceCalibration = std::chrono::duration<double>(now - calibrated_).count();
        std::vector<uint8_t> frame = sim::encodeFrame(type, sim::measure(seconds, sinceCalibration, random_()));
        bool good = true;
        if (faults && chance(options_.noiseShare)) {
            // Noise never holds 0x5A, so it cannot take the header of the frame behind it.
            const int count = 1 + static_cast<int>(random_() % 6);
            for (int i = 0; i < count; ++i) {
                uint8_t b = static_cast<uint8_t>(random_());
                out_.push_back(b == 0x5A ? 0x00 : b);
            }
            stats_.noiseBytes += count;
        }
        if (faults && chance(options_.badSumShare)) {
            // XOR with a value from 1 to 255 always changes the sum byte.
            frame.back() ^= static_cast<uint8_t>(1 + random_() % 255);
            ++stats_.corrupted;
            good = false;
        }
        if (faults && chance(options_.cutShare)) {
            // Keeps 1 to size-1 bytes, so a cut frame is never whole; for a 15-byte frame, 1 to 14
            // bytes remain. A frame may be both corrupted and cut, and then both counters rise.
            frame.resize(1 + random_() % (frame.size() - 1));
            ++stats_.cut;
            good = false;
        }
        out_.insert(out_.end(), frame.begin(), frame.end());
        ++stats_.frames;
        if (good)
            ++stats_.good;
    }

    // A zero share returns before drawing, so it leaves the random sequence untouched.
    bool chance(double share)
    {
        return share > 0 && std::uniform_real_distribution<double>(0.0, 1.0)(random_) < share;
    }

    // At most 256 bytes are read per pass; any more stay for the next poll().
    void readCommands()
    {
        uint8_t buffer[256];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return;
        reader_.feed(buffer, static_cast<size_t>(n));
        // Obeys each complete command in the order received.
        while (auto command = reader_.next())
            obey(*command);
    }

    void obey(const sim::Command& command)
    {
        const auto now = Clock::now();
        // A command is what starts a stream held back by --wait, so the limits and the noise rate
        // count from this moment.
        if (!streaming_) {
            streaming_ = true;
            streamStart_ = nextFrame_ = now;
        }
        // An AA command replaces the whole mask. The schedule restarts only if no rate was set
        // before, so AA 00 then AA 40 begins frames at once, while a switch between rates keeps
        // the current schedule.
        if (command.lead == 0xAA) {
            const bool wasStreaming = rateOf(mask_) != 0;
            mask_ = command.code;
            if (!wasStreaming)
                nextFrame_ = now;
            std::fprintf(stderr, "module-sim: output content 0x%02X, %d frames/s\n", mask_, rateOf(mask_));
            return;
        }
        // An answer carries just that block. It is queued even after the stream has ended.
        if (const uint8_t block = queryBlock(command.code)) {
            queueFrame(block, now, false);
            ++stats_.answers;
            return;
        }
        switch (command.code) {
        case 0x57:
            calibrated_ = now;
            std::fprintf(stderr, "module-sim: calibrating\n");
            break;
        case 0xAE:
        case 0xAF:
            std::fprintf(stderr, "module-sim: module baud rate %s (a pseudo-terminal keeps its speed)\n",
                         command.code == 0xAE ? "9600" : "115200");
            break;
        default:
            std::fprintf(stderr, "module-sim: unknown command A5 %02X\n", command.code);
        }
    }

    void writeOut()
    {
        // On a partial write only the sent bytes are erased; a failed write leaves out_ unchanged.
        const ssize_t n = ::write(master_, out_.data(), out_.size());
        if (n > 0) {
            out_.erase(out_.begin(), out_.begin() + n);
            stats_.bytes += n;
        }
    }

    void flush()
    {
        // Polls in 100 ms steps until everything is written or a stop is requested.
        while (!out_.empty() && !stopRequested) {
            pollfd p{master_, POLLOUT, 0};
            if (::poll(&p, 1, 100) > 0)
                writeOut();
        }
    }

    void report(const char* when) const
    {
        std::fprintf(stderr,
            "module-sim: %s: frames %ld good %ld corrupted %ld cut %ld noise-bytes %ld dropped %ld dropped-noise %ld answers %ld bytes %lld\n",
            when, stats_.frames, stats_.good, stats_.corrupted, stats_.cut, stats_.noiseBytes, stats_.dropped,
            stats_.droppedNoise, stats_.answers, stats_.bytes);
    }

    // Its 1 becomes run()'s return value and so the exit status.
    static int fail(const char* what)
    {
        std::fprintf(stderr, "module-sim: %s: %s\n", what, std::strerror(errno));
        return 1;
    }

    const Options options_;
    const int master_;
    // Shared by noise bytes, fault choices and measurement seeds, so for a given seed the order of
    // draws decides each outcome.
    std::mt19937 random_;
    // Starts from --mask and is replaced by each AA command.
    uint8_t mask_;
    Clock::time_point start_, calibrated_, nextFrame_, streamStart_;
    bool streaming_;
    long streamed_ = 0;
    std::vector<uint8_t> out_;
    sim::CommandReader reader_;
    Stats stats_;
};

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    int master = -1, slave = -1;
    char name[256] = {};
    termios raw{};
    // Raw mode lets binary frame bytes pass with no line-discipline translation or echo.
    cfmakeraw(&raw);
    cfsetspeed(&raw, B115200);
    // openpty writes the slave's path into name, which is printed below.
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("module-sim: openpty");
        return 1;
    }
    // The slave stays open here too, so the line survives the host closing and reopening it.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // The handler only sets the flag; the loop in run() does the stopping.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Ignored so that a write that fails ends in an error return, not in the process being killed.
    std::signal(SIGPIPE, SIG_IGN);

    // Flushed at once so a script reading stdout gets the path before anything else happens.
    std::printf("%s\n", name);
    std::fflush(stdout);
    const int rc = Simulator(options, master).run();
    ::close(master);
    ::close(slave);
    return rc;
}
