// One drawing of the plan: the picture sized and cleared, the view prepared, the signs of
// the visible objects brought up to date, then rasters, sheet frames, objects in the
// drawing's order (draw/DrawOrder.h), node marks and the grid painted (recorded, then
// painted in tiles, see TileDrawer.h), and for the screen the copy to the surface with
// the timings and counts on the status panels (on the screen with the owed parts on, the
// window's part alone first: draw/GeoMapDrawOwed.cpp); and the steps every drawing
// shares.
#include "engine/draw/GeoMapDrawSupport.h"

#include "engine/EngineServices.h"
#include "engine/draw/DrawOrder.h"
#include "engine/draw/DrawSteps.h"
#include "engine/draw/TileDrawer.h"
#include "engine/draw/WalkShares.h"
#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/GeoDataObjectsPicture.h"
#include "semantics/signs/RenderingsOnHand.h"
#include "semantics/signs/Symbols.h"

#include <QElapsedTimer>
#include <algorithm>
#include <climits>
#include <functional>

namespace {

constexpr int ProgressHeight = 17;

// Objects of every layer, rasters of every sheet and, when asked, texts.
int CountObjects(const TGPages& pages, bool withTexts)
{
    long long n = 0;
    for (const auto& page : pages) {
        n += page->Rastrs.GetCount();
        for (const auto& layer : page->Layers) {
            n += layer->Points.GetCount() + layer->Lines.GetCount() + layer->Polygons.GetCount();
            if (withTexts)
                n += layer->Texts.GetCount();
        }
    }
    return int(std::min<long long>(n, 0x7FFFFFFF));
}

QString Seconds(qint64 ms) { return FloatToStrF(ms / 1000.0L, ffFixed, 4, 2); }

}  // namespace

void TDrawProgress::Start(int maximum, QPoint at, bool smooth)
{
    TEngineProgressSetup setup;
    setup.Maximum = maximum;
    setup.Step = std::max<int>(1, int(Round(maximum / 50.0L)));
    setup.Width = Width;
    setup.Height = ProgressHeight;
    setup.At = at;
    setup.Smooth = smooth;
    Step = setup.Step;
    Counter = 0;
    Ui.SetupProgress(TEngineProgressBar::Drawing, setup);
    Ui.SetProgressPosition(TEngineProgressBar::Drawing, 0);
}

void TDrawProgress::Tick()
{
    if (++Counter % Step == 0)
        Ui.SetProgressPosition(TEngineProgressBar::Drawing, Counter);
}

void TDrawProgress::Reach(int done)
{
    if (done / Step != Counter / Step)
        Ui.SetProgressPosition(TEngineProgressBar::Drawing, done);
    Counter = done;
}

void TDrawProgress::Reset() { Ui.SetProgressPosition(TEngineProgressBar::Drawing, 0); }

QSize PictureSize(int W, int H, bool screen)
{
    const int w = std::max(W, 1), h = std::max(H, 1);
    return screen ? QSize(3 * w, 3 * h) : QSize(w, h);
}

bool ScreenPictureFits(const TGeoMap& m, int W, int H)
{
    return m.Bitmap.size() == PictureSize(W, H, true) && m.Bitmap.format() == QImage::Format_RGB32;
}

bool PrepareView(TGeoMap& m, int W, int H, Extended dpi, bool screen, bool fit)
{
    m.Symbols->SetScale(m.MapProp.Scale, dpi);
    const QSize picture = PictureSize(W, H, screen);
    m.ScrollX = screen ? std::max(W, 1) : 0;
    m.ScrollY = screen ? std::max(H, 1) : 0;
    m.DrawH = H;
    m.ViewStep(W, H);
    if (m.FactorX == 0 || m.FactorY == 0) {
        if (!fit)
            return false;
        m.MaxMinCoord();
        m.FitToWindow(W, H);
        if (m.FactorX == 0 || m.FactorY == 0)
            m.FactorX = m.FactorY = m.ScreenFactorAtOne() / 100;
    }
    m.SetOutputScale();
    m.SetPictureCorners(picture.width(), picture.height(), W, H);
    return true;
}

bool ScreenShowsSigns(const TGeoMap& m)
{
    return m.ShowSymbols != 0 && Extended(m.OutputScale) <= 4.0L * m.MapProp.Scale;
}

bool DrawsTiled(const TGeoMap& m)
{
    return DrawPath() == TDrawPath::Tiled && !(m.Painter && m.Painter->Observer);
}

bool GridUnderSheet(const TGeoMap& m, const RGPage& page)
{
    return m.ShowCoordCross && page.Name.size() >= 2 && page.Name.startsWith(u'^');
}

bool FramesUnderObjects(const TGeoMap& m) { return m.OutputScale <= 1000 && m.ShowPlansBorders; }
bool FramesOverObjects(const TGeoMap& m) { return m.OutputScale > 1000 && m.ShowPlansBorders; }

void PaintRasters(TGeoMap& m, const std::function<void()>& tick)
{
    if (!m.ShowRastrs)
        return;
    Walk(m.Pages, [&](RGPage& page) {
        if (!page.Visible)
            return;
        // RastrVisible reads the lists' cursors.
        Walk(page.Rastrs, [&](RGRastr& r) {
            if (r.Visible && r.Loaded && m.RastrVisible()) {
                const QPointF nw = PixelOf(m, r.TopRight.X, r.BottomLeft.Y);
                const QPointF se = PixelOf(m, r.BottomLeft.X, r.TopRight.Y);
                m.Painter->StretchImage(QRectF(nw, se), r.Picture->Image);
            }
            if (tick)
                tick();
        });
    });
}

std::vector<TRenderItem> DueObjects(TGeoMap& m, const std::function<bool(const void*, const QString&)>& due)
{
    // The visibility tests read the lists' cursors: asked during the walk, in its order.
    // An object whose rendering went out of date is due wherever it is shown; the walk
    // passes every object, so it knows whether any such is left (those due now too,
    // should their rendering fail).
    std::vector<TRenderItem> items;
    bool outOfDateLeft = false;
    const auto take = [&](auto& o, bool visible) {
        const bool outOfDate = o.RenderedFrom == RenderedOutOfDate;
        outOfDateLeft = outOfDateLeft || outOfDate;
        if (visible && (due(&o, o.SignName) || outOfDate))
            items.emplace_back(&o);
    };
    Walk(m.Pages, [&](RGPage& page) {
        Walk(page.Layers, [&](RGLayer& layer) {
            Walk(layer.Points, [&](RGPoint& o) { take(o, m.PointVisible()); });
            Walk(layer.Lines, [&](RGLine& o) { take(o, m.LineVisible()); });
            Walk(layer.Polygons, [&](RGPolygon& o) { take(o, m.PolygonVisible()); });
        });
    });
    m.PictureOnHand.OutOfDateLeft = outOfDateLeft;
    return items;
}

void RenderObjects(TGeoMap& m, std::span<const TRenderItem> items,
                   const std::function<void(std::size_t done)>& progress, bool onHand)
{
    RenderItemSigns(*m.Symbols, items, RenderWorkerCount(), progress, onHand ? m.ReplacedRenderings.get() : nullptr);
}

void RenderPlanSigns(TGeoMap& m, const std::function<bool(const void*, const QString&)>& due,
                 const std::function<void(std::size_t done)>& progress)
{
    const std::vector<TRenderItem> items = DueObjects(m, due);
    RenderObjects(m, items, progress);
}

namespace {

// Outlines: black one-pixel contours and single pixels, the texts of the layers and of
// the objects, no automatic captions; layer by layer, each layer's polygons, lines,
// points and texts in turn.
void PaintOutlines(TGeoMap& m, const std::function<void()>& tick)
{
    TMapPainter& p = *m.Painter;
    p.SetPen(0, pmCopy, psSolid, 1);
    p.SetBrush(0xFFFFFF);
    p.SetBrushClear();
    std::vector<QPointF> run;
    const auto texts = [&m](TGTexts& list) {
        m.HiddenCaption = false;
        for (const auto& t : list)
            m.DrawText(t.get());
    };
    const auto ring = [&](const TGPolygonNodes& nodes) {
        p.BeginPolygon();
        for (const auto& n : nodes)
            p.Point(PixelOf(m, n->Position));
        p.DrawPolygon();
    };
    const auto polyline = [&](const TGLineNodes& nodes) {
        run.clear();
        for (const auto& n : nodes)
            run.push_back(PixelOf(m, n->Position));
        p.Polyline(run, false);
    };
    Walk(m.Pages, [&](RGPage& page) {
        if (!page.Visible)
            return;
        Walk(page.Layers, [&](RGLayer& layer) {
            if (!layer.Visible)
                return;
            Walk(layer.Polygons, [&](RGPolygon& o) {
                if (m.PolygonVisible()) {
                    ring(o.Nodes);
                    for (const auto& hole : o.Holes)
                        ring(hole->Nodes);
                    for (const auto& l : o.InnerLines)
                        polyline(l->Nodes);
                    for (const auto& q : o.InnerPoints)
                        p.Pixel(PixelOf(m, q->Position), 0);
                    texts(o.InnerTexts);
                }
                tick();
            });
            Walk(layer.Lines, [&](RGLine& o) {
                if (m.LineVisible()) {
                    polyline(o.Nodes);
                    for (const auto& n : o.Nodes)
                        for (const auto& q : n->NodePoints)
                            p.Pixel(PixelOf(m, q->Position), 0);
                    texts(o.InnerTexts);
                }
                tick();
            });
            Walk(layer.Points, [&](RGPoint& o) {
                if (m.PointVisible()) {
                    p.Pixel(PixelOf(m, o.Position), 0);
                    texts(o.InnerTexts);
                }
                tick();
            });
            Walk(layer.Texts, [&](RGText& t) {
                if (m.TextVisible())
                    m.DrawText(&t);
                tick();
            });
        });
    });
}

}  // namespace

RDrawTimes PaintLayerStack(TGeoMap& m, const RLayerStack& stack)
{
    const std::function<void()> tick = stack.Tick ? stack.Tick : [] {};
    RDrawTimes times;
    QElapsedTimer clock;
    clock.start();
    if (stack.Dest != ddDxf) {
        if (stack.Start)
            stack.Start(CountObjects(m.Pages, false), false);
        PaintRasters(m, stack.Tick);
    }
    if (FramesUnderObjects(m))
        m.PaintPlanCross(stack.Dest);
    qint64 frames = clock.restart();

    if (stack.Start)
        stack.Start(CountObjects(m.Pages, true), true);
    bool gridDrawn = false;
    const auto gridSheet = [&](const RGPage& page) {
        if (!gridDrawn && GridUnderSheet(m, page)) {
            m.PaintCoordCross(stack.Dest);
            gridDrawn = true;
        }
    };
    if (stack.Objects == RLayerStack::TObjects::Signs) {
        if (!PaintObjectsInShares(m, tick, stack.Only, stack.Within, stack.Area))
            ForEachInDrawOrder(m.Pages, stack.Only, gridSheet, [&](auto& o, auto kind, std::int32_t) {
                if (ShownNow(m, kind))
                    PaintObject(m, o, stack.Within);
                tick();
            });
    } else if (stack.Objects == RLayerStack::TObjects::Outlines) {
        PaintOutlines(m, tick);
    }
    if (m.ShowNodes)
        PaintNodeMarksInOrder(m, stack.Only);
    times.Draw = clock.restart();

    if (FramesOverObjects(m))
        m.PaintPlanCross(stack.Dest);
    frames += clock.restart();
    times.Frames = frames;
    if (stack.Dest == ddPrinter && m.PrintHeaderOn)
        m.PrintHeader();
    if (!gridDrawn && m.ShowCoordCross)
        m.PaintCoordCross(stack.Dest);
    times.Grid = clock.restart();
    return times;
}

void RenderAnew(TGeoMap& m, RGPoint* o) { m.Symbols->RenderPoint(o); }
void RenderAnew(TGeoMap& m, RGLine* o) { m.Symbols->RenderLine(o); }
void RenderAnew(TGeoMap& m, RGPolygon* o) { m.Symbols->RenderPolygon(o); }
void RenderAnew(TGeoMap& m, RGText* o) { m.DrawText(o, true); }

void ShowDrawTimes(TEngineServices& ui, const RDrawTimes& t)
{
    const auto own = [](const std::optional<qint64>& ms) { return ms ? Seconds(*ms) : QStringLiteral("0"); };
    const qint64 total = t.Render + t.Draw + t.Grid.value_or(0) + t.Frames.value_or(0) + t.Copy;
    ui.SetPanelText(TEnginePanel::Timings, QStringLiteral("вывод изображения: [") + Seconds(t.Render) + u'+' +
                                               Seconds(t.Draw) + u'+' + own(t.Grid) + u'+' + own(t.Frames) +
                                               u'+' + Seconds(t.Copy) + QStringLiteral("]=") + Seconds(total) +
                                               QStringLiteral("сек."));
}

void ShowDrawCounts(TGeoMap& m)
{
    m.Ui().SetPanelText(TEnginePanel::Counts,
                        QString::number(m.DrawnCount) + u'/' + QString::number(m.SkippedCount));
}

void TGeoMap::Draw(int W, int H, TDrawMode dmode, TDrawDest dDest)
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.Draw(const W,H:integer; const dmode:TDrawMode; "
                                "const dDest:TDrawDest);",
                      TrailArg("W", W), TrailArg("H", H), TrailArg("dmode", int(dmode)),
                      TrailArg("dDest", int(dDest)));
    TEngineServices& ui = Ui();
    ui.BeginWaitCursor();
    if (!Painter)
        Painter = std::make_unique<TMapPainter>();
    // Whatever way the call ends: the flag down, the painter off the picture, the cursor back.
    struct TEnd {
        TGeoMap& Map;
        TEngineServices& Ui;
        ~TEnd()
        {
            Map.Painter->End();
            Map.DrawBusy = 0;
            Ui.EndWaitCursor();
        }
    } end{*this, ui};

    // 1. Mode, destination, counts, the busy flag and the clock.
    DrawMode = dmode;
    DrawDest = dDest;
    DrawnCount = 0;
    SkippedCount = 0;
    RenderingsTaken = 0;
    DrawBusy = 1;
    QElapsedTimer clock;
    clock.start();
    const bool screen = dDest == ddScreen;

    // ---- Mode 7 redraws only what the edit touched (draw/GeoMapDrawDirty.cpp) ----
    if (dmode == dmRenderObject && screen && PictureOnHand.DirtyRedrawOn && DrawDirty(W, H))
        return;
    PictureOnHand.Forget();
    // ---- end of the partial redraw ----

    // 2, 4. The picture: three windows each way on the screen, the page elsewhere.
    const QSize size = PictureSize(W, H, screen);
    Painter->End();
    if (Bitmap.size() != size || Bitmap.format() != QImage::Format_RGB32)
        Bitmap = QImage(size, QImage::Format_RGB32);
    if (Bitmap.isNull())
        throw Exception(QStringLiteral("Недостаточно памяти для рисунка плана %1 x %2")
                            .arg(size.width()).arg(size.height()));
    // 3, 5. The sign library at the destination's resolution, the view, the output scale
    // and the corners of the picture and the window. No view yet (a redraw before the
    // first fit): the whole plan, rather than a drawing that fails for want of a scale.
    const Extended dpi = screen ? ScreenDpi : dDest == ddPrinter ? PrinterDpi : RasterDpi;
    PrepareView(*this, W, H, dpi, screen, true);
    // ---- The window's part first, the rest owed (draw/GeoMapDrawOwed.cpp) ----
    if (screen && PictureOnHand.MayDrawViewFirst(*this, dmode)) {
        DrawViewFirst(W, H, dmode == dmFitRender || dmode == dmRender);
        return;
    }
    // ---- end of the window's part first ----
    // The walk is the same either way: tiled, the painter records what it is handed and
    // the tile drawer paints it when the painter ends, before the snapping nodes and the
    // copy to the surface. A painter observed is told of Qt's calls: it paints plainly.
    Painter->Begin(Bitmap, DrawsTiled(*this));
    if (screen)
        ClearScreenPicture();
    else
        ClearPicture();

    // 6. Signs, or outlines when the screen shows the plan far smaller than its scale.
    const bool full = !screen || ScreenShowsSigns(*this);

    // 7, 8. Signs of the visible objects brought up to date. Whatever the mode, the
    // screen renders anew what was rendered otherwise than the library renders now
    // (another resolution, library or classifier list).
    if (screen)
        PictureOnHand.NoteSignsContext(Pages, Symbols->RenderContext());
    TDrawProgress progress(ui, W);
    const bool renderAll = dmode == dmFitRender || dmode == dmRender || !screen;
    const bool foreignDpi = !screen && dpi != ScreenDpi;
    // Whether the object's picture must be rendered now; notes what is rendered at a
    // resolution other than the screen's, so that the screen renders it again.
    const auto due = [&](const void* object, const QString& signName) {
        bool render = renderAll || signName.isEmpty();
        if (screen && !ForeignSigns.isEmpty() && ForeignSigns.remove(object))
            render = true;
        if (render && foreignDpi)
            ForeignSigns.insert(object);
        return render;
    };
    // Mode 7 renders the marked object alone (below), and what went out of date.
    const auto outOfDateAlone = [](const void*, const QString&) { return false; };
    if (full && (dmode != dmRenderObject || (screen && PictureOnHand.OutOfDateLeft))) {
        const std::vector<TRenderItem> items =
            dmode == dmRenderObject ? DueObjects(*this, outOfDateAlone) : DueObjects(*this, due);
        progress.Start(int(std::min<std::size_t>(items.size(), INT_MAX)), QPoint(0, 0), false);
        // The first drawing after an open (an undo, a redo) takes what the plan replaced
        // rendered from the same objects, instead of rendering it anew.
        RenderObjects(
            *this, items, [&](std::size_t done) { progress.Reach(int(std::min<std::size_t>(done, INT_MAX))); },
            screen);
        RenderingsTaken = screen && ReplacedRenderings ? ReplacedRenderings->Taken() : 0;
        progress.Reset();
    }
    DropReplacedSheets();

    // 9. Mode 7: the marked object alone, seen or not; a marker naming nothing renders
    // nothing. A text is measured as the drawing draws it.
    if (dmode == dmRenderObject)
        VisitMarked(*this, [&](auto* o, std::uint8_t kind, int) {
            if (kind == ekText)
                return;
            due(o, QString());
            RenderAnew(*this, o);
        });
    const qint64 renderTime = clock.restart();

    // 11-18. The layers, rasters to grid.
    RLayerStack stack;
    stack.Dest = dDest;
    stack.Objects = dDest == ddDxf ? RLayerStack::TObjects::None
                    : full         ? RLayerStack::TObjects::Signs
                                   : RLayerStack::TObjects::Outlines;
    stack.Start = [&](int count, bool smooth) { progress.Start(count, QPoint(0, 20), smooth); };
    stack.Tick = [&] { progress.Tick(); };
    ScreenNodes.DeleteAll();
    const RDrawTimes layers = PaintLayerStack(*this, stack);
    clock.restart();

    // 19, 20. The snapping nodes and the copy to the surface.
    // ---- The picture on hand and its extents (draw/PictureOnHand.h) ----
    // Noted while the tiles are painted: it reads the plan, never the picture.
    Painter->End([&] {
        if (screen)
            PictureOnHand.NoteWhole(*this, W, H, full);
    });
    // ---- end of the picture on hand ----
    if (screen && LinkToNodes)
        FindScreenNodes();
    if (screen)
        PaintBitmap();
    const qint64 copyTime = clock.restart();

    // 21. Timings and counts.
    ShowDrawTimes(ui, {renderTime, layers.Draw, layers.Grid, layers.Frames, copyTime});
    ShowDrawCounts(*this);
    // 22. The flag and the cursor: TEnd.
}

void TGeoMap::ClearScreenPicture()
{
    TPaintScope scope(*this);
    if (scope.Open())
        scope.P().FillRect(QRect(QPoint(-ScrollX, -ScrollY), QPoint(Bitmap.width(), Bitmap.height())),
                           BackColor);
}

void TGeoMap::ClearPicture()
{
    TPaintScope scope(*this);
    if (scope.Open())
        scope.P().FillRect(QRect(QPoint(-4, -4), QPoint(Bitmap.width() + 4, Bitmap.height() + 4)), 0xFFFFFF);
}

void TGeoMap::DrawNodeMark(const QPoint& P)
{
    TPaintScope scope(*this);
    if (!scope.Open())
        return;
    TMapPainter& p = scope.P();
    const std::int32_t color = (MainMap ? MainMap : this)->NodeColor;
    const TMapPainter::TState kept = p.State();
    p.SetPen(color, pmCopy, psSolid, 1);
    p.SetBrush(color);
    p.Ellipse(QPointF(P.x() - 2, P.y() - 2), QPointF(P.x() + 2, P.y() + 2));
    p.Restore(kept);
}

void TGeoMap::PaintBitmap()
{
    TEngineServices& ui = Ui();
    const TWaitScope wait(ui);
    if (Bitmap.isNull() || DrawDest != ddScreen)
        return;
    // The picture is never painted while it is copied.
    if (Painter && Painter->Active())
        Painter->End();
    const QPoint at(-ScrollX, -ScrollY);
    if (UseAltCanvas) {
        ui.PaintOnAltCanvas(Bitmap, at);
        return;
    }
    if (ui.SurfaceSize().isEmpty())
        return;
    ui.PauseOverlays();
    ui.PaintOnSurface(Bitmap, at);
    ui.ResumeOverlays();
}
