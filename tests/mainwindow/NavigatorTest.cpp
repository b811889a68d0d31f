// The navigator: its arrows, zoom buttons and scale box clicked as the user clicks them,
// and its pan and zoom operations run with no navigator made, as the wheel runs them.
#include "SurfaceTestSupport.h"

#include "controls/ExSpeedButton.h"
#include "engine/GeoMap.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/FormNavigator.h"
#include "support/WidgetEvents.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// A copy of the view's four bounds, taken before and after a click so that the shift can be
// compared. In these checks X grows northward and Y eastward: the up arrow changes XMin and the
// right arrow changes YMin.
struct TView {
    Extended XMin, YMin, XMax, YMax;
};

TView CurrentView()
{
    return {MainMap->ViewXMin, MainMap->ViewYMin, MainMap->ViewXMax, MainMap->ViewYMax};
}

class Navigator : public ::testing::Test {
protected:
    void SetUp() override
    {
        Run.Start();
        RunCommands({"mcNewPage=<1>", "mcNewLayer=<0><Общий>",
                     "mcNewPoint=<0><0><ПКТ/ИН1><0><0><2><0><><0><0>",
                     "mcNewPoint=<0><0><ПКТ/ИН2><800><800><2><0><><0><0>"});
        // Two points 800 apart on a fresh page, shown so that, as the width check below relies on,
        // a pixel stands for one metre.
        ExactView(Run.Form(), 1);
    }

    // The navigator made through the palette's button, as the user makes it.
    TFormNavigator& Open()
    {
        // The click is expected to set the global FormNavigator that this returns.
        ClickMiddle(Run.Form().FormInstr1->sbNavigatorShow);
        EXPECT_NE(FormNavigator, nullptr);
        return *FormNavigator;
    }

    TMainWindowRun Run;
};

TEST_F(Navigator, AQuarterEastThenThePreviousView)
{
    TFormNavigator& n = Open();
    // btn14 is the step that starts pressed, so a pan moves by a quarter of the surface's side.
    ASSERT_TRUE(n.btn14->Down()) << "25% at first";
    const TView before = CurrentView();
    const int scale = MainMap->OutputScale;
    const int records = MainMap->MapViews.GetCount();
    const Extended width = Run.Form().DisplaySurf->width();   // metres: one per pixel
    ClickMiddle(n.PlanMoveRight);
    const TView after = CurrentView();
    // The shift is rounded to whole pixels. For example, a width of 1001 gives 250.25, which
    // becomes a shift of 250 in Y. X stays put because the right arrow moves only eastward.
    EXPECT_NEAR(double(after.YMin - before.YMin), double(std::nearbyint(width / 4)), 1e-6);
    EXPECT_NEAR(double(after.YMax - before.YMax), double(std::nearbyint(width / 4)), 1e-6);
    EXPECT_NEAR(double(after.XMin), double(before.XMin), 1e-9);
    EXPECT_EQ(MainMap->OutputScale, scale);
    // Each pan pushes one record onto MapViews. btBack then restores the view and pops that
    // record, so the count returns to what it was.
    EXPECT_EQ(MainMap->MapViews.GetCount(), records + 1);

    ClickMiddle(n.btBack);
    const TView back = CurrentView();
    EXPECT_NEAR(double(back.YMin), double(before.YMin), 1e-9);
    EXPECT_NEAR(double(back.XMax), double(before.XMax), 1e-9);
    EXPECT_EQ(MainMap->MapViews.GetCount(), records);
}

TEST_F(Navigator, EveryArrowAndStepMovesItsWay)
{
    TFormNavigator& n = Open();
    const Extended h = Run.Form().DisplaySurf->height();
    const Extended w = Run.Form().DisplaySurf->width();
    struct Case {
        TExSpeedButton* step;
        Extended fraction;
    };
    // Each step gives the share of the surface's side that one arrow click moves the view.
    const Case steps[] = {{n.btn1, 1}, {n.btn12, 0.5L}, {n.btn14, 0.25L}, {n.btn18, 0.125L}};
    struct Arrow {
        TExSpeedButton* button;
        int north, east;
    };
    // The signs of north and east show which axis an arrow moves along, and in which direction:
    // north changes X by the height, east changes Y by the width.
    const Arrow arrows[] = {{n.PlanMoveUpLeft, 1, -1},    {n.PlanMoveUp, 1, 0},
                            {n.PlanMoveUpRight, 1, 1},    {n.PlanMoveLeft, 0, -1},
                            {n.PlanMoveRight, 0, 1},      {n.PlanmoveDownLeft, -1, -1},
                            {n.PlanMoveDown, -1, 0},      {n.PlanMoveDownRight, -1, 1}};
    for (const Case& s : steps) {
        ClickMiddle(s.step);
        // Clicking a step that is not pressed presses it. The steps act as one group, so each case
        // starts with only its own step down.
        ASSERT_TRUE(s.step->Down());
        for (const Arrow& a : arrows) {
            SCOPED_TRACE(testing::Message() << a.button->toolTip().toStdString() << " at "
                                            << s.step->Caption().toStdString());
            const TView before = CurrentView();
            ClickMiddle(a.button);
            const TView after = CurrentView();
            // Whole pixels (metres here), so that the picture on hand moves by them.
            EXPECT_NEAR(double(after.XMin - before.XMin), double(std::nearbyint(a.north * h * s.fraction)), 1e-6);
            EXPECT_NEAR(double(after.YMin - before.YMin), double(std::nearbyint(a.east * w * s.fraction)), 1e-6);
        }
    }
}

TEST_F(Navigator, ZoomByTheStepsFactor)
{
    TFormNavigator& n = Open();
    struct Case {
        TExSpeedButton* step;
        bool in;
        int view, requestBefore, request;
    };
    // Zooming in divides the view scale by the factor and zooming out multiplies it. For example,
    // btn14 in from 1000 gives 800. That equals the previous request, so the result is stepped one
    // further, to 799. Out from 1 with btn18 gives 1.125, which rounds to 1; that equals the
    // previous request, so the result becomes 2.
    const Case cases[] = {
        {n.btn1, true, 1000, 0, 500},
        {n.btn18, true, 1000, 0, 889},      // 1000 / 1.125 = 888.9
        {n.btn12, false, 1000, 0, 1500},
        {n.btn14, true, 1000, 800, 799},    // the same request again: one less
        {n.btn18, true, 1, 1, 1},           // below 1 the plan raises it to 1
        {n.btn18, false, 1, 1, 2},          // 1 × 1.125 rounds back to 1: one more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step->Caption().toStdString() << (c.in ? " in " : " out ")
                                        << c.view);
        // Clicking a step that is already down would lift it and leave no step pressed (see the
        // test below), so the click is made only when the step is up.
        if (!c.step->Down())
            ClickMiddle(c.step);
        // The drawn scale and the last request are set directly, so each case starts from its own
        // numbers and not from the previous case's result.
        MainMap->OutputScale = c.view;
        MainMap->DisplayScale = c.requestBefore;
        ClickMiddle(c.in ? n.btIn : n.btOut);
        EXPECT_EQ(MainMap->DisplayScale, c.request);
        EXPECT_EQ(MainMap->OutputScale, c.request);
        EXPECT_EQ(n.MapScale->currentText(), QString::number(c.request));
    }
}

TEST_F(Navigator, AllStepsUpTakesTheTwelvePercentValues)
{
    TFormNavigator& n = Open();
    // btn14 is already down, so this click lifts it and leaves every step up.
    ClickMiddle(n.btn14);
    ASSERT_FALSE(n.btn1->Down() || n.btn12->Down() || n.btn14->Down() || n.btn18->Down());
    // With no step pressed, the static pan step and zoom factor fall back to the 12.5% values.
    EXPECT_EQ(TFormNavigator::PanStep(), 0.125L);
    EXPECT_EQ(TFormNavigator::ZoomFactor(), 1.125L);
}

TEST_F(Navigator, ScaleTypedOrChosenInTheBox)
{
    TFormNavigator& n = Open();
    QLineEdit* edit = n.MapScale->lineEdit();
    // Selecting the text first makes the typing replace the box's text rather than add to it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("2000"));
    EXPECT_EQ(MainMap->DisplayScale, 2000);
    EXPECT_EQ(MainMap->OutputScale, 2000);
    // Texts that are not a whole number of at least 1 draw nothing.
    for (const char* bad : {"", "abc", "0", "-5", "-", " "}) {
        SCOPED_TRACE(bad);
        edit->clear();
        // The count is taken after clear(), so clearing the box to empty must also draw nothing.
        const int draws = MainMap->OutputScale;
        QTest::keyClicks(edit, QString::fromUtf8(bad));
        EXPECT_EQ(MainMap->OutputScale, draws);
    }
    // A chosen item.
    const int i = n.MapScale->findText(QStringLiteral("5000"));
    ASSERT_GE(i, 0);
    n.MapScale->setCurrentIndex(i);
    // Qt's setCurrentIndex does not emit activated, so the signal is emitted here as a user's
    // choice would emit it.
    emit n.MapScale->activated(i);
    EXPECT_EQ(MainMap->OutputScale, 5000);
}

TEST_F(Navigator, PanAndZoomWorkWithNoNavigatorMade)
{
    ASSERT_EQ(FormNavigator, nullptr);
    const TView before = CurrentView();
    // With no navigator, the static handler moves north by an eighth of the surface's height, the
    // fallback step.
    TFormNavigator::PlanMoveUpClick();
    EXPECT_NEAR(double(CurrentView().XMin - before.XMin),
                double(std::nearbyint(Run.Form().DisplaySurf->height() / 8.0L)), 1e-6);
    MainMap->OutputScale = 1000;
    MainMap->DisplayScale = 0;
    // 1000 × 1.125 gives 1125. The previous request of 0 does not match it, so no extra step is
    // taken.
    TFormNavigator::btOutClick();
    EXPECT_EQ(MainMap->DisplayScale, 1125);
}

TEST_F(Navigator, PreviousViewWithAnEmptyHistoryChangesNothing)
{
    TFormNavigator& n = Open();
    // The history is emptied, so Back has no record to restore and must leave the view and the
    // count as they are.
    MainMap->MapViews.DeleteAll();
    const TView before = CurrentView();
    ClickMiddle(n.btBack);
    const TView after = CurrentView();
    EXPECT_EQ(after.XMin, before.XMin);
    EXPECT_EQ(after.YMax, before.YMax);
    EXPECT_EQ(MainMap->MapViews.GetCount(), 0);
}

TEST_F(Navigator, ArrowsAndZoomRepeatWhileHeld)
{
    TFormNavigator& n = Open();
    for (TExSpeedButton* b : {n.PlanMoveUpLeft, n.PlanMoveUp, n.PlanMoveUpRight, n.PlanMoveLeft,
                              n.btBack, n.PlanMoveRight, n.PlanmoveDownLeft, n.PlanMoveDown,
                              n.PlanMoveDownRight, n.btIn, n.btOut}) {
        SCOPED_TRACE(b->toolTip().toStdString());
        // Every arrow, Back and both zoom buttons must repeat their action while held down.
        EXPECT_TRUE(b->AllowTimer());
    }
}

TEST_F(Navigator, PictureOfTheNavigator)
{
    TFormNavigator& n = Open();
    EXPECT_EQ(n.windowTitle(), QStringLiteral("Навигатор"));
    EXPECT_FALSE(SaveGrab(n, QStringLiteral("navigator")).isEmpty());
    // Nothing overlaps: the buttons and the box lie apart inside the window.
    QList<QWidget*> parts;
    // Image1 alone is left out of the overlap check. Every other direct child must lie inside the
    // window and apart from the rest.
    for (QWidget* w : n.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != static_cast<QWidget*>(n.Image1))
            parts << w;
    for (int i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(n.rect().contains(parts[i]->geometry())) << parts[i]->objectName().toStdString();
        for (int j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                << parts[i]->objectName().toStdString() << " " << parts[j]->objectName().toStdString();
    }
    // Each step's caption must fit its button with at least 4 pixels to spare.
    for (TExSpeedButton* b : {n.btn1, n.btn12, n.btn14, n.btn18})
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->Caption()) + 4, b->width());
}

}  // namespace
