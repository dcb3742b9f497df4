// Cost of the hex page's edit box: appending a frame's line and a piece of noise to the store
// (the noise into one line already a million characters long: the cost must not grow with it),
// with the box's memory per character after the run, and painting the box's rows; and a two-hour
// capture deleted whole and brought back by Ctrl+Z (how long each takes, and the process's
// memory while the deletion is held for its undo, against what the text took). Runs without a
// display:
//   QT_QPA_PLATFORM=offscreen build/bench/edit_box_bench
// The capture alone (it runs first, so that no other benchmark's memory is in its figures):
//   QT_QPA_PLATFORM=offscreen build/bench/edit_box_bench --benchmark_filter=Capture
#include "bench_support.h"
#include "platform/edit_box/stream_edit_box.h"
#include "platform/widgets/fonts.h"

#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <fstream>
#include <random>
#include <string>

namespace {

const std::string kFrameLine = "5A 5A 1F 22 03 E8 FF 38 00 12 FF F0 01 2C FE D4 00 00 00 01 80 00 7F FF 23 28 FF 6A 00 E1 6F FF FF FE 00 00 1B 7C \r\n";

// Hex text of noise bytes: what one 10 ms take holds at 10 kB/s.
std::string noiseText(std::size_t bytes)
{
    std::mt19937 rng(1);
    std::string text;
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto b = static_cast<unsigned>(rng() & 0xFF);
        text += {digits[b >> 4], digits[b & 15], ' '};
    }
    return text;
}

// The box as the window has it: the hex page's size and font.
struct Box {
    Box()
    {
        box.setFont(unitFont(FontFace::Default, 12, false));
        box.setFixedSize(904, 240);
        box.show();
    }
    StreamEditBox box;
};

void key(StreamEditBox& box, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&box, &press);
}

// Resident memory of the process in bytes, now and at its peak since the last resetPeak().
double residentBytes()
{
    return 1024.0 * double(procStatusKb("VmRSS:"));
}

double peakResidentBytes()
{
    return 1024.0 * double(procStatusKb("VmHWM:"));
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Two hours at 100 frames a second (83.5 M characters), Ctrl+A and Delete, then Ctrl+Z: the
// seconds each takes and whether the text is back whole; the process's memory (above what it
// held before the capture) per character of the capture, with the text in the box, while the
// deletion is held for its undo, after the undo, and at its peak from the deletion to the end.
void BM_DeleteAndUndoATwoHourCapture(benchmark::State& state)
{
    QApplication::processEvents();
    const double base = residentBytes();
    Box b;
    const int64_t lines = 2 * 3600 * 100;
    for (int64_t i = 0; i < lines; ++i)
        b.box.appendText(kFrameLine);
    QApplication::processEvents();
    const auto chars = double(b.box.store().size());
    const double withText = residentBytes();
    double held = 0;
    double afterUndo = 0;
    double deleteSeconds = 0;
    double undoSeconds = 0;
    bool back = false;
    for (auto _ : state) {
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        key(b.box, Qt::Key_A, Qt::ControlModifier);
        key(b.box, Qt::Key_Delete);
        QApplication::processEvents();
        deleteSeconds = double(timer.nsecsElapsed()) / 1e9;
        held = residentBytes();
        timer.restart();
        key(b.box, Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        undoSeconds = double(timer.nsecsElapsed()) / 1e9;
        afterUndo = residentBytes();
        back = double(b.box.store().size()) == chars;
    }
    state.counters["characters"] = chars;
    state.counters["delete_s"] = deleteSeconds;
    state.counters["undo_s"] = undoSeconds;
    state.counters["text_back"] = back ? 1 : 0;
    state.counters["store_bytes_per_char"] = double(b.box.store().memoryBytes()) / chars;
    state.counters["rss_text_bytes_per_char"] = (withText - base) / chars;
    state.counters["rss_held_bytes_per_char"] = (held - base) / chars;
    state.counters["rss_undone_bytes_per_char"] = (afterUndo - base) / chars;
    state.counters["rss_peak_bytes_per_char"] = (peakResidentBytes() - base) / chars;
}
BENCHMARK(BM_DeleteAndUndoATwoHourCapture)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AppendFrameLine(benchmark::State& state)
{
    Box b;
    for (auto _ : state)
        b.box.appendText(kFrameLine);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFrameLine.size()));
    state.counters["box_bytes_per_char"] = double(b.box.store().memoryBytes()) / double(b.box.store().size());
}
BENCHMARK(BM_AppendFrameLine);

void BM_AppendNoiseToAMillionCharacterLine(benchmark::State& state)
{
    Box b;
    const std::string piece = noiseText(100);
    while (b.box.store().size() < 1000000)
        b.box.appendText(piece);
    for (auto _ : state)
        b.box.appendText(piece);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(piece.size()));
    state.counters["box_bytes_per_char"] = double(b.box.store().memoryBytes()) / double(b.box.store().size());
}
BENCHMARK(BM_AppendNoiseToAMillionCharacterLine);

// One repaint of every row in view (what scrolling by a page costs), frames or noise.
void paintView(benchmark::State& state, const std::string& text)
{
    Box b;
    for (int i = 0; i < 100; ++i)
        b.box.appendText(text);
    b.box.setSelectionStart(0);   // the view follows the appends now (it would with the next repaint), at the start
    QImage image(b.box.viewport()->size(), QImage::Format_ARGB32_Premultiplied);   // as a window's backing store
    for (auto _ : state) {
        b.box.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintViewOfFrames(benchmark::State& state)
{
    paintView(state, kFrameLine);
}
BENCHMARK(BM_PaintViewOfFrames);

void BM_PaintViewOfNoise(benchmark::State& state)
{
    paintView(state, noiseText(100));
}
BENCHMARK(BM_PaintViewOfNoise);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksInApp(argc, argv);
}
