// Caption fonts, their key and transform, and the painter's cache of them.
#include "engine/draw/CaptionFont.h"

#include <QFontMetricsF>
#include <QLatin1Char>
#include <algorithm>

namespace {
// Once the table holds this many fine fonts, it is emptied whole before the next new one is made;
// no single entry is evicted.
constexpr int MaxCachedFonts = 256;
}  // namespace

QString LogFontKey(const TLogFont& lf)
{
    // Face, height and weight are separated by '|', and the three style flags follow as numbers
    // with no separator.
    return lf.FaceName + QLatin1Char('|') + QString::number(lf.Height) + QLatin1Char('|') +
           QString::number(lf.Weight) + QLatin1Char('|') + QString::number(lf.Italic) +
           QString::number(lf.Underline) + QString::number(lf.StrikeOut);
}

QFont CaptionFont(const TLogFont& lf, qreal& scale)
{
    QFont font = LogFontToFineQFont(lf, scale);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QFont CaptionFontAt(const TLogFont& lf, int pixels)
{
    // Zero or a negative size falls back to CaptionFont, which measures the font itself; the scale
    // it writes back is thrown away.
    if (pixels <= 0) {
        qreal scale = 1;
        return CaptionFont(lf, scale);
    }
    QFont font = LogFontToFineQFontAt(lf, pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QTransform CaptionTransform(qreal x, qreal y, std::int32_t escapement, qreal scale)
{
    QTransform t;
    t.translate(x, y);
    // Escapement is in tenths of a degree counter-clockwise, while Qt turns clockwise on a y-down
    // painter; for example, 900 becomes -90 degrees.
    t.rotate(-escapement / 10.0);
    // Dividing by the fine pixels per dot brings the text back to dot size; a scale of 4 draws at
    // a quarter.
    t.scale(1 / scale, 1 / scale);
    return t;
}

TFineFont& TFineFonts::Get(const TLogFont& lf)
{
    // What tells two logical fonts apart for their fine fonts, as LogFontKey does.
    const auto same = [&lf](const TLogFont& o) {
        return lf.Height == o.Height && lf.Weight == o.Weight && lf.Italic == o.Italic &&
               lf.Underline == o.Underline && lf.StrikeOut == o.StrikeOut && lf.FaceName == o.FaceName;
    };
    if (RecentCount > 0 && same(Recent[0].Lf))
        return *Recent[0].Fine;
    for (std::size_t i = 1; i < RecentCount; ++i)
        if (same(Recent[i].Lf)) {
            // Moved to the front.
            std::rotate(Recent.begin(), Recent.begin() + std::ptrdiff_t(i), Recent.begin() + std::ptrdiff_t(i) + 1);
            return *Recent[0].Fine;
        }
    // Only a font missing from the recent list costs building its key and a hash lookup.
    const QString key = LogFontKey(lf);
    auto found = Fonts.find(key);
    if (found == Fonts.end()) {
        if (Fonts.size() >= MaxCachedFonts)
            Fonts.clear();
        TFineFont fine;
        fine.Font = CaptionFont(lf, fine.Scale);
        const QFontMetricsF metrics(fine.Font);
        fine.Ascent = metrics.ascent();
        fine.Height = metrics.height();
        found = Fonts.insert(key, fine);
        // The table may have moved its entries.
        RecentCount = 0;
    }
    // The entry goes to the front and the others shift back one place; with all 8 in use, the last
    // is dropped.
    RecentCount = std::min(RecentCount + 1, Recent.size());
    std::move_backward(Recent.begin(), Recent.begin() + std::ptrdiff_t(RecentCount) - 1,
                       Recent.begin() + std::ptrdiff_t(RecentCount));
    Recent[0] = {lf, &found.value()};
    return *Recent[0].Fine;
}
