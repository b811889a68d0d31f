// The sheet choice window.
#include "dialogs/file/UnitMultiSelectPage.h"

#include "controls/TextListBox.h"
#include "dialogs/MainWindowServices.h"
#include "engine/GeoMap.h"

#include <QFontDatabase>
#include <QPushButton>

TModalResult SelectPagesDlg(const QString& caption, std::vector<int>& indexes)
{
    QStringList sheets;
    // Without a main plan the list stays empty but the window still shows, and indexes then comes
    // back empty.
    if (TGeoMap* map = MainWindowPlan())
        map->GetPagesToTextListBox(sheets);
    TFormMultiSelectPage window(caption, sheets, DialogOwner());
    const TModalResult result = window.ShowModal();
    // The window is still alive here, so its selection can be read after ShowModal returns; Esc
    // does not clear what was selected.
    indexes = window.Selected();
    return result;
}

TFormMultiSelectPage::TFormMultiSelectPage(const QString& caption, const QStringList& sheets,
                                           QWidget* parent)
    : TDialogBase(parent)
{
    setObjectName(QStringLiteral("FormMultiSelectPage"));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Sizeable = true;
    SetClientSize(520, 320);

    TextListBox1 = new TTextListBox(this);
    TextListBox1->setObjectName(QStringLiteral("TextListBox1"));
    TextListBox1->SetMultiSelect(true);
    TextListBox1->SetExtendedSelect(true);
    // The lines are columns padded with blanks: they line up only in a font of one width.
    TextListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The sheet texts are shown as given; the row number of each sheet in this list is what
    // indexes later reports.
    TextListBox1->addItems(sheets);
    Place(TextListBox1, QRect(8, 8, 504, 268), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    btDone = AddButton(QStringLiteral("Готово"), QRect(432, 286, 80, 25), mrOk);
    btDone->setObjectName(QStringLiteral("btDone"));
    PreviewEnterEsc();
    PlaceScreenCentre();
    TextListBox1->setFocus();
}

std::vector<int> TFormMultiSelectPage::Selected() const
{
    std::vector<int> rows;
    // Every row is scanned from the top, so the numbers come out ascending: selecting row 4 and
    // then row 1 gives {1, 4}.
    for (int i = 0; i < TextListBox1->count(); ++i)
        if (TextListBox1->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}
