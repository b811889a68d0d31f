// The open filter's reset and its window.
#include "dialogs/file/UnitOpenFilter.h"

#include "dialogs/MainWindowServices.h"
#include "dialogs/general/InputDialogs.h"
#include "engine/GeoMap.h"
#include "foundation/ProgramDialogs.h"
#include "semantics/codec/SemDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

void ResetOpenFilter(TOpenFilter& filter)
{
    // Every field is overwritten, the three semantics texts included, not only the flags.
    filter = TOpenFilter();   // its defaults are the reset values
}

void ResetOpenFilter()
{
    // Without a main plan this does nothing and reports nothing.
    if (TGeoMap* map = MainWindowPlan())
        ResetOpenFilter(map->OpenFilter);
}

TModalResult OpenFilterDlg()
{
    TGeoMap* const map = MainWindowPlan();
    // The window is not built here but reached through the registered hook. With no hook or no
    // plan the filter is left untouched and mrCancel is returned.
    const auto& hook = ProgramDialogHooks().OpenFilter;
    if (!map || !hook)
        return mrCancel;
    return hook(map->OpenFilter);
}

TFormOpenFilter::TFormOpenFilter(const TOpenFilter& filter, QWidget* parent) : TDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Фильтр открытия файла"));
    SetClientSize(520, 250);

    // Each row holds pointers to the member pointers, so one loop can create the box, edit and
    // button of a replace row and store them in the right members. Flag and Semantics are read
    // from filter only once, here.
    struct TRow {
        QCheckBox** Box;
        QLineEdit** Edit;
        QPushButton** Button;
        const char* BoxName;
        const char* EditName;
        const char* ButtonName;
        const char* Caption;
        std::uint8_t Flag;
        const QString* Semantics;
    };
    const TRow rows[3] = {
        {&cbRepPoint, &edRepPoint, &Button1, "cbRepPoint", "edRepPoint", "Button1",
         "Заменять семантику точек на", filter.ReplacePoint, &filter.PointSemantics},
        {&cbRepLine, &edRepLine, &Button2, "cbRepLine", "edRepLine", "Button2",
         "Заменять семантику линий на", filter.ReplaceLine, &filter.LineSemantics},
        {&cbRepPolygon, &edRepPolygon, &Button3, "cbRepPolygon", "edRepPolygon", "Button3",
         "Заменять семантику полигонов на", filter.ReplacePolygon, &filter.PolygonSemantics}};
    for (int i = 0; i < 3; ++i) {
        const TRow& r = rows[i];
        // The three rows sit 30 pixels apart, at 10, 40 and 70.
        const int top = 10 + i * 30;
        *r.Box = new QCheckBox(QString::fromUtf8(r.Caption), this);
        (*r.Box)->setObjectName(QLatin1String(r.BoxName));
        (*r.Box)->setChecked(r.Flag == 1);
        Place(*r.Box, QRect(8, top, 220, 21));
        *r.Edit = new QLineEdit(*r.Semantics, this);
        (*r.Edit)->setObjectName(QLatin1String(r.EditName));
        Place(*r.Edit, QRect(230, top, 206, 21));
        *r.Button = new QPushButton(QStringLiteral("выбрать"), this);
        (*r.Button)->setObjectName(QLatin1String(r.ButtonName));
        (*r.Button)->setAutoDefault(false);
        // The button is one pixel higher and two pixels taller than the 21-high box and edit, so
        // it stands level with them.
        Place(*r.Button, QRect(442, top - 1, 70, 23));
        // The lambda captures copies of the edit pointer and of i, because r and the loop itself
        // end before any click. Row i passes kind i to Choose.
        QLineEdit* edit = *r.Edit;
        connect(*r.Button, &QPushButton::clicked, this, [this, i, edit] { Choose(i, edit); });
    }

    struct TLoad { QCheckBox** Box; const char* Name; const char* Caption; std::uint8_t Flag; };
    const TLoad loads[5] = {{&cbLoadRastrs, "cbLoadRastrs", "загружать растры", filter.LoadRastrs},
                            {&cbLoadTexts, "cbLoadTexts", "загружать надписи", filter.LoadTexts},
                            {&cbLoadPoints, "cbLoadPoints", "загружать точки", filter.LoadPoints},
                            {&cbLoadLines, "cbLoadLines", "загружать линии", filter.LoadLines},
                            {&cbLoadPolygons, "cbLoadPolygons", "загружать полигоны",
                             filter.LoadPolygons}};
    // The five load boxes stand 22 pixels apart, from 106 down to 194, below the replace rows.
    for (int i = 0; i < 5; ++i) {
        *loads[i].Box = new QCheckBox(QString::fromUtf8(loads[i].Caption), this);
        (*loads[i].Box)->setObjectName(QLatin1String(loads[i].Name));
        (*loads[i].Box)->setChecked(loads[i].Flag == 1);
        Place(*loads[i].Box, QRect(8, 106 + i * 22, 220, 20));
    }

    BitBtn1 = AddButton(QStringLiteral("Готово"), QRect(356, 218, 75, 24), mrOk);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = AddButton(QStringLiteral("Отмена"), QRect(437, 218, 75, 24), mrCancel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // The window sees the keys first: Enter is "Готово" wherever the focus is.
    PreviewKeys(this, mrOk, false);
}

void TFormOpenFilter::StoreTo(TOpenFilter& filter) const
{
    // All eleven fields are written with no cross-check: an edit holding text while its box is
    // unticked is stored as it stands.
    filter.ReplacePoint = cbRepPoint->isChecked() ? 1 : 0;
    filter.ReplaceLine = cbRepLine->isChecked() ? 1 : 0;
    filter.ReplacePolygon = cbRepPolygon->isChecked() ? 1 : 0;
    filter.PointSemantics = edRepPoint->text();
    filter.LineSemantics = edRepLine->text();
    filter.PolygonSemantics = edRepPolygon->text();
    filter.LoadRastrs = cbLoadRastrs->isChecked() ? 1 : 0;
    filter.LoadTexts = cbLoadTexts->isChecked() ? 1 : 0;
    filter.LoadPoints = cbLoadPoints->isChecked() ? 1 : 0;
    filter.LoadLines = cbLoadLines->isChecked() ? 1 : 0;
    filter.LoadPolygons = cbLoadPolygons->isChecked() ? 1 : 0;
}

void TFormOpenFilter::Choose(int lm, QLineEdit* edit)
{
    QString sem;
    // kind is a local copy, so whatever SemDlg does with its second argument never reaches lm.
    int kind = lm;
    SemDlg(0, kind, sem);
    // sem starts empty, so if the classifier writes nothing the edit is cleared.
    edit->setText(sem);
}
