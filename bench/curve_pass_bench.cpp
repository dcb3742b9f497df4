// Cost of one pass of the curve loop into a real drawing panel, with all twelve curves ticked:
// one new sample per pass, or several queued since the last pass. Runs without a display:
//   QT_QPA_PLATFORM=offscreen build/bench/curve_pass_bench
#include "bench_support.h"
#include "platform/widgets/draw_panel.h"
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

// Arg: samples stored before each pass. The items/s column counts samples drawn.
void BM_PassWithNewSamples(benchmark::State& state)
{
    Plot plot;
    const int perPass = static_cast<int>(state.range(0));
    int16_t v = 0;
    for (auto _ : state) {
        {
            std::lock_guard lock(plot.shared.curveLock);
            for (int i = 0; i < perPass; ++i) {
                ChartSample s;
                s.roll = s.accX = s.gyroY = s.magZ = v;
                plot.shared.newSamples.push(s);
                v = static_cast<int16_t>((v + 37) % 2000 - 1000);
            }
        }
        benchmark::DoNotOptimize(plot.renderer.runPass());
    }
    state.SetItemsProcessed(state.iterations() * perPass);
}
// 1: a sample per repaint at a slow stream; 4: 100 frames/s; 300: a burst read at once.
BENCHMARK(BM_PassWithNewSamples)->Arg(1)->Arg(4)->Arg(300);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksInApp(argc, argv);
}
