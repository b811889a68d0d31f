// The forward task of the sign placements with its directions kept gives PGZ's result
// to the last bit: angles met once and again, more of them than the table holds (so
// entries are replaced and met again), the axis directions, 0 and -0, a zero length and
// plan coordinates. So do the kept text directions, the kept inverse task from the
// origin, the turn about a point and the cut to whole thousandths against the plain
// routines.
#include "semantics/signs/SymbolsForward.h"

#include "foundation/GeoServ.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// The same long double: equal and of the same sign, or both NaN.
bool Same(Extended a, Extended b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

TEST(SignForward, EveryPlacementIsPGZsToTheLastBit)
{
    std::mt19937 random(72);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Extended> angles = {0, -0.0L, 90, 180, 270, 360, 45, 1e-30L, 359.99999999L,
                                    std::numeric_limits<Extended>::quiet_NaN()};
    // Directions as the placements work them out: sums of a picture's bearings and a
    // segment's direction, folded; far more than the table holds.
    for (int i = 0; i < 10000; ++i)
        angles.push_back(fNormalAngle(Extended(unit(random)) * 360 + Extended(unit(random)) * 360 - 90));
    const Extended lengths[] = {0, 0.5L, 1.2345678901234L, 250, 1e-9L};
    long long compared = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (const Extended a : angles)
            for (const Extended line : lengths) {
                const Extended x0 = 410500.125L + Extended(unit(random)), y0 = 1320500.5L;
                Extended x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                PGZ(x0, y0, line, a, x1, y1);
                SignPGZ(x0, y0, line, a, x2, y2);
                ++compared;
                if (!Same(x1, x2) || !Same(y1, y2))
                    ADD_FAILURE() << "angle " << double(a) << ", length " << double(line);
                Extended s = 0, c = 0;
                SignSinCos(a, s, c);
                if (!Same(s, std::sin(GradRad(a))) || !Same(c, std::cos(GradRad(a))))
                    ADD_FAILURE() << "sine and cosine of " << double(a);
            }
    EXPECT_EQ(compared, 3 * 10010 * 5);
}

TEST(SignForward, TextTurnsAreTheTextDirectionsSinesAndCosines)
{
    // Orientations as texts carry them: one turn and more either way, 0 and its folds.
    for (std::int32_t o = -7300; o <= 7300; o += (o % 97 == 0 ? 1 : 7)) {
        for (int pass = 0; pass < 2; ++pass) {
            const TTextTurn& t = TextTurn(o);
            const TGeoAngle f = WinToGeoAngle(o);
            if (!Same(t.Sin, std::sin(GradRad(f))) || !Same(t.Cos, std::cos(GradRad(f))) ||
                !Same(t.Sin90, std::sin(GradRad(f + 90))) || !Same(t.Cos90, std::cos(GradRad(f + 90))))
                ADD_FAILURE() << "orientation " << o;
        }
    }
}

TEST(SignForward, InverseTaskFromTheOriginIsOGZsToTheLastBit)
{
    std::mt19937 random(72);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<TGeoPoint> points = {GeoPoint(0, 0), GeoPoint(-0.0L, 0), GeoPoint(0, -0.0L), GeoPoint(0, 2),
                                     GeoPoint(-3, 0), GeoPoint(1e-30L, -1e-30L)};
    // Points of sign pictures in metres (millimetres times the scale's factor), more of
    // them than are kept, so that entries are replaced and met again.
    for (int i = 0; i < 5000; ++i)
        points.push_back(GeoPoint(Extended(unit(random)) * 5 * 0.5L, Extended(unit(random)) * 5 * 2));
    for (int pass = 0; pass < 3; ++pass)
        for (const TGeoPoint& p : points) {
            Extended r1 = 0, r2 = 0;
            TGeoAngle a1 = 0, a2 = 0;
            OGZ(0, 0, p.X, p.Y, r1, a1);
            SignOGZ(p.X, p.Y, r2, a2);
            if (!Same(r1, r2) || !Same(a1, a2))
                ADD_FAILURE() << double(p.X) << ", " << double(p.Y);
        }
}

TEST(SignForward, ThousandthsCutTowardZeroAsTheConversionCuts)
{
    std::mt19937 random(72);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<Extended> values = {0, -0.0L, 0.001L, -0.001L, 0.0005L, -0.0005L, 0.0015L, -0.0025L, 1, -1,
                                    2.5L, -2.5L, 1e15L, -1e15L, 9.1e15L, -9.1e15L, 1e16L, -1e16L};
    // Whole thousandths and values a few units of the last place beside them, where the
    // nearest integer and the cut part.
    for (int i = 0; i < 20000; ++i) {
        const Extended whole = std::nearbyint(Extended(unit(random)) * 1e7L) / 1000;
        values.push_back(whole);
        values.push_back(std::nextafter(whole, Extended(1e30L)));
        values.push_back(std::nextafter(whole, Extended(-1e30L)));
        values.push_back(whole + Extended(unit(random)) * 0.0005L);
        values.push_back(Extended(unit(random)) * 1e12L);
    }
    for (const Extended v : values) {
        // Thousandths beyond a long long have no whole value to compare with.
        if (!(std::fabs(v * 1000) < 9.0e18L))
            continue;
        const long long expected = static_cast<long long>(v * 1000);
        if (SignThousandths(v) != expected)
            ADD_FAILURE() << double(v);
    }
}

TEST(SignForward, TurnAboutAPointIsRotateCoordsToTheLastBit)
{
    std::mt19937 random(72);
    std::uniform_real_distribution<double> unit(-1, 1);
    const TGeoPoint centres[] = {GeoPoint(0, 0), GeoPoint(-0.0L, -0.0L), GeoPoint(410500.25L, 1320500.75L)};
    // Caption offsets of a block (met again) and fresh ones, turned by segment directions.
    std::vector<TGeoPoint> offsets = {GeoPoint(0, 0), GeoPoint(-0.0L, 3), GeoPoint(2.5L, -0.0L)};
    for (int i = 0; i < 300; ++i)
        offsets.push_back(GeoPoint(Extended(unit(random)) * 20, Extended(unit(random)) * 20));
    for (int pass = 0; pass < 2; ++pass)
        for (const TGeoPoint& c : centres)
            for (const TGeoPoint& o : offsets) {
                const TGeoAngle turn = pass == 0 ? 180 : Extended(unit(random)) * 360 - 90;
                Extended x1 = c.X + o.X, y1 = c.Y + o.Y;
                Extended x2 = x1, y2 = y1;
                RotateCoord(c.X, c.Y, turn, x1, y1);
                SignRotateCoord(c.X, c.Y, turn, x2, y2);
                if (!Same(x1, x2) || !Same(y1, y2))
                    ADD_FAILURE() << double(o.X) << ", " << double(o.Y) << " by " << double(turn);
            }
}
