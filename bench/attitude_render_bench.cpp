// Time to draw one attitude picture and read it back, on whatever GL the display offers
// (Mesa llvmpipe under Xvfb here). One picture per repetition; the median is the figure.
// The CPU column counts the whole process, so the software rasteriser's threads are in it.
#include "attitude/attitude_renderer.h"
#include "platform/gl/gl_offscreen.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<QOffscreenSurface> surface;

void BM_DrawAndReadBackOnePicture(benchmark::State& state)
{
    AttitudeRenderer renderer(*surface, QSize(376, 224));
    if (renderer.firstPicture().isNull()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    renderer.setupProjection();
    AttitudeSample sample{0, -10, 20, -30, 1};
    for (auto _ : state) {
        sample.w += 1; // a new heading each time, as live data gives
        QImage picture = renderer.drawPass(180, sample);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_DrawAndReadBackOnePicture)->Iterations(1)->Repetitions(100)->ReportAggregatesOnly(true)->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    surface = makeLegacyGlSurface();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    surface.reset();
    return 0;
}
