// The pen and brush rules: stored colours, pen modes and styles set on a QPainter.
#include "engine/draw/PenRules.h"

#include <QBrush>
#include <QPen>

QColor TColorToQColor(std::int32_t color)
{
    // Negative values are system colours chosen by the low byte. For example, clBtnFace,
    // 0x8000000F, has low byte 15 and gives (240, 240, 240); any index not listed gives light
    // grey.
    if (color < 0) {
        // The few system colours a plan or a setting may hold, as the classic scheme.
        switch (color & 0xFF) {
        case 5: return QColor(255, 255, 255);    // window
        case 8: return QColor(0, 0, 0);          // window text
        case 15: return QColor(240, 240, 240);   // button face
        case 16: return QColor(160, 160, 160);   // button shadow
        default: return QColor(192, 192, 192);
        }
    }
    // Red is the low byte, green the next and blue the third, and the top byte is ignored. For
    // example, 0x0080FF gives red 255, green 128, blue 0.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The composition mode of each pen mode; black and white are copies of their colour.
QPainter::CompositionMode PenModeComposition(std::uint8_t mode)
{
    // pmNop falls to the default as well; SetPenAndBrush removes the pen for it through
    // PenVisible.
    switch (mode) {
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;   // black, white, copy
    }
}

QColor EffectivePenColor(const TPenState& s)
{
    // Black and white modes paint plain black or white, whatever colour is stored, since their
    // composition is plain painting over.
    return s.PenMode == pmBlack ? QColor(Qt::black) : s.PenMode == pmWhite ? QColor(Qt::white)
                                                                         : TColorToQColor(s.PenColor);
}

QColor EffectiveBrushColor(const TPenState& s)
{
    return s.PenMode == pmBlack ? QColor(Qt::black) : s.PenMode == pmWhite ? QColor(Qt::white)
                                                                         : TColorToQColor(s.BrushColor);
}

void SetPenAndBrush(QPainter& p, const TPenState& s)
{
    // With the pen removed, the brush below is still set, so fills still paint.
    if (!s.PenVisible() || s.NoPen) {
        p.setPen(Qt::NoPen);
    } else {
        QPen pen(EffectivePenColor(s));
        // Widths 0 and 1 both become the cosmetic pen. A wider pen, for example width 3, keeps its
        // width with round caps and joins, and any dash style is dropped, matching Dashed.
        pen.setWidth(s.PenWidth <= 1 ? 0 : s.PenWidth);   // 0: the one-pixel cosmetic pen
        if (s.PenWidth > 1) {
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        } else if (s.PenStyle >= psDash && s.PenStyle <= psDashDotDot) {
            pen.setCapStyle(Qt::FlatCap);
            switch (s.PenStyle) {
            case psDash: pen.setDashPattern({18, 6}); break;
            case psDot: pen.setDashPattern({3, 3}); break;
            case psDashDot: pen.setDashPattern({9, 6, 3, 6}); break;
            default: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
            }
        }
        p.setPen(pen);
    }
    if (s.BrushClear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(QBrush(EffectiveBrushColor(s)));
}

void ApplyPenState(QPainter& p, const TPenState& s)
{
    // The mode is set on p at once here. TPlainSink calls SetPenAndBrush alone and sets the mode
    // for each primitive, since its fills, captions and images paint over.
    p.setCompositionMode(PenModeComposition(s.PenMode));
    SetPenAndBrush(p, s);
}
