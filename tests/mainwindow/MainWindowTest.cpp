// The main window as the user meets it: start-up, the command line, the mode setter,
// the clock, the exit question and the run folders.
#include "MainWindowFixture.h"

#include "controls/ExSpeedButton.h"
#include "editors/classifier/UnitSemDialog.h"
#include "ui/StartMark.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/VclTimer.h"
#include "support/ModalScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QFileInfo>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Fixture plans live in a plans folder under VELMORA_TEST_FIXTURES; the name is read as UTF-8.
QString FixturePlan(const char* name)
{
    return QStringLiteral(VELMORA_TEST_FIXTURES) + QStringLiteral("/plans/") + QString::fromUtf8(name);
}

// Two cursors count as the same when shape, pixmap image and hot spot all match; for standard
// shapes both pixmaps are empty, so the shape decides.
bool SameCursor(const QCursor& a, const QCursor& b)
{
    return a.shape() == b.shape() && a.pixmap().toImage() == b.pixmap().toImage() &&
           a.hotSpot() == b.hotSpot();
}

}  // namespace

TEST(MainWindowStart, NewUserAnswersTheLicenceBeforeTheEmptyPlanAndKeepsTheCommandLinePlan)
{
    TMainWindowRun::TOptions options;
    options.NewUser = true;
    options.Arguments = {FixturePlan("full.500")};
    TMainWindowRun run(options);
    // The user folder was left out, so creating the window alone marks the run as a new user.
    EXPECT_EQ(NewUser, 1);
    run.Start();
    EXPECT_EQ(run.LicenceShown, 1);
    EXPECT_EQ(run.ScaleWhenLicenceShown, 0) << "the empty plan was made before the licence";
    EXPECT_FALSE(run.TerminateAsked);
    // The plan given on the command line is opened under its absolute path and is still open after
    // the licence was answered.
    EXPECT_EQ(DataFileName, QFileInfo(FixturePlan("full.500")).absoluteFilePath());
    EXPECT_GT(MainMap->GetPagesCount(), 0);
    EXPECT_EQ(DataFileState, 1);
    EXPECT_NE(run.Form().FormInstr1, nullptr);
    // IgnoreMouse drops back to 0 once the start-up has run.
    EXPECT_EQ(run.Form().IgnoreMouse, 0);
}

TEST(MainWindowStart, DecliningTheLicenceEndsTheRunAfterStartUp)
{
    TMainWindowRun::TOptions options;
    options.NewUser = true;
    options.LicenceAnswer = mrCancel;
    TMainWindowRun run(options);
    run.Start();
    // Terminate only raises a flag in the fixture, so start-up runs on and the scale can still be
    // checked.
    EXPECT_TRUE(run.TerminateAsked);
    EXPECT_EQ(MainMap->MapProp.Scale, 500);   // the remaining steps still ran
}

TEST(MainWindowStart, ExistingUserGetsTheEmptyPlanWithoutTheLicence)
{
    TMainWindowRun run;
    EXPECT_EQ(NewUser, 0);
    // Start(false) leaves the start timer to the test, which fires its slot by hand below.
    run.Start(false);
    EXPECT_EQ(run.LicenceShown, 0);
    EXPECT_EQ(MainMap->MapProp.Scale, 500);
    EXPECT_TRUE(DataFileName.isEmpty());
    EXPECT_EQ(run.Form().windowTitle(), QStringLiteral("Free Velmorant 6 - план новый"));
    EXPECT_EQ(run.Form().FormInstr1, nullptr) << "an existing user's palette waits for the start timer";
    // The empty plan gets its folder inside SessionFolder as soon as it is made.
    EXPECT_TRUE(QFileInfo(SessionFolder + QStringLiteral("/09.30.00 без имени")).isDir());
    // Calling the slot by hand creates the palette and switches the timer off.
    run.Form().TimerCloseStartTimer();
    EXPECT_NE(run.Form().FormInstr1, nullptr);
    EXPECT_FALSE(run.Form().TimerCloseStart->Enabled());
    EXPECT_EQ(run.Form().PageInf->text(), QStringLiteral("[ЛИСТ=авто;  СЛОЙ=авто]"));
    EXPECT_DOUBLE_EQ(run.Form().windowOpacity(), 1.0);
}

TEST(MainWindowStart, FirstShowRunsOnceFromTheEventLoop)
{
    TMainWindowRun run;
    TFormMap& form = run.Form();
    form.resize(900, 600);
    form.show();
    // show() only queues the first show: right after it the flag is still 1 and the mouse is
    // ignored.
    EXPECT_EQ(form.FirstShowPending, 1) << "the first show runs once show() has returned";
    EXPECT_EQ(form.IgnoreMouse, 1);
    for (int i = 0; i < 50 && form.FirstShowPending == 1; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(form.FirstShowPending, 0);
    EXPECT_EQ(MainMap->MapProp.Scale, 500);
    // Hidden and shown again, the window keeps its plan.
    MainMap->DoCommand(mcNewPage, TCommandParams().Text(QStringLiteral("1")));
    form.hide();
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(MainMap->GetPagesCount(), 1);
    EXPECT_EQ(CommandLog->size(), 1);
}

TEST(MainWindowStart, AResizeRedrawsForTheNewSurface)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    // A resize that came while a drawing let the window answer (one that outlasts the
    // answering's threshold on a loaded machine) is redrawn from the event loop just
    // after it: the picture may follow the surface a few events later.
    const auto drawnForSurface = [&] { return MainMap->Bitmap.size() == form.DisplaySurf->size() * 3; };
    ASSERT_TRUE(QTest::qWaitFor(drawnForSurface, 10000))
        << MainMap->Bitmap.width() << " x " << MainMap->Bitmap.height() << " for the surface at the start";
    const QSize before = form.DisplaySurf->size();
    // The window state is reset first so that the resize below is applied to the window.
    form.setWindowState(Qt::WindowNoState);
    form.resize(before.width() - 150, before.height() - 120);
    QCoreApplication::processEvents();
    // The size change must reach the surface, or the second wait would pass on the old picture.
    ASSERT_NE(form.DisplaySurf->size(), before);
    EXPECT_TRUE(QTest::qWaitFor(drawnForSurface, 10000))
        << MainMap->Bitmap.width() << " x " << MainMap->Bitmap.height() << " after the resize";
}

TEST(MainWindowStart, ThreeArgumentsOpenTheFirstAndStartTwoInstances)
{
    TMainWindowRun::TOptions options;
    const QString second = QStringLiteral("/планы/второй план.500");
    const QString third = QStringLiteral("/планы/третий \"план\".1000");
    // The second argument holds spaces and the third holds double quotes; each must arrive as one
    // argument, as written.
    options.Arguments = {FixturePlan("signs.500"), second, third};
    TMainWindowRun run(options);
    run.Start();
    EXPECT_EQ(DataFileName, QFileInfo(FixturePlan("signs.500")).absoluteFilePath());
    // Only the first argument is opened here; each further one is passed to StartDetached with the
    // program folder as the working folder.
    ASSERT_EQ(run.Started.size(), 2u);
    EXPECT_EQ(run.Started[0].Arguments, QStringList{second});   // one word each, no quotes
    EXPECT_EQ(run.Started[1].Arguments, QStringList{third});
    EXPECT_EQ(run.Started[0].Folder, ProgramFolder);
    EXPECT_FALSE(run.Started[0].Program.isEmpty());
}

TEST(MainWindowStart, TextDefaultsComeFromTheFirstTextStyleOfScale500)
{
    // The values are checked without Start, because the constructor alone sets them.
    TMainWindowRun run;
    const TFormMap& form = run.Form();
    EXPECT_EQ(form.TextStyleName, QStringLiteral(">ОСНОВНОЙ"));
    EXPECT_FALSE(form.TextFontName.isEmpty());
    EXPECT_GT(form.TextFontSize, 0);
    EXPECT_EQ(form.SnapRadius, 50);
    EXPECT_EQ(form.PickRadius, 10);
    EXPECT_EQ(MainMap->UndoOn, 1);
    // 300000 ms is five minutes, and the autosave timer is created switched off.
    EXPECT_EQ(form.TimerAutosave->Interval(), 300000);
    EXPECT_FALSE(form.TimerAutosave->Enabled());
    // A long double literal, compared exactly with the seventh offset.
    EXPECT_EQ(form.CoordLabelOffsets[6], -5.8L);
    EXPECT_FALSE(MainMap->NomenclatureFileName.isEmpty());
    EXPECT_GT(MainMap->Nomenclatures.GetCount(), 0) << "the default nomenclature was not loaded";
}

TEST(MainWindowStart, CreationSwitchesTheDisplayOnAndBindsTheClassifierWindow)
{
    {
        TMainWindowRun run;
        EXPECT_EQ(MainMap->ShowPlansBorders, 1);
        EXPECT_EQ(MainMap->ShowPlanNom, 1);
        EXPECT_EQ(MainMap->ShowCoordCross, 1);
        EXPECT_EQ(MainMap->ShowSymbols, 1);
        EXPECT_EQ(MainMap->ShowRastrs, 1);
        EXPECT_EQ(MainMap->ShowNodes, 0);
        EXPECT_EQ(MainMap->HighlightColor1, 0xFF0000);
        EXPECT_EQ(MainMap->HighlightColor2, 0x00FFFF);
        EXPECT_EQ(MainMap->PrintHeaderOn, 1);
        ASSERT_NE(FormSemDialog(), nullptr);
        EXPECT_EQ(FormSemDialog()->Symbols, MainMap->Symbols.get());
        // The classifier window has no parent, so Qt does not delete it with the main window;
        // Finish still clears it, as checked below.
        EXPECT_EQ(FormSemDialog()->parent(), nullptr);
        EXPECT_GT(FormSemDialog()->Codec().SemStandarts.GetCount(), 0);
        EXPECT_TRUE(run.Form().PlanOpenDialogFilter.contains(QStringLiteral("*.bmp")))
            << run.Form().PlanOpenDialogFilter.toStdString();
        // Finishing the window resets both the classifier window and MainMap to null.
        run.Finish();
        EXPECT_EQ(FormSemDialog(), nullptr);
        EXPECT_EQ(MainMap, nullptr);
    }
}

TEST(MainWindowClock, ClickShowsTheStartOfTheRun)
{
    TMainWindowRun::TOptions options;
    options.CollectMessages = true;
    TMainWindowRun run(options);
    // The clock is triggered without Start; with CollectMessages its message is kept rather than
    // failing the test.
    run.Form().Clock->trigger();
    ASSERT_EQ(run.Messages.size(), 1u);
    // "Запуcк" with a Latin c, the date and time of the start, and no text.
    EXPECT_TRUE(run.Messages[0].startsWith(QStringLiteral("Запу") + QLatin1Char('c') +
                                           QStringLiteral("к ") + run.Form().StartDateTimeText))
        << run.Messages[0].toStdString();
    EXPECT_TRUE(run.Form().StartDateTimeText.contains(QStringLiteral(" в ")));
    // Messages are kept as caption, colon, text, so an ending colon and space means the text was
    // empty.
    EXPECT_TRUE(run.Messages[0].endsWith(QStringLiteral(": ")));
}

TEST(MainWindowClock, TurnsOnlyOnTheMinute)
{
    TMainWindowRun run;
    TFormMap& form = run.Form();
    struct Case {
        int Ticks;   // ticks from the start
        const char* Caption;
    };
    // One tick stands for a second: 60 ticks show 00:01 and 3600 show 01:00.
    const Case cases[] = {{1, "00:00"}, {59, "00:00"}, {60, "00:01"}, {119, "00:01"},
                          {3599, "00:59"}, {3600, "01:00"}, {36000, "10:00"}};
    int done = 0;
    // The ticks carry over from case to case, so the cases must be in rising order; each case
    // fires only the ticks up to one before its own, then the checked tick.
    for (const Case& c : cases) {
        // A caption set aside on other ticks shows that they leave it alone.
        while (done < c.Ticks - 1) {
            form.TimerWorkTime->Fire();
            ++done;
        }
        // Only a tick on a whole minute rewrites the caption: tick 119 leaves the x, while tick
        // 120 would show 00:02.
        const bool turns = (c.Ticks % 60) == 0;
        form.Clock->setText(QStringLiteral("x"));
        form.TimerWorkTime->Fire();
        ++done;
        SCOPED_TRACE(c.Ticks);
        EXPECT_EQ(form.Clock->text(), turns ? QString::fromUtf8(c.Caption) : QStringLiteral("x"));
    }
}

TEST(MainWindowClose, QuestionCountsCommandsAndUndosSinceTheSave)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    const QString plan = run.Folder() + QStringLiteral("план.500");
    MainMap->DoCommand(mcNewPage, TCommandParams().Text(QStringLiteral("1")));
    run.SaveAsName = plan;   // a plan never saved is saved as
    ASSERT_TRUE(form.SavePlan(plan));
    EXPECT_EQ(form.Unsaved.Count(), 0);
    MainMap->DoCommand(mcNewPage, TCommandParams().Text(QStringLiteral("2")));
    MainMap->DoCommand(mcNewLayer, TCommandParams().Int(1).Text(QStringLiteral("Слой")));
    form.ReopenAsChange(plan);   // an undo reopens and empties the journal
    EXPECT_TRUE(CommandLog->isEmpty());
    // The two commands after the save and the reopening make three unsaved changes, and the count
    // survives the emptied journal.
    EXPECT_EQ(form.Unsaved.Count(), 3);
    run.ExitAnswer = mrNo;
    // mrNo closes without saving, and the close succeeds.
    EXPECT_TRUE(form.close());
    ASSERT_EQ(run.ExitQuestions.size(), 1u);
    // Each line of the question ends in a carriage return, and the file name is shown without its
    // folder.
    EXPECT_TRUE(run.ExitQuestions[0].contains(QStringLiteral("Количество несохраненных команд:3\r")))
        << run.ExitQuestions[0].toStdString();
    EXPECT_TRUE(run.ExitQuestions[0].contains(QStringLiteral("Имя файла:план.500\r")));
}

TEST(MainWindowClose, NothingToSaveAsksNothing)
{
    TMainWindowRun run;
    run.Start();
    EXPECT_TRUE(run.Form().close());
    // With no change since the start, closing asks nothing.
    EXPECT_TRUE(run.ExitQuestions.empty());
}

TEST(MainWindowClose, EscAndAFailedSaveKeepTheWindow)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    MainMap->DoCommand(mcNewPage, TCommandParams().Text(QStringLiteral("1")));
    run.ExitAnswer = mrCancel;
    // Cancel keeps the window open.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    // "Сохранить" on a plan never saved asks for a name: cancelling keeps the window.
    run.ExitAnswer = mrYes;
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    run.SaveAsName = run.Folder() + QStringLiteral("сохраненный");
    // With a name the save succeeds and the window closes; the .500 ending is added to a name
    // without one.
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(QFileInfo::exists(run.Folder() + QStringLiteral("сохраненный.500")));
    // Three closes bring three questions: a refused close asks again the next time.
    EXPECT_EQ(run.ExitQuestions.size(), 3u);
}

TEST(MainWindowClose, AWriteThatFailsIsReportedAndKeepsTheWindowAndTheCount)
{
    TMainWindowRun::TOptions options;
    options.CollectMessages = true;
    TMainWindowRun run(options);
    run.Start();
    TFormMap& form = run.Form();
    MainMap->DoCommand(mcNewPage, TCommandParams().Text(QStringLiteral("1")));
    run.ExitAnswer = mrYes;
    // The folder in the name does not exist, so writing the plan fails.
    run.SaveAsName = run.Folder() + QStringLiteral("нет такой папки/план.500");
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(run.Messages.size(), 1u);
    EXPECT_TRUE(run.Messages[0].startsWith(QStringLiteral("План не сохранен: ")))
        << run.Messages[0].toStdString();
    // After the failed write the change still counts as unsaved, and the plan keeps no name.
    EXPECT_EQ(form.Unsaved.Count(), 1);
    EXPECT_TRUE(DataFileName.isEmpty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Free Velmorant 6 - план новый"));
}

TEST(MainWindowClose, RunFolderStaysWithItsUndoFolderAndGoesWhenEmpty)
{
    QString session;
    {
        TMainWindowRun run;
        run.Start();
        session = SessionFolder;
        run.Finish();
        EXPECT_TRUE(QFileInfo(session).isDir()) << "the undo folder of the empty plan keeps it";
    }
    {
        // A run whose window never showed leaves its run and date folders empty.
        TMainWindowRun run;
        // This run is never shown; its session folder sits inside a date folder, which sits inside
        // the user folder.
        session = SessionFolder;
        const QString date = QFileInfo(session).absolutePath();
        run.Finish();
        // Finishing removes the empty session folder and then the date folder, but not the user
        // folder.
        EXPECT_FALSE(QFileInfo::exists(session));
        EXPECT_FALSE(QFileInfo::exists(date));
        EXPECT_TRUE(QFileInfo(QFileInfo(date).absolutePath()).isDir()) << "the user folder stays";
    }
}

TEST(MainWindowModes, SetterDoesNothingBeforeThePaletteExists)
{
    TMainWindowRun run;
    run.Start(false);
    TFormMap& form = run.Form();
    // Start(false) leaves the palette uncreated, so the setter changes nothing and saves no mode.
    ASSERT_EQ(form.FormInstr1, nullptr);
    form.SetMouseMode(mmCreateLine, 1, true);
    EXPECT_EQ(form.MouseMode, mmNone);
    EXPECT_EQ(form.MouseStep, 0);
    EXPECT_FALSE(form.ModeMemory.ModeSaved);
}

TEST(MainWindowModes, EveryModeWithAndWithoutPressSetsCaptionCursorStepAndButton)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    TFormInstr1& palette = *form.FormInstr1;
    // These are the eight palette buttons whose down state the setter may change.
    TExSpeedButton* const buttons[] = {palette.sbSelectView, palette.sbMoveView, palette.sbSelectObject,
                                       palette.sbText,       palette.sbPoint,    palette.sbLine,
                                       palette.sbPolygon,    palette.sbOtm};
    for (int mode = 0; mode < MouseModeCount; ++mode) {
        // mmLinkRastr is skipped because it needs a raster in the plan.
        if (mode == mmLinkRastr)
            continue;   // needs a raster: its own test
        for (bool press : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " press " << press);
            // A known state: the line mode with step 1 and its button down.
            form.SetMouseMode(mmCreateLine, 1, true);
            ASSERT_TRUE(palette.sbLine->Down());
            const QCursor before = form.DisplaySurf->cursor();
            const QString captionBefore = form.NMouseMode->title();
            form.SetMouseMode(TMouseMode(mode), 2, press);
            const TMouseModeRow& row = ModeRow(TMouseMode(mode));
            EXPECT_EQ(form.MouseMode, mode);
            // Modes that store the step keep 2; the others leave the 1 set by the line mode.
            EXPECT_EQ(form.MouseStep, row.StepStored ? 2 : 1);
            const QString caption = ModeCaption(TMouseMode(mode), form.MouseStep, form.SelectedIndex);
            // An empty caption for a mode means the title is left as it was.
            EXPECT_EQ(form.NMouseMode->title(), caption.isEmpty() ? captionBefore : caption);
            const QString cursor = ModeCursor(TMouseMode(mode), form.MouseStep);
            // Likewise, an empty cursor name leaves the surface cursor unchanged.
            EXPECT_TRUE(SameCursor(form.DisplaySurf->cursor(),
                                   cursor.isEmpty() ? before : form.Cursors.value(cursor)));
            int down = 0;
            for (TExSpeedButton* b : buttons)
                down += b->Down() ? 1 : 0;
            // With a press, ReleaseAll leaves no button down and any other button leaves exactly
            // one down; otherwise the line button stays down.
            if (press && row.Button == TModeButton::ReleaseAll)
                EXPECT_EQ(down, 0);
            else if (press && row.Button != TModeButton::None)
                EXPECT_EQ(down, 1);
            else
                EXPECT_TRUE(palette.sbLine->Down()) << "no button is touched without one to press";
            // The polygon properties panel shows only in the polygon mode.
            EXPECT_EQ(palette.pnPolygonProp->isVisible(), mode == mmCreatePolygon);
        }
    }
}

TEST(MainWindowModes, EdgeCasesOfTheSetter)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();

    // The stamp keeps the step its predecessor left and shows it.
    form.SetMouseMode(mmCreateLine, 1, true);
    // Asked for step 0, the stamp keeps step 1, and the caption shows [1].
    form.SetMouseMode(mmSetStamp, 0, true);
    EXPECT_EQ(form.MouseStep, 1);
    EXPECT_EQ(form.NMouseMode->title(), QStringLiteral("режим: Установка штампа [1]"));

    // A raster link without its raster: only the mode value changes.
    form.SetMouseMode(mmSelectObject, 0, true);
    const QString caption = form.NMouseMode->title();
    // The empty plan has no page 7, so the raster to link is missing.
    form.LinkPage = 7;
    form.LinkRastr = 3;
    form.SetMouseMode(mmLinkRastr, 1, true);
    EXPECT_EQ(form.MouseMode, mmLinkRastr);
    EXPECT_EQ(form.MouseStep, 0);
    EXPECT_EQ(form.NMouseMode->title(), caption);
    // The cursor stays the one from the selection mode before.
    EXPECT_TRUE(SameCursor(form.DisplaySurf->cursor(), form.Cursors.value(QStringLiteral("SELECT"))));

    // Contour tracing at step 2 stores the step and leaves caption and cursor.
    form.SetMouseMode(mmTraceContour, 1, true);
    const QString traceCaption = form.NMouseMode->title();
    form.SetMouseMode(mmTraceContour, 2, true);
    EXPECT_EQ(form.MouseStep, 2);
    EXPECT_EQ(form.NMouseMode->title(), traceCaption);
    EXPECT_TRUE(SameCursor(form.DisplaySurf->cursor(), form.Cursors.value(QStringLiteral("GTRACE2"))));
}

TEST(MainWindowModes, RasterLinkWithItsRasterReleasesTheButtonsAfterTheCheck)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    MainMap->DoCommand(mcNewPage, TCommandParams().Text(QStringLiteral("Растры")));
    const int page = MainMap->IndexOfPage(QStringLiteral("Растры"));
    // The raster's file does not exist, but the command still puts a raster on the page, which is
    // all the link needs.
    MainMap->DoCommand(mcNewRastr, TCommandParams()
                                       .Int(page)
                                       .Text(run.Folder() + QStringLiteral("нет.bmp"))
                                       .Fixed(0)
                                       .Fixed(0)
                                       .Fixed(100)
                                       .Fixed(100)
                                       .Int(1)
                                       .Text(QString())
                                       .Int(100)
                                       .Int(100)
                                       .Int(100)
                                       .Int(200)
                                       .Int(0));
    form.LinkPage = page;
    form.LinkRastr = 0;
    form.SetMouseMode(mmCreatePoint, 0, true);
    ASSERT_TRUE(form.FormInstr1->sbPoint->Down());
    form.SetMouseMode(mmLinkRastr, 1, true);
    EXPECT_EQ(form.MouseMode, mmLinkRastr);
    EXPECT_EQ(form.MouseStep, 1);
    EXPECT_EQ(form.NMouseMode->title(), QStringLiteral("режим: Привязка растра - Точка 1[1]"));
    EXPECT_TRUE(SameCursor(form.DisplaySurf->cursor(), form.Cursors.value(QStringLiteral("CROSS"))));
    // Linking releases the point button after the raster check and saves the point mode to return
    // to.
    EXPECT_FALSE(form.FormInstr1->sbPoint->Down());
    EXPECT_TRUE(form.ModeMemory.ModeSaved);
    EXPECT_EQ(form.ModeMemory.SavedMouseMode, mmCreatePoint);
    // A later step without a press only updates the caption, here to step 2.
    form.SetMouseMode(mmLinkRastr, 2, false);
    EXPECT_EQ(form.NMouseMode->title(), QStringLiteral("режим: Привязка растра - Точка 2[2]"));
}

TEST(MainWindowModes, EverySwitchWipesTheBandsWithThePicture)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    form.SetMouseMode(mmMergeLines, 0, true);
    QImage& canvas = form.DisplaySurf->Canvas;
    // This is a copy of the canvas before any band is drawn; each switch must bring the canvas
    // back to it.
    const QImage clean = canvas.copy();
    ASSERT_FALSE(clean.isNull());
    form.NodeBand.Show(canvas, QPolygon({QPoint(10, 10), QPoint(200, 150)}));
    ASSERT_NE(canvas, clean);
    // The raw value 40 is passed as a mode, and the wipe must happen for it as for the named
    // modes.
    for (TMouseMode mode : {TMouseMode(mmCreateLine), TMouseMode(mmNone), TMouseMode(40)}) {
        SCOPED_TRACE(int(mode));
        form.NodeBand.Show(canvas, QPolygon({QPoint(10, 10), QPoint(200, 150)}));
        form.SetMouseMode(mode, 0, false);
        EXPECT_EQ(canvas, clean);
        EXPECT_FALSE(form.NodeBand.Drawn);
    }
}

TEST(MainWindowModes, PanFromZoomFromSelectionRestoresTheSelection)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    form.SetMouseMode(mmSelectObject, 0, true);
    form.SetMouseMode(mmCreateLine, 0, true);   // saves the selection (a saved zoom or none)
    form.SetMouseMode(mmSelectObject, 0, true);
    form.SetMouseMode(mmSelectView, 0, true);   // the zoom always saves: the selection
    form.SetMouseMode(mmMoveView, 0, true);     // from the zoom: no save
    // RestoreMouseMode returns to the selection saved by the zoom and clears the saved flag.
    form.RestoreMouseMode();
    EXPECT_EQ(form.MouseMode, mmSelectObject);
    EXPECT_FALSE(form.ModeMemory.ModeSaved);
    EXPECT_EQ(form.NMouseMode->title(), QStringLiteral("режим: Выбор объекта [0]"));
}

TEST(MainWindowModes, ModeMenuItemSetsCaptionCursorAndButton)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    struct Case {
        QAction* Item;
        TMouseMode Mode;
        const char* Caption;
        const char* Cursor;
    };
    // Each menu item must set the mode, the caption with step 0 and the named cursor.
    const Case cases[] = {
        {form.NSelectView, mmSelectView, "режим: Выбор вида [0]", "ZOOM"},
        {form.NMoveView, mmMoveView, "режим: Сдвиг вида [0]", "MOVE"},
        {form.NSelectObject, mmSelectObject, "режим: Выбор объекта [0]", "SELECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        c.Item->trigger();
        EXPECT_EQ(form.MouseMode, c.Mode);
        EXPECT_EQ(form.NMouseMode->title(), QString::fromUtf8(c.Caption));
        EXPECT_TRUE(SameCursor(form.DisplaySurf->cursor(), form.Cursors.value(QString::fromLatin1(c.Cursor))));
    }
    // After the last item, the selection button is down.
    EXPECT_TRUE(form.FormInstr1->sbSelectObject->Down());
}

TEST(MainWindowModes, NamedCursorsAreOurPictures)
{
    TMainWindowRun run;
    const TFormMap& form = run.Form();
    // There are thirty named cursors, each a 32 x 32 bitmap cursor.
    EXPECT_EQ(form.Cursors.size(), 30);
    for (auto it = form.Cursors.begin(); it != form.Cursors.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value().shape(), Qt::BitmapCursor);
        const QImage picture = it.value().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(picture.size(), QSize(32, 32));
        // The point that clicks is a drawn one: the cross's centre, the arrow's tip.
        const QRgb hot = picture.pixel(it.value().hotSpot());
        // The hot spot pixel must be visible and dark: alpha above 0 and gray below 128.
        EXPECT_GT(qAlpha(hot), 0);
        EXPECT_LT(qGray(hot), 128);
    }
}

// Guards the crash where the licence window took the splash as its owner and was freed
// with it when the start timer closed the splash while the question was still open.
TEST(MainWindowStart, StartTimerClosesTheSplashUnderTheOpenLicenceWindow)
{
    TMainWindowRun::TOptions options;
    options.NewUser = true;
    options.RealLicenceWindow = true;
    TMainWindowRun run(options);
    TFormMap& form = run.Form();
    TModalScript script;
    // When the licence window opens, the start timer is fired and events are processed while it is
    // still open; then the window is accepted with Enter.
    script.Then("TFormFirstStart", [&form](QWidget* w) {
        form.TimerCloseStartTimer();   // fires while the window is open
        QCoreApplication::processEvents();
        Enter(w);
    });
    // Start(false) makes the timer fire only from inside the script.
    run.Start(false);
    EXPECT_TRUE(script.Done());
    // The splash mark is gone, and the run went on with the plan made and no termination.
    EXPECT_EQ(form.StartMark1->Mark(), nullptr);
    EXPECT_EQ(MainMap->MapProp.Scale, 500);
    EXPECT_FALSE(run.TerminateAsked);
}
