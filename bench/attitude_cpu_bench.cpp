// CPU the attitude view costs in the real window: the process's CPU time over a stretch with
// the view off, then over the same stretch with it drawing. Prints both, the difference in
// percent of one core, and the share of each kind of thread (window, attitude, the software
// rasteriser's) while drawing. Needs a display (Xvfb will do).
// Usage: attitude_cpu_bench [seconds per stretch, default 10] [COMn]
// Without a port, samples are stored 100 times a second as the decoder would store them; with
// one, the tool opens that port at 115200 baud and the frames on the line feed the view (for
// instance module-sim --mask 5F, mapped with VELMORA_COMn).
#include "bench_support.h"
#include "app/main_window.h"
#include "attitude/attitude_view.h"
#include "platform/dialogs.h"
#include "platform/units.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

struct Stretch {
    double total = 0; // percent of one core
    std::map<std::string, double> byKind;
};

Stretch measure(int seconds)
{
    const auto before = threadCpuSecondsByKind();
    delayWithEvents(seconds * 1000);
    Stretch stretch;
    stretch.byKind = threadSharesSince(before, seconds);
    for (const auto& [kind, percent] : stretch.byKind)
        stretch.total += percent;
    return stretch;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QtDialogService dialogs;
    MainWindow window(dialogs);
    window.show();

    AttitudeShared& shared = window.attitude().shared();
    double yaw = 0;
    QTimer samples;
    QObject::connect(&samples, &QTimer::timeout, [&] {
        yaw = yaw >= 180 ? -180 : yaw + 0.5;
        std::lock_guard lock(shared.attitudeLock);
        shared.attitudeSample = AttitudeSample{0, -10, 20, -yaw, 1};
    });
    const QString port = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (port.isEmpty()) {
        samples.start(10);
    } else {
        openPortAsUser(window, port);
    }

    delayWithEvents(1000);
    const Stretch off = measure(seconds);
    findUnit<QRadioButton>(window, "单选框欧拉角").click();
    delayWithEvents(500);
    const Stretch on = measure(seconds);
    findUnit<QRadioButton>(window, "单选框1").click();

    if (port.isEmpty())
        std::printf("samples stored 100/s, %d s per stretch\n", seconds);
    else
        std::printf("frames from %s (button reads \"%s\"), %d s per stretch\n", qPrintable(port),
                    qPrintable(findUnit<QPushButton>(window, "按钮5").text()), seconds);
    auto print = [](const char* title, const Stretch& stretch) {
        std::printf("%s %.2f %% of one core\n", title, stretch.total);
        for (const auto& [kind, percent] : stretch.byKind)
            if (percent > 0)
                std::printf("  %-16s %.2f %%\n", kind.c_str(), percent);
    };
    print("view off:", off);
    print("view on: ", on);
    std::printf("view costs %.2f %% of one core\n", on.total - off.total);
    window.close();
    return 0;
}
