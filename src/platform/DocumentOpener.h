// Documents opened as the desktop opens them, with the outcome: the desktop's opener
// starts whether or not it has a program for the file, and says so only on the terminal,
// so its exit status is what tells the user's program that nothing opened.
#pragma once

#include <QString>

enum class TOpenOutcome {
    Opened,      // the opener handed the file on, or is still busy with it
    NoHandler,   // the opener ended in failure: no program for the file's type
    NoOpener,    // the desktop has no opener program at all
};

// Opens file with the desktop's opener (xdg-open), its working folder folder, and waits
// at most waitMs for the opener's exit status: 0 gives Opened, any other NoHandler. An
// opener still running then gives Opened: it keeps the viewer it started in the
// foreground. The opener is detached, so the viewer outlives this program. The wait
// handles no user input.
TOpenOutcome OpenWithDesktop(const QString& file, const QString& folder, int waitMs = 4000);
