// The parallel rendering of signs: the serial step that finds every object's sign as
// the renderers would, the workers that render the objects in chunks (each its own
// first, then what is left), and the merging of what they counted and where they failed.
#include "semantics/signs/ParallelRender.h"

#include "foundation/ErrorTrail.h"
#include "foundation/GeoDataObjects.h"
#include "platform/WorkerPool.h"
#include "semantics/signs/RenderingsOnHand.h"
#include "semantics/signs/Symbols.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>

namespace {
std::atomic<int> ChosenWorkers{0};
}  // namespace

int RenderWorkerCount()
{
    const int chosen = ChosenWorkers.load();
    return chosen > 0 ? chosen : std::max(1, QThread::idealThreadCount());
}

void SetRenderWorkerCount(int workers) { ChosenWorkers.store(std::max(0, workers)); }

// ---- Finding the signs (the calling thread) ----

void TSymbols::ResolveSigns(RGPoint& point, TResolvedSigns& resolved)
{
    resolved.Signs.insert(&point, ResolveSign(point, lmPoint, VpGPoints));
}

void TSymbols::ResolveSigns(RGLine& line, TResolvedSigns& resolved)
{
    // As RenderLine: nothing without nodes; the line's own sign, those of its node
    // points, then (for two nodes or more) its over-lines, after which the line's own
    // sign is left current again.
    if (line.Nodes.GetCount() == 0)
        return;
    const RVpGLine* sign = ResolveSign(line, lmLine, VpGLines);
    resolved.Signs.insert(&line, sign);
    if (!sign)
        return;
    for (const auto& node : line.Nodes)
        for (const auto& point : node->NodePoints)
            ResolveSigns(*point, resolved);
    if (line.Nodes.GetCount() < 2 || line.OverLines.isEmpty())
        return;
    std::vector<const RVpGLine*> over;
    over.reserve(std::size_t(line.OverLines.size()));
    bool moved = false;
    for (const QString& name : line.OverLines) {
        const bool found = FindSymbol(name, lmLine);
        over.push_back(found ? VpGLines.Item : nullptr);
        moved = moved || found;
    }
    if (moved)
        FindSymbol(line.SignName, lmLine);
    resolved.OverLines.insert(&line, std::move(over));
}

void TSymbols::ResolveSigns(RGPolygon& polygon, TResolvedSigns& resolved)
{
    // As RenderPolygon: nothing without nodes; the area's sign, then those of the point
    // and line objects it holds.
    if (polygon.Nodes.GetCount() == 0)
        return;
    const RVpGPolygon* sign = ResolveSign(polygon, lmPolygon, VpGPolygons);
    resolved.Signs.insert(&polygon, sign);
    if (!sign)
        return;
    for (const auto& point : polygon.InnerPoints)
        ResolveSigns(*point, resolved);
    for (const auto& line : polygon.InnerLines)
        ResolveSigns(*line, resolved);
}

TRenderWorkers& TSymbols::Workers()
{
    if (!RenderWorkers)
        RenderWorkers = std::make_unique<TRenderWorkers>(*this);
    return *RenderWorkers;
}

// ---- The workers ----

TRenderWorkers::TRenderWorkers(TSymbols& library) : Library(library) {}

TRenderWorkers::~TRenderWorkers()
{
    if (!Pool)
        return;
    // Each renderer ends on the thread it was made on: its fonts are that thread's.
    try {
        Pool->RunOnEach(int(Renderers.size()) + 1, [this](int worker) {
            if (worker > 0)
                Renderers[std::size_t(worker) - 1].reset();
        });
    } catch (...) {
        // A renderer that fails to end is left to the process's end.
    }
}

int TRenderWorkers::Threads() const { return Pool ? Pool->Count() : 0; }

void TRenderWorkers::Run(int count, const TJob& job)
{
    const std::size_t helpers = count > 1 ? std::size_t(count - 1) : 0;
    if (helpers > Renderers.size()) {
        // The twins are made here: the library's measurer is this thread's.
        while (Twins.size() < helpers)
            Twins.push_back(Library.Measurer().Twin());
        Renderers.resize(helpers);
        if (!Pool)
            Pool = std::make_unique<TWorkerPool>(int(helpers), TWorkerPool::TWaiting::Quiet);
        else
            Pool->Grow(int(helpers));
    }
    if (helpers == 0) {
        job(Library, 0);
        return;
    }
    Pool->RunOnEach(int(helpers) + 1, [&](int worker) {
        if (worker == 0) {
            job(Library, 0);
            return;
        }
        std::unique_ptr<TSignRenderer>& renderer = Renderers[std::size_t(worker) - 1];
        if (!renderer) {
            // Made here: the measurer's fonts are this thread's alone.
            renderer = std::make_unique<TSignRenderer>(Library);
            renderer->SetMeasurer(std::move(Twins[std::size_t(worker) - 1]));
        }
        job(*renderer, worker);
    });
}

// ---- The rendering ----

namespace {

void RenderOne(TSignRenderer& renderer, const TRenderItem& item)
{
    if (RGPoint* point = item.Point())
        renderer.RenderPoint(point);
    else if (RGLine* line = item.Line())
        renderer.RenderLine(line);
    else if (RGPolygon* polygon = item.Polygon())
        renderer.RenderPolygon(polygon);
}

// The signs found for a renderer while it renders for the parallel rendering; the
// library's own renderer goes back to finding them itself, whichever way the job ends.
class TUsingResolved {
public:
    TUsingResolved(TSignRenderer& renderer, const TResolvedSigns& resolved) : Renderer(renderer)
    {
        Renderer.UseResolved(&resolved);
    }
    ~TUsingResolved() { Renderer.UseResolved(nullptr); }
    TUsingResolved(const TUsingResolved&) = delete;
    TUsingResolved& operator=(const TUsingResolved&) = delete;

private:
    TSignRenderer& Renderer;
};

// The first failure in the list's order, with the trail its thread left.
struct TFirstFailure {
    std::mutex Lock;
    std::size_t At = std::numeric_limits<std::size_t>::max();
    std::exception_ptr Error;
    QStringList Trail;

    void Note(std::size_t at, std::exception_ptr error, const QStringList& trail)
    {
        const std::lock_guard<std::mutex> lock(Lock);
        if (at >= At)
            return;
        At = at;
        Error = std::move(error);
        Trail = trail;
    }
};

}  // namespace

void RenderItemSigns(TSymbols& symbols, std::span<const TRenderItem> items, int workers,
                 const std::function<void(std::size_t done)>& progress, TRenderingsOnHand* onHand)
{
    // A thread per core is the most that helps; the bound keeps a wrong count harmless.
    constexpr int MaxWorkers = 64;
    workers = std::clamp(workers, 1, MaxWorkers);
    if (workers < 2 || items.size() < MinParallelObjects || !symbols.Measurer().Twin()) {
        // The plain way, which every parallel rendering must equal.
        for (std::size_t i = 0; i < items.size(); ++i) {
            RenderOne(symbols, items[i]);
            if (progress && (i + 1) % 256 == 0)
                progress(i + 1);
        }
        if (progress)
            progress(items.size());
        return;
    }

    // 1. Every sign, in order, where a question may be asked; a failure here leaves
    // the objects before it to render, as the plain way would have rendered them.
    TResolvedSigns resolved;
    // Lines and areas bring the objects they hold: room for as many again.
    resolved.Signs.reserve(qsizetype(items.size()) * 2);
    std::size_t count = items.size();
    std::exception_ptr resolveError;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TRenderItem& item = items[i];
        try {
            if (RGPoint* point = item.Point())
                symbols.ResolveSigns(*point, resolved);
            else if (RGLine* line = item.Line())
                symbols.ResolveSigns(*line, resolved);
            else if (RGPolygon* polygon = item.Polygon())
                symbols.ResolveSigns(*polygon, resolved);
        } catch (...) {
            resolveError = std::current_exception();
            count = i;
            break;
        }
    }

    // The renderings on hand are looked up on the workers; what they were rendered
    // with is known before.
    const std::uint64_t context = symbols.RenderContext();
    if (onHand && count > 0)
        onHand->Prepare(symbols);

    // 2. The objects in chunks. Worker k renders chunks k, k + workers, ... first, so
    // that at the next rendering of the same objects (every undo, every mode 2) each
    // object comes to the thread that rendered it before: its old picture is freed
    // where it was made, and its captions' widths are in that thread's measurer. Then
    // each takes what is left, from the start, until every chunk is taken. After a
    // failure only chunks before it are still rendered: every object before the first
    // failure is, as plainly.
    const std::size_t chunk = std::clamp<std::size_t>(count / (std::size_t(workers) * 16), 1, 64);
    const std::size_t chunks = (count + chunk - 1) / chunk;
    std::unique_ptr<std::atomic<bool>[]> taken(new std::atomic<bool>[chunks]);
    for (std::size_t c = 0; c < chunks; ++c)
        taken[c].store(false, std::memory_order_relaxed);
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> failedAt{std::numeric_limits<std::size_t>::max()};
    std::atomic<std::int64_t> workersRendered{0};
    TFirstFailure failure;
    const TRenderWorkers::TJob job = [&](TSignRenderer& renderer, int worker) {
        const bool calling = worker == 0;
        TThreadTrail trail;
        const TUsingResolved using_(renderer, resolved);
        const std::int64_t before = renderer.RenderedObjects;
        const auto render = [&](std::size_t c) {
            if (taken[c].exchange(true, std::memory_order_relaxed))
                return;
            const std::size_t from = c * chunk;
            const std::size_t to = std::min(count, from + chunk);
            for (std::size_t i = from; i < to && i < failedAt.load(std::memory_order_relaxed); ++i) {
                try {
                    if (!onHand || !onHand->Take(items[i], context, resolved, renderer))
                        RenderOne(renderer, items[i]);
                } catch (...) {
                    failure.Note(i, std::current_exception(), trail.Lines);
                    std::size_t seen = failedAt.load();
                    while (i < seen && !failedAt.compare_exchange_weak(seen, i)) {
                    }
                    break;
                }
            }
            const std::size_t now = done.fetch_add(to - from) + (to - from);
            if (calling && progress) {
                try {
                    progress(now);
                } catch (...) {
                    failure.Note(from, std::current_exception(), trail.Lines);
                    std::size_t seen = failedAt.load();
                    while (from < seen && !failedAt.compare_exchange_weak(seen, from)) {
                    }
                }
            }
        };
        const std::size_t step = std::size_t(workers);
        for (std::size_t c = std::size_t(worker); c < chunks && c * chunk < failedAt.load(); c += step)
            render(c);
        for (std::size_t c = 0; c < chunks && c * chunk < failedAt.load(); ++c)
            render(c);
        if (!calling)
            workersRendered += renderer.RenderedObjects - before;
    };
    if (count > 0)
        symbols.Workers().Run(workers, job);
    symbols.RenderedObjects += workersRendered.load();

    if (failure.Error) {
        AdoptErrorTrail(failure.Trail);
        std::rethrow_exception(failure.Error);
    }
    if (resolveError)
        std::rethrow_exception(resolveError);
    if (progress)
        progress(items.size());
}
