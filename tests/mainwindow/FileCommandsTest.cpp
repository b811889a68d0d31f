// Save, Save As and autosave as the user meets them: which of them asks for a name, what
// is written, the caption and recent plans after, and the undo history that follows the
// document to its new name.
#include "MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include "mainwindow/VclTimer.h"
#include "ui/GsCatcher.h"
#include "dialogs/file/UnitNewMapDialog.h"
#include "foundation/ProgramDialogs.h"
#include "mainwindow/file/FileDialogs.h"
#include "support/ModalScript.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include "platform/CodePage.h"
#include <gtest/gtest.h>

namespace {

// Runs mcNewPage on the shown map with the page name as its one text parameter. Each call is one
// logged, undoable edit, so the tests use it to make the plan modified and to move UndoStep on by
// one.
void NewPage(const QString& name)
{
    MainMap->DoCommand(mcNewPage, TCommandParams().Text(name));
}

// The save dialog answered by name (empty: cancelled), each showing counted.
struct TSaveDialog {
    // Swaps in a save dialog that asks no user and keeps the previous hook to put back. The lambda
    // captures this, so the object must outlive every save it answers. Being declared after run,
    // it is destroyed first. An empty Answer clears fileName and returns false, as a cancel does.
    // Otherwise it returns the run folder joined to the answer, so "участок.500" becomes Folder()
    // + "участок.500".
    explicit TSaveDialog(TMainWindowRun& run) : Run(run), Saved(MapHooks().SaveFileName)
    {
        MapHooks().SaveFileName = [this](const QString&, const QString& filter, QString& fileName) {
            ++Shown;
            Filter = filter;
            fileName = Answer.isEmpty() ? QString() : Run.Folder() + Answer;
            return !Answer.isEmpty();
        };
    }
    // Puts the earlier hook back, so tests after this one see the dialog as it was.
    ~TSaveDialog() { MapHooks().SaveFileName = Saved; }
    TMainWindowRun& Run;
    decltype(TMapHooks::SaveFileName) Saved;
    // The file name the dialog gives, relative to the run folder. Empty makes the next showing a
    // cancel.
    QString Answer;
    // The filter string of the latest showing, kept so a test can check which formats were
    // offered.
    QString Filter;
    // How many times the dialog was asked for. A save that needs no name leaves it unchanged.
    int Shown = 0;
};

// Builds the title the window must show for a named plan: the fixed prefix, the bare file name,
// then the absolute folder in brackets. For example, a plan at /r/участок.500 gives "... план
// участок.500 [/r]".
QString Caption(const QString& file)
{
    const QFileInfo info(file);
    return QStringLiteral("Free Velmorant 6 - план ") + info.fileName() + QStringLiteral(" [") +
           info.absolutePath() + QLatin1Char(']');
}

}  // namespace

TEST(FileCommands, SaveOfANewPlanAsksThenWritesOnlyAModifiedPlanWithoutAsking)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    TSaveDialog dialog(run);
    NewPage(QStringLiteral("1"));

    // Answer is still empty, so this save is a cancel. Nothing is named and the title keeps
    // "новый".
    form.btSavePlanClick();   // cancelled
    EXPECT_EQ(dialog.Shown, 1);
    EXPECT_EQ(DataFileState, 0);
    EXPECT_TRUE(DataFileName.isEmpty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Free Velmorant 6 - план новый"));
    EXPECT_TRUE(dialog.Filter.contains(QStringLiteral("Цифровой план масштаба 1:25000 (*.25000)")));
    EXPECT_TRUE(dialog.Filter.contains(QStringLiteral("*.dxf *.DXF")));

    // A named answer makes the save write the file. It then takes the absolute path as
    // DataFileName, sets the state to 2, and adds the plan once to both the recent list and the
    // history menu. It also leaves no unsaved commands.
    dialog.Answer = QStringLiteral("участок.500");
    form.btSavePlanClick();
    EXPECT_EQ(dialog.Shown, 2);
    const QString file = run.Folder() + QStringLiteral("участок.500");
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(DataFileName, QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(DataFileState, 2);
    EXPECT_EQ(form.windowTitle(), Caption(file));
    EXPECT_EQ(form.RecentPlans, QStringList{DataFileName});
    ASSERT_FALSE(form.NHistory->actions().isEmpty());
    EXPECT_EQ(form.NHistory->actions().last()->data().toString(), DataFileName);
    EXPECT_EQ(form.Unsaved.Count(), 0);

    // Unmodified: nothing written. Modified: written under the name, without a question.
    QFile::remove(file);
    // The file was removed just before, so any write would show. An unmodified plan is not written
    // again.
    form.btSavePlanClick();
    EXPECT_FALSE(QFileInfo::exists(file));
    NewPage(QStringLiteral("2"));
    form.btSavePlanClick();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(dialog.Shown, 2);
    // After the save, SavedCommandCount matches the length of the command log at the moment of
    // writing.
    EXPECT_EQ(SavedCommandCount, int(CommandLog->size()));
    // Saving under the name already listed must not add a second recent entry or menu item.
    form.SaveAs();   // the same name again: listed once
    EXPECT_EQ(form.RecentPlans.size(), 1);
    EXPECT_EQ(form.NHistory->actions().size(), 1);
}

TEST(FileCommands, SaveAsOfAnUnnamedPlanTakesItsSnapshotsAlong)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    TSaveDialog dialog(run);
    NewPage(QStringLiteral("1"));
    NewPage(QStringLiteral("2"));
    // Read before the plan has a name. It is the folder the two edits' snapshots were queued into.
    const QString unnamed = form.UndoFolder();
    MainMap->WaitSnapshots();   // the oracle reads the snapshot files the edits queued
    ASSERT_TRUE(QFileInfo::exists(unnamed + QStringLiteral("/2.500")));

    dialog.Answer = QStringLiteral("план.500");
    ASSERT_TRUE(form.SaveAs());
    // Save As moves the snapshot files with the document. The unnamed folder disappears, and the
    // new one ends in " план.500" and holds steps 1 and 2 under the plan's extension.
    EXPECT_FALSE(QFileInfo::exists(unnamed));
    EXPECT_TRUE(form.UndoFolder().endsWith(QStringLiteral(" план.500")));
    EXPECT_TRUE(QFileInfo::exists(form.UndoFolder() + QStringLiteral("/1.500")));
    EXPECT_TRUE(QFileInfo::exists(form.UndoFolder() + QStringLiteral("/2.500")));
    EXPECT_EQ(UndoStep, 2);
    EXPECT_TRUE(form.TimerAutosave->Enabled());

    // Undoing the second page must not drop the name the plan was just saved under.
    form.UndoButton->click();
    EXPECT_EQ(MainMap->GetPagesCount(), 1);
    EXPECT_EQ(form.windowTitle(), Caption(DataFileName)) << "undo keeps the name";
}

TEST(FileCommands, SaveAsOfASavedPlanStartsItsUndoAtTheSavedState)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    TSaveDialog dialog(run);
    NewPage(QStringLiteral("1"));
    dialog.Answer = QStringLiteral("первый.500");
    ASSERT_TRUE(form.SaveAs());
    dialog.Answer = QStringLiteral("второй.500");
    ASSERT_TRUE(form.SaveAs());
    // A second Save As of a plan that was already saved restarts the history. UndoStep becomes 0
    // and the saved state is written as snapshot 0.
    EXPECT_EQ(UndoStep, 0);
    EXPECT_TRUE(QFileInfo::exists(form.UndoFolder() + QStringLiteral("/0.500")));

    NewPage(QStringLiteral("2"));
    EXPECT_EQ(UndoStep, 1);
    // The one edit after the save is undone back to snapshot 0, which has the single page.
    form.UndoButton->click();
    EXPECT_EQ(UndoStep, 0);
    EXPECT_EQ(MainMap->GetPagesCount(), 1) << "back to the saved state";
}

TEST(FileCommands, SaveAsUnderAnotherScaleSetsItAndLeavesThePlanModified)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    TSaveDialog dialog(run);
    NewPage(QStringLiteral("1"));
    dialog.Answer = QStringLiteral("крупный.2000");
    // The extension 2000 differs from the plan's 500. Save As therefore logs mcSetMapScale as a
    // new command after writing, which leaves one unsaved command and the plan modified.
    ASSERT_TRUE(form.SaveAs());
    EXPECT_TRUE(QFileInfo::exists(run.Folder() + dialog.Answer));
    EXPECT_EQ(MainMap->MapProp.Scale, 2000);
    EXPECT_EQ(MainMap->Modified, 1);
    EXPECT_EQ(form.Unsaved.Count(), 1);
    EXPECT_EQ(CommandLog->last(), QStringLiteral("mcSetMapScale=<2000>"));
    // The scale's snapshot lies with the document, after the saved one.
    MainMap->WaitSnapshots();   // the oracle reads the snapshot files the edits queued
    // Step 1 was the page and step 2 is the scale change, so its snapshot is named 2 with the new
    // extension.
    EXPECT_TRUE(QFileInfo::exists(form.UndoFolder() + QStringLiteral("/2.2000")));
}

TEST(FileCommands, NamesThatAreNotPlanFilesGoToSaveAs)
{
    TMainWindowRun::TOptions options;
    options.CollectMessages = true;
    TMainWindowRun run(options);
    run.Start();
    TFormMap& form = run.Form();
    TSaveDialog dialog(run);
    NewPage(QStringLiteral("1"));

    // A scale of 0 is refused before anything is written.
    dialog.Answer = QStringLiteral("ноль.0");
    // Save As returns false and writes nothing. It leaves the plan unnamed and reports only the
    // scale message.
    EXPECT_FALSE(form.SaveAs());
    EXPECT_FALSE(QFileInfo::exists(run.Folder() + dialog.Answer));
    ASSERT_EQ(run.Messages.size(), 1u);
    EXPECT_TRUE(run.Messages[0].startsWith(QStringLiteral("Масштаб должен быть целым числом больше 0")));
    EXPECT_TRUE(DataFileName.isEmpty());

    // The text file of an import is the plan's name: Save must not write over it.
    const QString source = run.Folder() + QStringLiteral("съемка.txt");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("source");
    }
    // Imitates a plan imported from a text file: the name is the .txt source and the state is 1.
    // Both the Save button and SavePlan with that name must go to the dialog instead of writing.
    // The first counted showing was the refused .0 save, so the counts go 2 and then 3.
    DataFileName = source;
    DataFileState = 1;
    dialog.Answer.clear();
    form.btSavePlanClick();
    EXPECT_EQ(dialog.Shown, 2);
    EXPECT_TRUE(form.SavePlan(source) == false);
    EXPECT_EQ(dialog.Shown, 3);
    // The source still holds its original bytes, so neither save wrote over it.
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("source"));
}

TEST(FileCommands, AutosaveOfANeverSavedPlanAsksForANameAndSkipsAnUnmodifiedOne)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    TSaveDialog dialog(run);
    NewPage(QStringLiteral("1"));
    dialog.Answer = QStringLiteral("авто.500");
    // The first tick on an unnamed, modified plan shows the save dialog and writes under the
    // answer.
    form.TimerAutosave->Fire();
    EXPECT_EQ(dialog.Shown, 1);
    const QString file = run.Folder() + dialog.Answer;
    EXPECT_TRUE(QFileInfo::exists(file));
    QFile::remove(file);
    // The file is gone and the plan is unmodified since the last write, so the timer must not
    // write it again.
    form.TimerAutosave->Fire();
    EXPECT_FALSE(QFileInfo::exists(file)) << "an unmodified plan is not written";
    NewPage(QStringLiteral("2"));
    // A named plan is written without a dialog, and Modified goes back to 0.
    form.TimerAutosave->Fire();
    EXPECT_EQ(dialog.Shown, 1) << "a named plan is saved without asking";
    EXPECT_EQ(MainMap->Modified, 0);
}

TEST(FileCommands, SaveAsByExtensionExportsDxfWithoutRenamingThePlan)
{
    TMainWindowRun::TOptions options;
    options.Arguments = {QStringLiteral(VELMORA_TEST_FIXTURES) + QStringLiteral("/plans/full.500")};
    TMainWindowRun run(options);
    run.Start();
    const QString opened = DataFileName;
    TFormMap& form = run.Form();
    TSaveDialog dialog(run);
    std::vector<QString> errors;
    // Exceptions reaching the application handler are collected while the export runs. Any message
    // then fails the test, instead of going to the usual report. The old handler is put back right
    // after.
    const auto saved = SetApplicationExceptionHandler(
        [&](QObject*, std::exception_ptr e) { errors.push_back(CaughtExceptionMessage(e)); });
    // With the coordinate grid on, the export of this plan stops at the grid's element
    // limit: left to the exporter.
    MainMap->ShowCoordCross = 0;
    dialog.Answer = QStringLiteral("чертеж.DXF");
    // A DXF answer writes the export file yet returns false. An unknown extension writes nothing.
    // In both cases the plan keeps the name and state it was opened with.
    EXPECT_FALSE(form.SaveAs());
    SetApplicationExceptionHandler(saved);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors[0].toStdString());
    EXPECT_TRUE(QFileInfo::exists(run.Folder() + dialog.Answer));
    dialog.Answer = QStringLiteral("прочее.doc");
    EXPECT_FALSE(form.SaveAs());
    EXPECT_FALSE(QFileInfo::exists(run.Folder() + dialog.Answer));
    EXPECT_EQ(DataFileName, opened);
    EXPECT_EQ(DataFileState, 1);
}

namespace {

// An ASSERT failure here ends only this helper, not the test that called it.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What an open that did not happen must leave as it was.
struct TDocument {
    // The document as a failed open must leave it: its name, title, undo folder, page count, undo
    // step and recent list.
    QString Name, Caption, UndoFolder;
    int Pages, Step;
    QStringList Recent;
    static TDocument Of(TFormMap& form)
    {
        return {DataFileName, form.windowTitle(), form.UndoFolder(), MainMap->GetPagesCount(),
                UndoStep, form.RecentPlans};
    }
    // The defaulted comparison checks every member, so one changed field fails the check.
    bool operator==(const TDocument&) const = default;
};

}  // namespace

TEST(FileCommands, AnOpenThatIsDeclinedOrFailsLeavesTheDocumentAsItWas)
{
    TMainWindowRun::TOptions options;
    options.CollectMessages = true;
    TMainWindowRun run(options);
    run.Start();
    TFormMap& form = run.Form();
    NewPage(QStringLiteral("1"));
    NewPage(QStringLiteral("2"));
    std::vector<QString> errors;
    const auto saved = SetApplicationExceptionHandler(
        [&](QObject*, std::exception_ptr e) { errors.push_back(CaughtExceptionMessage(e)); });
    int questions = 0, layerInputs = 0;
    // Every question is answered no and every layer-name input is cancelled, each counted. Over
    // the three loads, exactly one of each is expected. The input must offer the layer "Общий"
    // under the caption "Новый слой".
    DialogHooks().ShowQ = [&](const QString&, const QString&) { ++questions; return mrNo; };
    DialogHooks().InpStr = [&](QString& value, const QString& caption, const QString&) {
        ++layerInputs;
        EXPECT_EQ(caption, QStringLiteral("Новый слой"));
        EXPECT_EQ(value, QStringLiteral("Общий"));
        return mrCancel;
    };
    const TDocument before = TDocument::Of(form);
    MainMap->WaitSnapshots();   // the oracle reads the snapshot files the edits queued

    const QString old = run.Folder() + QStringLiteral("старый.500");
    // Three loads follow: a file in the program's code page holding only an "[Исполнитель]"
    // section, a file of unrelated text, and a name that does not exist.
    WriteBytes(old, EncodeCodePage(QStringLiteral("[Исполнитель]\r\nИванов\r\n")));
    const QString other = run.Folder() + QStringLiteral("не план.500");
    WriteBytes(other, QByteArray("something else\r\n"));
    for (const QString& file : {old, other, run.Folder() + QStringLiteral("нет.500")}) {
        SCOPED_TRACE(file.toStdString());
        form.LoadFile(file);
        const TDocument now = TDocument::Of(form);
        EXPECT_TRUE(now == before) << now.Name.toStdString() << " " << now.Pages << " " << now.Step
                                   << " " << now.UndoFolder.toStdString() << " " << errors.size();
        // Each failed load must also keep the current plan's step-2 snapshot in its undo folder.
        EXPECT_TRUE(QFileInfo(before.UndoFolder + QStringLiteral("/2.500")).exists());
    }
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(layerInputs, 1);
    // The missing file is the user's to mend: a plain message naming it, no crash report.
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    ASSERT_EQ(run.Messages.size(), 2u);
    EXPECT_TRUE(run.Messages[0].startsWith(QStringLiteral("План не открыт: Файл \""))) << run.Messages[0].toStdString();
    // The missing file yields a plain message with its full path. It is the second message, after
    // the one about the other failed load.
    EXPECT_EQ(run.Messages[1], QStringLiteral("Файл не прочитан: Не удается открыть файл \"%1\": такого файла нет.\r"
                                              "Проверьте имя файла и право на его чтение.")
                                   .arg(run.Folder() + QStringLiteral("нет.500")));
    // Undo still works on the plan shown before the loads and takes it back to one page.
    form.UndoButton->click();
    EXPECT_EQ(MainMap->GetPagesCount(), 1) << "undo still walks the shown plan's history";
    SetApplicationExceptionHandler(saved);
}

TEST(FileCommands, OpenLoadsHereForANewPlanAndElsewhereStartsAnotherInstance)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    const QString plan = QStringLiteral(VELMORA_TEST_FIXTURES) + QStringLiteral("/plans/full.500");
    QString answer = plan;
    // The open dialog returns whatever answer holds at the time. It also checks that the filter
    // offers the text data format.
    FileDialogHooks().OpenFileName = [&](const QString&, const QString& filter, QString& fileName) {
        EXPECT_TRUE(filter.contains(QStringLiteral("Файл данных формата ФОРА ПД (*.txt *.TXT)")));
        fileName = answer;
        return true;
    };
    // With a new plan shown, the open loads in this window. It gives step 0, an undo folder named
    // after the file, the caption, a single recent entry and a running autosave.
    form.btOpenPlanClick();
    EXPECT_EQ(DataFileName, QFileInfo(plan).absoluteFilePath());
    EXPECT_EQ(DataFileState, 1);
    EXPECT_EQ(UndoStep, 0);
    EXPECT_TRUE(QFileInfo(form.UndoFolder()).isDir());
    EXPECT_TRUE(form.UndoFolder().endsWith(QStringLiteral(" full.500")));
    EXPECT_EQ(form.windowTitle(), Caption(plan));
    EXPECT_EQ(form.RecentPlans, QStringList{DataFileName});
    EXPECT_TRUE(form.TimerAutosave->Enabled());
    const int pages = MainMap->GetPagesCount();

    answer = run.Folder() + QStringLiteral("другой.500");
    // With a plan already shown, opening another file starts a second instance with that file as
    // its only argument. This window's plan and pages stay unchanged.
    form.btOpenPlanClick();
    ASSERT_EQ(run.Started.size(), 1u);
    EXPECT_EQ(run.Started[0].Arguments, QStringList{answer});
    EXPECT_EQ(DataFileName, QFileInfo(plan).absoluteFilePath()) << "this window keeps its plan";
    EXPECT_EQ(MainMap->GetPagesCount(), pages);
    // Clears the hook so later tests do not reuse a lambda holding references to this test's
    // locals.
    FileDialogHooks().OpenFileName = nullptr;
}

TEST(FileCommands, RecentPlansOpenByTheirFullNameAndAMissingOneStays)
{
    TMainWindowRun::TOptions options;
    options.CollectMessages = true;
    TMainWindowRun run(options);
    run.Start();
    TFormMap& form = run.Form();
    // A name with "[" and "&" would split wrongly from the caption.
    const QString odd = run.Folder() + QStringLiteral("участок [1] & 2.500");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_TEST_FIXTURES) + QStringLiteral("/plans/full.500"), odd));
    DataFileName = odd;
    // AddPlanToHistory records whatever DataFileName holds. Setting it twice adds two entries, and
    // clearing it afterwards leaves the window with no plan.
    form.AddPlanToHistory();
    DataFileName = run.Folder() + QStringLiteral("пропавший.500");
    form.AddPlanToHistory();
    DataFileName.clear();
    const QList<QAction*> items = form.NHistory->actions();
    ASSERT_EQ(items.size(), 2);
    // "&" doubled: the menu shows it as written, not as a mnemonic.
    EXPECT_EQ(items[0]->text(), QStringLiteral("участок [1] && 2.500 [") + QFileInfo(odd).absolutePath() + QLatin1Char(']'));

    // Choosing the entry whose file is missing gives one message. It keeps both entries listed and
    // opens nothing.
    items[1]->trigger();
    EXPECT_EQ(run.Messages.size(), 1u);
    EXPECT_EQ(form.RecentPlans.size(), 2);
    EXPECT_TRUE(DataFileName.isEmpty());

    items[0]->trigger();
    EXPECT_EQ(DataFileName, QFileInfo(odd).absoluteFilePath());
    EXPECT_GT(MainMap->GetPagesCount(), 0);

    // Clearing the history empties both the recent list and the menu.
    form.findChild<QAction*>(QStringLiteral("NClearHistory"))->trigger();
    EXPECT_TRUE(form.RecentPlans.isEmpty());
    EXPECT_TRUE(form.NHistory->actions().isEmpty());
}

TEST(FileCommands, ANewPlanFromItsWindowThenCommandsSaveAsAndUndo)
{
    TMainWindowRun::TOptions options;
    options.CollectMessages = true;
    TMainWindowRun run(options);
    run.Start();
    TFormMap& form = run.Form();
    NewPage(QStringLiteral("старый"));

    // Esc and a scale without digits change nothing.
    {
        TModalScript script;
        // The first showing is closed with Esc. The second gets "1:0" and Enter, which is refused
        // with the scale message. After both, the old plan and its one page remain.
        script.Then("TFormNewMapDialog", [](QWidget* w) { Esc(w); })
            .Then("TFormNewMapDialog", [](QWidget* w) {
                static_cast<TFormNewMapDialog*>(w)->MaskEdit1->setText(QStringLiteral("1:0"));
                Enter(w);
            });
        form.btCreatePlanClick();
        form.btCreatePlanClick();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(MainMap->GetPagesCount(), 1);
    ASSERT_EQ(run.Messages.size(), 1u);
    EXPECT_TRUE(run.Messages[0].startsWith(QStringLiteral("Масштаб должен быть целым числом больше 0")));

    TModalScript script;
    script.Then("TFormNewMapDialog", [](QWidget* w) {
        auto* d = static_cast<TFormNewMapDialog*>(w);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Новый план"));
        // The dialog starts at scale 500. The bt1000 button changes it to 1000, and the memo text
        // becomes the plan's Info.
        EXPECT_EQ(ScaleOfNewMapText(d->MaskEdit1->text()), 500);
        d->findChild<QPushButton*>(QStringLiteral("bt1000"))->click();
        d->Memo1->setPlainText(QStringLiteral("Съемка участка"));
        SaveGrab(*d, QStringLiteral("NewMapDialog"));
        Enter(d->MaskEdit1);
    });
    form.findChild<QAction*>(QStringLiteral("NCreatePlan"))->trigger();
    EXPECT_TRUE(script.Done());
    // The new plan has the chosen scale and text but no pages, name or undo history. The title is
    // the one for an unnamed plan.
    EXPECT_EQ(MainMap->MapProp.Scale, 1000);
    EXPECT_EQ(MainMap->MapProp.Info, QStringLiteral("Съемка участка"));
    EXPECT_EQ(MainMap->GetPagesCount(), 0);
    EXPECT_TRUE(DataFileName.isEmpty());
    EXPECT_EQ(DataFileState, 0);
    EXPECT_EQ(UndoStep, 0);
    EXPECT_FALSE(form.UndoButton->isEnabled());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Free Velmorant 6 - план новый"));

    MainMap->StrToComm(QStringLiteral("mcNewPage=<Лист 1>"));
    MainMap->StrToComm(QStringLiteral("mcNewPage=<Лист 2>"));
    TSaveDialog dialog(run);
    dialog.Answer = QStringLiteral("новый.1000");
    // The menu's Save on an unnamed plan goes to the dialog like the button does, and writes
    // "новый.1000".
    form.findChild<QAction*>(QStringLiteral("NSavePlan"))->trigger();
    const QString file = run.Folder() + dialog.Answer;
    ASSERT_TRUE(QFileInfo::exists(file));
    form.UndoButton->click();
    EXPECT_EQ(MainMap->GetPagesCount(), 1);

    // The saved file reads back as it was saved.
    TGeoMap* shown = MainMap;
    TGeoMap other;
    MainMap = &other;
    other.DoCommand(mcOpenMap, TCommandParams().Text(file).Text(QStringLiteral("New"))
                                   .Text(QStringLiteral("True")).Text(QString()));
    MainMap = shown;
    EXPECT_EQ(other.GetPagesCount(), 2);
    EXPECT_EQ(other.MapProp.Scale, 1000);
    EXPECT_EQ(other.MapProp.Info, QStringLiteral("Съемка участка"));
}

TEST(FileCommands, OpenWithFilterOpensOnlyWhenTheFilterWindowSaysDone)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    const QString plan = QStringLiteral(VELMORA_TEST_FIXTURES) + QStringLiteral("/plans/full.500");
    int asked = 0;
    FileDialogHooks().OpenFileName = [&](const QString&, const QString&, QString& fileName) {
        ++asked;
        fileName = plan;
        return true;
    };
    // The filter window first answers cancel, then OK, and each time sets LoadTexts to 0. The
    // scoped hooks put the program dialogs back after every pass.
    for (const TModalResult answer : {mrCancel, mrOk}) {
        TScopedProgramDialogHooks hooks;
        ProgramDialogHooks().OpenFilter = [&](TOpenFilter& filter) {
            filter.LoadTexts = 0;
            return answer;
        };
        form.NOpenPlanUseFilterClick();
    }
    FileDialogHooks().OpenFileName = nullptr;
    // A cancelled filter returns before the file dialog is shown, so only the OK pass asks for a
    // file.
    EXPECT_EQ(asked, 1) << "a cancelled filter opens nothing";
    EXPECT_EQ(DataFileName, QFileInfo(plan).absoluteFilePath());
    EXPECT_EQ(MainMap->OpenFilter.LoadTexts, 0) << "the filter of the open stays until the next reset";
}
