// Texts typed for the plan: the plan file and its undo snapshots are code page 1251, so a
// character without a place there is refused where it is typed, not when the command
// that would carry it reaches the plan.
#pragma once

#include <QString>

class QLabel;
class QLineEdit;

// The first character of text that code page 1251 has no place for (a character of two
// code units whole); empty when it has a place for every one.
QString FirstCharNotInPlanCodePage(const QString& text);

// What the user reads about such a character c.
QString PlanCodePageRefusal(const QString& c);

// Guards edit: a character code page 1251 lacks, typed or pasted, is taken out again at
// once (the rest of the edit stays, the cursor where it was), and note says which one;
// the next edit without one clears the note. A text set before the guard that holds
// such a character is named in note too, and left for the user to mend.
void GuardPlanText(QLineEdit* edit, QLabel* note);
