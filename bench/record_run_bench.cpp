// Whole-program recording run: the real main window, the module simulator streaming every
// block at 100 frames/s on a pseudo-terminal, and a recording at the given interval until it
// holds the given number of data rows, with charts. Reports the tool's memory, CPU share and
// context switches before and during the recording, the row journal's size, and the time of
// the stop click (workbook built from the journal, checked back, moved to its path).
//
//   xvfb-run -a build/bench/record_run_bench [rows=60000] [interval_ms=10]
//
// VELMORA_MODULE_SIM names the simulator (default: the one built beside this program).
#include "bench_support.h"
#include "app/main_window.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/units.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

int main(int argc, char** argv)
{
    const long rows = argc > 1 ? std::atol(argv[1]) : 60000;
    const int intervalMs = argc > 2 ? std::atoi(argv[2]) : 10;

    QTemporaryDir config;
    QTemporaryDir out;
    setenv("XDG_CONFIG_HOME", qPrintable(config.path()), 1);
    QApplication app(argc, argv);

    ModuleSim sim({"--mask", "5F"}, 1);

    ConsoleDialogService dialogs;
    MainWindow window(dialogs);
    window.show();
    if (!openPortAsUser(window, QStringLiteral("COM1"))) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    const auto measureFrom = [] { return std::tuple(processCpuSeconds(), processContextSwitches(), QDateTime::currentMSecsSinceEpoch()); };
    const auto report = [](const char* what, const auto& from) {
        const auto [cpu, switches, ms] = from;
        const double seconds = double(QDateTime::currentMSecsSinceEpoch() - ms) / 1000.0;
        std::printf("%s: CPU %.1f %% of a core, %.0f context switches/s over %.1f s\n", what,
                    100.0 * (processCpuSeconds() - cpu) / seconds, double(processContextSwitches() - switches) / seconds,
                    seconds);
    };
    const auto idleFrom = measureFrom();
    delayWithEvents(3000);   // frames flowing, readouts live: the idle state of an open port
    report("port open, no recording", idleFrom);

    findUnit<QLineEdit>(window, "编辑框周期").setText(QString::number(intervalMs));
    findUnit<QRadioButton>(window, "单选框ms").setChecked(true);
    findUnit<QLineEdit>(window, "编辑框3保存位置").setText(out.path());
    findUnit<QLineEdit>(window, "编辑框4保存文件名").setText("run");
    findUnit<QCheckBox>(window, "选择框折线图").setChecked(true);
    auto& recordButton = findUnit<QPushButton>(window, "按钮记录");
    auto& recordTimer = findUnit<QTimer>(window, "时钟1");

    long ticks = 0;
    QObject::connect(&recordTimer, &QTimer::timeout, [&] { ++ticks; });
    long peakKb = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peakKb = std::max(peakKb, procStatusKb("VmRSS:")); });

    const long idleKb = procStatusKb("VmRSS:");
    const long idleHwmKb = procStatusKb("VmHWM:");
    QElapsedTimer wall;
    wall.start();
    const auto recordingFrom = measureFrom();
    sampler.start(100);
    recordButton.click();
    if (recordButton.text() != QStringLiteral("停止")) {
        std::fprintf(stderr, "the recording did not start\n");
        return 1;
    }
    long nextReport = 10000;
    while (ticks < rows) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);   // blocks until the next event
        if (ticks >= nextReport) {
            std::printf("rows=%ld t=%.1fs rss=%ld kB\n", ticks, wall.elapsed() / 1000.0, procStatusKb("VmRSS:"));
            std::fflush(stdout);
            nextReport += 10000;
        }
    }
    sampler.stop();
    report("recording", recordingFrom);
    const QStringList journals = QDir(QDir::tempPath()).entryList({"velmora-record-*"}, QDir::Dirs);
    for (const QString& folder : journals) {
        const QFileInfo journal(QDir::tempPath() + "/" + folder + "/rows.csv");
        if (journal.exists())
            std::printf("journal %s: %lld bytes\n", qPrintable(journal.filePath()), journal.size());
    }
    const long beforeStopKb = procStatusKb("VmRSS:");
    const double recordSeconds = wall.elapsed() / 1000.0;
    QElapsedTimer stopClock;
    stopClock.start();
    recordButton.click();
    const double stopSeconds = stopClock.nsecsElapsed() / 1e9;
    const QFileInfo saved(out.filePath("run.xlsx"));

    std::printf("rows %ld at %d ms in %.1f s (%.1f rows/s)\n", ticks, intervalMs, recordSeconds, ticks / recordSeconds);
    std::printf("stop-to-file %.3f s, file %s, %lld bytes\n", stopSeconds, saved.exists() ? "saved" : "MISSING",
                saved.size());
    std::printf("rss idle %ld kB, peak during recording %ld kB (+%ld kB), before stop %ld kB, after stop %ld kB\n",
                idleKb, peakKb, peakKb - idleKb, beforeStopKb, procStatusKb("VmRSS:"));
    std::printf("high-water mark before start %ld kB, at end %ld kB\n", idleHwmKb, procStatusKb("VmHWM:"));
    return saved.exists() && recordButton.text() == QStringLiteral("开始") ? 0 : 1;
}
