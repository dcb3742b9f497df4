// What sending costs the tool: the real main window auto-sends a command every 10 ms (100 sends
// a second) to a pseudo-terminal whose other side reads everything as it comes; nothing is
// received. Prints the tool's CPU (the whole process less the reading side's thread) and its
// context switches per second, the ticks, the TX count and the bytes that reached the far side.
//
//   send_bench [seconds] [command bytes] [page]
//     seconds        how long auto-send runs (default 30)
//     command bytes  1 to 50 (default 3, "A5 45 EA" being the usual kind)
//     page           0 to 4: the page shown; "-" (default): the window is never shown, so the
//                    figures are the send's own work without painting
//
// Run under a display: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/send_bench 30 3 -
#include "bench_support.h"
#include "app/main_window.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/units.h"
#include "pty_pair.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
    const int commandBytes = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string page = argc > 3 ? argv[3] : "-";
    if (seconds <= 0 || commandBytes < 1 || commandBytes > 50) {
        std::fprintf(stderr, "usage: %s [seconds] [command bytes 1..50] [page 0..4 or -]\n", argv[0]);
        return 2;
    }

    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", qPrintable(config.path()), 1);
    QApplication app(argc, argv);
    PtyPair line;
    line.mapAsCom(1);

    std::atomic<bool> reading{true};
    std::atomic<long long> arrived{0};
    std::thread peer([&] {
        pthread_setname_np(pthread_self(), "peer");
        while (reading) {
            arrived += static_cast<long long>(line.read(1, std::chrono::milliseconds(50)).size());
        }
    });

    ConsoleDialogService dialogs;
    MainWindow window(dialogs);
    if (page != "-") {
        window.show();
        findUnit<QTabWidget>(window, "高级选择夹1").setCurrentIndex(std::atoi(page.c_str()));
    }
    if (!openPortAsUser(window, QStringLiteral("COM1"))) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    QString command;
    for (int i = 0; i < commandBytes; ++i)
        command += QString("%1 ").arg(0xA5 - i, 2, 16, QChar('0'));
    findUnit<QComboBox>(window, "组合框1").setEditText(command);
    findUnit<QComboBox>(window, "组合框7").setEditText(QStringLiteral("10"));
    long ticks = 0;
    QObject::connect(&findUnit<QTimer>(window, "时钟2"), &QTimer::timeout, [&] { ++ticks; });

    const LoadMeter meter;
    findUnit<QCheckBox>(window, "选择框11").click();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    findUnit<QCheckBox>(window, "选择框11").click();
    const LoadMeter::Report report = meter.report();

    // The far side takes what is still on its way.
    const long long tx = findUnit<QLabel>(window, "标签11").text().toLongLong();
    QElapsedTimer drain;
    drain.start();
    while (arrived < tx && drain.elapsed() < 3000)
        app.processEvents(QEventLoop::AllEvents, 10);
    reading = false;
    peer.join();

    const auto peerLoad = report.byKind.find("peer");
    const double peerCpu = peerLoad == report.byKind.end() ? 0 : peerLoad->second.cpuPercent;
    const double peerSwitches = peerLoad == report.byKind.end() ? 0 : peerLoad->second.switchesPerSecond;
    std::printf("auto-send of %d bytes every 10 ms for %.1f s, page %s\n", commandBytes, report.seconds, page.c_str());
    std::printf("ticks %ld (%.1f/s), TX count %lld, bytes at the far side %lld\n", ticks, ticks / report.seconds, tx,
                arrived.load());
    std::printf("tool: %.2f %% of one core, %.0f context switches/s (the far side's reader excluded: "
                "%.2f %%, %.0f/s)\n",
                report.process.cpuPercent - peerCpu, report.process.switchesPerSecond - peerSwitches, peerCpu,
                peerSwitches);
    std::printf("tool: %.1f µs of CPU per tick\n",
                (report.process.cpuPercent - peerCpu) / 100 * report.seconds / std::max(1L, ticks) * 1e6);
    return arrived == tx ? 0 : 1;
}
