// The code page guard of the edits whose text goes into the plan.
#include "dialogs/objects/PlanTextEdit.h"

#include "platform/CodePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

QString FirstCharNotInPlanCodePage(const QString& text)
{
    qsizetype bad = -1;
    // EncodeCodePage puts in bad the index of the first code unit it cannot encode; bad stays -1
    // when every unit fits.
    EncodeCodePage(text, TCodePage::Cp1251, &bad);
    if (bad < 0)
        return {};
    // A character outside the basic plane takes two code units; both are returned so the message
    // shows it whole.
    if (text.at(bad).isHighSurrogate() && bad + 1 < text.size() && text.at(bad + 1).isLowSurrogate())
        return text.mid(bad, 2);
    return text.mid(bad, 1);
}

QString PlanCodePageRefusal(const QString& c)
{
    return QStringLiteral("Знак \"%1\" нельзя сохранить в плане: его нет в кодовой странице 1251")
        .arg(c);
}

void GuardPlanText(QLineEdit* edit, QLabel* note)
{
    // The note is made red once, then cleared or filled according to the text already in the edit.
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(palette);
    note->setText(QString());
    if (const QString c = FirstCharNotInPlanCodePage(edit->text()); !c.isEmpty())
        note->setText(PlanCodePageRefusal(c));
    // textEdited fires only for the user's edits, so the setText below does not enter the handler
    // again.
    QObject::connect(edit, &QLineEdit::textEdited, note, [edit, note](const QString& typed) {
        const QString first = FirstCharNotInPlanCodePage(typed);
        if (first.isEmpty()) {
            note->setText(QString());
            return;
        }
        // Every character without a place goes, counted before the cursor so that it stays
        // after what the user typed.
        QString kept;
        int cursor = edit->cursorPosition();
        // Example: the user types "ab😀c" with the cursor at 4, right after the emoji. Its two
        // units lie before the cursor, so kept becomes "abc" and the cursor moves to 2, still
        // after "b".
        for (qsizetype i = 0; i < typed.size();) {
            const qsizetype n = typed.at(i).isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
            const QString c = typed.mid(i, n);
            if (FirstCharNotInPlanCodePage(c).isEmpty())
                kept += c;
            else if (i < cursor)
                cursor -= int(n);
            i += n;
        }
        edit->setText(kept);
        edit->setCursorPosition(cursor);
        note->setText(PlanCodePageRefusal(first));
    });
}
