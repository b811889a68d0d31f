// The picture on hand: the questions the redraw of an edit and the pan ask before they
// continue the picture, and what a whole drawing and a going object leave in it.
#include "engine/draw/PictureOnHand.h"

#include "engine/draw/GeoMapDrawSupport.h"
#include "engine/draw/ViewPixel.h"
#include "foundation/WordPrint.h"
#include "semantics/signs/RenderingsOnHand.h"
#include "semantics/signs/Symbols.h"

#include <QRegion>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Whether a loaded raster of a shown sheet is shown: it is resampled from the part of
// it the picture shows, so another part gives other pixels.
bool RastersShown(const TGeoMap& m)
{
    if (!m.ShowRastrs)
        return false;
    for (const auto& page : m.Pages)
        if (page->Visible)
            for (const auto& r : page->Rastrs)
                if (r->Visible && r->Loaded)
                    return true;
    return false;
}

// The nomenclature as one number: its kind and every base sheet's name and corner.
std::uint64_t NomenclaturePrint(const TNomenclatures& table)
{
    std::uint64_t h = 0xCBF29CE484222325ULL;
    const auto fold = [&h](std::uint64_t v) {
        h = (h ^ v) * 0x100000001B3ULL;
        h ^= h >> 29;
    };
    const auto real = [&fold](Extended v) {
        const RExtendedBits b = ExtendedBits(v);
        fold(b.Mantissa);
        fold(b.Exponent);
    };
    fold(table.Mode);
    fold(std::uint64_t(table.GetCount()));
    for (const auto& n : table) {
        fold(qHash(n->SheetName, 0));
        real(n->Origin.X);
        real(n->Origin.Y);
    }
    return h;
}

}  // namespace

RPictureState RPictureState::Of(const TGeoMap& map, int W, int H)
{
    RPictureState s;
    s.ViewXMin = map.ViewXMin;
    s.ViewYMin = map.ViewYMin;
    s.FactorX = map.FactorX;
    s.FactorY = map.FactorY;
    s.OutputScale = map.OutputScale;
    s.PlanScale = map.MapProp.Scale;
    s.ScrollX = map.ScrollX;
    s.ScrollY = map.ScrollY;
    s.DrawH = map.DrawH;
    s.W = W;
    s.H = H;
    s.Size = map.Bitmap.size();
    s.BackColor = map.BackColor;
    s.NodeColor = (MainMap ? MainMap : &map)->NodeColor;
    s.UserVectorColour = map.UserVectorColour;
    s.FrameColor500 = map.FrameColor500;
    s.FrameColor5000 = map.FrameColor5000;
    s.NomColor = map.NomColor;
    s.ShowPlansBorders = map.ShowPlansBorders;
    s.ShowPlanNom = map.ShowPlanNom;
    s.ShowCoordCross = map.ShowCoordCross;
    s.ShowSymbols = map.ShowSymbols;
    s.ShowRastrs = map.ShowRastrs;
    s.ShowNodes = map.ShowNodes;
    s.UserVectorColourOn = map.UserVectorColourOn;
    s.Symbols = map.Symbols.get();
    s.Dpi = map.ScreenDpi;
    s.RenderContext = map.Symbols ? map.Symbols->RenderContext() : 0;
    s.Nomenclature = NomenclaturePrint(map.Nomenclatures);
    return s;
}

bool TPictureOnHand::NoteSignsContext(TGPages& pages, std::uint64_t context)
{
    if (context == SignsContext)
        return false;
    SignsContext = context;
    for (const auto& page : pages)
        NoteOutOfDate(*page);
    return true;
}

void TPictureOnHand::MarkOutOfDate(RGPage& sheet, bool failedToo)
{
    // Only the objects themselves: a rendering renders the objects they hold with them.
    const auto mark = [failedToo](auto& list) {
        for (const auto& o : list)
            if (failedToo || o->RenderedFrom != 0)
                o->RenderedFrom = RenderedOutOfDate;
    };
    for (const auto& layer : sheet.Layers) {
        mark(layer->Points);
        mark(layer->Lines);
        mark(layer->Polygons);
    }
    OutOfDateLeft = true;
}

void TPictureOnHand::NoteOutOfDate(RGPage& sheet)
{
    // One whose rendering failed stays as it is, rendered again only when asked.
    MarkOutOfDate(sheet, false);
}

void TPictureOnHand::NoteAllOutOfDate(TGPages& pages)
{
    for (const auto& sheet : pages)
        MarkOutOfDate(*sheet, true);
}

bool TPictureOnHand::MayRedrawPart(TGeoMap& map, int W, int H) const
{
    if (!Whole || map.DrawDest != ddScreen || !Extents || !map.Symbols || !ScreenPictureFits(map, W, H))
        return false;
    return PrepareView(map, W, H, map.ScreenDpi, true, false) && RPictureState::Of(map, W, H) == DrawnWith &&
           ScreenShowsSigns(map);
}

std::optional<RPanShift> TPictureOnHand::PanShift(TGeoMap& map, int W, int H) const
{
    if (!Whole || map.DrawDest != ddScreen || !Extents || !map.Symbols || !map.Painter || !Going.Empty() ||
        !map.ForeignSigns.isEmpty() || !(Extents->Key() == map.ExtentKeyNow()) || !ScreenPictureFits(map, W, H) ||
        RastersShown(map))
        return std::nullopt;
    map.DrawMode = dmRefresh;
    if (!PrepareView(map, W, H, map.ScreenDpi, true, false))
        return std::nullopt;

    // The drawing area of the picture on hand, for which objects it showed.
    RPanShift shift;
    const Extended newViewX = map.ViewXMin, newViewY = map.ViewYMin;
    const QSize picture = map.Bitmap.size();
    map.ViewXMin = DrawnWith.ViewXMin;
    map.ViewYMin = DrawnWith.ViewYMin;
    map.SetPictureCorners(picture.width(), picture.height(), W, H);
    shift.OldAreaMin = map.DrawAreaMin;
    shift.OldAreaMax = map.DrawAreaMax;
    map.ViewXMin = newViewX;
    map.ViewYMin = newViewY;
    map.SetPictureCorners(picture.width(), picture.height(), W, H);

    // Nothing but the origin moved.
    RPictureState now = RPictureState::Of(map, W, H);
    now.ViewXMin = DrawnWith.ViewXMin;
    now.ViewYMin = DrawnWith.ViewYMin;
    if (!(now == DrawnWith) || !ScreenShowsSigns(map))
        return std::nullopt;

    // The pan in pixels of the picture, when the two views lie on one grid of pixels: then
    // every point of the picture on hand is where the drawing of the view now puts it, to
    // the bit, moved by that many pixels. The sheet frames, their names and the grid's
    // crosses stand at plan places and reach past the picture, so they move with it too.
    const std::optional<RPixelShift> step =
        PanStep(ViewTermsOf(ddScreen, DrawnWith.ViewXMin, DrawnWith.ViewYMin, map.FactorX, map.FactorY),
                ViewTermsOf(map));
    if (!step || std::abs(step->Dx) >= picture.width() || std::abs(step->Dy) >= picture.height())
        return std::nullopt;
    shift.Dx = step->Dx;
    shift.Dy = step->Dy;
    return shift;
}

void TPictureOnHand::NoteWhole(TGeoMap& map, int W, int H, bool withSigns)
{
    Whole = withSigns;
    Owed.clear();
    DrawnWith = RPictureState::Of(map, W, H);
    Going.Clear();
    // The drawing measured the texts it drew: a grid built before holds their anchors
    // alone. Built again only when a frame was measured since the grid was last brought
    // up to date, not while a text is still unmeasured: the texts out of view always are.
    if (Extents && Extents->Unmeasured() > 0 && map.TextsMeasured != MeasuredAtGrid)
        Extents.reset();
    GridFor(map.Pages, map.ExtentKeyNow());
    MeasuredAtGrid = map.TextsMeasured;
}

bool TPictureOnHand::MayDrawViewFirst(const TGeoMap& map, int mode) const
{
    return ViewFirstOn && map.DrawDest == ddScreen && ScreenShowsSigns(map) && DrawsTiled(map) &&
           mode != dmRenderObject && map.ForeignSigns.isEmpty() && !RastersShown(map);
}

void TPictureOnHand::NoteViewFirst(TGeoMap& map, int W, int H, const QRect& view)
{
    Whole = true;
    DrawnWith = RPictureState::Of(map, W, H);
    Going.Clear();
    // The texts measured were taken into the grid as they were measured.
    MeasuredAtGrid = map.TextsMeasured;
    Owed.clear();
    // The rest in parts of about half a window each way, on the lines of the window's
    // edges.
    const QRect picture = map.Bitmap.rect();
    const auto cuts = [](int low, int high, int end) {
        std::vector<int> at{0, low / 2, low, low + (high - low) / 2, high, high + (end - high) / 2, end};
        at.erase(std::unique(at.begin(), at.end()), at.end());
        return at;
    };
    const QRect within = view & picture;
    const std::vector<int> xs = cuts(within.left(), within.right() + 1, picture.width());
    const std::vector<int> ys = cuts(within.top(), within.bottom() + 1, picture.height());
    for (std::size_t j = 0; j + 1 < ys.size(); ++j)
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const QRect part(QPoint(xs[i], ys[j]), QPoint(xs[i + 1] - 1, ys[j + 1] - 1));
            if (!within.contains(part))
                Owed.push_back(part);
        }
}

void TPictureOnHand::AddOwed(const QRect& area)
{
    // At most about a quarter of a window of 1920 by 1080 pixels a part: one step of the
    // idle work keeps the window answering.
    constexpr qint64 MostPixels = 960 * 540;
    if (area.isEmpty())
        return;
    if (qint64(area.width()) * area.height() <= MostPixels) {
        Owed.push_back(area);
        return;
    }
    if (area.width() >= area.height()) {
        const int half = area.width() / 2;
        AddOwed(QRect(area.left(), area.top(), half, area.height()));
        AddOwed(QRect(area.left() + half, area.top(), area.width() - half, area.height()));
    } else {
        const int half = area.height() / 2;
        AddOwed(QRect(area.left(), area.top(), area.width(), half));
        AddOwed(QRect(area.left(), area.top() + half, area.width(), area.height() - half));
    }
}

QRect TPictureOnHand::TakeOwed()
{
    if (Owed.empty())
        return QRect();
    const QPointF middle = QRectF(QPointF(0, 0), QSizeF(DrawnWith.Size)).center();
    const auto distance = [&](const QRect& r) {
        const QPointF d = QRectF(r).center() - middle;
        return d.x() * d.x() + d.y() * d.y();
    };
    const auto nearest = std::min_element(Owed.begin(), Owed.end(),
                                          [&](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
    const QRect area = *nearest;
    Owed.erase(nearest);
    return area;
}

void TPictureOnHand::ShiftOwed(int dx, int dy, const QRect& kept)
{
    std::vector<QRect> shifted;
    for (const QRect& r : Owed)
        if (const QRect moved = r.translated(dx, dy) & kept; !moved.isEmpty())
            shifted.push_back(moved);
    Owed.swap(shifted);
}

std::vector<QRect> TPictureOnHand::TakeOwedWithin(const QRect& view)
{
    std::vector<QRect> within, left;
    for (const QRect& r : Owed) {
        const QRect shown = r & view;
        if (shown.isEmpty()) {
            left.push_back(r);
            continue;
        }
        within.push_back(shown);
        for (const QRect& rest : QRegion(r).subtracted(QRegion(view)))
            left.push_back(rest);
    }
    Owed.swap(left);
    return within;
}

void TPictureOnHand::NoteShifted(const TGeoMap& map, int W, int H)
{
    DrawnWith = RPictureState::Of(map, W, H);
}

void TPictureOnHand::NoteGoing(const TGPages& pages, int page, int layer, std::uint8_t kind, int index)
{
    const RGPage* p = pages.At(page);
    const RGLayer* l = p ? p->Layers.At(layer) : nullptr;
    if (!l)
        return;
    const auto note = [this, index](const auto& list) {
        if (const auto* o = list.At(index))
            Going.Add(TObjectExtents::BoxOf(*o));
    };
    switch (kind) {
    case ekPolygon: note(l->Polygons); break;
    case ekLine: note(l->Lines); break;
    case ekPoint: note(l->Points); break;
    case ekText: note(l->Texts); break;
    default: break;
    }
    // As the picture shows it, should the object have changed since.
    if (Extents)
        if (const auto e = Extents->Find(page, layer, kind, index))
            Going.Add(e->Box);
}

TObjectExtent TPictureOnHand::TakeGoing()
{
    const TObjectExtent going = Going;
    Going.Clear();
    return going;
}

const TObjectExtents& TPictureOnHand::GridFor(const TGPages& pages, const RExtentKey& key)
{
    if (!Extents) {
        Extents = std::make_unique<TObjectExtents>();
        Extents->Build(pages, key);
    } else if (!(Extents->Key() == key)) {
        Extents->Build(pages, key);
    }
    return *Extents;
}

const TObjectExtents& TPictureOnHand::GridAfterRender(const TGPages& pages, const RExtentKey& key,
                                                      const std::vector<std::int32_t>& entries)
{
    if (!Extents)
        return GridFor(pages, key);
    if (!Extents->Retake(entries, key))
        Extents->Build(pages, key);
    return *Extents;
}

const TObjectExtents& TPictureOnHand::GridAfterEdit(const TGPages& pages, const RExtentKey& key,
                                                    const void* changed)
{
    // Built again over the whole plan only when it must be: that would cost more than
    // the redraw it serves.
    if (!(Extents->Key() == key) &&
        (key.Edits > Extents->Key().Edits + 1 || !Extents->Refresh(pages, key, changed)))
        Extents->Build(pages, key);
    return *Extents;
}
