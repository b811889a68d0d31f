// The plan's painter: QPainter on the Format_RGB32 picture with the drawing rules the
// plans were made under (pen modes as raster operations, width 0 as one pixel, wide
// dashed pens drawn solid, a dash restarting at every segment, fill kinds, font height
// as cell height, text anchored at its top-left and turned about it). Coordinates come
// in as unrounded pixels and are clipped against the picture before QPainter sees them,
// so a node far off the picture never overflows anything.
#pragma once

#include "engine/draw/CaptionFont.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/PaintSink.h"
#include "engine/draw/PenRules.h"
#include "semantics/signs/SymbolsFont.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The part of segment a-b within r (edges included), left in a and b; an end inside r
// stays exactly as it was. False, a and b as they were, when none of it is within r or
// an end is not finite.
bool ClipSegmentTo(const QRectF& r, QPointF& a, QPointF& b);

class TPlainSink;
class TRecordSink;
class TTeeSink;

// Prepares every primitive (clipped, rounded, its pen state and box) and hands it to a
// sink (PaintSink.h): the plain one paints it at once, the recording one keeps it for
// the tile drawer.
class TMapPainter {
public:
    TMapPainter();
    TMapPainter(const TMapPainter&) = delete;
    TMapPainter& operator=(const TMapPainter&) = delete;
    ~TMapPainter();

    // Paints on picture until End (which Begin of another picture implies). Pen: black,
    // copy, solid, one pixel; brush white and solid. Tiled: nothing is painted until End,
    // which hands what was recorded to the tile drawer and returns when it is painted,
    // over the part area of the picture alone when area is not empty.
    void Begin(QImage& picture, bool tiled = false, const QRect& area = QRect());
    void End();
    // End, with meanwhile run on the calling thread while the tiles are painted (after
    // the painting when they are not); it must neither touch the picture nor paint.
    void End(const std::function<void()>& meanwhile);
    bool Active() const;

    // ---- A share of a drawing's walk recorded on another thread ----
    // Records into list (cleared by the caller) what a recording of picture's area would,
    // from the pen and brush start on; never paints: the list goes into the drawing's
    // own by Adopt, in the walk's order. EndShare ends it; State and LeftOut then tell
    // how it ended.
    void BeginShare(QImage& picture, const QRect& area, TDrawList& list, const TPenState& start);
    void EndShare();
    // The shares' lists after what this painter recorded, in turn (copied through run, as
    // TDrawList::AppendAll); its pen and brush then those the last share ended with, the
    // shares' primitives left out counted with these.
    void Adopt(std::span<const TDrawList> shares, const TPenState& after, std::size_t leftOut,
               const std::function<void(int, const std::function<void(int)>&)>& run);
    // ---- end of a share ----
    bool Tiled() const { return Record != nullptr; }
    QImage* Picture() const { return Target; }

    // Width in pixels: 0 and 1 are one pixel; dashed styles apply only up to one pixel.
    void SetPen(std::int32_t color, std::uint8_t mode, std::uint8_t style, int width);
    void SetBrush(std::int32_t color);   // solid
    void SetBrushClear();
    // The brush's colour alone, solid or clear as it was.
    void SetBrushColor(std::int32_t color);
    struct TState {
        std::int32_t PenColor, BrushColor;
        std::uint8_t PenMode, PenStyle, BrushClear;
        int PenWidth;
    };
    TState State() const;
    const TPenState& PenState() const { return Pen; }
    void Restore(const TState& s);

    // One stroke from a to b; the dash pattern starts at a.
    void Line(const QPointF& a, const QPointF& b);
    // Consecutive points as one polyline (no dashes restarted: the outline of the plain
    // drawing), or each pair as a stroke of its own.
    void Polyline(const std::vector<QPointF>& points, bool strokePerSegment);
    // A filled polygon of one or more rings, odd-even: a ring inside another is a hole.
    // Between BeginPolygon and DrawPolygon: NewRing, then Point for each corner.
    void BeginPolygon();
    void NewRing();
    void Point(const QPointF& p);
    void DrawPolygon();
    // The ellipse inside the box from p1 to p2 (right and bottom edge excluded).
    void Ellipse(const QPointF& p1, const QPointF& p2);
    void Pixel(const QPointF& p, std::int32_t color);
    // txt set in lf (height in pixels, the cell; escapement in tenths of a degree
    // counter-clockwise) with its unturned top-left at anchor; transparent background.
    void Text(const QPointF& anchor, const QString& txt, const TLogFont& lf, std::int32_t color);
    void FillRect(const QRect& r, std::int32_t color);
    // The part of image that falls on the picture, stretched so that the whole image
    // would fill target.
    void StretchImage(const QRectF& target, const QImage& image);

    // ---- A part of the picture redrawn alone (GeoMapDrawDirty.cpp) ----
    // Paints only inside r, pixels of the picture, until ClearClip or End: coordinates
    // are still clipped against the whole picture, so every pixel inside r comes out
    // as a drawing of the whole picture paints it.
    void SetClip(const QRect& r);
    void ClearClip();
    // ---- end of a part of the picture ----

    // Primitives of the last recording left out, lying wholly outside its area.
    std::size_t LeftOut() const { return LeftOutCount; }

    // A sink of the caller's told of every primitive the plain painting paints, after
    // the picture has it: the whole-plan raster export measures its texts as drawn
    // through it, and the benchmarks collect a drawing's primitives. A drawing observed
    // paints plainly. Not owned.
    TPaintSink* Observer = nullptr;

private:
    // The box every pixel of txt set in fine at anchor, turned by escapement, may paint;
    // empty when its characters' widths do not bound the text's (see the definition).
    QRect TextBox(TFineFont& fine, const QPoint& anchor, const QString& txt, std::int32_t escapement);
    // Whether the sink leaves out a primitive painting only inside box (counted).
    bool Skipped(const QRect& box)
    {
        if (!Out->Skip(box))
            return false;
        ++LeftOutCount;
        return true;
    }
    // The sink's pen state brought up to the painter's.
    void SyncState()
    {
        if (PenDirty) {
            Out->State(Pen);
            PenDirty = false;
        }
    }
    QRectF ClipRect() const;
    bool ClipSegment(QPointF& a, QPointF& b) const;   // ClipSegmentTo the clip rectangle
    void ClipRing(std::vector<QPointF>& ring);
    // The box every pixel of a stroke through points may paint.
    QRect StrokeBox(const QPoint* points, qsizetype count) const;
    void PaintFill(const QRect& r, const QColor& color);

    QImage* Target = nullptr;   // link, not owned
    TPenState Pen;              // NoPen never set
    bool PenDirty = true;       // Pen not handed to the sink yet
    TPaintSink* Out = nullptr;  // the sink of this painting, one of those below or the tee
    bool Boxes = false;         // whether Out takes boxes
    std::unique_ptr<TPlainSink> Plain;
    std::unique_ptr<TRecordSink> Recorder;
    std::unique_ptr<TTeeSink> Tee;
    // While tiled: what is painted goes here.
    TDrawList* Record = nullptr;   // into Recorded
    std::unique_ptr<TDrawList> Recorded;
    RDrawListSizes LastRecorded;   // of the last list given back
    QRect RecordedArea;   // empty: the whole picture
    std::size_t LeftOutCount = 0;
    std::uint64_t Recording = 0;   // counts the recordings begun, from 1
    bool Sharing = false;          // between BeginShare and EndShare

    // Reused from one primitive to the next.
    std::vector<QPointF> RingPoints;
    std::vector<int> RingStarts;
    std::vector<QPointF> Clipped;
    std::vector<QPointF> Scratch;
    std::vector<QPoint> IntPoints;   // a run of a polyline; a polygon's rings one after another
    std::vector<int> RingCounts;

    TFineFonts Fonts;
    std::int32_t TurnedBy = 0;   // the escapement TurnCos and TurnSin are of
    qreal TurnCos = 1, TurnSin = 0;
};
