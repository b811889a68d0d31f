// The product's two sinks of the plan's painter. The plain sink paints each primitive at
// once on the calling thread through QPainter: the drawing the tests hold every faster
// path to. The recording sink keeps them in a drawing's list (DrawList.h), leaving out
// those wholly outside the recorded area, for the tile drawer to paint.
#pragma once

#include "engine/draw/DrawList.h"
#include "engine/draw/PaintSink.h"

#include <QPainter>
#include <QPainterPath>
#include <cstddef>
#include <cstdint>

class TPlainSink final : public TPaintSink {
public:
    void Begin(QImage& picture);
    void End();
    bool Active() const { return P.isActive(); }

    void State(const TPenState& state) override;
    void Line(const QPoint& a, const QPoint& b, const QRect& box) override;
    void Polyline(const QPoint* points, int count, const QRect& box) override;
    void Polygon(const QPoint* points, const int* counts, int rings, const QRect& box) override;
    void Ellipse(const QRect& r, const QRect& box) override;
    void Cells(const QRect& cells, const QColor& color, const QRect& box) override;
    void Fill(const QRect& r, const QColor& color, const QRect& box) override;
    void Text(const RPaintText& text, const QRect& box) override;
    void Image(const QRectF& target, const QImage& image, const QRectF& source, const QRect& box) override;
    void SetClip(const QRect& r) override;
    void ClearClip() override;

private:
    // The composition mode set on P only when it changes.
    void Mode(QPainter::CompositionMode mode)
    {
        if (int(mode) != AppliedMode) {
            P.setCompositionMode(mode);
            AppliedMode = int(mode);
        }
    }

    QPainter P;
    QPainter::CompositionMode PenMode = QPainter::CompositionMode_SourceOver;   // of the last State
    int AppliedMode = -1;   // set on P, -1 none
    QPainterPath Path;
};

class TRecordSink final : public TPaintSink {
public:
    // Records into list (cleared by the caller) what meets cull, a rectangle of the
    // picture; recording numbers the recording (the fonts' numbers in the list are kept
    // on the painter's fine fonts by it).
    void Begin(TDrawList& list, const QRect& cull, std::uint64_t recording);

    bool TakesBoxes() const override { return true; }
    bool Skip(const QRect& box) override { return !box.intersects(Cull); }
    void State(const TPenState& state) override { StateIndex = List->State(state); }
    void Line(const QPoint& a, const QPoint& b, const QRect& box) override;
    void Polyline(const QPoint* points, int count, const QRect& box) override;
    void Polygon(const QPoint* points, const int* counts, int rings, const QRect& box) override;
    void Ellipse(const QRect& r, const QRect& box) override;
    void Cells(const QRect& cells, const QColor& color, const QRect& box) override;
    void Fill(const QRect& r, const QColor& color, const QRect& box) override;
    void Text(const RPaintText& text, const QRect& box) override;
    void Image(const QRectF& target, const QImage& image, const QRectF& source, const QRect& box) override;

private:
    TDrawList* List = nullptr;   // link, not owned
    QRect Cull;
    std::uint64_t Recording = 0;
    std::uint32_t StateIndex = 0;
};

// Hands every primitive to two sinks, first then second; leaves none out.
class TTeeSink final : public TPaintSink {
public:
    TPaintSink* First = nullptr;    // link, not owned
    TPaintSink* Second = nullptr;   // link, not owned

    bool TakesBoxes() const override { return First->TakesBoxes() || Second->TakesBoxes(); }
    void State(const TPenState& s) override { First->State(s), Second->State(s); }
    void Line(const QPoint& a, const QPoint& b, const QRect& box) override
    {
        First->Line(a, b, box), Second->Line(a, b, box);
    }
    void Polyline(const QPoint* points, int count, const QRect& box) override
    {
        First->Polyline(points, count, box), Second->Polyline(points, count, box);
    }
    void Polygon(const QPoint* points, const int* counts, int rings, const QRect& box) override
    {
        First->Polygon(points, counts, rings, box), Second->Polygon(points, counts, rings, box);
    }
    void Ellipse(const QRect& r, const QRect& box) override { First->Ellipse(r, box), Second->Ellipse(r, box); }
    void Cells(const QRect& cells, const QColor& color, const QRect& box) override
    {
        First->Cells(cells, color, box), Second->Cells(cells, color, box);
    }
    void Fill(const QRect& r, const QColor& color, const QRect& box) override
    {
        First->Fill(r, color, box), Second->Fill(r, color, box);
    }
    void Text(const RPaintText& text, const QRect& box) override { First->Text(text, box), Second->Text(text, box); }
    void Image(const QRectF& target, const QImage& image, const QRectF& source, const QRect& box) override
    {
        First->Image(target, image, source, box), Second->Image(target, image, source, box);
    }
    void SetClip(const QRect& r) override { First->SetClip(r), Second->SetClip(r); }
    void ClearClip() override { First->ClearClip(), Second->ClearClip(); }
};
