// The staking-out input and its result lists. The main window keeps no list of its own:
// it makes a new result window for each staking out and adds lines to the newest, so the
// earlier ones stay on the screen as the surveyor left them.
#include "survey/StakingOut.h"

#include "controls/TextListBox.h"
#include "foundation/ErrorTrail.h"
#include "ui/NumEdit.h"
#include "foundation/TextFiles.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

// A guarded pointer that Qt clears when the list window is destroyed, for example together with
// its owner. FormOGZList then returns null instead of a dangling pointer.
QPointer<TFormOGZList> NewestList;

// Each coordinate edit shows three decimals and accepts both "," and "." as the separator.
TNumEdit* CoordinateEdit(QWidget* parent, const QString& name, const QRect& rect)
{
    auto* e = new TNumEdit(parent);
    e->setObjectName(name);
    e->ClearTextIFValueNotFloat = true;
    e->UniversalDecimalSeparator = true;
    e->EnableFloatPrecision = true;
    e->SetNumberOfDecimalDigits(3);
    e->setAlignment(Qt::AlignRight);
    e->setGeometry(rect);
    return e;
}

// A group of two coordinate edits labelled "X" and "Y".
QGroupBox* PointGroup(TDialogBase* dialog, const QString& caption, const QRect& rect,
                      const QString& xName, const QString& yName, TNumEdit*& x, TNumEdit*& y)
{
    auto* g = new QGroupBox(caption, dialog);
    dialog->Place(g, rect);
    (new QLabel(QStringLiteral("X"), g))->setGeometry(10, 24, 14, 16);
    (new QLabel(QStringLiteral("Y"), g))->setGeometry(10, 52, 14, 16);
    // The edits stretch with the group. A 320-wide group gives edits 280 wide starting at x = 28,
    // which leaves 12 px on the right.
    x = CoordinateEdit(g, xName, QRect(28, 22, rect.width() - 40, 21));
    y = CoordinateEdit(g, yName, QRect(28, 50, rect.width() - 40, 21));
    return g;
}

} // namespace

TFormInpOGZDialog::TFormInpOGZDialog(QWidget* parent) : TDialogBase(parent)
{
    setObjectName(QStringLiteral("FormInpOGZDialog"));
    setWindowTitle(QStringLiteral("Обратная геодезическая задача"));
    // Wide enough for its title, which a narrower window cut.
    SetClientSize(336, 222);
    PointGroup(this, QStringLiteral("Точка стояния"), QRect(8, 4, 320, 82),
               QStringLiteral("neX0"), QStringLiteral("neY0"), neX0, neY0);
    PointGroup(this, QStringLiteral("Точка ориентирования"), QRect(8, 92, 320, 82),
               QStringLiteral("neOrX"), QStringLiteral("neOrY"), neOrX, neOrY);
    BitBtn1 = AddButton(QStringLiteral("Готово"), QRect(238, 186, 90, 28), mrOk);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    PreviewEnterEsc();
}

// The edits are filled from the arguments before the window is shown. The four values are written
// back whatever button or key closed it, so the caller must check the result before using them.
TModalResult TFormInpOGZDialog::Execute(Extended& X0, Extended& Y0, Extended& OrX,
                                        Extended& OrY)
{
    TFormInpOGZDialog form(DialogOwner());
    form.neX0->SetFloatValue(X0);
    form.neY0->SetFloatValue(Y0);
    form.neOrX->SetFloatValue(OrX);
    form.neOrY->SetFloatValue(OrY);
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    X0 = form.neX0->FloatValue();
    Y0 = form.neY0->FloatValue();
    OrX = form.neOrX->FloatValue();
    OrY = form.neOrY->FloatValue();
    return result;
}

// Empty by default, which selects the toolkit's file dialog in BitBtn1Click.
std::function<bool(QString& fileName)> TFormOGZList::SaveDialogHook;

// The Qt::Window flag makes this a separate top-level window even though it has a parent. The
// parent still owns it and deletes it.
TFormOGZList::TFormOGZList(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormOGZList"));
    setWindowTitle(QStringLiteral("Решение обратной геодезической задачи"));
    setFont(DialogFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    tlb = new TTextListBox(this);
    tlb->setObjectName(QStringLiteral("tlb"));
    layout->addWidget(tlb, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("сохранить"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setMinimumWidth(90);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    resize(460, 300);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormOGZList::BitBtn1Click);
}

void TFormOGZList::BitBtn1Click()
{
    TTrailGuard guard("StakingOut", "procedure TFormOGZList.BitBtn1Click(Sender: TObject);");
    QString fileName;
    // With a hook, a false return cancels the save. Without one, an empty name means the toolkit
    // dialog was cancelled.
    if (SaveDialogHook) {
        if (!SaveDialogHook(fileName))
            return;
    } else {
        fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить как"), QString(),
                                                QString(), nullptr,
                                                QFileDialog::DontUseNativeDialog);
        if (fileName.isEmpty())
            return;
    }
    // Collects the lines in the order the list box shows them.
    QStringList lines;
    lines.reserve(tlb->count());
    for (int i = 0; i < tlb->count(); ++i)
        lines << tlb->item(i)->text();
    // The name is the user's own choice: written as given, not looked up by letter case.
    const QByteArray bytes = EncodeTextFileLines(fileName, lines);
    // QSaveFile writes to a temporary file and only commit puts it in place of the target. A
    // failed open, a short write or a failed commit all end in the exception below, and the old
    // file is untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Не удается записать файл ") + fileName +
                        QStringLiteral(": ") + file.errorString());
}

// Null when no list has been made yet or when the newest one has been destroyed.
TFormOGZList* FormOGZList() { return NewestList.data(); }

TFormOGZList* NewFormOGZList(QWidget* owner)
{
    // Parented to owner, so it is deleted with the main window and never by this code.
    auto* list = new TFormOGZList(owner);   // owned by owner
    // Only the newest list is tracked. The earlier ones stay open, but lines no longer reach them.
    NewestList = list;
    list->show();
    return list;
}
