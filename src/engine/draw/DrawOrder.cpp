// What each kind of object paints: its sign pictures and captions, and its node marks.
#include "engine/draw/DrawOrder.h"

#include "engine/GeoMap.h"

namespace {

// An object's automatic captions, each painted or only measured as its hidden flag says.
void PaintCaptions(TGeoMap& m, TAutoTexts& texts, const TObjectExtent* within)
{
    for (const auto& t : texts) {
        // A long line met at one end brings every caption along it: one measured off
        // the box is left out, one not measured yet drawn (which measures it).
        if (within && t->FrameValid && !TextExtent(*t).Meets(*within))
            continue;
        m.DrawText(t.get(), t->Hidden != 0);
    }
}

template <class O>
void PaintPieces(TGeoMap& m, O& o, const TObjectExtent* within)
{
    ForEachPiece(o, [&](TVpLayers& picture, TAutoTexts& captions) {
        m.DrawCashe(&picture);
        PaintCaptions(m, captions, within);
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

void PaintObject(TGeoMap& m, RGPolygon& o, const TObjectExtent* within) { PaintPieces(m, o, within); }
void PaintObject(TGeoMap& m, RGLine& o, const TObjectExtent* within) { PaintPieces(m, o, within); }
void PaintObject(TGeoMap& m, RGPoint& o, const TObjectExtent* within) { PaintPieces(m, o, within); }

void PaintObject(TGeoMap& m, RGText& o, const TObjectExtent*) { m.DrawText(&o, false); }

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
