/*
 * Prepares the shared fuzz run for targets that build the program's main window. Once per process
 * it starts the run, points HOME and the XDG data and config folders into the run's program
 * folder, and swaps the dialog, launch, menu and exit hooks for ones that answer at once and show
 * nothing. FuzzNewMainWindow runs that setup before each window it makes, then turns off the
 * window's questions about unknown semantics and signs.
 */
#include "FuzzWindow.h"

#include "FuzzRun.h"

#include "foundation/ServDialogs.h"
#include "engine/GeoMap.h"
#include "mainwindow/MapHooks.h"
#include "foundation/DesktopEntries.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/signs/Symbols.h"

#include <QDir>

void FuzzStartWindowRun()
{
    // The environment and hooks are set once per process; later calls return at once.
    static bool started = false;
    if (started)
        return;
    started = true;
    FuzzStartRun();
    // The desktop's folders of the run: nothing is written into the real home.
    const QString home = FuzzProgramFolder() + QStringLiteral("home");
    QDir().mkpath(home + QStringLiteral("/.local/share"));
    QDir().mkpath(home + QStringLiteral("/.config"));
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    // This matches the names FuzzStartRun gives the run's environment, computer "fuzz-pc" and user
    // "fuzzer".
    QDir().mkpath(FuzzUserFolder());

    // The hooks are copied, changed and written back, so any hook not set here keeps its default.
    TDialogHooks dialogs = DialogHooks();
    dialogs.FirstStart = [] { return TModalResult(mrOk); };
    dialogs.ShowMsg = [](const QString&, const QString&) { return TModalResult(mrOk); };
    dialogs.MessageDlg = [](const QString&, TMsgDlgType) { return TModalResult(mrOk); };
    DialogHooks() = dialogs;
    MapHooks().StartDetached = [](const QString&, const QStringList&, const QString&) { return false; };
    // The exit dialog always answers mrNo.
    MapHooks().ShowQExitDialog = [](const QString&, const QString&) { return int(mrNo); };
    MapHooks().SaveFileName = [](const QString&, const QString&, QString&) { return false; };
    MapHooks().Terminate = [] {};
    MapHooks().MenuExec = [](QMenu&, QPoint) -> QAction* { return nullptr; };
    MapHooks().Launch = [](const QString&, const QString&, const QString&, int) { return false; };
    DesktopToolRunner() = [](const QString&, const QStringList&) {};
    SemDialogHooks().SemDlg = [](int, int&, QString&) { return TModalResult(mrCancel); };
}

QString FuzzUserFolder()
{
    return FuzzProgramFolder() + QStringLiteral("Пользователи/fuzz-pc/fuzzer/");
}

std::unique_ptr<TFormMap> FuzzNewMainWindow()
{
    FuzzStartWindowRun();
    auto form = std::make_unique<TFormMap>();
    // The window installs its classifier and asks a new user about unknown semantics and
    // signs: either would wait for an answer no run gives.
    SemDialogHooks().SemDlg = [](int, int&, QString&) { return TModalResult(mrCancel); };
    // These flags are cleared only after the window exists, and only when MainMap and its Symbols
    // are set.
    if (MainMap && MainMap->Symbols) {
        MainMap->Symbols->AskUnknownWorkSem = 0;
        MainMap->Symbols->AskUnknownSymbol = 0;
    }
    return form;
}
