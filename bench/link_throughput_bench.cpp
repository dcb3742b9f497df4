// Whole-program run of the module link against the module simulator: the real main window,
// the real serial unit on a pseudo-terminal, readouts and the hex data page running.
//
//   link_throughput_bench paced [seconds]   100 full frames/s: CPU of the tool, frames lost
//   link_throughput_bench flood [seconds]   as fast as the line takes: bytes/s, frames lost,
//                                           longest gap between two 10 ms window-thread ticks
//   link_throughput_bench soak [seconds]    100 full frames/s: memory, CPU and the longest tick gap
//                                           every 30 s
//   a third argument names the page shown (0 to 4, default 2, the hex page), or "-" for a window
//   never shown (nothing painted: the link's own work alone)
//
// Run under a display (xvfb-run); VELMORA_MODULE_SIM names the simulator (default: the one
// built beside this program). Settings go to a private temporary folder.
#include "bench_support.h"
#include "app/main_window.h"
#include "platform/dialogs.h"
#include "platform/units.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "paced";
    if (mode != "paced" && mode != "flood" && mode != "soak") {
        std::fprintf(stderr, "usage: %s paced|flood|soak [seconds]\n", argv[0]);
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : (mode == "flood" ? 10 : mode == "soak" ? 300 : 60);

    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", qPrintable(config.path()), 1);
    QApplication app(argc, argv);

    QStringList simArgs = {"--wait", "--mask", "0", "--seconds", QString::number(seconds)};
    if (mode == "flood")
        simArgs << "--flood";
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
    const bool shown = !(argc > 3 && std::string(argv[3]) == "-");
    if (shown)
        window.show();

    if (!openPortAsUser(window, QStringLiteral("COM1"))) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    // The page shown (default the hex page, whose box scrolls with every append).
    findUnit<QTabWidget>(window, "高级选择夹1").setCurrentIndex(argc > 3 && shown ? std::atoi(argv[3]) : 2);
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
    auto& hexBox = findUnit<QPlainTextEdit>(window, "编辑框十六进制");
    const long rssStart = procStatusKb("VmRSS:");
    const double cpuStart = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    if (mode != "paced")
        pulse.start(10);   // only where responsiveness is measured: the pulse costs CPU itself
    findUnit<QPushButton>(window, "按钮10").click();   // AA 5F 09: all blocks at 100 frames/s; the stream starts

    double sampleCpu = cpuStart;
    qint64 sampleWall = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double cpu = processCpuSeconds();
        const qint64 now = wall.elapsed();
        std::printf("t=%5.0fs cpu=%5.2f%% of one core rss=%ld KiB rx=%s longest tick gap %lld ms\n", now / 1000.0,
                    100.0 * (cpu - sampleCpu) / ((now - sampleWall) / 1000.0), procStatusKb("VmRSS:"),
                    qPrintable(rxLabel.text()), static_cast<long long>(longestGapSinceSample));
        longestGapSinceSample = 0;
        std::fflush(stdout);
        sampleCpu = cpu;
        sampleWall = now;
    });
    if (mode == "soak")
        sampler.start(30000);

    qint64 finishedAt = -1;
    double cpuAtFinish = 0;
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (summary.done && rxLabel.text().toLongLong() >= summary.bytes) {
            if (finishedAt < 0) {
                finishedAt = wall.elapsed();
                cpuAtFinish = processCpuSeconds();
            }
            if (wall.elapsed() - finishedAt > 200)   // let the last hex text reach the box
                loop.quit();
        }
        if (wall.elapsed() > static_cast<qint64>(seconds * 1000) + 60000) {
            std::fprintf(stderr, "timed out waiting for the stream to end\n");
            loop.quit();
        }
    });
    watch.start(50);
    loop.exec();
    const double cpuUsed = (finishedAt > 0 ? cpuAtFinish : processCpuSeconds()) - cpuStart;
    const double elapsed = finishedAt > 0 ? finishedAt / 1000.0 : wall.elapsed() / 1000.0;
    pulse.stop();

    const long long received = rxLabel.text().toLongLong();
    const long decodedLines = hexBox.document()->blockCount() - 1;
    std::printf("mode %s, %.1f s of stream\n", mode.c_str(), seconds);
    std::printf("simulator: good frames %ld, bytes %lld\n", summary.good, summary.bytes);
    std::printf("tool: RX count %lld, hex page lines (decoded frames) %ld, frames lost %ld\n", received,
                decodedLines, summary.good - decodedLines);
    std::printf("bytes processed per second: %.0f (%.2f MB/s)\n", received / elapsed, received / elapsed / 1e6);
    std::printf("CPU: %.2f s over %.2f s = %.2f%% of one core\n", cpuUsed, elapsed, 100.0 * cpuUsed / elapsed);
    std::printf("longest gap between 10 ms window-thread ticks: %lld ms\n", static_cast<long long>(longestGap));
    std::printf("resident memory: %ld KiB at start, %ld KiB at end\n", rssStart, procStatusKb("VmRSS:"));

    findUnit<QPushButton>(window, "按钮2").click();
    findUnit<QPushButton>(window, "按钮5").click();
    return summary.good == decodedLines && received == summary.bytes ? 0 : 1;
}
