// Fingerprints of what a result was made from: the next use compares prints instead of
// the inputs themselves (the renderings of objects, the records of the last snapshot, the
// contexts signs and pictures were drawn in).
#pragma once

#include "foundation/GeoTypes.h"

#include <cstdint>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<Extended>::digits == 64, "an Extended holds 10 bytes of value");

// The ten bytes of an extended value's own, not the padding after them: equal values of
// one bit pattern give equal bits whatever the padding holds.
struct RExtendedBits {
    std::uint64_t Mantissa = 0;
    std::uint16_t Exponent = 0;
};
inline RExtendedBits ExtendedBits(Extended v)
{
    RExtendedBits b;
    std::memcpy(&b.Mantissa, &v, sizeof b.Mantissa);
    std::memcpy(&b.Exponent, reinterpret_cast<const char*>(&v) + sizeof b.Mantissa, sizeof b.Exponent);
    return b;
}

// A 64-bit fingerprint fed word by word (the block mixing of MurmurHash3's 64-bit hash and
// its finaliser): two different inputs give the same print by chance, one in 2^64. How a
// text is fed is the user's choice (its characters, or Qt's hash of them).
class TWordPrint {
public:
    explicit TWordPrint(std::uint64_t seed = 0) : H(seed ^ 0x9E3779B97F4A7C15ULL) {}

    void Add(std::uint64_t k)
    {
        k *= 0x87C37B91114253D5ULL;
        k = Rotl(k, 31);
        k *= 0x4CF5AD432745937FULL;
        H ^= k;
        H = Rotl(H, 27) * 5 + 0x52DCE729;
        ++Words;
    }
    void Add(Extended v)
    {
        const RExtendedBits b = ExtendedBits(v);
        Add(b.Mantissa);
        Add(std::uint64_t(b.Exponent));
    }
    void Add(const TGeoPoint& p)
    {
        Add(p.X);
        Add(p.Y);
    }
    void AddSmall(std::int64_t v) { Add(std::uint64_t(v)); }

    std::uint64_t Value() const
    {
        std::uint64_t h = H ^ Words;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ULL;
        h ^= h >> 33;
        return h;
    }

private:
    static std::uint64_t Rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    std::uint64_t H;
    std::uint64_t Words = 0;
};
