// What each kind of object paints: its sign pictures and captions, and its node marks.
#include "engine/draw/DrawOrder.h"

#include "engine/GeoMap.h"
#include "engine/draw/GeoMapDrawSupport.h"

namespace {

// The plan's own painting: each routine opens the plan's painter and measures what is
// not measured yet.
struct TPlanPaint {
    TGeoMap& M;
    void Picture(TVpLayers& picture) { M.DrawCashe(&picture); }
    void Text(RGText& t, bool hidden) { M.DrawText(&t, hidden); }
};

// A share's painting: from the drawing's context onto the share's painter, the texts
// measured before.
struct TContextPaint {
    const RDrawContext& C;
    TMapPainter& P;
    void Picture(TVpLayers& picture) { PaintSignPicture(C, P, picture); }
    void Text(RGText& t, bool hidden)
    {
        if (!hidden)
            PaintPlanText(C, P, t);
    }
};

// An object's automatic captions, each painted or only measured as its hidden flag says.
template <class Paint>
void PaintCaptions(Paint& paint, TAutoTexts& texts, const TObjectExtent* within)
{
    for (const auto& t : texts) {
        // A long line met at one end brings every caption along it: one measured off
        // the box is left out, one not measured yet drawn (which measures it).
        if (within && t->FrameValid && !TextExtent(*t).Meets(*within))
            continue;
        paint.Text(*t, t->Hidden != 0);
    }
}

template <class Paint, class O>
void PaintPieces(Paint paint, O& o, const TObjectExtent* within)
{
    ForEachPiece(o, [&](TVpLayers& picture, TAutoTexts& captions) {
        paint.Picture(picture);
        PaintCaptions(paint, captions, within);
    });
}

void Mark(TGeoMap& m, const TGeoPoint& g)
{
    int xs = 0, ys = 0;
    m.GeoToScr(m.DrawH, g.X, g.Y, xs, ys);
    m.DrawNodeMark(QPoint(xs + m.ScrollX, ys + m.ScrollY));
}

}  // namespace

bool ShownNow(TGeoMap& m, std::uint8_t kind)
{
    switch (kind) {
    case ekPolygon: return m.PolygonVisible();
    case ekLine: return m.LineVisible();
    case ekPoint: return m.PointVisible();
    default: return m.TextVisible();
    }
}

void PaintObject(TGeoMap& m, RGPolygon& o, const TObjectExtent* within) { PaintPieces(TPlanPaint{m}, o, within); }
void PaintObject(TGeoMap& m, RGLine& o, const TObjectExtent* within) { PaintPieces(TPlanPaint{m}, o, within); }
void PaintObject(TGeoMap& m, RGPoint& o, const TObjectExtent* within) { PaintPieces(TPlanPaint{m}, o, within); }

void PaintObject(TGeoMap& m, RGText& o, const TObjectExtent*) { m.DrawText(&o, false); }

void PaintObject(const RDrawContext& c, TMapPainter& p, RGPolygon& o, const TObjectExtent* within)
{
    PaintPieces(TContextPaint{c, p}, o, within);
}
void PaintObject(const RDrawContext& c, TMapPainter& p, RGLine& o, const TObjectExtent* within)
{
    PaintPieces(TContextPaint{c, p}, o, within);
}
void PaintObject(const RDrawContext& c, TMapPainter& p, RGPoint& o, const TObjectExtent* within)
{
    PaintPieces(TContextPaint{c, p}, o, within);
}
void PaintObject(const RDrawContext& c, TMapPainter& p, RGText& o, const TObjectExtent*) { PaintPlanText(c, p, o); }

void PaintNodeMarks(TGeoMap& m, const RGPolygon& o)
{
    for (const auto& n : o.Nodes)
        Mark(m, n->Position);
    for (const auto& hole : o.Holes)
        for (const auto& n : hole->Nodes)
            Mark(m, n->Position);
}

void PaintNodeMarks(TGeoMap& m, const RGLine& o)
{
    for (const auto& n : o.Nodes)
        Mark(m, n->Position);
}

void PaintNodeMarks(TGeoMap& m, const RGPoint& o) { Mark(m, o.Position); }
void PaintNodeMarks(TGeoMap& m, const RGText& o) { Mark(m, o.Position); }

void PaintNodeMarksInOrder(TGeoMap& m, const RDrawSelection& only)
{
    ForEachInDrawOrder(m.Pages, only, [](const RGPage&) {}, [&m](auto& o, auto kind, std::int32_t) {
        if (ShownNow(m, kind))
            PaintNodeMarks(m, o);
    });
}
