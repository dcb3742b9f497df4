// CPU the attitude view costs in the real window: the process's CPU time over a stretch with
// the view off, then over the same stretch with it drawing, while samples arrive 100 times a
// second as the decoder stores them. Prints both and the difference in percent of one core.
// Usage: attitude_cpu_bench [seconds per stretch, default 10]  (needs a display, e.g. Xvfb)
#include "app/main_window.h"
#include "attitude/attitude_view.h"
#include "platform/dialogs.h"
#include "platform/units.h"

#include <QApplication>
#include <QRadioButton>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Percent of one core the process used over `seconds` of running its event loop.
double measure(int seconds)
{
    const double before = processCpuSeconds();
    runEvents(seconds * 1000);
    return (processCpuSeconds() - before) / seconds * 100;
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
    samples.start(10);

    runEvents(1000);
    const double off = measure(seconds);
    findUnit<QRadioButton>(window, "单选框欧拉角").click();
    runEvents(500);
    const double on = measure(seconds);
    findUnit<QRadioButton>(window, "单选框1").click();

    std::printf("samples 100/s, %d s per stretch\n", seconds);
    std::printf("view off: %.2f %% of one core\n", off);
    std::printf("view on:  %.2f %% of one core\n", on);
    std::printf("view costs %.2f %% of one core\n", on - off);
    window.close();
    return 0;
}
