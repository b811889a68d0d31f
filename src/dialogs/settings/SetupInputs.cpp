// Number inputs kept inside the settings file's ranges.
#include "dialogs/settings/SetupInputs.h"

#include "ui/NumEdit.h"

#include <algorithm>

// The input is rewritten only when its value lay outside the range, so an in-range value keeps its
// typed text.
int ClampedInteger(TNumEdit* edit, const TSetupRange& range)
{
    const int value = edit->IntegerValue();
    const int kept = range.Clamp(value);
    if (kept != value)
        edit->SetIntegerValue(kept);
    return kept;
}

Extended ClampedReal(TNumEdit* edit, const TSetupRange& range)
{
    const Extended value = edit->FloatValue();
    // std::clamp needs Min not above Max.
    const Extended kept = std::clamp(value, range.Min, range.Max);
    if (kept != value)
        edit->SetFloatValue(kept);
    return kept;
}

void KeepInRange(TNumEdit* edit, const TSetupRange& range)
{
    // The range is copied into the handler, and the edit is the connection's context, so the
    // handler goes away with the edit.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, range] { ClampedInteger(edit, range); });
}

void KeepRealInRange(TNumEdit* edit, const TSetupRange& range)
{
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, range] { ClampedReal(edit, range); });
}
