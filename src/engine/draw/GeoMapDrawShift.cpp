// The screen drawing after a pan: the picture on hand moved by the pan's whole pixels,
// and only what it cannot supply drawn again, each part clipped to itself with
// everything the whole drawing paints there, walked in the drawing's one order
// (draw/DrawOrder.h). What it keeps: nothing of its own beyond the picture on hand's
// Shifted and ShiftedAreas (for the tests); it reads the picture on hand and its grid
// of extents (draw/PictureOnHand.h), and moves the owed parts with the picture (with
// those on, it draws only what the window shows and leaves the rest owed). Who may
// touch it: the pan path of the main window calls DrawPan, and the redraw after an edit
// paints its rectangle through DrawPicturePart.
#include "engine/draw/GeoMapDrawSupport.h"

#include "engine/EngineServices.h"
#include "engine/draw/DrawOrder.h"
#include "engine/draw/DrawSteps.h"
#include "engine/draw/CoordGrid.h"
#include "engine/draw/TileDrawer.h"
#include "engine/draw/ViewPixel.h"
#include "engine/draw/WalkShares.h"
#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/GeoDataObjectsPicture.h"
#include "semantics/signs/Symbols.h"

#include <QElapsedTimer>
#include <QRegion>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Redrawn parts are gathered in square cells of this side, so that many small parts
// near one edge become a few rectangles.
constexpr int CellPixels = 128;
// Beyond this share of the picture to draw again, the whole drawing is as cheap.
constexpr double MostOfThePicture = 0.6;
// Pixels two parts may add to be drawn as their bounding rectangle: about what a part's
// own walk and round of the workers cost on a dense plan at 1:1000.
constexpr qint64 JoinSlackPixels = 8 * CellPixels * CellPixels;

}  // namespace

void TGeoMap::DrawPan(int W, int H)
{
    PictureOnHand.Shifted = false;
    PictureOnHand.ShiftedAreas.clear();
    if (!(PictureOnHand.ShiftRedrawOn && DrawShifted(W, H)))
        Draw(W, H, dmRefresh, ddScreen);
}

bool TGeoMap::DrawShifted(int W, int H)
{
    TTrailGuard guard("GeoMap", "function TGeoMap.DrawShifted(const W,H:integer):boolean;", TrailArg("W", W),
                      TrailArg("H", H));
    PictureOnHand.Shifted = false;
    PictureOnHand.ShiftedAreas.clear();
    const std::optional<RPanShift> shift = PictureOnHand.PanShift(*this, W, H);
    if (!shift)
        return false;
    const int dx = shift->Dx, dy = shift->Dy;

    TEngineServices& ui = Ui();
    const TWaitScope wait(ui);
    const TDrawingScope drawing(*this);
    QElapsedTimer clock;
    clock.start();
    RDrawTimes times;

    // What the shifted picture holds: the part of the old picture that stays on it.
    const QRect picture = Bitmap.rect();
    const QRect kept = picture.translated(dx, dy) & picture;

    // Signs of the objects the pan brings in, as the whole drawing renders them; the texts
    // it brings in measured, so that the grid holds their frames.
    const bool owedBefore = PictureOnHand.HasOwed();
    if (owedBefore) {
        // Parts of the old picture are still owed, and what they hold may never have been
        // rendered: only the signs near what the shifted picture keeps drawn are rendered
        // now, the rest with the parts that show them.
        QRegion held(kept);
        for (const QRect& r : PictureOnHand.OwedAreas())
            held -= QRegion(r.translated(dx, dy));
        RenderNear(std::vector<QRect>(held.begin(), held.end()));
    } else {
        DrawnCount = 0;
        SkippedCount = 0;
        bool measured = false;
        RenderPlanSigns(*this, [](const void*, const QString& signName) { return signName.isEmpty(); });
        Walk(Pages, [&](RGPage& page) {
            Walk(page.Layers, [&](RGLayer& layer) {
                if (!page.Visible || !layer.Visible)
                    return;
                Walk(layer.Texts, [&](RGText& t) {
                    if (!t.FrameValid && TextVisible()) {
                        RenderAnew(*this, &t);
                        measured = true;
                    }
                });
            });
        });
        // A text measured now stands in the grid by its anchor alone.
        if (measured)
            PictureOnHand.DropGrid();
    }
    // The counts shown are those of the pass over the whole plan (with parts owed, those
    // of the last such pass, until the owed parts are drawn).
    const std::int32_t drawn = DrawnCount, skipped = SkippedCount;
    const TObjectExtents& grid = CurrentExtents();
    times.Render = clock.restart();
    std::vector<QRect> areas;
    if (kept.left() > 0)
        areas.push_back(QRect(0, 0, kept.left(), picture.height()));
    if (kept.right() < picture.right())
        areas.push_back(QRect(kept.right() + 1, 0, picture.right() - kept.right(), picture.height()));
    if (kept.top() > 0)
        areas.push_back(QRect(kept.left(), 0, kept.width(), kept.top()));
    if (kept.bottom() < picture.bottom())
        areas.push_back(QRect(kept.left(), kept.bottom() + 1, kept.width(), picture.bottom() - kept.bottom()));

    // The pixels an extent may touch, up to a pixel beyond the picture.
    const auto pixelsOf = [&](const TObjectExtent& box) {
        return ExtentPixelsIn(*this, box, picture.adjusted(-1, -1, 1, 1));
    };

    // An object across an edge of the kept part where the old picture or the new one
    // ends was seen in one drawing and not in the other: its pixels in the kept part are
    // drawn again. One seen in both was clipped there in one drawing and not in the
    // other: the pixels along its strokes that cross the edge are drawn again (a stroke
    // or an area's edge wholly on both pictures is painted the same, shifted; texts and
    // circles are never cut).
    using TCells = std::vector<std::uint8_t>;
    const int columns = (picture.width() + CellPixels - 1) / CellPixels;
    const int rows = (picture.height() + CellPixels - 1) / CellPixels;
    TCells cells(std::size_t(columns) * rows, 0);
    const auto markRect = [&](TCells& into, const QRectF& r) {
        const QRect part = r.toAlignedRect() & kept;
        if (part.isEmpty())
            return;
        for (int row = part.top() / CellPixels; row <= part.bottom() / CellPixels; ++row)
            for (int column = part.left() / CellPixels; column <= part.right() / CellPixels; ++column)
                into[std::size_t(row) * columns + column] = 1;
    };
    // The sides of the kept part along the pan's axis are the picture's edges in both
    // drawings, and clip a stroke alike in both: a stroke across them alone is painted
    // the same, shifted.
    QRectF inside = QRectF(kept).adjusted(1, 1, -1, -1);
    constexpr qreal beyond = 1e12;
    if (dx == 0)
        inside.setCoords(-beyond, inside.top(), beyond, inside.bottom());
    if (dy == 0)
        inside.setCoords(inside.left(), -beyond, inside.right(), beyond);
    const Extended penDots = Symbols->DotsPerMM * (OutputScale > 0 ? Extended(MapProp.Scale) / OutputScale : 1);
    // The stroke from a to b, pixels of the picture, with a pen of width dots.
    const auto markStroke = [&](TCells& into, QPointF a, QPointF b, qreal width) {
        if (inside.contains(a) && inside.contains(b))
            return;
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) {
            markRect(into, QRectF(kept));
            return;
        }
        // Samples a step apart, each with a square reaching half a step beyond the pen.
        constexpr qreal step = 32;
        const qreal reach = width / 2 + ExtentMarginPixels + 2 + step / 2;
        const QRectF held = QRectF(kept).adjusted(-reach, -reach, reach, reach);
        // Only the part of the stroke near the kept part matters.
        QPointF from = a, to = b;
        if (!ClipSegmentTo(held, from, to))
            return;
        const qreal length = std::hypot(to.x() - from.x(), to.y() - from.y());
        const int samples = int(std::ceil(length / step)) + 1;
        for (int k = 0; k <= samples; ++k) {
            const QPointF at = from + (to - from) * (qreal(k) / samples);
            markRect(into, QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach));
        }
    };
    // The view's terms taken once for every stroke's ends (TViewPixel), not looked up
    // again for each.
    const TViewPixel pixel(*this);
    const auto markPicture = [&](TCells& into, const TVpLayers& pict) {
        for (const auto& layer : pict) {
            for (const auto& g : layer->Polygons) {
                const qreal width = qreal(penDots * g->PenWidth);
                const auto ring = [&](const auto& points) {
                    const int n = points.GetCount();
                    for (int k = 0; k < n; ++k)
                        markStroke(into, pixel(*points.At(k)), pixel(*points.At((k + 1) % n)), width);
                };
                ring(g->Points);
                for (const auto& hole : g->Holes)
                    ring(hole->Points);
            }
            for (const auto& l : layer->Lines)
                markStroke(into, pixel(l->P1), pixel(l->P2), qreal(penDots * l->PenWidth));
            for (const auto& l : layer->Polylines) {
                const int n = l->Points.GetCount();
                for (int k = 1; k < n; ++k)
                    markStroke(into, pixel(*l->Points.At(k - 1)), pixel(*l->Points.At(k)),
                               qreal(penDots * l->PenWidth));
            }
        }
    };
    // Whether the current object of the kind is seen with the drawing area from lo to
    // hi.
    const auto seen = [&](std::uint8_t kind, const TGeoPoint& lo, const TGeoPoint& hi) {
        const TGeoPoint keptMin = DrawAreaMin, keptMax = DrawAreaMax;
        DrawAreaMin = lo;
        DrawAreaMax = hi;
        const bool visible = ShownNow(*this, kind);
        DrawAreaMin = keptMin;
        DrawAreaMax = keptMax;
        return visible;
    };
    std::vector<QRect> edges;
    if (dx != 0) {
        edges.push_back(QRect(kept.left(), kept.top(), 1, kept.height()));
        edges.push_back(QRect(kept.right(), kept.top(), 1, kept.height()));
    }
    if (dy != 0) {
        edges.push_back(QRect(kept.left(), kept.top(), kept.width(), 1));
        edges.push_back(QRect(kept.left(), kept.bottom(), kept.width(), 1));
    }
    std::vector<std::int32_t> found, across;
    for (const QRect& edge : edges) {
        found.clear();
        grid.Query(PlanBoxOf(*this, edge), found);
        across.insert(across.end(), found.begin(), found.end());
    }
    std::sort(across.begin(), across.end());
    across.erase(std::unique(across.begin(), across.end()), across.end());
    // Only those whose pixels reach an edge of the kept part.
    across.erase(std::remove_if(across.begin(), across.end(),
                                [&](std::int32_t i) {
                                    const QRect r = pixelsOf(grid.Entry(std::size_t(i)).Box);
                                    return !r.intersects(kept) || kept.adjusted(1, 1, -1, -1).contains(r);
                                }),
                 across.end());
    // Whether each is seen in either drawing is asked here, in the drawing's order (the
    // visibility tests read the lists' cursors); the strokes of the pictures seen in both
    // are looked at on the workers, each part marking cells of its own.
    const TGeoPoint newMin = DrawAreaMin, newMax = DrawAreaMax;
    std::vector<const TVpLayers*> pictures;
    ForEachInDrawOrder(Pages, RDrawSelection::Of(grid, across), [](const RGPage&) {},
                       [&](auto& o, auto kind, std::int32_t i) {
                           const bool now = seen(kind, newMin, newMax);
                           const bool then = seen(kind, shift->OldAreaMin, shift->OldAreaMax);
                           if (now != then)
                               markRect(cells, QRectF(pixelsOf(grid.Entry(std::size_t(i)).Box)));
                           else if (now)
                               ForEachPiece(o, [&](const TVpLayers& picture, const TAutoTexts&) {
                                   pictures.push_back(&picture);
                               });
                       });
    {
        TTileDrawer& workers = TTileDrawer::Shared();
        const int parts = int(std::min<std::size_t>(pictures.size(), std::size_t(workers.Workers()) * 4));
        std::vector<TCells> marked(std::size_t(parts), TCells(cells.size(), 0));
        if (parts > 0)
            workers.Run(parts, [&](int part) {
                const std::size_t from = pictures.size() * std::size_t(part) / std::size_t(parts);
                const std::size_t to = pictures.size() * std::size_t(part + 1) / std::size_t(parts);
                for (std::size_t k = from; k < to; ++k)
                    markPicture(marked[std::size_t(part)], *pictures[k]);
            });
        for (const TCells& m : marked)
            for (std::size_t c = 0; c < cells.size(); ++c)
                cells[c] |= m[c];
    }
    // Runs of marked cells along each row, cut to the kept part. A run under one of the
    // row above with the same columns lengthens it: a band of cells along an edge is one
    // part, drawn in one walk, not a walk a row (an object across the band was recorded
    // once for each row it crossed).
    std::vector<QRect> open, next;   // the runs reaching the row above, and this row's
    const auto close = [&](const QRect& run) {
        if (const QRect part = run & kept; !part.isEmpty())
            areas.push_back(part);
    };
    for (int row = 0; row < rows; ++row) {
        next.clear();
        for (int column = 0; column < columns;) {
            if (!cells[std::size_t(row) * columns + column]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && cells[std::size_t(row) * columns + column])
                ++column;
            QRect run(first * CellPixels, row * CellPixels, (column - first) * CellPixels, CellPixels);
            const auto above = std::find_if(open.begin(), open.end(), [&](const QRect& r) {
                return r.left() == run.left() && r.right() == run.right();
            });
            if (above != open.end()) {
                run.setTop(above->top());
                open.erase(above);
            }
            next.push_back(run);
        }
        for (const QRect& r : open)
            close(r);
        open.swap(next);
    }
    for (const QRect& r : open)
        close(r);
    double drawnShare = 0;
    for (const QRect& r : areas)
        drawnShare += double(r.width()) * r.height();
    if (drawnShare > MostOfThePicture * picture.width() * picture.height())
        return false;

    // Parts whose bounding rectangle is little more than the two are drawn as that one
    // rectangle, in one walk: each part costs a walk over what crosses it and a round of
    // the workers, and the band where the old picture ended and the strip beyond it, or
    // the steps of cells along a stroke, hold the same objects across their sides.
    const auto pixels = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < areas.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < areas.size() && !joined; ++j) {
                const QRect both = areas[i] | areas[j];
                if (pixels(both) - pixels(areas[i]) - pixels(areas[j]) <= JoinSlackPixels) {
                    areas[i] = both;
                    areas.erase(areas.begin() + std::ptrdiff_t(j));
                    joined = true;
                }
            }
    }

    // The picture moved: each row within itself, the rows in the order that reads each
    // one before it is overwritten.
    {
        const int width = kept.width();
        const int from = kept.left() - dx;
        const auto row = [&](int y) {
            auto* line = reinterpret_cast<QRgb*>(Bitmap.scanLine(y));
            const auto* source = reinterpret_cast<const QRgb*>(Bitmap.constScanLine(y - dy));
            std::memmove(line + kept.left(), source + from, std::size_t(width) * sizeof(QRgb));
        };
        if (dy > 0)
            for (int y = kept.bottom(); y >= kept.top(); --y)
                row(y);
        else
            for (int y = kept.top(); y <= kept.bottom(); ++y)
                row(y);
    }
    PictureOnHand.Shifted = true;
    PictureOnHand.ShiftedAreas = areas;

    // With the owed parts on, only what the window shows is drawn now: of the parts, and
    // of the parts still owed that the pan brought into the window; the rest is owed.
    std::vector<QRect> now;
    if (PictureOnHand.ViewFirstOn) {
        const QRect view(ScrollX, ScrollY, W, H);
        PictureOnHand.ShiftOwed(dx, dy, kept);
        for (const QRect& r : areas) {
            if (const QRect shown = r & view; !shown.isEmpty())
                now.push_back(shown);
            for (const QRect& rest : QRegion(r).subtracted(QRegion(view)))
                PictureOnHand.AddOwed(rest);
        }
        const std::vector<QRect> shown = PictureOnHand.TakeOwedWithin(view);
        now.insert(now.end(), shown.begin(), shown.end());
    } else {
        now = areas;
    }

    // Each part recorded and painted by the tile drawer over the part alone: a text across
    // the part's edge is painted whole and cut as the whole drawing paints it, which a
    // clip on the painter would not give (Qt blends underlines otherwise under a clip).
    for (const QRect& area : now) {
        Painter->Begin(Bitmap, true, area);
        DrawPicturePart(grid, PlanBoxOf(*this, area), area);
        Painter->End();
    }
    DrawnCount = drawn;
    SkippedCount = skipped;
    times.Draw = clock.restart();

    PictureOnHand.NoteShifted(*this, W, H);
    if (LinkToNodes)
        FindScreenNodes();
    PaintBitmap();
    times.Copy = clock.restart();
    ShowDrawTimes(ui, times);
    ShowDrawCounts(*this);
    if (PictureOnHand.HasOwed())
        ui.PictureOwed();
    return true;
}

// The one step both partial drawings paint with (the strips of a pan here, the rectangle
// of an edit in draw/GeoMapDrawDirty.cpp): everything the whole drawing paints, in its
// order, of what may reach area.
void TGeoMap::DrawPicturePart(const TObjectExtents& grid, const TObjectExtent& box, const QRect& area,
                              const std::function<void()>& tick)
{
    std::vector<std::int32_t> found;
    grid.Query(box, found);
    const RDrawSelection only = RDrawSelection::Of(grid, found);
    Painter->FillRect(area, BackColor);
    // A measured caption whose frame stays off the box paints nothing in the area (its
    // object's extent is made of such frames, and a free text is found by the same box):
    // drawing it would cost most of the part. One not measured yet is drawn, which
    // measures it as the whole drawing does. Rasters are found only by the redraw of an
    // edit: a pan with a raster shown draws the whole picture.
    RLayerStack stack;
    stack.Only = only;
    stack.Within = &box;
    stack.Area = area;
    stack.Tick = tick;
    PaintLayerStack(*this, stack);
}
