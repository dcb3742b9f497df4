// What a window repaint of changed readouts costs: twenty labels of the big readouts' look in a
// shown window get new texts, then the window repaints them, as it does 25 times a second while
// frames come. Live labels against QLabels, and the new texts alone.
// Runs without a display:
//   QT_QPA_PLATFORM=offscreen build/bench/live_label_bench
#include "bench_support.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/live_label.h"

#include <QLabel>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kLabels = 20;

template <class Label>
struct Readouts {
    Readouts()
    {
        window.resize(960, 644);
        for (int i = 0; i < kLabels; ++i) {
            auto label = std::make_unique<Label>(QStringLiteral("0"), &window);
            label->setFont(unitFont(FontFace::Default, 21, true));
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, Qt::red);
            palette.setColor(QPalette::Window, Qt::white);
            label->setPalette(palette);
            label->setAutoFillBackground(true);
            label->setAlignment(Qt::AlignCenter);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(2);
            label->setFixedSize(88, 32);   // as every unit of the window
            label->move(10 + (i % 5) * 96, 10 + (i / 5) * 40);
            labels.push_back(std::move(label));
        }
        window.show();
        delayWithEvents(300);   // exposed: a repaint then paints
        window.repaint();
    }
    // New texts in every label, different each call.
    void changeTexts()
    {
        ++step;
        for (int i = 0; i < kLabels; ++i)
            labels[std::size_t(i)]->setText(QString::number((step * 37 + i * 101) % 65536 - 32768) + ".25");
    }
    // Paints what changed, as a window repaint does.
    void repaintChanged() { window.repaint(labelsArea); }

    QWidget window;
    std::vector<std::unique_ptr<Label>> labels;
    QRect labelsArea{10, 10, 5 * 96, 4 * 40};
    int step = 0;
};

template <class Label>
void BM_NewTextsAndRepaint(benchmark::State& state)
{
    Readouts<Label> readouts;
    for (auto _ : state) {
        readouts.changeTexts();
        readouts.repaintChanged();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_NewTextsAndRepaint<LiveLabel>);
BENCHMARK(BM_NewTextsAndRepaint<QLabel>);

void BM_NewTextsAlone(benchmark::State& state)
{
    Readouts<LiveLabel> readouts;
    for (auto _ : state)
        readouts.changeTexts();
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_NewTextsAlone);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksInApp(argc, argv);
}
