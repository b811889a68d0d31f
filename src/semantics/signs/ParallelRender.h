// Rendering the signs of many objects on several threads with the results of rendering
// them one after another on the drawing's thread: the signs are found first, in order,
// on the calling thread (where a question about a missing sign may come), then the
// objects are rendered by workers, each with a renderer of its own (its state, text
// measurer and the signs found), the calling thread among them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

struct RGLine;
struct RGPoint;
struct RGPolygon;
class TRenderingsOnHand;
class TSignRenderer;
class TSymbols;
class TTextMeasurer;

// One object to render: exactly one of the three set (links, not owned).
struct TRenderItem {
    TRenderItem(RGPoint* point) : Point(point) {}
    TRenderItem(RGLine* line) : Line(line) {}
    TRenderItem(RGPolygon* polygon) : Polygon(polygon) {}
    RGPoint* Point = nullptr;
    RGLine* Line = nullptr;
    RGPolygon* Polygon = nullptr;
};

// Fewer objects than this are rendered on the calling thread alone: waking the workers
// would cost more than they save.
constexpr std::size_t MinParallelObjects = 32;

// How many threads the drawings render signs on: every core the process may use, unless
// set (the tests and benchmarks compare counts; 0 goes back to every core).
int RenderWorkerCount();
void SetRenderWorkerCount(int workers);

// Renders every object of items as symbols.RenderPoint, RenderLine and RenderPolygon
// do one after another, on up to workers threads (the calling one among them): every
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
void RenderSigns(TSymbols& symbols, std::span<const TRenderItem> items, int workers,
                 const std::function<void(std::size_t done)>& progress = {},
                 TRenderingsOnHand* onHand = nullptr);

// The worker threads of one library (TSymbols::Workers), each with a renderer of its
// own made on it, its measurer a twin of the library's.
class TRenderWorkers {
public:
    explicit TRenderWorkers(TSymbols& library);   // library: link, not owned
    ~TRenderWorkers();                             // ends the threads and waits for them
    TRenderWorkers(const TRenderWorkers&) = delete;
    TRenderWorkers& operator=(const TRenderWorkers&) = delete;

    // Runs job on count - 1 of the threads, each with its renderer and its number from
    // 1, and on the calling thread with the library itself and 0; returns when every one
    // has returned. A thread has the same number at every job. Threads are added as a
    // larger count first asks for them. job must not throw.
    using TJob = std::function<void(TSignRenderer& renderer, int worker)>;
    void Run(int count, const TJob& job);
    // The threads made so far.
    int Threads() const { return int(Pool.size()); }

private:
    void Loop(std::size_t index, std::uint64_t seen, std::unique_ptr<TTextMeasurer> measurer);

    TSymbols& Library;
    std::vector<std::thread> Pool;
    std::mutex Lock;
    std::condition_variable Wake;    // a job, or the end
    std::condition_variable Done;    // the last thread of a job has returned
    const TJob* Job = nullptr;       // link, not owned
    std::uint64_t Generation = 0;    // jobs handed out so far
    std::size_t Wanted = 0;          // threads taking part in the current job
    std::size_t Running = 0;         // of them, those not returned yet
    bool Stopping = false;
};
