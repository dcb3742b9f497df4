// Whole-program run of the module link against the module simulator: the real main window,
// the real serial unit on a pseudo-terminal, readouts and the hex data page running.
//
//   link_throughput_bench paced [seconds] [page]   100 full frames/s: CPU and context switches
//                                                  of the tool, frames lost
//   link_throughput_bench flood [seconds] [page]   as fast as the line takes: bytes/s, frames lost,
//                                                  longest gap between two 10 ms window-thread ticks
//   link_throughput_bench soak [seconds] [page]    100 full frames/s; every 30 s: CPU, context
//                                                  switches, memory, the hex box's memory, longest tick gap
//   link_throughput_bench noise [seconds] [page] [bytes/s]
//                                                  no frame at all, noise at that rate (default 10000):
//                                                  one line that never ends; every 30 s: CPU, context
//                                                  switches, bytes read against the rate, the box's memory
//   the page shown is 0 to 4 (default 2, the hex page), or "-" for a window never shown (nothing
//   painted: the link's own work alone); --no-hex anywhere leaves the hex display off
//
// Run under a display (xvfb-run); VELMORA_MODULE_SIM names the simulator (default: the one
// built beside this program). Settings go to a private temporary folder.
#include "bench_support.h"
#include "app/main_window.h"
#include "platform/edit_box/stream_edit_box.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/units.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int kSampleMs = 30000;
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool hexDisplay = std::erase(args, "--no-hex") == 0;
    args.resize(std::max<std::size_t>(args.size(), 4));
    const std::string mode = args[0].empty() ? "paced" : args[0];
    if (mode != "paced" && mode != "flood" && mode != "soak" && mode != "noise") {
        std::fprintf(stderr, "usage: %s paced|flood|soak|noise [seconds] [page] [noise bytes/s] [--no-hex]\n", argv[0]);
        return 2;
    }
    const double seconds = !args[1].empty() ? std::atof(args[1].c_str()) : (mode == "flood" ? 10 : mode == "paced" ? 60 : 300);
    const std::string page = args[2].empty() ? "2" : args[2];
    const double noiseRate = !args[3].empty() ? std::atof(args[3].c_str()) : 10000;

    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", qPrintable(config.path()), 1);
    QApplication app(argc, argv);

    QStringList simArgs = {"--wait", "--mask", "0", "--seconds", QString::number(seconds)};
    if (mode == "flood")
        simArgs << "--flood";
    if (mode == "noise")
        simArgs << "--noise-rate" << QString::number(noiseRate);
    // Before the simulator: its last output can still arrive while it is being ended.
    SimSummary summary;
    QString simErr;
    ModuleSim sim(simArgs, 1);
    QObject::connect(&sim.process(), &QProcess::readyReadStandardError, [&] {
        simErr += QString::fromLocal8Bit(sim.process().readAllStandardError());
        if (!summary.done)
            summary = parseSummary(simErr);
    });

    ConsoleDialogService dialogs;
    MainWindow window(dialogs);
    // "-" as the page keeps the window unshown: the link's own work without any painting.
    const bool shown = page != "-";
    if (shown)
        window.show();

    if (!openPortAsUser(window, QStringLiteral("COM1"))) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    findUnit<QTabWidget>(window, "高级选择夹1").setCurrentIndex(shown ? std::atoi(page.c_str()) : 2);
    if (hexDisplay)
        findUnit<QPushButton>(window, "按钮2").click();
    for (const char* box : {"选择框2", "选择框6", "选择框7", "选择框8", "选择框9", "选择框10"})
        findUnit<QCheckBox>(window, box).setChecked(true);

    // The window thread's own pulse: a 10 ms timer whose longest gap shows how long it was busy.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    qint64 longestGapSinceSample = 0;
    QTimer pulse;
    pulse.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        longestGap = std::max(longestGap, gap);
        longestGapSinceSample = std::max(longestGapSinceSample, gap);
    });

    auto& rxLabel = findUnit<QLabel>(window, "标签计数");
    auto& hexBox = findUnit<StreamEditBox>(window, "编辑框十六进制");
    const long rssStart = procStatusKb("VmRSS:");
    const double cpuStart = processCpuSeconds();
    const long long switchesStart = processContextSwitches();
    const LoadMeter threadsMeter;
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    // Only where responsiveness is measured: the pulse costs CPU and wake-ups itself.
    if (mode == "flood" || mode == "soak")
        pulse.start(10);
    findUnit<QPushButton>(window, "按钮10").click();   // AA 5F 09 starts the stream (frames: all blocks at 100/s)

    double sampleCpu = cpuStart;
    long long sampleSwitches = switchesStart;
    long long sampleRx = 0;
    qint64 sampleWall = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double cpu = processCpuSeconds();
        const long long switches = processContextSwitches();
        const long long rx = rxLabel.text().toLongLong();
        const qint64 now = wall.elapsed();
        const double span = (now - sampleWall) / 1000.0;
        std::printf("t=%5.0fs cpu=%5.2f%% of one core, %4.0f context switches/s, rss=%ld KiB, hex box %zu KiB, "
                    "rx=%lld (%.0f B/s), longest tick gap %lld ms\n",
                    now / 1000.0, 100.0 * (cpu - sampleCpu) / span, (switches - sampleSwitches) / span,
                    procStatusKb("VmRSS:"), hexBox.store().memoryBytes() / 1024, rx, (rx - sampleRx) / span,
                    static_cast<long long>(longestGapSinceSample));
        longestGapSinceSample = 0;
        std::fflush(stdout);
        sampleCpu = cpu;
        sampleSwitches = switches;
        sampleRx = rx;
        sampleWall = now;
    });
    if (mode == "soak" || mode == "noise")
        sampler.start(kSampleMs);

    qint64 finishedAt = -1;
    double cpuAtFinish = 0;
    long long switchesAtFinish = 0;
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (summary.done && rxLabel.text().toLongLong() >= summary.bytes) {
            if (finishedAt < 0) {
                finishedAt = wall.elapsed();
                cpuAtFinish = processCpuSeconds();
                switchesAtFinish = processContextSwitches();
            }
            if (wall.elapsed() - finishedAt > 200)   // let the last hex text reach the box
                loop.quit();
        }
        if (wall.elapsed() > static_cast<qint64>(seconds * 1000) + 60000) {
            std::fprintf(stderr, "timed out waiting for the stream to end\n");
            loop.quit();
        }
    });
    // Seldom: the watch is the benchmark's own, and its wake-ups would count as the tool's.
    watch.start(500);
    loop.exec();
    const double cpuUsed = (finishedAt > 0 ? cpuAtFinish : processCpuSeconds()) - cpuStart;
    const long long switches = (finishedAt > 0 ? switchesAtFinish : processContextSwitches()) - switchesStart;
    const double elapsed = finishedAt > 0 ? finishedAt / 1000.0 : wall.elapsed() / 1000.0;
    pulse.stop();

    const long long received = rxLabel.text().toLongLong();
    const long decodedLines = static_cast<long>(hexBox.store().lineCount() - 1);
    std::printf("mode %s, %.1f s of stream, page %s, hex display %s\n", mode.c_str(), seconds, page.c_str(),
                hexDisplay ? "on" : "off");
    std::printf("simulator: good frames %ld, bytes %lld, noise bytes not sent (line full) %ld\n", summary.good,
                summary.bytes, summary.droppedNoise);
    if (hexDisplay)
        std::printf("tool: RX count %lld, hex page lines (decoded frames) %ld, frames lost %ld\n", received,
                    decodedLines, summary.good - decodedLines);
    else
        std::printf("tool: RX count %lld (frames not counted: the hex display is off)\n", received);
    std::printf("bytes processed per second: %.0f (%.2f MB/s)\n", received / elapsed, received / elapsed / 1e6);
    std::printf("CPU: %.2f s over %.2f s = %.2f%% of one core; %.0f context switches/s\n", cpuUsed, elapsed,
                100.0 * cpuUsed / elapsed, switches / elapsed);
    std::printf("by thread (%% of one core):");
    for (const auto& [name, load] : threadsMeter.report().byKind)
        std::printf(" %s %.2f", name.c_str(), load.cpuPercent);
    std::printf("\nlongest gap between 10 ms window-thread ticks: %lld ms\n", static_cast<long long>(longestGap));
    std::printf("resident memory: %ld KiB at start, %ld KiB at end; hex box %zu KiB for %lld characters\n", rssStart,
                procStatusKb("VmRSS:"), hexBox.store().memoryBytes() / 1024, static_cast<long long>(hexBox.store().size()));

    if (hexDisplay)
        findUnit<QPushButton>(window, "按钮2").click();
    findUnit<QPushButton>(window, "按钮5").click();
    const bool whole = (!hexDisplay || summary.good == decodedLines) && received == summary.bytes
        && summary.droppedNoise == 0;
    return whole ? 0 : 1;
}
