// Cost of one pass of the curve loop into a real drawing panel: with a new sample and all
// twelve curves ticked, and with nothing new. Runs without a display:
//   QT_QPA_PLATFORM=offscreen build/bench/curve_pass_bench
#include "bench_support.h"
#include "platform/draw_panel.h"
#include "plot/curve_renderer.h"

#include <benchmark/benchmark.h>

namespace {

struct Plot {
    Plot()
    {
        panel.resize(800, 248);
        shared.plotHalfHeight = shared.plotBaselineY = 114;
        shared.plotScale = 0.06;
        renderer.beginRun();
    }
    DrawPanel panel;
    CurveShared shared;
    std::atomic<unsigned> ticked{0xFFF};
    CurveRenderer renderer{panel, shared, ticked};
};

void BM_PassWithNewSample(benchmark::State& state)
{
    Plot plot;
    int16_t v = 0;
    for (auto _ : state) {
        {
            std::lock_guard lock(plot.shared.curveLock);
            ChartSample& s = plot.shared.chartSample;
            s.roll = s.accX = s.gyroY = s.magZ = v;
            s.newSample = 1;
        }
        v = static_cast<int16_t>((v + 37) % 2000 - 1000);
        benchmark::DoNotOptimize(plot.renderer.runPass());
    }
}
BENCHMARK(BM_PassWithNewSample);

void BM_PassWithNothingNew(benchmark::State& state)
{
    Plot plot;
    for (auto _ : state)
        benchmark::DoNotOptimize(plot.renderer.runPass());
}
BENCHMARK(BM_PassWithNothingNew);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksInApp(argc, argv);
}
