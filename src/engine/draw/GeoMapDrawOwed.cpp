// The screen drawing that shows the window's part of the picture first: the signs of the
// objects near the window rendered, the window's part drawn and copied to the surface,
// and the rest of the picture (two windows beyond each edge, there for the pans) left
// owed, drawn a part at a time while the user looks (DrawOwed, called by the main
// window's idle work). Each part is drawn as a whole drawing paints it, through the step
// the pans and the redraw of an edit paint with (DrawPicturePart). What it keeps: the
// owed parts, in the picture on hand (draw/PictureOnHand.h). Who may touch it: the plan's
// thread, between its other drawings.
#include "engine/draw/GeoMapDrawSupport.h"

#include "engine/EngineServices.h"
#include "engine/draw/DrawOrder.h"
#include "engine/draw/DrawSteps.h"
#include "foundation/ErrorTrail.h"
#include "platform/WorkerPool.h"
#include "semantics/signs/RenderingsOnHand.h"
#include "semantics/signs/Symbols.h"

#include <QElapsedTimer>
#include <QRegion>
#include <algorithm>
#include <climits>

namespace {

// How far beyond a part (pixels) the signs are rendered before it is drawn. A sign or
// caption drawn farther than this from its object is found when its own part renders it,
// and what it reaches of the parts drawn before is drawn again then.
constexpr int NearPixels = 128;

// The cursors of the plan's lists, put back where they stood at the end of the scope: the
// owed parts are drawn between the user's actions, which may have left a cursor where
// the next one reads it.
class TCursorsKept {
public:
    explicit TCursorsKept(TGPages& pages) : Pages(pages)
    {
        Visit([this](auto& list) { At.push_back(list.GetIndex()); });
    }
    ~TCursorsKept()
    {
        std::size_t k = 0;
        Visit([&](auto& list) {
            if (k < At.size() && At[k] >= 0)
                list.GoItem(At[k]);
            ++k;
        });
    }
    TCursorsKept(const TCursorsKept&) = delete;
    TCursorsKept& operator=(const TCursorsKept&) = delete;

private:
    template <class F>
    void Visit(F f)
    {
        f(Pages);
        for (const auto& page : Pages) {
            f(page->Layers);
            f(page->Rastrs);
            for (const auto& layer : page->Layers) {
                f(layer->Polygons);
                f(layer->Lines);
                f(layer->Points);
                f(layer->Texts);
            }
        }
    }

    TGPages& Pages;
    std::vector<int> At;
};

// The tick of a part's walk: the window answered now and then, as while the workers draw.
std::function<void()> AnswerNowAndThen()
{
    return [n = 0]() mutable {
        if (++n % 64 == 0)
            TWorkerPool::CallWaiting();
    };
}

}  // namespace

std::vector<std::int32_t> TGeoMap::RenderNear(const std::vector<QRect>& areas,
                                              const std::function<void(std::size_t total)>& start,
                                              const std::function<void(std::size_t done)>& progress)
{
    const TObjectExtents& grid = CurrentExtents();
    std::vector<std::int32_t> found, near;
    for (const QRect& area : areas) {
        grid.Query(PlanBoxOf(*this, area.adjusted(-NearPixels, -NearPixels, NearPixels, NearPixels)), found);
        near.insert(near.end(), found.begin(), found.end());
    }
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());

    // The visibility tests read the lists' cursors and count: each object made current,
    // the counts kept as they were. As the whole drawing renders them: the objects of
    // hidden sheets and layers too, the texts of the shown ones.
    const std::int32_t drawn = DrawnCount, skipped = SkippedCount;
    std::vector<TRenderItem> items;
    std::vector<std::int32_t> entries;
    const auto take = [&](auto& list, std::uint8_t kind, int index, std::int32_t entry) {
        if (!list.GoItem(index))
            return;
        auto& o = *list.Item;
        if ((o.SignName.isEmpty() || o.RenderedFrom == RenderedOutOfDate) && ShownNow(*this, kind)) {
            items.emplace_back(&o);
            entries.push_back(entry);
        }
    };
    for (const std::int32_t i : near) {
        const RExtentEntry e = grid.Entry(std::size_t(i));
        if (!Pages.GoItem(e.Page) || !Pages.Item->Layers.GoItem(e.Layer))
            continue;
        const RGPage& page = *Pages.Item;
        RGLayer& layer = *page.Layers.Item;
        switch (e.Kind) {
        case ekPolygon: take(layer.Polygons, ekPolygon, e.Index, i); break;
        case ekLine: take(layer.Lines, ekLine, e.Index, i); break;
        case ekPoint: take(layer.Points, ekPoint, e.Index, i); break;
        default:
            if (page.Visible && layer.Visible && layer.Texts.GoItem(e.Index) && !layer.Texts.Item->FrameValid &&
                TextVisible()) {
                RenderAnew(*this, layer.Texts.Item);
                entries.push_back(i);
            }
            break;
        }
    }
    DrawnCount = drawn;
    SkippedCount = skipped;
    // An open's first drawing takes what the plan it replaced rendered, as the whole
    // drawing does.
    if (start)
        start(items.size());
    RenderObjects(
        *this, items,
        [&](std::size_t done) {
            if (progress)
                progress(done);
            else
                TWorkerPool::CallWaiting();
        },
        true);
    if (!entries.empty())
        PictureOnHand.GridAfterRender(Pages, ExtentKeyNow(), entries);
    return entries;
}

void TGeoMap::DrawViewFirst(int W, int H, bool renderAll)
{
    QElapsedTimer clock;
    clock.start();
    RDrawTimes times;
    // Every sign to be rendered anew: out of date, rendered where it is shown.
    PictureOnHand.NoteSignsContext(Pages, Symbols->RenderContext());
    if (renderAll)
        PictureOnHand.NoteAllOutOfDate(Pages);
    const QRect view = QRect(ScrollX, ScrollY, W, H) & Bitmap.rect();
    TDrawProgress bar(Ui(), W);
    RenderNear(
        {view}, [&](std::size_t total) { bar.Start(int(std::min<std::size_t>(total, INT_MAX)), QPoint(0, 0), false); },
        [&](std::size_t done) { bar.Reach(int(std::min<std::size_t>(done, INT_MAX))); });
    bar.Reset();
    // What the plan an open replaced rendered serves the owed parts too: it goes with the
    // last of them, or with the next whole drawing.
    RenderingsTaken = ReplacedRenderings ? ReplacedRenderings->Taken() : 0;
    const TObjectExtents& grid = CurrentExtents();
    times.Render = clock.restart();

    Painter->Begin(Bitmap, true, view);
    DrawPicturePart(grid, PlanBoxOf(*this, view), view, AnswerNowAndThen());
    Painter->End();
    times.Draw = clock.restart();

    PictureOnHand.NoteViewFirst(*this, W, H, view);
    if (LinkToNodes)
        FindScreenNodes();
    PaintBitmap();
    times.Copy = clock.restart();
    ShowDrawTimes(Ui(), times);
    Ui().PictureOwed();
}

bool TGeoMap::DrawOwed(int W, int H)
{
    if (!PictureOnHand.HasOwed())
        return false;
    if (DrawBusy)
        return true;
    TTrailGuard guard("GeoMap", "function TGeoMap.DrawOwed(const W,H:integer):boolean;", TrailArg("W", W),
                      TrailArg("H", H));
    // A command ran whose redraw has not come yet: the redraw of what it touched needs the
    // grid as the picture showed it, and picks the owed parts up again.
    const TObjectExtents* built = PictureOnHand.Grid();
    if (!built || !built->Key().SamePlan(ExtentKeyNow()))
        return false;
    if (!Painter)
        Painter = std::make_unique<TMapPainter>();
    DrawMode = dmRefresh;
    DrawDest = ddScreen;
    if (!PictureOnHand.MayRedrawPart(*this, W, H)) {
        PictureOnHand.Forget();
        return false;
    }
    const TCursorsKept cursors(Pages);
    const TDrawingScope drawing(*this);

    const QRect part = PictureOnHand.TakeOwed();
    QRegion unsure(part);
    for (const QRect& r : PictureOnHand.OwedAreas())
        unsure += r;
    const std::vector<std::int32_t> fresh = RenderNear({part});
    const TObjectExtents& grid = CurrentExtents();

    // What a sign rendered now reaches of the picture drawn before it was rendered (one
    // drawn farther from its object than the renderings looked) is drawn again.
    std::vector<QRect> areas{part};
    const QRegion drawn = QRegion(Bitmap.rect()).subtracted(unsure);
    for (const std::int32_t i : fresh)
        if (const QRect r = ExtentPixels(*this, grid.Entry(std::size_t(i)).Box); !r.isEmpty() && drawn.intersects(r))
            areas.push_back(r);
    for (const QRect& area : areas) {
        Painter->Begin(Bitmap, true, area);
        DrawPicturePart(grid, PlanBoxOf(*this, area), area, AnswerNowAndThen());
        Painter->End();
    }
    const QRect view = QRect(ScrollX, ScrollY, W, H);
    if (std::any_of(areas.begin(), areas.end(), [&](const QRect& r) { return r.intersects(view); }))
        PaintBitmap();

    if (PictureOnHand.HasOwed())
        return true;
    DropReplacedSheets();
    // The whole picture drawn: the counts of a pass over the whole plan, as a pan shows.
    DrawnCount = 0;
    SkippedCount = 0;
    DueObjects(*this, [](const void*, const QString&) { return false; });
    ShowDrawCounts(*this);
    return false;
}
