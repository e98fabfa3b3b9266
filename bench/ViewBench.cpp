// The view's own work, as the user feels it: a click on a far point, a click
// on a (nearly) full picture, near and far, and a repaint of a full picture
// onto a window-sized pixmap.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <climits>
#include <optional>
#include <string>

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "PainterContext.h"
#include "PathSimplify.h"
#include "SvgImport.h"
#include "ViewMapping.h"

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

// A picture whose end is `end`, with `count` points.
void FillTo(COrvindelDoc& doc, int count, Point end)
{
    doc.OnNewDocument();
    for (int i = 0; i < count - 1; ++i)
        doc.points->Push({(i * 37) % 800, (i * 53) % 600});
    doc.points->Push(end);
    doc.points->Rewind();
    for (int i = 0; i < count; ++i)
        doc.points->Next();
}

// One click on a picture of `count` points, timed alone: the picture is made
// anew, untimed, before each click. Far clicks lie 2^31 - 1 away on both axes,
// forward (from the lowest corner) or back (from the highest).
void Click(benchmark::State& state, int count, Point end, Point at)
{
    COrvindelDoc doc;
    COrvindelView view(doc);
    view.resize(800, 600);
    for (auto _ : state) {
        FillTo(doc, count, end);
        const auto start = std::chrono::steady_clock::now();
        view.OnLButtonUp(0, at);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        benchmark::DoNotOptimize(doc.points->Count());
    }
}

constexpr Point kLowest{INT32_MIN, INT32_MIN};
constexpr Point kHighest{INT32_MAX, INT32_MAX};

BENCHMARK_CAPTURE(Click, NearOnNearlyFull, 999, Point{300, 300}, Point{340, 320})->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Click, FarForwardOnNearlyFull, 999, kLowest, Point{-1, -1})->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Click, FarBackOnNearlyFull, 999, kHighest, Point{0, 0})->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Click, FarForwardOnFull, 1000, kLowest, Point{-1, -1})->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Click, FarBackOnFull, 1000, kHighest, Point{0, 0})->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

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

// The same picture drawn as Zoom to Fit draws it: scaled, at fractional positions.
void RepaintZoomed1000(benchmark::State& state)
{
    COrvindelDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < 1000; ++i)
        doc.points->Push({(i * 37) % 800, (i * 53) % 600});
    COrvindelView view(doc);
    const ViewMapping mapping = ViewMapping::Fit(*BoundsOf(*doc.points), 800, 600, 10);
    QPixmap canvas(800, 600);
    for (auto _ : state) {
        canvas.fill();
        PainterContext dc(canvas, mapping);
        view.OnDraw(dc);
    }
}
BENCHMARK(RepaintZoomed1000);

// One Undo of a click on a picture of 1000 points, timed alone; Redo puts the click back.
void UndoOn1000(benchmark::State& state)
{
    COrvindelDoc doc;
    COrvindelView view(doc);
    FillTo(doc, 999, {300, 300});
    view.OnLButtonUp(0, {310, 300});
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        doc.Undo();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        doc.Redo();
        benchmark::DoNotOptimize(doc.points->Count());
    }
}
BENCHMARK(UndoOn1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// An SVG path of 100 000 segments read, flattened and fitted to a picture.
void ImportSvg100k(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("path.svg"));
    // A spiral of short segments, as a traced drawing has them.
    std::string d = "M2000 1500";
    for (int i = 1; i <= 100000; ++i) {
        const double turn = i * 0.01;
        const double radius = 10 + i * 0.014;
        d += " L" + std::to_string(2000 + radius * std::cos(turn)) + " " + std::to_string(1500 + radius * std::sin(turn));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        state.SkipWithError("cannot write the SVG file");
    file.write(QByteArray::fromStdString(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4000 3000\"><path d=\"" + d + "\"/></svg>"));
    file.close();
    for (auto _ : state) {
        QString error;
        const std::optional<QPainterPath> shape = ReadSvgShape(path, error);
        if (!shape) {
            state.SkipWithError("the SVG file was not read");
            break;
        }
        const FittedLine fitted = FitToCapacity(FlattenShape(*shape, 1), Points::kCapacity);
        benchmark::DoNotOptimize(fitted.points.size());
    }
}
BENCHMARK(ImportSvg100k)->Unit(benchmark::kMillisecond)->Iterations(3);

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
