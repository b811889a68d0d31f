// A pan dragged on the main window's surface: the picture is shifted rather than drawn
// whole, and what the surface shows is what a whole redraw of the same view shows.
#include "MainWindowFixture.h"
#include "SurfaceTestSupport.h"

#include "controls/ExSpeedButton.h"
#include "engine/GeoMap.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/FormNavigator.h"
#include "support/WidgetEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The pixels in which two pictures differ; both written when VELMORA_PNG_DIR is set and
// they differ (or VELMORA_PNG_ALL is set too).
long Differing(const QImage& a, const QImage& b, const QString& name)
{
    long n = a.size() == b.size() ? 0 : -1;
    if (n == 0)
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    const QString dir = qEnvironmentVariable("VELMORA_PNG_DIR");
    if (!dir.isEmpty() && (n != 0 || qEnvironmentVariableIsSet("VELMORA_PNG_ALL"))) {
        a.save(QDir(dir).filePath(name + QStringLiteral("-shifted.png")));
        b.save(QDir(dir).filePath(name + QStringLiteral("-whole.png")));
    }
    return n;
}

// The main window started with the plan of every kind of sign open, its signs and grid
// shown.
void OpenSigns(TMainWindowRun& run)
{
    run.Start();
    const QString plan = run.Folder() + QStringLiteral("signs.500");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_TEST_FIXTURES "/plans/signs.500"), plan));
    run.Form().LoadFile(plan);
    ASSERT_GT(MainMap->GetPagesCount(), 0);
    MainMap->ShowSymbols = 1;
    MainMap->ShowCoordCross = 1;
}

}  // namespace

TEST(PanShift, ADraggedPanShowsTheWholeRedrawPixels)
{
    TMainWindowRun run;
    OpenSigns(run);
    ASSERT_FALSE(HasFatalFailure());
    TFormMap& form = run.Form();
    const QSize size = form.DisplaySurf->size();
    MainMap->DisplayScale = 500;
    MainMap->CentreTarget = GeoPoint(1030, 2020);
    MainMap->Draw(size.width(), size.height(), 8, ddScreen);
    ASSERT_EQ(MainMap->OutputScale, 500);

    // The pan mode's drag, as the user's hand makes it: down, two moves, up.
    form.SetMouseMode(mmMoveView, 0, true);
    const int views = MainMap->MapViews.GetCount();
    const TPixelMouse mouse{form};
    mouse.Move(QPoint(200, 200));
    QTest::mousePress(form.DisplaySurf, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    mouse.Move(QPoint(180, 210), Qt::LeftButton);
    mouse.Move(QPoint(150, 237), Qt::LeftButton);
    QTest::mouseRelease(form.DisplaySurf, Qt::LeftButton, Qt::NoModifier, QPoint(150, 237));
    ASSERT_EQ(MainMap->MapViews.GetCount(), views + 1);
    EXPECT_TRUE(MainMap->PictureOnHand.Shifted) << "the pan drew the whole picture";
    EXPECT_EQ(MainMap->ScrollX, size.width());
    const QImage shown = form.DisplaySurf->Canvas.copy();
    // The picture beyond the window, drawn while the user looks, drawn here at once: the
    // event loop might bring the window's own late resize, which fits the view anew.
    while (MainMap->DrawOwed(size.width(), size.height())) {
    }
    EXPECT_FALSE(MainMap->PictureOnHand.HasOwed());
    const QImage picture = MainMap->Bitmap.copy();
    const QImage window = form.grab().toImage();

    MainMap->PictureOnHand.ShiftRedrawOn = 0;
    MainMap->PictureOnHand.ViewFirstOn = 0;
    MainMap->Draw(size.width(), size.height(), 3, ddScreen);
    MainMap->PictureOnHand.ViewFirstOn = 1;
    MainMap->PictureOnHand.ShiftRedrawOn = 1;
    EXPECT_EQ(Differing(shown, form.DisplaySurf->Canvas, QStringLiteral("window-pan-surface")), 0);
    EXPECT_EQ(Differing(picture, MainMap->Bitmap, QStringLiteral("window-pan-picture")), 0);
    const QString dir = qEnvironmentVariable("VELMORA_PNG_DIR");
    if (!dir.isEmpty())
        window.save(QDir(dir).filePath(QStringLiteral("window-pan.png")));
}

// The navigator's arrows move the view by a share of the surface: a quarter of a side
// that is not a multiple of four is no whole number of pixels, and such a pan drew the
// whole picture again, each one of a run.
TEST(PanShift, TheNavigatorsArrowsShiftWhateverTheSurfacesSides)
{
    TMainWindowRun run;
    OpenSigns(run);
    ASSERT_FALSE(HasFatalFailure());
    TFormMap& form = run.Form();
    // Sides no step of the navigator divides.
    for (int grow = 0; grow < 8 && (form.DisplaySurf->width() % 8 != 3 || form.DisplaySurf->height() % 8 != 5);
         ++grow) {
        form.resize(form.width() + (form.DisplaySurf->width() % 8 != 3 ? 1 : 0),
                    form.height() + (form.DisplaySurf->height() % 8 != 5 ? 1 : 0));
        QCoreApplication::processEvents();
    }
    const QSize size = form.DisplaySurf->size();
    ASSERT_EQ(size.width() % 8, 3);
    ASSERT_EQ(size.height() % 8, 5);
    MainMap->DisplayScale = 500;
    MainMap->CentreTarget = GeoPoint(1030, 2020);
    MainMap->Draw(size.width(), size.height(), dmZoomCentre, ddScreen);

    ClickMiddle(form.FormInstr1->sbNavigatorShow);
    ASSERT_NE(FormNavigator, nullptr);
    TFormNavigator& n = *FormNavigator;
    const struct {
        TExSpeedButton* step;
        TExSpeedButton* arrow;
    } pans[] = {{n.btn14, n.PlanMoveDown}, {n.btn14, n.PlanMoveDown}, {n.btn14, n.PlanMoveRight},
                {n.btn18, n.PlanMoveUpLeft}, {n.btn18, n.PlanMoveDown}};
    int step = 0;
    for (const auto& p : pans) {
        SCOPED_TRACE(testing::Message() << "pan " << ++step);
        ClickMiddle(p.step);
        ClickMiddle(p.arrow);
        EXPECT_TRUE(MainMap->PictureOnHand.Shifted) << "the pan drew the whole picture";
    }
    const QImage shown = form.DisplaySurf->Canvas.copy();
    MainMap->PictureOnHand.ShiftRedrawOn = 0;
    MainMap->Draw(size.width(), size.height(), dmRefresh, ddScreen);
    MainMap->PictureOnHand.ShiftRedrawOn = 1;
    EXPECT_EQ(Differing(shown, form.DisplaySurf->Canvas, QStringLiteral("navigator-pans-surface")), 0);
}

// The window's part of a zoom is shown at once and the rest of the picture is drawn by
// the event loop while the user looks: a pan by the navigator's arrow in the middle of
// that shifts, and once no part is owed the surface and the picture are a whole
// drawing's.
TEST(PanShift, TheOwedPartsAreDrawnWhileTheUserLooks)
{
    TMainWindowRun run;
    OpenSigns(run);
    ASSERT_FALSE(HasFatalFailure());
    TFormMap& form = run.Form();
    ASSERT_EQ(MainMap->PictureOnHand.ViewFirstOn, 1) << "the main window draws the window's part first";
    // The navigator shown, and what its window brings handled, before the drawing.
    ClickMiddle(form.FormInstr1->sbNavigatorShow);
    ASSERT_NE(FormNavigator, nullptr);
    QTest::qWait(100);
    const QSize size = form.DisplaySurf->size();
    MainMap->DisplayScale = 500;
    MainMap->CentreTarget = GeoPoint(1030, 2020);
    MainMap->Draw(size.width(), size.height(), dmZoomCentre, ddScreen);
    ASSERT_TRUE(MainMap->PictureOnHand.HasOwed());
    const std::size_t owed = MainMap->PictureOnHand.OwedAreas().size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return MainMap->PictureOnHand.OwedAreas().size() + 2 <= owed; }, 10000))
        << "the event loop draws no owed part";

    ClickMiddle(FormNavigator->PlanMoveRight);
    EXPECT_TRUE(MainMap->PictureOnHand.Shifted) << "the pan drew the whole picture";
    EXPECT_TRUE(QTest::qWaitFor([] { return !MainMap->PictureOnHand.HasOwed(); }, 20000))
        << MainMap->PictureOnHand.OwedAreas().size() << " parts still owed";
    const QImage shown = form.DisplaySurf->Canvas.copy();
    const QImage picture = MainMap->Bitmap.copy();

    MainMap->PictureOnHand.ViewFirstOn = 0;
    MainMap->PictureOnHand.ShiftRedrawOn = 0;
    MainMap->Draw(size.width(), size.height(), dmRefresh, ddScreen);
    MainMap->PictureOnHand.ShiftRedrawOn = 1;
    MainMap->PictureOnHand.ViewFirstOn = 1;
    EXPECT_EQ(Differing(shown, form.DisplaySurf->Canvas, QStringLiteral("owed-surface")), 0);
    EXPECT_EQ(Differing(picture, MainMap->Bitmap, QStringLiteral("owed-picture")), 0);
}
