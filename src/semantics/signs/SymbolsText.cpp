// Text styles of the sign library ("Шрифты/<scale>/Стили.wri"), the resolving of a
// text's style into a concrete style, logical fonts, and the frame of a measured text
// in plan metres, turned upright when asked.
#include "semantics/signs/Symbols.h"
#include "semantics/signs/SymbolsForward.h"

#include "foundation/AppGlobalVar.h"
#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/GeoDataObjects.h"
#include "foundation/GeoServ.h"
#include "foundation/StringNum.h"
#include "foundation/TextFiles.h"

#include <QFileInfo>
#include <utility>
#include <vector>

namespace {

const char* const Module = "Symbols";

// What a text gets when the library has no style at all (no styles file was read).
TUserStyle DefaultStyle()
{
    // Only the font name and the size are set here. Colour and font style stay as a
    // default-constructed TUserStyle leaves them.
    TUserStyle style;
    style.FontName = QStringLiteral("Liberation Sans");
    style.Size = 2.5L;
    return style;
}

}  // namespace

void TSymbols::LoadTextStyles(int scale)
{
    TTrailGuard guard(Module, "procedure TSymbols.LoadTextStyles(const scale:integer);",
                      TrailArg("scale", scale));
    // The scale picks the subfolder under the program folder. For example, scale 500 reads
    // Шрифты/500/Стили.wri.
    const QString path =
        ProgramFolderPath(QStringLiteral("Шрифты/") + QString::number(scale) + QStringLiteral("/Стили.wri"));
    // A missing styles file is not an error, and whatever styles were loaded before stay in place.
    if (!QFileInfo(path).isFile())
        return;
    const QStringList lines = ReadTextFileLines(path, true);   // a lone CR ends a line
    NoteLoaded(QStringLiteral("Стили.wri"), scale, lines);

    // Read whole into new records first: a bad value leaves the styles as they were.
    std::vector<std::unique_ptr<TGeoTextStyle>> styles;
    int n = -1;   // lines before the first "*" belong to no style
    for (int at = 0; at < lines.size(); ++at) {
        const QString& s = lines[at];
        // A line that is exactly "*" opens a record. The following lines fill it in order: name,
        // colour, size, font style, font name, comment. Any further lines up to the next "*" fall
        // to the default case and are ignored.
        if (s == u'*') {
            styles.push_back(std::make_unique<TGeoTextStyle>());
            n = 0;
            continue;
        }
        if (n < 0)
            continue;
        TGeoTextStyle& style = *styles.back();
        try {
            // n counts the lines read since the record's "*", so the first of them is case 1.
            switch (++n) {
            case 1: style.StyleName = s; break;
            // A value that cannot be converted throws. The catch below turns it into an error
            // naming the file and line, before TextStyles has been touched.
            case 2: style.Color = StrToInt(s); break;
            case 3: style.Size = StrToFlt(s); break;
            case 4: {
                // Only the first character counts: "13" is bold alone.
                const QChar c = s.isEmpty() ? QChar() : s[0];
                // Each style gets at most one bit: "1" gives bold, "2" italic, "3" underline, and
                // an empty line or any other first character gives none.
                style.FontStyle = c == u'1' ? fsBoldBit : c == u'2' ? fsItalicBit
                                          : c == u'3'   ? fsUnderlineBit
                                                        : 0;
                break;
            }
            case 5: style.FontName = s; break;
            case 6: style.Comment = s; break;
            default: break;
            }
        } catch (const std::exception& e) {
            // at counts from 0, so at + 1 is the line number as a reader of the file counts it.
            throw Exception(QStringLiteral("Ошибка в файле стилей ") + path + QStringLiteral(", строка ") +
                            QString::number(at + 1) + QStringLiteral(": ") + ExceptionMessage(e));
        }
    }
    // The old styles are replaced only after every line has converted. A file with no "*" line
    // empties the list.
    TextStyles.DeleteAll();
    for (auto& style : styles)
        TextStyles.AddItem(std::move(style));
}

bool TSymbols::FindStyle(const QString& Name)
{
    // This moves the list's current item to the first style with an exactly equal name. With
    // duplicate names, the first one wins. The six-value overload below reads the values through
    // that current item.
    return TextStyles.GoFirstItemWhere([&](const TGeoTextStyle& s) { return s.StyleName == Name; });
}

const TGeoTextStyle* TSymbols::StyleNamed(const QString& Name) const
{
    // Unlike FindStyle, this leaves the list's current item alone, so it can serve the const
    // resolving path. It returns the first match or null.
    for (const auto& s : TextStyles)
        if (s->StyleName == Name)
            return s.get();
    return nullptr;
}

bool TSymbols::FindStyle(const QString& Name, QString& Comment, std::int32_t& Color, Extended& Size,
                         QString& FontName, std::uint8_t& FontStyle)
{
    if (!FindStyle(Name))
        return false;
    const TGeoTextStyle& s = *TextStyles.Item;
    Comment = s.Comment;
    Color = s.Color;
    Size = s.Size;
    FontName = s.FontName;
    FontStyle = s.FontStyle;
    return true;
}

void TSymbols::ResolveStyle(const std::unique_ptr<TUserStyle>& own, const QString& styleName,
                            TUserStyle& Style, bool inDots, bool roundNamed) const
{
    // A text's own style wins outright. Its size is scaled when inDots is set but never rounded,
    // whatever roundNamed says.
    if (own) {
        Style.FontName = own->FontName;
        Style.Color = own->Color;
        Style.FontStyle = own->FontStyle;
        Style.Size = inDots ? own->Size * DotsPerMM : own->Size;
        return;
    }
    TUserStyle named = DefaultStyle();
    const TGeoTextStyle* found = StyleNamed(styleName);
    // An unknown name falls back to the last style loaded. DefaultStyle is used only when no style
    // was loaded at all.
    if (!found && TextStyles.GetCount() > 0)
        found = TextStyles.At(TextStyles.GetCount() - 1);
    if (found) {
        const TGeoTextStyle& s = *found;
        named.FontName = s.FontName;
        named.Color = s.Color;
        named.FontStyle = s.FontStyle;
        named.Size = s.Size;
    }
    Style.FontName = named.FontName;
    Style.Color = named.Color;
    Style.FontStyle = named.FontStyle;
    // With a named size of 2.4 and a DotsPerMM of 3, rounding gives 7, the unrounded path gives
    // 7.2, and without inDots the size stays 2.4.
    if (!inDots)
        Style.Size = named.Size;
    else if (roundNamed)
        Style.Size = static_cast<Extended>(Round(named.Size * DotsPerMM));
    else
        Style.Size = named.Size * DotsPerMM;
}

void TSymbols::SelectTextStyle(const RSemText& SemText, TUserStyle& Style) const
{
    // The three SelectTextStyle variants differ only in the record they read: each gives a size in
    // dots, with a named size rounded to a whole number.
    ResolveStyle(SemText.OwnStyle, SemText.StyleName, Style, true, true);
}

void TSymbols::SelectTextStyle2(const RVpText& VpText, TUserStyle& Style) const
{
    ResolveStyle(VpText.OwnStyle, VpText.StyleName, Style, true, true);
}

void TSymbols::SelectTextStyle3(const RGText& Text, TUserStyle& Style) const
{
    ResolveStyle(Text.OwnStyle, Text.StyleName, Style, true, true);
}

void TSymbols::SelectTextStyleOver(const RVpText& VpText, TUserStyle& Style) const
{
    // Here the size stays in the style's own units, unscaled and unrounded.
    ResolveStyle(VpText.OwnStyle, VpText.StyleName, Style, false, false);
}

void TSymbols::DefLogFont(TLogFont& lf) const
{
    // The whole record is reset first, so nothing set by an earlier use carries over into the new
    // font.
    lf = TLogFont();
    lf.CharSet = 1;        // the platform's default character set
    lf.OutPrecision = 4;   // true-type precision
}

void TSymbols::UserStyleToLF(const TUserStyle& US, TLogFont& LF) const
{
    LF.FaceName = US.FontName;
    // Each style bit maps to its field independently. Height is the size rounded to a whole
    // number, so the size must already be in the canvas's units.
    LF.Weight = (US.FontStyle & fsBoldBit) ? 700 : 0;
    LF.Italic = (US.FontStyle & fsItalicBit) ? 1 : 0;
    LF.Underline = (US.FontStyle & fsUnderlineBit) ? 1 : 0;
    LF.Height = static_cast<std::int32_t>(Round(US.Size));
}

void TSymbols::GeoAngleToLF(TGeoAngle an, TLogFont& lf) const
{
    // Escapement and orientation are kept equal, so the glyphs turn with the baseline.
    lf.Escapement = GeoToWinAngle(an);
    lf.Orientation = lf.Escapement;
}

void TSymbols::GetTextRect2(TTextMeasurer& Canv, const QString& txt, TLogFont& LogFont,
                            std::uint8_t autoinvert, TGeoPoint& Point, TGeoRect& Rect) const
{
    TTrailGuard guard(Module,
                      "procedure TSymbols.GetTextRect2(Canv:TCanvas; txt:string; var LogFont:TLogFont; "
                      "autoinvert:byte; var Point:TGeoPoint; var Rect:TGeoRect);",
                      TrailArg("txt", txt), TrailArg("autoinvert", autoinvert));
    const Extended k = MetresPerDot;
    // The orientation is saved and then zeroed so the first measurement is upright. That upright
    // height A is the frame's side square to the text.
    const std::int32_t o = LogFont.Orientation;
    LogFont.Escapement = 0;
    LogFont.Orientation = 0;
    const TTextExtent upright = Canv.TextExtent(txt, LogFont);
    TTextExtent turned = upright;
    if (o != 0) {
        LogFont.Escapement = o;
        LogFont.Orientation = o;
        turned = Canv.TextExtent(txt, LogFont);
    }
    // W and E come from the turned measurement when there is a turn. Because A is always upright,
    // d = (E - A) / 2 is half the extra height the turned font reports, and it is zero for o = 0.
    const Extended W = (o != 0 ? turned.Width : upright.Width) * k;
    const Extended A = upright.Height * k;
    const Extended E = (o != 0 ? turned.Height : upright.Height) * k;
    const TGeoAngle f = WinToGeoAngle(o);
    // The frame's sides run along f and f + 90.
    const TTextTurn& along = TextTurn(o);

    TGeoPoint c0 = Point;
    TGeoPoint c1, c2, c3;
    // c0 is the anchor, c1 lies W along the baseline, c3 lies A square to it, and c2 is the corner
    // opposite c0.
    PGZ2(c0.X, c0.Y, W, along.Sin, along.Cos, c1.X, c1.Y);
    PGZ2(c0.X, c0.Y, A, along.Sin90, along.Cos90, c3.X, c3.Y);
    PGZ2(c1.X, c1.Y, A, along.Sin90, along.Cos90, c2.X, c2.Y);
    const Extended d = (E - A) / 2;

    // With autoinvert 1, directions from 180 - UprightTolerance to 360 - UprightTolerance are
    // turned. With autoinvert 2, directions from 0 to 180 are turned. Any other value never turns.
    const bool turn = (autoinvert == 1 && f >= 180 - UprightTolerance && f <= 360 - UprightTolerance) ||
                      (autoinvert == 2 && f >= 0 && f <= 180);
    // The anchor of a taller turned font moves back by half the extra height, square to
    // the text's direction (that of orientation).
    const auto shift = [&](const TGeoPoint& from, std::int32_t orientation) {
        const TTextTurn& turnOf = TextTurn(orientation);
        TGeoPoint moved;
        PGZ2(from.X, from.Y, d, turnOf.Sin90, turnOf.Cos90, moved.X, moved.Y);
        // moved lies d along the square direction, so the returned point lies d the opposite way
        // from `from`.
        return GeoPoint(from.X - (moved.X - from.X), from.Y - (moved.Y - from.Y));
    };
    if (!turn) {
        Rect = {c0, c1, c2, c3};
        if (d != 0)
            Point = shift(c0, o);
        return;
    }
    // The turned frame starts at the corner opposite the anchor, and the text is then drawn from
    // c2 half a turn around.
    Rect = {c2, c3, c0, c1};
    // Orientation is in tenths of a degree. For example, 2700 gives 4500, which becomes 900. Only
    // values above 3600 wrap, so o = 1800 gives 3600.
    std::int32_t turnedOrientation = o + 1800;
    if (turnedOrientation > 3600)
        turnedOrientation -= 3600;
    LogFont.Orientation = turnedOrientation;
    LogFont.Escapement = turnedOrientation;
    Point = c2;
    if (d != 0)
        Point = shift(c2, turnedOrientation);
}
