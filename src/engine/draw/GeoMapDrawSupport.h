// What the drawing files of the plan share: the one way every drawing prepares its view,
// the pixel of a plan point on the picture and back, a painter that is open on the
// picture for as long as a routine paints, and the text of the timings panel.
#pragma once

#include "engine/GeoMap.h"
#include "engine/draw/MapPainter.h"
#include "engine/draw/ObjectExtents.h"
#include "engine/draw/ViewPixel.h"
#include "semantics/signs/ParallelRender.h"

#include <QPointF>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class TEngineServices;

// The picture of a drawing in a window (or page) of W by H pixels: three windows each
// way on the screen, the page elsewhere.
QSize PictureSize(int W, int H, bool screen);
// Whether the picture is the screen's for a window of W by H, as a whole drawing leaves
// it: a continuing drawing paints on nothing else.
bool ScreenPictureFits(const TGeoMap& m, int W, int H);
// The view a drawing paints with, prepared the one way every drawing prepares it: the
// sign library at dpi, the scroll offset (the picture's first window on the screen, none
// elsewhere), the height of the window the transforms use, the view step of the
// drawing's mode, the output scale and the corners of the picture and of the window.
// Without a scale yet (a redraw before the first fit) the whole plan is fitted when fit
// is set, without a record; else false, the view step taken and nothing after it.
bool PrepareView(TGeoMap& m, int W, int H, Extended dpi, bool screen, bool fit);
// Whether the screen shows signs, not the outlines it shows when the plan is drawn far
// smaller than its scale.
bool ScreenShowsSigns(const TGeoMap& m);
// Whether the painter records the drawing and the tile drawer paints it: a painter
// observed is told of Qt's calls, so it paints plainly.
bool DrawsTiled(const TGeoMap& m);
// The coordinate grid lies under the objects of the first shown sheet named "^…" (this
// one, when none before it was), over everything else.
bool GridUnderSheet(const TGeoMap& m, const RGPage& page);
// Sheet frames lie under the objects at large output scales (to 1:1000) and over them
// at smaller ones.
bool FramesUnderObjects(const TGeoMap& m);
bool FramesOverObjects(const TGeoMap& m);
// The objects within the drawing area, hidden sheets and layers included, for which
// due(object, its sign name) holds or whose rendering is out of date (RenderedOutOfDate),
// in the walk's order: sheet by sheet, layer by layer, points, lines, then polygons.
// Notes in the picture on hand whether the walk met any out of date.
std::vector<TRenderItem> DueObjects(TGeoMap& m, const std::function<bool(const void*, const QString&)>& due);
// Renders the signs of items on every core the process may use (RenderWorkerCount),
// each object as the library renders it alone; progress (when set) is told on this
// thread how many are done, now and then. An object whose rendering the plan an open
// replaced still holds (TGeoMap::ReplacedRenderings) takes it when onHand is set.
void RenderObjects(TGeoMap& m, std::span<const TRenderItem> items,
                   const std::function<void(std::size_t done)>& progress = {}, bool onHand = false);
// The plan's rendering of signs: DueObjects rendered by RenderObjects.
void RenderPlanSigns(TGeoMap& m, const std::function<bool(const void*, const QString&)>& due,
                 const std::function<void(std::size_t done)>& progress = {});
// The loaded rasters of the shown sheets, under everything; tick (when set) after each
// raster of a shown sheet is tested.
void PaintRasters(TGeoMap& m, const std::function<void()>& tick = {});

// The drawing's progress bar: one tick per object (or raster) tested, the bar moved at
// every step-th. (GeoMapDraw.cpp)
class TDrawProgress {
public:
    TDrawProgress(TEngineServices& ui, int width) : Ui(ui), Width(width) {}

    void Start(int maximum, QPoint at, bool smooth);
    void Tick();
    // done of the maximum, told now and then by a rendering on several threads.
    void Reach(int done);
    void Reset();

private:
    TEngineServices& Ui;
    int Width;
    int Step = 1;
    int Counter = 0;
};

// The pen and brush rules of a sign picture's primitives in a drawing: the pen's colour
// (black on a black and white page, else the user's one colour when set, else its own)
// and width in pixels, and the fill's brush.
class TPictureStyle {
public:
    explicit TPictureStyle(const TGeoMap& m);

    template <class P>
    void Pen(P& p, const TVpPen& pen)
    {
        const std::int32_t color = Mono ? 0 : ColourOn ? Colour : pen.PenColor;
        p.SetPen(color, pen.PenMode, pen.PenStyle, PenWidth(pen.PenWidth));
    }
    template <class P>
    void Fill(P& p, const TVpFill& fill) const
    {
        switch (fill.FillStyle) {
        case vfBackdrop: p.SetBrush(Mono ? 0xFFFFFF : Ground); break;
        case vfColor: p.SetBrush(Mono ? 0xFFFFFF : fill.FillColor); break;
        case vfNone: p.SetBrushClear(); break;
        default:
            // The brush of the primitive before; a black and white page fills white all
            // the same, never in a colour left from a coloured fill.
            if (Mono)
                p.SetBrushColor(0xFFFFFF);
            break;
        }
    }

private:
    int PenWidth(Extended mm);

    bool Mono;
    bool ColourOn;
    std::int32_t Colour;
    std::int32_t Ground;      // the backdrop's colour
    Extended WidthFactor;     // pixels per millimetre of a pen
    Extended WidthMm = -1;    // the last width asked, and its pixels
    int Width = 0;
};

// What painting sign pictures and texts reads of a drawing, taken as a value on the
// drawing's thread: the view's pixels, the pictures' pen and brush rules, the texts'
// scale (the plan's scale over the output scale), the user's one colour and the sign
// library's text styles. Painting from one (PaintSignPicture, PaintPictureText,
// PaintPlanText) writes nothing but the painter it is given: no field of the plan, no
// global; a failure leaves its trail where the calling thread's guards write theirs (a
// worker's own, TThreadTrail). Valid while the view, the display switches and the library
// stay as they were when it was taken.
struct RDrawContext {
    explicit RDrawContext(const TGeoMap& m);

    TViewPixel Pixel;
    TPictureStyle Style;      // each picture paints with a copy: it keeps its last pen width
    Extended SizeRatio;       // the plan's scale over the output scale
    bool ColourOn;            // the user's one colour for every sign and text
    std::int32_t Colour;
    const TSymbols* Symbols;  // link, not owned
};

// A sign picture as TGeoMap::DrawCashe paints it, its texts as DrawVpText, on p.
void PaintSignPicture(const RDrawContext& c, TMapPainter& p, const TVpLayers& picture);
void PaintPictureText(const RDrawContext& c, TMapPainter& p, const RVpText& t);
// A plan text or caption as TGeoMap::DrawText paints it, not hidden; its frame must be
// measured already (TGeoMap::MeasureText, on the drawing's thread): a text not measured
// yet paints as the measured one would, and stays unmeasured.
void PaintPlanText(const RDrawContext& c, TMapPainter& p, const RGText& t);

// ---- For tests ----
// Called with every plan text and caption about to be painted (not one hidden or too
// small), on the thread that paints it, before it is painted; what it throws is a
// failure of that text's painting. Null (the default): none.
void SetPlanTextProbe(void (*probe)(const RGText& text));
// ---- end for tests ----

// A sign picture painted in its one order, layer by layer: polygons (an area's fill
// holds its holes as further rings, so islands stay unpainted), circles, lines,
// polylines, then texts (text(picture text)); each primitive's pen and brush set first.
// p takes the painter's pen and brush calls and the primitives in plan points (DrawCashe's
// paints them). A p that follows the pen and brush alone (one with PenAndBrushOnly: the
// walk on several threads, to start each share as the plain walk reaches it) is told
// only each primitive's number of points (Primitive), never the points themselves.
template <class P, class Text>
void PaintPicture(P& p, TPictureStyle& style, const TVpLayers& picture, Text text)
{
    constexpr bool penAndBrushOnly = requires { P::PenAndBrushOnly; };
    for (const auto& layer : picture) {
        for (const auto& g : layer->Polygons) {
            style.Pen(p, *g);
            style.Fill(p, *g);
            if constexpr (penAndBrushOnly) {
                std::uint32_t points = 1 + std::uint32_t(g->Points.GetCount());
                for (const auto& ring : g->Holes)
                    points += std::uint32_t(ring->Points.GetCount());
                p.Primitive(points);
            } else {
                p.BeginPolygon();
                for (const auto& q : g->Points)
                    p.Point(*q);
                for (const auto& ring : g->Holes) {
                    p.NewRing();
                    for (const auto& q : ring->Points)
                        p.Point(*q);
                }
                p.DrawPolygon();
            }
        }
        for (const auto& c : layer->Circles) {
            style.Pen(p, *c);
            style.Fill(p, *c);
            if constexpr (penAndBrushOnly)
                p.Primitive(2);
            else
                p.Ellipse(GeoPoint(c->Center.X - c->Radius, c->Center.Y - c->Radius),
                          GeoPoint(c->Center.X + c->Radius, c->Center.Y + c->Radius));
        }
        for (const auto& l : layer->Lines) {
            style.Pen(p, *l);
            if constexpr (penAndBrushOnly)
                p.Primitive(2);
            else
                p.Line(l->P1, l->P2);
        }
        for (const auto& l : layer->Polylines) {
            style.Pen(p, *l);
            if constexpr (penAndBrushOnly)
                p.Primitive(1 + std::uint32_t(l->Points.GetCount()));
            else
                p.Polyline(l->Points);
        }
        for (const auto& t : layer->Texts)
            text(t.get());
    }
}

// The times (milliseconds) a drawing took, shown on the timings panel: signs rendered,
// objects drawn, the grid, the frames and the copy to the surface. A drawing that
// continues the picture paints the grid and the frames with its parts: none of their
// own, shown as a bare 0.
struct RDrawTimes {
    qint64 Render = 0, Draw = 0;
    std::optional<qint64> Grid, Frames;
    qint64 Copy = 0;
};
// "вывод изображения: [render+draw+grid+frames+copy]=total сек." on the timings panel.
void ShowDrawTimes(TEngineServices& ui, const RDrawTimes& t);
// The objects drawn and those passed over, "drawn/skipped", on the counts panel.
void ShowDrawCounts(TGeoMap& m);

// The unrounded pixel of plan point (x north, y east) on the picture: the transform of
// the drawing's destination plus the scroll offset. The painter clips and rounds it.
inline QPointF PixelOf(const TGeoMap& m, Extended x, Extended y)
{
    Extended xs = 0, ys = 0;
    m.GeoToScrF(m.DrawH, x, y, xs, ys);
    return QPointF(double(xs + m.ScrollX), double(ys + m.ScrollY));
}
inline QPointF PixelOf(const TGeoMap& m, const TGeoPoint& p) { return PixelOf(m, p.X, p.Y); }

// The plan box (metres) under the pixels of r on the picture, widened by what a drawing
// may reach beyond an object's extent: an object whose extent misses it paints nothing
// in r. The inverse of PixelOf; the view must have a scale.
inline TObjectExtent PlanBoxOf(const TGeoMap& m, const QRect& r)
{
    Extended ox = 0, oy = 0;   // the pixel of the view's origin, less the scroll offset
    m.GeoToScrF(m.DrawH, m.ViewXMin, m.ViewYMin, ox, oy);
    ox += m.ScrollX;
    oy += m.ScrollY;
    const Extended perX = m.FactorX * 100, perY = m.FactorY * 100;   // pixels per metre north, east
    const Extended reach = ExtentMarginPixels + 1;
    // Pixel x grows east with plan Y, pixel y grows south against plan X.
    TObjectExtent box;
    box.Add(m.ViewXMin + (oy - (Extended(r.bottom()) + 1 + reach)) / perX,
            m.ViewYMin + (Extended(r.left()) - reach - ox) / perY);
    box.Add(m.ViewXMin + (oy - (Extended(r.top()) - reach)) / perX,
            m.ViewYMin + (Extended(r.right()) + 1 + reach - ox) / perY);
    return box;
}

// A drawing that continues the screen picture, from its start to every way out of it:
// the busy flag up, and at the end the painter off the picture and the flag down.
class TDrawingScope {
public:
    explicit TDrawingScope(TGeoMap& map) : Map(map) { Map.DrawBusy = 1; }
    ~TDrawingScope()
    {
        Map.Painter->End();
        Map.DrawBusy = 0;
    }
    TDrawingScope(const TDrawingScope&) = delete;
    TDrawingScope& operator=(const TDrawingScope&) = delete;

private:
    TGeoMap& Map;
};

// Opens the painter on the picture when no drawing has it open (a routine called on its
// own, between drawings) and closes it again at the end of the scope.
class TPaintScope {
public:
    explicit TPaintScope(TGeoMap& map) : Map(map)
    {
        if (!Map.Painter)
            Map.Painter = std::make_unique<TMapPainter>();
        if (!Map.Painter->Active() && !Map.Bitmap.isNull()) {
            if (Map.Bitmap.format() != QImage::Format_RGB32)
                Map.Bitmap = Map.Bitmap.convertToFormat(QImage::Format_RGB32);
            Map.Painter->Begin(Map.Bitmap);
            Began = true;
        }
    }
    ~TPaintScope()
    {
        if (Began)
            Map.Painter->End();
    }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

    bool Open() const { return P().Active(); }
    TMapPainter& P() const { return *Map.Painter; }

private:
    TGeoMap& Map;
    bool Began = false;
};
