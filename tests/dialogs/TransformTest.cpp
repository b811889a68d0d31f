// The transformation window: the commands of its choice with their reals as entered, one
// drawing after them, nothing on a cancel.
#include "MainPlanFixture.h"

#include "dialogs/find/UnitTransform.h"
#include "support/ModalScript.h"

#include <QComboBox>
#include <QRadioButton>

TEST(Transform, DecimalsThatReadBackTheValue)
{
    // The comma separator is set for this scope, so the results cannot depend on the machine's own
    // decimal mark.
    TSeparatorScope comma(QLatin1Char(','));
    // Each case pairs a value with the decimal count ReadBackDecimals must give. Whole values such
    // as 1, 100 and -50 get 2, so two is the least count. Otherwise the count is what the value
    // needs to read back: 0.9996 and 1.005 keep all their digits (4 and 3), and 1e-10 needs 10.
    struct Case {
        Extended Value;
        int Decimals;
    };
    const Case cases[] = {{1, 2},      {0, 2},          {100, 2},     {-50, 2},  {0.9996L, 4},
                          {0.1234L, 4}, {-12.5L, 2},    {1.005L, 3},  {1e-10L, 10},
                          {412345.678L, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(double(c.Value));
        EXPECT_EQ(ReadBackDecimals(c.Value), c.Decimals);
    }
}

// A whole-plan choice yields one command per sheet, numbered 0 to PageCount-1, with the same
// fields in each. The fields are the sheet, then K, Dx, Dy, Angle and Xc. Whole values print with
// two decimals under the point separator.
TEST(Transform, CommandsOfTheChoice)
{
    TSeparatorScope point(QLatin1Char('.'));
    TTransformChoice whole;
    whole.Dx = 100;
    whole.Dy = -50;
    whole.PageCount = 3;
    EXPECT_EQ(TransformCommands(whole),
              QStringList({QStringLiteral("<0><1.00><100.00><-50.00><0.00><0.00><0.00>"),
                           QStringLiteral("<1><1.00><100.00><-50.00><0.00><0.00><0.00>"),
                           QStringLiteral("<2><1.00><100.00><-50.00><0.00><0.00><0.00>")}));
    // Only the chosen sheet gets a command. K and Angle keep their four decimals, 0.9996 and
    // 0.1234, and Xc keeps its two, 6121500.25.
    TTransformChoice one;
    one.WholePlan = false;
    one.Page = 1;
    one.K = 0.9996L;
    one.Angle = 0.1234L;
    one.Xc = 6121500.25L;
    one.PageCount = 3;
    EXPECT_EQ(TransformCommands(one),
              QStringList({QStringLiteral("<1><0.9996><0.00><0.00><0.1234><6121500.25><0.00>")}));
    one.Page = -1;   // no sheet chosen: the engine leaves the plan alone
    // Only the sheet field is checked here, so -1 passes into the command unchanged.
    EXPECT_EQ(TransformCommands(one).value(0).left(4), QStringLiteral("<-1>"));
    // A default choice counts no sheets, and TransformCommands then returns no command at all.
    TTransformChoice none;
    EXPECT_TRUE(TransformCommands(none).isEmpty()) << "a plan without sheets";
}

// The fixture builds three sheets. The first has one layer holding one point at (1000, 2000),
// which the tests read back to see whether the plan moved.
class TransformWindow : public MainPlanWindows {
protected:
    void SetUp() override
    {
        MainPlanWindows::SetUp();
        Commands({"mcNewPage=<Лист 1>", "mcNewLayer=<0><a>", "mcNewPoint=<0><0><ОТА><1000><2000><2><0><><0><0>",
                  "mcNewPage=<Лист 2>", "mcNewPage=<Лист 3>"});
        // Start is taken after the set-up commands, so Issued returns only what the window sent.
        Start = CommandLog->size();
    }
    QStringList Issued() const { return CommandLog->mid(Start); }
    TGeoPoint Point() const { return Map->Pages.At(0)->Layers.At(0)->Points.At(0)->Position; }

    qsizetype Start = 0;
};

// The sheet list stays disabled while "rbAll" is checked. After OK, each of the three sheets gets
// its own command and exactly one drawing is added. The point moves from (1000, 2000) by (100,
// -50) to (1100, 1950).
TEST_F(TransformWindow, WholePlanShiftedSheetBySheetThenDrawnOnce)
{
    TSeparatorScope point(QLatin1Char('.'));
    const int views = Map->MapViews.GetCount();
    TModalScript script;
    script.Then("TFormTransform", [](QWidget* w) {
        EXPECT_TRUE(Control<QRadioButton>(w, "rbAll")->isChecked());
        EXPECT_FALSE(Control<QComboBox>(w, "cbPages")->isEnabled());
        EXPECT_EQ(Control<QLineEdit>(w, "neKScale")->text(), QStringLiteral("1"));
        TypeInto(w, "neDx", QStringLiteral("100"));
        TypeInto(w, "neDy", QStringLiteral("-50"));
        SaveReviewPicture(*w, QStringLiteral("Transform"));
        Click(w, "rbAll");   // Enter on a radio button that has the focus still confirms
        Enter(w);
    });
    EXPECT_EQ(TransformDialog(), mrOk);
    EXPECT_EQ(Issued(), QStringList({QStringLiteral("mcTransform=<0><1.00><100.00><-50.00><0.00><0.00><0.00>"),
                                     QStringLiteral("mcTransform=<1><1.00><100.00><-50.00><0.00><0.00><0.00>"),
                                     QStringLiteral("mcTransform=<2><1.00><100.00><-50.00><0.00><0.00><0.00>")}));
    EXPECT_EQ(Map->MapViews.GetCount(), views + 1) << "one drawing that fits the whole plan";
    EXPECT_EQ(Point().X, 1100);
    EXPECT_EQ(Point().Y, 1950);
}

TEST_F(TransformWindow, FactorOfTheChosenSheetReachesThePlanWhole)
{
    // Two decimals would have made the factor 1.00 and left the plan as it was.
    TSeparatorScope comma(QLatin1Char(','));
    // "rbSel" enables the sheet list, and its entry 0 is sheet 0. The factor is typed with a point
    // but goes out as "0,9996" under the comma separator. It then scales the point: 1000 × 0.9996
    // = 999.6 and 2000 × 0.9996 = 1999.2.
    TModalScript script;
    script.Then("TFormTransform", [](QWidget* w) {
        Click(w, "rbSel");
        auto* sheets = Control<QComboBox>(w, "cbPages");
        EXPECT_TRUE(sheets->isEnabled());
        sheets->setCurrentIndex(0);
        TypeInto(w, "neKScale", QStringLiteral("0.9996"));
        Enter(w);
    });
    EXPECT_EQ(TransformDialog(), mrOk);
    EXPECT_EQ(Issued(), QStringList({QStringLiteral("mcTransform=<0><0,9996><0,00><0,00><0,00><0,00><0,00>")}));
    EXPECT_NEAR(double(Point().X), 999.6, 1e-9);
    EXPECT_NEAR(double(Point().Y), 1999.2, 1e-9);
}

TEST_F(TransformWindow, CancelIssuesAndDrawsNothing)
{
    const int views = Map->MapViews.GetCount();
    // Esc and the close box are each tried once. Both return mrCancel, and the checks after the
    // loop cover the two rounds together.
    for (const bool closeBox : {false, true}) {
        TModalScript script;
        script.Then("TFormTransform", [closeBox](QWidget* w) {
            TypeInto(w, "neDx", QStringLiteral("100"));
            closeBox ? CloseBox(w) : Esc(w);
        });
        EXPECT_EQ(TransformDialog(), mrCancel);
    }
    EXPECT_TRUE(Issued().isEmpty());
    EXPECT_EQ(Map->MapViews.GetCount(), views);
    EXPECT_EQ(Point().X, 1000);
}

// A factor of 0 makes TransformDialog raise. No command is logged before the raise, and the point
// stays where it was.
TEST_F(TransformWindow, RefusedFactorStopsTheCommandsAndLeavesThePlan)
{
    TModalScript script;
    script.Then("TFormTransform", [](QWidget* w) {
        TypeInto(w, "neKScale", QStringLiteral("0"));
        Enter(w);
    });
    EXPECT_FALSE(RaisedBy([] { TransformDialog(); }).isEmpty());
    EXPECT_TRUE(Issued().isEmpty());
    EXPECT_EQ(Point().X, 1000);
}
