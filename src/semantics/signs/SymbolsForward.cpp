// The forward task of the sign placements, directions kept; see SymbolsForward.h.
#include "semantics/signs/SymbolsForward.h"

#include "foundation/GeoServ.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// A direct-mapped table of the last directions seen, by the bits of the angle: an
// entry answers only the angle it was worked out for (equal, and of the same sign, so
// -0 and 0 stay apart); a NaN never matches and is worked out every time.
struct TSinCosTable {
    struct TEntry {
        Extended Angle = 0;
        Extended Sin = 0;
        Extended Cos = 1;
        bool Used = false;
    };
    static constexpr std::size_t Size = 2048;
    std::array<TEntry, Size> Entries{};

    static std::size_t Slot(Extended angle)
    {
        // The 64-bit significand and the sign and exponent of the 80-bit value.
        std::uint64_t significand = 0;
        std::uint16_t exponent = 0;
        std::memcpy(&significand, &angle, sizeof significand);
        std::memcpy(&exponent, reinterpret_cast<const char*>(&angle) + sizeof significand, sizeof exponent);
        std::uint64_t h = significand ^ (std::uint64_t(exponent) << 48);
        h ^= h >> 29;
        h *= 0x9E3779B97F4A7C15ull;
        return std::size_t(h >> 53) & (Size - 1);
    }
};

thread_local TSinCosTable Table;

// The bits of an 80-bit value: its significand and its sign and exponent.
struct TBits {
    std::uint64_t Significand = 0;
    std::uint16_t Exponent = 0;
    explicit TBits(Extended v)
    {
        std::memcpy(&Significand, &v, sizeof Significand);
        std::memcpy(&Exponent, reinterpret_cast<const char*>(&v) + sizeof Significand, sizeof Exponent);
    }
    bool operator==(const TBits& o) const { return Significand == o.Significand && Exponent == o.Exponent; }
};

// The same for the inverse task from the origin, by the bits of both coordinates.
struct TOriginTable {
    struct TEntry {
        TBits X{0.0L}, Y{0.0L};
        Extended PS = 0;
        TGeoAngle Angle = 0;
        bool Used = false;
    };
    static constexpr std::size_t Size = 1024;
    std::array<TEntry, Size> Entries{};

    static std::size_t Slot(const TBits& x, const TBits& y)
    {
        std::uint64_t h = x.Significand ^ (std::uint64_t(x.Exponent) << 48);
        h = (h ^ (h >> 31)) * 0x9E3779B97F4A7C15ull;
        h ^= y.Significand ^ (std::uint64_t(y.Exponent) << 32);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return std::size_t(h >> 54) & (Size - 1);
    }
};

thread_local TOriginTable Origins;

// One entry per tenth of a turn, worked out when first asked for.
struct TTextTurns {
    std::array<TTextTurn, 3600> Turns{};
    std::array<bool, 3600> Known{};
};
thread_local std::unique_ptr<TTextTurns> TextTurns;

void SinCosOf(TGeoAngle DirAngle, Extended& Sin, Extended& Cos)
{
    const Extended a = GradRad(DirAngle);
    Cos = std::cos(a);
    Sin = std::sin(a);
}

}  // namespace

void SignSinCos(TGeoAngle DirAngle, Extended& Sin, Extended& Cos)
{
    TSinCosTable::TEntry& e = Table.Entries[TSinCosTable::Slot(DirAngle)];
    if (e.Used && e.Angle == DirAngle && std::signbit(e.Angle) == std::signbit(DirAngle)) {
        Sin = e.Sin;
        Cos = e.Cos;
        return;
    }
    SinCosOf(DirAngle, Sin, Cos);
    e = {DirAngle, Sin, Cos, true};
}

const TTextTurn& TextTurn(std::int32_t Orientation)
{
    if (!TextTurns)
        TextTurns = std::make_unique<TTextTurns>();
    int tenths = Orientation % 3600;
    if (tenths < 0)
        tenths += 3600;
    TTextTurn& t = TextTurns->Turns[std::size_t(tenths)];
    if (!TextTurns->Known[std::size_t(tenths)]) {
        // WinToGeoAngle folds the orientation the same way: the tenths alone decide it.
        const TGeoAngle f = WinToGeoAngle(Orientation);
        SinCosOf(f, t.Sin, t.Cos);
        SinCosOf(f + 90, t.Sin90, t.Cos90);
        TextTurns->Known[std::size_t(tenths)] = true;
    }
    return t;
}

void SignPGZ(Extended XSource, Extended YSource, Extended Line, TGeoAngle DirAngle, Extended& XResult,
             Extended& YResult)
{
    if (Line == 0) {
        XResult = XSource;
        YResult = YSource;
        return;
    }
    Extended s = 0, c = 1;
    SignSinCos(DirAngle, s, c);
    XResult = XSource + Line * c;
    YResult = YSource + Line * s;
}

void SignOGZ(Extended X, Extended Y, Extended& PS, TGeoAngle& PDirAngle)
{
    const TBits x(X), y(Y);
    TOriginTable::TEntry& e = Origins.Entries[TOriginTable::Slot(x, y)];
    if (e.Used && e.X == x && e.Y == y) {
        PS = e.PS;
        PDirAngle = e.Angle;
        return;
    }
    OGZ(0, 0, X, Y, PS, PDirAngle);
    e = {x, y, PS, PDirAngle, true};
}

// A conversion that cuts switches the unit to truncation and back, which cost more than
// the rest of a pattern window's tests: the nearest integer is taken in the unit's own
// rounding instead and stepped back toward zero when it lies beyond the value, the same
// integer. std::trunc is needed only where the value does not fit, which keeps that
// case as it was.
long long SignThousandths(Extended v)
{
    const Extended t = v * 1000;
    if (t > -9.2e18L && t < 9.2e18L) {
        long long n = std::llrint(t);
        if (t >= 0 ? Extended(n) > t : Extended(n) < t)
            n += t >= 0 ? -1 : 1;
        return n;
    }
    return static_cast<long long>(std::trunc(t));
}

void SignRotateCoord(Extended X0, Extended Y0, TGeoAngle dA, Extended& X, Extended& Y)
{
    Extended distance = 0;
    TGeoAngle angle = 0;
    // From the origin the difference is the point itself (-0 and 0 give the same answer).
    if (X0 == 0 && Y0 == 0)
        SignOGZ(X, Y, distance, angle);
    else
        OGZ(X0, Y0, X, Y, distance, angle);
    SignPGZ(X0, Y0, distance, angle + dA, X, Y);
}
