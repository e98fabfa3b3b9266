/*
 * Times the document model without a window: splitting a far click, walking, encoding and saving a
 * picture. It also counts the heap allocations of the point list's operations. The replaced
 * operator new feeds one counter for the whole program, so a reading has meaning only as a
 * difference taken around the measured code.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>

#include "Archive.h"
#include "OrvindelDoc.h"
#include "SegmentSplit.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be mistaken for exhausted memory here, so an empty
    // request takes one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The points follow from the index alone, so each run measures the same picture: index 22 gives
// (814 % 800, 1166 % 600) = (14, 566).
void FillPicture(COrvindelDoc& doc, int n)
{
    doc.OnNewDocument();
    for (int i = 0; i < n; ++i)
        doc.points->Push({(i * 37) % 800, (i * 53) % 600});
}

// What a click on a point 5000 units away does to the model: split and append.
void ClickSplitting5000(benchmark::State& state)
{
    COrvindelDoc doc;
    for (auto _ : state) {
        doc.OnNewDocument();
        doc.points->Push({0, 0});
        doc.points->Next();
        for (const Point p : SplitSegment(doc.points->Current(), {5000, -1234})) {
            if (!doc.points->Push(p))
                break;
            benchmark::DoNotOptimize(doc.points->Next());
        }
    }
}
BENCHMARK(ClickSplitting5000);

void RepaintWalk1000(benchmark::State& state)
{
    COrvindelDoc doc;
    FillPicture(doc, 1000);
    for (auto _ : state) {
        // Without this, later passes would not start again from the first point.
        doc.points->Rewind();
        for (int i = 0; i < doc.points->Count(); ++i)
            benchmark::DoNotOptimize(doc.points->Next());
    }
}
BENCHMARK(RepaintWalk1000);

void Encode1000(benchmark::State& state)
{
    COrvindelDoc doc;
    FillPicture(doc, 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.EncodeForDevice());
}
BENCHMARK(Encode1000);

void SaveLoad1000(benchmark::State& state)
{
    COrvindelDoc doc;
    FillPicture(doc, 1000);
    COrvindelDoc loaded;
    for (auto _ : state) {
        std::ostringstream out;
        Archive store(out);
        doc.Serialize(store);
        loaded.OnNewDocument();
        std::istringstream in(out.str());
        Archive load(in);
        loaded.Serialize(load);
        benchmark::DoNotOptimize(loaded.points->Count());
    }
}
BENCHMARK(SaveLoad1000);

// Every list operation after construction, counted against the global allocator.
void PointsOperationAllocations(benchmark::State& state)
{
    long counted = 0;
    for (auto _ : state) {
        Points list;
        // Read after the list is constructed, so the constructor's own allocations stay out of the
        // count.
        const long before = allocations.load();
        for (int i = 0; i < 1001; ++i) {
            list.Push({i, i});
            benchmark::DoNotOptimize(list.Next());
            benchmark::DoNotOptimize(list.Current());
            benchmark::DoNotOptimize(list.Count());
        }
        list.Rewind();
        benchmark::DoNotOptimize(list.Next());
        // Overwritten on each pass, not summed: the reported figure is that of the last pass.
        counted = allocations.load() - before;
    }
    state.counters["allocations"] = static_cast<double>(counted);
}
BENCHMARK(PointsOperationAllocations);

}  // namespace

BENCHMARK_MAIN();
