// A caption's masks copied into the picture, and the cache's self-test against drawText.
#include "engine/draw/GlyphBlit.h"

#include "engine/draw/CaptionFont.h"

#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cmath>

namespace glyph_cache {

void Blit(uchar* bits, qsizetype bytesPerLine, const QRect& area, const TGlyphCache::RCaption& caption,
          const RShaped& run, const RMask* const* glyphs)
{
    // Each glyph at its position mapped as Qt maps it: the run's start, then the glyph's
    // distance from it along the baseline.
    const QRgb pixel = 0xff000000u | caption.Color;
    // nextRun walks run.Runs, whose entries pair a run's first glyph index with that run's origin
    // in 1/64 pixel; start is rebuilt when i reaches the next run's first glyph.
    std::size_t nextRun = 0;
    QTransform start;
    for (std::size_t i = 0; i < run.Glyphs.size(); ++i) {
        if (nextRun < run.Runs.size() && run.Runs[nextRun].first == i) {
            start = CaptionTransform(caption.Anchor.x(), caption.Anchor.y(), caption.Escapement, caption.Scale);
            // The run origin goes back from 1/64 to whole pixels (128 gives 2.0), and Ascent drops
            // the baseline as drawText(QPointF(0, ascent)) does.
            start.translate(run.Runs[nextRun].second / 64.0, caption.Ascent);
            ++nextRun;
        }
        const QPointF at = QPointF(run.X[i] / 64.0, 0) * start;
        // Glyph origins that are not finite or lie beyond 1e8 pixels are skipped before the
        // conversion to fixed point.
        if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::abs(at.x()) > 1e8 || std::abs(at.y()) > 1e8)
            continue;
        const RMask& g = *glyphs[i];
        // A zero-width mask sets no pixels, so such glyphs are passed over.
        if (g.Width == 0)
            continue;
        // Truncation then shifts: at (10.99, 5.6) gives fx 703 and fy 358, so the column is 703>>6
        // = 10 (floor) and the row is (358+32)>>6 = 6 (rounded).
        const auto fx = std::int32_t(at.x() * 64);
        const auto fy = std::int32_t(at.y() * 64);
        const int left = (fx >> 6) + g.Left;
        const int top = ((fy + 32) >> 6) + g.Top;
        // Clipping uses the unclipped left and top as the mask's origin, so the mask rows and
        // columns read below stay aligned with the picture.
        const QRect painted = QRect(left, top, g.Width, g.Height) & area;
        if (painted.isEmpty())
            continue;
        // Mask rows are padded to whole bytes: a width of 10 takes 2 bytes a row.
        const int stride = (g.Width + 7) / 8;
        for (int y = painted.top(); y <= painted.bottom(); ++y) {
            const std::uint8_t* mask = g.Bits() + std::size_t(y - top) * stride;
            auto* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
            for (int x = painted.left(); x <= painted.right(); ++x) {
                const int k = x - left;
                // Bits are read most significant first, pixel k in byte k/8.
                if (mask[k >> 3] & (0x80 >> (k & 7)))
                    row[x] = pixel;
            }
        }
    }
}

}  // namespace glyph_cache

void TGlyphCache::ResetSelfTest(bool failSelfTest)
{
    FailSelfTest = failSelfTest;
    // With -1 stored, the next Enabled call runs the self-test again.
    State.store(-1);
}

bool TGlyphCache::Enabled()
{
    int state = State.load();
    if (state < 0) {
        const bool same = SelfTest() && !FailSelfTest;
        if (!same) {
            // Whatever the failed test put into the cache is dropped.
            Clear();
            qWarning("Подписи рисуются без кэша глифов: кэш рисует не те же точки, что Qt.");
        }
        state = same ? 1 : 0;
        // The outcome is kept, so later calls only read State.
        State.store(state);
    }
    return state == 1;
}

// Captions in the fonts a plan most often has, at several sizes and turns, about the
// picture's edges, drawn through the cache and through drawText: every pixel the same.
bool TGlyphCache::SelfTest()
{
    static const char* const Faces[] = {"Arial", "Times New Roman", "Courier New"};
    static const int Heights[] = {-7, -12, -21};
    static const int Turns[] = {0, 1, 300, 900, 1799, 2705, 3599};
    static const char* const Texts[] = {"123,45", "Кирп. 5 эт.", "AV Те.", "пос. Рыбачий"};
    static const QPoint Anchors[] = {{-9, 13}, {120, 90}, {231, 161}, {60, -4}};
    // Anchors off and near the picture's edges make captions cross the clip on all sides.
    QImage plain(240, 170, QImage::Format_RGB32), cached(plain.size(), QImage::Format_RGB32);
    plain.fill(Qt::white);
    cached.fill(Qt::white);
    // k counts the 63 captions (3 faces, 3 heights, 7 turns); texts and anchors cycle with k % 4,
    // and hues step by 37 degrees.
    int drawn = 0, k = 0;
    for (const char* face : Faces)
        for (const int h : Heights) {
            TLogFont lf;
            lf.FaceName = QString::fromLatin1(face);
            lf.Height = h;
            qreal scale = 1;
            const QFont font = CaptionFont(lf, scale);
            const qreal ascent = QFontMetricsF(font).ascent();
            const std::uint32_t id = FontId(lf);
            for (const int turn : Turns) {
                const QString text = QString::fromUtf8(Texts[k % 4]);
                const QPoint anchor = Anchors[k % 4];
                const QColor color = QColor::fromHsv((k * 37) % 360, 200, 160);
                ++k;
                const RCaption c{anchor, &text, turn, scale, ascent, color.rgb()};
                const auto paint = [&](QImage& image) {
                    QPainter p(&image);
                    p.setRenderHint(QPainter::Antialiasing, false);
                    p.setRenderHint(QPainter::TextAntialiasing, false);
                    p.setFont(font);
                    p.setPen(color);
                    p.setTransform(CaptionTransform(anchor.x(), anchor.y(), turn, scale));
                    p.drawText(QPointF(0, ascent), text);
                };
                paint(plain);
                // A caption the cache declines is painted into cached with drawText, so both
                // pictures still match; drawn counts only captions the cache drew itself.
                if (Draw(cached.bits(), cached.width(), cached.height(), cached.bytesPerLine(), cached.rect(), font, id,
                         c))
                    ++drawn;
                else
                    paint(cached);
            }
        }
    // drawn > 0 keeps a cache that declined every caption from passing on two pictures drawn the
    // same way.
    return drawn > 0 && plain == cached;
}
