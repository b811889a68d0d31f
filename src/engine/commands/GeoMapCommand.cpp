// The command frame: every change of a plan passes here to be journalled, echoed,
// executed by its handler and, under undo, followed by a snapshot of the whole plan.
#include "engine/GeoMap.h"

#include "engine/EngineServices.h"
#include "engine/file/GeoMapFile.h"
#include "engine/file/SnapshotQueue.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "foundation/UserError.h"
#include "platform/FileLookup.h"
#include "semantics/signs/RenderingsOnHand.h"
#include "foundation/TextFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <utility>

namespace {

// New, open and the two saves are neither journalled nor snapshotted.
bool IsDocumentCommand(TMapCommand comm)
{
    return comm == mcNewMap || comm == mcOpenMap || comm == mcSaveMap || comm == mcSaveSelected;
}

bool WritesNothingIntoThePlan(TMapCommand comm)
{
    return comm == mcOpenMap || comm == mcSaveMap || comm == mcSaveSelected;
}

// The file an open names, or nothing for parameters that do not convert (the command
// then fails as it would have).
QString FileOfOpen(const QString& parameters)
{
    try {
        return TCommandFields::FromParam(parameters).Text(0);
    } catch (const Exception&) {
        return QString();
    }
}

bool HoldsInformationText(TMapCommand comm) { return comm == mcNewMap || comm == mcSetMapInf; }

// A snapshot folder that refuses writing (no rights, a full disk) is the user's to mend,
// whether the snapshot was written at once or in the background.
QString SnapshotFolderAdvice(const QString& folder)
{
    return QStringLiteral("Освободите место на диске или разрешите запись в папку \"%1\".").arg(folder);
}

// The command itself went through, only its way back is missing.
EUserError SnapshotNotWritten(const QString& what, const QString& folder)
{
    return EUserError(QStringLiteral("Снимок для отмены не записан"),
                      what + QStringLiteral("\rКоманда выполнена, но отменить ее будет нельзя. ") +
                          SnapshotFolderAdvice(folder));
}

}  // namespace

QString TGeoMap::CommToStr(TMapCommand CommandName, const QString& param)
{
    TTrailGuard guard("GeoMap", "function TGeoMap.CommToStr(const CommandName:TMapCommand; "
                                "const param:string):string;");
    return MapCommandName(CommandName) + QLatin1Char('=') + param;
}

void TGeoMap::StrToComm(const QString& s)
{
    try {
        const qsizetype eq = s.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? QString() : s.left(eq);
        const QString param = eq < 0 ? QString() : s.mid(eq + 1);
        TMapCommand comm{};
        if (!FindMapCommand(name, comm))
            throw Exception(QStringLiteral("Не определена команда"));
        DoCommand(comm, param);
    } catch (...) {
        // The typed line goes into the trail whatever the argument switch says.
        if (ErrorInfo) {
            ErrorInfo->append(QStringLiteral("Module name: GeoMap"));
            ErrorInfo->append(QStringLiteral("procedure TGeoMap.StrToComm(var s:string);"));
            ErrorInfo->append(QStringLiteral("Argument: s=") + s);
        }
        throw;
    }
}

void TGeoMap::DoCommand(TMapCommand Comm, const QString& parameters)
{
    TTrailGuard guard("GeoMap",
                      "procedure TGeoMap.DoCommand(const Comm:TMapCommand; const param:string);");
    TEngineServices& ui = Ui();
    const TWaitScope wait(ui);
    // A save, an open (undo and redo reopen a snapshot) and a new plan start from the
    // snapshots on disk: the save must not race the last one for the disk, and the
    // undo folder's files are what undo, redo and Save As move or read.
    // An undo's reopen need not wait for the snapshot of the edit it undoes.
    if (Comm == mcOpenMap)
        WaitSnapshotsToOpen(FileOfOpen(parameters));
    else if (IsDocumentCommand(Comm))
        WaitSnapshots();

    // The information text may hold line breaks: they travel as the command form of a
    // line break, converted here once, so that the journal line is the command.
    const QString param =
        HoldsInformationText(Comm) ? LinesToCommandText(parameters) : parameters;
    const QString line = CommToStr(Comm, param);
    // One command is one journal line: a line break would split it, and the journal
    // is read back line by line.
    if (param.contains(QLatin1Char('\r')) || param.contains(QLatin1Char('\n')))
        throw Exception(QStringLiteral("Параметры команды %1 содержат перевод строки")
                            .arg(MapCommandName(Comm)));
    // What a command puts into the plan must survive the plan file and its snapshots:
    // refuse the command before it changes anything. Only the file names of open and
    // the saves do not enter the plan.
    if (!WritesNothingIntoThePlan(Comm))
        CheckPlanCodePage(param, QStringLiteral("Параметры команды ") + MapCommandName(Comm));

    const bool journalled = CommandLog && NoJournal == 0;
    const bool appended = journalled && !IsDocumentCommand(Comm);
    if (appended)
        CommandLog->append(line);
    ui.SetPanelText(TEnginePanel::Command, QStringLiteral("Команда [") + line + QLatin1Char(']'));

    // A refused command leaves no trace in the document: handlers convert every field
    // and read every file before they change the plan, so a command that raises changed
    // nothing, and its line in the journal or a modified mark would make the exit
    // question ask about changes that do not exist and a replay of the journal fail.
    const std::uint8_t wasModified = Modified;
    const TSnapshotBase* baseBefore = SnapshotBase.get();
    try {
        const TCommandFields fields = TCommandFields::FromParam(param);
        Modified = 1;
        const TCommandHandler& handler = CommandHandlers[Comm];
        if (!handler)
            throw Exception(QStringLiteral("Нет обработчика команды"));
        // Before the handler: a change it makes before raising counts too. A new sheet
        // or layer changes no object: the grid's key tells it by the plan's structure,
        // so that the edit in a place no sheet covered, which makes a sheet, a layer
        // and its object in three commands, is still brought up to by the redraw of
        // what it touched.
        if (Comm != mcNewPage && Comm != mcNewLayer)
            ++EditCount;
        handler(*this, fields);
    } catch (...) {
        Modified = wasModified;
        if (appended && CommandLog && !CommandLog->isEmpty() && CommandLog->last() == line)
            CommandLog->removeLast();
        throw;
    }
    // New and open empty the journal only once they have replaced the plan: a file that
    // fails to read leaves the plan as it was, and its journal must go on showing the
    // unsaved changes, or the exit question would let them go without asking.
    if (journalled && CommandLog && (Comm == mcNewMap || Comm == mcOpenMap)) {
        CommandLog->clear();
        SavedCommandCount = 0;
    }
    // A new plan, or one opened from any file but a snapshot of this document, has no
    // record in the last snapshot.
    if ((Comm == mcNewMap || Comm == mcOpenMap) && SnapshotBase.get() == baseBefore)
        SnapshotBase.reset();

    ui.SetPanelText(TEnginePanel::Command,
                    QStringLiteral("Команда [") + line + QStringLiteral("] выполнена"));
    if (!IsDocumentCommand(Comm) && UndoOn == 1)
        WriteUndoSnapshot();
}

void TGeoMap::SetDataFileState(std::uint8_t state)
{
    if (NoJournal == 0)
        DataFileState = state;
}

// The snapshot goes to the document's folder in the run folder, named by the step it
// makes and with the plan's scale as extension, so that reopening it as a native file
// restores the scale too. The step counts once the file is whole on disk, or, written in
// the background, once its bytes are made: a write that fails then gives the step back.
void TGeoMap::WriteUndoSnapshot()
{
    // One that failed since the last command is said first, and its step given back, so
    // that this snapshot takes the step that is missing.
    ReportSnapshotFailure();
    const std::int32_t step = UndoStep + 1;
    WriteSnapshotFile(step);
    UndoStep = step;
    Ui().SetUndoEnabled(UndoStep > 0);
    Ui().SetRedoEnabled(false);
}

void TGeoMap::WriteStartSnapshot()
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.WriteStartSnapshot;");
    if (SnapshotWriter)
        WriteSnapshotFile(0);
}

QString TGeoMap::SnapshotFolder() const
{
    const QString documentName = DataFileName.isEmpty()
                                     ? QStringLiteral("без имени")
                                     : QFileInfo(DataFileName).fileName();
    return ResolvePath(SessionFolder + QLatin1Char('/') + DocStartTime + QLatin1Char(' ') + documentName);
}

bool TGeoMap::WritesNativeSnapshots() const
{
    using TPlain = void (*)(TGeoMap&, QIODevice&);
    const TPlain* plain = SnapshotWriter.target<TPlain>();
    return plain && *plain == &WritePlanSnapshot;
}

void TGeoMap::WriteSnapshotFile(std::int32_t step)
{
    if (!SnapshotWriter)
        throw Exception(QStringLiteral("Снимок плана для отмены не записан: "
                                       "запись плана в родном формате недоступна"));
    const QString folder = SnapshotFolder();
    const QString path = folder + QLatin1Char('/') + QString::number(step) + QLatin1Char('.') +
                         QString::number(MapProp.Scale);

    if (WritesNativeSnapshots()) {
        // The records of the objects unchanged since the last snapshot are copied from its
        // file; only the others are written anew, so that an edit costs little more than
        // the walk that finds them, whatever the size of the plan.
        std::shared_ptr<const TSnapshotBase> from;
        if (SnapshotBase && SnapshotBase->Separator == DecimalSeparator && SnapshotBase->Intact())
            from = SnapshotBase;
        auto into = std::make_shared<TSnapshotBase>(path, DecimalSeparator);
        TSnapshotText text = MakeSnapshotText(*this, std::move(from), into);
        if (SnapshotsInBackground) {
            SnapshotQueue().Write(path, std::move(text), step);
            SnapshotBase = std::move(into);
            return;
        }
        try {
            text.WriteFile(path);
        } catch (const Exception& e) {
            SnapshotBase.reset();
            throw SnapshotNotWritten(e.Message, folder);
        }
        SnapshotBase = std::move(into);
        return;
    }
    SnapshotBase.reset();

    if (SnapshotsInBackground) {
        // The plan may change as soon as the command returns: its text is made now, on
        // this thread (the writer formats on several), and only the bytes go on.
        QByteArray bytes;
        bytes.reserve(LastSnapshotBytes + LastSnapshotBytes / 16);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        SnapshotWriter(*this, buffer);
        buffer.close();
        LastSnapshotBytes = bytes.size();
        SnapshotQueue().Write(path, std::move(bytes), step);
        return;
    }

    // An import makes no snapshot folder; without this every later command would fail.
    if (!QDir().mkpath(folder))
        throw SnapshotNotWritten(QStringLiteral("Не удается создать папку снимков плана \"%1\"").arg(folder),
                                 folder);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw SnapshotNotWritten(QStringLiteral("Не удается записать снимок плана \"%1\": %2")
                                     .arg(path, FileErrorReason(errno, file.errorString())),
                                 folder);
    SnapshotWriter(*this, file);
    errno = 0;
    if (!file.commit())
        throw SnapshotNotWritten(QStringLiteral("Не удается записать снимок плана \"%1\": %2")
                                     .arg(path, FileErrorReason(errno, file.errorString())),
                                 folder);
    SyncFolderOf(path);
}

TSnapshotQueue& TGeoMap::SnapshotQueue()
{
    if (!Snapshots)
        Snapshots = std::make_unique<TSnapshotQueue>([this] { ReportSnapshotFailure(); });
    return *Snapshots;
}

void TGeoMap::WaitSnapshots()
{
    DropReplacedSheets();
    if (!Snapshots)
        return;
    Snapshots->Wait();
    ReportSnapshotFailure();
}

void TGeoMap::WaitSnapshotsBefore(std::int32_t step)
{
    DropReplacedSheets();
    if (!Snapshots)
        return;
    Snapshots->WaitUnless([step](const QString&, std::int32_t written) { return written >= step; });
    ReportSnapshotFailure();
}

void TGeoMap::WaitSnapshotsToOpen(const QString& fileName)
{
    DropReplacedSheets();
    if (!Snapshots)
        return;
    if (fileName.isEmpty()) {
        WaitSnapshots();
        return;
    }
    const QFileInfo opened(fileName);
    const QString file = opened.absoluteFilePath();
    const QString folder = opened.absolutePath();
    Snapshots->WaitUnless([&](const QString& path, std::int32_t) {
        const QFileInfo written(path);
        return written.absolutePath() == folder && written.absoluteFilePath() != file;
    });
    ReportSnapshotFailure();
}

bool TGeoMap::ReportSnapshotFailure()
{
    if (!Snapshots)
        return false;
    const std::optional<TSnapshotQueue::RFailure> failure = Snapshots->TakeFailure();
    if (!failure)
        return false;
    // The next snapshot may not lean on one that is not on disk: it is written whole.
    SnapshotBase.reset();
    // The steps from the one that failed on are not on disk (those queued after it were
    // dropped): the next command writes the first of them again.
    if (failure->Step > 0 && UndoStep >= failure->Step) {
        UndoStep = failure->Step - 1;
        Ui().SetUndoEnabled(UndoStep > 0);
        Ui().SetRedoEnabled(false);
    } else if (failure->Step > UndoStep) {
        // The snapshot of an edit undone since: its step's file, if any, is an older one.
        Ui().SetRedoEnabled(false);
    }
    Ui().ShowMsg(QStringLiteral("Снимок плана не записан"),
                 failure->Message + QChar(13) +
                     QStringLiteral("Изменения остались в плане, но отмена вернет его только "
                                    "к последнему записанному снимку. ") +
                     SnapshotFolderAdvice(failure->Folder));
    return true;
}

void TGeoMap::HoldReplacedSheets(std::vector<std::unique_ptr<RGPage>> sheets)
{
    DropReplacedSheets();
    if (!sheets.empty())
        ReplacedRenderings = std::make_unique<TRenderingsOnHand>(std::move(sheets));
}

void TGeoMap::DropReplacedSheets()
{
    if (ReplacedRenderings)
        DisposeSheets(std::exchange(ReplacedRenderings, nullptr)->Release());
}

void TGeoMap::DisposeSheets(std::vector<std::unique_ptr<RGPage>> sheets)
{
    if (sheets.empty())
        return;
    // A std::function is copied: the sheets ride in a shared holder, freed on the queue.
    auto held = std::make_shared<std::vector<std::unique_ptr<RGPage>>>(std::move(sheets));
    SnapshotQueue().Run([held] { held->clear(); });
}
