// CPU the attitude view costs in the real window: the process's CPU time over a stretch with
// the view off, then over the same stretch with it drawing. Prints both, the difference in
// percent of one core, and the share of each kind of thread (window, attitude, the software
// rasteriser's) while drawing. Needs a display (Xvfb will do).
// Usage: attitude_cpu_bench [seconds per stretch, default 10] [COMn]
// Without a port, samples are stored 100 times a second as the decoder would store them; with
// one, the tool opens that port at 115200 baud and the frames on the line feed the view (for
// instance module-sim --mask 5F, mapped with VELMORA_COMn).
#include "app/main_window.h"
#include "attitude/attitude_view.h"
#include "platform/dialogs.h"
#include "platform/units.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// CPU ticks of each thread of this process, summed by thread name (digits dropped, so that
// the rasteriser's numbered threads count together).
std::map<std::string, long> ticksByThreadKind()
{
    std::map<std::string, long> ticks;
    const QDir tasks("/proc/self/task");
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile statFile(tasks.filePath(tid + "/stat"));
        QFile commFile(tasks.filePath(tid + "/comm"));
        if (!statFile.open(QIODevice::ReadOnly) || !commFile.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = statFile.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        std::string name = commFile.readAll().trimmed().toStdString();
        std::erase_if(name, [](char c) { return c >= '0' && c <= '9'; });
        ticks[name] += fields[11].toLong() + fields[12].toLong(); // utime, stime
    }
    return ticks;
}

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Stretch {
    double total = 0; // percent of one core
    std::map<std::string, double> byKind;
};

Stretch measure(int seconds)
{
    const auto before = ticksByThreadKind();
    runEvents(seconds * 1000);
    const auto after = ticksByThreadKind();
    const double perTick = 100.0 / sysconf(_SC_CLK_TCK) / seconds;
    Stretch stretch;
    for (const auto& [kind, ticks] : after) {
        const auto old = before.find(kind);
        const long used = ticks - (old == before.end() ? 0 : old->second);
        stretch.byKind[kind] = used * perTick;
        stretch.total += used * perTick;
    }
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
        findUnit<QComboBox>(window, "组合框2").setEditText(port);
        findUnit<QComboBox>(window, "组合框3").setEditText("115200 baud");
        findUnit<QPushButton>(window, "按钮5").click();
    }

    runEvents(1000);
    const Stretch off = measure(seconds);
    findUnit<QRadioButton>(window, "单选框欧拉角").click();
    runEvents(500);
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
