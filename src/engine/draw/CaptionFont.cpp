// Caption fonts, their key and transform, and the painter's cache of them.
#include "engine/draw/CaptionFont.h"

#include <QFontMetricsF>
#include <QLatin1Char>
#include <algorithm>

namespace {
constexpr int MaxCachedFonts = 256;
}  // namespace

QString LogFontKey(const TLogFont& lf)
{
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
    t.rotate(-escapement / 10.0);
    t.scale(1 / scale, 1 / scale);
    return t;
}

TFineFont& TFineFonts::Get(const TLogFont& lf)
{
    // Texts come in runs of one style: the last font is taken without building a key.
    if (Last && lf.Height == LastLf.Height && lf.Weight == LastLf.Weight && lf.Italic == LastLf.Italic &&
        lf.Underline == LastLf.Underline && lf.StrikeOut == LastLf.StrikeOut && lf.FaceName == LastLf.FaceName)
        return *Last;
    const QString key = LogFontKey(lf);
    auto found = Fonts.find(key);
    if (found == Fonts.end()) {
        if (Fonts.size() >= MaxCachedFonts) {
            Fonts.clear();
            Last = nullptr;
        }
        TFineFont fine;
        fine.Font = CaptionFont(lf, fine.Scale);
        const QFontMetricsF metrics(fine.Font);
        fine.Ascent = metrics.ascent();
        fine.Height = metrics.height();
        found = Fonts.insert(key, fine);
    }
    LastLf = lf;
    Last = &found.value();
    return *Last;
}
