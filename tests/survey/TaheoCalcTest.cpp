// The tacheometry computation against cases worked by hand (d = S cos v, h = d tan v,
// X = X0 + d cos a, Y = Y0 + d sin a), the names with their codes, the number check and
// the import of one station into the tacheometric rows.
#include "SurveyTestSupport.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "platform/Platform.h"
#include "survey/tacheo/TaheoCalc.h"

#include <gtest/gtest.h>

using namespace UnitInputTaheo;

namespace {

// The locale's separator for one test.
class TSeparator {
public:
    // Sets the global DecimalSeparator for its lifetime and puts the saved one back when
    // destroyed. Parsing and the formatted heights then do not depend on the machine's locale or
    // on the test run before.
    explicit TSeparator(char c) : Saved(DecimalSeparator) { DecimalSeparator = QLatin1Char(c); }
    ~TSeparator() { DecimalSeparator = Saved; }

private:
    QChar Saved;
};

// A classic row: name, horizontal angle, S, sign, vertical angle, V.
QStringList Classic(const char* name, const char* g, const char* m, const char* s,
                    const char* sign = "+", const char* vg = "0", const char* vm = "0",
                    const char* v = "0")
{
    // The name and sign go through fromUtf8 because they may be non-ASCII, such as the en dash in
    // SignCell; the numeric cells are plain ASCII.
    return {QString::fromUtf8(name), g, m, s, QString::fromUtf8(sign), vg, vm, v};
}

// A tacheometric row: name, S, V, horizontal angle, sign, vertical angle.
QStringList Taheo(const char* name, const char* s, const char* v, const char* g, const char* m,
                  const char* sign, const char* vg, const char* vm)
{
    // The same eight cells as a classic row, in another order; the vertical angle has degrees and
    // minutes only.
    return {QString::fromUtf8(name), s, v, g, m, QString::fromUtf8(sign), vg, vm};
}

// The rows with the entry row after them.
TTaheoRows WithEntry(TTaheoRows rows)
{
    // As the cases show, the computation yields nothing for the last row, the entry row, so every
    // table handed to it ends with one. The entry row's name 9 plays no part.
    rows << SetDefLine2(QStringLiteral("9"));
    return rows;
}

} // namespace

TEST(TaheoCalc, NewRowsAndTheirNames)
{
    // The classic default row has the sign fifth and the tacheometric one sixth, matching Classic
    // and Taheo above.
    EXPECT_EQ(SetDefLine(QStringLiteral("5")),
              QStringList({"5", "0", "0", "0", "+", "0", "0", "0"}));
    EXPECT_EQ(SetDefLine2(QStringLiteral("5")),
              QStringList({"5", "0", "0", "0", "0", "+", "0", "0"}));
    struct Case { const char* name; const char* next; };
    // A name of digits only is counted up with its leading zeros dropped, so "007" gives "8".
    // Anything else restarts at "1": letters, an empty name, a slash, a sign, and also a run of 23
    // nines.
    const Case cases[] = {{"99", "100"}, {"1", "2"}, {"007", "8"}, {"A1", "1"}, {"", "1"},
                          {"12/K", "1"}, {"-3", "1"}, {"99999999999999999999999", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextRowName(QString::fromUtf8(c.name)), QString::fromUtf8(c.next));
    }
}

TEST(TaheoCalc, NameAndCodeSplit)
{
    struct Case { const char* name; const char* part; const char* code; };
    // NamePart keeps what comes before the first slash. CodeItem takes what follows the slash up
    // to the first blank and wraps it as ИИ…;. So "12/забор 1" gives ИИзабор;, a blank straight
    // after the slash gives no item, and later slashes stay in the code.
    const Case cases[] = {
        {"12", "12", ""},
        {"12/K5", "12", "ИИK5;"},
        {"12/забор 1", "12", "ИИзабор;"},
        {"12/", "12", ""},
        {"12/ x", "12", ""},
        {"/K", "", "ИИK;"},
        {"1/a/b", "1", "ИИa/b;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NamePart(QString::fromUtf8(c.name)), QString::fromUtf8(c.part));
        EXPECT_EQ(CodeItem(QString::fromUtf8(c.name)), QString::fromUtf8(c.code));
    }
}

TEST(TaheoCalc, StrToFltTakesDigitsOneSeparatorAndALeadingSign)
{
    const TSeparator separator(',');
    struct Case { const char* text; bool ok; Extended value; };
    // With a comma as the locale's separator, a point is taken as well. At most one separator, at
    // most one leading sign, at least one digit and nothing else are allowed: no blanks, exponent
    // or digit groups.
    const Case cases[] = {
        {"12.5", true, 12.5L}, {"12,5", true, 12.5L}, {"-3", true, -3}, {"+0.25", true, 0.25L},
        {"7", true, 7}, {".5", true, 0.5L},
        {"", false, 0}, {"-", false, 0}, {".", false, 0}, {"1.2.3", false, 0}, {"1,2.3", false, 0},
        {" 1", false, 0}, {"1 ", false, 0}, {"1e3", false, 0}, {"1-", false, 0}, {"--1", false, 0},
        {"1 000", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok) {
            EXPECT_EQ(StrToFlt(QString::fromUtf8(c.text)), c.value);
            continue;
        }
        // The exception is caught by hand rather than with EXPECT_THROW, so its message can be
        // compared too.
        try {
            StrToFlt(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, QStringLiteral("Некорректный вид вещественного числа в строковом формате"));
        }
    }
}

TEST(TaheoCalc, StrToFltLeavesItsTrail)
{
    // ErrorInfo may be absent. It is made for this test only and removed again, so the global is
    // left as it was found.
    const bool hadTrail = bool(ErrorInfo);
    if (!hadTrail)
        ErrorInfo = std::make_unique<QStringList>();
    // With LogArguments at 1, the trail records the argument value, here 1x. std::exchange keeps
    // the old setting for restoring afterwards.
    const std::uint8_t savedLog = std::exchange(LogArguments, std::uint8_t(1));
    ErrorInfo->clear();
    EXPECT_THROW(StrToFlt(QStringLiteral("1x")), Exception);
    // Joined with '|' so the three trail entries expected in order can be matched as one string.
    const QString trail = ErrorInfo->join(u'|');
    ErrorInfo->clear();
    LogArguments = savedLog;
    if (!hadTrail)
        ErrorInfo.reset();
    EXPECT_TRUE(trail.contains(QStringLiteral("Module name: UnitInputTaheo|function StrToFlt(const "
                                              "s:string):extended;|Argument s=1x")))
        << trail.toStdString();
}

// Orientation: measured angles from the orientation point or a direction angle, or
// direction angles as typed.
TEST(TaheoCalc, SightDirections)
{
    struct Case {
        const char* name;
        bool direction, byCoord, stationToPoint;
        Extended orX, orY;
        int alphaG;
        Extended alphaM, angle, expected;
    };
    // Worked cases, with the station at the origin. By angle from point to station: 0 is reversed
    // to 180, plus 90 gives 270. With minutes: 10°30' is 10.5, reversed to 190.5, plus 200 gives
    // 390.5, reduced to 30.5. Station to point adds 90 to 0 directly. Direction angles come back
    // as typed.
    const Case cases[] = {
        // From (100, 0) towards the station (0, 0) runs 180; 180 + 90 - 180.
        {"by point", false, true, false, 100, 0, 0, 0, 90, 90},
        {"by angle, point to station", false, false, false, 0, 0, 0, 0, 90, 270},
        {"by angle, station to point", false, false, true, 0, 0, 0, 0, 90, 90},
        {"by angle with minutes", false, false, false, 0, 0, 10, 30, 200, 30.5L},
        {"direction angles", true, true, false, 100, 0, 0, 0, 123.25L, 123.25L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RTaheoSettings s;
        s.DirectionAngles = c.direction;
        s.OrientByCoord = c.byCoord;
        s.StationToPoint = c.stationToPoint;
        s.OrX = c.orX;
        s.OrY = c.orY;
        s.AlphaG = c.alphaG;
        s.AlphaM = c.alphaM;
        // EXPECT_NEAR works in double, so both sides are converted from Extended.
        EXPECT_NEAR(double(SightDirection(c.angle, s)), double(c.expected), 1e-9);
    }
}

// One table of rows through the whole computation. Expected values worked by hand:
// - (0, 0) oriented on (100, 0), 90°00', 10 in the short form lands at (0, 10);
// - S 100, +30°00', V 1500, station 10, instrument 1.5: d = 86.60, h = 50.00, H = 60.00;
// - station (1000, 2000) on (1100, 2100): a0 = 225, 45°30.0' gives a = 90.5;
//   S 123.456, -2°15.0': d = 123.36082, h = -4.84686, H = 150 + 1.45 - 1.5 + h = 145.10314,
//   X = 998.92349, Y = 2123.35612; the same with a zenith angle of 92°15.0';
// - a zenith angle of 90° is a horizontal sight; 350° on the full circle is -10°.
TEST(TaheoCalc, RowsComputedAsWorkedByHand)
{
    const TSeparator separator(',');
    struct Case {
        const char* name;
        bool taheo, full;
        TVerticalCount vertical;
        Extended x0, y0, orX, orY, hst, i;
        QStringList row;
        Extended x, y, h, d;   // d: the horizontal distance from the station
        const char* sem;
    };
    // The short form ignores the vertical angle and adds no ИВ item, so point 1 lies 10 from the
    // station at 90° with H 0. The full form prints H with two decimals and the locale's comma, as
    // in ИВ60,00. The zenith case reads 92°15' as -2°15' and gives the same point as the classic
    // row.
    const Case cases[] = {
        {"short form", false, false, vcNormal, 0, 0, 100, 0, 0, 0,
         Classic("1", "90", "0", "10"), 0, 10, 0, 10, "ПКТ/ИН1;"},
        {"full form", false, true, vcNormal, 0, 0, 100, 0, 10, 1.5L,
         Classic("7", "0", "0", "100", "+", "30", "0", "1500"), 86.6025404L, 0, 60, 86.6025404L,
         "ПКТ/ИН7;ИВ60,00;"},
        {"independent, classic", false, true, vcNormal, 1000, 2000, 1100, 2100, 150, 1.45L,
         Classic("3", "45", "30.0", "123.456", "-", "2", "15.0", "1500"), 998.9234874L,
         2123.3561227L, 145.1031402L, 123.3608199L, "ПКТ/ИН3;ИВ145,10;"},
        {"independent, zenith", true, true, vcZenith0, 1000, 2000, 1100, 2100, 150, 1.45L,
         Taheo("3/K1", "123,456", "1500", "45", "30", "+", "92", "15"), 998.9234874L,
         2123.3561227L, 145.1031402L, 123.3608199L, "ПКТ/ИН3;ИВ145,10;ИИK1;"},
        {"zenith 90", true, true, vcZenith0, 0, 0, 100, 0, 0, 0,
         Taheo("4", "25", "0", "0", "0", "+", "90", "0"), 25, 0, 0, 25, "ПКТ/ИН4;ИВ0,00;"},
        {"full circle 350", true, true, vc360, 0, 0, 100, 0, 0, 0,
         Taheo("5", "100", "0", "0", "0", "+", "350", "0"), 98.4807753L, 0, -17.3648178L,
         98.4807753L, "ПКТ/ИН5;ИВ-17,36;"},
        // The full circle and the zenith reading belong to the tacheometric grid only.
        {"classic ignores zenith", false, true, vcZenith0, 0, 0, 100, 0, 0, 0,
         Classic("6", "0", "0", "100", "+", "30", "0", "0"), 86.6025404L, 0, 50, 86.6025404L,
         "ПКТ/ИН6;ИВ50,00;"},
        // The classic grid drops the code after the slash.
        {"classic drops code", false, false, vcNormal, 0, 0, 100, 0, 0, 0,
         Classic("8/K1", "0", "0", "5"), 5, 0, 0, 5, "ПКТ/ИН8;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RTaheoSettings s;
        s.TaheoGrid = c.taheo;
        s.Full = c.full;
        s.Vertical = c.vertical;
        s.X0 = c.x0;
        s.Y0 = c.y0;
        s.OrX = c.orX;
        s.OrY = c.orY;
        s.Hst = c.hst;
        s.I = c.i;
        const auto objects = CalculateObjects(WithEntry({c.row}), s);
        // Exactly one object is expected, because the entry row added by WithEntry yields none.
        ASSERT_EQ(objects.size(), 1u);
        const RTaheoObject& o = objects[0];
        EXPECT_NEAR(double(o.Position.X), double(c.x), 1e-6);
        EXPECT_NEAR(double(o.Position.Y), double(c.y), 1e-6);
        EXPECT_NEAR(double(o.H), double(c.h), 1e-6);
        // The horizontal distance is checked as the distance from the station to the computed
        // position.
        const Extended dx = o.Position.X - c.x0, dy = o.Position.Y - c.y0;
        EXPECT_NEAR(std::sqrt(double(dx * dx + dy * dy)), double(c.d), 1e-6);
        EXPECT_EQ(o.Semantics, QString::fromUtf8(c.sem));
    }
}

// Only "-" exactly makes the vertical angle negative.
TEST(TaheoCalc, SignCell)
{
    struct Case { const char* sign; Extended h; };
    // The row is at 30° with S 100, so the height is 100 sin 30 = 50. The en dash, "-1", an empty
    // cell and " -" all count as plus. DirectionAngles spares the orientation.
    const Case cases[] = {{"-", -50}, {"+", 50}, {"–", 50}, {"-1", 50}, {"", 50}, {" -", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        RTaheoSettings s;
        s.TaheoGrid = false;
        s.DirectionAngles = true;
        const auto objects = CalculateObjects(
            WithEntry({Classic("1", "0", "0", "100", c.sign, "30", "0", "0")}), s);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_NEAR(double(objects[0].H), double(c.h), 1e-9);
    }
}

TEST(TaheoCalc, SemanticsByObjectKindAndForm)
{
    const TSeparator separator('.');
    // At 10° the heights are 10 sin 10 = 1.74 and 20 sin 10 = 3.47, printed with the point set
    // above; at 0° the height is 0.00.
    const TTaheoRows rows = WithEntry({Taheo("1/K", "10", "0", "0", "0", "+", "10", "0"),
                                       Taheo("2", "20", "0", "0", "0", "+", "10", "0"),
                                       Taheo("3", "30", "0", "0", "0", "+", "0", "0")});
    struct Case {
        TTaheoObjects objects;
        bool full;
        std::vector<const char*> sems;
    };
    // Pickets get ПКТ/ИН with the name, plus the height item in the full form and the code item
    // when the name has one. Point objects take ДРВ, with ;ИВ…; added only in the full form. Lines
    // and polygons take ДРВ alone whatever the form, and no kind but pickets keeps the code.
    const Case cases[] = {
        {toPiket, false, {"ПКТ/ИН1;ИИK;", "ПКТ/ИН2;", "ПКТ/ИН3;"}},
        {toPiket, true, {"ПКТ/ИН1;ИВ1.74;ИИK;", "ПКТ/ИН2;ИВ3.47;", "ПКТ/ИН3;ИВ0.00;"}},
        // Each height item is added to the chosen semantics afresh, never accumulated.
        {toPoint, true, {"ДРВ;ИВ1.74;", "ДРВ;ИВ3.47;", "ДРВ;ИВ0.00;"}},
        {toPoint, false, {"ДРВ", "ДРВ", "ДРВ"}},
        {toLine, true, {"ДРВ", "ДРВ", "ДРВ"}},
        {toPolygon, false, {"ДРВ", "ДРВ", "ДРВ"}},
    };
    for (const Case& c : cases) {
        // One number per case for the trace: the kind times ten, plus the form.
        SCOPED_TRACE(int(c.objects) * 10 + c.full);
        RTaheoSettings s;
        s.DirectionAngles = true;
        s.Objects = c.objects;
        s.Full = c.full;
        s.Sem = QStringLiteral("ДРВ");
        const auto objects = CalculateObjects(rows, s);
        ASSERT_EQ(objects.size(), c.sems.size());
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(objects[i].Semantics, QString::fromUtf8(c.sems[i]));
    }
}

TEST(TaheoCalc, OnlyTheEntryRowGivesNothing)
{
    RTaheoSettings s;
    // Neither the entry row alone nor an empty table gives an object, and neither is refused.
    EXPECT_TRUE(CalculateObjects({SetDefLine2(QStringLiteral("1"))}, s).empty());
    EXPECT_TRUE(CalculateObjects({}, s).empty());
}

// Every cell read is checked before anything is returned; the message names the row
// and the column. Cells the form does not read are not checked.
TEST(TaheoCalc, BadCellsAreNamedAndNothingIsReturned)
{
    const QStringList good = Classic("1", "10", "0", "5", "+", "1", "0", "0");
    struct Case {
        const char* name;
        int column;
        const char* text;
        bool full;
        TTaheoObjects objects;
        const char* message;   // empty: accepted
    };
    // Rows and columns are named from 1: the bad row is the third of the table, and cell index 3
    // is column 4. The short form reads neither V nor the vertical degrees, so junk there passes.
    // The name check applies to pickets and not to point objects.
    const Case cases[] = {
        {"empty distance", 3, "", true, toPiket, "Строка 3, столбец 4: \"\" - не число"},
        {"fraction in degrees", 1, "10.5", true, toPiket, "Строка 3, столбец 2: \"10.5\" - не число"},
        {"word in minutes", 2, "abc", true, toPiket, "Строка 3, столбец 3: \"abc\" - не число"},
        {"bad V", 7, "1,5,0", true, toPiket, "Строка 3, столбец 8: \"1,5,0\" - не число"},
        {"bad V, short form", 7, "x", false, toPiket, ""},
        {"vertical degrees, short form", 5, "x", false, toPiket, ""},
        {"semicolon in a picket name", 0, "1;2", true, toPiket,
         "Строка 3: название \"1;2\" не может содержать символы ; < >"},
        {"bracket in a picket name", 0, "a<b", true, toPiket,
         "Строка 3: название \"a<b\" не может содержать символы ; < >"},
        {"semicolon in a point object's name", 0, "1;2", true, toPoint, ""},
        {"out of range", 3, "1e99999", true, toPiket, "Строка 3, столбец 4: \"1e99999\" - не число"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList bad = good;
        // Only one cell of the third row differs from the good row.
        bad[c.column] = QString::fromUtf8(c.text);
        RTaheoSettings s;
        s.TaheoGrid = false;
        s.Full = c.full;
        s.Objects = c.objects;
        s.Sem = QStringLiteral("ДРВ");
        const TTaheoRows rows = WithEntry({good, good, bad, good});
        if (!*c.message) {
            // An accepted table gives one object per row before the entry row, four here.
            EXPECT_EQ(CalculateObjects(rows, s).size(), 4u);
            continue;
        }
        try {
            CalculateObjects(rows, s);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, QString::fromUtf8(c.message));
        }
    }
    // A chosen semantics that would shift the command fields.
    RTaheoSettings point;
    point.Objects = toPoint;
    point.Sem = QStringLiteral("ДРВ<1>");
    try {
        CalculateObjects({SetDefLine2("1")}, point);
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Семантика \"ДРВ<1>\" не может содержать символы < >"));
    }
    // The code after the slash on the tacheometric grid is checked as well.
    RTaheoSettings s;
    try {
        CalculateObjects(WithEntry({Taheo("1/a>b", "1", "0", "0", "0", "+", "0", "0")}), s);
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Строка 1: название \"1/a>b\" не может содержать символы ; < >"));
    }
}

TEST(TaheoCalc, LinesNeedTwoRowsAndPolygonsThree)
{
    const QStringList row = Classic("1", "10", "0", "5");
    struct Case { TTaheoObjects objects; int rows; const char* message; };
    // The counts are of rows before the entry row. One row is too few for a line and two are too
    // few for a polygon, while a point object with no rows gives no objects and no message.
    const Case cases[] = {
        {toLine, 1, "Для линейного объекта нужны хотя бы 2 точки"},
        {toLine, 2, ""},
        {toPolygon, 2, "Для площадного объекта нужны хотя бы 3 точки"},
        {toPolygon, 3, ""},
        {toPoint, 0, ""},
    };
    for (const Case& c : cases) {
        // The message serves as the trace label; the accepted cases share an empty one.
        SCOPED_TRACE(c.message);
        RTaheoSettings s;
        s.TaheoGrid = false;
        s.Objects = c.objects;
        TTaheoRows rows;
        for (int i = 0; i < c.rows; ++i)
            rows << row;
        rows = WithEntry(rows);
        if (!*c.message) {
            EXPECT_EQ(CalculateObjects(rows, s).size(), size_t(c.rows));
            continue;
        }
        try {
            CalculateObjects(rows, s);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, QString::fromUtf8(c.message));
        }
    }
}

// ---- Import ----

TEST(TaheoImport, SdrStationIntoTacheometricRows)
{
    const TSeparator separator('.');
    // SdrRecord puts each field at its column: the station name at 5 and the instrument height at
    // 69. The 03NM record sets the target height 1.700, which both sightings then carry.
    const QString line02 = SdrRecord("02TP", {{5, "ST1"}, {69, "1.450"}}, 75);
    const QString nm = SdrRecord("03NM", {{5, "1.700"}}, 20);
    const QString f1 = SdrRecord("09F1", {{5, "ST1"}, {21, "P2"}, {37, "30.000"}, {53, "88.2500"},
                                          {69, "120.5000"}, {87, "K12"}});
    const QString f2 = SdrRecord("09F1", {{5, "ST1"}, {21, "P3"}, {37, "12.500"}, {53, "91.0000"},
                                          {69, "300.0000"}}, 84);
    const TTotalStationFile file({line02, nm, f1, f2, line02}, TTotalStationFormat::Sdr);
    TTaheoRows rows;
    QString height = QStringLiteral("9");
    ImportStation(file, 0, rows, height);
    // The height argument takes the station's instrument height as its text, 1.450.
    EXPECT_EQ(height, QStringLiteral("1.450"));
    ASSERT_EQ(rows.size(), 3);
    // Traced: the distance is copied as read, and the target height of 1.700 m becomes 1700. The
    // circle reading of 120.5° splits into 120 and 30.000 minutes, the zenith of 88.25° into 88
    // and 15.000, and the code K12 at column 87 is joined to the name after a slash. The entry row
    // after P3 is named 1.
    EXPECT_EQ(rows[0], QStringList({"P2/K12", "30.000", "1700", "120", "30.000", "+", "88", "15.000"}));
    EXPECT_EQ(rows[1], QStringList({"P3", "12.500", "1700", "300", "0.000", "+", "91", "0.000"}));
    EXPECT_EQ(rows[2], SetDefLine2(QStringLiteral("1")));

    // The second station has no observation: one default row.
    ImportStation(file, 1, rows, height);
    EXPECT_EQ(rows, TTaheoRows({SetDefLine2(QStringLiteral("1"))}));
}

TEST(TaheoImport, Dc1StationRowsStartFromDefaults)
{
    const TSeparator separator('.');
    // The records go by prefix: STA opens a station, INH gives the instrument height, PPD a point,
    // RTD, RTV and RTH its readings, and PPH its target height.
    const TTotalStationFile file(
        {"STA S1", "INH 1.55", "PPD 1", "RTD 10.5", "RTV 89.5", "RTH 120.25", "PPH 1.3",
         "PPD 2", "RTD 7,25", "RTH 200", "PPD 3", "RTD", "RTV 91"},
        TTotalStationFormat::Dc1);
    TTaheoRows rows;
    QString height;
    ImportStation(file, 0, rows, height);
    EXPECT_EQ(height, QStringLiteral("1.55"));
    ASSERT_EQ(rows.size(), 3);
    // PPH 1.3 follows the readings of point 1 yet still applies to it, as 1300. The distance text
    // is copied as read, so "7,25" keeps its comma in row 2.
    EXPECT_EQ(rows[0], QStringList({"1", "10.5", "1300", "120", "15.000", "+", "89", "30.000"}));
    // No vertical angle and no target height: the row's defaults stay.
    EXPECT_EQ(rows[1], QStringList({"2", "7,25", "0", "200", "0.000", "+", "0", "0"}));
    // Point 3, with an empty RTD, comes back as a default row named 3.
    EXPECT_EQ(rows[2], SetDefLine2(QStringLiteral("3")));
}

TEST(TaheoImport, MalformedAngleStopsAtItsObservation)
{
    const TTotalStationFile file({"STA S1", "PPD 1", "RTD 10", "RTH 10", "PPD 2", "RTD 5",
                                  "RTH 1x", "PPD 3", "RTD 5"},
                                 TTotalStationFormat::Dc1);
    TTaheoRows rows;
    QString height = QStringLiteral("2");
    try {
        ImportStation(file, 0, rows, height);
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        // File lines are counted from 1, so the bad RTH on the seventh line is the one named. The
        // rows read up to it stay in rows: points 1 and 2.
        EXPECT_EQ(e.Message, QStringLiteral("Строка 7 файла: горизонтальный угол \"1x\" - не число"));
    }
    EXPECT_EQ(height, QStringLiteral("2"));   // no INH in the block
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], QStringLiteral("1"));
    EXPECT_EQ(rows[1][0], QStringLiteral("2"));
}

// Guards a fault: a target height of sixteen digits, times 1000, overflowed its
// conversion to a whole number of millimetres. Every field of every record kind that
// carries a number is held to what it can mean and refused with its line.
TEST(TaheoImport, FieldsOutsideWhatTheyCanMeanAreRefusedByLine)
{
    const TSeparator separator('.');
    const QString station = SdrRecord("02TP", {{5, "ST1"}, {69, "1.450"}}, 75);
    // Helpers that build the SDR target-height and sighting records with the fields at their
    // columns.
    auto height = [](const char* h) { return SdrRecord("03NM", {{5, h}}, 20); };
    auto sight = [](const char* s, const char* v, const char* h) {
        return SdrRecord("09F1", {{5, "ST1"}, {21, "P1"}, {37, s}, {53, v}, {69, h}}, 84);
    };
    struct Case {
        const char* Name;
        TTotalStationFormat Format;
        QStringList Lines;
        const char* Message;
        bool StationField = false;   // refused before any row: the window keeps its height
    };
    // The ranges held are heights from -1000 to 1000 m, slope distances from 0 to 100000 m, and
    // angles from 0 to 360°. Text that is no number, such as an exponent or a letter O, is refused
    // with its own message.
    const Case cases[] = {
        // The outside fuzz run's input: the height record before the station.
        {"03NM height of 16 digits", TTotalStationFormat::Sdr,
         {height("9999999999999999"), station, sight("10", "90", "0"), station},
         "Строка 1 файла: высота цели \"9999999999999999\" вне пределов от -1000 до 1000 м"},
        {"03NM height after the station", TTotalStationFormat::Sdr,
         {station, height("-1000.5"), sight("10", "90", "0")},
         "Строка 2 файла: высота цели \"-1000.5\" вне пределов от -1000 до 1000 м"},
        {"09F1 distance", TTotalStationFormat::Sdr,
         {station, sight("9999999999999999", "90", "0")},
         "Строка 2 файла: наклонное расстояние \"9999999999999999\" вне пределов от 0 до 100000 м"},
        {"09F1 negative distance", TTotalStationFormat::Sdr,
         {station, sight("-5", "90", "0")},
         "Строка 2 файла: наклонное расстояние \"-5\" вне пределов от 0 до 100000 м"},
        {"09F1 zenith angle", TTotalStationFormat::Sdr,
         {station, sight("10", "360.0001", "0")},
         "Строка 2 файла: вертикальный угол \"360.0001\" вне пределов от 0 до 360°"},
        {"09F1 circle reading", TTotalStationFormat::Sdr,
         {station, sight("10", "90", "2147483648")},
         "Строка 2 файла: горизонтальный угол \"2147483648\" вне пределов от 0 до 360°"},
        {"09F1 circle reading not a number", TTotalStationFormat::Sdr,
         {station, sight("10", "90", "1e5")},
         "Строка 2 файла: горизонтальный угол \"1e5\" - не число"},
        // The instrument height is refused before any observation is read.
        {"02TP instrument height", TTotalStationFormat::Sdr,
         {height("1.5"), SdrRecord("02TP", {{5, "ST1"}, {69, "999999"}}, 75), sight("10", "90", "0")},
         "Строка 2 файла: высота инструмента \"999999\" вне пределов от -1000 до 1000 м", true},
        {"02TP instrument height not a number", TTotalStationFormat::Sdr,
         {SdrRecord("02TP", {{5, "ST1"}, {69, "1.4O"}}, 75), sight("10", "90", "0")},
         "Строка 1 файла: высота инструмента \"1.4O\" - не число", true},
        {"PPH height", TTotalStationFormat::Dc1,
         {"STA S1", "PPD 1", "RTD 10", "PPH 99999999999999999999"},
         "Строка 4 файла: высота цели \"99999999999999999999\" вне пределов от -1000 до 1000 м"},
        {"RTD distance", TTotalStationFormat::Dc1,
         {"STA S1", "PPD 1", "RTD 100000.001"},
         "Строка 3 файла: наклонное расстояние \"100000.001\" вне пределов от 0 до 100000 м"},
        {"RTV zenith angle", TTotalStationFormat::Dc1,
         {"STA S1", "INH 1.5", "PPD 1", "RTD 10", "RTV -0.5"},
         "Строка 5 файла: вертикальный угол \"-0.5\" вне пределов от 0 до 360°"},
        {"RTH circle reading", TTotalStationFormat::Dc1,
         {"STA S1", "PPD 1", "RTH 400", "RTD 10"},
         "Строка 3 файла: горизонтальный угол \"400\" вне пределов от 0 до 360°"},
        // The last INH of the block is the one in force, and the one named.
        {"INH instrument height", TTotalStationFormat::Dc1,
         {"STA S1", "INH 1.5", "PPD 1", "RTD 10", "INH 99999999999999999999"},
         "Строка 5 файла: высота инструмента \"99999999999999999999\" вне пределов от -1000 до 1000 м", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTotalStationFile file(c.Lines, c.Format);
        TTaheoRows rows;
        // A marker value: a refused station field must leave it as it was.
        QString instrument = QStringLiteral("typed");
        try {
            ImportStation(file, 0, rows, instrument);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, QString::fromUtf8(c.Message));
        }
        if (c.StationField) {
            EXPECT_EQ(instrument, QStringLiteral("typed"));
            // When a station field is refused, rows is left holding one default row named 1.
            EXPECT_EQ(rows, TTaheoRows({SetDefLine2(QStringLiteral("1"))}));
        }
    }

    // The ends of every range are values a field can hold.
    const TTotalStationFile edges(
        {"STA S1", "INH -1000", "PPD 1", "RTD 100000", "RTV 360", "RTH 0", "PPH -1000", "PPD 2",
         "RTD 0", "RTV 0", "RTH 360", "PPH 1000"},
        TTotalStationFormat::Dc1);
    TTaheoRows rows;
    QString instrument;
    ImportStation(edges, 0, rows, instrument);
    EXPECT_EQ(instrument, QStringLiteral("-1000"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][2], QStringLiteral("-1000000"));
    EXPECT_EQ(rows[1][2], QStringLiteral("1000000"));
    const TTotalStationFile sdrEdge({SdrRecord("02TP", {{5, "ST1"}, {69, "1000"}}, 75)},
                                    TTotalStationFormat::Sdr);
    // rows still holds the first station's rows; only the instrument height is checked here.
    ImportStation(sdrEdge, 0, rows, instrument);
    EXPECT_EQ(instrument, QStringLiteral("1000"));
}
