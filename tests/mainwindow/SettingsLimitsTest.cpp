// The settings window and the settings file agree on every limit: whatever the window
// takes from the user is written at exit and read back unchanged at the next start,
// without a message.
#include "MainWindowFixture.h"

#include "controls/ExSpeedButton.h"
#include "dialogs/objects/FormObjectDest.h"
#include "dialogs/settings/UnitSetup.h"
#include "foundation/ProgramDialogs.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/PaletteWindows.h"
#include "ui/NumEdit.h"
#include "mainwindow/SetupRanges.h"
#include "mainwindow/UnitMapSetup.h"
#include "mainwindow/VclTimer.h"
#include "support/ModalScript.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void OpenSettings(TFormMap& form, const std::function<void(TFormSetup&)>& act)
{
    TModalScript script;
    script.Then("TFormSetup", [&](QWidget* w) { act(static_cast<TFormSetup&>(*w)); });
    QMenuBar* bar = form.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(form.NSettings).center());
    EXPECT_TRUE(script.Done());
}

void TypeOver(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The settings of the window and the plan as the file holds them.
QStringList Written(TFormMap& form) { return SetupLines(form, *MainMap); }

// What the window holds written to the settings file and read back at the next start
// (the defaults first, then the file): no message, and every value as it was.
void ExpectReadBackUnchanged(TMainWindowRun& run)
{
    TFormMap& form = run.Form();
    const QStringList before = Written(form);
    const QString file = run.Folder() + QStringLiteral("настройки.wri");
    WriteSetupFile(file, form, *MainMap);
    form.SetDefaults();
    ASSERT_TRUE(ReadSetupFile(file, form, *MainMap));
    EXPECT_TRUE(run.Messages.empty()) << run.Messages.front().toStdString();
    EXPECT_EQ(Written(form), before);
}

}  // namespace

// Guards autosave 2000 min, 5 dpi and a pick area of 5000 taken by the window, written,
// then refused by the next start and lost without a word.
TEST(SettingsLimits, EveryValueTheWindowTakesIsReadBackUnchanged)
{
    struct Case {
        const char* name;
        std::function<TNumEdit*(TFormSetup&)> edit;
        const char* typed;
        const char* key;
        const char* kept;   // the value the file holds after the window
    };
    const auto autosave = [](TFormSetup& w) {
        w.cbAutoSave->setChecked(true);
        return w.neAutoSave;
    };
    const Case cases[] = {
        {"autosave past a day", autosave, "2000", "@Автосохранение", "1440"},
        {"autosave of no minutes", autosave, "0", "@Автосохранение", "1"},
        {"autosave of a day", autosave, "1440", "@Автосохранение", "1440"},
        {"snap area past the end", [](TFormSetup& w) { return w.neSnap; }, "5000", "@Область привязки", "1000"},
        {"snap area at the end", [](TFormSetup& w) { return w.neSnap; }, "1000", "@Область привязки", "1000"},
        {"pick area past the end", [](TFormSetup& w) { return w.nePick; }, "5000", "@Область выбора", "1000"},
        {"pick area below the start", [](TFormSetup& w) { return w.nePick; }, "-4", "@Область выбора", "0"},
        {"line width past the end", [](TFormSetup& w) { return w.neHighlightWidth; }, "300",
         "@Толщина линии выделения", "100"},
        {"arrow length past the end", [](TFormSetup& w) { return w.neArrowLength; }, "99999",
         "@Длина стрелок выделения", "1000"},
        {"arrow angle past the end", [](TFormSetup& w) { return w.neArrowAngle; }, "200",
         "@Угол стрелок выделения", nullptr},
        {"resolution at the start", [](TFormSetup& w) { return w.neDpi; }, "10", "@Разрешение экрана", nullptr},
        {"resolution at the end", [](TFormSetup& w) { return w.neDpi; }, "2400", "@Разрешение экрана", nullptr},
    };
    TMainWindowRun::TOptions options;
    options.CollectMessages = true;
    TMainWindowRun run(options);
    run.Start();
    TFormMap& form = run.Form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.Messages.clear();
        OpenSettings(form, [&c](TFormSetup& w) {
            TypeOver(c.edit(w), QString::fromUtf8(c.typed));
            Esc(&w);
        });
        EXPECT_TRUE(run.Messages.empty()) << run.Messages.front().toStdString();
        const QStringList after = Written(form);
        const QString key = QString::fromUtf8(c.key);
        if (c.kept) {
            EXPECT_EQ(after[after.indexOf(key) + 1], QString::fromUtf8(c.kept));
        }
        ExpectReadBackUnchanged(run);
    }
}

// Guards a resolution the file would refuse taken by the window: it is refused there, the
// old one kept, and the user told the range.
TEST(SettingsLimits, AResolutionOutsideTheRangeIsRefusedByTheWindow)
{
    TMainWindowRun::TOptions options;
    options.CollectMessages = true;
    TMainWindowRun run(options);
    run.Start();
    TFormMap& form = run.Form();
    for (const char* typed : {"5", "3000", "0"}) {
        SCOPED_TRACE(typed);
        run.Messages.clear();
        const Extended before = MainMap->ScreenDpi;
        OpenSettings(form, [typed](TFormSetup& w) {
            TypeOver(w.neDpi, QString::fromUtf8(typed));
            Esc(&w);
        });
        EXPECT_EQ(MainMap->ScreenDpi, before);
        ASSERT_EQ(run.Messages.size(), 1u);
        EXPECT_TRUE(run.Messages[0].contains(QStringLiteral("Разрешение экрана должно быть от 10 до 2400")))
            << run.Messages[0].toStdString();
    }
}

// Guards the coordinate labels' offsets, written to the settings file too, typed in the
// object creation settings without a limit: one past the file's range was lost at the
// next start. Clamped as the input is left, the value is read back unchanged.
TEST(SettingsLimits, CoordinateLabelOffsetsTheCreationWindowTakesAreReadBackUnchanged)
{
    struct Case {
        const char* name;
        int input;          // 0 ... 15: dx, dy of the eight places
        const char* typed;
        Extended kept;
    };
    const Case cases[] = {
        {"dx past the end", 0, "5000000", 1e6L},
        {"dy below the start", 1, "-2000000", -1e6L},
        {"dx at the end", 14, "1000000", 1e6L},
        {"dy inside", 15, "-12,5", -12.5L},
    };
    TMainWindowRun::TOptions options;
    options.CollectMessages = true;
    TMainWindowRun run(options);
    run.Start();
    TFormMap& form = run.Form();
    InstallPaletteWindows();
    TScopedProgramDialogHooks program;
    InstallObjectDestWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.Messages.clear();
        TModalScript script;
        script.Then("TFormObjectDest", [&c](QWidget* w) {
            QApplication::setActiveWindow(w);   // as the window manager makes it
            auto* pages = w->findChild<QTabWidget*>(QStringLiteral("pcObjects"));
            ASSERT_NE(pages, nullptr);
            QTabBar* tabs = pages->tabBar();
            int tab = 0;
            while (tab < tabs->count() && tabs->tabText(tab) != QStringLiteral("Подписи координат"))
                ++tab;
            ASSERT_LT(tab, tabs->count());
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
            auto* edit = w->findChild<TNumEdit*>(QStringLiteral("NumEdit%1").arg(c.input + 1));
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->isVisible());
            TypeOver(edit, QString::fromUtf8(c.typed));
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(edit->FloatValue(), c.kept) << "the input shows what is kept";
            Esc(w);
        });
        ClickMiddle(form.FormInstr1->sbCreateProp, Qt::LeftButton);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(form.CoordLabelOffsets[c.input], c.kept);
        ExpectReadBackUnchanged(run);
        EXPECT_EQ(form.CoordLabelOffsets[c.input], c.kept);
    }
}
