// The point, line and area sign dialogs as a user drives them over a copy of the
// reference data, with the saved sign file as the oracle: a cancel leaves the file's
// bytes as they were, a save straight after opening rewrites them unchanged, typed
// values reach the file, a new name from the classifier leaves the old file alone.
// Setting VELMORA_REVIEW_DIR writes each window there as a PNG.
#include "editors/EditorDialogs.h"
#include "editors/signs/UnitSymLineProp.h"
#include "editors/signs/UnitSymPointProp.h"
#include "editors/signs/UnitSelectTextStyle.h"
#include "editors/signs/UnitSymPolygonProp.h"
#include "editors/signs/UnitSymbolEdit.h"
#include "editors/signs/UnitTextFromSem.h"
#include "foundation/GeoDataObjectsSigns.h"
#include "foundation/ServDialogs.h"
#include "ui/NumEdit.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/codec/SemServices.h"
#include "semantics/signs/Symbols.h"
#include "support/ModalScript.h"
#include "support/TestHelpers.h"
#include "support/TestRun.h"

#include "controls/ExSpeedButton.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(SignFileName, BuiltFromTheChosenSemantics)
{
    // Each case gives the semantics chosen in the classifier, the materials and states picked for
    // it, and the sign file name expected under the standard policy.
    struct Case {
        QString sem;
        QStringList materials, states;
        QString name;
    };
    // Worked trace: "ТОЧ/Ф010" with material "001" and no states turns the slash into a dash,
    // follows "М" with the materials joined by ";" and "С" with the states, then appends ".wri",
    // giving "ТОЧ-Ф010;М001;С.wri". With nothing after the kind, as in "ТОЧ", the dash leads
    // straight to "М;С".
    const Case cases[] = {
        {"ТОЧ/Ф010", {"001"}, {}, "ТОЧ-Ф010;М001;С.wri"},
        {"ТОЧ", {}, {}, "ТОЧ-М;С.wri"},
        {"ТОЧ", {}, {"001", "002"}, "ТОЧ-М;С001;002.wri"},
        {"ПОЗ", {"010", "020"}, {}, "ПОЗ-М010;020;С.wri"},
        {"ПОЗ/Ф010", {}, {"001", "002"}, "ПОЗ-Ф010;М;С001;002.wri"},
        {"ПОЗ/Ф010;К010", {}, {}, "ПОЗ-Ф010;К010;М;С.wri"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildSignFileName(c.sem, c.materials, c.states, TSignNamePolicy::StandardWithMS), c.name)
            << c.sem.toStdString();
    // Semantics holding "..", a backslash or a further slash must give an empty name, and the
    // optional refusal argument must receive a non-empty reason.
    for (const QString& bad : {QStringLiteral("ТОЧ/Ф../../x"), QStringLiteral("ТОЧ/Ф0\\1"), QStringLiteral("ТОЧ/Ф0/1")}) {
        QString refusal;
        EXPECT_TRUE(BuildSignFileName(bad, {}, {}, TSignNamePolicy::StandardWithMS, &refusal).isEmpty()) << bad.toStdString();
        EXPECT_FALSE(refusal.isEmpty());
    }
}

TEST(SignCaptionRows, UnconditionalInLineAndAnyMaterial)
{
    // Each case pairs a sign kind and a rule's property kind, value and mode with the row the
    // dialog list is expected to show.
    struct Case {
        int lm;
        QString kind, value;
        int mode;
        QString row;
    };
    // The rule parts "а", "-", "б-" and "в" join as "а-б-в". For a line, mode 1 gives the plain
    // row and mode 3 the "в линию" row whatever the kind. Mode 2 gives the "в линию" row for "ГВ"
    // with "05" but the plain row for "В" with "00". An area rule of kind "М" and value "-1" reads
    // as any material.
    const Case cases[] = {
        {lmPoint, "В", "00", 1, "безусл.текст: а-б-в"},
        {lmLine, "В", "00", 1, "безусл.текст: а-б-в"},
        {lmLine, "В", "00", 2, "безусл.текст: а-б-в"},
        {lmLine, "ГВ", "05", 2, "безусл.текст в линию: а-б-в"},
        {lmLine, "В", "00", 3, "безусл.текст в линию: а-б-в"},
        {lmLine, "Ф", "010", 3, "безусл.текст в линию: а-б-в"},
        {lmPolygon, "М", "-1", 1, "любой материал а-б-в"},
    };
    for (const Case& c : cases) {
        RSemText rule;
        rule.TextStart = QStringLiteral("а");
        rule.Separator1 = QStringLiteral("-");
        rule.Separator2 = QStringLiteral("б-");
        rule.TextEnd = QStringLiteral("в");
        rule.PropKey = c.kind;
        rule.PropCode = c.value;
        rule.Mode = std::uint8_t(c.mode);
        // The sign file name passed is the same in every case, so the rows differ only by the rule
        // and the sign kind.
        EXPECT_EQ(CaptionRuleRow(rule, QStringLiteral("ТОЧ-Ф010.wri"), c.lm), c.row) << c.kind.toStdString();
    }
}

// Reads a file whole. A file that cannot be opened reads as an empty array, which the tests treat
// as absent.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SignPropDialogs : public ::testing::Test {
protected:
    // The hooks replace the message and input dialogs for the whole test, so no real box blocks a
    // run. Every message is logged in Said as caption|text and answered OK. Every input prompt is
    // logged in Asked and cancelled, unless it is the overwrite question, which gets
    // OverwriteAnswer.
    void SetUp() override
    {
        TDialogHooks hooks;
        hooks.ShowMsg = [this](const QString& caption, const QString& text) {
            Said << caption + u'|' + text;
            return mrOk;
        };
        hooks.InpStr = [this](QString&, const QString& caption, const QString&) {
            Asked << caption;
            return caption == QStringLiteral("Файл уже существует!") ? OverwriteAnswer : mrCancel;
        };
        // Held in a member so the hooks stay installed for the fixture's lifetime, not only until
        // SetUp returns.
        Dialogs = std::make_unique<TScopedDialogHooks>(hooks);
    }
    // The scale folder "500" matches the scale 500 that each dialog is opened with below.
    QString SignFile(const QString& kindFolder, const QString& name) const
    {
        return Run.Folder() + QStringLiteral("Условные знаки/500/") + kindFolder + u'/' + name;
    }
    // Pending events are handled first so the grabbed image shows the window laid out. Nothing is
    // written unless VELMORA_REVIEW_DIR is set.
    void Review(QWidget* w, const char* name)
    {
        QApplication::processEvents();
        if (const QByteArray dir = qgetenv("VELMORA_REVIEW_DIR"); !dir.isEmpty())
            w->grab().save(QString::fromLocal8Bit(dir) + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
    // Opens the dialog of the given kind (0 point, 1 line, anything else area) and runs act on the
    // window of class windowClass once it shows. The script must be set up before the call,
    // because the call blocks until the modal window closes; Done then checks that the step was
    // reached. Returns the dialog's modal result.
    template <class Form>
    int Open(int kind, const QString& path, const std::function<void(Form*)>& act, const char* windowClass)
    {
        TModalScript script;
        script.Then(windowClass, [act](QWidget* w) { act(static_cast<Form*>(w)); });
        const int result = kind == 0 ? SymPointPropDlg(path, 500)
                           : kind == 1 ? SymLinePropDlg(path, 500)
                                       : SymPolygonPropDlg(path, 500);
        EXPECT_TRUE(script.Done());
        return result;
    }

    TTestRun Run{{QStringLiteral("Слои"), QStringLiteral("Условные знаки"), QStringLiteral("Шрифты"),
                  QStringLiteral("Семантика")}};
    TSeparatorScope Point{u'.'};   // as the reference sign files were written
    QStringList Said, Asked;
    // How the overwrite question is answered; tests change it before opening a dialog.
    TModalResult OverwriteAnswer = mrOk;
    // Declared last, so it is destroyed before the other members.
    std::unique_ptr<TScopedDialogHooks> Dialogs;
};

TEST_F(SignPropDialogs, CancelAndPlainSaveLeaveEveryKindsFileAsItWas)
{
    struct Case {
        int kind;
        const char* windowClass;
        QString folder, name;
        const char* png;
    };
    const Case cases[] = {
        {0, "TFormSymPointProp", "Точечные", "ПКТ.wri", "sym-point-prop"},
        {1, "TFormSymLineProp", "Линейные", "ГОР-Ф011.wri", "sym-line-prop"},
        {2, "TFormSymPolygonProp", "Площадные", "ЗДН-Ф001;Н003;М;С.wri", "sym-polygon-prop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = SignFile(c.folder, c.name);
        const QByteArray before = Bytes(path);
        ASSERT_FALSE(before.isEmpty());
        // Cancel after a rule added (and cancelled) and a rule deleted.
        TModalScript script;
        // Steps are taken in the order the windows appear: the sign window first, then the rule
        // window that sbAddSemText opens from inside the first step's action.
        script.Then(c.windowClass, [&](QWidget* w) {
            auto* form = static_cast<TFormSignProp*>(w);
            Review(w, c.png);
            // eSem shows the full path the dialog was opened with, and Label01 shows the scale.
            EXPECT_EQ(form->eSem->text(), path);
            EXPECT_EQ(form->Label01->text(), QStringLiteral("масштаб 1:500"));
            const int rows = form->lbSv->count();
            QTest::mouseClick(form->sbAddSemText, Qt::LeftButton);
            EXPECT_EQ(form->lbSv->count(), rows);   // the rule dialog cancelled
            // Guarded for a sign without rules. Any deletion made here must not reach the file, as
            // the cancel below checks.
            if (form->lbSv->count() >= 1) {
                form->lbSv->item(0)->setSelected(true);
                QTest::mouseClick(form->sbDelSemText, Qt::LeftButton);
            }
            // BitBtn2 closes the sign window with mrCancel, as checked after the call.
            QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        });
        script.Then("TFormTextFromSem", [](QWidget* w) {
            auto* rule = static_cast<TFormTextFromSem*>(w);
            QTest::mouseClick(rule->BitBtn2, Qt::LeftButton);
        });
        const int result = c.kind == 0 ? SymPointPropDlg(path, 500)
                           : c.kind == 1 ? SymLinePropDlg(path, 500)
                                         : SymPolygonPropDlg(path, 500);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(result, mrCancel);
        // Compared byte for byte with the copy read before the dialog opened.
        EXPECT_EQ(Bytes(path), before);

        // "Сохранить" straight after opening, the overwrite question answered yes.
        Asked.clear();
        TModalScript save;
        // BitBtn3 is the save button. The name is unchanged, so the file exists and the overwrite
        // question is asked.
        save.Then(c.windowClass, [](QWidget* w) { QTest::mouseClick(static_cast<TFormSignProp*>(w)->BitBtn3, Qt::LeftButton); });
        const int saved = c.kind == 0 ? SymPointPropDlg(path, 500)
                          : c.kind == 1 ? SymLinePropDlg(path, 500)
                                        : SymPolygonPropDlg(path, 500);
        EXPECT_EQ(saved, mrOk);
        // Exactly one prompt was asked during the save, and it was the overwrite question.
        EXPECT_EQ(Asked, QStringList{QStringLiteral("Файл уже существует!")});
        // Saving the unchanged sign must reproduce the reference file byte for byte.
        EXPECT_EQ(Bytes(path), before);
    }
    // No message box appeared in any of the three cases.
    EXPECT_TRUE(Said.isEmpty()) << Said.join(u'\n').toStdString();
}

TEST_F(SignPropDialogs, LineFieldsTypedReachTheFile)
{
    const QString path = SignFile(QStringLiteral("Линейные"), QStringLiteral("ГОР-Ф011.wri"));
    // BitBtn3 saves inside the script step, so the dialog must return mrOk.
    EXPECT_EQ(Open<TFormSymLineProp>(1, path, [](TFormSymLineProp* w) {
                  w->neSTFirstDist->selectAll();
                  QTest::keyClicks(w->neSTFirstDist, QStringLiteral("12.34"));
                  EXPECT_EQ(w->neSTFirstDist->text(), QStringLiteral("12.34"));
                  // The field keeps the typed 12.34 while the sign holds 12.3: only one decimal
                  // place reaches the sign.
                  EXPECT_NEAR(double(w->Sign()->CaptionStart), 12.3, 1e-9);
                  w->neRC->selectAll();
                  QTest::keyClicks(w->neRC, QStringLiteral("70000"));
                  w->neDS->selectAll();
                  QTest::keyClick(w->neDS, Qt::Key_Delete);
                  // 4464 is 70000 less 65536, so the typed 70000 is expected to wrap rather than
                  // be refused. The neDS field was emptied with Delete just before.
                  EXPECT_EQ(w->Sign()->TextRepeat, 4464);
                  QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
              }, "TFormSymLineProp"),
              mrOk);
    TSymbols symbols;
    ASSERT_TRUE(symbols.LoadSymbol(path, QStringLiteral("x"), lmLine));
    EXPECT_NEAR(double(symbols.VpGLines.Item->CaptionStart), 12.3, 1e-9);
    EXPECT_EQ(symbols.VpGLines.Item->TextRepeat, 4464);
    // The field emptied with Delete is expected to reach the file as a PieceLength of zero.
    EXPECT_EQ(double(symbols.VpGLines.Item->PieceLength), 0.0);
}

TEST_F(SignPropDialogs, OverwriteDeclinedAndANewNameFromTheClassifier)
{
    const QString path = SignFile(QStringLiteral("Точечные"), QStringLiteral("ТОЧ-Ф010.wri"));
    const QByteArray before = Bytes(path);
    // The overwrite question declined: the file stays although the leader line changed.
    OverwriteAnswer = mrCancel;
    // The leader line checkbox is toggled so the sign differs from the file. The declined
    // overwrite must still leave the bytes alone.
    Open<TFormSymPointProp>(0, path, [](TFormSymPointProp* w) {
        w->chbLine->click();
        QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    }, "TFormSymPointProp");
    EXPECT_EQ(Bytes(path), before);

    // A new name: the old file untouched, the new one written.
    TSemDialogHooks sem;
    // The classifier hook checks what the dialog passes in: mode 1, sign kind 0 for points, and
    // the semantics taken from the file name ("ТОЧ-Ф010.wri" gives "ТОЧ/Ф010"). It accepts the
    // same semantics by returning 1.
    sem.SemDlg = [](int smode, int& lmode, QString& s) {
        EXPECT_EQ(smode, 1);
        EXPECT_EQ(lmode, 0);
        EXPECT_EQ(s, QStringLiteral("ТОЧ/Ф010"));
        s = QStringLiteral("ТОЧ/Ф010");
        return 1;
    };
    TScopedSemDialogHooks semScope(sem);
    TEditorDialogHooks editors;
    // Material 001 and no states are chosen, so the name built is "ТОЧ-Ф010;М001;С.wri", as in the
    // first BuildSignFileName case.
    editors.SelectMSDlg = [](QStringList& m, QStringList& s) {
        m = QStringList{QStringLiteral("001")};
        s.clear();
        return mrOk;
    };
    TScopedEditorDialogHooks editorScope(editors);
    OverwriteAnswer = mrOk;
    Open<TFormSymPointProp>(0, path, [&](TFormSymPointProp* w) {
        w->ButtonShowFormSem->OnClick();
        EXPECT_EQ(w->eSem->text(), SignFile(QStringLiteral("Точечные"), QStringLiteral("ТОЧ-Ф010;М001;С.wri")));
        QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    }, "TFormSymPointProp");
    // The old file keeps its bytes, and the file under the new name has been written.
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(Bytes(SignFile(QStringLiteral("Точечные"), QStringLiteral("ТОЧ-Ф010;М001;С.wri"))).isEmpty());
}

TEST_F(SignPropDialogs, CaptionRulesMovedStyledEditedAndDeleted)
{
    const QString path = SignFile(QStringLiteral("Точечные"), QStringLiteral("ПКТ.wri"));
    TSymbols read;
    ASSERT_TRUE(read.LoadSymbol(path, QStringLiteral("x"), lmPoint));
    QStringList kinds;
    // The property kinds of the three rules in file order, used after the save to tell which rules
    // survive and in which order.
    for (int i = 0; i < read.VpGPoints.Item->Captions.GetCount(); ++i) {
        read.VpGPoints.Item->Captions.GoItem(i);
        kinds << read.VpGPoints.Item->Captions.Item->PropKey;
    }
    ASSERT_EQ(kinds.size(), 3);
    QString chosenStyle;
    TModalScript script;
    script.Then("TFormSymPointProp", [&](QWidget* win) {
        auto* w = static_cast<TFormSymPointProp*>(win);
        // Replaces the list selection with the given rows.
        auto select = [w](std::initializer_list<int> rows) {
            w->lbSv->clearSelection();
            for (int r : rows)
                w->lbSv->item(r)->setSelected(true);
        };
        // The row texts before any change, kept for comparing after the moves.
        const QStringList shown = [w] {
            QStringList l;
            for (int i = 0; i < w->lbSv->count(); ++i)
                l << w->lbSv->item(i)->text();
            return l;
        }();
        // "вверх" on the first row and "вниз" on the last change nothing.
        select({0});
        // With one row selected, the move buttons are enabled and the style button is hidden.
        EXPECT_TRUE(w->sbUp->isEnabled());
        EXPECT_TRUE(w->sbFont->isHidden());
        QTest::mouseClick(w->sbUp, Qt::LeftButton);
        select({2});
        QTest::mouseClick(w->sbDown, Qt::LeftButton);
        EXPECT_EQ(w->lbSv->item(0)->text(), shown[0]);
        EXPECT_EQ(w->lbSv->item(2)->text(), shown[2]);
        // The first row down: the first two swap.
        select({0});
        // After this swap the rows hold the rules originally at 1, 0 and 2.
        QTest::mouseClick(w->sbDown, Qt::LeftButton);
        EXPECT_EQ(w->lbSv->item(0)->text(), shown[1]);
        EXPECT_EQ(w->lbSv->item(1)->text(), shown[0]);
        // Two rows: one style for both.
        select({0, 2});
        EXPECT_FALSE(w->sbFont->isHidden());
        EXPECT_FALSE(w->sbEditSemText->isEnabled());
        EXPECT_FALSE(w->sbUp->isEnabled());
        QTest::mouseClick(w->sbFont, Qt::LeftButton);
        // No row: "шрифт" opens the style dialog, which is cancelled; nothing changes.
        w->lbSv->clearSelection();
        // This click meets the second style step, which cancels.
        QTest::mouseClick(w->sbFont, Qt::LeftButton);
        // "Изменить" cancelled keeps the rule; "Удалить" drops the middle one.
        select({1});
        // Row 1 holds the original rule 0. Its edit meets the TFormTextFromSem step, which
        // cancels; the rule is then deleted, leaving the original rules 1 and 2.
        QTest::mouseClick(w->sbEditSemText, Qt::LeftButton);
        select({1});
        QTest::mouseClick(w->sbDelSemText, Qt::LeftButton);
        EXPECT_EQ(w->lbSv->count(), 2);
        QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    });
    // Steps are matched in order: the sign window, the style chosen, the style cancelled, the rule
    // window cancelled. This is the order in which the actions above open them.
    script.Then("TFormSelectTextStyle", [&](QWidget* win) {
        auto* w = static_cast<TFormSelectTextStyle*>(win);
        // The library must offer at least two styles so that index 1 exists.
        ASSERT_GT(w->cbStyle->count(), 1);
        w->cbStyle->setCurrentIndex(1);
        chosenStyle = w->cbStyle->currentText();
        QTest::mouseClick(w->btOk, Qt::LeftButton);
    });
    script.Then("TFormSelectTextStyle", [](QWidget* w) { QTest::mouseClick(static_cast<TFormSelectTextStyle*>(w)->btCancel, Qt::LeftButton); });
    script.Then("TFormTextFromSem", [](QWidget* w) { QTest::mouseClick(static_cast<TFormTextFromSem*>(w)->BitBtn2, Qt::LeftButton); });
    EXPECT_EQ(SymPointPropDlg(path, 500), mrOk);
    EXPECT_TRUE(script.Done());

    TSymbols saved;
    ASSERT_TRUE(saved.LoadSymbol(path, QStringLiteral("x"), lmPoint));
    TSemTexts& rules = saved.VpGPoints.Item->Captions;
    // Two rules remain, in the order left by the moves, and both carry the chosen library style
    // rather than an own style.
    ASSERT_EQ(rules.GetCount(), 2);
    rules.GoItem(0);
    EXPECT_EQ(rules.Item->PropKey, kinds[1]);
    EXPECT_EQ(rules.Item->StyleName, chosenStyle);
    EXPECT_FALSE(rules.Item->OwnStyle);
    rules.GoItem(1);
    EXPECT_EQ(rules.Item->PropKey, kinds[2]);
    EXPECT_EQ(rules.Item->StyleName, chosenStyle);
}

TEST_F(SignPropDialogs, PictureChangedInTheEditorIsSaved)
{
    const QString path = SignFile(QStringLiteral("Точечные"), QStringLiteral("ПКТ.wri"));
    TModalScript script;
    script.Then("TFormSymPointProp", [](QWidget* w) {
        // sbEdit opens the picture editor as the script's second step. The save click runs only
        // after that editor has closed.
        QTest::mouseClick(static_cast<TFormSymPointProp*>(w)->sbEdit, Qt::LeftButton);
        QTest::mouseClick(static_cast<TFormSymPointProp*>(w)->BitBtn3, Qt::LeftButton);
    });
    script.Then("TFormSymbolEdit", [&](QWidget* win) {
        auto* w = static_cast<TFormSymbolEdit*>(win);
        // The editor's title ends with the sign file name and its folder in brackets.
        EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("ПКТ.wri [") + Run.Folder() +
                                              QStringLiteral("Условные знаки/500/Точечные]")))
            << w->windowTitle().toStdString();
        // Clearing removes the picture elements; the reload below expects none.
        w->ClearClick();
        w->close();
    });
    EXPECT_EQ(SymPointPropDlg(path, 500), mrOk);
    EXPECT_TRUE(script.Done());
    TSymbols saved;
    ASSERT_TRUE(saved.LoadSymbol(path, QStringLiteral("x"), lmPoint));
    EXPECT_EQ(saved.VpGPoints.Item->Picture.GetCount(), 0);
}

// An area sign with values the window has no plain button for.
TEST_F(SignPropDialogs, AreaChoicesOrdersAndRoundedFields)
{
    const QString path = SignFile(QStringLiteral("Площадные"), QStringLiteral("ТСТ-М;С.wri"));
    {
        // The sign is built in its own scope and saved before any dialog opens, so the byte copy
        // below is of the library's own output.
        TSymbols symbols;
        symbols.VpGPolygons.AddItem();
        RVpGPolygon& sign = *symbols.VpGPolygons.Item;
        sign.Code = QStringLiteral("ТСТ-М;С");
        // The file keeps a picture's numbers only while it has the picture.
        for (TVpLayers* picture : {&sign.Corners, &sign.Fill1, &sign.Center, &sign.Diagonals1, &sign.Cross1, &sign.Cross2}) {
            picture->AddItem();
            picture->Item->Circles.AddItem();
            picture->Item->Circles.Item->Radius = 0.5L;
        }
        // Cross1Style 3, CenterOrientation 7 and Diagonals1Style 9 are values for which the window
        // is expected to have no plain enabled button. CornerShift has two decimals.
        sign.Cross1Style = 3;
        sign.Cross1Step = 2.27L;
        sign.CornerShift = 1.23L;
        sign.CenterOrientation = 7;
        sign.Diagonals1Style = 9;
        sign.Captions.AddItem();
        sign.Captions.Item->PropKey = QStringLiteral("М");
        sign.Captions.Item->PropCode = QStringLiteral("-1");
        sign.Captions.Item->TextStart = QStringLiteral("мат. ");
        sign.Captions.Item->StyleName = QStringLiteral("x");
        ASSERT_TRUE(symbols.SaveSymbol(path, lmPolygon));
    }
    const QByteArray before = Bytes(path);
    OverwriteAnswer = mrOk;
    EXPECT_EQ(Open<TFormSymPolygonProp>(2, path, [](TFormSymPolygonProp* w) {
                  // Button 3 of group 3 is checked but disabled; group 0 has nothing checked, and
                  // group 1 shows id 0.
                  EXPECT_TRUE(w->ChoiceGroups[3]->button(3)->isChecked());
                  EXPECT_FALSE(w->ChoiceGroups[3]->button(3)->isEnabled());
                  EXPECT_EQ(w->ChoiceGroups[0]->checkedButton(), nullptr);   // the radio group
                  EXPECT_EQ(w->ChoiceGroups[1]->checkedId(), 0);             // "нет"
                  // The caption rule of kind "М" and value "-1" is listed as any material,
                  // followed by its start text.
                  EXPECT_EQ(w->lbSv->item(0)->text(), QStringLiteral("любой материал мат. "));
                  QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
              }, "TFormSymPolygonProp"),
              mrOk);
    EXPECT_EQ(Bytes(path), before);   // untouched one-decimal fields saved as read

    // Second pass: typed and clicked values are saved, then read back from the file.
    EXPECT_EQ(Open<TFormSymPolygonProp>(2, path, [](TFormSymPolygonProp* w) {
                  auto type = [w](const char* name, const QString& text) {
                      auto* e = w->findChild<TNumEdit*>(QString::fromLatin1(name));
                      ASSERT_NE(e, nullptr) << name;
                      e->selectAll();
                      QTest::keyClicks(e, text);
                  };
                  // Worked cases checked after the reload: "2,27" with a comma is expected as 2.3,
                  // to one decimal. "300" is expected as a Fill1Kind of 44, which is 300 less 256.
                  // "abc" is expected as a Cross2Size of zero.
                  type("neCross1Step", QStringLiteral("2,27"));
                  type("neSP1Order", QStringLiteral("300"));
                  type("neCross2Size", QStringLiteral("abc"));
                  // These clicks are expected to give Diagonals1Style 2 and CenterOrientation 1;
                  // cbFill is expected to set FillOn to 1.
                  w->ChoiceGroups[1]->button(2)->click();
                  w->ChoiceGroups[0]->button(1)->click();
                  w->cbFill->click();
                  QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
              }, "TFormSymPolygonProp"),
              mrOk);
    TSymbols saved;
    ASSERT_TRUE(saved.LoadSymbol(path, QStringLiteral("x"), lmPolygon));
    const RVpGPolygon& sign = *saved.VpGPolygons.Item;
    EXPECT_NEAR(double(sign.Cross1Step), 2.3, 1e-9);
    EXPECT_EQ(sign.Fill1Kind, 44);
    EXPECT_EQ(double(sign.Cross2Size), 0.0);
    EXPECT_EQ(sign.Diagonals1Style, 2);
    EXPECT_EQ(sign.CenterOrientation, 1);
    EXPECT_EQ(sign.FillOn, 1);
    // CornerShift and Cross1Style were not touched, so their two decimals and their value without
    // an enabled button survive the save.
    EXPECT_NEAR(double(sign.CornerShift), 1.23, 1e-9);
    EXPECT_EQ(sign.Cross1Style, 3);
}

TEST_F(SignPropDialogs, LinePlainLineToggledKeepsItsColourAndWidth)
{
    const QString path = SignFile(QStringLiteral("Линейные"), QStringLiteral("ГОР-Ф011.wri"));
    TSymbols read;
    ASSERT_TRUE(read.LoadSymbol(path, QStringLiteral("x"), lmLine));
    // Each click on cbEnableELine flips Piece1.HasOwnLine. After two clicks it is back as read,
    // and the own line's colour and width still equal those in the file.
    EXPECT_EQ(Open<TFormSymLineProp>(1, path, [&](TFormSymLineProp* w) {
                  const bool on = w->cbEnableELine->isChecked();
                  w->cbEnableELine->click();
                  EXPECT_EQ(w->Sign()->Piece1.HasOwnLine, on ? 0 : 1);
                  w->cbEnableELine->click();
                  EXPECT_EQ(w->Sign()->Piece1.HasOwnLine, on ? 1 : 0);
                  EXPECT_EQ(w->Sign()->Piece1.OwnLineColor, read.VpGLines.Item->Piece1.OwnLineColor);
                  EXPECT_EQ(w->Sign()->Piece1.OwnLineWidth, read.VpGLines.Item->Piece1.OwnLineWidth);
                  // rCentr sets SegmentMiddle at once. The dialog is then cancelled, so nothing
                  // reaches the file.
                  w->rCentr->click();
                  EXPECT_EQ(w->Sign()->SegmentMiddle, 1);
                  QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
              }, "TFormSymLineProp"),
              mrCancel);
}

TEST_F(SignPropDialogs, ClassifierNameRefusedOrCancelledKeepsTheName)
{
    const QString path = SignFile(QStringLiteral("Точечные"), QStringLiteral("ТОЧ-Ф010.wri"));
    TSemServices services;   // SemToSTD and the decodings
    services.Open();
    QString answer;
    int msResult = mrOk;
    TSemDialogHooks sem;
    // Returns 2 while answer is empty, which the dialog takes as a cancelled classifier. Otherwise
    // it hands back answer and accepts with 1.
    sem.SemDlg = [&](int, int&, QString& s) {
        if (answer.isEmpty())
            return 2;
        s = answer;
        return 1;
    };
    TScopedSemDialogHooks semScope(sem);
    TEditorDialogHooks editors;
    // Always offers material 003 and state 002; msResult decides whether that choice is accepted.
    editors.SelectMSDlg = [&](QStringList& m, QStringList& s) {
        m = QStringList{QStringLiteral("003")};
        s = QStringList{QStringLiteral("002")};
        return msResult;
    };
    TScopedEditorDialogHooks editorScope(editors);
    Open<TFormSymPointProp>(0, path, [&](TFormSymPointProp* w) {
        w->ButtonShowFormSem->OnClick();   // classifier cancelled
        EXPECT_EQ(w->eSem->text(), path);
        answer = QStringLiteral("ТОЧ/Ф010");
        msResult = mrCancel;
        w->ButtonShowFormSem->OnClick();   // materials and states cancelled
        EXPECT_EQ(w->eSem->text(), path);
        msResult = mrOk;
        // The work semantics' own materials, states and name are not part of the name.
        answer = QStringLiteral("ТОЧ/Ф010;М001;С001;ИИ:05");
        // The name takes its material and state from the choice dialog (003 and 002), not from the
        // М001, С001 and ИИ:05 inside the classifier answer.
        w->ButtonShowFormSem->OnClick();
        EXPECT_EQ(w->eSem->text().toStdString(), SignFile(QStringLiteral("Точечные"), QStringLiteral("ТОЧ-Ф010;М003;С002.wri")).toStdString());
        // A value the codec cannot read: said, and the name stays.
        answer = QStringLiteral("ТОЧ/Ф../../x");
        // eSem is reset so the unchanged check below compares against the known path.
        w->eSem->setText(path);
        w->ButtonShowFormSem->OnClick();
        EXPECT_EQ(w->eSem->text(), path);
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    }, "TFormSymPointProp");
    // Only the refused value produced a message; the two cancels were silent.
    ASSERT_EQ(Said.size(), 1) << Said.join(u'\n').toStdString();
    EXPECT_TRUE(Said[0].startsWith(QStringLiteral("Классификатор семантики|"))) << Said[0].toStdString();

    // The decoded rows of rules with a kind.
    RSemText rule;
    rule.PropKey = QStringLiteral("ГВ");
    rule.PropCode = QStringLiteral("05");
    QString decoded;
    // decode3 writes the readable form of the raw semantics into decoded.
    services.decode3(lmPoint, QStringLiteral("ТОЧ/ГВ:05"), decoded);
    // A rule with a property kind is listed as that decoded form. The next check requires it to
    // differ from the raw text, so the decoding must have run.
    EXPECT_EQ(CaptionRuleRow(rule, QStringLiteral("ТОЧ-Ф010.wri"), lmPoint), decoded);
    EXPECT_NE(decoded, QStringLiteral("ТОЧ/ГВ:05"));
}

TEST_F(SignPropDialogs, TheSignEntryOpensTheDialogOfTheKind)
{
    // The real editor and semantics hooks are installed for this scope, in place of the test hooks
    // used elsewhere.
    TScopedEditorDialogHooks scope(EditorDialogHooks());
    TScopedSemDialogHooks semScope(SemDialogHooks());   // the add-sign window is installed too
    InstallSignDialogs();
    struct Case {
        int kind;
        const char* windowClass;
        QString folder, name;
    };
    const Case cases[] = {
        {0, "TFormSymPointProp", "Точечные", "ПКТ.wri"},
        {1, "TFormSymLineProp", "Линейные", "БРД.wri"},
        {2, "TFormSymPolygonProp", "Площадные", "ЗДН-Ф001;Н003;М;С.wri"},
    };
    for (const Case& c : cases) {
        TModalScript script;
        script.Then(c.windowClass, [](QWidget* w) { Esc(w); });
        // EditSymbolDlg opens the window matching the kind (0 point, 1 line, 2 area); Esc closes
        // it with mrCancel.
        EXPECT_EQ(EditSymbolDlg(SignFile(c.folder, c.name), 500, c.kind), mrCancel);
        EXPECT_TRUE(script.Done()) << c.windowClass;
    }
}

}  // namespace
