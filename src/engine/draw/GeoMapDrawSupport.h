// What the drawing files of the plan share: the pixel of a plan point on the picture and
// back, and a painter that is open on the picture for as long as a routine paints.
#pragma once

#include "engine/GeoMap.h"
#include "engine/draw/MapPainter.h"
#include "engine/draw/ObjectExtents.h"

#include <QPointF>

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

    bool Open() const { return Map.Painter->Active(); }
    TMapPainter& P() const { return *Map.Painter; }

private:
    TGeoMap& Map;
    bool Began = false;
};
