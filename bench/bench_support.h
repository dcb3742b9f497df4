#pragma once
// What the whole-program benchmarks share: the process's CPU time and memory figures, and the
// module simulator on its own pseudo-terminal.
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>

// CPU seconds used so far by the whole process, user and system.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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
