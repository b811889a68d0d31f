// How a caption is set, once for every painter of the plan (the plain one, the tile
// workers, the glyph cache): the fine font of a logical font without anti-aliasing, the
// key that tells two logical fonts apart for it, the painter transform that puts the
// fine font's text at the caption's size and turn, and the painter's cache of fine
// fonts with their metrics.
#pragma once

#include "semantics/signs/SymbolsFont.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QTransform>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// What tells two logical fonts apart for their fine fonts (LogFontToFineQFont).
QString LogFontKey(const TLogFont& lf);

// The font captions in lf are set in: its fine font (LogFontToFineQFont; scale: its
// pixels per dot) without anti-aliasing.
QFont CaptionFont(const TLogFont& lf, qreal& scale);
// The same font made from the pixel size CaptionFont gave it, without asking Qt for the
// font's metrics (each drawing worker would load the font's engine for them); pixels 0:
// CaptionFont itself.
QFont CaptionFontAt(const TLogFont& lf, int pixels);

// The painter transform of a caption whose unturned top-left is at (x, y): its fine
// font's text, drawn with its baseline at (0, ascent), comes out turned by escapement
// (tenths of a degree counter-clockwise) at the size of the logical font (scale: fine
// pixels per dot).
QTransform CaptionTransform(qreal x, qreal y, std::int32_t escapement, qreal scale);

// A logical font's caption font with what the plan's painter measures of it.
struct TFineFont {
    QFont Font;
    qreal Scale = 1;    // fine pixels per dot
    qreal Ascent = 0;   // fine pixels
    qreal Height = 0;   // of the cell, fine pixels
    // The advance of each character below AdvanceChars, fine pixels; negative: not
    // measured yet. Filled by whoever measures (the painter's text boxes).
    std::vector<float> Advances;
    // Kept for the recording of a drawing: the font's number in the list of recording
    // ListRecording, so that no key is built when captions switch fonts.
    std::uint32_t ListFont = 0;
    std::uint64_t ListRecording = 0;
};

// The caption fonts of the logical fonts met, kept from one drawing to the next
// (bounded). One thread's: fonts never cross threads.
class TFineFonts {
public:
    // Good until the next call.
    TFineFont& Get(const TLogFont& lf);

private:
    QHash<QString, TFineFont> Fonts;
    // The fonts met last, the latest first: captions switch among a few styles (a
    // point's height beside its name), and a key is built only for a font not among
    // them. Into Fonts: forgotten when Fonts changes.
    struct RRecent {
        TLogFont Lf;
        TFineFont* Fine = nullptr;
    };
    std::array<RRecent, 8> Recent;
    std::size_t RecentCount = 0;
};
