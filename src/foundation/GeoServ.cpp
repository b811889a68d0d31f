// Geodetic routines in extended precision. The axis cases of the inverse task are
// decided by exact comparison so that the four axis directions come out exact.
#include "foundation/GeoServ.h"

#include "foundation/ErrorTrail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

const char* const ModuleName = "GeoServ";

// An angle must be finite: folding an infinite one would never end, and its parts
// would not fit the integers they are written into.
[[noreturn]] void RaiseBadAngle()
{
    throw Exception(QStringLiteral("Неверное значение угла"));
}

// Degrees must fit a 32-bit integer with room for a carry.
void CheckWholeDegrees(Extended x)
{
    // Written as a negated comparison so that NaN, which fails every comparison, raises as well as
    // infinities and values of 2^31 or more.
    if (!(std::fabs(x) < 2147483647.0L))
        RaiseBadAngle();
}

// The five steps of the inverse task on the difference vector (dX north, dY east).
TGeoAngle AxisAwareAngle(Extended dX, Extended dY)
{
    // Axis cases are settled by exact comparison before atan2, so that due north gives 0 rather
    // than the 360 that GeoArcTan returns for it. A zero vector has no direction and also gives 0.
    // Example: dX = 0, dY = -5 gives 270.
    if (dX == 0 && dY == 0)
        return 0;
    if (dX == 0)
        return dY > 0 ? 90 : 270;
    if (dY == 0)
        return dX > 0 ? 0 : 180;
    return GeoArcTan(dY, dX);
}

}  // namespace

// ---- Angles ----

Extended fNormalAngle(Extended a)
{
    if (!std::isfinite(a))
        RaiseBadAngle();
    // One remainder instead of subtracting 360 in a loop: the same exact result
    // (each subtraction is exact), without a long loop on a large angle.
    if (a > 360) {
        // A positive multiple of 360 folds to 360, not 0. Example: 720 gives 360, and 725 gives 5.
        // The result always lies in [0, 360], and 360 itself passes through unchanged.
        a = std::fmod(a, 360.0L);
        if (a == 0)
            a = 360;
    } else if (a < 0) {
        // fmod keeps the sign of a. Example: -90 gives -90, then 270. For -720, fmod gives -0,
        // which is not below 0, so the result is 0.
        a = std::fmod(a, 360.0L);
        a = a < 0 ? a + 360 : 0;   // -360 folds to 0, not to -0
    }
    return a;
}

TGeoAngle BetRight(TGeoAngle DirPrev, TGeoAngle DirNext)
{
    // Example: DirPrev 90 and DirNext 0 give 90 - 0 + 180 = 270.
    return fNormalAngle(DirPrev - DirNext + 180);
}

TGeoAngle BetLeft(TGeoAngle DirPrev, TGeoAngle DirNext)
{
    return fNormalAngle(DirNext - DirPrev + 180);
}

TGeoAngle NextDirAngle(TGeoAngle a1, TGeoAngle b, TAngleType at)
{
    TTrailGuard guard(ModuleName,
                      "Function: NextDirAngle(const a1, b:TGeoAngle; at:TAngleType):TGeoAngle;",
                      TrailArg("a1", a1), TrailArg("b", b), TrailArg("at", at));
    // Example with a1 = 90 and b = 90: atLeft gives 0 and atRight gives 180. Any other at value
    // leaves the switch and raises.
    switch (at) {
    case atLeft:
        return fNormalAngle(a1 - 180 + b);
    case atRight:
        return fNormalAngle(a1 + 180 - b);
    }
    throw Exception(QStringLiteral("Неверный параметр"));
}

TGeoAngle GeoArcTan(Extended dy, Extended dx)
{
    TGeoAngle a = RadGrad(std::atan2(dy, dx));
    // atan2 gives a value in (-180, 180] degrees. Zero and negatives are moved up by 360, so the
    // result lies in (0, 360] and a zero angle comes out as 360.
    if (a <= 0)
        a += 360;
    return a;
}

Extended fGMS_GG(Extended g, Extended m, Extended s)
{
    // Parts are summed as given, so a negative angle needs all three parts negative. Example: 30,
    // 15, 36 gives 36/60 = 0.6, then 15.6/60 = 0.26, then 30.26.
    return (s / 60 + m) / 60 + g;
}

void pGG_GMS(int& g, int& m, Extended& s, Extended GGMMSS)
{
    TTrailGuard guard(ModuleName,
                      "procedure: pGG_GMS(var g, m:integer; var s:extended; GGMMSS:extended);",
                      TrailArg("GGMMSS", GGMMSS));
    // Zero is answered before CheckWholeDegrees and the truncations.
    if (GGMMSS == 0) {
        g = 0;
        m = 0;
        s = 0;
        return;
    }
    CheckWholeDegrees(GGMMSS);
    g = static_cast<int>(Trunc(GGMMSS));
    const Extended minutes = (GGMMSS - g) * 60;
    // Example: 30.26 gives g = 30, minutes about 15.6, m = 15 and s about 36, subject to binary
    // rounding.
    m = static_cast<int>(Trunc(minutes));
    s = (minutes - m) * 60;
}

void pGG_GMSRound(int& g, int& m, Extended& s, Extended GGMMSS, int Decimals)
{
    TTrailGuard guard(ModuleName,
                      "procedure: pGG_GMSRound(var g, m:integer; var s:extended; "
                      "GGMMSS:extended; Decimals:integer);",
                      TrailArg("GGMMSS", GGMMSS), TrailArg("Decimals", Decimals));
    pGG_GMS(g, m, s, GGMMSS);
    // Decimals is clamped to 0..9, so scale runs from 1 to 10^9. Example: with 2, s = 59.9999996
    // becomes 5999.99996, which rounds to 6000, giving 60.00 and the carry below.
    if (Decimals < 0)
        Decimals = 0;
    if (Decimals > 9)
        Decimals = 9;
    Extended scale = 1;
    for (int i = 0; i < Decimals; ++i)
        scale *= 10;
    s = Round(s * scale) / scale;
    // The truncated minutes may sit one below the true value (x.1 degrees is not exact
    // in binary), leaving seconds a hair under 60: carry them rather than write 60.
    const int sign = GGMMSS < 0 ? -1 : 1;
    // Example: 12°59'59.7" with Decimals 0 rounds s to 60. The carry makes s = 0 and m = 60, and
    // the next test turns that into m = 0 and g = 13.
    if (std::fabs(s) >= 60) {
        s -= 60 * sign;
        m += sign;
    }
    if (std::abs(m) >= 60) {   // also when the product itself rounded up to 60
        m = 0;
        g += sign;
    }
    if (s == 0)
        s = 0;   // no "-0" seconds
}

void GG_GM(int& g, Extended& m, Extended GGMM)
{
    TTrailGuard guard(ModuleName, "procedure: GG_GM(var g:integer; var m:extended; GGMM:extended);",
                      TrailArg("GGMM", GGMM));
    if (GGMM == 0) {
        g = 0;
        m = 0;
        return;
    }
    // Runs only for non-zero input. NaN, infinities and values beyond int range raise before
    // truncation. Example: 45.5 gives g = 45 and m = 30.
    CheckWholeDegrees(GGMM);
    g = static_cast<int>(Trunc(GGMM));
    m = (GGMM - g) * 60;
}

// ---- Distances and the geodetic tasks ----

void OGZ(Extended X1Source, Extended Y1Source, Extended X2Source, Extended Y2Source,
         Extended& PS, TGeoAngle& PDirAngle)
{
    const Extended dX = X2Source - X1Source;
    const Extended dY = Y2Source - Y1Source;
    PDirAngle = AxisAwareAngle(dX, dY);
    // On an axis the length is the exact absolute difference, with no sqrt rounding. Two equal
    // points give PS = 0 and angle 0. Example: dX = 3, dY = 4 gives PS = 5.
    if (dX == 0)
        PS = std::fabs(dY);
    else if (dY == 0)
        PS = std::fabs(dX);
    else
        PS = std::sqrt(dX * dX + dY * dY);
}

void DirAngle(Extended Dx, Extended Dy, TGeoAngle& Angle)
{
    Angle = AxisAwareAngle(Dx, Dy);
}

void DirAngle(const TGeoPoint& P1, const TGeoPoint& P2, TGeoAngle& Angle)
{
    Angle = AxisAwareAngle(P2.X - P1.X, P2.Y - P1.Y);
}

void Dist(Extended X1, Extended Y1, Extended X2, Extended Y2, Extended& PS)
{
    // Unlike OGZ, there is no axis shortcut here; sqrt is always taken.
    PS = std::sqrt((X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2));
}

void Dist(const TGeoPoint& P1, const TGeoPoint& P2, Extended& PS)
{
    Dist(P1.X, P1.Y, P2.X, P2.Y, PS);
}

int Dist(const QPoint& P1, const QPoint& P2)
{
    // The coordinates are widened before subtracting, so differences between extreme ints cannot
    // overflow.
    const Extended dx = Extended(P1.x()) - P2.x();
    const Extended dy = Extended(P1.y()) - P2.y();
    return static_cast<int>(Round(std::sqrt(dx * dx + dy * dy)));
}

void PGZ(Extended XSource, Extended YSource, Extended Line, TGeoAngle DirAngle,
         Extended& XResult, Extended& YResult)
{
    // A zero length returns the source exactly, and DirAngle is not used at all.
    if (Line == 0) {
        XResult = XSource;
        YResult = YSource;
        return;
    }
    const Extended a = GradRad(DirAngle);
    XResult = XSource + Line * std::cos(a);
    YResult = YSource + Line * std::sin(a);
}

void RotateCoord(Extended X0, Extended Y0, TGeoAngle dA, Extended& X, Extended& Y)
{
    Extended distance = 0;
    TGeoAngle angle = 0;
    // The point is turned about (X0, Y0) by changing its direction angle and keeping its distance.
    // A point equal to the centre has distance 0 and stays where it is. The sum angle + dA is
    // passed on without normalising.
    OGZ(X0, Y0, X, Y, distance, angle);
    PGZ(X0, Y0, distance, angle + dA, X, Y);
}

void OGZInt(int x1, int y1, int x2, int y2, int& Len, TGeoAngle& Angle)
{
    // Differences are taken in 64 bits, so opposite int extremes do not overflow the subtraction.
    const Int64 dx = Int64(x2) - x1;
    const Int64 dy = Int64(y2) - y1;
    Angle = AxisAwareAngle(Extended(dx), Extended(dy));
    if (dx == 0)
        Len = static_cast<int>(dy < 0 ? -dy : dy);
    else if (dy == 0)
        Len = static_cast<int>(dx < 0 ? -dx : dx);
    else
        Len = static_cast<int>(Round(std::sqrt(Extended(dx) * dx + Extended(dy) * dy)));
}

QPoint PGZInt(int x, int y, Extended L, TGeoAngle angle)
{
    const Extended a = GradRad(angle);
    // Each offset is rounded on its own before being added to the integer start.
    return QPoint(static_cast<int>(x + Round(L * std::cos(a))),
                  static_cast<int>(y + Round(L * std::sin(a))));
}

bool PointInLineRange(Extended x, Extended y, Extended x1, Extended y1, Extended x2,
                      Extended y2, Extended precision)
{
    Extended toStart = 0, toEnd = 0, length = 0;
    Dist(x, y, x1, y1, toStart);
    Dist(x, y, x2, y2, toEnd);
    Dist(x1, y1, x2, y2, length);
    // Uses the triangle inequality: the excess of the two distances over the length is 0 on the
    // segment and grows away from it. Example: segment (0,0)-(10,0) and point (5,1) give 2·√26 -
    // 10 ≈ 0.198.
    return toStart + toEnd - length < precision;
}

TIntersectStatus RangeLineIntersect(Extended x1, Extended y1, Extended x2, Extended y2,
                                    Extended x3, Extended y3, Extended x4, Extended y4,
                                    Extended& xr, Extended& yr)
{
    xr = 0;
    yr = 0;
    // Identical segments in either direction are reported first, because the determinant below
    // would be 0 for them.
    if ((x1 == x3 && y1 == y3 && x2 == x4 && y2 == y4) ||
        (x1 == x4 && y1 == y4 && x2 == x3 && y2 == y3))
        return isSame;
    const Extended d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    const Extended na = (y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3);
    // d = 0 means the directions are parallel. na = 0 then means the first segment's start lies on
    // the second's line.
    if (d == 0)
        return na == 0 ? isCollinear : isParallel;
    const Extended ua = na / d;
    const Extended ub = ((y1 - y3) * (x2 - x1) - (x1 - x3) * (y2 - y1)) / d;
    // ua and ub are positions along each segment, in [0,1] where they meet. Example: (0,0)-(2,2)
    // against (0,2)-(2,0) gives d = -8 and ua = ub = 0.5, so the crossing is at (1,1), an isCross.
    if (ua < 0 || ua > 1 || ub < 0 || ub > 1)
        return isNone;
    xr = x1 + ua * (x2 - x1);
    yr = y1 + ua * (y2 - y1);
    if (ua == 0 || ua == 1 || ub == 0 || ub == 1)
        return isEndCross;
    return isCross;
}

bool SegmentCrossesGeoRect(Extended X1, Extended Y1, Extended X2, Extended Y2,
                           const TGeoRect& Rect)
{
    // Only the edges, from corner i to corner i+1 with wrap-around, are tested. A segment wholly
    // inside meets none and gives false, and so does an empty Rect.
    for (std::size_t i = 0; i < Rect.size(); ++i) {
        const TGeoPoint& from = Rect[i];
        const TGeoPoint& to = Rect[(i + 1) % Rect.size()];
        Extended xr = 0, yr = 0;
        switch (RangeLineIntersect(X1, Y1, X2, Y2, from.X, from.Y, to.X, to.Y, xr, yr)) {
        case isCross:
        case isEndCross:   // through a corner, or an end on the edge
        case isSame:
            return true;
        case isCollinear: {
            // On the edge's line: met when the two stretches overlap, measured along the
            // axis the edge runs furthest.
            const bool alongX = std::fabs(to.X - from.X) >= std::fabs(to.Y - from.Y);
            const Extended a1 = alongX ? X1 : Y1, a2 = alongX ? X2 : Y2;
            const Extended e1 = alongX ? from.X : from.Y, e2 = alongX ? to.X : to.Y;
            // Interval overlap test. Example: segment 1..3 against edge 2..5 gives max(1,2) = 2 ≤
            // min(3,5) = 3, so the two meet.
            if (std::max(std::min(a1, a2), std::min(e1, e2)) <= std::min(std::max(a1, a2), std::max(e1, e2)))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return false;
}

bool SegmentCrossesGeoRect(const TGeoPoint& P1, const TGeoPoint& P2, const TGeoRect& Rect)
{
    return SegmentCrossesGeoRect(P1.X, P1.Y, P2.X, P2.Y, Rect);
}

// ---- Texts ----

QString IntToStrF(Int64 v, int digits)
{
    if (digits <= 0)
        return QString();
    // Through the unsigned type: the magnitude of the most negative value fits there.
    const std::uint64_t magnitude = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
    QString s = QString::number(static_cast<qulonglong>(magnitude));
    if (s.size() < digits)
        s.prepend(QString(digits - s.size(), QLatin1Char('0')));
    else
        s.truncate(digits);
    return s;
}

QString SemExtToStr(TSemExt ext, bool FullInfo)
{
    static const char* const names[SemExtCount] = {
        "Материал", "Состояние", "Высота", "Диаметр", "Толщина", "Глубина",
        "Площадь", "Ширина", "Длина", "Сечение", "Объем", "Грузоподъемность",
        "Скорость", "Дебит", "Течение", "Давление", "Напряжение", "Количество",
        "Дата", "Имя", "Отметка", "Надпись", "Номер"};
    static const char* const codes[SemExtCount] = {
        "М", "С", "ГВ", "ГР", "ГТ", "ГГ", "ГП", "ГШ", "ГД", "ГС", "ГО", "ТГ",
        "ТС", "ТР", "ТП", "ТД", "ТН", "ТК", "ИД", "ИИ", "ИВ", "ИТ", "ИН"};
    const int i = static_cast<int>(ext);
    // names and codes are parallel tables indexed by the TSemExt ordinal. An out-of-range value
    // gives an empty string.
    if (i < 0 || i >= SemExtCount)
        return QString();
    return QString::fromUtf8(FullInfo ? names[i] : codes[i]);
}
