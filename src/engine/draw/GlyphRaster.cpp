// Captions shaped and their glyphs rasterised through Qt, as drawText shapes and
// rasterises them, for the glyph cache.
#include "engine/draw/GlyphRaster.h"

#include "engine/draw/CaptionFont.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace glyph_cache {
namespace {

std::int32_t Fixed64(qreal v) { return std::int32_t(std::lround(v * 64)); }

// The scratch picture of this thread, white.
QImage& Scratch()
{
    thread_local QImage scratch;
    if (scratch.isNull()) {
        scratch = QImage(ScratchWidth, ScratchHeight, QImage::Format_RGB32);
        scratch.fill(Qt::white);
    }
    return scratch;
}

void Extract(const QImage& scratch, const QRect& box, const QPoint& origin, std::uint16_t glyph, RMade& made,
             bool& dirty)
{
    int left = box.right() + 1, right = box.left() - 1, top = box.bottom() + 1, bottom = box.top() - 1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = box.left(); x <= box.right(); ++x)
            if (row[x] != 0xffffffffu) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // Any set pixel on the box's border: the outline box did not hold the glyph.
    const bool spilled = right >= left && (left == box.left() || right == box.right() || top == box.top() ||
                                           bottom == box.bottom());
    RMadeHead head{};
    head.Glyph = glyph;
    if (right >= left && !spilled) {
        const int l = left - origin.x(), t = top - origin.y(), w = right - left + 1, h = bottom - top + 1;
        if (l < -128 || l > 127 || t < -128 || t > 127 || w > 255 || h > 255) {
            head.Large = 1;
        } else {
            head.Mask = {std::int8_t(l), std::int8_t(t), std::uint8_t(w), std::uint8_t(h)};
        }
    }
    if (spilled) {
        head.Large = 1;
        dirty = true;   // pixels may lie beyond the box too
    }
    made.At.push_back(std::uint32_t(made.Words.size()));
    const std::size_t at = made.Words.size();
    made.Words.resize(at + head.Words(), 0);
    std::memcpy(&made.Words[at], &head, sizeof(head));
    if (head.Mask.Width > 0) {
        auto* bits = reinterpret_cast<std::uint8_t*>(&made.Words[at + 2]);
        const int stride = (head.Mask.Width + 7) / 8;
        for (int y = top; y <= bottom; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            std::uint8_t* out = bits + std::size_t(y - top) * stride;
            for (int x = left; x <= right; ++x)
                if (row[x] != 0xffffffffu)
                    out[(x - left) >> 3] |= std::uint8_t(0x80 >> ((x - left) & 7));
        }
    }
}

}  // namespace

RShaped Shape(const QString& text, const QFont& font, const QRawFont& own)
{
    RShaped shaped;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.isHighSurrogate() || c.isLowSurrogate())
            return shaped;
    if (font.underline() || font.strikeOut() || font.overline())
        return shaped;
    QTextLayout layout(text, font);
    // The glyphs of the line's layout kept for glyphRuns, which shapes the text anew
    // otherwise: the same glyphs and positions, shaped once.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return shaped;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.isEmpty())
            continue;
        if (!(run.rawFont() == own) || run.isRightToLeft() || run.overline() || run.underline() || run.strikeOut() ||
            positions.size() != glyphs.size())
            return RShaped();
        const qreal baseline = positions.front().y();
        const std::int32_t origin = Fixed64(positions.front().x());
        shaped.Runs.emplace_back(std::uint32_t(shaped.Glyphs.size()), origin);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (positions[i].y() != baseline || glyphs[i] > 0xffff)
                return RShaped();
            shaped.Glyphs.push_back(std::uint16_t(glyphs[i]));
            shaped.X.push_back(Fixed64(positions[i].x()) - origin);
        }
    }
    if (shaped.Glyphs.size() > 0xffff || shaped.Runs.size() > 0xff)
        return RShaped();
    shaped.Ours = true;
    return shaped;
}

// The glyphs of raw rasterised by Qt under the caption's turn and scale, side by side in
// one glyph run (as many runs as the scratch needs), each mask taken about the pixel Qt
// places its glyph at.
void Rasterise(const QRawFont& raw, const std::vector<std::uint16_t>& glyphs, std::int32_t escapement, qreal scale,
               RMade& made)
{
    made.Words.clear();
    made.At.clear();
    QImage& scratch = Scratch();
    // Glyph positions are given before the transform: each is the point the transform
    // maps to the glyph's pixel, with the column 1/128 pixel in and the row a quarter
    // pixel down, so Qt's truncation and rounding land on that pixel whichever way the
    // arithmetic errs.
    const QTransform t = CaptionTransform(GlyphMargin, GlyphMargin, escapement, scale);
    const QTransform back = t.inverted();
    const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    struct RCell {
        std::size_t Index;
        QRect Box;
        QPoint Origin;
    };
    std::vector<RCell> cells;
    std::size_t next = 0;
    while (next < glyphs.size()) {
        // Lay out cells in rows until the scratch is full.
        cells.clear();
        int x = 0, y = 0, rowHeight = 0;
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (; next < glyphs.size(); ++next) {
            const QRect box = linear.mapRect(raw.boundingRect(glyphs[next]))
                                  .translated(0, 0.25)
                                  .toAlignedRect()
                                  .adjusted(-GlyphMargin, -GlyphMargin, GlyphMargin, GlyphMargin);
            if (box.width() > ScratchWidth || box.height() > ScratchHeight) {
                cells.push_back({next, QRect(), QPoint()});   // too large for the cache
                continue;
            }
            if (x + box.width() > ScratchWidth) {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            if (y + box.height() > ScratchHeight)
                break;
            const QPoint origin(x - box.left(), y - box.top());
            cells.push_back({next, box.translated(origin), origin});
            indexes.push_back(glyphs[next]);
            positions.push_back(back.map(QPointF(origin.x() + 1.0 / 128, origin.y() + 0.25)));
            x += box.width();
            rowHeight = std::max(rowHeight, box.height());
        }
        if (!indexes.isEmpty()) {
            QPainter p(&scratch);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setPen(Qt::black);
            p.setTransform(t);
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            p.drawGlyphRun(QPointF(0, 0), run);
        }
        bool dirty = false;
        for (const RCell& cell : cells) {
            if (cell.Box.isNull()) {
                RMadeHead head{};
                head.Glyph = glyphs[cell.Index];
                head.Large = 1;
                made.At.push_back(std::uint32_t(made.Words.size()));
                made.Words.resize(made.Words.size() + head.Words(), 0);
                std::memcpy(&made.Words[made.At.back()], &head, sizeof(head));
                continue;
            }
            Extract(scratch, cell.Box, cell.Origin, glyphs[cell.Index], made, dirty);
            for (int yy = cell.Box.top(); yy <= cell.Box.bottom(); ++yy)
                std::fill_n(reinterpret_cast<QRgb*>(scratch.scanLine(yy)) + cell.Box.left(), cell.Box.width(),
                            0xffffffffu);
        }
        if (dirty)
            scratch.fill(Qt::white);
    }
}

// What one thread's captions made while its batch is open (texts shaped, glyphs
// rasterised), kept for that thread alone until it is handed to the shared cache in one
// go: workers adding each text and glyph under the cache's lock on their own queued on
// it, at a new scale, for longer than the shaping and rasterising took. Its records are
// whole in themselves (nothing in them points into the shared cache), so they stay good

}  // namespace glyph_cache
