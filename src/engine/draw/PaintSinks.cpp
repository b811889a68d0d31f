// The plain sink (QPainter on the picture, at once) and the recording sink (the list the
// tile drawer paints).
#include "engine/draw/PaintSinks.h"

// ---- plain ---------------------------------------------------------------------------

void TPlainSink::Begin(QImage& picture)
{
    // Antialiasing, text antialiasing and smooth image scaling are all switched off, so each
    // primitive paints whole pixels only and edges are never blended.
    P.begin(&picture);
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setRenderHint(QPainter::TextAntialiasing, false);
    P.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // -1 matches no composition mode, so the first Mode call always sets one on P. PenMode means
    // plain painting over until the first State arrives.
    AppliedMode = -1;
    PenMode = QPainter::CompositionMode_SourceOver;
}

void TPlainSink::End()
{
    // End may run when Begin never did, or twice; an inactive painter is left alone.
    if (P.isActive())
        P.end();
}

void TPlainSink::State(const TPenState& state)
{
    // The pen and brush go on P at once, but the pen's composition mode is only kept in PenMode.
    // Fill, Text and Image paint over whatever the pen mode is, so each primitive asks Mode for
    // the one it needs, and P is touched only when that differs from the mode set last.
    SetPenAndBrush(P, state);
    PenMode = PenModeComposition(state.PenMode);
}

// The box is not used here: the plain sink keeps TakesBoxes false, so the painter hands it empty
// boxes and never asks Skip.
void TPlainSink::Line(const QPoint& a, const QPoint& b, const QRect&)
{
    Mode(PenMode);
    P.drawLine(a, b);
}

void TPlainSink::Polyline(const QPoint* points, int count, const QRect&)
{
    Mode(PenMode);
    P.drawPolyline(points, count);
}

void TPlainSink::Polygon(const QPoint* points, const int* counts, int rings, const QRect&)
{
    Mode(PenMode);
    // A single ring is drawn straight as a polygon, without building a path.
    if (rings == 1) {
        P.drawPolygon(points, counts[0], Qt::OddEvenFill);
        return;
    }
    // Path is reused from call to call, so it is cleared first to drop the previous polygon's
    // rings. Odd-even filling makes a ring inside another a hole.
    Path.clear();
    Path.setFillRule(Qt::OddEvenFill);
    // Rings lie one after another in points. For counts {4, 3}, the first ring takes points[0..3],
    // points then moves on by 4, and the second ring takes what were points[4..6]. A ring of zero
    // points adds nothing to the path.
    for (int r = 0; r < rings; ++r) {
        if (counts[r] > 0) {
            Path.moveTo(points[0]);
            for (int i = 1; i < counts[r]; ++i)
                Path.lineTo(points[i]);
            Path.closeSubpath();
        }
        points += counts[r];
    }
    P.drawPath(Path);
}

void TPlainSink::Ellipse(const QRect& r, const QRect&)
{
    Mode(PenMode);
    P.drawEllipse(r);
}

void TPlainSink::Cells(const QRect& cells, const QColor& color, const QRect&)
{
    Mode(PenMode);
    P.fillRect(cells, color);
}

void TPlainSink::Fill(const QRect& r, const QColor& color, const QRect&)
{
    // This paints over, whatever mode the last State chose for the pen.
    Mode(QPainter::CompositionMode_SourceOver);
    P.fillRect(r, color);
}

void TPlainSink::Text(const RPaintText& t, const QRect&)
{
    Mode(QPainter::CompositionMode_SourceOver);
    P.setFont(t.Fine.Font);
    P.setPen(t.Color);
    // The caption is drawn in its own turned and scaled frame, with the anchor as its top-left and
    // the baseline at the fine font's ascent. The transform is reset afterwards so later
    // primitives are placed in picture pixels again.
    P.setTransform(CaptionTransform(t.Anchor.x(), t.Anchor.y(), t.Font.Escapement, t.Fine.Scale));
    P.drawText(QPointF(0, t.Fine.Ascent), t.Text);
    P.resetTransform();
}

void TPlainSink::Image(const QRectF& target, const QImage& image, const QRectF& source, const QRect&)
{
    Mode(QPainter::CompositionMode_SourceOver);
    P.drawImage(target, image, source);
}

// A new rectangle replaces any earlier clip. ClearClip switches clipping off; it does not bring
// back an earlier rectangle.
void TPlainSink::SetClip(const QRect& r) { P.setClipRect(r); }
void TPlainSink::ClearClip() { P.setClipping(false); }

// ---- recording -----------------------------------------------------------------------

void TRecordSink::Begin(TDrawList& list, const QRect& cull, std::uint64_t recording)
{
    // The list is only linked, not owned. StateIndex goes back to 0 for the new recording until
    // the first State sets it.
    List = &list;
    Cull = cull;
    Recording = recording;
    StateIndex = 0;
}

void TRecordSink::Line(const QPoint& a, const QPoint& b, const QRect& box)
{
    // Every primitive's points go into the list's one Points array. first is taken before the
    // push, so a line's points sit at first and first + 1.
    const auto first = std::uint32_t(List->Points.size());
    List->Points.push_back(a);
    List->Points.push_back(b);
    List->Add(TDrawList::kLine, StateIndex, first, 2, box);
}

void TRecordSink::Polyline(const QPoint* points, int count, const QRect& box)
{
    const auto first = std::uint32_t(List->Points.size());
    List->Points.insert(List->Points.end(), points, points + count);
    List->Add(TDrawList::kPolyline, StateIndex, first, std::uint32_t(count), box);
}

void TRecordSink::Polygon(const QPoint* points, const int* counts, int rings, const QRect& box)
{
    const auto first = std::uint32_t(List->Points.size());
    // A single ring is recorded as a polygon whose entry points straight into Points.
    if (rings == 1) {
        List->Points.insert(List->Points.end(), points, points + counts[0]);
        List->Add(TDrawList::kPolygon, StateIndex, first, std::uint32_t(counts[0]), box);
        return;
    }
    // With more rings, the entry points into Rings instead, and each Rings entry holds where its
    // points start and how many there are. For example, counts {4, 3} with 10 points already
    // recorded give Rings entries {10, 4} and {14, 3}, and the kPath entry holds the first of
    // those and 2.
    const auto firstRing = std::uint32_t(List->Rings.size());
    std::uint32_t at = first;
    for (int r = 0; r < rings; ++r) {
        List->Points.insert(List->Points.end(), points, points + counts[r]);
        List->Rings.push_back({at, std::uint32_t(counts[r])});
        at += std::uint32_t(counts[r]);
        points += counts[r];
    }
    List->Add(TDrawList::kPath, StateIndex, firstRing, std::uint32_t(rings), box);
}

void TRecordSink::Ellipse(const QRect& r, const QRect& box)
{
    // Ellipse adds a rect but no colour, while Cells and Fill add one of each. Rects and Colors
    // therefore grow apart, and each entry keeps its own index into each array.
    List->Rects.push_back(r);
    List->Add(TDrawList::kEllipse, StateIndex, std::uint32_t(List->Rects.size() - 1), 0, box);
}

void TRecordSink::Cells(const QRect& cells, const QColor& color, const QRect& box)
{
    List->Rects.push_back(cells);
    List->Colors.push_back(color);
    List->Add(TDrawList::kCells, StateIndex, std::uint32_t(List->Rects.size() - 1),
              std::uint32_t(List->Colors.size() - 1), box);
}

void TRecordSink::Fill(const QRect& r, const QColor& color, const QRect& box)
{
    List->Rects.push_back(r);
    List->Colors.push_back(color);
    // Fill, Text and Image record state 0 rather than StateIndex: they paint over, so the pen
    // state plays no part.
    List->Add(TDrawList::kFill, 0, std::uint32_t(List->Rects.size() - 1), std::uint32_t(List->Colors.size() - 1),
              box);
}

void TRecordSink::Text(const RPaintText& t, const QRect& box)
{
    // The list keeps the logical font: each worker sets the text in a font of its own.
    // The fine font keeps its number in this recording's list (the same fields tell
    // both apart), so no key is built when captions switch fonts.
    if (t.Fine.ListRecording != Recording) {
        // The first caption in a recording to use this fine font registers its logical font and
        // pixel size with the list. Later captions in the same recording reuse ListFont, and a new
        // number passed to Begin makes the first one register again.
        t.Fine.ListFont = List->Font(t.Font, t.Fine.Font.pixelSize());
        t.Fine.ListRecording = Recording;
    }
    List->Texts.push_back({t.Anchor, t.Text, t.Fine.ListFont, t.Font.Escapement, t.Color, t.Fine.Scale, t.Fine.Ascent});
    List->Add(TDrawList::kText, 0, std::uint32_t(List->Texts.size() - 1), 0, box);
}

void TRecordSink::Image(const QRectF& target, const QImage& image, const QRectF& source, const QRect& box)
{
    List->Images.push_back({target, image, source});
    List->Add(TDrawList::kImage, 0, std::uint32_t(List->Images.size() - 1), 0, box);
}
