// The range of scales the plan's views support, which every way to zoom keeps to.
#pragma once

#include "platform/Platform.h"

#include <cmath>
#include <cstdint>

// Ends included: never closer than 1:1, and never farther than 1:1 000 000 000, so that
// the zoom's doubling stays far from the end of a 32-bit denominator (past it a zoom
// out came back as 1:1).
constexpr std::int32_t MinDisplayScale = 1;
constexpr std::int32_t MaxDisplayScale = 1000000000;

// A wished denominator held within that range, rounded halves to even; NaN counts as
// beyond the far end.
inline std::int32_t ClampDisplayScale(Extended denominator)
{
    if (!(denominator < MaxDisplayScale))
        return MaxDisplayScale;
    if (!(denominator > MinDisplayScale))
        return MinDisplayScale;
    return static_cast<std::int32_t>(std::nearbyint(denominator));
}
