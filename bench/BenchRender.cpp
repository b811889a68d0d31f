// Rendering the signs on every core (RenderItemSigns, src/semantics/signs/ParallelRender.h)
// beside the plain rendering on the calling thread: the signs of the 1:2000 view over
// a dense part of the plan (as Draw/RenderSigns renders them plainly), and every object
// of the plan both ways. As many workers as the process may use cores (taskset holds
// it to fewer). The CPU time is the whole process's, every worker's included. Counters:
// the objects, the workers.
#include "BenchEnv.h"
#include "BenchGuard.h"
#include "BenchMap.h"
#include "Benchmarks.h"

#include "semantics/signs/ParallelRender.h"
#include "semantics/signs/Symbols.h"

#include <QThread>
#include <benchmark/benchmark.h>
#include <vector>

namespace bench {

namespace {

// The plan's objects in the drawing's order; seen: only those holding a sign name (the
// ones the last drawing rendered).
std::vector<TRenderItem> Objects(TGeoMap& map, bool seen)
{
    std::vector<TRenderItem> items;
    for (const auto& page : map.Pages)
        for (const auto& layer : page->Layers) {
            for (const auto& o : layer->Points)
                if (!seen || !o->SignName.isEmpty())
                    items.emplace_back(o.get());
            for (const auto& o : layer->Lines)
                if (!seen || !o->SignName.isEmpty())
                    items.emplace_back(o.get());
            for (const auto& o : layer->Polygons)
                if (!seen || !o->SignName.isEmpty())
                    items.emplace_back(o.get());
        }
    return items;
}

// Renders the objects (seen at 1:2000, or all) on workers threads (0: one per core).
void BM_Render(benchmark::State& state, bool seen, int workers)
{
    Guarded(state, [&] {
        const auto map = SeenPlan(seen);
        const std::vector<TRenderItem> items = Objects(*map, seen);
        if (workers == 0)
            workers = std::max(1, QThread::idealThreadCount());
        // The workers' threads and their fonts once, as a running program has them.
        RenderItemSigns(*map->Symbols, items, workers);
        for (auto _ : state)
            RenderItemSigns(*map->Symbols, items, workers);
        state.counters["objects"] = double(items.size());
        state.counters["workers"] = workers;
    });
}

}  // namespace

void RegisterRenderBenchmarks()
{
    constexpr benchmark::TimeUnit ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Draw/RenderSigns/Parallel", [](benchmark::State& s) { BM_Render(s, true, 0); })
        ->Unit(ms)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark("Render/WholePlan", [](benchmark::State& s) { BM_Render(s, false, 1); })
        ->Unit(ms)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark("Render/WholePlan/Parallel", [](benchmark::State& s) { BM_Render(s, false, 0); })
        ->Unit(ms)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

}  // namespace bench
