// The redraw of what an edit touched: mode 7 on the screen clears and draws only the
// rectangle the edited object covered before and covers after its rendering (and what
// objects noted as going covered), with everything the whole drawing paints there in
// the whole drawing's order, through the step a shifted pan paints its parts with
// (DrawPicturePart, draw/GeoMapDrawShift.cpp); and the plan's way to the grid of the
// objects' extents the picture on hand keeps (draw/PictureOnHand.h).
#include "engine/draw/GeoMapDrawSupport.h"

#include "engine/EngineServices.h"
#include "engine/draw/DrawSteps.h"
#include "semantics/signs/Symbols.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

QRect ExtentPixelsIn(const TGeoMap& map, const TObjectExtent& box, const QRect& bound)
{
    if (box.Empty())
        return QRect();
    const QPointF a = PixelOf(map, box.MinX, box.MinY);
    const QPointF b = PixelOf(map, box.MaxX, box.MaxY);
    const QRectF pixels = QRectF(a, b).normalized().adjusted(-ExtentMarginPixels, -ExtentMarginPixels,
                                                              ExtentMarginPixels + 1, ExtentMarginPixels + 1);
    // A box beyond what the view's arithmetic holds may lie anywhere on the picture.
    if (!std::isfinite(pixels.left()) || !std::isfinite(pixels.right()) || !std::isfinite(pixels.top()) ||
        !std::isfinite(pixels.bottom()))
        return bound;
    const QRectF held = pixels.intersected(QRectF(bound));
    if (held.isEmpty())
        return QRect();
    return QRect(QPoint(int(std::floor(held.left())), int(std::floor(held.top()))),
                 QPoint(int(std::ceil(held.right())), int(std::ceil(held.bottom())))) &
           bound;
}

QRect ExtentPixels(const TGeoMap& map, const TObjectExtent& box)
{
    return ExtentPixelsIn(map, box, map.Bitmap.rect());
}

RExtentKey TGeoMap::ExtentKeyNow() const
{
    return {EditCount, Symbols.get(), Symbols ? Symbols->RenderedObjects : 0, TObjectExtents::StructureOf(Pages)};
}

const TObjectExtents& TGeoMap::CurrentExtents()
{
    return PictureOnHand.GridFor(Pages, ExtentKeyNow());
}

void TGeoMap::NoteGoingObject(int page, int layer, std::uint8_t kind, int index)
{
    PictureOnHand.NoteGoing(Pages, page, layer, kind, index);
}

bool TGeoMap::DrawDirty(int W, int H)
{
    if (!PictureOnHand.MayRedrawPart(*this, W, H))
        return false;
    QElapsedTimer clock;
    clock.start();
    RDrawTimes times;

    // What the edit touched: the marked object's extent before its rendering (as the
    // picture shows it, and as the object kept it) and after, and what went.
    TObjectExtent dirty = PictureOnHand.TakeGoing();
    const void* changed = nullptr;
    // The object's box before its sign is rendered (a text: measured) anew and after.
    VisitMarked(*this, [&](auto* o, std::uint8_t kind, int index) {
        changed = o;
        if (const auto e = PictureOnHand.Grid()->Find(EditedPage, EditedLayer, kind, index))
            dirty.Add(e->Box);
        dirty.Add(TObjectExtents::BoxOf(*o));
        if (!ForeignSigns.isEmpty())
            ForeignSigns.remove(o);
        RenderAnew(*this, o);
        dirty.Add(TObjectExtents::BoxOf(*o));
    });
    times.Render = clock.restart();

    // The grid brought up to the edit rather than built again over the whole plan: at
    // most one command ran since it was built, and a command whose redraw is this one
    // changed the marked object alone, or added or removed objects, as the rectangle
    // redrawn assumes too. The hit test after the edit then finds it up to date.
    const TObjectExtents& grid = PictureOnHand.GridAfterEdit(Pages, ExtentKeyNow(), changed);

    // The rectangle cleared and drawn in the whole drawing's order. Tiled, it is recorded
    // and painted by the tile drawer over the rectangle alone, as the whole drawing's
    // tiles paint it (a text across its edge painted whole and cut, which a clip on the
    // painter would not give: Qt blends underlines otherwise under a clip). Plain (the
    // reference drawing, and a painter observed), it is painted under a clip.
    const QRect area = ExtentPixels(*this, dirty);
    const std::int32_t drawn = DrawnCount, skipped = SkippedCount;
    if (!area.isEmpty()) {
        const bool tiled = DrawsTiled(*this);
        Painter->Begin(Bitmap, tiled, area);
        if (!tiled)
            Painter->SetClip(area);
        DrawPicturePart(grid, PlanBoxOf(*this, area), area);
        if (!tiled)
            Painter->ClearClip();
        Painter->End();
        times.Draw = clock.restart();
    }
    // The counts stay those of the whole picture.
    DrawnCount = drawn;
    SkippedCount = skipped;

    if (LinkToNodes)
        FindScreenNodes();
    PaintBitmap();
    times.Copy = clock.restart();
    ShowDrawTimes(Ui(), times);
    // The owed parts waited for this redraw (DrawOwed).
    if (PictureOnHand.HasOwed())
        Ui().PictureOwed();
    return true;
}
