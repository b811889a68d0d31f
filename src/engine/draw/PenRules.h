// The pen and brush rules of the plans' drawing: pen modes as raster operations, width 0
// as the one-pixel cosmetic pen, wide pens round and solid, dashed pens only up to one
// pixel, and the stored colours (system colours among them) mapped to Qt's. Every
// painter of the plan (the plain one, the tile workers, the benchmarks' replay) sets its
// QPainter through these, so a pen paints the same pixels whichever draws it.
#pragma once

#include <QColor>
#include <QPainter>
#include <cstdint>

// Pen modes, as the plans store them (the GUI library's ordinals).
enum : std::uint8_t {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
// Pen styles.
enum : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// A stored colour (0x00BBGGRR; negative: a system colour by its index in the low byte).
QColor TColorToQColor(std::int32_t color);
// The system's button face, what the screen picture is cleared with by default.
constexpr std::int32_t clBtnFace = std::int32_t(0x8000000F);

// The pen and brush a primitive is painted with, as the plan's painter holds them.
struct TPenState {
    std::int32_t PenColor = 0;
    std::int32_t BrushColor = 0xFFFFFF;
    int PenWidth = 0;
    std::uint8_t PenMode = pmCopy;
    std::uint8_t PenStyle = psSolid;
    bool BrushClear = false;
    bool NoPen = false;   // the fill of a dashed polygon, its sides stroked apart

    bool operator==(const TPenState&) const = default;

    // Whether the pen paints at all.
    bool PenVisible() const { return PenMode != pmNop && PenStyle != psClear; }
    // Whether the pen is drawn dashed: one pixel wide (a wider dashed pen is drawn solid).
    bool Dashed() const { return PenWidth <= 1 && PenStyle >= psDash && PenStyle <= psDashDotDot; }
};

// The raster operation of a pen mode (black, white and copy paint over).
QPainter::CompositionMode PenModeComposition(std::uint8_t mode);
// Sets p's pen and brush to state (black and white modes as colours, one-pixel, dashed
// and wide pens); ApplyPenState sets the composition mode of its pen mode too.
void SetPenAndBrush(QPainter& p, const TPenState& state);
void ApplyPenState(QPainter& p, const TPenState& state);
// The colours the pen and the brush of state paint (black and white modes ignore the
// colours given).
QColor EffectivePenColor(const TPenState& state);
QColor EffectiveBrushColor(const TPenState& state);
