// What the window shows of frames as they come, measured on the real window with frames written
// to it over a pseudo-terminal:
//   - readouts: streams of 100 frames at 100 a second, a new roll in each, with a pause after
//     each stream: how often 标签roll changes on screen, the gaps between its changes, and how
//     long after the last frame of a stream arrived the screen showed it;
//   - track: a roll rising 2° a frame at 100 frames/s, "跟踪" clicked 12 ms after the last frame:
//     how far from the middle row the newest point then lies, at zoom 1 and 10;
//   - curve steps: 300 frames in one write, and 200 frames at 100 a second across a 1.5 s stop of
//     the window thread: the steps drawn.
// Run under a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/live_views_bench [streams]
#include "app/main_window.h"
#include "link/module_link.h"
#include "module_frames.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/units.h"
#include "plot/curve_geometry.h"
#include "plot/curve_plotter.h"
#include "pty_pair.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Handles the window's events for the given time, as the event loop does.
void runFor(milliseconds time)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < time.count())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Handles events until the condition holds or ten seconds have passed.
bool runUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Every paint of one label: when, and the text it painted.
class LabelPaints : public QObject {
public:
    explicit LabelPaints(QLabel& label) : label_(label) { label_.installEventFilter(this); }
    ~LabelPaints() override { label_.removeEventFilter(this); }
    struct Paint {
        Clock::time_point at;
        QString text;
    };
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paints.push_back({Clock::now(), label_.text()});
        return false;
    }

private:
    QLabel& label_;
};

class Bench {
public:
    // `pty` is mapped as COM1 before the window probes its ports.
    explicit Bench(PtyPair& pty) : pty_(pty), window_(dialogs_)
    {
        window_.show();
        runFor(milliseconds(300));
        unit<QComboBox>("组合框2").setEditText("COM1");
        unit<QComboBox>("组合框3").setEditText("115200 baud");
        unit<QPushButton>("按钮5").click();
        if (unit<QPushButton>("按钮5").text() != QStringLiteral("关闭串口")) {
            std::fprintf(stderr, "the port did not open\n");
            std::exit(2);
        }
    }

    template <class T>
    T& unit(const char* name) { return findUnit<T>(window_, name); }

    // Writes the frames 10 ms apart from a thread of its own; the times they were written.
    std::thread stream(const std::vector<int>& rollsInHundredths, std::vector<Clock::time_point>& writtenAt)
    {
        writtenAt.assign(rollsInHundredths.size(), {});
        return std::thread([this, rollsInHundredths, &writtenAt] {
            auto next = Clock::now();
            for (std::size_t i = 0; i < rollsInHundredths.size(); ++i) {
                std::this_thread::sleep_until(next);
                pty_.write(eulerFrame(0, rollsInHundredths[i], 0));
                writtenAt[i] = Clock::now();
                next += milliseconds(10);
            }
        });
    }

    void readouts(int streams)
    {
        unit<QTabWidget>("高级选择夹1").setCurrentIndex(0);
        runFor(milliseconds(300));
        LabelPaints painted(unit<QLabel>("标签roll"));
        std::vector<double> lastShownAfter;
        std::vector<double> gaps;
        int changes = 0;
        double streamingMs = 0;
        for (int s = 0; s < streams; ++s) {
            std::vector<int> rolls;
            for (int i = 0; i < 100; ++i)
                rolls.push_back((s % 20) * 1000 + i * 10 + 10);   // hundredths: a new value each frame
            std::vector<Clock::time_point> writtenAt;
            painted.paints.clear();
            std::thread writer = stream(rolls, writtenAt);
            const QString last = QString::number(rolls.back() / 100.0, 'f', 2);
            runUntil([&] { return !painted.paints.empty() && painted.paints.back().text == last; });
            writer.join();
            runFor(milliseconds(300));
            const Clock::time_point begin = writtenAt.front();
            const Clock::time_point end = writtenAt.back();
            streamingMs += msBetween(begin, end);
            const LabelPaints::Paint* previous = nullptr;
            for (const auto& p : painted.paints) {
                if (p.at < begin || (previous && p.text == previous->text))
                    continue;
                if (p.at <= end) {
                    ++changes;
                    if (previous && previous->at >= begin)
                        gaps.push_back(msBetween(previous->at, p.at));
                }
                if (p.text == last) {
                    lastShownAfter.push_back(msBetween(end, p.at));
                    break;
                }
                previous = &p;
            }
        }
        std::sort(lastShownAfter.begin(), lastShownAfter.end());
        std::printf("readouts, %d streams of 100 frames at 100/s, a new roll in each:\n", streams);
        std::printf("    标签roll changed %.1f times a second; gap between changes median %.1f ms, longest %.1f ms\n",
                    changes / (streamingMs / 1000), median(gaps), gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end()));
        std::printf("    the last frame shown after it arrived: median %.1f ms, longest %.1f ms; each:", median(lastShownAfter),
                    lastShownAfter.empty() ? 0 : lastShownAfter.back());
        for (double ms : lastShownAfter)
            std::printf(" %.0f", ms);
        std::printf("\n");
    }

    void track(int streams)
    {
        unit<QTabWidget>("高级选择夹1").setCurrentIndex(1);
        auto& rollBox = unit<QCheckBox>("选择框roll");
        if (!rollBox.isChecked())
            rollBox.click();   // the angle factor, 2/3
        runFor(milliseconds(300));
        auto& trackButton = unit<QPushButton>("按钮7");
        CurveShared& shared = window_.plotter().shared();
        for (const char* zoom : {"1", "10"}) {
            unit<QComboBox>("组合框4").setEditText(zoom);
            unit<QPushButton>("按钮1").click();
            double scale;
            {
                std::lock_guard lock(shared.curveLock);
                scale = shared.plotScale;
            }
            std::vector<int> offsets;
            for (int s = 0; s < streams; ++s) {
                std::vector<int> rolls;
                for (int roll = -3000 + s * 100; rolls.size() < 30; roll += 200)
                    rolls.push_back(roll);   // rising 2° a frame
                std::vector<Clock::time_point> writtenAt;
                std::thread writer = stream(rolls, writtenAt);
                bool clicked = false;
                // As a user would: released 12 ms after the last frame, handled in its turn.
                std::thread clicker([&] {
                    writer.join();
                    std::this_thread::sleep_until(writtenAt.back() + milliseconds(12));
                    QMetaObject::invokeMethod(
                        &trackButton, [&] {
                            trackButton.click();
                            clicked = true;
                        },
                        Qt::QueuedConnection);
                });
                runUntil([&] { return clicked; });
                clicker.join();
                int baseline, halfHeight;
                {
                    std::lock_guard lock(shared.curveLock);
                    baseline = shared.plotBaselineY;
                    halfHeight = shared.plotHalfHeight;
                }
                ChartSample newest;
                newest.roll = rolls.back() / 100.0;
                offsets.push_back(curveY(negatedCurveValues(newest)[0], scale, baseline) - halfHeight);
                runFor(milliseconds(200));
            }
            std::printf("track, zoom %s (%.2f px a degree, a frame's step %.1f px): newest point off the middle row by",
                        zoom, scale, 2 * scale);
            for (int px : offsets)
                std::printf(" %d", px);
            std::printf(" px\n");
        }
    }

    void curveSteps()
    {
        unit<QPushButton>("按钮波形").click();
        runFor(milliseconds(300));
        std::vector<int> rolls;
        for (int i = 0; i < 300; ++i)
            rolls.push_back(((i * 7) % 61 - 30) * 100);
        uint64_t before = window_.plotter().samplesDrawn();
        std::vector<uint8_t> burst;
        for (int roll : rolls) {
            const auto frame = eulerFrame(0, roll, 0);
            burst.insert(burst.end(), frame.begin(), frame.end());
        }
        std::thread writer([&] { pty_.write(burst); });
        runUntil([&] { return window_.plotter().samplesDrawn() - before >= 300; });
        writer.join();
        runFor(milliseconds(500));
        std::printf("curve steps: 300 frames in one write drew %llu steps\n",
                    static_cast<unsigned long long>(window_.plotter().samplesDrawn() - before));

        rolls.resize(200);
        before = window_.plotter().samplesDrawn();
        std::vector<Clock::time_point> writtenAt;
        QTimer::singleShot(250, [] { std::this_thread::sleep_for(milliseconds(1500)); });
        std::thread paced = stream(rolls, writtenAt);
        runUntil([&] { return window_.plotter().samplesDrawn() - before >= 200; });
        paced.join();
        runFor(milliseconds(500));
        std::printf("curve steps: 200 frames at 100/s across a 1.5 s stop of the window thread drew %llu steps\n",
                    static_cast<unsigned long long>(window_.plotter().samplesDrawn() - before));
        unit<QPushButton>("按钮波形").click();
    }

    MainWindow& window() { return window_; }

private:
    PtyPair& pty_;
    ConsoleDialogService dialogs_;
    MainWindow window_;
};

} // namespace

int main(int argc, char** argv)
{
    const int streams = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    PtyPair pty;
    pty.mapAsCom(1);
    Bench bench(pty);
    bench.readouts(streams);
    bench.track(streams);
    bench.curveSteps();
    bench.window().close();
    return 0;
}
