// The whole plan fitted to the window the three ways the user asks for it: a plan opened
// (from the command line or by "Открыть план"), Вид → "Вписать в окно" and the palette's
// "Весь план в окне". Each shows the same view, the texts at the plan's edges whole.
#include "SurfaceTestSupport.h"

#include "controls/ExSpeedButton.h"
#include "engine/GeoMap.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/file/FileDialogs.h"
#include "support/WidgetEvents.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The view the window shows: its output scale and its centre.
struct RFit {
    std::int32_t Scale = 0;
    Extended CentreX = 0, CentreY = 0;
};

RFit Shown()
{
    return {MainMap->OutputScale, (MainMap->ViewXMin + MainMap->ViewXMax) / 2,
            (MainMap->ViewYMin + MainMap->ViewYMax) / 2};
}

void ExpectSameFit(const RFit& a, const RFit& b)
{
    EXPECT_EQ(a.Scale, b.Scale);
    EXPECT_NEAR(double(a.CentreX), double(b.CentreX), 1e-6);
    EXPECT_NEAR(double(a.CentreY), double(b.CentreY), 1e-6);
}

// Every text's frame inside the view the window shows.
void ExpectTextsWhole()
{
    int texts = 0;
    for (const auto& page : MainMap->Pages)
        for (const auto& layer : page->Layers)
            for (const auto& t : layer->Texts) {
                ++texts;
                SCOPED_TRACE(t->Text.toStdString());
                ASSERT_TRUE(t->FrameValid);
                for (const TGeoPoint& p : t->Frame) {
                    EXPECT_GE(p.X, MainMap->ViewXMin);
                    EXPECT_LE(p.X, MainMap->ViewXMax);
                    EXPECT_GE(p.Y, MainMap->ViewYMin);
                    EXPECT_LE(p.Y, MainMap->ViewYMax);
                }
            }
    EXPECT_EQ(texts, 3);
}

QAction* ShowAllItem(TFormMap& form)
{
    for (QAction* a : form.NView->actions())
        if (a->objectName() == QLatin1String("NShowAll"))
            return a;
    return nullptr;
}

}  // namespace

// Guards the open and the view menu's fit that left the texts out: a text at the plan's
// east edge showed as its first letters.
TEST(WholePlanFit, OpenMenuAndPaletteShowTheSameViewWithEveryTextWhole)
{
    QTemporaryDir folder;
    const QString plan = folder.filePath(QStringLiteral("края.500"));
    {
        TMainWindowRun maker;
        maker.Start();
        RunCommands({"mcNewPage=<1>", "mcNewLayer=<0><Общий>",
                     "mcNewPoint=<0><0><ПКТ/ИН1><100><100><2><0><><0><0>",
                     "mcNewPoint=<0><0><ПКТ/ИН1><200><300><2><0><><0><0>",
                     "mcNewText=<0><0><ПРАВЫЙ КРАЙ ПЛАНА><150><300><0><3><><0>",
                     "mcNewText=<0><0><НИЖНИЙ КРАЙ><100><200><0><3><><0>",
                     "mcNewText=<0><0><ЛЕВЫЙ КРАЙ><150><100><2700><3><><0>"});
        MainMap->DoCommand(mcSaveMap, TCommandParams().Text(plan).Text(QStringLiteral("New")));
    }

    RFit opened;
    {
        TMainWindowRun::TOptions options;
        options.Arguments = {plan};
        TMainWindowRun run(options);
        run.Start();
        ASSERT_EQ(MainMap->GetPagesCount(), 1);
        opened = Shown();
        ExpectTextsWhole();

        MainMap->Draw(10, 10, 0, ddScreen);   // another view in between
        ASSERT_NE(ShowAllItem(run.Form()), nullptr);
        ShowAllItem(run.Form())->trigger();
        ExpectSameFit(Shown(), opened);
        ExpectTextsWhole();

        MainMap->Draw(10, 10, 0, ddScreen);
        ClickMiddle(run.Form().FormInstr1->sbAllView, Qt::LeftButton);
        ExpectSameFit(Shown(), opened);
        ExpectTextsWhole();
    }

    TMainWindowRun other;
    other.Start();
    FileDialogHooks().OpenFileName = [&](const QString&, const QString&, QString& fileName) {
        fileName = plan;
        return true;
    };
    other.Form().btOpenPlanClick();
    FileDialogHooks().OpenFileName = nullptr;
    ASSERT_EQ(MainMap->GetPagesCount(), 1);
    ExpectSameFit(Shown(), opened);
    ExpectTextsWhole();
}
