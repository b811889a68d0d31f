// The sheet chooser of the raster commands.
#include "dialogs/find/UnitSelectPage.h"

#include "dialogs/MainWindowServices.h"
#include "engine/GeoMap.h"

#include <QComboBox>
#include <QPushButton>

TFormSelectPage::TFormSelectPage(QWidget* parent) : TDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Выбор листа"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetClientSize(380, 72);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Place(ComboBox1, QRect(8, 8, 364, 22));
    QStringList pages;
    // With no main plan, pages stays empty and so does the list.
    if (TGeoMap* map = MainWindowPlan())
        map->PagesToComboBox(pages);
    ComboBox1->addItems(pages);
    // An empty list gets index -1, meaning no sheet; otherwise the first sheet starts chosen.
    ComboBox1->setCurrentIndex(pages.isEmpty() ? -1 : 0);
    BitBtn1 = AddButton(QStringLiteral("Готово"), QRect(297, 40, 75, 24), mrOk);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
}

TModalResult RunSelectPage(int& sheet)
{
    TFormSelectPage form(DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    // The index is read back on every result, so sheet is -1 whenever the list was empty.
    sheet = form.ComboBox1->currentIndex();
    return result;
}
