// The caption rule window "Создавать надпись из семантики" as a user drives it over a copy
// of the reference data: the kinds and their value lists, the value each choice writes,
// the validation, "+", the special functions, the style chosen and cancelled, the offsets
// shown rounded. Setting VELMORA_REVIEW_DIR writes the window there as a PNG.
#include "controls/FontComboBox.h"
#include "editors/signs/UnitSelectTextStyle.h"
#include "editors/signs/UnitTextFromSem.h"
#include "foundation/ServDialogs.h"
#include "ui/NumEdit.h"
#include "mainwindow/MapHooks.h"
#include "foundation/TextFiles.h"
#include "semantics/signs/Symbols.h"
#include "support/ModalScript.h"
#include "support/TestHelpers.h"
#include "support/TestRun.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Looks the caption up among the first 27 entries of CaptionKinds and returns its index, which is
// also the index into the window's KindButtons. An unknown caption records a non-fatal failure and
// returns 0, so the test goes on with kind 0 instead of indexing out of range.
int KindOf(const QString& caption)
{
    for (int i = 0; i < 27; ++i)
        if (caption == QString::fromUtf16(CaptionKinds[i].Caption))
            return i;
    ADD_FAILURE() << "no kind " << caption.toStdString();
    return 0;
}

class TextFromSem : public ::testing::Test {
protected:
    // Every test starts from the same value lists, the 1:500 text styles and a message hook that
    // records instead of showing a box.
    void SetUp() override
    {
        // Longer lists than the reference data ships, so that the fourth height and the
        // thirteenth material can be chosen.
        WriteTextFileLines(List(QStringLiteral("ГВ")),
                           {QString(), QStringLiteral("высота над землей"), QStringLiteral("высота над водой"),
                            QStringLiteral("высота над дном"), QStringLiteral("высота над уровнем")});
        // If the materials file has fewer than 14 lines, lines "материал N" are appended for each
        // missing N up to 13, so entry 12 is always present; a longer file is written back
        // unchanged.
        QStringList materials = ReadTextFileLines(List(QStringLiteral("М")));
        for (int i = int(materials.size()); i < 14; ++i)
            materials << QStringLiteral("материал %1").arg(i);
        WriteTextFileLines(List(QStringLiteral("М")), materials);

        // The text styles are loaded for scale 500; the tests below depend on styles named
        // ">ОСНОВНОЙ" being among them.
        Symbols.SetScale(500, 92.89L);
        Symbols.LoadTextStyles(500);
        TDialogHooks hooks;
        // Each message is kept as "caption|text" in Said and answered with mrOk, so a test can
        // check how many messages came and what they said. The scoped hooks live in Dialogs until
        // the fixture is destroyed.
        hooks.ShowMsg = [this](const QString& caption, const QString& text) {
            Said << caption + u'|' + text;
            return mrOk;
        };
        Dialogs = std::make_unique<TScopedDialogHooks>(hooks);
    }

    // The path of the value list file of a kind code, inside the run's "Семантика" folder, with
    // the extension ".wri".
    QString List(const QString& code) const { return Run.Folder() + QStringLiteral("Семантика/") + code + QStringLiteral(".wri"); }

    // Queues act to run on the window once it appears, then opens the modal dialog on rule and
    // returns its result. act must close the window, or the modal call does not return. The script
    // lives only for this call.
    int Dlg(RSemText& rule, const std::function<void(TFormTextFromSem*)>& act)
    {
        TModalScript script;
        script.Then("TFormTextFromSem", [act](QWidget* w) { act(static_cast<TFormTextFromSem*>(w)); });
        return TextFromSemDlg(&rule, Symbols);
    }

    // The run is set up with the "Семантика" and "Шрифты" folders. The value lists and fonts come
    // from there, and SetUp rewrites lists in them.
    TTestRun Run{{QStringLiteral("Семантика"), QStringLiteral("Шрифты")}};
    TSymbols Symbols;
    QStringList Said;
    std::unique_ptr<TScopedDialogHooks> Dialogs;
};

TEST_F(TextFromSem, OpensWithTheRulesKindAndValue)
{
    RSemText rule;
    rule.TextStart = QStringLiteral("h=");
    rule.PropKey = QStringLiteral("ГВ");
    rule.PropCode = QStringLiteral("03");
    rule.TextEnd = QStringLiteral("м");
    rule.StyleName = QStringLiteral(">ОСНОВНОЙ");
    rule.Mode = 1;
    const QStringList lines = ReadTextFileLines(List(QStringLiteral("ГВ")));
    // The grab is taken before any check, so the PNG shows the window exactly as it opened.
    EXPECT_EQ(Dlg(rule, [&](TFormTextFromSem* w) {
                  if (const QByteArray dir = qgetenv("VELMORA_REVIEW_DIR"); !dir.isEmpty())
                      w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/text-from-sem.png"));
                  EXPECT_EQ(w->windowTitle(), QStringLiteral("Создавать надпись из семантики"));
                  EXPECT_TRUE(w->KindButtons[KindOf(QStringLiteral("Высота"))]->isChecked());
                  QStringList shown;
                  for (int i = 0; i < w->dop->count(); ++i)
                      shown << w->dop->itemText(i);
                  // The list shows the file's lines one for one, including its empty first line.
                  // That is why code "03" selects index 3 below.
                  EXPECT_EQ(shown, lines);
                  EXPECT_EQ(w->dop->currentIndex(), 3);
                  EXPECT_EQ(w->BeginText->text(), QStringLiteral("h="));
                  EXPECT_EQ(w->EndText->text(), QStringLiteral("м"));
                  // Mode 1 is shown by the rbDist button being checked.
                  EXPECT_TRUE(w->rbDist->isChecked());
                  // The sample label is drawn in the family of the rule's named style.
                  EXPECT_EQ(w->LFont->text(), QStringLiteral("Образец шрифта 1234567890"));
                  EXPECT_EQ(w->LFont->font().family(), QStringLiteral("Liberation Sans"));
                  QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
              }),
              mrOk);
    // Confirming without touching anything writes back the same kind, code and mode, and no
    // message is shown.
    EXPECT_EQ(rule.PropKey, QStringLiteral("ГВ"));
    EXPECT_EQ(rule.PropCode, QStringLiteral("03"));
    EXPECT_EQ(rule.Mode, 1);
    EXPECT_TRUE(Said.isEmpty());
}

// What each choice writes as the rule's kind and value.
TEST_F(TextFromSem, ValueWrittenForTheChoice)
{
    // One row per choice. The rule starts with storedKind/storedValue, the test optionally clicks
    // chosenKind and selects list entry entry, confirms, and expects kind/value written.
    struct Case {
        QString storedKind, storedValue;
        QString chosenKind;   // empty: the kind the rule had
        int entry;            // -2: the entry the window opened with
        QString kind, value;
    };
    // Value widths differ by kind: material entry 7 becomes "007" but state entry 5 becomes "05".
    // "Безусловно" writes kind "В" and "Номер" writes "ИН", each with "00".
    const Case cases[] = {
        {"ГВ", "03", "", -2, "ГВ", "03"},
        {"ГВ", "", "", -2, "ГВ", "00"},                  // entry 0 chosen for an empty value
        {"ГВ", "2.5", "", -2, "ГВ", "00"},               // no whole number: no entry chosen
        {"ГВ", "03", "Материал", 0, "М", "000"},
        {"ГВ", "03", "Материал", 7, "М", "007"},
        {"ГВ", "03", "Материал", 12, "М", "012"},
        {"М", "-1", "", -2, "М", "-1"},                  // any material stays any material
        {"ГГ", "-1", "", -2, "ГГ", "-1"},                // any depth likewise
        {"М", "-1", "", 3, "М", "003"},
        {"ГВ", "03", "Состояние", 5, "С", "05"},
        {"ГВ", "03", "Безусловно", -2, "В", "00"},
        {"Ф", "010", "", -2, "Ф", "010"},
        {"ГВ", "03", "Номер", 0, "ИН", "00"},
    };
    for (const Case& c : cases) {
        // Labels each failure with its row, e.g. "ГВ 03 → Материал 7".
        SCOPED_TRACE((c.storedKind + u' ' + c.storedValue + QStringLiteral(" → ") + c.chosenKind + u' ' +
                      QString::number(c.entry)).toStdString());
        RSemText rule;
        rule.PropKey = c.storedKind;
        rule.PropCode = c.storedValue;
        EXPECT_EQ(Dlg(rule, [&](TFormTextFromSem* w) {
                      // Clicking, not setChecked, is used so the window's reaction to a kind
                      // choice runs and reloads the list.
                      if (!c.chosenKind.isEmpty())
                          w->KindButtons[KindOf(c.chosenKind)]->click();
                      if (c.entry != -2)
                          w->dop->setCurrentIndex(c.entry);
                      Enter(w);
                  }),
                  mrOk);
        EXPECT_EQ(rule.PropKey, c.kind);
        EXPECT_EQ(rule.PropCode, c.value);
    }
    // No row may have been refused or warned about.
    EXPECT_TRUE(Said.isEmpty()) << Said.join(u'\n').toStdString();
}

TEST_F(TextFromSem, KindsFormOneGroupAndLoadTheirLists)
{
    RSemText rule;
    EXPECT_EQ(Dlg(rule, [](TFormTextFromSem* w) {
                  // All 27 kinds are in one group. An empty rule opens with none of them checked.
                  EXPECT_EQ(w->KindGroup->buttons().size(), 27);
                  EXPECT_EQ(w->KindGroup->checkedId(), -1);
                  w->KindButtons[KindOf(QStringLiteral("Состояние"))]->click();
                  // The state list has 6 entries. "Ф" has no list, so the combo is emptied, and
                  // the group's exclusivity unchecks the state button.
                  EXPECT_EQ(w->dop->count(), 6);
                  w->KindButtons[KindOf(QStringLiteral("Ф"))]->click();
                  EXPECT_EQ(w->dop->count(), 0);
                  EXPECT_FALSE(w->KindButtons[KindOf(QStringLiteral("Состояние"))]->isChecked());
                  // Esc closes with mrCancel, which Dlg returns.
                  Esc(w);
              }),
              mrCancel);
}

// "Готово" without a kind, or with "Ф", "К", "Н" and no code, says so and stays open.
TEST_F(TextFromSem, UnfinishedRuleIsRefused)
{
    // Both refusals show this same caption and text.
    const QString said = QStringLiteral("Свойство семантики не выбрано|нажмите \"отмена\" для закрытия либо "
                                        "выберете свойство и нажмите \"Готово\"");
    RSemText rule;
    // With no button for the stored kind, nothing is checked and the first "Готово" is refused.
    rule.PropKey = QStringLiteral("ЖЖ");   // a kind the window has no button for
    rule.PropCode = QStringLiteral("01");
    EXPECT_EQ(Dlg(rule, [this](TFormTextFromSem* w) {
                  EXPECT_EQ(w->KindGroup->checkedId(), -1);
                  Enter(w);
                  EXPECT_TRUE(w->isVisible());
                  EXPECT_EQ(Said.size(), 1);
                  w->KindButtons[KindOf(QStringLiteral("Ф"))]->click();
                  // "Ф" with an empty eFKN is refused too, and the window stays open.
                  QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
                  EXPECT_TRUE(w->isVisible());
                  EXPECT_EQ(Said.size(), 2);
                  // A code typed and then cancelled with BitBtn2 writes nothing back: the rule
                  // keeps "ЖЖ"/"01".
                  w->eFKN->setText(QStringLiteral("011"));
                  QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
              }),
              mrCancel);
    EXPECT_EQ(Said, QStringList({said, said}));
    EXPECT_EQ(rule.PropKey, QStringLiteral("ЖЖ"));
    EXPECT_EQ(rule.PropCode, QStringLiteral("01"));
}

TEST_F(TextFromSem, PlusAndSpecialFunctionsFillTheBeginning)
{
    // MenuExec is replaced so the special-functions menu returns answer at once instead of
    // showing. nullptr stands for a dismissed menu. The hooks are restored after the dialog
    // returns.
    QAction* answer = nullptr;
    TMapHooks saved = MapHooks();
    MapHooks().MenuExec = [&](QMenu&, QPoint) { return answer; };
    RSemText rule;
    rule.PropKey = QStringLiteral("Ф");
    rule.PropCode = QStringLiteral("010");
    EXPECT_EQ(Dlg(rule, [&](TFormTextFromSem* w) {
                  // "+" inserts the chosen kind's name; "Ф" has none, so the beginning stays
                  // empty.
                  w->btAddName->click();   // "Ф" has no name
                  EXPECT_TRUE(w->BeginText->text().isEmpty());
                  w->KindButtons[KindOf(QStringLiteral("Имя собств."))]->click();
                  w->btAddName->click();
                  // The name replaces the beginning rather than adding to it: "Имя" becomes
                  // "Материал", not "ИмяМатериал".
                  EXPECT_EQ(w->BeginText->text(), QStringLiteral("Имя"));
                  w->KindButtons[KindOf(QStringLiteral("Материал"))]->click();
                  w->btAddName->click();
                  EXPECT_EQ(w->BeginText->text(), QStringLiteral("Материал"));
                  answer = w->miLineSize;
                  w->SpeedButton1->click();
                  // The first special function replaces the beginning. A dismissed menu leaves it
                  // as it is. The next one is joined with "&", giving "^LINESIZE&DIRANGLE".
                  EXPECT_EQ(w->BeginText->text(), QStringLiteral("^LINESIZE"));
                  answer = nullptr;
                  w->SpeedButton1->click();
                  EXPECT_EQ(w->BeginText->text(), QStringLiteral("^LINESIZE"));
                  answer = w->miDirAngle;
                  w->SpeedButton1->click();
                  Enter(w);
              }),
              mrOk);
    MapHooks() = saved;
    EXPECT_EQ(rule.TextStart, QStringLiteral("^LINESIZE&DIRANGLE"));
    // The last kind clicked, "Материал", is the one written as "М".
    EXPECT_EQ(rule.PropKey, QStringLiteral("М"));
}

// "выбрать" changes the rule's style at once; any close but "Готово" takes it back.
TEST_F(TextFromSem, ChosenStyleIsTakenBackByCancel)
{
    // Run once cancelling the caption window and once confirming it. Both times the style has
    // already been changed inside by "выбрать".
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        RSemText rule;
        rule.PropKey = QStringLiteral("ИН");
        rule.StyleName = QStringLiteral(">ОСНОВНОЙ");
        TModalScript script;
        // The steps run in order. Clicking Button2 in the first step opens the style window, so
        // the second step runs inside that click and confirms DejaVu Sans italic before the first
        // step checks the sample.
        script
            .Then("TFormTextFromSem",
                  [confirm](QWidget* w) {
                      auto* form = static_cast<TFormTextFromSem*>(w);
                      QTest::mouseClick(form->Button2, Qt::LeftButton);
                      EXPECT_EQ(form->LFont->font().family(), QStringLiteral("DejaVu Sans"));
                      EXPECT_TRUE(form->LFont->font().italic());
                      QTest::mouseClick(confirm ? form->BitBtn1 : form->BitBtn2, Qt::LeftButton);
                  })
            .Then("TFormSelectTextStyle", [](QWidget* w) {
                auto* style = static_cast<TFormSelectTextStyle*>(w);
                style->PageControl1->setCurrentWidget(style->csFont);
                style->FontSelector->SetFontName(QStringLiteral("DejaVu Sans"));
                style->sbFI->click();
                Enter(style);
            });
        EXPECT_EQ(TextFromSemDlg(&rule, Symbols), confirm ? mrOk : mrCancel);
        if (confirm) {
            // Confirming keeps the own style and clears the style name.
            EXPECT_TRUE(rule.StyleName.isEmpty());
            ASSERT_TRUE(rule.OwnStyle);
            EXPECT_EQ(rule.OwnStyle->FontName, QStringLiteral("DejaVu Sans"));
        } else {
            // Cancelling restores both the name and the absence of an own style.
            EXPECT_EQ(rule.StyleName, QStringLiteral(">ОСНОВНОЙ"));
            EXPECT_FALSE(rule.OwnStyle);
        }
    }
}

// Dx, Dy and the step are shown with one decimal; only a typed value is read back, so
// confirming an untouched rule keeps 2.27.
TEST_F(TextFromSem, OffsetsKeptUnlessTyped)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        RSemText rule;
        rule.PropKey = QStringLiteral("ИН");
        rule.Dx = 2.27L;
        rule.Dy = -1.04L;
        rule.Step = 12.345L;
        EXPECT_EQ(Dlg(rule, [typed](TFormTextFromSem* w) {
                      // Shown rounded to one decimal: 2.27 as "2.3", -1.04 as "-1.0", 12.345 as
                      // "12.3".
                      EXPECT_EQ(w->neDx->text(), QStringLiteral("2.3"));
                      EXPECT_EQ(w->neDy->text(), QStringLiteral("-1.0"));
                      EXPECT_EQ(w->neV->text(), QStringLiteral("12.3"));
                      if (typed) {
                          w->neDx->setFocus();
                          // Backspace at the end turns "2.3" into "2.", and typing "3" makes it
                          // "2.3" again. It counts as typed, so 2.3 is read back, not 2.27.
                          w->neDx->end(false);
                          QTest::keyClick(w->neDx, Qt::Key_Backspace);
                          QTest::keyClicks(w->neDx, QStringLiteral("3"));
                          // The step is replaced by "x", which is not a number.
                          w->neV->selectAll();
                          QTest::keyClicks(w->neV, QStringLiteral("x"));
                      }
                      QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
                  }),
                  mrOk);
        EXPECT_EQ(rule.Dx, typed ? 2.3L : 2.27L);
        // Dy is never typed into, so it keeps its full -1.04.
        EXPECT_EQ(rule.Dy, -1.04L);
        EXPECT_EQ(rule.Step, typed ? 0.0L : 12.345L);   // no number counts as 0
    }
}

// A rule whose list file is gone still opens, says which file, and can be mended.
TEST_F(TextFromSem, MissingValueListIsSaid)
{
    // ASSERT stops the test if the list file was not there to remove.
    ASSERT_TRUE(QFile::remove(List(QStringLiteral("ТК"))));
    RSemText rule;
    rule.PropKey = QStringLiteral("ТК");
    rule.PropCode = QStringLiteral("02");
    EXPECT_EQ(Dlg(rule, [](TFormTextFromSem* w) {
                  EXPECT_EQ(w->dop->count(), 0);
                  // The button is checked directly instead of clicked.
                  w->KindButtons[KindOf(QStringLiteral("Количество"))]->setChecked(true);
                  Enter(w);
              }),
              mrOk);
    // Exactly one message is shown over the whole dialog. Its text ends with the missing file's
    // path, and confirming writes code "00".
    ASSERT_EQ(Said.size(), 1);
    EXPECT_TRUE(Said[0].startsWith(QStringLiteral("Не найден файл!|")));
    EXPECT_TRUE(Said[0].endsWith(QStringLiteral("ТК.wri"))) << Said[0].toStdString();
    EXPECT_EQ(rule.PropCode, QStringLiteral("00"));
}

// With no rule, the dialog returns mrNone and no window needs closing.
TEST_F(TextFromSem, NoRuleShowsNothing) { EXPECT_EQ(TextFromSemDlg(nullptr, Symbols), mrNone); }

}  // namespace
