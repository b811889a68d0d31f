// Plan files merged into the current plan, and chosen sheets written to plan files of
// their own. Neither changes the document's name, state or undo folder.
#include "mainwindow/UnitMap.h"

#include "dialogs/file/UnitMultiSelectPage.h"
#include "dialogs/file/UnitOpenFilter.h"
#include "engine/GeoMap.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ServDialogs.h"
#include "ui/GsCatcher.h"
#include "mainwindow/VclTimer.h"
#include "mainwindow/file/FileDialogs.h"
#include "mainwindow/MapHooks.h"

#include <QFileInfo>
#include <QHash>

namespace {

// Accepts a suffix made only of the digits 0 to 9, and also an empty one, because the loop then
// never runs. So "map.500" and "map" pass, and "map.dxf" is refused.
bool DigitsOrEmpty(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Caption shared by the failure messages of both save paths below.
const QString SheetsNotSaved = QStringLiteral("Листы не сохранены");

void ReportOnlyVelmora()
{
    ShowMsgDialog(QStringLiteral("Добавить можно только файлы формата велмора"), QString());
}

}  // namespace

// The first line of the file decides what happens, whatever the extension. One header merges with
// "New". The other asks whether layers are detected on load. Any other content is refused. Only a
// merge that actually ran redraws to fit and restarts autosave.
void TFormMap::MergeFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!DigitsOrEmpty(info.suffix())) {
        ReportOnlyVelmora();
        return;
    }
    // The same absolute path is both read here and handed to the engine, so both work on one file.
    const QString full = info.absoluteFilePath();
    try {
        const QString first = FirstLineOfFile(full);
        bool merged = false;
        if (first == QLatin1String("FREE VELMORANT")) {
            MainMap->DoCommand(mcAddMap, TCommandParams().Text(full).Text(QStringLiteral("New"))
                                             .Text(QStringLiteral("True")).Text(QString()));
            merged = true;
        } else if (first == QStringLiteral("[Исполнитель]")) {
            // The answer sets the third parameter: "True" with an empty layer name, or "False"
            // with the layer name the user typed.
            if (ShowQDialog(QStringLiteral("Автоопределение слоев"),
                            QStringLiteral("Включить автоопределение слоев при загрузке?")) == mrYes) {
                MainMap->DoCommand(mcAddMap, TCommandParams().Text(full).Text(QStringLiteral("Old"))
                                                 .Text(QStringLiteral("True")).Text(QString()));
                merged = true;
            } else {
                QString layer = QStringLiteral("Общий");
                // If the layer name is cancelled, merged stays false, so nothing is redrawn and
                // autosave is left alone.
                if (InpStrDialog(layer, QStringLiteral("Новый слой"),
                                 QStringLiteral("Определите название слоя для загрузки")) == mrOk) {
                    MainMap->DoCommand(mcAddMap, TCommandParams().Text(full).Text(QStringLiteral("Old"))
                                                     .Text(QStringLiteral("False")).Text(layer));
                    merged = true;
                }
            }
        } else {
            // A file of numbered extension that is no plan would otherwise pass in silence.
            ReportOnlyVelmora();
            return;
        }
        if (merged) {
            RedrawSurface(dmFitRender);
            // The autosave timer is restarted only when AutoSaveOn is exactly 1.
            if (AutoSaveOn == 1)
                TimerAutosave->SetEnabled(true);
        }
    } catch (...) {
        // ErrorInfo may be null; the trail line is appended only when it exists.
        if (ErrorInfo)
            ErrorInfo->append(QStringLiteral("procedure TFormMap.NAddFileClick(Sender: TObject);"));
        HandleApplicationException(this, std::current_exception());
    }
}

void TFormMap::NAddFileClick()
{
    ResetOpenFilter();
    QString fileName;
    if (OpenFileNameDialog(QStringLiteral("Добавить файл"), PlanOnlyFilter(), fileName))
        MergeFile(fileName);
}

void TFormMap::N61Click()
{
    ResetOpenFilter();
    QStringList fileNames;
    if (!OpenFileNamesDialog(QStringLiteral("Добавить из папки..."), PlanOpenFilter(), fileNames))
        return;
    // Each file is merged on its own. MergeFile reports and swallows its own failures, so one bad
    // file does not stop the files after it.
    for (const QString& fileName : fileNames)
        MergeFile(fileName);
}

void TFormMap::NSaveToFileClick()
{
    QString fileName;
    // An empty name is treated like a cancelled dialog.
    if (!SaveFileNameDialog(QStringLiteral("Сохранить в файл..."), PlanOnlyFilter(), fileName) ||
        fileName.isEmpty())
        return;
    // For example, "plan" with scale 500 becomes "plan.500". A name that already has an extension
    // is kept as typed and then checked by IsPlanFileName.
    if (QFileInfo(fileName).suffix().isEmpty())   // as Save As does: the plan's scale
        fileName += QLatin1Char('.') + QString::number(MainMap->MapProp.Scale);
    if (!IsPlanFileName(fileName)) {
        ShowMsgDialog(QStringLiteral("Лист можно сохранить только в формате Велмора"), QString());
        return;
    }
    std::vector<int> sheets;
    SelectPagesDlg(QStringLiteral("Выбор сохраняемых листов"), sheets);
    // No sheet chosen: an empty plan written over the name would help nobody.
    if (sheets.empty())
        return;
    // The chosen sheet indices reach the engine as one list field, each one added with Int.
    TCommandValues list;
    for (int i : sheets)
        list.Int(i);
    try {
        // Only std::exception is caught here; any other exception leaves the method.
        MainMap->DoCommand(mcSaveSelected, TCommandParams().Text(QFileInfo(fileName).absoluteFilePath())
                                               .Field(list.Str()));
    } catch (const std::exception& e) {
        // As a plan that is not saved: the file, and why (no rights, no room).
        ClearErrorTrail();
        ShowMsgDialog(SheetsNotSaved, NamingTheFile(ExceptionMessage(e), QFileInfo(fileName).absoluteFilePath()));
    }
}

void TFormMap::N59Click()
{
    QString folder = PlansFolder;
    // A cancelled dialog, or an empty folder, ends the command before any sheet is chosen.
    if (!SelectFolderDialog(QStringLiteral("Сохранить в папку..."), folder) || folder.isEmpty())
        return;
    std::vector<int> sheets;
    // Unlike NSaveToFileClick, an empty choice is not checked: the loop simply runs zero times.
    SelectPagesDlg(QStringLiteral("Выбор сохраняемых листов"), sheets);
    // The scale gives every file the same extension; for example, scale 2000 gives ".2000".
    const QString extension = QLatin1Char('.') + QString::number(MainMap->MapProp.Scale);
    QHash<QString, QString> written;   // file name → the sheet written there
    // Declared outside the try so the catch can name the file whose write failed.
    QString file;
    try {
        for (int i : sheets) {
            const RGPage* sheet = MainMap->Pages.At(i);
            if (!sheet)
                continue;
            QString name = sheet->Name;
            // Sanitizing can map two different sheet names to one file name, which the check below
            // catches.
            SanitizeSheetFileName(name);
            file = folder + QLatin1Char('/') + name + extension;
            // "A/B" and "A:B" make one file name: the second would replace the first.
            if (written.contains(file)) {
                ShowMsgDialog(QStringLiteral("Лист не сохранен"),
                              QStringLiteral("Лист \"%1\" дает то же имя файла \"%2\", что и лист \"%3\"")
                                  .arg(sheet->Name, file, written.value(file)));
                continue;
            }
            MainMap->DoCommand(mcSaveSelected,
                               TCommandParams().Text(file).Field(TCommandValues().Int(i).Str()));
            // A sheet is recorded only after its write has returned, so a sheet that threw is
            // never listed as written.
            written.insert(file, sheet->Name);
        }
    } catch (const std::exception& e) {
        // The folder that refused one sheet refuses the rest: told once, and the
        // sheets written before stay.
        ClearErrorTrail();
        ShowMsgDialog(SheetsNotSaved, NamingTheFile(ExceptionMessage(e), file));
    }
}
