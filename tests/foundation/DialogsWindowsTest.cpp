// The shared windows, offscreen, through their entry routines: Enter gives the OK
// result (the cancel result where OK destroys data), Esc and the close box the window's
// cancel results, and the values come back as each routine promises.
#include "controls/TextListBox.h"
#include "foundation/ServDialogs.h"
#include "ui/EngineQuestions.h"
#include "ui/MaskEdit.h"
#include "ui/NumEdit.h"
#include "ui/ServDialogsWindows.h"
#include "support/ModalScript.h"
#include "support/WidgetEvents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest/QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The real windows for the length of a test.
class DialogsWindows : public ::testing::Test {
protected:
    // Scope is built before SetUp runs, so its destructor at the end of each test brings back the
    // hooks that were in place before, whatever InstallDialogWindows put in.
    void SetUp() override { InstallDialogWindows(); }
    TScopedDialogHooks Scope;
};

}  // namespace

TEST_F(DialogsWindows, MessageBoxResults)
{
    const std::pair<TModalScript::TStep, TModalResult> cases[] = {
        {Enter, mrOk}, {Esc, mrCancel}, {CloseBox, mrCancel}};
    // Each act is run on the message window when it shows. Done is then expected true, meaning the
    // scripted window was met and its step was used.
    for (const auto& [act, expected] : cases) {
        TModalScript script;
        script.Then("TFormShowMsgDialog", act);
        EXPECT_EQ(ShowMsgDialog(QStringLiteral("Заголовок"), QStringLiteral("текст")), expected);
        EXPECT_TRUE(script.Done());
    }
}

TEST_F(DialogsWindows, QuestionResults)
{
    const std::pair<TModalScript::TStep, TModalResult> cases[] = {
        {Enter, mrYes}, {Esc, mrNo}, {CloseBox, mrCancel}};
    for (const auto& [act, expected] : cases) {
        TModalScript script;
        script.Then("TFormShowQDialog", act);
        EXPECT_EQ(ShowQDialog(QStringLiteral("Вопрос"), QStringLiteral("Да или нет?")), expected);
    }
}

TEST_F(DialogsWindows, MessageHeightFollowsItsLines)
{
    TFormShowMsgDialog empty{QString(), QString()};
    TFormShowMsgDialog three(QString(), QStringLiteral("один\r\nдва\r\nтри"));
    // The CR LF text counts as three lines in the memo, and each line adds exactly one TextHeight
    // to the window.
    EXPECT_EQ(three.Memo1->Lines().size(), 3);
    EXPECT_EQ(three.height() - empty.height(), 3 * three.TextHeight());
    EXPECT_EQ(empty.height(), MessageWindowHeight(0, empty.TextHeight(), 50));
    // The button stays on the bottom edge whatever the height.
    EXPECT_EQ(three.height() - three.Button1->geometry().bottom(),
              empty.height() - empty.Button1->geometry().bottom());
    // The width stays at 357 whatever the text, so only the height follows the lines.
    EXPECT_EQ(three.width(), 357);
}

TEST_F(DialogsWindows, WrappedMessageLinesCountTowardsTheHeight)
{
    // Guards a long message hidden behind the buttons: a line that wraps takes the room
    // of every line it shows as.
    const QString longLine = QStringLiteral(
        "Не получается автоматически определить название листа по номенклатуре планшета; "
        "введите название листа вручную либо отмените создание объекта.");
    TFormShowMsgDialog one(QString(), QStringLiteral("одна строка"));
    TFormShowMsgDialog wrapped(QString(), longLine);
    // The input window holds the same long line followed by a second line, which checks that it
    // wraps at the same width as the message.
    TFormInpStrDialog input(QString(), QString(), longLine + QStringLiteral("\r\nещё строка"));
    EXPECT_EQ(one.Memo1->ShownLineCount(), 1);
    const int shown = wrapped.Memo1->ShownLineCount();
    // The long line cannot fit within the message's width, so it must show as two lines or more,
    // and the height is computed from that count.
    EXPECT_GE(shown, 2);
    EXPECT_EQ(wrapped.height(), MessageWindowHeight(shown, wrapped.TextHeight(), 50));
    EXPECT_EQ(input.Memo1->ShownLineCount(), shown + 1);
    // The text ends above the button.
    EXPECT_LE(shown * wrapped.TextHeight(), wrapped.Button1->geometry().top());
    EXPECT_LE((shown + 1) * input.TextHeight(), input.Edit1->geometry().top());
}

// The input whose «Готово» writes over a file takes Enter in its edit as Esc.
TEST_F(DialogsWindows, TextInputCopiesTheTextBackWhateverTheResult)
{
    // Clicking Button1 in its middle is the only step that gets mrOk from the defaultNo input.
    const auto confirm = [](QWidget* w) { ClickMiddle(static_cast<TFormInpStrDialog*>(w)->Button1); };
    struct Case {
        bool defaultNo;
        TModalScript::TStep act;
        TModalResult expected;
    };
    // Without defaultNo, Enter gives mrOk and Esc gives mrCancel. With defaultNo, Enter answers
    // mrCancel just as Esc does. In all five cases the edited text still comes back.
    const Case cases[] = {{false, Enter, mrOk}, {false, Esc, mrCancel}, {true, Enter, mrCancel},
                          {true, Esc, mrCancel}, {true, confirm, mrOk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultNo);
        TModalScript script;
        // The step checks the caller's value and the focus first, then edits the text before
        // acting, so the copy-back can be seen whatever the result.
        script.Then("TFormInpStrDialog", [&c](QWidget* w) {
            auto* form = static_cast<TFormInpStrDialog*>(w);
            EXPECT_EQ(form->Edit1->text(), QStringLiteral("Лист 1"));
            EXPECT_EQ(form->focusWidget(), form->Edit1);
            form->Edit1->setText(QStringLiteral("Лист 2"));
            c.act(w);
        });
        QString value = QStringLiteral("Лист 1");
        const QString caption = QStringLiteral("Добавление листа");
        EXPECT_EQ(c.defaultNo ? InpStrDialogDefaultNo(value, caption, QString())
                              : InpStrDialog(value, caption, QString()),
                  c.expected);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(value, QStringLiteral("Лист 2"));
    }
}

TEST_F(DialogsWindows, MaskedAndFreeTextBothComeBack)
{
    const std::pair<TModalScript::TStep, TModalResult> cases[] = {
        {Enter, mrOk}, {Esc, mrCancel}};
    for (const auto& [act, expected] : cases) {
        TModalScript script;
        // The init-capture copies act, because a structured binding cannot be captured by name
        // under C++17.
        script.Then("TFormInpStr2Dialog", [act = act](QWidget* w) {
            auto* form = static_cast<TFormInpStr2Dialog*>(w);
            EXPECT_EQ(form->MaskEdit1->Text(), QStringLiteral("012"));
            EXPECT_EQ(form->Edit1->text(), QStringLiteral("старое"));
            form->MaskEdit1->SetText(QStringLiteral("345"));
            form->Edit1->setText(QStringLiteral("новое"));
            act(w);
        });
        QString masked = QStringLiteral("012");
        QString free = QStringLiteral("старое");
        // The mask "000;1;_" keeps its blanks, and "345" fills all three digits. Both values come
        // back on Esc as well as on Enter.
        EXPECT_EQ(InpStr2Dialog(masked, free, QString(), QString(), QStringLiteral("000;1;_")),
                  expected);
        EXPECT_EQ(masked, QStringLiteral("345"));
        EXPECT_EQ(free, QStringLiteral("новое"));
    }
}

TEST_F(DialogsWindows, SelectionFromTheList)
{
    struct Case {
        const char* name;
        int choose;          // -1: type instead
        const char* typed;
        TModalScript::TStep act;
        TModalResult result;
        // Typing "Дороги" with Enter appends it as index 3 of 4. With Esc, the list keeps 3 lines
        // and index is -1. Typing the text of "Рельеф" picks that line, index 0, without adding
        // it.
        int index, added, listSize;
    };
    const Case cases[] = {
        {"a line, Enter", 2, "", Enter, mrOk, 2, 0, 3},
        {"the preselection, Esc", -2, "", Esc, mrCancel, 1, 0, 3},
        {"a new text, Enter", -1, "Дороги", Enter, mrOk, 3, 1, 4},
        {"a new text, Esc", -1, "Дороги", Esc, mrCancel, -1, 1, 3},
        {"an empty text, Enter", -1, "", Enter, mrOk, -1, 1, 3},
        {"the text of a line, Enter", -1, "Рельеф", Enter, mrOk, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TModalScript script;
        script.Then("TFormSelStrDialog", [&c](QWidget* w) {
            auto* form = static_cast<TFormSelStrDialog*>(w);
            // The list drops open by itself once the window is active, so it is closed first. Keys
            // sent to it would otherwise act on the open list instead of on the combo.
            form->ComboBox1->hidePopup();
            EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
            if (c.choose >= 0)
                form->ComboBox1->setCurrentIndex(c.choose);
            else if (c.choose == -1)
                form->ComboBox1->setEditText(QString::fromUtf8(c.typed));
            c.act(w);
        });
        QStringList list{QStringLiteral("Рельеф"), QStringLiteral("Гидрография"),
                         QStringLiteral("Строения")};
        int index = 1;
        int added = -1;
        EXPECT_EQ(SelStrDialog(list, index, added, QStringLiteral("Новый слой"), QString()), c.result);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(list.size(), c.listSize);
    }
}

namespace {

// The list of a selection window drops open by itself, once the window is active.
QAbstractItemView* DroppedList(QWidget* w)
{
    QAbstractItemView* list = static_cast<TFormSelStrDialog*>(w)->ComboBox1->view();
    // The loop polls for at most 500 rounds of at most 10 ms of events each, and returns the view
    // whether or not it showed. This is why callers assert isVisible.
    for (int i = 0; i < 500 && !list->isVisible(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return list;
}

void Type(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        // Each character is sent as a press with key code 0 and the character as its text,
        // synchronously and with no release. Only the text counts, which lets Cyrillic letters
        // through.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

}  // namespace

TEST_F(DialogsWindows, KeysOfTheDroppedListAndOfAPendingCompletion)
{
    // Guards a new name that could not be typed (keys sent to the open list only
    // searched its lines), and Enter or Esc that only closed the list or accepted a
    // completion instead of ending the window.
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        TModalResult result;
        int index, added, listSize;
    };
    const Case cases[] = {
        {"typing into the open list, Enter",
         [](QWidget* w) {
             QAbstractItemView* list = DroppedList(w);
             ASSERT_TRUE(list->isVisible());
             // The keys go to whatever holds the focus while the list is open. The first one must
             // close the list and put the text into the combo's edit.
             Type(QApplication::focusWidget(), QStringLiteral("Дороги"));
             EXPECT_FALSE(list->isVisible());
             EXPECT_EQ(static_cast<TFormSelStrDialog*>(w)->ComboBox1->currentText(),
                       QStringLiteral("Дороги"));
             // "Дороги" is new to the two lines, so it is appended at index 2 with added 1.
             Enter(w);
         },
         mrOk, 2, 1, 3},
        {"Enter on the open list takes the highlighted line",
         [](QWidget* w) {
             QAbstractItemView* list = DroppedList(w);
             ASSERT_TRUE(list->isVisible());
             list->setCurrentIndex(list->model()->index(0, 0));
             SendKey(QApplication::focusWidget(), Qt::Key_Return);
         },
         mrOk, 0, 0, 2},
        {"Esc on the open list",
         [](QWidget* w) {
             ASSERT_TRUE(DroppedList(w)->isVisible());
             // Esc on the open list must end the window with mrCancel rather than only close the
             // list; index keeps the preselected 1.
             SendKey(QApplication::focusWidget(), Qt::Key_Escape);
         },
         mrCancel, 1, 0, 2},
        {"Enter with a completion pending",
         [](QWidget* w) {
             auto* combo = static_cast<TFormSelStrDialog*>(w)->ComboBox1;
             DroppedList(w);
             combo->hidePopup();
             combo->lineEdit()->clear();
             // Typing "Ре" into the emptied edit completes inline to "Рельеф". Return must then
             // end the window with that line, index 0, instead of only accepting the completion.
             Type(combo->lineEdit(), QStringLiteral("Ре"));
             EXPECT_EQ(combo->currentText(), QStringLiteral("Рельеф"));
             SendKey(combo->lineEdit(), Qt::Key_Return);
         },
         mrOk, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TModalScript script;
        script.Then("TFormSelStrDialog", c.act);
        QStringList list{QStringLiteral("Рельеф"), QStringLiteral("Гидрография")};
        int index = 1;
        int added = -1;
        EXPECT_EQ(SelStrDialog(list, index, added, QStringLiteral("Новый слой"), QString()),
                  c.result);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(list.size(), c.listSize);
    }
}

TEST_F(DialogsWindows, SelectionWithFreeText)
{
    TModalScript script;
    script.Then("TFormSelStr2Dialog", [](QWidget* w) {
        auto* form = static_cast<TFormSelStr2Dialog*>(w);
        EXPECT_EQ(form->Edit1->text(), QStringLiteral("12"));
        form->Edit1->setText(QStringLiteral("15"));
        form->ComboBox1->setCurrentIndex(0);
        Esc(w);
    });
    QStringList list{QStringLiteral("бетон"), QStringLiteral("кирпич")};
    int index = 1;
    int added = -1;
    QString free = QStringLiteral("12");
    EXPECT_EQ(SelStr2Dialog(list, index, added, QString(), QString(), free), mrCancel);
    EXPECT_EQ(free, QStringLiteral("15"));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(added, 0);
}

TEST_F(DialogsWindows, ScaleFromButtonsAndTyping)
{
    {
        TModalScript script;
        script.Then("TFormInpScaleDialog", [](QWidget* w) {
            auto* form = static_cast<TFormInpScaleDialog*>(w);
            EXPECT_EQ(form->MaskEdit1->Text(), QStringLiteral("1:500    "));
            // The button writes its scale after the fixed "1:", padded with blanks to the same
            // nine characters as "1:500    ".
            form->ScaleButtons.at(4)->click();   // "2000"
            EXPECT_EQ(form->MaskEdit1->Text(), QStringLiteral("1:2000   "));
            Enter(w);
        });
        int scale = 500;
        EXPECT_EQ(InpScaleDialog(scale, QStringLiteral("Ввод Масштаба"), QString()), mrOk);
        // The denominator is read up to the first blank, so "1:2000   " gives 2000.
        EXPECT_EQ(scale, 2000);
    }
    {
        TModalScript script;
        script.Then("TFormInpScaleDialog", [](QWidget* w) {
            static_cast<TFormInpScaleDialog*>(w)->MaskEdit1->SetText(QStringLiteral("1:1234567"));
            Esc(w);
        });
        int scale = 500;
        EXPECT_EQ(InpScaleDialog(scale, QString(), QString()), mrCancel);
        // Here the cancelled text parses to a denominator, so that denominator reaches scale.
        EXPECT_EQ(scale, 1234567);   // copied back whatever the result
    }
}

TEST_F(DialogsWindows, ScaleWithoutDigitsIsRefusedOnOk)
{
    TModalScript script;
    script.Then("TFormInpScaleDialog", [](QWidget* w) {
              static_cast<TFormInpScaleDialog*>(w)->MaskEdit1->SetText(QStringLiteral("1:"));
              // "1:" holds no digit, so OK is refused and a message shows. After the message's
              // Enter the scale window comes back, and Esc then cancels it.
              Enter(w);   // refused: a message comes first
          })
        .Then("TFormShowMsgDialog", Enter)
        .Then("TFormInpScaleDialog", Esc);
    int scale = 500;
    EXPECT_EQ(InpScaleDialog(scale, QString(), QString()), mrCancel);
    // With no denominator in the text, scale keeps the caller's 500 even though the window was
    // cancelled.
    EXPECT_EQ(scale, 500);
    EXPECT_TRUE(script.Done());
}

TEST_F(DialogsWindows, NomenclatureKeepsItsHyphen)
{
    TModalScript script;
    script.Then("TFormInpNomStr2000Dialog", [](QWidget* w) {
        auto* form = static_cast<TFormInpNomStr2000Dialog*>(w);
        EXPECT_EQ(form->MaskEdit1->Text(), QStringLiteral("012-А"));
        // The typed "345б" has no hyphen. The result below gets the mask's fixed hyphen and an
        // upper-case letter.
        form->MaskEdit1->SetText(QStringLiteral("345б"));
        Enter(w);
    });
    QString value = QStringLiteral("012-А");
    EXPECT_EQ(InpNomStr2000Dialog(value, QString(), QString()), mrOk);
    EXPECT_EQ(value, QStringLiteral("345-Б"));
}

TEST_F(DialogsWindows, PolarWindowIsKeptWithItsChoices)
{
    Extended x = 0;
    Extended y = 0;
    {
        TModalScript script;
        // With nothing changed, Enter uses the window's starting answer, left 90 at distance 10
        // from the start, which gives (0, -10).
        script.Then("TFormInpPolarDialog", Enter);
        EXPECT_EQ(InpPolarDialog(0, 0, 100, 0, x, y), mrOk);
        EXPECT_NEAR(double(x), 0, 1e-9);
        EXPECT_NEAR(double(y), -10, 1e-9);
    }
    {
        TModalScript script;
        script.Then("TFormInpPolarDialog", [](QWidget* w) {
            auto* form = static_cast<TFormInpPolarDialog*>(w);
            form->RightAngle->setChecked(true);
            // The comma is the decimal separator here, so "20,5" means 20.5, and the right angle
            // sends the point to y = +20.5.
            form->Distance->setText(QStringLiteral("20,5"));
            Esc(w);
        });
        EXPECT_EQ(InpPolarDialog(0, 0, 100, 0, x, y), mrCancel);
        EXPECT_NEAR(double(y), 20.5, 1e-9);   // computed whatever the result
    }
    {
        TModalScript script;
        script.Then("TFormInpPolarDialog", [](QWidget* w) {
            auto* form = static_cast<TFormInpPolarDialog*>(w);
            // A new call shows the right angle and distance from the previous, cancelled call, so
            // the window keeps its choices between calls.
            EXPECT_TRUE(form->RightAngle->isChecked());
            EXPECT_EQ(form->Distance->text(), QStringLiteral("20,5"));
            Enter(w);
        });
        EXPECT_EQ(InpPolarDialog(0, 0, 100, 0, x, y), mrOk);
        EXPECT_NEAR(double(x), 0, 1e-9);
        EXPECT_NEAR(double(y), 20.5, 1e-9);
    }
}

// «Готово» deletes, so Enter in the list answers as Esc; only «Готово» itself, clicked or
// given Enter when it holds the focus, confirms.
TEST_F(DialogsWindows, DeleteQuestion)
{
    const auto confirm = [](QWidget* w) {
        ClickMiddle(static_cast<TFormQDelObjectsDialog*>(w)->Button1);
    };
    const auto enterOnConfirm = [](QWidget* w) {
        // With the focus on Button1, Enter confirms; anywhere else in the window, Enter answers
        // mrCancel.
        static_cast<TFormQDelObjectsDialog*>(w)->Button1->setFocus();
        Enter(w);
    };
    const std::pair<TModalScript::TStep, TModalResult> cases[] = {
        {Enter, mrCancel}, {Esc, mrCancel}, {CloseBox, mrCancel}, {confirm, mrOk},
        {enterOnConfirm, mrOk}};
    for (const auto& [act, expected] : cases) {
        TModalScript script;
        script.Then("TFormQDelObjectsDialog", [act = act](QWidget* w) {
            auto* form = static_cast<TFormQDelObjectsDialog*>(w);
            // The list shows each of the two names passed to QDelObjectsDlg.
            EXPECT_EQ(form->ListBox1->count(), 2);
            act(w);
        });
        EXPECT_EQ(QDelObjectsDlg({QStringLiteral("Точка 1"), QStringLiteral("Линия 7")}), expected);
        EXPECT_TRUE(script.Done());
    }
}

TEST_F(DialogsWindows, DuplicateNameQuestion)
{
    struct Case {
        const char* name;
        bool rename;
        bool forAll;
        const char* edited;
        TModalScript::TStep act;
        TModalResult result;
        const char* nameAfter;
    };
    const Case cases[] = {
        {"add, Enter", false, false, "Лист 2", Enter, mrNo, "Лист 1"},
        {"add for all, Enter", false, true, "Лист 2", Enter, mrNoToAll, "Лист 1"},
        {"rename, Enter", true, false, "Лист 2", Enter, mrYes, "Лист 2"},
        // Esc still hands back the edited name; the reader asks again on 2.
        {"rename, Esc", true, false, "Лист 2", Esc, mrCancel, "Лист 2"},
        {"add, close box", false, true, "Лист 2", CloseBox, mrCancel, "Лист 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TModalScript script;
        script.Then("TFormDublicateItemDialog", [&c](QWidget* w) {
            auto* form = static_cast<TFormDublicateItemDialog*>(w);
            // The window opens with "add" chosen, the name edit disabled and "for all" enabled.
            EXPECT_TRUE(form->AddTo->isChecked());
            EXPECT_FALSE(form->NameEdit->isEnabled());
            EXPECT_TRUE(form->ForAll->isEnabled());
            form->Rename->setChecked(c.rename);
            // Both radio buttons are set explicitly. Choosing Rename must enable the name edit and
            // disable "for all", and choosing "add" must do the reverse.
            form->AddTo->setChecked(!c.rename);
            EXPECT_EQ(form->NameEdit->isEnabled(), c.rename);
            EXPECT_EQ(form->ForAll->isEnabled(), !c.rename);
            form->ForAll->setChecked(c.forAll);
            form->NameEdit->setText(QString::fromUtf8(c.edited));
            c.act(w);
        });
        QString name = QStringLiteral("Лист 1");
        EXPECT_EQ(DublicateItemDlg(name, QStringLiteral("Лист уже существует!"),
                                   QStringLiteral("Названия листов не должны повторяться. "
                                                  "выберете новое название:")),
                  c.result);
        // The name changes only when Rename was chosen, even on Esc. "add" keeps "Лист 1" and
        // answers mrNo, or mrNoToAll with "for all" checked.
        EXPECT_EQ(name, QString::fromUtf8(c.nameAfter));
    }
}

TEST_F(DialogsWindows, DuplicateNameRefusesAnEmptyNewName)
{
    TModalScript script;
    script.Then("TFormDublicateItemDialog", [](QWidget* w) {
              auto* form = static_cast<TFormDublicateItemDialog*>(w);
              form->Rename->setChecked(true);
              // An emptied name with Rename is refused on Enter: a message comes first, then the
              // window again, where "Новый" is accepted with mrYes.
              form->NameEdit->clear();
              Enter(w);
          })
        .Then("TFormShowMsgDialog", Enter)
        .Then("TFormDublicateItemDialog", [](QWidget* w) {
            static_cast<TFormDublicateItemDialog*>(w)->NameEdit->setText(QStringLiteral("Новый"));
            Enter(w);
        });
    QString name = QStringLiteral("Слой");
    EXPECT_EQ(DublicateItemDlg(name, QString(), QString()), mrYes);
    EXPECT_EQ(name, QStringLiteral("Новый"));
}

TEST_F(DialogsWindows, DuplicateNameHeightRule)
{
    TFormDublicateItemDialog one(QString(), QString(), QStringLiteral("одна строка"));
    // This window follows the same height rule as the message, with 100 in place of the message's
    // 50, and its width is 413.
    EXPECT_EQ(one.height(), MessageWindowHeight(1, one.TextHeight(), 100));
    EXPECT_EQ(one.width(), 413);
}

namespace {

// The user selects the whole text of a masked edit and types over it.
void TypeOver(TMaskEdit* edit, const QString& text)
{
    edit->selectAll();
    // keyClicks types each character through the mask, as a user would, over the selected text.
    QTest::keyClicks(edit, text);
}

// The sheet code "12", typed over the nomenclature window's edit.
void TypeShortCode(QWidget* w)
{
    // "12" leaves the third digit and the letter unfilled.
    TypeOver(static_cast<TFormInpNomStr2000Dialog*>(w)->MaskEdit1, QStringLiteral("12"));
}

}  // namespace

// Guards typed digits taken for the fixed "1:": "1500" typed over the selected text gave
// 1:500, "1000" was refused as invalid and "1234567" gave 234567.
TEST_F(DialogsWindows, TypedDigitsAreTheDenominator)
{
    struct Case {
        const char* typed;
        int scale;
    };
    // Each of "1500", "1000" and "1234567" starts with a 1 that must fill the first digit position
    // rather than the fixed "1". "250" checks a text that does not start with 1.
    const Case cases[] = {{"1500", 1500}, {"1000", 1000}, {"1234567", 1234567}, {"250", 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TModalScript script;
        script.Then("TFormInpScaleDialog", [&c](QWidget* w) {
            TypeOver(static_cast<TFormInpScaleDialog*>(w)->MaskEdit1, QString::fromLatin1(c.typed));
            Enter(w);   // no message: the scale is valid
        });
        int scale = 500;
        EXPECT_EQ(InpScaleDialog(scale, QStringLiteral("Ввод Масштаба"), QString()), mrOk);
        EXPECT_EQ(scale, c.scale);
    }
}

// Guards an incomplete sheet code accepted with OK: "12" came back as "12 - ".
TEST_F(DialogsWindows, NomenclatureRefusesAnIncompleteCode)
{
    TModalScript script;
    script.Then("TFormInpNomStr2000Dialog", [](QWidget* w) {
              TypeShortCode(w);
              Enter(w);   // refused: a message comes first
          })
        .Then("TFormShowMsgDialog", Enter)
        .Then("TFormInpNomStr2000Dialog", [](QWidget* w) {
            auto* form = static_cast<TFormInpNomStr2000Dialog*>(w);
            // After the refusal the focus is back in the masked edit, so the next keys continue
            // the code.
            EXPECT_EQ(w->focusWidget(), form->MaskEdit1);
            QTest::keyClick(form->MaskEdit1, Qt::Key_3);
            // The Cyrillic letter is sent as text with no key code, since it has no Qt key.
            SendKey(form->MaskEdit1, 0, Qt::NoModifier, QStringLiteral("б"));   // past the fixed "-"
            Enter(w);
        });
    QString value;
    EXPECT_EQ(InpNomStr2000Dialog(value, QStringLiteral("Номенклатура"), QString()), mrOk);
    EXPECT_EQ(value, QStringLiteral("123-Б"));
}

TEST_F(DialogsWindows, NomenclatureCancelledIncompleteComesBackAsTyped)
{
    TModalScript script;
    script.Then("TFormInpNomStr2000Dialog", [](QWidget* w) {
        TypeShortCode(w);
        Esc(w);
    });
    QString value = QStringLiteral("012-А");
    EXPECT_EQ(InpNomStr2000Dialog(value, QString(), QString()), mrCancel);
    // The refusal applies only to OK. On Esc the incomplete code comes back with blanks in its
    // unfilled places and the hyphen kept.
    EXPECT_EQ(value, QStringLiteral("12 - "));
}

// Guards a message of many lines whose window grew past the screen, its button below
// the screen's edge.
TEST_F(DialogsWindows, MessageTallerThanTheScreenScrollsAboveItsControls)
{
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("Объект %1 не найден в классификаторе").arg(i);
    // 200 CR LF lines are far more than fit on the screen.
    const QString text = lines.join(QStringLiteral("\r\n"));
    TFormShowMsgDialog message(QStringLiteral("Сообщение"), text);
    TFormInpStrDialog input(QString(), QStringLiteral("Ввод"), text);
    // The available geometry leaves out task bars, which matches the area the window must fit.
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().height();
    struct Case {
        const char* name;
        TMessageWindow* window;
        QWidget* lowest;   // the control that must stay on the window
        QWidget* highest;  // the control the text must end above
    };
    const Case cases[] = {{"message", &message, message.Button1, message.Button1},
                          {"text input", &input, input.Button1, input.Edit1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMessageWindow& w = *c.window;
        // The window must shrink below the screen's height, yet still use more than half of it.
        EXPECT_LT(w.height(), screen);
        EXPECT_GT(w.height(), screen / 2);
        EXPECT_LE(c.lowest->geometry().bottom(), w.height());
        EXPECT_LE(w.Memo1->geometry().bottom(), c.highest->geometry().top());
        w.show();
        QScrollBar* bar = w.Memo1->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0);   // the text scrolls to its last line
        // After show, the text scrolls: at its bottom, a point 5 pixels inside the viewport's
        // lower edge falls on the last line.
        bar->setValue(bar->maximum());
        EXPECT_TRUE(w.Memo1->cursorForPosition(QPoint(5, w.Memo1->viewport()->height() - 5))
                        .block()
                        .text()
                        .contains(QStringLiteral("Объект 200 ")));
        w.hide();
    }
}

// Guards a later window made the child of one that had closed but was still reported
// active: dropping the kept polar window then freed the running window with it.
TEST_F(DialogsWindows, AClosedWindowOwnsNoLaterWindow)
{
    TModalScript script;
    script.Then("TFormInpPolarDialog", Enter);
    Extended x = 0;
    Extended y = 0;
    EXPECT_EQ(InpPolarDialog(0, 0, 100, 0, x, y), mrOk);
    QWidget* owner = DialogOwner();
    // The message is built only when the expectation fails, which needs a non-null owner, so
    // className names the hidden window that owns later ones.
    EXPECT_TRUE(!owner || owner->isVisible()) << owner->metaObject()->className();
}
