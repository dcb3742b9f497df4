#pragma once
// What the whole-program benchmarks share: the process's CPU time and memory figures, and the
// module simulator on its own pseudo-terminal.
#include "platform/units.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// CPU seconds used so far by the whole process, user and system.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds used so far by each thread of the process, summed by thread kind: the thread's
// name without digits, so that numbered worker threads (llvmpipe-0, llvmpipe-1 …) count together.
inline std::map<std::string, double> threadCpuSecondsByKind()
{
    std::map<std::string, double> byKind;
    const double tick = double(sysconf(_SC_CLK_TCK));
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
        byKind[name] += (fields[11].toDouble() + fields[12].toDouble()) / tick;   // utime, stime
    }
    return byKind;
}

// Handles the window thread's events for the given time.
inline void runEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Types the port text and "115200 baud" into their boxes and clicks the port button, as a user
// would; true when the port opened.
inline bool openPortAsUser(QWidget& window, const QString& port)
{
    findUnit<QComboBox>(window, "组合框2").setEditText(port);
    findUnit<QComboBox>(window, "组合框3").setEditText(QStringLiteral("115200 baud"));
    auto& button = findUnit<QPushButton>(window, "按钮5");
    button.click();
    return button.text() == QStringLiteral("关闭串口");
}

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), or 0 when unknown.
inline long procStatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            long value = 0;
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Starts module-sim (VELMORA_MODULE_SIM, or the one built beside the benchmarks) with the
// arguments and maps its pseudo-terminal as COM<comNumber>. Ends the program when it fails.
inline void startModuleSim(QProcess& sim, const QStringList& arguments, int comNumber)
{
    QString program = qEnvironmentVariable("VELMORA_MODULE_SIM");
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + "/../tools/module-sim/module-sim";
    sim.start(program, arguments);
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "module simulator did not start: %s\n", qPrintable(program));
        std::exit(2);
    }
    const QByteArray device = sim.readLine().trimmed();
    qputenv(("VELMORA_COM" + std::to_string(comNumber)).c_str(), device);
}
