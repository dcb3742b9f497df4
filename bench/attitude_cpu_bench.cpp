// CPU and context switches (wake-ups) the attitude view costs in the real window: the process
// over a stretch with the view off, then over the same stretch with it running. Prints both,
// the differences, and the share of each kind of thread (window, attitude, the software
// rasteriser's). Needs a display (Xvfb will do).
// Usage: attitude_cpu_bench [seconds per stretch, default 10] [turning | still | COMn]
//   turning (default): a turning Euler sample is stored 100 times a second, as the decoder would;
//   still: one sample is stored before the view starts, and none after it;
//   COMn: the tool opens that port at 115200 baud and the frames on the line feed the view (for
//   instance module-sim --mask 5F, mapped with VELMORA_COMn).
#include "bench_support.h"
#include "app/main_window.h"
#include "attitude/attitude_view.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/units.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString source = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("turning");
    QtDialogService dialogs;
    MainWindow window(dialogs);
    window.show();

    AttitudeShared& shared = window.attitude().shared();
    double yaw = 0;
    auto storeSample = [&] {
        yaw = yaw >= 180 ? -180 : yaw + 0.5;
        std::lock_guard lock(shared.attitudeLock);
        shared.attitudeSample = AttitudeSample{0, -10, 20, -yaw, 1};
    };
    QTimer samples;
    QObject::connect(&samples, &QTimer::timeout, storeSample);
    if (source == "turning")
        samples.start(10);
    else if (source == "still")
        storeSample();
    else
        openPortAsUser(window, source);

    delayWithEvents(1000);
    LoadMeter offMeter;
    delayWithEvents(seconds * 1000);
    const LoadMeter::Report off = offMeter.report();
    findUnit<QRadioButton>(window, "单选框欧拉角").click();
    delayWithEvents(500);
    const uint64_t drawnBefore = window.attitude().picturesDrawn();
    LoadMeter onMeter;
    delayWithEvents(seconds * 1000);
    const LoadMeter::Report on = onMeter.report();
    const uint64_t drawn = window.attitude().picturesDrawn() - drawnBefore;
    findUnit<QRadioButton>(window, "单选框1").click();

    if (source == "turning" || source == "still")
        std::printf("sample %s, %d s per stretch\n", source == "still" ? "stored once" : "turning, stored 100/s",
                    seconds);
    else
        std::printf("frames from %s (button reads \"%s\"), %d s per stretch\n", qPrintable(source),
                    qPrintable(findUnit<QPushButton>(window, "按钮5").text()), seconds);
    printLoad("view off:", off);
    printLoad("view on: ", on);
    std::printf("view costs %.2f %% of one core and %.1f context switches/s; %.1f pictures drawn a second\n",
                on.process.cpuPercent - off.process.cpuPercent,
                on.process.switchesPerSecond - off.process.switchesPerSecond, drawn / on.seconds);
    window.close();
    return 0;
}
