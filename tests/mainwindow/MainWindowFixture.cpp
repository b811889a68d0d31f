/*
 * Sets up a throwaway run of the main window for tests. The constructor copies the program data
 * into a temporary folder and points HOME and the XDG folders at a home inside it. It also fixes
 * the clock, user and computer names, and replaces dialogs and outside calls with hooks that
 * record what the window asked for. Start shows the window and pumps events until its deferred
 * first show has run. Finish destroys the window, and the destructor calls it before putting back
 * the saved hooks, environment and program folder. TSurfaceDriver turns plan coordinates into
 * mouse events on the drawing surface, and SaveImage and SaveGrab write pictures out as PNG files.
 */
#include "MainWindowFixture.h"

#include "ui/ServDialogsWindows.h"
#include "mainwindow/VclTimer.h"
#include "foundation/DesktopEntries.h"
#include "platform/ProgramFolder.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/signs/Symbols.h"
#include "support/CopyTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

// The initialiser list saves the program folder and the three environment variables before the
// body changes them; the destructor puts back exactly these values.
TMainWindowRun::TMainWindowRun(const TOptions& options)
    : SavedProgramFolder(GetProgramFolder()), SavedHome(qgetenv("HOME")),
      SavedDataHome(qgetenv("XDG_DATA_HOME")), SavedConfigHome(qgetenv("XDG_CONFIG_HOME"))
{
    // A failure here is recorded, but the constructor carries on.
    EXPECT_TRUE(Dir.isValid());
    // Program keeps its trailing slash because the user folder below is appended to it directly.
    Program = Dir.path() + QStringLiteral("/program/");
    EXPECT_TRUE(CopyTree(QStringLiteral(VELMORA_SOURCE_DATA), Dir.path() + QStringLiteral("/program")));
    // Both folders are made before the variables point at them, so the home the window sees
    // already exists.
    QDir().mkpath(Dir.path() + QStringLiteral("/home/.local/share"));
    QDir().mkpath(Dir.path() + QStringLiteral("/home/.config"));
    qputenv("HOME", (Dir.path() + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (Dir.path() + QStringLiteral("/home/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (Dir.path() + QStringLiteral("/home/.config")).toUtf8());
    SetProgramFolder(Program);
    // The moment is copied into the lambda, so every call to Now during the run returns the same
    // value.
    const QDateTime now = options.Now;
    RunEnvironment.Now = [now] { return now; };
    RunEnvironment.UserName = [] { return QStringLiteral("tester"); };
    RunEnvironment.ComputerName = [] { return QStringLiteral("test-pc"); };
    // A user counts as existing when the folder for computer test-pc and user tester, the names
    // returned above, is already in the copied program folder; leaving it out makes creation mark
    // a new user.
    if (!options.NewUser)
        QDir().mkpath(Program + QStringLiteral("Пользователи/test-pc/tester"));

    TDialogHooks dialogs;
    const int licence = options.LicenceAnswer;
    std::function<TModalResult()> window;
    // The real licence window is taken from a temporary hook scope: InstallDialogWindows fills its
    // hooks, and FirstStart is copied into window before the block ends.
    if (options.RealLicenceWindow) {
        const TScopedDialogHooks real;
        InstallDialogWindows();
        window = DialogHooks().FirstStart;
    }
    // Counts each licence question and records the map's scale at that moment, or -1 while no map
    // exists; the answer comes from the real window when one was taken, otherwise from
    // LicenceAnswer.
    dialogs.FirstStart = [this, licence, window] {
        ++LicenceShown;
        ScaleWhenLicenceShown = MainMap ? MainMap->MapProp.Scale : -1;
        return window ? window() : licence;
    };
    const bool collect = options.CollectMessages;
    // Any message fails the test unless CollectMessages is set, in which case it is kept as
    // caption, colon, text; the answer is always mrOk.
    dialogs.ShowMsg = [this, collect](const QString& caption, const QString& text) {
        if (collect)
            Messages.push_back(caption + QStringLiteral(": ") + text);
        else
            ADD_FAILURE() << "unexpected message: " << caption.toStdString() << ": "
                          << text.toStdString();
        return mrOk;
    };
    // The scripted hooks are installed only now, after the real licence window was fetched, and
    // stay in force until DialogScope is reset in the destructor.
    DialogScope = std::make_unique<TScopedDialogHooks>(dialogs);
    // The whole hook set is saved before single hooks are replaced, so the destructor can put all
    // of them back.
    SavedMapHooks = MapHooks();
    // Detached starts are recorded and reported as successful; no process is launched.
    MapHooks().StartDetached = [this](const QString& program, const QStringList& arguments,
                                      const QString& folder) {
        Started.push_back({program, arguments, folder});
        return true;
    };
    // ExitAnswer is read on each question, so a test can change it between two closes.
    MapHooks().ShowQExitDialog = [this](const QString&, const QString& text) {
        ExitQuestions.push_back(text);
        return ExitAnswer;
    };
    // An empty SaveAsName cancels the save dialog by returning false.
    MapHooks().SaveFileName = [this](const QString&, const QString&, QString& fileName) {
        fileName = SaveAsName;
        return !SaveAsName.isEmpty();
    };
    // Only a flag is set, so the test keeps running after the window asks to end.
    MapHooks().Terminate = [this] { TerminateAsked = true; };
    // Menus return no chosen action, and the print dialog is always cancelled.
    MapHooks().MenuExec = [](QMenu&, QPoint) { return nullptr; };
    MapHooks().PrintDialog = [](QPrinter&, QWidget*) { return false; };
    MapHooks().Launch = [this](const QString& file, const QString&, const QString&, int) {
        Launched.push_back(file);
        return true;
    };
    // A new user's first show registers the plan types; the desktop's database is not
    // rebuilt for a home that goes with the test, unless the test records the calls.
    if (!DesktopToolRunner()) {
        // Only a runner the fixture installed itself is cleared again; a test's own recording
        // runner is left in place.
        DesktopToolRunner() = [](const QString&, const QStringList&) {};
        OwnDesktopTools = true;
    }
    // Prepare sees the copied program folder before the window is created, so its changes are read
    // at creation.
    if (options.Prepare)
        options.Prepare(Program);
    Window = std::make_unique<TFormMap>(options.Arguments);
    // Unless AskUnknown is set, both AskUnknown switches of the map's Symbols are set to 0; this
    // is skipped when no map or no Symbols exists.
    if (!options.AskUnknown && MainMap && MainMap->Symbols) {
        MainMap->Symbols->AskUnknownWorkSem = 0;
        MainMap->Symbols->AskUnknownSymbol = 0;
    }
    // The classifier window is real; its modal use is scripted like the other windows.
    SemDialogHooks().SemDlg = [this](int, int&, QString&) {
        ++ClassifierShown;
        return mrCancel;
    };
}

// Finish runs first, so the window is gone before the hooks, run environment and variables it used
// are restored.
TMainWindowRun::~TMainWindowRun()
{
    Finish();
    MapHooks() = SavedMapHooks;
    if (OwnDesktopTools)
        DesktopToolRunner() = nullptr;
    // Dialog hooks go back only after the window is destroyed, so any dialog during its teardown
    // still meets the scripted ones.
    DialogScope.reset();
    RunEnvironment = {};
    StartNotice.clear();
    SetProgramFolder(SavedProgramFolder);
    qputenv("HOME", SavedHome);
    qputenv("XDG_DATA_HOME", SavedDataHome);
    qputenv("XDG_CONFIG_HOME", SavedConfigHome);
}

void TMainWindowRun::Start(bool fireStartTimer)
{
    // On a loaded machine the creation alone can outlast the start timer's 500 ms, which
    // would then fire inside the first show: a test that fires it by hand holds it until
    // the first show has run.
    const bool holdStartTimer = !fireStartTimer && Window->TimerCloseStart->Enabled();
    if (holdStartTimer)
        Window->TimerCloseStart->SetEnabled(false);
    Window->resize(1000, 700);
    Window->show();
    // Up to 50 passes of the event loop wait for the deferred first show, which takes
    // FirstShowPending from 1 to 0.
    for (int i = 0; i < 50 && Window->FirstShowPending == 1; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Window->FirstShowPending, 0) << "the first show did not run";
    if (holdStartTimer && !Window->FormInstr1)   // unless a script fired it meanwhile
        Window->TimerCloseStart->SetEnabled(true);
    // With fireStartTimer the slot is called directly instead of waiting for the timer, and only
    // while the timer is still enabled.
    if (fireStartTimer && Window->TimerCloseStart->Enabled())
        Window->TimerCloseStartTimer();
}

void TMainWindowRun::Finish()
{
    // Returns when the window is already gone, so the destructor's call after an explicit Finish
    // does nothing.
    if (!Window)
        return;
    Window->hide();
    Window.reset();
}

// Plan coordinates become surface pixels through the map's GeoToScr, which also takes the surface
// height.
QPoint TSurfaceDriver::At(Extended x, Extended y) const
{
    int xs = 0, ys = 0;
    MainMap->GeoToScr(Form.DisplaySurf->height(), x, y, xs, ys);
    return {xs, ys};
}

void TSurfaceDriver::Press(Extended x, Extended y, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    QTest::mousePress(Form.DisplaySurf, button, mods, At(x, y));
}

void TSurfaceDriver::Release(Extended x, Extended y, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    QTest::mouseRelease(Form.DisplaySurf, button, mods, At(x, y));
}

void TSurfaceDriver::Move(Extended x, Extended y, Qt::MouseButtons held, Qt::KeyboardModifiers mods)
{
    // QTest's moves carry neither buttons nor modifiers: the event is built here.
    const QPoint p = At(x, y);
    // The held buttons go into the buttons argument and the changed button is NoButton, as for any
    // move; sendEvent delivers the event at once.
    QMouseEvent e(QEvent::MouseMove, QPointF(p), Form.DisplaySurf->mapToGlobal(QPointF(p)),
                  Qt::NoButton, held, mods);
    QCoreApplication::sendEvent(Form.DisplaySurf, &e);
}

QString SaveImage(const QImage& image, const QString& name)
{
    // VELMORA_PNG_DIR chooses the folder; when it is unset or empty, the pictures go under the
    // system temporary folder.
    QString folder = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMORA_PNG_DIR"));
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/velmora-png");
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A failed save is recorded with its path, and the path is returned either way.
    EXPECT_TRUE(image.save(file)) << file.toStdString();
    return file;
}

QString SaveGrab(QWidget& widget, const QString& name)
{
    // The widget is rendered with grab and saved under the given name.
    return SaveImage(widget.grab().toImage(), name);
}
