// The two windows of the bulk semantics changes on the main plan: the replacement of a
// semantics text in the objects of chosen sheets or layers, and the parameters of the
// height change of numbered marks.
#include "editors/classifier/SemSmallDialogs.h"

#include "controls/TextListBox.h"
#include "engine/GeoMap.h"
#include "engine/commands/MapCommand.h"
#include "foundation/ErrorTrail.h"
#include "ui/NumEdit.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/codec/SemServices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The unit name that every TTrailGuard in this file receives together with the signature of the
// routine it guards.
const char* const Module = "UnitChangeSem";

// Sets the Qt object name from a Latin-1 C string and returns the same pointer, so a widget can be
// created, named and stored in a member in one expression.
template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The lines selected in the list, in line order.
std::vector<int> SelectedLines(const TTextListBox* list)
{
    // Checks every line and keeps the selected indices in ascending order. With nothing selected
    // the vector is empty, and CommandParams then builds no command at all.
    std::vector<int> lines;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            lines.push_back(i);
    return lines;
}

}  // namespace

// ---- Replacement of semantics ----

TFormChangeSem::TFormChangeSem() : TDialogBase(DialogOwner())
{
    setObjectName(QStringLiteral("FormChangeSem"));
    setWindowTitle(QStringLiteral("Замена семантики объектов"));
    auto* root = new QHBoxLayout(this);

    // The two tabs set the scope of the replacement: whole sheets (tsPages) or layers of one sheet
    // picked in cbPages (tsLayers). Which tab is current decides how CommandParams builds its
    // lines.
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    tsPages = Named(new QWidget, "tsPages");
    auto* pagesLayout = new QVBoxLayout(tsPages);
    lbPages = Named(new TTextListBox(tsPages), "lbPages");
    lbPages->SetMultiSelect(true);
    pagesLayout->addWidget(lbPages);
    tsLayers = Named(new QWidget, "tsLayers");
    auto* layersLayout = new QVBoxLayout(tsLayers);
    cbPages = Named(new QComboBox(tsLayers), "cbPages");
    layersLayout->addWidget(cbPages);
    lbLayers = Named(new TTextListBox(tsLayers), "lbLayers");
    lbLayers->SetMultiSelect(true);
    layersLayout->addWidget(lbLayers, 1);
    PageControl1->addTab(tsPages, QStringLiteral("замена в листах"));
    PageControl1->addTab(tsLayers, QStringLiteral("замена в слоях одного листа"));
    // Both lists switch to the Courier New family and keep their own point size.
    for (TTextListBox* list : {lbPages, lbLayers})
        list->setFont(QFont(QStringLiteral("Courier New"), list->font().pointSize()));
    root->addWidget(PageControl1, 3);

    auto* right = new QVBoxLayout;
    auto* kinds = new QGroupBox(QStringLiteral("Типы объктов"), this);
    auto* kindsLayout = new QHBoxLayout(kinds);
    chPoints = Named(new QRadioButton(QStringLiteral("Точечные"), kinds), "chPoints");
    chLines = Named(new QRadioButton(QStringLiteral("Линейные"), kinds), "chLines");
    chPolygons = Named(new QRadioButton(QStringLiteral("Площадные"), kinds), "chPolygons");
    // The three radio buttons share one group box, so they are mutually exclusive and one of them
    // is always checked. ChooseSemantics and CommandParams both read the object kind from them.
    chPoints->setChecked(true);
    for (QRadioButton* b : {chPoints, chLines, chPolygons})
        kindsLayout->addWidget(b);
    right->addWidget(kinds);

    // "Искать" and "Заменить": a semantics string, the classifier button and its text.
    auto group = [this, right](const QString& caption, QLineEdit*& edit, QToolButton*& button,
                               QPlainTextEdit*& memo, const char* editName,
                               const char* buttonName, const char* memoName) {
        // Each call builds one group: the editable semantics string, the "..." classifier button
        // beside it, and a read-only memo spanning both columns. The reference parameters store
        // the new widgets straight into the members.
        auto* box = new QGroupBox(caption, this);
        auto* grid = new QGridLayout(box);
        edit = Named(new QLineEdit(box), editName);
        button = Named(new QToolButton(box), buttonName);
        button->setText(QStringLiteral("..."));
        button->setToolTip(QStringLiteral("Классификатор семантики"));
        memo = Named(new QPlainTextEdit(box), memoName);
        memo->setReadOnly(true);
        grid->addWidget(edit, 0, 0);
        grid->addWidget(button, 0, 1);
        grid->addWidget(memo, 1, 0, 1, 2);
        right->addWidget(box, 1);
    };
    group(QStringLiteral("Искать"), eOld, bt1, Memo1, "eOld", "bt1", "Memo1");
    group(QStringLiteral("Заменить"), eNew, bt2, Memo2, "eNew", "bt2", "Memo2");

    BitBtn1 = Named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(BitBtn1);
    right->addLayout(okRow);
    root->addLayout(right, 2);

    // Switching tabs reloads the new tab's list from MainMap. The first tab is already current
    // when this connection is made, so the signal never loads it; Execute fills lbPages itself.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    connect(cbPages, &QComboBox::currentIndexChanged, this, [this] { cbPagesChange(); });
    connect(bt1, &QToolButton::clicked, this, [this] { ChooseSemantics(eOld, Memo1); });
    connect(bt2, &QToolButton::clicked, this, [this] { ChooseSemantics(eNew, Memo2); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    resize(860, 440);
}

void TFormChangeSem::PageChanged()
{
    TTrailGuard guard(Module, "procedure TFormChangeSem.PageControl1Change(Sender: TObject);");
    QStringList lines;
    // The sheets tab simply reloads the sheet list. The layers tab refills the combo, leaves it
    // with no sheet chosen and empties the layer list until the user picks a sheet.
    if (PageControl1->currentWidget() == tsPages) {
        MainMap->GetPagesToListBox(lines);
        lbPages->clear();
        lbPages->addItems(lines);
    } else {
        MainMap->PagesToComboBox(lines);
        // With signals blocked, clearing and refilling the combo does not run cbPagesChange
        // part-way through. That is also why lbLayers must be cleared by hand below.
        const QSignalBlocker blocker(cbPages);
        cbPages->clear();
        cbPages->addItems(lines);
        cbPages->setCurrentIndex(-1);
        lbLayers->clear();
    }
}

void TFormChangeSem::cbPagesChange()
{
    TTrailGuard guard(Module, "procedure TFormChangeSem.cbPagesChange(Sender: TObject);");
    QStringList lines;
    // Index -1 is the state PageChanged leaves. It loads nothing, so the layer list ends up empty.
    if (cbPages->currentIndex() >= 0)
        MainMap->GetLayersToListBox2(cbPages->currentIndex(), lines);
    lbLayers->clear();
    lbLayers->addItems(lines);
}

void TFormChangeSem::ChooseSemantics(QLineEdit* edit, QPlainTextEdit* memo)
{
    // Both "..." buttons share this method, so the trail label names bt1 whichever button was
    // pressed.
    TTrailGuard guard(Module, "procedure TFormChangeSem.bt1Click(Sender: TObject);");
    // Lines if that button is checked, else polygons, else points.
    int lm = chLines->isChecked() ? lmLine : chPolygons->isChecked() ? lmPolygon : lmPoint;
    QString sem = edit->text();
    // SemDlg starts from the string currently in the edit. Only OK writes the edited string back;
    // any other result keeps the old text.
    if (SemDlg(1, lm, sem) == mrOk)
        edit->setText(sem);
    // The memo is refreshed whatever SemDlg returned: it is cleared for an empty string, otherwise
    // it gets DecodeSem's text for the chosen object kind.
    if (edit->text().isEmpty()) {
        memo->clear();
    } else {
        QString text;
        DecodeSem(lm, edit->text(), text);
        memo->setPlainText(text);
    }
}

QStringList TFormChangeSem::CommandParams() const
{
    // The three kind flags are passed as 0 or 1, and only one of them is 1 because the radio
    // buttons are exclusive.
    const int p = chPoints->isChecked() ? 1 : 0;
    const int l = chLines->isChecked() ? 1 : 0;
    const int g = chPolygons->isChecked() ? 1 : 0;
    QStringList params;
    // Each command line carries the sheet, the layer, the three kind flags, and the old and new
    // semantics texts, in that order.
    auto add = [&](int page, int layer) {
        params << TCommandParams().Int(page).Int(layer).Int(p).Int(l).Int(g)
                      .Text(eOld->text()).Text(eNew->text()).Str();
    };
    // On the sheets tab there is one line per selected sheet, with layer -1. On the layers tab
    // there is one line per selected layer, all with the combo's sheet. For example, sheets 0 and
    // 2 selected give the lines (0, -1, …) and (2, -1, …).
    if (PageControl1->currentWidget() == tsPages) {
        for (const int page : SelectedLines(lbPages))
            add(page, -1);
    } else {
        for (const int layer : SelectedLines(lbLayers))
            add(cbPages->currentIndex(), layer);
    }
    return params;
}

void TFormChangeSem::BitBtn1Click()
{
    // A text the command cannot carry is refused here, with the window still open.
    try {
        // The lines are built here only to see whether building them throws, and the result is
        // dropped. Execute builds them again from the same widgets once the window has closed.
        CommandParams();
    } catch (const Exception& e) {
        ShowMsgDialog(QStringLiteral("Замена семантики объектов"), e.Message);
        return;
    }
    SetModalResult(mrOk);
}

TModalResult TFormChangeSem::Execute()
{
    TTrailGuard guard(Module, "function ChangeSemDlg:integer;");
    // Without a main plan no window opens and Cancel is returned.
    if (!MainMap)
        return mrCancel;
    TFormChangeSem form;
    QStringList pages;
    // The sheets tab is current from the start and no tab-change signal loads it, so its list is
    // filled here before the window is shown.
    MainMap->GetPagesToListBox(pages);
    form.lbPages->addItems(pages);
    const TModalResult result = form.ShowModal();
    // Only OK replaces: the window has no cancel button, and its close box must not
    // rewrite whole sheets of a plan whose undo may be off.
    if (result == mrOk)
        for (const QString& params : form.CommandParams())
            MainMap->DoCommand(mcChangeSem, params);
    return result;
}

// ---- The height change ----

TFormChangeHinSemDialog::TFormChangeHinSemDialog() : TDialogBase(DialogOwner())
{
    setObjectName(QStringLiteral("FormChangeHinSemDialog"));
    setWindowTitle(QStringLiteral("Изменить высоты объектов в диапазоне..."));
    auto* grid = new QGridLayout(this);
    // The two range ends share one setup of integer-only number edits. NumEdit3, the amount of the
    // change, is set up separately for decimal input with two digits.
    auto integerEdit = [this](const char* name) {
        auto* edit = Named(new TNumEdit(this), name);
        edit->ClearTextIFValueNotInteger = true;
        edit->ClearAndChangeToOldValue = true;
        return edit;
    };
    NumEdit1 = integerEdit("NumEdit1");
    NumEdit2 = integerEdit("NumEdit2");
    NumEdit3 = Named(new TNumEdit(this), "NumEdit3");
    NumEdit3->ClearTextIFValueNotFloat = true;
    NumEdit3->ClearAndChangeToOldValue = true;
    NumEdit3->UniversalDecimalSeparator = true;
    NumEdit3->EnableFloatPrecision = true;
    NumEdit3->SetNumberOfDecimalDigits(2);
    // The starting text "ОТА" is only a default, because Execute overwrites it with the caller's
    // code before the window shows.
    Edit1 = Named(new QLineEdit(QStringLiteral("ОТА"), this), "Edit1");

    grid->addWidget(new QLabel(QStringLiteral("от номера"), this), 0, 0);
    grid->addWidget(NumEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("до номера"), this), 1, 0);
    grid->addWidget(NumEdit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(включительно)"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("величина измеенния"), this), 2, 0);
    grid->addWidget(NumEdit3, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("код объекта"), this), 3, 0);
    grid->addWidget(Edit1, 3, 1);
    BitBtn1 = Named(new QPushButton(QStringLiteral("Готово"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    grid->addWidget(BitBtn1, 4, 1, 1, 2, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    PreviewEnterEsc();
    resize(420, 190);   // wide enough for its title
}

TModalResult TFormChangeHinSemDialog::Execute(int& first, int& last, Extended& increment,
                                              QString& code)
{
    TTrailGuard guard(Module,
                      "function ChangeHinSemDlg(var n1,n2:integer; var dh:extended; var cod:string):integer;",
                      TrailArg("n1", first), TrailArg("n2", last), TrailArg("cod", code));
    TFormChangeHinSemDialog form;
    // All four values go in before the window opens. All four are copied back after it closes
    // whatever the result, so the caller has to check the result before using them.
    form.NumEdit1->SetIntegerValue(first);
    form.NumEdit2->SetIntegerValue(last);
    form.NumEdit3->SetFloatValue(increment);
    form.Edit1->setText(code);
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    first = form.NumEdit1->IntegerValue();
    last = form.NumEdit2->IntegerValue();
    increment = form.NumEdit3->FloatValue();
    code = form.Edit1->text();
    return result;
}
