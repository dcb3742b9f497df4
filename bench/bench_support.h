#pragma once
// What the benchmark programs share: a main for Qt benchmarks, the process's CPU time, context
// switches and memory figures, and the module simulator on its own pseudo-terminal.
#include "platform/widgets/delay.h"
#include "platform/widgets/units.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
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

// Context switches of the whole process so far, ended threads included, voluntary and not.
// A voluntary one is a thread going to sleep, so the count is also one of wake-ups.
inline long long processContextSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// CPU seconds and context switches so far of a thread, or of all threads of one kind.
struct ThreadFigures {
    double cpuSeconds = 0;
    long long switches = 0;
};

// The figures of each thread of the process, summed by thread kind: the thread's name without
// digits, so that numbered worker threads (llvmpipe-0, llvmpipe-1 …) count together.
inline std::map<std::string, ThreadFigures> threadFiguresByKind()
{
    std::map<std::string, ThreadFigures> byKind;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QDir tasks("/proc/self/task");
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile statFile(tasks.filePath(tid + "/stat"));
        QFile statusFile(tasks.filePath(tid + "/status"));
        QFile commFile(tasks.filePath(tid + "/comm"));
        if (!statFile.open(QIODevice::ReadOnly) || !statusFile.open(QIODevice::ReadOnly)
            || !commFile.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = statFile.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        std::string name = commFile.readAll().trimmed().toStdString();
        std::erase_if(name, [](char c) { return c >= '0' && c <= '9'; });
        ThreadFigures& figures = byKind[name];
        figures.cpuSeconds += (fields[11].toDouble() + fields[12].toDouble()) / tick;   // utime, stime
        for (const QByteArray& line : statusFile.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                figures.switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return byKind;
}

// Percent of one core and context switches per second.
struct Load {
    double cpuPercent = 0;
    double switchesPerSecond = 0;
};

// What the process and each kind of its threads cost from construction to report().
class LoadMeter {
public:
    LoadMeter()
        : cpu_(processCpuSeconds()), switches_(processContextSwitches()), threads_(threadFiguresByKind())
    {
        wall_.start();
    }

    struct Report {
        double seconds = 0;
        Load process;
        std::map<std::string, Load> byKind;   // threads that ended on the way are missing here
    };

    Report report() const
    {
        Report r;
        r.seconds = wall_.nsecsElapsed() / 1e9;
        r.process = {(processCpuSeconds() - cpu_) / r.seconds * 100,
                     (processContextSwitches() - switches_) / r.seconds};
        for (const auto& [kind, now] : threadFiguresByKind()) {
            const auto old = threads_.find(kind);
            const ThreadFigures before = old == threads_.end() ? ThreadFigures{} : old->second;
            r.byKind[kind] = {(now.cpuSeconds - before.cpuSeconds) / r.seconds * 100,
                              (now.switches - before.switches) / r.seconds};
        }
        return r;
    }

private:
    QElapsedTimer wall_;
    double cpu_;
    long long switches_;
    std::map<std::string, ThreadFigures> threads_;
};

// "<title> 1.23 % of a core, 45 switches/s over 5.0 s", then one line per thread kind that ran.
inline void printLoad(const char* title, const LoadMeter::Report& report)
{
    std::printf("%s %.2f %% of a core, %.0f context switches/s over %.1f s\n", title, report.process.cpuPercent,
                report.process.switchesPerSecond, report.seconds);
    for (const auto& [kind, load] : report.byKind)
        if (load.cpuPercent > 0 || load.switchesPerSecond > 0)
            std::printf("    thread %-16s %6.2f %% %8.1f switches/s\n", kind.c_str(), load.cpuPercent,
                        load.switchesPerSecond);
}

// Runs the registered benchmarks with an application object alive, as their widgets need.
template <class App = QApplication>
int runBenchmarksInApp(int argc, char** argv)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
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

// module-sim (VELMORA_MODULE_SIM, or the one built beside the benchmarks) with the arguments,
// its pseudo-terminal mapped as COM<comNumber>; ended with this object. Ends the program when
// it does not start.
class ModuleSim {
public:
    ModuleSim(const QStringList& arguments, int comNumber)
    {
        QString program = qEnvironmentVariable("VELMORA_MODULE_SIM");
        if (program.isEmpty())
            program = QCoreApplication::applicationDirPath() + "/../tools/module-sim/module-sim";
        process_.start(program, arguments);
        if (!process_.waitForStarted() || !process_.waitForReadyRead(5000)) {
            std::fprintf(stderr, "module simulator did not start: %s\n", qPrintable(program));
            std::exit(2);
        }
        const QByteArray device = process_.readLine().trimmed();
        qputenv(("VELMORA_COM" + std::to_string(comNumber)).c_str(), device);
    }
    ~ModuleSim()
    {
        process_.terminate();
        process_.waitForFinished(3000);
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

// The figures of the line the simulator writes when its stream ends ("done: … good N … bytes N").
struct SimSummary {
    bool done = false;
    long good = 0;
    long long bytes = 0;
    long droppedNoise = 0;   // noise bytes not sent because the line was full
};

// The summary in the simulator's log so far; not done until the whole line is there.
inline SimSummary parseSummary(const QString& log)
{
    SimSummary s;
    const qsizetype at = log.indexOf("done:");
    const qsizetype end = at >= 0 ? log.indexOf('\n', at) : -1;
    if (end < 0)
        return s;
    const QStringList words = log.mid(at, end - at).split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == "good")
            s.good = words[i + 1].toLong();
        else if (words[i] == "bytes")
            s.bytes = words[i + 1].toLongLong();
        else if (words[i] == "dropped-noise")
            s.droppedNoise = words[i + 1].toLong();
    }
    s.done = true;
    return s;
}
