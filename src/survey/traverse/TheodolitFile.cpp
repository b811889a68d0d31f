// The traverse window's file and plan buttons: the table saved and opened as a traverse
// table file, the computed points put into the plan.
#include "survey/UnitTheodolit.h"

#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ServDialogs.h"
#include "mainwindow/MapHooks.h"
#include "mainwindow/file/FileDialogs.h"
#include "foundation/TextFiles.h"
#include "survey/traverse/TraverseFile.h"
#include "survey/traverse/TraversePlan.h"

#include <QRadioButton>
#include <QSpinBox>

namespace {

// A file failure is shown as a message; the trail its guards left is not a crash.
void ShowFileFailure(const Exception& e, qsizetype trail)
{
    // Entries added beyond the recorded size are cut off, so the trail is left as it was before
    // the guarded call.
    if (ErrorInfo && ErrorInfo->size() > trail)
        ErrorInfo->resize(trail);
    MessageDlg(e.Message, mtError);
}

// This size is recorded before the guarded call; it is 0 when there is no trail.
qsizetype TrailSize() { return ErrorInfo ? ErrorInfo->size() : 0; }

} // namespace

void TFormTheodolit::btSavePlanClick()
{
    QString fileName;
    if (!SaveFileNameDialog(QStringLiteral("Сохранить файл хода"),
                            QStringLiteral("таблица теодолитного хода *.th (*.th)"), fileName))
        return;
    QString refusal;
    const QStringList lines = TraverseFileLines(Table, refusal);
    // A non-empty refusal means the table cannot be written, and no file is touched.
    if (!refusal.isEmpty()) {
        ShowMsgDialog(TTraverseTable::CheckTitle(), refusal);
        return;
    }
    const qsizetype trail = TrailSize();
    try {
        WriteTextFileLines(fileName, lines);
    } catch (const Exception& e) {
        ShowFileFailure(e, trail);
    }
}

void TFormTheodolit::btOpenPlanClick()
{
    QString fileName;
    if (!OpenFileNameDialog(QStringLiteral("Открыть файл хода"),
                            QStringLiteral("Таблица теодолитного хода *.th (*.th)"), fileName))
        return;
    QStringList lines;
    const qsizetype trail = TrailSize();
    try {
        lines = ReadTextFileLines(fileName);
    } catch (const Exception& e) {
        ShowFileFailure(e, trail);
        return;
    }
    int type = 0;
    // The closure type must be readable from the first line, or nothing is loaded.
    if (lines.isEmpty() || !TraverseFileClosure(lines.first(), type)) {
        MessageDlg(QStringLiteral("Файл не является таблицей теодолитного хода"), mtError);
        return;
    }
    QRadioButton* const radios[] = {RadioButton1, RadioButton2, RadioButton3};
    // The radio button and its click handler run only when the type differs. This happens before
    // the point count and rows are set, so the table is reconfigured before it is filled.
    if (type >= 1 && type <= 3 && !radios[type - 1]->isChecked()) {
        radios[type - 1]->setChecked(true);
        RadioButton1Click();
    }
    // The spin box clamps the count, and the table takes the clamped value, not the raw one.
    PointsCount->setValue(TraverseFilePoints(int(lines.size())));   // clamped by the spin edit
    Table.SetPointsCount(PointsCount->value());
    LoadTraverseRows(Table, lines);
    TableToGrid();
}

void TFormTheodolit::BitBtn2Click()
{
    AddTraversePlanPoints(Table, TraversePointRows(Table), TraversePointSemantics());
}

void TFormTheodolit::BitBtn1Click()
{
    // Source rows, not computed traverse rows, go into the plan here, with their own semantics
    // head.
    AddTraversePlanPoints(Table, SourcePointRows(Table), SourcePointSemantics());
}
