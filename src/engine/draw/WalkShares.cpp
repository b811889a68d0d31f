// The shares of a drawing's walk: found, their starting pens and brushes worked out,
// recorded side by side, adopted in order.
#include "engine/draw/WalkShares.h"

#include "engine/draw/DrawOrder.h"
#include "engine/draw/GeoMapDrawSupport.h"
#include "engine/draw/TileDrawer.h"
#include "foundation/ErrorTrail.h"

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace {

// Fewer objects than this are walked on the drawing's thread: cutting and merging would
// cost more than the workers save.
constexpr std::size_t MinSharedObjects = 4096;
// Shares a worker, so that a share that costs more than its estimate does not hold the
// rest back.
constexpr int SharesPerWorker = 4;
// Objects a chunk at most: the shares are cut between chunks, by their estimated cost.
constexpr std::size_t ChunkObjects = 64;
// What a caption or a picture's text costs to record, against a point of a primitive:
// its style looked up, its font found and its box measured.
constexpr std::uint32_t TextWeight = 24;

std::atomic<int> PinnedShares{0};

// The failure of the first share that failed, in drawing order, with the trail its
// worker left.
struct TFirstFailure {
    std::mutex Lock;
    int Share = std::numeric_limits<int>::max();
    std::exception_ptr Error;
    QStringList Trail;

    void Note(int share, std::exception_ptr error, const QStringList& trail)
    {
        const std::lock_guard lock(Lock);
        if (share >= Share)
            return;
        Share = share;
        Error = std::move(error);
        Trail = trail;
    }
};

// What a run of pictures does to the pen and the brush, whatever they were before: the
// painter's pen and brush calls of PaintPicture.
class TPenEffect {
public:
    void SetPen(std::int32_t color, std::uint8_t mode, std::uint8_t style, int width)
    {
        PenSet = true;
        Pen.PenColor = color;
        Pen.PenMode = mode;
        Pen.PenStyle = style;
        Pen.PenWidth = std::max(width, 0);
    }
    void SetBrush(std::int32_t color)
    {
        ColorSet = ClearSet = true;
        Pen.BrushColor = color;
        Pen.BrushClear = false;
    }
    void SetBrushClear()
    {
        ClearSet = true;
        Pen.BrushClear = true;
    }
    void SetBrushColor(std::int32_t color)
    {
        ColorSet = true;
        Pen.BrushColor = color;
    }

    // The pen and brush after the run, from before.
    TPenState After(TPenState before) const
    {
        if (PenSet) {
            before.PenColor = Pen.PenColor;
            before.PenMode = Pen.PenMode;
            before.PenStyle = Pen.PenStyle;
            before.PenWidth = Pen.PenWidth;
        }
        if (ColorSet)
            before.BrushColor = Pen.BrushColor;
        if (ClearSet)
            before.BrushClear = Pen.BrushClear;
        return before;
    }

    // PaintPicture hands the pen and brush alone, and each primitive's points.
    static constexpr bool PenAndBrushOnly = true;
    void Primitive(std::uint32_t points) { Weight += points; }

    // About what recording the run costs: the points of its primitives, its texts
    // weighed more (TextWeight).
    std::uint32_t Weight = 0;

private:
    TPenState Pen;
    bool PenSet = false, ColorSet = false, ClearSet = false;
};

// What PaintPicture of picture does to the pen and the brush, into effect, and its
// weight.
void PictureEffect(TPenEffect& effect, TPictureStyle& style, const TVpLayers& picture)
{
    PaintPicture(effect, style, picture, [&effect](const RVpText*) { effect.Weight += TextWeight; });
}

bool GridBetweenSheets(const TGeoMap& m)
{
    for (const auto& page : m.Pages)
        if (page->Visible && GridUnderSheet(m, *page))
            return true;
    return false;
}

}  // namespace

void SetWalkShares(int shares) { PinnedShares.store(std::max(shares, -1)); }

bool PaintObjectsInShares(TGeoMap& m, const std::function<void()>& tick, const RDrawSelection& only,
                          const TObjectExtent* within, const QRect& area)
{
    const int pinned = PinnedShares.load();
    TTileDrawer& drawer = TTileDrawer::Shared();
    if (pinned < 0 || !m.Painter || !m.Painter->Tiled() || GridBetweenSheets(m) ||
        (pinned == 0 && drawer.Workers() < 2))
        return false;
    // The objects of the shown sheets and layers: as many as the walk may find shown.
    std::size_t objects = 0;
    if (only.Grid)
        objects = only.Entries->size();
    else
        ForEachListInDrawOrder(m.Pages, [](int, const RGPage& page) { return page.Visible; },
                               [&](int, int, const RGLayer& layer, auto, const auto& list) {
                                   if (layer.Visible)
                                       objects += std::size_t(list.GetCount());
                               });
    if (pinned == 0 && objects < MinSharedObjects)
        return false;

    // What the workers read of the drawing, taken here: they paint from it alone.
    const RDrawContext context(m);

    // 1. The objects shown, in order, found on this thread: the visibility tests read the
    // lists' cursors and count, and a text's frame is measured with the one measurer.
    // 2. Meanwhile the workers weigh each chunk of them as soon as it is found: what it
    // does to the pen and the brush, and about what it costs to record. The objects'
    // costs differ by the thousand (a hatched area against a point), so shares of as many
    // objects would leave one worker recording long after the others.
    const int wanted = pinned > 0 ? pinned : drawer.Workers() * SharesPerWorker;
    const std::size_t chunk = std::clamp<std::size_t>(objects / (std::size_t(wanted) * 16), 1, ChunkObjects);
    std::vector<TRenderItem> shown(objects);   // room for all: the workers read it as it fills
    std::vector<TPenEffect> effects((objects + chunk - 1) / chunk);
    // The objects found so far, published a chunk at a time; with Finished once the
    // finding is over (or failed), so that no worker waits for more.
    constexpr std::size_t Finished = std::size_t(1) << (sizeof(std::size_t) * 8 - 1);
    std::atomic<std::size_t> found{0};
    const auto publish = [&found](std::size_t n) {
        found.store(n, std::memory_order_release);
        found.notify_all();
    };
    drawer.Run(
        int(effects.size()),
        [&](int c) {
            const std::size_t from = std::size_t(c) * chunk, to = from + chunk;
            std::size_t now = found.load(std::memory_order_acquire);
            while (!(now & Finished) && now < to) {
                found.wait(now, std::memory_order_acquire);
                now = found.load(std::memory_order_acquire);
            }
            const std::size_t end = std::min(to, now & ~Finished);
            TPictureStyle style = context.Style;
            TPenEffect& effect = effects[std::size_t(c)];
            for (std::size_t i = from; i < end; ++i)
                shown[i].Visit([&](auto& o) {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(o)>, RGText>)
                        effect.Weight += TextWeight;
                    ForEachPiece(o, [&](TVpLayers& picture, TAutoTexts& captions) {
                        PictureEffect(effect, style, picture);
                        effect.Weight += TextWeight * std::uint32_t(captions.GetCount());
                    });
                });
        },
        [&] {
            std::size_t n = 0;
            struct TOver {
                std::size_t& N;
                const decltype(publish)& Publish;
                ~TOver() { Publish(N | Finished); }
            } over{n, publish};
            ForEachInDrawOrder(m.Pages, only, [](const RGPage&) {},
                               [&](auto& o, auto kind, std::int32_t) {
                                   if (ShownNow(m, kind)) {
                                       if constexpr (decltype(kind)::value == ekText) {
                                           m.MeasureText(&o);
                                       } else {
                                           ForEachPiece(o, [&](TVpLayers&, TAutoTexts& captions) {
                                               for (const auto& t : captions)
                                                   m.MeasureText(t.get());
                                           });
                                       }
                                       shown[n++] = TRenderItem(&o);
                                       if (n % chunk == 0)
                                           publish(n);
                                   }
                                   tick();
                               });
        });
    shown.resize(found.load() & ~Finished);
    if (shown.empty())
        return true;
    const std::size_t chunks = (shown.size() + chunk - 1) / chunk;
    effects.resize(chunks);

    // The shares: runs of whole chunks of about the same cost, each with the pen and
    // brush the chunks before it leave.
    const int shares = int(std::clamp<std::size_t>(std::size_t(wanted), 1, chunks));
    double total = 0;
    for (const TPenEffect& e : effects)
        total += e.Weight;
    std::vector<std::size_t> cuts{0};   // each share's first chunk, then the end
    std::vector<TPenState> starts{m.Painter->PenState()};
    TPenState pen = starts[0];
    double done = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
        pen = effects[c].After(pen);
        done += effects[c].Weight;
        // Pinned, as many shares as asked: the last ones a chunk each when it comes to that.
        const std::size_t left = chunks - c - 1, sharesLeft = std::size_t(shares) - cuts.size();
        const bool due = done >= total * double(cuts.size()) / shares || (pinned > 0 && left == sharesLeft);
        if (left > 0 && sharesLeft > 0 && due) {
            cuts.push_back(c + 1);
            starts.push_back(pen);
        }
    }
    cuts.push_back(chunks);
    starts.push_back(pen);
    const int made = int(cuts.size()) - 1;
    const auto first = [&](int k) { return std::min(shown.size(), cuts[std::size_t(k)] * chunk); };

    // 3. Each share recorded by a painter of its worker's, from the pen and brush the
    // shares before it leave, and from the drawing's context alone: a worker writes no
    // field of the plan and no global. Its trail is its own; the first failing share's
    // failure is raised here with its trail, whichever worker failed first.
    std::vector<TDrawList> lists(static_cast<std::size_t>(made));
    std::vector<std::size_t> leftOut(std::size_t(made), 0);
    TFirstFailure failure;
    try {
        drawer.Run(made, [&](int k) {
            thread_local std::unique_ptr<TMapPainter> own;
            if (!own)
                own = std::make_unique<TMapPainter>();
            struct TShare {
                TMapPainter& P;
                ~TShare() { P.EndShare(); }
            } share{*own};
            TThreadTrail trail;
            try {
                own->BeginShare(m.Bitmap, area, lists[std::size_t(k)], starts[std::size_t(k)]);
                for (std::size_t i = first(k); i < first(k + 1); ++i)
                    shown[i].Visit([&](auto& o) { PaintObject(context, *own, o, within); });
                leftOut[std::size_t(k)] = own->LeftOut();
            } catch (...) {
                failure.Note(k, std::current_exception(), trail.Lines);
                throw;
            }
        });
    } catch (...) {
        if (!failure.Error)
            throw;
        RaiseDrawingFailure(failure.Error, failure.Trail);
    }

    // 4. The lists after the drawing's own, in order.
    std::size_t allLeftOut = 0;
    for (const std::size_t n : leftOut)
        allLeftOut += n;
    m.Painter->Adopt(lists, starts.back(), allLeftOut,
                     [&](int parts, const std::function<void(int)>& job) { drawer.Run(parts, job); });
    return true;
}
