// Rendering the signs of many objects on several threads with the results of rendering
// them one after another on the drawing's thread: the signs are found first, in order,
// on the calling thread (where a question about a missing sign may come), then the
// objects are rendered by workers, each with a renderer of its own (its state, text
// measurer and the signs found), the calling thread among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

struct RGLine;
struct RGPoint;
struct RGPolygon;
struct RGText;
class TRenderingsOnHand;
class TSignRenderer;
class TSymbols;
class TTextMeasurer;
class TWorkerPool;

// One plan object of a job over many (its signs rendered here, or painted in a share of
// the drawing's walk): a link to it, not owned, and its kind. Empty when made by default.
class TRenderItem {
public:
    TRenderItem() = default;
    TRenderItem(RGPolygon* polygon) : Object(polygon), Kind(KPolygon) {}
    TRenderItem(RGLine* line) : Object(line), Kind(KLine) {}
    TRenderItem(RGPoint* point) : Object(point), Kind(KPoint) {}
    TRenderItem(RGText* text) : Object(text), Kind(KText) {}

    // The object when it is of that kind, else null.
    RGPolygon* Polygon() const { return Kind == KPolygon ? static_cast<RGPolygon*>(Object) : nullptr; }
    RGLine* Line() const { return Kind == KLine ? static_cast<RGLine*>(Object) : nullptr; }
    RGPoint* Point() const { return Kind == KPoint ? static_cast<RGPoint*>(Object) : nullptr; }
    RGText* Text() const { return Kind == KText ? static_cast<RGText*>(Object) : nullptr; }

    // f(object), the object as its own type; nothing when empty.
    template <class F>
    void Visit(F&& f) const
    {
        if (!Object)
            return;
        switch (Kind) {
        case KPolygon: f(*static_cast<RGPolygon*>(Object)); break;
        case KLine: f(*static_cast<RGLine*>(Object)); break;
        case KPoint: f(*static_cast<RGPoint*>(Object)); break;
        default: f(*static_cast<RGText*>(Object)); break;
        }
    }

private:
    enum : std::uint8_t { KPolygon, KLine, KPoint, KText };
    void* Object = nullptr;
    std::uint8_t Kind = KPolygon;
};

// Fewer objects than this are rendered on the calling thread alone: waking the workers
// would cost more than they save.
constexpr std::size_t MinParallelObjects = 32;

// How many threads the drawings render signs on: every core the process may use, unless
// set (the tests and benchmarks compare counts; 0 goes back to every core).
int RenderWorkerCount();
void SetRenderWorkerCount(int workers);

// The library's rendering of many objects: renders every object of items as
// symbols.RenderPoint, RenderLine and RenderPolygon do one after another (a text has no
// sign: it is passed over), on up to workers threads (the calling one among them): every
// object's picture, captions, track, extent, sign name and node numbers come out the
// same to the bit, the sign lists' cursors, the missing-sign list and the questions
// asked as well; RenderedObjects of the library grows by every object rendered. With
// workers below 2, fewer than MinParallelObjects objects or a measurer without a twin,
// the objects are rendered on the calling thread alone. progress, when given, is told on
// the calling thread how many objects are done, now and then. A failure (of the sign
// selection or the rendering) is raised on the calling thread with its trail once the
// workers have stopped, that of the first failing object in the list's order; every
// object before it is rendered, some after it may be. With onHand (link, not owned) an
// object whose rendering it holds (RenderingsOnHand.h) takes that one instead of being
// rendered, on the workers, once its signs are found; the plain way takes none.
void RenderItemSigns(TSymbols& symbols, std::span<const TRenderItem> items, int workers,
                 const std::function<void(std::size_t done)>& progress = {},
                 TRenderingsOnHand* onHand = nullptr);

// The worker threads of one library (TSymbols::Workers): a pool of the program's
// (TWorkerPool) whose every worker keeps a renderer of its own, made and ended on it, its
// measurer a twin of the library's.
class TRenderWorkers {
public:
    explicit TRenderWorkers(TSymbols& library);   // library: link, not owned
    ~TRenderWorkers();                             // ends the renderers, then the threads
    TRenderWorkers(const TRenderWorkers&) = delete;
    TRenderWorkers& operator=(const TRenderWorkers&) = delete;

    // Runs job on count - 1 of the threads, each with its renderer and its number from
    // 1, and on the calling thread with the library itself and 0; returns when every one
    // has returned. A thread has the same number at every job. Threads are added as a
    // larger count first asks for them. job must not throw.
    using TJob = std::function<void(TSignRenderer& renderer, int worker)>;
    void Run(int count, const TJob& job);
    // The threads made so far.
    int Threads() const;

private:
    TSymbols& Library;
    std::unique_ptr<TWorkerPool> Pool;                    // none until a job asks for a thread
    std::vector<std::unique_ptr<TSignRenderer>> Renderers; // worker w's at w - 1, made on it
    std::vector<std::unique_ptr<TTextMeasurer>> Twins;     // for the renderers not made yet
};
