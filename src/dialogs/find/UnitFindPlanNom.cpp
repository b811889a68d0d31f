// Finding a 1:500 sheet by a point in it, through the main plan's nomenclature.
#include "dialogs/find/UnitFindPlanNom.h"

#include "dialogs/MainWindowServices.h"
#include "dialogs/find/UnitFindPlanCoord.h"
#include "dialogs/general/InputDialogs.h"
#include "engine/GeoMap.h"
#include "ui/NumEdit.h"

#include <QLabel>
#include <QPushButton>

TFormFindPlanNom::TFormFindPlanNom(QWidget* parent) : TDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Найти планшет по координатам"));
    SetClientSize(330, 130);

    const struct {
        TNumEdit** Edit;
        const char* Name;
        const char* Axis;
        int Top;
    } rows[2] = {{&ResX, "ResX", "X", 12}, {&ResY, "ResY", "Y", 40}};
    for (const auto& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.Axis) + QLatin1Char('='), this);
        Place(label, QRect(12, row.Top + 3, 20, 16));
        auto* edit = new TNumEdit(this);
        edit->setObjectName(QLatin1String(row.Name));
        edit->setToolTip(QLatin1String(row.Axis));
        edit->ClearTextIFValueNotFloat = true;
        edit->UniversalDecimalSeparator = true;
        edit->EnableFloatPrecision = true;
        // Two decimals of a metre, so points are given to the centimetre.
        edit->SetNumberOfDecimalDigits(2);
        Place(edit, QRect(34, row.Top, 130, 21));
        connect(edit, &TNumEdit::Changed, this, [this] { ResXChange(); });
        *row.Edit = edit;
    }

    Label1 = NomenclatureLabel(this);
    Place(Label1, QRect(172, 22, 150, 30));

    Button1 = AddButton(QStringLiteral("Показать планшет"), QRect(12, 94, 140, 26), mrNone);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    BitBtn1 = AddButton(QStringLiteral("Закрыть окно"), QRect(208, 94, 110, 26), mrOk);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    PreviewKeys(this, mrOk);
    ResX->setFocus();
}

void TFormFindPlanNom::ResXChange()
{
    TGeoMap* const map = MainWindowPlan();
    // If either edit lacks a number the label keeps its last name, and the button follows that
    // name rather than the edits.
    if (ResX->ExistFloatValue() && ResY->ExistFloatValue() && map)
        Label1->setText(map->CoordToNomenclature(ResX->FloatValue(), ResY->FloatValue()));
    // "" is what a table of another kind gives: no name to look up either.
    const QString name = Label1->text();
    // "?" marks a point outside every base sheet.
    Button1->setEnabled(!name.isEmpty() && name != QLatin1String("?"));
}

void TFormFindPlanNom::Button1Click()
{
    TGeoMap* const map = MainWindowPlan();
    Extended x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The shown name is converted back to its corners; a name the nomenclature does not accept
    // shows nothing.
    if (map && map->NomenclatureToCoord(Label1->text(), x1, y1, x2, y2))
        ShowPlanView(x1, y1, x2, y2);
}

TModalResult RunFindPlanNom()
{
    TFormFindPlanNom form(DialogOwner());
    form.PlaceScreenCentre();
    return form.ShowModal();
}
