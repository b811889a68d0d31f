// Number inputs of settings the settings file holds, kept inside the file's ranges: a
// value past an end is taken as that end when the input is left or read, so a window
// never keeps what the next start would refuse.
#pragma once

#include "mainwindow/SetupRanges.h"

class TNumEdit;

// The input's integer, set to the nearer end first when it lies outside.
int ClampedInteger(TNumEdit* edit, const TSetupRange& range);
// The input's real number, set to the nearer end first when it lies outside.
Extended ClampedReal(TNumEdit* edit, const TSetupRange& range);
// Clamps the input each time the user leaves it.
void KeepInRange(TNumEdit* edit, const TSetupRange& range);
void KeepRealInRange(TNumEdit* edit, const TSetupRange& range);
