// Whole-tool run of the curves with the module simulator: every curve ticked; no frames with the
// curves stopped and then running, frames at 100 a second with the curves stopped and then
// running, then a flood. Prints the samples
// drawn against the frames received, the CPU and the context switches (wake-ups) of the tool
// and of each kind of its threads, and how late the window thread answered. Run under a display:
//   xvfb-run -a build/bench/curves_throughput_bench [frames] [idle seconds]
#include "bench_support.h"
#include "app/main_window.h"
#include "link/module_link.h"
#include "link/protocol.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/units.h"
#include "plot/curve_plotter.h"
#include "plot/curve_quantities.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// Bytes of each frame both simulators stream (mask 4F: ACC, MAG, GYRO and EULER blocks).
constexpr long long kFrameBytes = protocol::kFrameOverhead
    + protocol::wellFormedDataLength(protocol::FrameType::Acc | protocol::FrameType::Mag
                                     | protocol::FrameType::Gyro | protocol::FrameType::Euler);

// Runs `work`, then prints what the process and each kind of its threads cost meanwhile.
template <class Work>
LoadMeter::Report measure(const char* title, Work work)
{
    LoadMeter meter;
    work();
    const LoadMeter::Report report = meter.report();
    printLoad(title, report);
    return report;
}

// A simulator on its own pseudo-terminal, mapped as COM<number>.
class Simulator {
public:
    Simulator(int comNumber, const QStringList& arguments) : sim_(arguments, comNumber) {}
    // Waits for the line the simulator writes when its stream ends; its frame count, or -1.
    long goodFrames(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            delayWithEvents(50);
            log_ += QString::fromLocal8Bit(sim_.process().readAllStandardError());
            if (const SimSummary summary = parseSummary(log_); summary.done)
                return summary.good;
        }
        return -1;
    }

private:
    ModuleSim sim_;
    QString log_;
};

class Tool {
public:
    explicit Tool(ConsoleDialogService& dialogs) : window_(dialogs)
    {
        window_.show();
        delayWithEvents(300);
    }

    template <class T>
    T& unit(const char* name) { return findUnit<T>(window_, name); }

    void openPort(const char* port)
    {
        auto& button = unit<QPushButton>("按钮5");
        if (button.text() != "打开串口")
            button.click();
        if (!openPortAsUser(window_, port)) {
            std::fprintf(stderr, "%s did not open\n", port);
            std::exit(2);
        }
    }
    void send(const char* command)
    {
        unit<QComboBox>("组合框1").setEditText(command);
        unit<QPushButton>("按钮6").click();
    }
    // The count itself: its label follows at the window's repaint pace.
    long long receivedBytes() { return window_.link().receiveRoad().bytesReceived(); }
    uint64_t samplesDrawn() { return window_.plotter().samplesDrawn(); }
    uint64_t samplesDropped() { return window_.plotter().samplesDropped(); }
    MainWindow& window() { return window_; }

private:
    MainWindow window_;
};

// The longest the window thread kept a 10 ms timer waiting beyond its period.
class LatenessProbe {
public:
    LatenessProbe()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            worst_ = std::max(worst_, now - last_ - 10'000'000);
            last_ = now;
        });
        clock_.start();
        last_ = clock_.nsecsElapsed();
        timer_.start();
    }
    double worstMs() const { return worst_ / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    const int idleMs = (argc > 2 ? std::max(1, std::atoi(argv[2])) : 5) * 1000;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);

    // 0x4F: ACC, MAG, GYRO and EULER at 100 frames a second; both wait for the first command.
    Simulator steady(1, {"--mask", "4F", "--wait", "--frames", QString::number(frames)});
    Simulator flood(2, {"--mask", "4F", "--wait", "--flood", "--seconds", "5"});
    ConsoleDialogService dialogs;
    Tool tool(dialogs);

    tool.unit<QTabWidget>("高级选择夹1").setCurrentIndex(1);
    for (const CurveQuantity& q : kCurveQuantities)
        tool.unit<QCheckBox>(q.checkBox).click();
    tool.openPort("COM1");
    delayWithEvents(500);

    auto& curvesButton = tool.unit<QPushButton>("按钮波形");
    measure("no frames, curves stopped:", [&] { delayWithEvents(idleMs); });
    curvesButton.click();
    delayWithEvents(500);
    measure("no frames, curves running:", [&] { delayWithEvents(idleMs); });

    // The first half of the stream with the curves stopped, what the rest of the tool costs;
    // the second half with them running.
    curvesButton.click();
    tool.send("AA 4F F9");
    measure("100 frames/s, curves stopped:", [&] { delayWithEvents(int(frames) * 5); });
    curvesButton.click();
    const uint64_t drawnBefore = tool.samplesDrawn();
    const long long rxBefore = tool.receivedBytes();
    long sent = -1;
    measure("100 frames/s, twelve curves:", [&] {
        sent = steady.goodFrames(int(frames) * 10 + 10000);
        delayWithEvents(200);
    });
    const uint64_t drawn = tool.samplesDrawn() - drawnBefore;
    const long long received = (tool.receivedBytes() - rxBefore) / kFrameBytes;
    std::printf("    frames sent %ld in all; with the curves running received %lld, samples drawn %llu, "
                "not drawn %lld\n",
                sent, received, static_cast<unsigned long long>(drawn), received - static_cast<long long>(drawn));

    tool.openPort("COM2");
    const uint64_t floodDrawnBefore = tool.samplesDrawn();
    const uint64_t floodDroppedBefore = tool.samplesDropped();
    const long long floodRxBefore = tool.receivedBytes();
    LatenessProbe probe;
    const LoadMeter::Report floodRun = measure("flood:", [&] {
        tool.send("AA 4F F9");
        flood.goodFrames(20000);
        delayWithEvents(200);
    });
    const long long floodFrames = (tool.receivedBytes() - floodRxBefore) / kFrameBytes;
    const uint64_t floodDrawn = tool.samplesDrawn() - floodDrawnBefore;
    std::printf("    frames received %lld (%.0f/s), samples drawn %llu (%.0f/s), dropped unseen from the full "
                "queue %llu; window thread late by at most %.1f ms\n",
                floodFrames, floodFrames / floodRun.seconds, static_cast<unsigned long long>(floodDrawn),
                floodDrawn / floodRun.seconds, static_cast<unsigned long long>(tool.samplesDropped() - floodDroppedBefore),
                probe.worstMs());
    tool.window().close();
    return 0;
}
