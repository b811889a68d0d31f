// The command window.
#include "dialogs/file/UnitCommandDialog.h"

#include "engine/GeoMap.h"
#include "ui/GsCatcher.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// The window lives only for this call. The journal is copied into its list, so lines run here show
// in the window but never reach the caller's journal.
TModalResult CommandDlg(const QStringList& journal, TGeoMap& map)
{
    TFormCommandDialog window(journal, map, DialogOwner());
    return window.ShowModal();
}

TFormCommandDialog::TFormCommandDialog(const QStringList& journal, TGeoMap& map, QWidget* parent)
    : TDialogBase(parent), Map(map)
{
    setObjectName(QStringLiteral("FormCommandDialog"));
    setWindowTitle(QStringLiteral("Командный процессор Velmora 6"));
    SetClientSize(560, 380);

    auto* listLabel = new QLabel(QStringLiteral("Журнал команд"), this);
    Place(listLabel, QRect(8, 6, 200, 16));
    lbComList = new QListWidget(this);
    lbComList->setObjectName(QStringLiteral("lbComList"));
    lbComList->addItems(journal);
    Place(lbComList, QRect(8, 24, 544, 270), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // A double-click only copies the line into the edit, to be changed or run again with
    // "Выполнить"; it runs nothing itself.
    connect(lbComList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Edit1->setText(item->text()); });

    auto* editLabel = new QLabel(QStringLiteral("новая команда"), this);
    Place(editLabel, QRect(8, 302, 200, 16), Qt::LeftEdge | Qt::BottomEdge);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Place(Edit1, QRect(8, 320, 544, 21), Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);

    btExecute = AddButton(QStringLiteral("Выполнить"), QRect(384, 348, 80, 25), mrNone);
    btExecute->setObjectName(QStringLiteral("btExecute"));
    // With autoDefault off, a focused button does not take Enter as its own click, so Enter always
    // reaches keyPressEvent.
    btExecute->setAutoDefault(false);
    connect(btExecute, &QPushButton::clicked, this, [this] { Execute(); });
    btDone = AddButton(QStringLiteral("Готово"), QRect(472, 348, 80, 25), mrOk);
    btDone->setObjectName(QStringLiteral("btDone"));
    btDone->setAutoDefault(false);
    PlaceScreenCentre();
    Edit1->setFocus();
}

void TFormCommandDialog::Execute()
{
    // The line is read before the call, and the edit is never cleared, on success or failure.
    // After an error the user can correct the text in place.
    const QString line = Edit1->text();
    try {
        Map.StrToComm(line);
    } catch (...) {
        // Every exception is caught, so none escapes the button's slot. The return skips the
        // journal, so a failed line is never listed.
        HandleApplicationException(this, std::current_exception());
        return;
    }
    // Only lines the engine accepted are listed. The list scrolls so the newest one stays in view.
    lbComList->addItem(line);
    lbComList->scrollToBottom();
}

void TFormCommandDialog::keyPressEvent(QKeyEvent* e)
{
    // Both the main Return key and the keypad Enter close the window. The event is not passed on,
    // so the base class's default-button handling never sees it; Esc and every other key still go
    // to the base.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        SetModalResult(mrOk);
        return;
    }
    TDialogBase::keyPressEvent(e);
}
