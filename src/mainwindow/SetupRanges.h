// The limits of the settings that are numbers, ends included: one table for the windows
// that take them (the settings window, the coordinate labels' offsets among the object
// creation settings), which keep their inputs inside them, and for the settings file's
// reader, which refuses a value outside. What a window accepts is therefore always read
// back.
#pragma once

#include "platform/Platform.h"

struct TSetupRange {
    Extended Min;
    Extended Max;
    bool SkipFour = false;   // the plan's pixel formats have no 4

    bool Holds(Extended v) const { return v >= Min && v <= Max && !(SkipFour && v == 4); }
    int Clamp(int v) const { return v < Min ? int(Min) : v > Max ? int(Max) : v; }
};

namespace SetupRange {

// A day: minutes of autosave past a few weeks overflow the timer's milliseconds, and an
// interval of 0 would fire without a pause.
inline constexpr TSetupRange AutoSaveMinutes{1, 24 * 60};
// A resolution of 0 or a negative one would leave no plan drawn.
inline constexpr TSetupRange ScreenDpi{10, 2400};
// Pixels about the pointer.
inline constexpr TSetupRange SnapRadius{0, 1000};
inline constexpr TSetupRange PickRadius{0, 1000};
inline constexpr TSetupRange HighlightWidth{0, 100};
inline constexpr TSetupRange ArrowLength{0, 1000};
// Degrees.
inline constexpr TSetupRange ArrowAngle{0, 180};
inline constexpr TSetupRange CoordLabelOffset{-1e6L, 1e6L};
inline constexpr TSetupRange PlanPixelFormat{1, 6, true};
inline constexpr TSetupRange RastrPixelFormat{0, 6};
inline constexpr TSetupRange WheelMode{0, 2};
inline constexpr TSetupRange Switch{0, 1};

}  // namespace SetupRange
