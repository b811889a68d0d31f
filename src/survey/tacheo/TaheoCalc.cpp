// The tacheometry computation: every observed row through the forward task from the
// station, the elevation from the vertical angle, and the semantics of the object made.
// The whole grid is read and checked before any object is returned, so a bad cell never
// leaves half a station in the plan.
#include "survey/tacheo/TaheoCalc.h"

#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/GeoServ.h"
#include "survey/Geodezy.h"

#include <cmath>
#include <limits>

namespace UnitInputTaheo {

namespace {

// The message StrToFlt throws for any text that PlainNumber rejects.
const QString BadNumber = QStringLiteral("Некорректный вид вещественного числа в строковом формате");

// GridColumns cells: the name in column 0, "+" in the sign column and "0" in every other cell.
QStringList DefaultRow(const QString& name, int signColumn)
{
    QStringList row;
    for (int c = 0; c < GridColumns; ++c)
        row << (c == 0 ? name : c == signColumn ? QStringLiteral("+") : QStringLiteral("0"));
    return row;
}

// The grid's columns by meaning.
struct RColumns {
    // Grid column index for each meaning: G and M are the degrees and minutes of an angle, S the
    // slope distance, Sign the vertical angle's sign, and V the target height.
    int AngleG, AngleM, S, Sign, VertG, VertM, V;
};
constexpr RColumns ClassicColumns{1, 2, 3, 4, 5, 6, 7};
// In the tacheometer grid the distance is column 1 and the target height column 2, ahead of the
// angles; ImportStation fills the rows in this layout.
constexpr RColumns TaheoColumns{3, 4, 1, 5, 6, 7, 2};

// Row and column are shown counted from 1. The exception stops CalculateObjects at the first bad
// cell, so no object list is returned.
[[noreturn]] void BadCell(int row, int column, const QString& text)
{
    throw Exception(QStringLiteral("Строка %1, столбец %2: \"%3\" - не число")
                        .arg(row + 1)
                        .arg(column + 1)
                        .arg(text));
}

// A row shorter than column reads as an empty string, which RealCell and IntegerCell then reject
// as not a number. row must be within rows.
const QString& Cell(const TTaheoRows& rows, int row, int column)
{
    static const QString empty;
    const QStringList& r = rows[row];
    return column < r.size() ? r[column] : empty;
}

// A real cell: either decimal separator, then the platform's conversion.
Extended RealCell(const TTaheoRows& rows, int row, int column)
{
    const QString& text = Cell(rows, row, column);
    QString fixed;
    Geodezy::FixDecimalSeparator(text, fixed);
    Extended value = 0;
    // isfinite also rejects an infinity or NaN that the conversion accepted.
    if (!TryStrToFloat(fixed, value) || !std::isfinite(value))
        BadCell(row, column, text);
    return value;
}

// No separator fix is done here: whole degrees must be written as an integer.
int IntegerCell(const TTaheoRows& rows, int row, int column)
{
    const QString& text = Cell(rows, row, column);
    int value = 0;
    if (!TryStrToInt(text, value))
        BadCell(row, column, text);
    return value;
}

// A name or code that would split the semantics string or the command fields.
bool SplitsFields(const QString& text)
{
    for (const QChar c : text)
        if (c == u';' || c == u'<' || c == u'>' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

// StrToFlt's own syntax: digits with at most one "," or "." and at most one leading sign.
bool PlainNumber(const QString& s)
{
    // Examples: "-12,5" has 3 digits and 1 separator and passes; "1e5", "+" (no digits) and
    // "1.2.3" (two separators) fail.
    int digits = 0, separators = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u',' || c == u'.')
            ++separators;
        else if (!((c == u'+' || c == u'-') && i == 0))
            return false;
    }
    return digits > 0 && separators <= 1;
}

struct RFieldRange {
    const char* Name;
    Extended Min, Max;
    const char* Unit;
};

const RFieldRange& RangeOf(TStationField field)
{
    // The row is picked by the field's integer value, so the rows' order is the enum's order.
    static const RFieldRange ranges[] = {
        {"высота цели", -1000, 1000, " м"},
        {"наклонное расстояние", 0, 100000, " м"},
        {"вертикальный угол", 0, 360, "°"},
        {"горизонтальный угол", 0, 360, "°"},
        {"высота инструмента", -1000, 1000, " м"},
    };
    return ranges[int(field)];
}

} // namespace

TFieldCheck CheckStationField(const QString& text, TStationField field, Extended& value)
{
    // PlainNumber runs first, so forms such as exponents are refused even where the conversion
    // might accept them.
    if (!PlainNumber(text))
        return TFieldCheck::NotNumber;
    QString fixed;
    Geodezy::FixDecimalSeparator(text, fixed);
    Extended v = 0;
    if (!TryStrToFloat(fixed, v))
        return TFieldCheck::NotNumber;
    const RFieldRange& range = RangeOf(field);
    // Both bounds are inclusive: 360 passes as an angle, 360.5 is out of range.
    if (!(v >= range.Min && v <= range.Max))
        return TFieldCheck::OutOfRange;
    value = v;
    return TFieldCheck::Value;
}

// line is the file line shown in the message. The result is the value, or an exception telling
// "not a number" apart from "out of range".
Extended StationFieldValue(const QString& text, TStationField field, int line)
{
    Extended value = 0;
    const TFieldCheck check = CheckStationField(text, field, value);
    if (check == TFieldCheck::Value)
        return value;
    const RFieldRange& range = RangeOf(field);
    const QString what = QStringLiteral("Строка %1 файла: %2 \"%3\"")
                             .arg(line)
                             .arg(QString::fromUtf8(range.Name), text);
    if (check == TFieldCheck::NotNumber)
        throw Exception(what + QStringLiteral(" - не число"));
    throw Exception(what + QStringLiteral(" вне пределов от %1 до %2%3")
                               .arg(double(range.Min))
                               .arg(double(range.Max))
                               .arg(QString::fromUtf8(range.Unit)));
}

QStringList SetDefLine(const QString& name) { return DefaultRow(name, ClassicSignColumn); }

QStringList SetDefLine2(const QString& name) { return DefaultRow(name, TaheoSignColumn); }

QString NextRowName(const QString& name)
{
    // Example: "41" gives "42"; "A1", or the largest long long, gives "1".
    if (!Geodezy::AllDigits(name))
        return QStringLiteral("1");
    bool ok = false;
    const qlonglong n = name.toLongLong(&ok);
    return ok && n < std::numeric_limits<qlonglong>::max() ? QString::number(n + 1)
                                                          : QStringLiteral("1");
}

QString NamePart(const QString& name)
{
    const qsizetype slash = name.indexOf(u'/');
    return slash < 0 ? name : name.left(slash);
}

QString CodeItem(const QString& name)
{
    // Example: "12/ab cd" gives "ИИab;"; "12/" and a name without a slash give an empty string.
    // The code ends at the first blank.
    const qsizetype slash = name.indexOf(u'/');
    if (slash < 0)
        return QString();
    QString code = name.mid(slash + 1);
    const qsizetype blank = code.indexOf(u' ');
    if (blank >= 0)
        code.truncate(blank);
    return code.isEmpty() ? QString() : QStringLiteral("ИИ") + code + u';';
}

Extended StrToFlt(const QString& s)
{
    // Gives TTrailGuard the unit, the signature and s for the duration of the call.
    TTrailGuard guard("UnitInputTaheo", "function StrToFlt(const s:string):extended;",
                      TrailArg("s", s));
    if (!PlainNumber(s))
        throw Exception(BadNumber);
    QString fixed;
    Geodezy::FixDecimalSeparator(s, fixed);
    return StrToFloat(fixed);
}

TGeoAngle SightDirection(Extended horizontalAngle, const RTaheoSettings& s)
{
    // Direction angles are used as read. Otherwise the orientation comes from the orientation
    // point's and station's coordinates, or from the typed degrees and minutes, turned by 180 when
    // StationToPoint is set.
    if (s.DirectionAngles)
        return horizontalAngle;
    TGeoAngle alpha0 = 0;
    if (s.OrientByCoord) {
        Extended distance = 0;
        OGZ(s.OrX, s.OrY, s.X0, s.Y0, distance, alpha0);
    } else {
        alpha0 = Geodezy::GMToDegrees(s.AlphaG, double(s.AlphaM));
        if (s.StationToPoint)
            alpha0 = fNormalAngle(alpha0 + 180);
    }
    // The measured angle is read clockwise from the sight towards the orientation point.
    return NextDirAngle(alpha0, horizontalAngle, atLeft);
}

std::vector<RTaheoObject> CalculateObjects(const TTaheoRows& rows, const RTaheoSettings& s)
{
    const RColumns col = s.TaheoGrid ? TaheoColumns : ClassicColumns;
    // The grid's last row is left out: ImportStation always ends the grid with a fresh default
    // row. The minimum point counts are checked only for lines and polygons.
    const int count = int(rows.size()) - 1;
    if (s.Objects == toLine && count < 2)
        throw Exception(QStringLiteral("Для линейного объекта нужны хотя бы 2 точки"));
    if (s.Objects == toPolygon && count < 3)
        throw Exception(QStringLiteral("Для площадного объекта нужны хотя бы 3 точки"));

    // Checked once before any row; ';' is allowed here because s.Sem goes in as whole semantics
    // items.
    for (const QChar c : s.Sem)
        if (c == u'<' || c == u'>' || c == u'\r' || c == u'\n')
            throw Exception(QStringLiteral("Семантика \"%1\" не может содержать символы < >")
                                .arg(s.Sem));

    std::vector<RTaheoObject> objects;
    for (int r = 0; r < count; ++r) {
        RTaheoObject o;
        o.Name = Cell(rows, r, 0);
        const QString number = NamePart(o.Name);   // the classic grid drops the code
        const QString code = s.TaheoGrid ? CodeItem(o.Name) : QString();
        // Strips the "ИИ" prefix and the ';': "ИИab;" (5 characters) gives mid(2, 2) = "ab".
        const QString typedCode = code.isEmpty() ? QString() : code.mid(2, code.size() - 3);
        // Only a piket puts the number and code into its semantics, so only then are they checked.
        if (s.Objects == toPiket && (SplitsFields(number) || SplitsFields(typedCode)))
            throw Exception(QStringLiteral("Строка %1: название \"%2\" не может содержать "
                                           "символы ; < >")
                                .arg(r + 1)
                                .arg(o.Name));

        const Extended S = RealCell(rows, r, col.S);
        const Extended A = Geodezy::GMToDegrees(IntegerCell(rows, r, col.AngleG),
                                                double(RealCell(rows, r, col.AngleM)));
        const TGeoAngle alpha = SightDirection(A, s);
        Extended d = S;
        if (s.Full) {
            double nu = Geodezy::GMToDegrees(IntegerCell(rows, r, col.VertG),
                                             double(RealCell(rows, r, col.VertM)));
            if (Cell(rows, r, col.Sign) == u"-")
                nu = -nu;
            // A zenith reading becomes an elevation, e.g. 85° gives 5°. In the 360 mode, readings
            // above 270 become negative, e.g. 355° gives -5°.
            if (s.TaheoGrid && s.Vertical == vcZenith0)
                nu = 90 - nu;
            else if (s.TaheoGrid && s.Vertical == vc360 && nu > 270)
                nu -= 360;
            const Extended V = RealCell(rows, r, col.V);
            const double radians = Geodezy::DegreesToRadians(nu);
            // Example: S=100 and nu=30° give d≈86.60 and h=50.00. The target height V is held in
            // millimetres, so V=1500 takes off 1.5 m. Without Full, d stays S and o.H keeps its
            // initial value.
            d = S * std::cos(radians);
            const Extended h = d * Geodezy::Tangent(radians);
            o.H = h + s.Hst + s.I - V / 1000;
        }
        o.Position = PGZ(GeoPoint(s.X0, s.Y0), d, alpha);
        // A non-finite position or height, for instance from huge values, is reported against the
        // row's distance cell.
        if (!std::isfinite(o.Position.X) || !std::isfinite(o.Position.Y) || !std::isfinite(o.H))
            BadCell(r, col.S, Cell(rows, r, col.S));

        // Built for every row, but only used where Full is set.
        const QString H = QStringLiteral("ИВ") + FloatToFixed(o.H, 2) + u';';
        switch (s.Objects) {
        case toPiket:
            o.Semantics = QStringLiteral("ПКТ/ИН") + number + u';' + (s.Full ? H : QString()) + code;
            break;
        case toPoint:
            o.Semantics = s.Full ? s.Sem + u';' + H : s.Sem;
            break;
        default:
            o.Semantics = s.Sem;
            break;
        }
        objects.push_back(o);
    }
    return objects;
}

void ImportStation(const TTotalStationFile& file, int station, TTaheoRows& rows,
                   QString& instrumentHeight)
{
    const bool sdr = file.Format == TTotalStationFormat::Sdr;
    // The grid restarts with one default row named "1". Each observation fills the last row, then
    // appends the next one.
    rows = {SetDefLine2(QStringLiteral("1"))};
    int heightLine = 0;
    const QString height = file.InstrumentHeight(station, &heightLine);
    // The height goes on as text into the window's number field, which would read a
    // foreign text as 0 and put a height of twenty digits into every elevation: only
    // here is its line known to refuse it by.
    if (!height.isEmpty())
        StationFieldValue(height, TStationField::InstrumentHeight, heightLine);
    // For SDR files the height is passed on even when empty; other formats leave instrumentHeight
    // as it was when the file has none.
    if (sdr || !height.isEmpty())
        instrumentHeight = height;

    // Whole degrees and minutes with three decimals into two cells.
    const auto angle = [](const QString& text, TStationField field, int line, QString& degrees,
                          QString& minutes) {
        int g = 0;
        Extended m = 0;
        GG_GM(g, m, StationFieldValue(text, field, line));
        degrees = QString::number(g);
        minutes = FloatToFixed(m, 3);
    };
    for (const RFieldObservation& o : file.Observations(station)) {
        QStringList& row = rows.last();
        row[0] = o.Target;
        if (sdr || !o.SlopeDistance.isEmpty()) {
            if (!o.SlopeDistance.isEmpty())
                StationFieldValue(o.SlopeDistance, TStationField::SlopeDistance, o.DistanceLine);
            row[1] = o.SlopeDistance;
        }
        if (sdr || !o.TargetHeight.isEmpty()) {
            // Millimetres, whole: within the field's range the product is exact enough
            // and far inside a long long.
            const Extended height =
                StationFieldValue(o.TargetHeight, TStationField::TargetHeight, o.HeightLine);
            // Example: 1.5 m becomes "1500".
            row[2] = QString::number(qlonglong(std::nearbyint(height * 1000)));
        }
        if (sdr || !o.HorizontalAngle.isEmpty())
            angle(o.HorizontalAngle, TStationField::CircleReading, o.HorizontalLine, row[3], row[4]);
        // The sign cell is always "+": the zenith angle goes in as read, within 0..360.
        row[5] = QStringLiteral("+");
        if (sdr || !o.VerticalAngle.isEmpty())
            angle(o.VerticalAngle, TStationField::ZenithAngle, o.VerticalLine, row[6], row[7]);
        // The next row is named after this one, e.g. "17" gives "18" and "A" gives "1".
        rows << SetDefLine2(NextRowName(row[0]));
    }
}

} // namespace UnitInputTaheo
