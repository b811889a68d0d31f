// What the survey tests share: readable texts in failure reports, the windows looked at
// (support/WindowReview.h), the message boxes caught instead of shown, and a window's
// children found and typed into by object name.
#pragma once

#include "foundation/ServDialogs.h"
#include "support/WindowReview.h"
#include "ui/NumEdit.h"

#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// An SDR record: the code, then each text from its first column (from 1), the line padded
// with blanks to length.
inline QString SdrRecord(const QString& code, std::initializer_list<std::pair<int, QString>> fields,
                         int length = 0)
{
    QString line = code;
    for (const auto& [column, text] : fields)
        line = line.leftJustified(column - 1, u' ') + text;
    return line.leftJustified(length, u' ');
}

// The child of w named name; a failure when there is none.
template <class T>
T* Child(QWidget* w, const char* name)
{
    T* child = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The number field named name emptied and text typed into it key by key.
inline void Type(QWidget* window, const char* name, const QString& text)
{
    auto* e = Child<TNumEdit>(window, name);
    e->setFocus();
    e->selectAll();
    e->del();
    QTest::keyClicks(e, text);
}

// The message boxes shown while it lives, as "caption|text"; each answers "Готово".
class TMessages {
public:
    TMessages()
    {
        TDialogHooks hooks;
        hooks.ShowMsg = [this](const QString& caption, const QString& text) {
            Shown << caption + "|" + text;
            return mrOk;
        };
        Scope = std::make_unique<TScopedDialogHooks>(hooks);
    }
    QStringList Shown;

private:
    std::unique_ptr<TScopedDialogHooks> Scope;
};
