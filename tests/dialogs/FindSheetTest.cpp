// Finding a 1:500 sheet: the masked nomenclature inputs, the name composed from its three
// parts with its corners, the name of the sheet holding a point, and the sheet shown
// through a new view of the main plan.
#include "MainPlanFixture.h"

#include "dialogs/find/UnitFindPlanCoord.h"
#include "ui/MaskEdit.h"
#include "ui/NumEdit.h"
#include "support/ModalScript.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Base sheet 33 with its south-west corner at X 10000, Y 20000, and base sheet 50 at the
// origin, whose south-western cell has corners of 0.
const QStringList Nomenclature = {QStringLiteral("2"),  QStringLiteral("33"),
                                  QStringLiteral("10000 20000"), QStringLiteral("50"),
                                  QStringLiteral("0 0")};

// Reads the line edit named name in w, so the checks compare exactly the text the window shows.
QString Text(QWidget* w, const char* name) { return Control<QLineEdit>(w, name)->text(); }

// The four corner fields NumEdit3 to NumEdit6. The tests below pair them with the view's ViewXMin,
// ViewYMin, ViewXMax and ViewYMax in that order.
QStringList Corners(QWidget* w)
{
    return {Text(w, "NumEdit3"), Text(w, "NumEdit4"), Text(w, "NumEdit5"), Text(w, "NumEdit6")};
}

// Button1 is the button that adds a view of the sheet. The tests treat it being enabled as the
// sign that the inputs name a sheet.
bool ButtonOn(QWidget* w) { return Control<QPushButton>(w, "Button1")->isEnabled(); }

}  // namespace

// Leading zeros are dropped from the base and the cell, the letter is kept, and the three parts
// are joined with dashes. For example "033", "Б", "05" gives 33-Б-5, while 100 and 101 keep their
// inner and trailing zeros.
TEST(FindSheet, NameComposedWithLeadingZerosDropped)
{
    struct Case {
        const char* Base;
        const char* Letter;
        const char* Cell;
        const char* Name;
    };
    const Case cases[] = {
        {"033", "Б", "05", "33-Б-5"},  {"007", "А", "10", "7-А-10"},  {"33", "Г", "16", "33-Г-16"},
        {"0033", "В", "1", "33-В-1"},  {"101", "А", "05", "101-А-5"}, {"100", "А", "10", "100-А-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ComposeNomenclature(QString::fromUtf8(c.Base), QString::fromUtf8(c.Letter),
                                      QString::fromUtf8(c.Cell)),
                  QString::fromUtf8(c.Name));
    }
}

// Both entry routines open a window with MaskEdit1. Lower-case letters come back upper case, as б
// gives Б. The routine with dashes hands its value back with the mask's dashes in place.
TEST_F(MainPlanWindows, MaskedInputsGiveTheirLiteralsAndUpperCaseLetters)
{
    struct Case {
        const char* Name;
        std::function<TModalResult(QString&)> Entry;
        const char* Window;
        const char* Typed;
        bool Cancel;
        const char* Result;
    };
    // Each routine is wrapped in a lambda so both share the one Entry signature of the table.
    const auto mask = [](QString& v) { return InpMaskStrDialog(v, QStringLiteral("Номенклатура"),
                                                               QStringLiteral("Номенклатура планшета")); };
    const auto nom = [](QString& v) { return InpNomStrDialog(v, QStringLiteral("Рамка планшета"),
                                                             QStringLiteral("Номенклатура планшета")); };
    const Case cases[] = {
        {"without dashes", mask, "TFormInpMaskStrDialog", "033б01", false, "033Б01"},
        {"with dashes", nom, "TFormInpNomStrDialog", "033а05", false, "033-А-05"},
        // Cancelling still hands back what was typed, dashes included.
        {"cancelled", nom, "TFormInpNomStrDialog", "101г1", true, "101-Г-1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QString value;
        TModalScript script;
        // The step is registered before the entry call, because that call does not return until
        // the window it opens is closed. The script runs the step on the window whose class is
        // named.
        script.Then(c.Window, [&c](QWidget* w) {
            auto* edit = Control<TMaskEdit>(w, "MaskEdit1");
            edit->setFocus();
            // Typing starts at the mask's first place, so each typed character lands in the
            // position the expected result assumes.
            edit->setCursorPosition(0);
            TypeText(edit, QString::fromUtf8(c.Typed));
            c.Cancel ? Esc(w) : Enter(w);
        });
        // The value is checked after Cancel too. Only one cell digit was typed in that case, and
        // the blank left at the end of "101-Г-1 " sits where a second one would go.
        EXPECT_EQ(c.Entry(value), c.Cancel ? mrCancel : mrOk);
        EXPECT_EQ(value, QString::fromUtf8(c.Result));
    }
}

// Each routine shows the value it is given and hands it back unchanged on Enter. The dashed form
// goes to the window with dashes and the bare form to the one without.
TEST_F(MainPlanWindows, MaskedInputShowsTheValueAndItsMessage)
{
    QString value = QStringLiteral("101-Г-16");
    TModalScript script;
    script.Then("TFormInpNomStrDialog", [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Рамка планшета"));
        SaveReviewPicture(*w, QStringLiteral("InpNomStrDialog"));
        Enter(w);
    });
    // The \r in the message splits it into two lines.
    EXPECT_EQ(InpNomStrDialog(value, QStringLiteral("Рамка планшета"),
                              QStringLiteral("Введите номенклатуру планшета\rв виде 000-А-00")),
              mrOk);
    EXPECT_EQ(value, QStringLiteral("101-Г-16"));
    value = QStringLiteral("033А01");
    TModalScript second;
    second.Then("TFormInpMaskStrDialog", [](QWidget* w) {
        SaveReviewPicture(*w, QStringLiteral("InpMaskStrDialog"));
        Enter(w);
    });
    EXPECT_EQ(InpMaskStrDialog(value, QStringLiteral("Растровый планшет"),
                               QStringLiteral("Номенклатура растрового планшета")),
              mrOk);
    EXPECT_EQ(value, QStringLiteral("033А01"));
}

TEST_F(MainPlanWindows, SheetByNomenclatureShowsCornersAndTheSheet)
{
    // Loads base sheets 33 and 50 from Nomenclature for the window to look the typed base up in.
    LoadNomenclature(Nomenclature);
    TModalScript script;
    script.Then("TFormFindPlanCoord", [this](QWidget* w) {
        // With nothing typed, no sheet is named, so showing is off.
        EXPECT_FALSE(ButtonOn(w));
        TypeInto(w, "NumEdit1", QStringLiteral("033"));
        // SpeedButton2 picks the letter Б, as the label checked two lines on confirms.
        Click(w, "SpeedButton2");
        TypeInto(w, "NumEdit2", QStringLiteral("05"));
        EXPECT_EQ(Control<QLabel>(w, "Label1")->text(), QStringLiteral("33-Б-5"));
        // Quarter Б lies 1000 m north and east of the base corner, cell 5 opens its second
        // row from the north.
        EXPECT_EQ(Corners(w), QStringList({QStringLiteral("11500"), QStringLiteral("21000"),
                                           QStringLiteral("11750"), QStringLiteral("21250")}));
        // Base, letter and cell together name a sheet, so showing is on.
        EXPECT_TRUE(ButtonOn(w));
        // Typing over a corner gives the computed corner back.
        TypeInto(w, "NumEdit3", QStringLiteral("7"));
        EXPECT_EQ(Text(w, "NumEdit3"), QStringLiteral("11500"));
        SaveReviewPicture(*w, QStringLiteral("FindPlanCoord"));

        // The count is taken first so the click can be seen to add exactly one view.
        const int views = Map->MapViews.GetCount();
        Click(w, "Button1");
        EXPECT_FALSE(ButtonOn(w));
        ASSERT_EQ(Map->MapViews.GetCount(), views + 1);
        // Item is the view made by the click. Its bounds are the sheet's corners, 250 m each way.
        const RMapView& v = *Map->MapViews.Item;
        EXPECT_EQ(v.ViewXMin, 11500);
        EXPECT_EQ(v.ViewYMin, 21000);
        EXPECT_EQ(v.ViewXMax, 11750);
        EXPECT_EQ(v.ViewYMax, 21250);
        EXPECT_GT(v.FactorX, 0) << "the view was fitted into the surface";
        EXPECT_TRUE(w->isVisible()) << "the window stays open";
        // BitBtn1 closes the window with mrOk.
        Click(w, "BitBtn1");
    });
    EXPECT_EQ(FindPlanCoordDlg(), mrOk);
    // Done confirms the step ran, so none of the checks inside it was skipped.
    EXPECT_TRUE(script.Done());
}

TEST_F(MainPlanWindows, SheetByNomenclatureWithoutASheetShowsNothing)
{
    LoadNomenclature(Nomenclature);
    struct Case {
        const char* Name;
        const char* Base;
        const char* Cell;
        bool Cleared;   // the corners emptied; otherwise left as they were
    };
    const Case cases[] = {
        {"cell 0", "33", "0", false},
        {"base 0", "0", "5", false},
        // Outside 1 to 16 the quarters have no cell: quietly nothing, never an error.
        {"cell 17", "33", "17", true},
        {"unknown base", "77", "5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TModalScript script;
        // Each case starts from sheet 33 cell 1, so the corners are filled and showing is on
        // before the inputs are changed.
        script.Then("TFormFindPlanCoord", [&](QWidget* w) {
            TypeInto(w, "NumEdit1", QStringLiteral("33"));
            TypeInto(w, "NumEdit2", QStringLiteral("1"));
            ASSERT_TRUE(ButtonOn(w));
            const QStringList before = Corners(w);
            TypeInto(w, "NumEdit1", QString::fromUtf8(c.Base));
            TypeInto(w, "NumEdit2", QString::fromUtf8(c.Cell));
            EXPECT_FALSE(ButtonOn(w));
            // Cell 0 and base 0 leave the previous corners in place. Cell 17 and an unknown base
            // empty all four.
            EXPECT_EQ(Corners(w), c.Cleared ? QStringList(4, QString()) : before);
            const int views = Map->MapViews.GetCount();
            Click(w, "Button1");
            // A click on the disabled button adds no view.
            EXPECT_EQ(Map->MapViews.GetCount(), views);
            Esc(w);
        });
        EXPECT_EQ(FindPlanCoordDlg(), mrCancel);
        // ErrorInfo stays empty, so no error was recorded for the unnamed sheet.
        EXPECT_TRUE(ErrorInfo->isEmpty());
    }
}

// Quarter В with cell 13 is the cell at base 50's own corner, so its corners run from 0 to 250.
// Corners of 0 still name a sheet and can be shown.
TEST_F(MainPlanWindows, SheetAtTheOriginCanBeShown)
{
    LoadNomenclature(Nomenclature);
    TModalScript script;
    script.Then("TFormFindPlanCoord", [this](QWidget* w) {
        TypeInto(w, "NumEdit1", QStringLiteral("50"));
        Click(w, "SpeedButton3");
        TypeInto(w, "NumEdit2", QStringLiteral("13"));
        EXPECT_EQ(Control<QLabel>(w, "Label1")->text(), QStringLiteral("50-В-13"));
        EXPECT_EQ(Corners(w), QStringList({QStringLiteral("0"), QStringLiteral("0"),
                                           QStringLiteral("250"), QStringLiteral("250")}));
        ASSERT_TRUE(ButtonOn(w));
        Click(w, "Button1");
        EXPECT_EQ(Map->MapViews.Item->ViewXMin, 0);
        EXPECT_EQ(Map->MapViews.Item->ViewYMax, 250);
        Click(w, "BitBtn1");
    });
    EXPECT_EQ(FindPlanCoordDlg(), mrOk);
}

TEST_F(MainPlanWindows, SheetByCoordinatesNamesAndShowsIt)
{
    // The decimal separator is set to a point for this test's span, so the comma typed below
    // checks that either separator is read.
    TSeparatorScope point(QLatin1Char('.'));
    LoadNomenclature(Nomenclature);
    TModalScript script;
    script.Then("TFormFindPlanNom", [this](QWidget* w) {
        TypeInto(w, "ResX", QStringLiteral("11600"));
        EXPECT_FALSE(ButtonOn(w)) << "one coordinate names nothing";
        TypeInto(w, "ResY", QStringLiteral("21100,75"));   // either separator, decimals kept
        // X 11600 and Y 21100.75 lie inside 11500 to 11750 and 21000 to 21250, the corners of
        // sheet 33-Б-5.
        EXPECT_EQ(Control<QLabel>(w, "Label1")->text(), QStringLiteral("33-Б-5"));
        ASSERT_TRUE(ButtonOn(w));
        SaveReviewPicture(*w, QStringLiteral("FindPlanNom"));
        Click(w, "Button1");
        const RMapView& v = *Map->MapViews.Item;
        EXPECT_EQ(v.ViewXMin, 11500);
        EXPECT_EQ(v.ViewYMin, 21000);
        EXPECT_EQ(v.ViewXMax, 11750);
        EXPECT_EQ(v.ViewYMax, 21250);

        TypeInto(w, "ResX", QStringLiteral("-5000"));
        // X -5000 lies in no loaded base sheet, so the name is "?" and nothing can be shown.
        EXPECT_EQ(Control<QLabel>(w, "Label1")->text(), QStringLiteral("?"));
        EXPECT_FALSE(ButtonOn(w));
        // A table of a kind that names no cells gives an empty name: nothing to show.
        Map->Nomenclatures.Mode = 4;
        // X is retyped so the name is composed again under the changed table.
        TypeInto(w, "ResX", QStringLiteral("11600"));
        EXPECT_EQ(Control<QLabel>(w, "Label1")->text(), QString());
        EXPECT_FALSE(ButtonOn(w));
        Esc(w);
    });
    EXPECT_EQ(FindPlanNomDlg(), mrCancel);
    EXPECT_TRUE(script.Done());
}
