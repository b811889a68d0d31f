// Deleting objects by a piece of their semantics over sheets or layers.
#include "dialogs/find/UnitDelObjects.h"

#include "dialogs/MainWindowServices.h"
#include "engine/GeoMap.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/codec/SemServices.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace {

// The fillers write columns counted in characters.
QFont ListFont()
{
    // Courier New at 9 points, with a monospace style hint so that a substitute face, if that one
    // is missing, still gives every character one width and the filled columns line up.
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::Monospace);
    return font;
}

// Extended selection lets several rows be chosen at once, and each chosen row becomes one command;
// the horizontal bar appears only when a filled line is wider than the list.
QListWidget* NewList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setFont(ListFont());
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return list;
}

// The selected rows in ascending order, whatever order they were clicked in, so the commands go
// out top to bottom; an empty vector when nothing is selected.
std::vector<int> SelectedRows(const QListWidget* list)
{
    std::vector<int> rows;
    for (const QListWidgetItem* item : list->selectedItems())
        rows.push_back(list->row(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

// A kind outside 0..2 gives an empty list. Example: Kind 1 on the sheets page with Pages {0, 3}
// gives two strings, for page 0 and page 3, each with layer -1, flags 0, 1, 0 and the text.
QStringList DelObjectsCommands(const TDelObjectsChoice& choice)
{
    QStringList params;
    if (choice.Kind < 0 || choice.Kind > 2)
        return params;
    // Each string holds the page, the layer, one flag per kind with exactly one of them set, and
    // then the search text.
    const auto param = [&](int page, int layer) {
        return TCommandParams()
            .Int(page)
            .Int(layer)
            .Int(choice.Kind == 0 ? 1 : 0)
            .Int(choice.Kind == 1 ? 1 : 0)
            .Int(choice.Kind == 2 ? 1 : 0)
            .Text(choice.Text)
            .Str();
    };
    // On the sheets page the layer is -1 and Page is not read; on the layers page Pages is not
    // read, and a Page of -1, no sheet, gives nothing. Negative entries are skipped on both pages.
    if (!choice.LayersPage) {
        for (const int page : choice.Pages)
            if (page >= 0)
                params << param(page, -1);
    } else if (choice.Page >= 0) {
        for (const int layer : choice.Layers)
            if (layer >= 0)
                params << param(choice.Page, layer);
    }
    return params;
}

TModalResult DelObjectsDlg()
{
    const auto& hook = ProgramDialogHooks().DelObjects;
    // Without a registered window or a main plan nothing is shown and the result is mrCancel.
    if (!hook || !MainWindowPlan())
        return mrCancel;
    TDelObjectsChoice choice;
    const TModalResult result = hook(choice);
    TGeoMap* const map = MainWindowPlan();
    // One DoCommand per string, in list order: three selected sheets make three calls.
    for (const QString& param : DelObjectsCommands(choice))
        map->DoCommand(mcDelObjects, param);
    return result;
}

TFormDelObjects::TFormDelObjects(QWidget* parent) : TDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Удаление объектов"));
    SetClientSize(640, 430);

    // The sheets page is the first tab, so the layers page gets its sheet combo only when it is
    // brought to front and currentChanged runs PageControl1Change.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Place(PageControl1, QRect(8, 8, 624, 230));
    tsPages = new QWidget;
    tsPages->setObjectName(QStringLiteral("tsPages"));
    lbPages = NewList(tsPages, "lbPages");
    lbPages->setGeometry(6, 6, 606, 186);
    PageControl1->addTab(tsPages, QStringLiteral("Поиск в листах"));

    tsLayers = new QWidget;
    tsLayers->setObjectName(QStringLiteral("tsLayers"));
    cbPages = new QComboBox(tsLayers);
    cbPages->setObjectName(QStringLiteral("cbPages"));
    cbPages->setGeometry(6, 6, 606, 22);
    lbLayers = NewList(tsLayers, "lbLayers");
    lbLayers->setGeometry(6, 34, 606, 158);
    PageControl1->addTab(tsLayers, QStringLiteral("Поиск в слоях одного листа"));

    auto* kinds = new QGroupBox(QStringLiteral("Типы объктов"), this);
    Place(kinds, QRect(8, 244, 130, 96));
    chPoints = new QRadioButton(QStringLiteral("Точечные"), kinds);
    chPoints->setObjectName(QStringLiteral("chPoints"));
    chPoints->setGeometry(10, 20, 112, 20);
    chLines = new QRadioButton(QStringLiteral("Линейные"), kinds);
    chLines->setObjectName(QStringLiteral("chLines"));
    chLines->setGeometry(10, 44, 112, 20);
    chPolygons = new QRadioButton(QStringLiteral("Площадные"), kinds);
    chPolygons->setObjectName(QStringLiteral("chPolygons"));
    chPolygons->setGeometry(10, 68, 112, 20);
    // Points is on from the start, so Kind gives 0 until another kind is picked.
    chPoints->setChecked(true);

    auto* search = new QGroupBox(QStringLiteral("Искать"), this);
    Place(search, QRect(146, 244, 486, 146));
    eOld = new QLineEdit(search);
    eOld->setObjectName(QStringLiteral("eOld"));
    eOld->setGeometry(10, 20, 436, 22);
    bt1 = new QToolButton(search);
    bt1->setObjectName(QStringLiteral("bt1"));
    bt1->setText(QStringLiteral("..."));
    bt1->setToolTip(QStringLiteral("Классификатор семантики"));
    bt1->setGeometry(450, 19, 26, 24);
    Memo1 = new QPlainTextEdit(search);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setGeometry(10, 48, 466, 88);

    BitBtn1 = AddButton(QStringLiteral("Готово"), QRect(557, 398, 75, 24), mrOk);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    // activated fires only on a choice made by the user, not on the setCurrentIndex(-1) in
    // PageControl1Change, so clearing the combo does not refill the layers.
    connect(cbPages, &QComboBox::activated, this, [this] { cbPagesChange(); });
    connect(bt1, &QToolButton::clicked, this, [this] { bt1Click(); });

    QStringList pages;
    if (TGeoMap* map = MainWindowPlan())
        map->GetPagesToListBox(pages);
    lbPages->addItems(pages);
}

// Refills whichever page has just come to the front from the main plan; without a plan its list or
// combo is left empty.
void TFormDelObjects::PageControl1Change()
{
    TGeoMap* const map = MainWindowPlan();
    QStringList lines;
    if (PageControl1->currentWidget() == tsPages) {
        if (map)
            map->GetPagesToListBox(lines);
        lbPages->clear();
        lbPages->addItems(lines);
    } else {
        if (map)
            map->PagesToComboBox(lines);
        cbPages->clear();
        cbPages->addItems(lines);
        // No sheet is selected after a refill, so Choice gives Page -1 and there are no layer
        // commands until a sheet is picked.
        cbPages->setCurrentIndex(-1);
        lbLayers->clear();   // until a sheet is chosen
    }
}

void TFormDelObjects::cbPagesChange()
{
    QStringList lines;
    // The combo's row number is passed as the sheet number; with no row chosen the layers list is
    // only cleared.
    if (TGeoMap* map = MainWindowPlan(); map && cbPages->currentIndex() >= 0)
        map->GetLayersToListBox2(cbPages->currentIndex(), lines);
    lbLayers->clear();
    lbLayers->addItems(lines);
}

// The three buttons share one group box and exclude each other; 0, 1 and 2 are the positions of
// the flags in DelObjectsCommands.
int TFormDelObjects::Kind() const
{
    if (chLines->isChecked())
        return 1;
    if (chPolygons->isChecked())
        return 2;
    return 0;
}

void TFormDelObjects::bt1Click()
{
    int kind = Kind();
    QString sem = eOld->text();
    // The kind picks both the classifier's set and the mode DecodeSem reads the text in. With an
    // empty result the memo is not touched.
    SemDlg(1, kind, sem);
    eOld->setText(sem);
    if (sem.isEmpty())
        return;
    QString readable;
    DecodeSem(TLmode(kind), sem, readable);
    Memo1->setPlainText(readable);
}

TDelObjectsChoice TFormDelObjects::Choice() const
{
    TDelObjectsChoice choice;
    // Both pages are read whichever tab is in front; LayersPage decides which of them
    // DelObjectsCommands uses.
    choice.LayersPage = PageControl1->currentWidget() == tsLayers;
    choice.Pages = SelectedRows(lbPages);
    choice.Page = cbPages->currentIndex();
    choice.Layers = SelectedRows(lbLayers);
    choice.Kind = Kind();
    choice.Text = eOld->text();
    return choice;
}

TModalResult RunDelObjects(TDelObjectsChoice& choice)
{
    TFormDelObjects form(DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    // The choice is read after the window closes, on any result including cancel, while the form
    // still exists.
    choice = form.Choice();
    return result;
}
