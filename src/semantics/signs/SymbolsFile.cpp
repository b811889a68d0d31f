// The sign file: one conventional sign per text file, in the current format (two header
// lines, then sections) or the older headerless one (tenths of a millimetre, screen
// axes), which is read and at once rewritten in the current format. Reading is driven by
// lines: a section header selects the section, "*" and a keyword start a primitive or
// a caption rule, and the lines after the keyword are its numbered lines.
#include "semantics/signs/Symbols.h"

#include "foundation/AppGlobalVar.h"
#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ServDialogs.h"
#include "foundation/StringNum.h"
#include "platform/FileLookup.h"
#include "foundation/TextFiles.h"

#include <QFileInfo>
#include <algorithm>
#include <array>

namespace {

// Reads and writes one conventional sign of a given kind as lines of text. ReadSymbolFile tells
// the current format from the older one by the header lines and feeds every remaining line to a
// TSignReader. The reader keeps the current section, the current primitive and their line counts,
// and fills the current sign of the kind's list. LoadSymbol appends that sign first and removes it
// again when the file is no sign of the kind or a value fails. SymbolLines builds the lines in the
// current format through the Write helpers, whose line order is the order the reader takes them
// in, and SaveSymbol puts them on disk.
const char* const Module = "Symbols";

// First line of a file in the current format; any other first line marks the older headerless
// format.
const QString HeaderLine = QStringLiteral("#Условный знак");
// Second line of a current-format file, indexed by lm in point, line, polygon order; it must match
// the kind being loaded.
const QString KindLines[3] = {QStringLiteral("#Точечный"), QStringLiteral("#Линейный"),
                              QStringLiteral("#Площадной")};

// The order of the values is part of the logic: IsPictureSection and IsNumberSection test ranges
// of it, so a new picture section belongs between secPicture and secCross2, and a new number
// section after secPieceLength.
enum TSection {
    secNone,
    // pictures
    secPicture,
    secLineStart,
    secLineEnd,
    secSegmentStart,
    secSegmentEnd,
    secPiece1,
    secPiece2,
    secCorners,
    secFill1,
    secFill2,
    secFill3,
    secCenter,
    secDiagonals1,
    secDiagonals2,
    secCross1,
    secCross2,
    // caption rules
    secCaptions,
    // numbers
    secPieceLength,
    secTextRepeat,
    secSegmentMiddle,
    secCaptionStart,
    secCaptionInterval,
    secCenterOrientation,
    secCornerShift,
    secPiece1Length,
    secPiece2Length,
    secStep1,
    secStep2,
    secStep3,
    secMargins,
    secDiagonals1Style,
    secDiagonals1Length,
    secDiagonals2Style,
    secDiagonals2Length,
    secCross1Style,
    secCross1Length,
    secCross1Step,
    secCross1Size,
    secCross2Style,
    secCross2Length,
    secCross2Step,
    secCross2Size,
    secFill,
    secTextStep,
};

// Picture sections hold "*" primitives, number sections hold plain numbered lines, and secNone and
// secCaptions are neither.
bool IsPictureSection(TSection s) { return s >= secPicture && s <= secCross2; }
bool IsNumberSection(TSection s) { return s >= secPieceLength; }

// One accepted spelling of a section header and the section it selects.
struct THeader {
    const char16_t* Text;
    TSection Section;
};

// The headers of each kind, the writer's spelling first; a header of another kind is an
// ordinary line.
const THeader PointHeaders[] = {
    {u"[Рисунок]", secPicture},
    {u"[Надписи]", secCaptions},
};

// Several spellings may select one section, for example "[Отрезок]" and "[Отрезок1]" both select
// the first piece; the writer emits only one of them.
const THeader LineHeaders[] = {
    {u"[Начало линии]", secLineStart},
    {u"[Конец линии]", secLineEnd},
    {u"[Начало сегмента]", secSegmentStart},
    {u"[Конец сегмента]", secSegmentEnd},
    {u"[Отрезок1]", secPiece1},
    {u"[Отрезок]", secPiece1},
    {u"[Отрезок2]", secPiece2},
    {u"[Повтор отрезка]", secPieceLength},
    {u"[Длина отрезка]", secPieceLength},
    {u"[Повтор текста]", secTextRepeat},
    {u"[Середина сегмента]", secSegmentMiddle},
    {u"[Начало надписей]", secCaptionStart},
    {u"[Интервал надписей]", secCaptionInterval},
    {u"[Надписи]", secCaptions},
};

// The polygon list also holds the number sections; "[Надписи]" appears in every kind's list.
const THeader PolygonHeaders[] = {
    {u"[Углы]", secCorners},
    {u"[Отрезок1]", secPiece1},
    {u"[Отрезок2]", secPiece2},
    {u"[Заполнение1]", secFill1},
    {u"[Заполнение2]", secFill2},
    {u"[Заполнение3]", secFill3},
    {u"[В центре]", secCenter},
    {u"[Диагонали1]", secDiagonals1},
    {u"[Диагонали]", secDiagonals1},
    {u"[Диагонали2]", secDiagonals2},
    {u"[Поперечные1]", secCross1},
    {u"[Поперечные2]", secCross2},
    {u"[Ориентация в центре]", secCenterOrientation},
    {u"[Смещение углов]", secCornerShift},
    {u"[Повтор отрезка1]", secPiece1Length},
    {u"[Длина отрезка1]", secPiece1Length},
    {u"[Повтор отрезка2]", secPiece2Length},
    {u"[Длина отрезка2]", secPiece2Length},
    {u"[Шаг1]", secStep1},
    {u"[Шаг2]", secStep2},
    {u"[Шаг3]", secStep3},
    {u"[Поля]", secMargins},
    {u"[Стиль диагонали1]", secDiagonals1Style},
    {u"[Стиль диагонали]", secDiagonals1Style},
    {u"[Повтор отрезка диагонали1]", secDiagonals1Length},
    {u"[Длина диагонали]", secDiagonals1Length},
    {u"[Длина диагонали1]", secDiagonals1Length},
    {u"[Стиль диагонали2]", secDiagonals2Style},
    {u"[Повтор отрезка диагонали2]", secDiagonals2Length},
    {u"[Длина диагонали2]", secDiagonals2Length},
    {u"[Стиль поперечные1]", secCross1Style},
    {u"[Повтор отрезка поперечные1]", secCross1Length},
    {u"[Длина поперечные1]", secCross1Length},
    {u"[Шаг поперечные1]", secCross1Step},
    {u"[Величина поперечные1]", secCross1Size},
    {u"[Стиль поперечные2]", secCross2Style},
    {u"[Повтор отрезка поперечные2]", secCross2Length},
    {u"[Длина поперечные2]", secCross2Length},
    {u"[Шаг поперечные2]", secCross2Step},
    {u"[Величина поперечные2]", secCross2Size},
    {u"[Заливка]", secFill},
    {u"[Шаг текст]", secTextStep},
    {u"[Надписи]", secCaptions},
};

// Turns a header array into a look-up by exact header text; a duplicate text would keep the
// section inserted last.
template <std::size_t N>
QHash<QString, TSection> HeaderTable(const THeader (&headers)[N])
{
    QHash<QString, TSection> table;
    for (const THeader& h : headers)
        table.insert(QString::fromUtf16(h.Text), h.Section);
    return table;
}

// The three tables are built once, on the first call. lm must be 0, 1 or 2, since it indexes the
// array directly.
const QHash<QString, TSection>& Headers(TLmode lm)
{
    static const QHash<QString, TSection> tables[3] = {
        HeaderTable(PointHeaders), HeaderTable(LineHeaders), HeaderTable(PolygonHeaders)};
    return tables[lm];
}

// The header an older file must begin with.
QString FirstOldHeader(TLmode lm)
{
    // An older file has no kind line, so its kind is recognised only by this exact first line, for
    // example "[Углы]" for a polygon.
    static const char16_t* const first[3] = {u"[Рисунок]", u"[Начало линии]", u"[Углы]"};
    return QString::fromUtf16(first[lm]);
}

// ---- Values ----

std::uint8_t ToByte(const QString& s)
{
    // A value outside 0..255, such as "256" or "-1", throws with the text in the message instead
    // of wrapping.
    const int v = StrToInt(s);
    if (v < 0 || v > 255)
        throw Exception(QStringLiteral("Значение ") + s + QStringLiteral(" вне диапазона 0..255"));
    return static_cast<std::uint8_t>(v);
}

std::int16_t ToSmallInt(const QString& s)
{
    // Same check for the signed 16-bit range; "40000" throws.
    const int v = StrToInt(s);
    if (v < -32768 || v > 32767)
        throw Exception(QStringLiteral("Значение ") + s +
                        QStringLiteral(" вне диапазона -32768..32767"));
    return static_cast<std::int16_t>(v);
}

// Three characters "0"/"1": bold, italic, underline.
std::uint8_t ToFlags(const QString& s)
{
    // Character i sets bit i, so "101" gives 5 (bold and underline). Missing characters count as
    // "0", and anything but "1" is 0.
    std::uint8_t flags = 0;
    for (int i = 0; i < 3 && i < s.size(); ++i)
        if (s[i] == u'1')
            flags |= static_cast<std::uint8_t>(1u << i);
    return flags;
}

QString FromFlags(std::uint8_t flags)
{
    // The inverse of ToFlags: 5 gives "101". It always writes three characters.
    QString s;
    for (int i = 0; i < 3; ++i)
        s += (flags & (1u << i)) ? u'1' : u'0';
    return s;
}

// "X Y" in millimetres of the sign, either decimal separator.
TGeoPoint ToPoint(const QString& s)
{
    // The text is split at the first blank; a blank at position 0 or no blank throws. The rest is
    // trimmed, so extra blanks before Y are accepted.
    const int blank = s.indexOf(u' ');
    if (blank <= 0)
        throw Exception(QStringLiteral("Неверная запись точки \"") + s + u'"');
    return GeoPoint(StrToFlt(s.left(blank)), StrToFlt(s.mid(blank + 1).trimmed()));
}

// "x y" in whole tenths of a millimetre on screen axes (x right, y down).
TGeoPoint ToOldPoint(const QString& s)
{
    // The older format turns screen axes into sign axes: screen y down becomes X negated, screen x
    // becomes Y, both divided by ten.
    const int blank = s.indexOf(u' ');
    if (blank <= 0)
        throw Exception(QStringLiteral("Неверная запись точки \"") + s + u'"');
    const Extended x = StrToInt(s.left(blank));
    const Extended y = StrToInt(s.mid(blank + 1).trimmed());
    // Example: "30 -20" gives X = 2, Y = 3 millimetres.
    return GeoPoint(-y / 10, x / 10);
}

// Lengths and coordinates are written with two decimals, so finer values are rounded on saving.
QString Fixed2(Extended v) { return FloatToFixed(v, 2); }
QString Point2(const TGeoPoint& p) { return XYtoString2(p.X, p.Y); }

// A named style always begins with ">" in the file; a name written without it would
// read back as the font of an own style and shift every later line of its block.
QString NamedStyleLine(const QString& name)
{
    // A name read from a file keeps its ">" (StyleOrFontLine stores the line whole), so only a
    // name without one gets it added: "Заголовок" becomes ">Заголовок".
    return name.startsWith(u'>') ? name : u'>' + name;
}

// The six texts of a caption rule in the order the file holds them.
template <class R>
auto RuleTexts(R& rule)
{
    return std::array{&rule.TextStart, &rule.Separator1, &rule.PropKey,
                      &rule.PropCode,  &rule.Separator2, &rule.TextEnd};
}

// ---- The reader ----

class TSignReader {
public:
    // ReadSymbolFile passes the current sign of the kind being read and null for the other two
    // pointers; every later choice tests which one is set.
    TSignReader(TLmode lm, bool newStyle, RVpGPoint* point, RVpGLine* line, RVpGPolygon* polygon)
        : Lm(lm), NewStyle(newStyle), Point(point), GLine(line), GPolygon(polygon)
    {
    }

    // Takes one file line at a time. A header changes the section, "*" announces a keyword, the
    // line after "*" starts a primitive, and any other line is a numbered line of the current
    // primitive or number section.
    void Line(const QString& s)
    {
        // Literal lines are checked first, so that a text reading "*" or like a header is stored
        // as text instead of switching state.
        if (!LiteralLineDue()) {
            const auto header = Headers(Lm).constFind(s);
            if (header != Headers(Lm).constEnd()) {
                // The pending polyline or polygon gets its reference point before the primitive
                // state is reset.
                CloseFigure();
                Section = header.value();
                SectionLine = 0;
                Prim = pNone;
                ExpectKeyword = false;
                // Null when the section has no picture in this kind of sign; keywords there are
                // then ignored.
                Picture = PictureOf(Section);
                return;
            }
            // "*" counts only in picture and caption sections; in a number section it falls
            // through as an ordinary numbered line.
            if (s == u'*' && (IsPictureSection(Section) || Section == secCaptions)) {
                CloseFigure();
                Prim = pNone;
                ExpectKeyword = true;
                return;
            }
        }
        // The line after "*" is the keyword, even when it looks like a header.
        if (ExpectKeyword) {
            ExpectKeyword = false;
            StartPrimitive(s);
            return;
        }
        // Lines of an unknown or ignored keyword (Prim pNone) are dropped until the next "*" or
        // header.
        if (IsPictureSection(Section) || Section == secCaptions) {
            if (Prim != pNone) {
                ++PrimLine;
                PrimitiveLine(s);
            }
        } else if (IsNumberSection(Section)) {
            // Number lines are counted per section from 1, so NumberLine knows which value each
            // line is.
            ++SectionLine;
            NumberLine(s);
        }
    }

    // The last polyline or polygon of the file gets its reference point like every other.
    void Finish() { CloseFigure(); }

private:
    // The primitive whose numbered lines are being read; pNone means the lines are ignored.
    enum TPrim { pNone, pText, pLine, pPolyline, pPolygon, pCircle, pELine, pTextOut, pSem };

    // The text of a TEXT and the six texts of a caption rule are taken as they stand,
    // so that a text reading "*" or like a header comes back as it was written.
    bool LiteralLineDue() const
    {
        if (Prim == pText)
            return PrimLine + 1 == (NewStyle ? 1 : 6);
        if (Prim == pSem)
            return PrimLine + 1 >= 1 && PrimLine + 1 <= 6;
        return false;
    }

    // Maps a section to the layer list of the sign being read. The two pieces exist for lines and
    // for polygons, so they are taken from whichever is set.
    TVpLayers* PictureOf(TSection s) const
    {
        switch (s) {
        case secPicture: return Point ? &Point->Picture : nullptr;
        case secLineStart: return GLine ? &GLine->LineStart : nullptr;
        case secLineEnd: return GLine ? &GLine->LineEnd : nullptr;
        case secSegmentStart: return GLine ? &GLine->SegmentStart : nullptr;
        case secSegmentEnd: return GLine ? &GLine->SegmentEnd : nullptr;
        case secPiece1: return GLine ? &GLine->Piece1 : (GPolygon ? &GPolygon->Piece1 : nullptr);
        case secPiece2: return GLine ? &GLine->Piece2 : (GPolygon ? &GPolygon->Piece2 : nullptr);
        case secCorners: return GPolygon ? &GPolygon->Corners : nullptr;
        case secFill1: return GPolygon ? &GPolygon->Fill1 : nullptr;
        case secFill2: return GPolygon ? &GPolygon->Fill2 : nullptr;
        case secFill3: return GPolygon ? &GPolygon->Fill3 : nullptr;
        case secCenter: return GPolygon ? &GPolygon->Center : nullptr;
        case secDiagonals1: return GPolygon ? &GPolygon->Diagonals1 : nullptr;
        case secDiagonals2: return GPolygon ? &GPolygon->Diagonals2 : nullptr;
        case secCross1: return GPolygon ? &GPolygon->Cross1 : nullptr;
        case secCross2: return GPolygon ? &GPolygon->Cross2 : nullptr;
        default: return nullptr;
        }
    }

    // Each kind has its own caption list; null only when no sign pointer is set.
    TSemTexts* Captions() const
    {
        if (Point)
            return &Point->Captions;
        if (GLine)
            return &GLine->Captions;
        return GPolygon ? &GPolygon->Captions : nullptr;
    }

    // A length: millimetres, or whole tenths in the older format.
    Extended Length(const QString& s) const
    {
        // Example: "15" in the older format gives 1.5 millimetres, and "1.5" in the current one
        // gives the same.
        return NewStyle ? StrToFlt(s) : static_cast<Extended>(StrToInt(s)) / 10;
    }
    // Points follow the same rule: current-format points go through ToPoint, older ones through
    // ToOldPoint's axis swap.
    TGeoPoint APoint(const QString& s) const { return NewStyle ? ToPoint(s) : ToOldPoint(s); }

    // The reference point of the polyline or polygon just read: Y in the middle of the
    // points' Y extent, X 0.
    void CloseFigure()
    {
        // Only a polyline or polygon has a reference point; for any other primitive nothing is
        // done.
        TGeoPoints* points = nullptr;
        TGeoPoint* ref = nullptr;
        if (Prim == pPolyline) {
            points = &Polyline->Points;
            ref = &Polyline->RefPoint;
        } else if (Prim == pPolygon) {
            points = &Polygon->Points;
            ref = &Polygon->RefPoint;
        }
        // With no points the reference point keeps whatever it had.
        if (!points || points->GetCount() == 0)
            return;
        Extended minY = points->At(0)->Y;
        Extended maxY = minY;
        for (const auto& p : *points) {
            minY = std::min(minY, p->Y);
            maxY = std::max(maxY, p->Y);
        }
        ref->X = 0;
        // Example: points with Y from -1 to 3 give the reference point (0, 1).
        ref->Y = (minY + maxY) / 2;
    }

    void StartPrimitive(const QString& keyword)
    {
        Prim = pNone;
        PrimLine = 0;
        if (Section == secCaptions) {
            if (keyword == u"SEM") {
                TSemTexts* captions = Captions();
                captions->AddItem();
                Rule = captions->Item;
                // Older rules give colour, size and flags before the style name, so the own style
                // must exist before those lines arrive.
                if (!NewStyle)
                    Rule->OwnStyle = std::make_unique<TUserStyle>();
                Prim = pSem;
            } else if (keyword == u"EXISTSEMLINE" && Point) {
                Point->LeaderLineDefault = 1;
            }
            return;
        }
        // A keyword in a section this sign does not have adds nothing.
        if (!Picture)
            return;
        if (keyword == u"TEXT") {
            // Each primitive read starts an element of its own in the picture.
            Picture->AddItem();
            Picture->Item->Texts.AddItem();
            Text = Picture->Item->Texts.Item;
            if (!NewStyle)
                Text->OwnStyle = std::make_unique<TUserStyle>();
            Prim = pText;
        } else if (keyword == u"LINE") {
            Picture->AddItem();
            Picture->Item->Lines.AddItem();
            VLine = Picture->Item->Lines.Item;
            Prim = pLine;
        } else if (keyword == u"POLYLINE") {
            Picture->AddItem();
            Picture->Item->Polylines.AddItem();
            Polyline = Picture->Item->Polylines.Item;
            Prim = pPolyline;
        } else if (keyword == u"POLYGON") {
            Picture->AddItem();
            Picture->Item->Polygons.AddItem();
            Polygon = Picture->Item->Polygons.Item;
            Prim = pPolygon;
        } else if (keyword == u"CIRCLE") {
            Picture->AddItem();
            Picture->Item->Circles.AddItem();
            Circle = Picture->Item->Circles.Item;
            Prim = pCircle;
        } else if (keyword == u"ELINE") {
            // ELINE adds no element; it switches on the picture's own line, whose colour and width
            // follow.
            Picture->HasOwnLine = 1;
            Prim = pELine;
        } else if (keyword == u"TEXTOUT" && GLine) {
            Prim = pTextOut;
        }
    }

    // Lines 1 and 2 of every drawn primitive: the pen's colour (which also puts the pen
    // back to copy mode, solid) and width. False for any other line.
    bool PenLine(TVpPen& pen, int n, const QString& s) const
    {
        // Setting the colour also restores the default mode and style of a freshly made pen, so a
        // pen read from a file never keeps another mode.
        if (n == 1) {
            pen.PenColor = StrToInt(s);
            pen.PenMode = TVpPen{}.PenMode;
            pen.PenStyle = TVpPen{}.PenStyle;
        } else if (n == 2) {
            pen.PenWidth = Length(s);
        } else {
            return false;
        }
        return true;
    }

    // Lines 3 and 4 of a polygon and a circle: the fill's style and colour. False for any
    // other line.
    static bool FillLine(TVpFill& fill, int n, const QString& s)
    {
        if (n == 3)
            fill.FillStyle = ToByte(s);
        else if (n == 4)
            fill.FillColor = StrToInt(s);
        else
            return false;
        return true;
    }

    void PrimitiveLine(const QString& s)
    {
        // The primitive's own line number, starting at 1 after the keyword.
        const int n = PrimLine;
        switch (Prim) {
        case pText: NewStyle ? TextLine(n, s) : OldTextLine(n, s); break;
        case pLine:
            // Lines after 4 of a LINE are ignored.
            if (PenLine(*VLine, n, s))
                break;
            if (n == 3)
                VLine->P1 = APoint(s);
            else if (n == 4)
                VLine->P2 = APoint(s);
            break;
        // Every line after the two pen lines is a vertex, however many there are.
        case pPolyline:
            if (!PenLine(*Polyline, n, s)) {
                const TGeoPoint p = APoint(s);
                Polyline->Points.AddPoint(p.X, p.Y);
            }
            break;
        case pPolygon:
            if (!PenLine(*Polygon, n, s) && !FillLine(*Polygon, n, s)) {
                const TGeoPoint p = APoint(s);
                Polygon->Points.AddPoint(p.X, p.Y);
            }
            break;
        // A circle has six lines: pen, fill, centre and radius.
        case pCircle:
            if (PenLine(*Circle, n, s) || FillLine(*Circle, n, s))
                break;
            if (n == 5)
                Circle->Center = APoint(s);
            else if (n == 6)
                Circle->Radius = Length(s);
            break;
        case pELine:
            if (n == 1)
                Picture->OwnLineColor = StrToInt(s);
            else if (n == 2)
                Picture->OwnLineWidth = StrToFlt(s);
            break;
        case pTextOut:
            // Only the first line of TEXTOUT counts: the text point of the line sign.
            if (n == 1)
                GLine->TextPoint = APoint(s);
            break;
        case pSem: NewStyle ? RuleLine(s) : OldRuleLine(s); break;
        case pNone: break;
        }
    }

    // The line naming a style (">name": the own style is dropped) or a font. A font
    // starts a new own style in the current format; in the older one it completes the own
    // style made at the keyword.
    void StyleOrFontLine(QString& styleName, std::unique_ptr<TUserStyle>& own, const QString& s) const
    {
        // The style name is kept with its ">" and any own style is dropped, so a named style
        // overrides what the lines before gave.
        if (s.startsWith(u'>')) {
            styleName = s;
            own.reset();
        } else if (NewStyle) {
            own = std::make_unique<TUserStyle>();
            own->FontName = s;
        } else if (own) {
            own->FontName = s;
        }
    }

    // The own style's colour (field 0), size (1) and flags (2); nothing while a named
    // style stands instead.
    void OwnStyleLine(std::unique_ptr<TUserStyle>& own, int field, const QString& s) const
    {
        // With a named style in force the own style is null and these lines are skipped.
        if (!own)
            return;
        switch (field) {
        case 0: own->Color = StrToInt(s); break;
        case 1: own->Size = Length(s); break;
        case 2: own->FontStyle = ToFlags(s); break;
        default: break;
        }
    }

    // Current-format texts: text, angle, anchor, style or font, then colour, size and flags only
    // for an own style, which is the order WritePicture writes.
    void TextLine(int n, const QString& s)
    {
        switch (n) {
        case 1: Text->Text = s; break;
        case 2: Text->Angle = StrToFlt(s); break;
        case 3: Text->Position = ToPoint(s); break;
        case 4: StyleOrFontLine(Text->StyleName, Text->OwnStyle, s); break;
        case 5:
        case 6:
        case 7: OwnStyleLine(Text->OwnStyle, n - 5, s); break;
        default: break;
        }
    }

    // Older texts: colour, size, flags, style or font, screen angle, text, anchor.
    void OldTextLine(int n, const QString& s)
    {
        // Older text lines fill the own style made at the keyword before its style or font is
        // known.
        switch (n) {
        case 1:
        case 2:
        case 3: OwnStyleLine(Text->OwnStyle, n - 1, s); break;
        case 4: StyleOrFontLine(Text->StyleName, Text->OwnStyle, s); break;
        // The older angle is a whole screen angle, turned into a sign angle by WinToGeoAngle.
        case 5: Text->Angle = WinToGeoAngle(StrToInt(s)); break;
        case 6: Text->Text = s; break;
        case 7: Text->Position = ToOldPoint(s); break;
        default: break;
        }
    }

    // Lines 1 to 6 of a caption rule, alike in both formats; false for any other line.
    bool RuleTextLine(int n, const QString& s)
    {
        // Line n goes into the nth of RuleTexts' six strings, so the field order is the array's.
        if (n < 1 || n > 6)
            return false;
        *RuleTexts(*Rule)[n - 1] = s;
        return true;
    }

    // Caption rule lines; a named style skips the three own-style lines.
    void RuleLine(const QString& s)
    {
        // Field restarts at each rule; it equals PrimLine until a named style skips ahead.
        if (PrimLine == 1)
            Field = 0;
        ++Field;
        if (RuleTextLine(Field, s))
            return;
        switch (Field) {
        case 7:
            StyleOrFontLine(Rule->StyleName, Rule->OwnStyle, s);
            if (s.startsWith(u'>'))
                Field = 10;
            break;
        case 8:
        case 9:
        case 10: OwnStyleLine(Rule->OwnStyle, Field - 8, s); break;
        case 11: Rule->Dx = StrToFlt(s); break;
        case 12: Rule->Dy = StrToFlt(s); break;
        case 13: Rule->Step = StrToFlt(s); break;
        case 14: Rule->Mode = ToByte(s); break;
        default: break;
        }
    }

    // Older rules: the own style before the style name, the shift in screen tenths, and
    // "1" for placing by step.
    void OldRuleLine(const QString& s)
    {
        // Older rules have a fixed layout with no skipping, so PrimLine is used directly.
        if (RuleTextLine(PrimLine, s))
            return;
        switch (PrimLine) {
        case 7:
        case 8:
        case 9: OwnStyleLine(Rule->OwnStyle, PrimLine - 7, s); break;
        case 10: StyleOrFontLine(Rule->StyleName, Rule->OwnStyle, s); break;
        // Screen axes again: the older vertical shift becomes Dy, and the horizontal shift becomes
        // Dx negated.
        case 11: Rule->Dy = Length(s); break;
        case 12: Rule->Dx = -Length(s); break;
        case 13: Rule->Step = Length(s); break;
        // An older "1" becomes mode 0; any other value becomes 1.
        case 14: Rule->Mode = s == u'1' ? 0 : 1; break;
        default: break;
        }
    }

    // Line signs take only the first line of each of their number sections; polygons have some
    // sections of several lines.
    void NumberLine(const QString& s)
    {
        const int n = SectionLine;
        if (GLine) {
            RVpGLine& g = *GLine;
            if (n != 1)
                return;
            switch (Section) {
            case secPieceLength: g.PieceLength = Length(s); break;
            case secTextRepeat: g.TextRepeat = ToSmallInt(s); break;
            // Any nonzero number counts as 1.
            case secSegmentMiddle: g.SegmentMiddle = StrToInt(s) != 0 ? 1 : 0; break;
            // The caption start and interval are read as plain numbers in both formats.
            case secCaptionStart: g.CaptionStart = StrToFlt(s); break;
            case secCaptionInterval: g.CaptionInterval = StrToFlt(s); break;
            default: break;
            }
            return;
        }
        if (!GPolygon)
            return;
        RVpGPolygon& g = *GPolygon;
        // The sections of several lines first; every other section has one.
        switch (Section) {
        case secStep1: Step(n, s, g.Fill1Kind, g.Fill1StepX, g.Fill1StepY); return;
        case secStep2: Step(n, s, g.Fill2Kind, g.Fill2StepX, g.Fill2StepY); return;
        case secStep3: Step(n, s, g.Fill3Kind, g.Fill3StepX, g.Fill3StepY); return;
        case secMargins:
            if (n == 1)
                g.MarginA = Length(s);
            else if (n == 2)
                g.MarginB = Length(s);
            return;
        case secFill:
            if (NewStyle) {
                if (n == 1) {
                    g.FillColor = StrToInt(s);
                    g.FillOn = 1;
                }
            } else if (n == 1) {
                g.FillOn = StrToInt(s) != 0 ? 1 : 0;
            } else if (n == 2) {
                g.FillColor = StrToInt(s);
            }
            return;
        case secTextStep:
            // Text steps are plain numbers in both formats, not lengths.
            if (n == 1)
                g.TextStepKind = ToByte(s);
            else if (n == 2)
                g.TextStepX = StrToFlt(s);
            else if (n == 3)
                g.TextStepY = StrToFlt(s);
            return;
        default: break;
        }
        // Any further line of a one-line section is ignored.
        if (n != 1)
            return;
        switch (Section) {
        // An older file's orientation value is read over and always replaced by 0.
        case secCenterOrientation: g.CenterOrientation = NewStyle ? ToByte(s) : 0; break;
        case secCornerShift: g.CornerShift = Length(s); break;
        case secPiece1Length: g.Piece1Length = Length(s); break;
        case secPiece2Length: g.Piece2Length = Length(s); break;
        case secDiagonals1Style: g.Diagonals1Style = ToByte(s); break;
        case secDiagonals1Length: g.Diagonals1Length = Length(s); break;
        case secDiagonals2Style: g.Diagonals2Style = ToByte(s); break;
        case secDiagonals2Length: g.Diagonals2Length = Length(s); break;
        case secCross1Style: g.Cross1Style = ToByte(s); break;
        case secCross1Length: g.Cross1Length = Length(s); break;
        case secCross1Step: g.Cross1Step = Length(s); break;
        // The cross sizes are plain numbers, not lengths, so an older file's value is not divided
        // by ten.
        case secCross1Size: g.Cross1Size = StrToFlt(s); break;
        case secCross2Style: g.Cross2Style = ToByte(s); break;
        case secCross2Length: g.Cross2Length = Length(s); break;
        case secCross2Size: g.Cross2Size = StrToFlt(s); break;
        default: break;   // "[Шаг поперечные2]" is read and ignored
        }
    }

    // Kind, then the X and Y steps as lengths; lines beyond 3 are ignored.
    void Step(int n, const QString& s, std::uint8_t& kind, Extended& stepX, Extended& stepY)
    {
        if (n == 1)
            kind = ToByte(s);
        else if (n == 2)
            stepX = Length(s);
        else if (n == 3)
            stepY = Length(s);
    }

    TLmode Lm;
    bool NewStyle;
    RVpGPoint* Point;
    RVpGLine* GLine;
    RVpGPolygon* GPolygon;

    // The section of the last header; secNone before the first one, when every line is ignored.
    TSection Section = secNone;
    // Counts the lines of the current number section; reset by each header.
    int SectionLine = 0;
    TVpLayers* Picture = nullptr;
    TPrim Prim = pNone;
    // Counts the lines after the current keyword; reset by StartPrimitive.
    int PrimLine = 0;
    int Field = 0;   // a rule's field: its line number until a named style skips three
    bool ExpectKeyword = false;
    // The primitive or rule being filled. Each is valid only while Prim names its kind, and they
    // point into the sign's lists.
    RVpText* Text = nullptr;
    RVpLine* VLine = nullptr;
    RVpPolyline* Polyline = nullptr;
    RVpPolygon* Polygon = nullptr;
    RVpCircle* Circle = nullptr;
    RSemText* Rule = nullptr;
};

// ---- The writer ----

void CheckText(const QString& text)
{
    // Each value takes one line and the reader splits on CR as well as LF, so a text holding
    // either would shift every later line on reading back.
    if (text.contains(u'\r') || text.contains(u'\n'))
        throw Exception(QStringLiteral("Текст \"") + text +
                        QStringLiteral("\" содержит перевод строки и не может быть записан в условный знак"));
}

void WriteStyle(QStringList& out, const std::unique_ptr<TUserStyle>& own, const QString& styleName)
{
    if (own) {
        // A font name read back as a style name would drop the own style and shift the
        // lines after it.
        CheckText(own->FontName);
        if (own->FontName.startsWith(u'>'))
            throw Exception(QStringLiteral("Имя шрифта \"") + own->FontName +
                            QStringLiteral("\" начинается с \">\" и не может быть записано в условный знак"));
        out << own->FontName << QString::number(own->Color) << Fixed2(own->Size)
            << FromFlags(own->FontStyle);
    } else {
        CheckText(styleName);
        out << NamedStyleLine(styleName);
    }
}

// "*" and the keyword of a drawn primitive, its pen's colour and width and, for a polygon
// or a circle, its fill's style and colour: the order the reader takes them in.
void WritePen(QStringList& out, const char16_t* keyword, const TVpPen& pen)
{
    out << QStringLiteral("*") << QString::fromUtf16(keyword) << QString::number(pen.PenColor)
        << Fixed2(pen.PenWidth);
}

void WritePenAndFill(QStringList& out, const char16_t* keyword, const TVpPen& pen, const TVpFill& fill)
{
    WritePen(out, keyword, pen);
    out << QString::number(fill.FillStyle) << QString::number(fill.FillColor);
}

void WritePicture(QStringList& out, const TVpLayers& picture)
{
    // Primitives are written by type, polygons first and texts last, not in the order they were
    // added. Since each read primitive gets its own element, an element with several primitives
    // comes back as several.
    for (const auto& element : picture) {
        for (const auto& p : element->Polygons) {
            WritePenAndFill(out, u"POLYGON", *p, *p);
            for (const auto& v : p->Points)
                out << Point2(*v);
        }
        for (const auto& c : element->Circles) {
            WritePenAndFill(out, u"CIRCLE", *c, *c);
            out << Point2(c->Center) << Fixed2(c->Radius);
        }
        for (const auto& l : element->Lines) {
            WritePen(out, u"LINE", *l);
            out << Point2(l->P1) << Point2(l->P2);
        }
        for (const auto& p : element->Polylines) {
            WritePen(out, u"POLYLINE", *p);
            for (const auto& v : p->Points)
                out << Point2(*v);
        }
        for (const auto& t : element->Texts) {
            CheckText(t->Text);
            // Text angles keep three decimals, other values two; the order is the reader's text,
            // angle, anchor and then style.
            out << QStringLiteral("*") << QStringLiteral("TEXT") << t->Text << FloatToFixed(t->Angle, 3)
                << Point2(t->Position);
            WriteStyle(out, t->OwnStyle, t->StyleName);
        }
    }
}

void WriteOwnLine(QStringList& out, const TVpLayers& picture)
{
    // The own line's width is written by FltToStr, not rounded to two decimals.
    out << QStringLiteral("*") << QStringLiteral("ELINE") << QString::number(picture.OwnLineColor)
        << FltToStr(picture.OwnLineWidth);
}

void WriteCaptions(QStringList& out, const TSemTexts& captions)
{
    for (const auto& r : captions) {
        const auto texts = RuleTexts(*r);
        // All six texts are checked before any line of the rule is added, so a failing rule adds
        // nothing to out.
        for (const QString* text : texts)
            CheckText(*text);
        out << QStringLiteral("*") << QStringLiteral("SEM");
        for (const QString* text : texts)
            out << *text;
        WriteStyle(out, r->OwnStyle, r->StyleName);
        // Dx, Dy, step and mode are fields 11 to 14 of the reader.
        out << Fixed2(r->Dx) << Fixed2(r->Dy) << Fixed2(r->Step) << QString::number(r->Mode);
    }
}

void WriteSection(QStringList& out, const char16_t* header, const TVpLayers& picture)
{
    // An empty picture writes no header, and reading such a file leaves the section as a new sign
    // has it.
    if (picture.GetCount() == 0)
        return;
    out << QString::fromUtf16(header);
    WritePicture(out, picture);
}

void WritePoint(QStringList& out, const RVpGPoint& g)
{
    WriteSection(out, u"[Рисунок]", g.Picture);
    // The caption section is needed for EXISTSEMLINE alone too, which is written before the rules.
    if (g.Captions.GetCount() > 0 || g.LeaderLineDefault) {
        out << QStringLiteral("[Надписи]");
        if (g.LeaderLineDefault)
            out << QStringLiteral("*") << QStringLiteral("EXISTSEMLINE");
        WriteCaptions(out, g.Captions);
    }
}

void WriteLine(QStringList& out, const RVpGLine& g)
{
    WriteSection(out, u"[Начало линии]", g.LineStart);
    WriteSection(out, u"[Конец линии]", g.LineEnd);
    WriteSection(out, u"[Начало сегмента]", g.SegmentStart);
    WriteSection(out, u"[Конец сегмента]", g.SegmentEnd);
    // The first piece is written when it has elements, an own line or a text point other than (0,
    // 0); TEXTOUT is always written inside it.
    if (g.Piece1.GetCount() > 0 || g.Piece1.HasOwnLine || g.TextPoint.X != 0 || g.TextPoint.Y != 0) {
        out << QStringLiteral("[Отрезок1]");
        // ELINE comes before the picture, so its colour and width are read before any element.
        if (g.Piece1.HasOwnLine)
            WriteOwnLine(out, g.Piece1);
        WritePicture(out, g.Piece1);
        out << QStringLiteral("*") << QStringLiteral("TEXTOUT") << Point2(g.TextPoint);
    }
    WriteSection(out, u"[Отрезок2]", g.Piece2);
    // Piece length and text repeat are written only when either piece has elements; otherwise the
    // reader keeps its defaults.
    if (g.Piece1.GetCount() > 0 || g.Piece2.GetCount() > 0) {
        out << QStringLiteral("[Повтор отрезка]") << Fixed2(g.PieceLength)
            << QStringLiteral("[Повтор текста]") << QString::number(g.TextRepeat);
    }
    // The three caption numbers are written only with captions, before the rules' header.
    if (g.Captions.GetCount() > 0) {
        out << QStringLiteral("[Середина сегмента]") << QString::number(g.SegmentMiddle ? 1 : 0)
            << QStringLiteral("[Начало надписей]") << Fixed2(g.CaptionStart)
            << QStringLiteral("[Интервал надписей]") << Fixed2(g.CaptionInterval)
            << QStringLiteral("[Надписи]");
        WriteCaptions(out, g.Captions);
    }
}

void WritePolygonPiece(QStringList& out, const char16_t* header, const TVpLayers& picture)
{
    // Unlike WriteSection, a piece with only an own line is written too.
    if (picture.GetCount() == 0 && !picture.HasOwnLine)
        return;
    out << QString::fromUtf16(header);
    if (picture.HasOwnLine)
        WriteOwnLine(out, picture);
    WritePicture(out, picture);
}

void WritePolygon(QStringList& out, const RVpGPolygon& g)
{
    WriteSection(out, u"[Углы]", g.Corners);
    WritePolygonPiece(out, u"[Отрезок1]", g.Piece1);
    WritePolygonPiece(out, u"[Отрезок2]", g.Piece2);
    WriteSection(out, u"[Заполнение1]", g.Fill1);
    WriteSection(out, u"[Заполнение2]", g.Fill2);
    WriteSection(out, u"[Заполнение3]", g.Fill3);
    WriteSection(out, u"[В центре]", g.Center);
    WriteSection(out, u"[Диагонали1]", g.Diagonals1);
    WriteSection(out, u"[Диагонали2]", g.Diagonals2);
    WriteSection(out, u"[Поперечные1]", g.Cross1);
    WriteSection(out, u"[Поперечные2]", g.Cross2);

    // Each number section is written only when its picture has elements, so its value is lost on
    // saving otherwise.
    const auto has = [](const TVpLayers& p) { return p.GetCount() > 0; };
    if (has(g.Center))
        out << QStringLiteral("[Ориентация в центре]") << QString::number(g.CenterOrientation);
    if (has(g.Corners))
        out << QStringLiteral("[Смещение углов]") << Fixed2(g.CornerShift);
    if (has(g.Piece1))
        out << QStringLiteral("[Повтор отрезка1]") << Fixed2(g.Piece1Length);
    if (has(g.Piece2))
        out << QStringLiteral("[Повтор отрезка2]") << Fixed2(g.Piece2Length);
    if (has(g.Fill1))
        out << QStringLiteral("[Шаг1]") << QString::number(g.Fill1Kind) << Fixed2(g.Fill1StepX)
            << Fixed2(g.Fill1StepY);
    if (has(g.Fill2))
        out << QStringLiteral("[Шаг2]") << QString::number(g.Fill2Kind) << Fixed2(g.Fill2StepX)
            << Fixed2(g.Fill2StepY);
    if (has(g.Fill3))
        out << QStringLiteral("[Шаг3]") << QString::number(g.Fill3Kind) << Fixed2(g.Fill3StepX)
            << Fixed2(g.Fill3StepY);
    // The margins apply to all three fills and are written once when any fill has elements.
    if (has(g.Fill1) || has(g.Fill2) || has(g.Fill3))
        out << QStringLiteral("[Поля]") << Fixed2(g.MarginA) << Fixed2(g.MarginB);
    if (has(g.Diagonals1))
        out << QStringLiteral("[Стиль диагонали1]") << QString::number(g.Diagonals1Style)
            << QStringLiteral("[Повтор отрезка диагонали1]") << Fixed2(g.Diagonals1Length);
    if (has(g.Diagonals2))
        out << QStringLiteral("[Стиль диагонали2]") << QString::number(g.Diagonals2Style)
            << QStringLiteral("[Повтор отрезка диагонали2]") << Fixed2(g.Diagonals2Length);
    if (has(g.Cross1))
        out << QStringLiteral("[Стиль поперечные1]") << QString::number(g.Cross1Style)
            << QStringLiteral("[Повтор отрезка поперечные1]") << Fixed2(g.Cross1Length)
            << QStringLiteral("[Шаг поперечные1]") << Fixed2(g.Cross1Step)
            << QStringLiteral("[Величина поперечные1]") << Fixed2(g.Cross1Size);
    // The second cross set's step is not written; the reader ignores it as well.
    if (has(g.Cross2))
        out << QStringLiteral("[Стиль поперечные2]") << QString::number(g.Cross2Style)
            << QStringLiteral("[Повтор отрезка поперечные2]") << Fixed2(g.Cross2Length)
            << QStringLiteral("[Величина поперечные2]") << Fixed2(g.Cross2Size);
    // One line, the colour; reading it back switches the fill on.
    if (g.FillOn)
        out << QStringLiteral("[Заливка]") << QString::number(g.FillColor);
    if (g.Captions.GetCount() > 0) {
        // Text step numbers are written only when the polygon has captions.
        out << QStringLiteral("[Шаг текст]") << QString::number(g.TextStepKind)
            << Fixed2(g.TextStepX) << Fixed2(g.TextStepY) << QStringLiteral("[Надписи]");
        WriteCaptions(out, g.Captions);
    }
}

void AddLoadTrail(const QString& filename, const QString& workname, TLmode lm, bool newStyle)
{
    // Opens the error trail's block for a failed load. The arguments are added only when the trail
    // records them, one a line.
    if (!trail_detail::BeginBlock(Module, "function TSymbols.LoadSymbol(const filename,workname:string; "
                                          "const lm:TLmode):boolean;"))
        return;
    if (!trail_detail::ArgumentsOn())
        return;
    trail_detail::AddLine(QStringLiteral("Arguments: filename:") + filename);
    trail_detail::AddLine(QStringLiteral("Arguments: workname:") + workname);
    trail_detail::AddLine(QStringLiteral("Arguments: lm:") + QString::number(lm));
    trail_detail::AddLine(newStyle ? QStringLiteral("Arguments: NewStyle: true")
                                   : QStringLiteral("Arguments: NewStyle: false"));
}

// The arguments of a failed write, each on a line of its own as the reports give them.
void AddSaveTrail(const QString& filename, TLmode lm)
{
    // Same for a failed save; the arguments are written as "name=value".
    if (!trail_detail::BeginBlock(Module, "procedure TSymbols.SaveSymbol(const filename:string; const lm:TLmode);"))
        return;
    if (!trail_detail::ArgumentsOn())
        return;
    trail_detail::AddLine(QStringLiteral("Arguments: filename=") + filename);
    trail_detail::AddLine(QStringLiteral("Arguments: lm=") + QString::number(lm));
}

}  // namespace

bool TSymbols::ReadSymbolFile(const QString& filename, const QStringList& lines, TLmode lm,
                              bool& newStyle)
{
    // The format is decided by the first line alone; an empty file is treated as older and then
    // fails the old header test.
    newStyle = !lines.isEmpty() && lines[0] == HeaderLine;
    int first = 0;
    if (newStyle) {
        // A current-format file of another kind, or one cut after its first line, is not this
        // kind's sign: false, nothing read.
        if (lines.size() < 2 || lines[1] != KindLines[lm])
            return false;
        first = 2;
    } else if (lines.isEmpty() || lines[0] != FirstOldHeader(lm)) {
        return false;
    }
    // The sign filled is the current item of the kind's list, the one LoadSymbol has just
    // appended.
    TSignReader reader(lm, newStyle, lm == lmPoint ? VpGPoints.Item : nullptr,
                       lm == lmLine ? VpGLines.Item : nullptr,
                       lm == lmPolygon ? VpGPolygons.Item : nullptr);
    int at = first;
    // at stays at the failing line, so the message can name it.
    try {
        for (; at < lines.size(); ++at)
            reader.Line(lines[at]);
        reader.Finish();
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Ошибка в файле условного знака ") + filename +
                        QStringLiteral(", строка ") + QString::number(at + 1) +
                        QStringLiteral(": ") + ExceptionMessage(e));
    }
    return true;
}

bool TSymbols::LoadSymbol(const QString& filename, const QString& workname, TLmode lm)
{
    // Starts true so that a trail written before the file is read reports the current format.
    bool newStyle = true;
    try {
        // An lm out of range returns false without a message or trail.
        if (lm < lmPoint || lm > lmPolygon)
            return false;
        const QString path = FindExistingPath(filename);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            ShowMsgDialog(QStringLiteral("Не найден файл!"),
                          QStringLiteral("При попытке загрузить условный знак не найден файл:") + filename);
            return false;
        }
        // A lone CR ends a line too, as on the platform the files come from: no value read
        // can then hold a line break, and every sign read can be written back.
        const QStringList lines = ReadTextFileLines(path, true);
        // The lines are folded into Loaded before it is known whether they form a sign, so a file
        // that then adds nothing still counts in RenderContext.
        NoteLoaded(workname, lm, lines);

        // AddItem leaves the list's cursor on the new sign, which ReadSymbolFile fills through
        // Item.
        WithList(lm, [&](auto& list) {
            list.AddItem();
            list.Item->Code = workname;
        });
        bool read = false;
        try {
            read = ReadSymbolFile(path, lines, lm, newStyle);
        } catch (...) {
            DeleteCurrentSign(lm);   // no half-read sign stays in the library
            throw;
        }
        // A file that is no sign of this kind leaves no empty sign behind.
        if (!read) {
            DeleteCurrentSign(lm);
            return false;
        }
        // The older file is rewritten under the same path; SaveSymbol's result is not used, so a
        // declined question keeps the sign loaded and the file in the older format.
        if (!newStyle)
            SaveSymbol(path, lm);
        return true;
    } catch (...) {
        // Any exception, including one SaveSymbol already traced, gets this block too before it
        // propagates.
        AddLoadTrail(filename, workname, lm, newStyle);
        throw;
    }
}

QStringList TSymbols::SymbolLines(TLmode lm) const
{
    QStringList out;
    // An lm out of range gives no lines at all, not even the headers.
    if (lm < lmPoint || lm > lmPolygon)
        return out;
    // With no current sign of the kind only the two header lines are returned.
    out << HeaderLine << KindLines[lm];
    if (lm == lmPoint && VpGPoints.Item)
        WritePoint(out, *VpGPoints.Item);
    else if (lm == lmLine && VpGLines.Item)
        WriteLine(out, *VpGLines.Item);
    else if (lm == lmPolygon && VpGPolygons.Item)
        WritePolygon(out, *VpGPolygons.Item);
    return out;
}

bool TSymbols::SaveSymbol(const QString& filename, TLmode lm)
{
    try {
        return WriteSymbolFile(filename, lm);
    } catch (...) {
        AddSaveTrail(filename, lm);
        throw;
    }
}

bool TSymbols::WriteSymbolFile(const QString& filename, TLmode lm)
{
    if (lm < lmPoint || lm > lmPolygon)
        return false;
    // Without a current sign there is nothing to write, and no question is asked.
    const bool hasCurrent = lm == lmPoint   ? VpGPoints.Item != nullptr
                            : lm == lmLine ? VpGLines.Item != nullptr
                                           : VpGPolygons.Item != nullptr;
    if (!hasCurrent)
        return false;
    QString target = filename;
    // The check ignores letter case, so a file differing only in case also counts as existing.
    if (FileExistsIgnoringCase(filename)) {
        QString value = filename;
        // The dialog edits the name in value; keeping it overwrites, changing it writes elsewhere.
        const TModalResult answer = InpStrDialogDefaultNo(
            value, QStringLiteral("Файл уже существует!"),
            QStringLiteral("Попытка перезаписать существующий файл:") + filename + QChar(13) +
                QStringLiteral("Варианты: перезаписать,изменить имя, отказаться"));
        // Only an explicit cancel stops the write; any other answer writes to the edited name.
        if (answer == mrCancel)
            return false;
        target = value;
    }
    // A name erased in the dialog, or one of blanks only, throws instead of writing.
    if (target.trimmed().isEmpty())
        throw Exception(QStringLiteral("Не задано имя файла условного знака"));
    // SymbolLines builds every line, and does its CheckText and font checks, before
    // WriteTextFileLines is called, so a text that cannot be stored throws before the file is
    // touched.
    WriteTextFileLines(target, SymbolLines(lm));
    return true;
}
