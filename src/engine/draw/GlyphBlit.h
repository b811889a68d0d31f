// The copying of a caption from the glyph cache's masks into the picture, and the
// self-test that holds it to QPainter::drawText pixel for pixel.
#pragma once

#include "engine/draw/GlyphCache.h"
#include "engine/draw/GlyphStore.h"

#include <QRect>
#include <QtGlobal>

namespace glyph_cache {

// The glyphs of run (glyphs[i] the mask of run.Glyphs[i], none Large) of caption set into
// the RGB32 pixels (bytesPerLine apart) inside area: each mask placed where Qt places its
// glyph, at the glyph's position mapped through the caption transform, in Qt's 1/64
// pixel fixed point (truncated), the column its floor and the row its rounding.
void Blit(uchar* bits, qsizetype bytesPerLine, const QRect& area, const TGlyphCache::RCaption& caption,
          const RShaped& run, const RMask* const* glyphs);

}  // namespace glyph_cache
