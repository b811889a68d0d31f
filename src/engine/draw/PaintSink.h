// Where the plan's painter hands each primitive once it has prepared it (clipped to the
// picture, rounded to pixels, its pen and brush state set): the plain sink paints it at
// once with QPainter, the recording sink adds it to a drawing's list for the tile
// workers, and a benchmark's sink collects it. The painter alone knows the drawing
// rules (clipping, rounding, dashes restarted per side, boxes); a sink only paints,
// records or counts what it is handed.
#pragma once

#include "engine/draw/CaptionFont.h"
#include "engine/draw/PenRules.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>

// A caption as the painter hands it over: the fine font's text drawn under
// CaptionTransform(Anchor, Font.Escapement, Fine.Scale) with its baseline at
// (0, Fine.Ascent), copied over (never in a pen's raster operation).
struct RPaintText {
    QPoint Anchor;            // the unturned top-left, rounded to the pixel
    const QString& Text;
    const TLogFont& Font;     // the logical font
    TFineFont& Fine;          // its caption font: the painter's, of the painting thread
    QColor Color;
};

class TPaintSink {
public:
    virtual ~TPaintSink() = default;

    // Whether the painter works out each primitive's box (every pixel it may paint lies
    // inside) and asks Skip before handing it over; otherwise box arguments are empty.
    virtual bool TakesBoxes() const { return false; }
    // Whether a primitive painting only inside box is left out.
    virtual bool Skip(const QRect& box) { return false; }

    // The pen and brush of the strokes, polygons, ellipses and cells handed over next.
    virtual void State(const TPenState& state) = 0;
    // In the pen's raster operation, with the last State:
    virtual void Line(const QPoint& a, const QPoint& b, const QRect& box) = 0;
    virtual void Polyline(const QPoint* points, int count, const QRect& box) = 0;
    // A filled polygon of rings (counts[i] points each, one ring after the other in
    // points), odd-even: a ring inside another is a hole.
    virtual void Polygon(const QPoint* points, const int* counts, int rings, const QRect& box) = 0;
    virtual void Ellipse(const QRect& r, const QRect& box) = 0;
    // cells filled with color (the pen's or the brush's) in the pen's raster operation.
    virtual void Cells(const QRect& cells, const QColor& color, const QRect& box) = 0;
    // Copied over, whatever the pen mode:
    virtual void Fill(const QRect& r, const QColor& color, const QRect& box) = 0;
    virtual void Text(const RPaintText& text, const QRect& box) = 0;
    // The source part of image stretched onto target.
    virtual void Image(const QRectF& target, const QImage& image, const QRectF& source, const QRect& box) = 0;

    // Only the pixels inside r change until ClearClip (a part redrawn on the plain
    // painter; a recording has its area instead).
    virtual void SetClip(const QRect& r) {}
    virtual void ClearClip() {}
};
