// The view's pixel formula, in one place: the unrounded pixel of a plan point (x north,
// y east) on the drawing's destination, as GeoToScrF gives it, and on the picture (plus
// the scroll offset). A drawing's loop over many points takes the view's terms once
// (TViewPixel) and runs the very same operations, so the same pixels.
#pragma once

#include "foundation/GeoTypes.h"

#include <QPointF>
#include <cstdint>

class TGeoMap;

// The terms of the view on a destination: pixels per unit of factor, the margin at the
// left and bottom, the view's origin and factors. Mapped false: a destination without
// a plan transform (above DXF), whose pixels stay as given.
struct RViewTerms {
    Extended Scale = 0, Margin = 0;
    Extended ViewX = 0, ViewY = 0, FactorX = 0, FactorY = 0;
    bool Mapped = false;
};
// Of map's view on its current destination (GeoMapView.cpp).
RViewTerms ViewTermsOf(const TGeoMap& map);

// The destination pixel (xs east, ys down) of plan point (xg, yg) on a destination h
// pixels high.
inline void ViewToPixel(const RViewTerms& t, Extended h, Extended xg, Extended yg, Extended& xs, Extended& ys)
{
    xs = (yg - t.ViewY) * t.FactorY * t.Scale + t.Margin;
    ys = h - (xg - t.ViewX) * t.FactorX * t.Scale - t.Margin;
}

// The unrounded picture pixel of plan points under the view map has now (its drawing's
// height and scroll offset taken once).
class TViewPixel {
public:
    explicit TViewPixel(const TGeoMap& map);   // GeoMapView.cpp

    QPointF operator()(const TGeoPoint& g) const
    {
        Extended xs = 0, ys = 0;
        if (Terms.Mapped)
            ViewToPixel(Terms, Height, g.X, g.Y, xs, ys);
        return QPointF(double(xs + ScrollX), double(ys + ScrollY));
    }

private:
    RViewTerms Terms;
    Extended Height = 0;
    std::int32_t ScrollX = 0, ScrollY = 0;
};
