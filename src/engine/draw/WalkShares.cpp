// The shares of a drawing's walk: found, their starting pens and brushes worked out,
// recorded side by side, adopted in order.
#include "engine/draw/WalkShares.h"

#include "engine/draw/DrawOrder.h"
#include "engine/draw/GeoMapDrawSupport.h"
#include "engine/draw/TileDrawer.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

// Fewer objects than this are walked on the drawing's thread: cutting and merging would
// cost more than the workers save.
constexpr std::size_t MinSharedObjects = 4096;
// Shares a worker, so that a share of heavy objects does not hold the rest back.
constexpr int SharesPerWorker = 4;

std::atomic<int> PinnedShares{0};
thread_local TMapPainter* CurrentShare = nullptr;

struct RShown {
    void* Object;
    std::uint8_t Kind;
};

template <class F>
void WithObject(const RShown& s, F f)
{
    switch (s.Kind) {
    case ekPolygon: f(*static_cast<RGPolygon*>(s.Object)); break;
    case ekLine: f(*static_cast<RGLine*>(s.Object)); break;
    case ekPoint: f(*static_cast<RGPoint*>(s.Object)); break;
    default: f(*static_cast<RGText*>(s.Object)); break;
    }
}

// What a run of pictures does to the pen and the brush, whatever they were before: the
// painter's pen and brush calls of PaintPicture followed, its primitives passed over.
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
    void BeginPolygon() {}
    void NewRing() {}
    void Point(const TGeoPoint&) {}
    void DrawPolygon() {}
    void Ellipse(const TGeoPoint&, const TGeoPoint&) {}
    void Line(const TGeoPoint&, const TGeoPoint&) {}
    void Polyline(const TGeoPoints&) {}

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

private:
    TPenState Pen;
    bool PenSet = false, ColorSet = false, ClearSet = false;
};

bool GridBetweenSheets(const TGeoMap& m)
{
    for (const auto& page : m.Pages)
        if (page->Visible && GridUnderSheet(m, *page))
            return true;
    return false;
}

}  // namespace

TMapPainter*& SharePainter() { return CurrentShare; }

void SetWalkShares(int shares) { PinnedShares.store(std::max(shares, -1)); }

bool PaintObjectsInShares(TGeoMap& m, const std::function<void()>& tick)
{
    const int pinned = PinnedShares.load();
    TTileDrawer& drawer = TTileDrawer::Shared();
    if (pinned < 0 || !m.Painter || !m.Painter->Tiled() || GridBetweenSheets(m) ||
        (pinned == 0 && drawer.Workers() < 2))
        return false;
    if (pinned == 0) {
        std::size_t objects = 0;
        ForEachListInDrawOrder(m.Pages, [](int, const RGPage& page) { return page.Visible; },
                               [&](int, int, const RGLayer& layer, auto, const auto& list) {
                                   if (layer.Visible)
                                       objects += std::size_t(list.GetCount());
                               });
        if (objects < MinSharedObjects)
            return false;
    }

    // 1. The objects shown, in order, on this thread: the visibility tests read the
    // lists' cursors and count, and a text's frame is measured with the one measurer.
    std::vector<RShown> shown;
    ForEachInDrawOrder(m.Pages, RDrawSelection::Every(), [](const RGPage&) {}, [&](auto& o, auto kind, std::int32_t) {
        if (ShownNow(m, kind)) {
            shown.push_back({&o, std::uint8_t(kind)});
            if constexpr (decltype(kind)::value == ekText) {
                m.MeasureText(&o);
            } else {
                ForEachPiece(o, [&](TVpLayers&, TAutoTexts& captions) {
                    for (const auto& t : captions)
                        m.MeasureText(t.get());
                });
            }
        }
        tick();
    });
    if (shown.empty())
        return true;

    // 2. The shares, and what each does to the pen and the brush.
    const int wanted = pinned > 0 ? pinned : drawer.Workers() * SharesPerWorker;
    const int shares = int(std::clamp<std::size_t>(std::size_t(wanted), 1, shown.size()));
    const auto first = [&](int k) { return shown.size() * std::size_t(k) / std::size_t(shares); };
    std::vector<TPenEffect> effects(static_cast<std::size_t>(shares));
    drawer.Run(shares, [&](int k) {
        TPictureStyle style(m);
        TPenEffect& effect = effects[std::size_t(k)];
        for (std::size_t i = first(k); i < first(k + 1); ++i)
            WithObject(shown[i], [&](auto& o) {
                ForEachPiece(o, [&](TVpLayers& picture, TAutoTexts&) {
                    PaintPicture(effect, style, picture, [](const RVpText*) {});
                });
            });
    });
    std::vector<TPenState> starts(std::size_t(shares) + 1);
    starts[0] = m.Painter->PenState();
    for (int k = 0; k < shares; ++k)
        starts[std::size_t(k) + 1] = effects[std::size_t(k)].After(starts[std::size_t(k)]);

    // 3. Each share recorded by a painter of its worker's, from the pen and brush the
    // shares before it leave.
    std::vector<TDrawList> lists(static_cast<std::size_t>(shares));
    std::vector<std::size_t> leftOut(std::size_t(shares), 0);
    drawer.Run(shares, [&](int k) {
        thread_local std::unique_ptr<TMapPainter> own;
        if (!own)
            own = std::make_unique<TMapPainter>();
        struct TShare {
            TMapPainter& P;
            ~TShare()
            {
                CurrentShare = nullptr;
                P.EndShare();
            }
        } share{*own};
        own->BeginShare(m.Bitmap, QRect(), lists[std::size_t(k)], starts[std::size_t(k)]);
        CurrentShare = own.get();
        for (std::size_t i = first(k); i < first(k + 1); ++i)
            WithObject(shown[i], [&](auto& o) { PaintObject(m, o); });
        leftOut[std::size_t(k)] = own->LeftOut();
    });

    // 4. The lists after the drawing's own, in order.
    std::size_t allLeftOut = 0;
    for (const std::size_t n : leftOut)
        allLeftOut += n;
    m.Painter->Adopt(lists, starts.back(), allLeftOut,
                     [&](int parts, const std::function<void(int)>& job) { drawer.Run(parts, job); });
    return true;
}
