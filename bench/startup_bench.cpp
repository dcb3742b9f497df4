// Costs of the main window's start-up: the 100-port probe, building the 145 units, and the
// whole window from construction to shown and closed again. Run under Xvfb.
#include "bench_support.h"
#include "app/layout_table.h"
#include "app/main_window.h"
#include "app/port_probe.h"
#include "app/unit_builder.h"
#include "platform/serial/serial_port.h"
#include "platform/widgets/dialogs.h"

#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {
// Times one port probe per iteration, reusing a single SerialPort across all iterations;
// DoNotOptimize keeps the probe's result from being discarded.
void portProbe(benchmark::State& state)
{
    SerialPort port;
    for (auto _ : state)
        benchmark::DoNotOptimize(probeComPorts(port));
}
BENCHMARK(portProbe)->Unit(benchmark::kMillisecond);

void buildAllUnits(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh parent each iteration, so every pass builds the units into an empty widget, and
        // its destruction is timed as well.
        QWidget window;
        buildUnits(window, layoutTable());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(buildAllUnits)->Unit(benchmark::kMillisecond);

// Spins the event loop in steps of up to 5 ms until the window has a native handle that is
// exposed, and returns false after about 5 seconds.
bool waitExposed(QWidget& window)
{
    QElapsedTimer clock;
    clock.start();
    // Just after show() the handle can still be null, so it is checked before isExposed().
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        if (clock.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void windowShownAndClosed(benchmark::State& state)
{
    QTemporaryDir config;
    // Sets XDG_CONFIG_HOME to an empty temporary folder, so any settings the windows read or write
    // stay out of the user's own.
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    ConsoleDialogService dialogs;
    for (auto _ : state) {
        MainWindow window(dialogs);
        window.show();
        // A window that is never exposed marks the run as failed, but it is still closed before
        // the next pass.
        if (!waitExposed(window))
            state.SkipWithError("window not shown");
        window.close();
    }
}
BENCHMARK(windowShownAndClosed)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksInApp(argc, argv);
}
