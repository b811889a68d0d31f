// The end of a run as the user ends it: the main window closed while tool windows are
// open. Every tool window goes with it, the run is asked to end, and the settings and the
// recent plans are written at the close itself, not left to the window's destruction
// after the event loop (a process that never gets there loses them).
#include "FixtureSetup.h"
#include "SurfaceTestSupport.h"

#include "controls/ExSpeedButton.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/FormNavigator.h"
#include "mainwindow/favourites/FormFavorites.h"
#include "foundation/TextFiles.h"
#include "survey/SurveyDialogs.h"
#include "support/TestHelpers.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

enum TTool { tNavigator, tConstructions, tFavourites };

// Opens a tool window as the user does, with the palette's button; returns it.
QWidget* OpenTool(TFormMap& form, TTool tool)
{
    TFormInstr1& palette = *form.FormInstr1;
    switch (tool) {
    case tNavigator:
        ClickMiddle(palette.sbNavigatorShow);
        return FormNavigator;
    case tConstructions:
        ClickMiddle(palette.sbInstr2);
        return palette.FormInstr2;
    case tFavourites:
        // The point creation button down, then a right click on it.
        if (!palette.sbPoint->Down())
            ClickMiddle(palette.sbPoint);
        ClickMiddle(palette.sbPoint, Qt::RightButton);
        return palette.FormFavorites[0];
    }
    return nullptr;
}

const char* ToolName(TTool tool)
{
    static const char* const names[] = {"navigator", "constructions", "favourites"};
    return names[tool];
}

}  // namespace

// Guards the run that went on after its main window closed: tool windows left on screen,
// a process without a window, and the session's settings and recent plans never written.
TEST(SessionEnd, ClosingTheMainWindowClosesEveryToolWindowAndWritesTheFiles)
{
    const std::vector<std::vector<TTool>> cases = {
        {tNavigator}, {tConstructions}, {tFavourites}, {tNavigator, tFavourites},
        {tConstructions, tNavigator}};
    for (const std::vector<TTool>& tools : cases) {
        std::string name;
        for (TTool t : tools)
            name += std::string(ToolName(t)) + " ";
        SCOPED_TRACE(name);
        TScopedSurveyDialogHooks survey;
        InstallSurveyWindows();
        TMainWindowRun run;
        run.Start();
        InstallFavouritesWindows();
        TFormMap& form = run.Form();
        ASSERT_NE(form.FormInstr1, nullptr);
        std::vector<QWidget*> open;
        for (TTool t : tools) {
            QWidget* w = OpenTool(form, t);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->isVisible());
            open.push_back(w);
        }
        const QString settings = UserFolder + QStringLiteral("/Настройки.wri");
        const QString recent = UserFolder + QStringLiteral("/Последние файлы.wri");
        QFile::remove(settings);
        QFile::remove(recent);
        form.RecentPlans = QStringList{run.Folder() + QStringLiteral("участок.500")};
        form.SnapRadius = 17;

        EXPECT_TRUE(form.close());
        EXPECT_TRUE(run.TerminateAsked) << "the run ends with its main window";
        for (QWidget* w : open)
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_FALSE(form.FormInstr1->isVisible());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << "still on screen: " << w->objectName().toStdString();
        // Written by the close, before the window is destroyed.
        ASSERT_TRUE(QFileInfo::exists(settings));
        const QStringList lines = ReadTextFileLines(settings);
        const int at = lines.indexOf(QStringLiteral("@Область привязки"));
        ASSERT_GE(at, 0);
        EXPECT_EQ(lines.value(at + 1), QStringLiteral("17"));
        ASSERT_TRUE(QFileInfo::exists(recent));
        EXPECT_EQ(ReadTextFileLines(recent), form.RecentPlans);
    }
}

TEST(SessionEnd, ACancelledCloseKeepsTheToolWindowsAndTheRun)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    QWidget* navigator = OpenTool(form, tNavigator);
    ASSERT_NE(navigator, nullptr);
    MainMap->DoCommand(mcNewPage, TCommandParams().Text(QStringLiteral("1")));
    run.ExitAnswer = mrCancel;
    EXPECT_FALSE(form.close());
    EXPECT_FALSE(run.TerminateAsked);
    EXPECT_TRUE(navigator->isVisible());
    EXPECT_TRUE(form.FormInstr1->isVisible());
}
