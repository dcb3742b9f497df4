// The cost of a row at each tick and the stop-to-file time of a long recording with charts.
// Run: build/bench/record_bench --benchmark_counters_tabular=true
#include "bench_support.h"
#include "record/recording.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

ShownValues sampleValues(int tick)
{
    ShownValues values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i < 3 ? QString::number((tick % 36000) / 100.0 - 180.0, 'f', 2) : QString::number((tick * 7 + int(i)) % 4000 - 2000);
    return values;
}

const QString timeText = QStringLiteral("2024年3月5日14时7分9秒");

// One tick's row: the check that the journal's name still leads to it, and its line written.
void BM_AppendRow(benchmark::State& state)
{
    QTemporaryDir out;
    std::unique_ptr<Recording> recording = Recording::start({out.path(), QStringLiteral("rows"), true}).recording;
    int tick = 0;
    for (auto _ : state)
        recording->appendRow(timeText, sampleValues(tick++));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendRow);

// Rows recorded first (not timed), then the stop: the workbook built from the journal in the
// folder it is saved to, with or without charts, checked back, flushed and given its name.
void BM_StopToFile(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const bool charts = state.range(1) != 0;
    QTemporaryDir out;
    int run = 0;
    long growthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const SaveTarget target{out.path(), QStringLiteral("run%1").arg(run++), charts};
        std::unique_ptr<Recording> recording = Recording::start(target).recording;
        const long before = procStatusKb("VmRSS:");
        for (int i = 0; i < rows; ++i)
            recording->appendRow(timeText, sampleValues(i));
        growthKb = std::max(growthKb, procStatusKb("VmRSS:") - before);
        state.ResumeTiming();
        if (recording->save(target).outcome != Recording::Outcome::Saved)
            state.SkipWithError("save failed");
    }
    state.counters["rows"] = rows;
    state.counters["rss_growth_kB"] = double(growthKb);
}
BENCHMARK(BM_StopToFile)->Args({60000, 1})->Args({60000, 0})->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace

BENCHMARK_MAIN();
