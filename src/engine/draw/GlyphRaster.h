// Shaping and rasterising through Qt for the glyph cache: a caption's glyph run as
// drawText lays it out, and glyph masks taken from Qt's own rasterisation of each glyph
// under the caption's turn and scale. Any thread, each with its own fonts and scratch
// picture.
#pragma once

#include "engine/draw/GlyphStore.h"

#include <QFont>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <vector>

namespace glyph_cache {

// The scratch picture glyphs are rasterised into, side by side: room for the largest
// glyph the cache takes, at any turn, with its margin.
inline constexpr int ScratchWidth = 512;
inline constexpr int ScratchHeight = 320;
// Room left around a glyph's outline box: a set pixel on the box's edge means the box
// did not hold the glyph.
inline constexpr int GlyphMargin = 3;

// Glyph records made by one rasterisation, in one buffer, before they enter the cache.
struct RMade {
    std::vector<std::uint32_t> Words;
    std::vector<std::uint32_t> At;   // each glyph's record in Words, in the order asked
};

// text shaped in font (own: font's raw font) as drawText shapes it; Ours false for a
// caption the cache leaves to drawText (controls, surrogates, underline, strike-out,
// overline, right to left, glyphs from another font, more than one baseline).
RShaped Shape(const QString& text, const QFont& font, const QRawFont& own);

// The glyphs of raw rasterised by Qt under the caption transform of escapement and
// scale, into made (its records in the order asked; Large for a glyph the cache does
// not take).
void Rasterise(const QRawFont& raw, const std::vector<std::uint16_t>& glyphs, std::int32_t escapement, qreal scale,
               RMade& made);

}  // namespace glyph_cache
