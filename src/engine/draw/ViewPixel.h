// The view's pixel formula, in one place: the unrounded pixel of a plan point (x north,
// y east) on the drawing's destination, as GeoToScrF gives it, and on the picture (plus
// the scroll offset). A drawing's loop over many points takes the view's terms once
// (TViewPixel) and runs the very same operations, so the same pixels.
// The screen places points on a grid of pixels fixed to the plan, not to the view: two
// views a whole number of pixels apart give every point the same pixel shifted by that
// number, to the bit, so that a picture moved by a pan and the part drawn beside it are
// one drawing (see PanStep).
#pragma once

#include "foundation/GeoTypes.h"

#include <QPointF>
#include <cmath>
#include <cstdint>
#include <optional>

class TGeoMap;

// One axis of the screen's grid: the pixel of a plan coordinate c is that of
// (c - Anchor) * PerMetre - Phase on the grid, less Whole (GridPixel), where the view's
// origin lies Whole pixels and Phase (a part of a pixel, on the grid) from Anchor, a
// coordinate the views around it share (a multiple of AnchorCell metres).
struct RGridAxis {
    Extended PerMetre = 0;   // pixels per metre
    Extended Anchor = 0;     // metres
    Extended Whole = 0;      // whole pixels from the anchor to the view's origin
    Extended Phase = 0;      // the rest, in [0, 1], a multiple of PixelGridStep
    Extended Add = 0;        // half a step less Whole: what a point's grid value takes
    bool operator==(const RGridAxis&) const = default;
};

// The grid's fineness: every unrounded screen pixel lies half a step off it, so none is
// ever a half: rounding it goes the same way wherever the view stands.
inline constexpr Extended PixelGridStep = 0x1p-30L;
// The plan is cut into cells of this many metres; the views of one cell share their
// anchor, and the pixels from it stay where the grid is exact.
inline constexpr Extended AnchorCell = 65536;

// The pixel of coordinate c along axis a, before the margin: its offset from the anchor
// on the grid, half a step up, less the view's whole pixels; beyond the grid's reach (far
// off the view, or not a number) the offset as it is.
inline Extended GridPixel(const RGridAxis& a, Extended c)
{
    // A sum with this constant keeps the multiples of PixelGridStep alone; so does the
    // difference after it.
    constexpr Extended toGrid = 0x1.8p+33L;
    const Extended v = (c - a.Anchor) * a.PerMetre - a.Phase;
    if (!(std::fabs(v) < 0x1p+32L))
        return v - a.Whole;
    return ((v + toGrid) - toGrid) + a.Add;
}

// The axis of a view whose origin is at coordinate origin, with perMetre pixels a metre.
RGridAxis GridAxisOf(Extended origin, Extended perMetre);   // GeoMapView.cpp

// The terms of the view on a destination: pixels per unit of factor, the margin at the
// left and bottom, the view's origin and factors. Mapped false: a destination without
// a plan transform (above DXF), whose pixels stay as given. OnGrid: the screen's, with
// its two axes (across from the plan's y, up from its x).
struct RViewTerms {
    Extended Scale = 0, Margin = 0;
    Extended ViewX = 0, ViewY = 0, FactorX = 0, FactorY = 0;
    bool Mapped = false;
    bool OnGrid = false;
    RGridAxis Across, Up;
};
// Of map's view on its current destination (GeoMapView.cpp); the reference holds until
// the next call on the same thread.
const RViewTerms& ViewTermsOf(const TGeoMap& map);
// The same of a view at (viewX, viewY) with factors (factorX, factorY) on dest.
RViewTerms ViewTermsOf(std::uint8_t dest, Extended viewX, Extended viewY, Extended factorX, Extended factorY);

// The pixels across (east) and up (north) from the view's origin, before the margin,
// of plan point (xg, yg).
inline void ViewOffsets(const RViewTerms& t, Extended xg, Extended yg, Extended& across, Extended& up)
{
    if (t.OnGrid) {
        across = GridPixel(t.Across, yg);
        up = GridPixel(t.Up, xg);
        return;
    }
    across = (yg - t.ViewY) * t.FactorY * t.Scale;
    up = (xg - t.ViewX) * t.FactorX * t.Scale;
}

// The destination pixel (xs east, ys down) of plan point (xg, yg) on a destination h
// pixels high.
inline void ViewToPixel(const RViewTerms& t, Extended h, Extended xg, Extended yg, Extended& xs, Extended& ys)
{
    Extended across = 0, up = 0;
    ViewOffsets(t, xg, yg, across, up);
    xs = across + t.Margin;
    ys = h - up - t.Margin;
}

// How a picture drawn with view from moves to show view to: the whole pixels of a pan
// (east moves the content left, north down), when to lies a whole number of pixels from
// from on the same screen grid; none otherwise.
struct RPixelShift {
    int Dx = 0, Dy = 0;
};
std::optional<RPixelShift> PanStep(const RViewTerms& from, const RViewTerms& to);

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
