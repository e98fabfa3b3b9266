// The view's own work, as the user feels it: a click on a far point, and a
// repaint of a full picture onto a window-sized pixmap.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "PainterContext.h"

namespace {

void ClickSplitting5000Stroke(benchmark::State& state)
{
    COrvindelDoc doc;
    COrvindelView view(doc);
    view.resize(800, 600);
    for (auto _ : state) {
        doc.OnNewDocument();
        view.OnLButtonUp(0, {10, 10});
        view.OnLButtonUp(0, {5010, 1300});
        benchmark::DoNotOptimize(doc.points->Count());
    }
}
BENCHMARK(ClickSplitting5000Stroke);

void RepaintPass1000(benchmark::State& state)
{
    COrvindelDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < 1000; ++i)
        doc.points->Push({(i * 37) % 800, (i * 53) % 600});
    COrvindelView view(doc);
    QPixmap canvas(800, 600);
    for (auto _ : state) {
        canvas.fill();
        PainterContext dc(canvas);
        view.OnDraw(dc);
    }
}
BENCHMARK(RepaintPass1000);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
