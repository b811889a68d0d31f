// The coordinate transformation of a sheet or of the whole plan.
#include "dialogs/find/UnitTransform.h"

#include "dialogs/MainWindowServices.h"
#include "dialogs/general/InputDialogs.h"
#include "engine/GeoMap.h"
#include "foundation/DelphiFormat.h"
#include "ui/NumEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <exception>

// Formats v in plain notation with 15 significant digits and counts the characters after the first
// one that is neither a digit nor a minus sign, which is taken as the separator. For 0.9996 the
// text is "0.9996": point stops at 1, and 6 - 1 - 1 gives 4.
int ReadBackDecimals(Extended v)
{
    QString plain;
    try {
        plain = FloatToPlain(v, 15);
    } catch (const Exception&) {
        // FloatToPlain raising is treated as an unwritable value, so two decimals are enough here.
        return 2;   // infinity or NaN: the command's own check refuses it
    }
    qsizetype point = 0;   // the separator, whichever the text has
    while (point < plain.size() && (plain.at(point).isDigit() || plain.at(point) == u'-'))
        ++point;
    // With no separator, point equals the size and the difference is -1; max turns it into 0, and
    // the clamp then raises it to 2.
    const int decimals = int(std::max<qsizetype>(0, plain.size() - point - 1));
    return std::clamp(decimals, 2, 18);
}

QStringList TransformCommands(const TTransformChoice& choice)
{
    // Each command string holds the sheet index followed by six reals in the order K, Dx, Dy,
    // Angle, Xc, Yc. That order is not the order of the form's fields. Each real gets its own
    // count of decimals.
    const auto param = [&](int page) {
        TCommandParams p;
        p.Int(page);
        for (const Extended v : {choice.K, choice.Dx, choice.Dy, choice.Angle, choice.Xc, choice.Yc})
            p.Fixed(v, ReadBackDecimals(v));
        return p.Str();
    };
    QStringList params;
    if (choice.WholePlan) {
        // There is one command per entry of the sheet list, because PageCount comes from
        // cbPages->count(). A plan with no sheets gives an empty list, and no command is issued.
        for (int page = 0; page < choice.PageCount; ++page)
            params << param(page);
    } else {
        // Page is -1 when "выбранный лист" was picked but no sheet was chosen in the list.
        params << param(choice.Page);
    }
    return params;
}

TModalResult TransformDialog()
{
    const auto& hook = ProgramDialogHooks().Transform;
    // With no hook installed or no main plan open, the window is never shown and the result is
    // mrCancel.
    if (!hook || !MainWindowPlan())
        return mrCancel;
    TTransformChoice choice;
    const TModalResult result = hook(choice);
    // The plan is looked up again after the modal window closes, so the commands go to whichever
    // plan is current at that point.
    TGeoMap* const map = MainWindowPlan();
    if (result != mrOk)
        return result;
    // Whatever a command throws is held here rather than let out at once. That way the redraw
    // below still runs over the sheets already transformed, and the error is raised again
    // afterwards.
    std::exception_ptr failure;
    try {
        for (const QString& param : TransformCommands(choice))
            map->DoCommand(mcTransform, param);
    } catch (...) {
        failure = std::current_exception();   // the sheets done so far are drawn first
    }
    MainWindowServices()->RedrawSurface(dmFitRender);
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

TFormTransform::TFormTransform(QWidget* parent) : TDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Трансформация координат"));
    SetClientSize(430, 390);

    // Builds a real-number field that clears text which is not a float and accepts either decimal
    // separator. The options are set before SetFloatValue, so the starting value is shown under
    // them.
    const auto edit = [](QWidget* parent, const char* name, Extended value, const QRect& at) {
        auto* e = new TNumEdit(parent);
        e->setObjectName(QLatin1String(name));
        e->ClearTextIFValueNotFloat = true;
        e->UniversalDecimalSeparator = true;
        e->SetFloatValue(value);
        e->setGeometry(at);
        return e;
    };
    const auto label = [](QWidget* parent, const QString& text, const QRect& at) {
        auto* l = new QLabel(text, parent);
        l->setGeometry(at);
        return l;
    };

    auto* turn = new QGroupBox(QStringLiteral("Разворот"), this);
    Place(turn, QRect(8, 8, 414, 112));
    label(turn, QStringLiteral("Угол разворота, градусы"), QRect(10, 24, 170, 16));
    neA = edit(turn, "neA", 0, QRect(184, 21, 110, 21));
    auto* centre = new QGroupBox(QStringLiteral("Точка разворота"), turn);
    centre->setGeometry(10, 48, 394, 54);
    label(centre, QStringLiteral("X="), QRect(10, 24, 20, 16));
    neXc = edit(centre, "neXc", 0, QRect(30, 21, 120, 21));
    label(centre, QStringLiteral("м"), QRect(154, 24, 14, 16));
    label(centre, QStringLiteral("Y="), QRect(196, 24, 20, 16));
    neYc = edit(centre, "neYc", 0, QRect(216, 21, 120, 21));
    label(centre, QStringLiteral("м"), QRect(340, 24, 14, 16));

    auto* scale = new QGroupBox(QStringLiteral("Масштаб"), this);
    Place(scale, QRect(8, 126, 414, 52));
    label(scale, QStringLiteral("Коэффицент масштабирования координат"), QRect(10, 24, 250, 16));
    // The factor starts at 1, while the angle, the turn point and the shift start at 0.
    neKScale = edit(scale, "neKScale", 1, QRect(264, 21, 110, 21));

    auto* shift = new QGroupBox(QStringLiteral("Сдвиг"), this);
    Place(shift, QRect(8, 184, 414, 52));
    label(shift, QStringLiteral("Dx="), QRect(10, 24, 26, 16));
    neDx = edit(shift, "neDx", 0, QRect(38, 21, 120, 21));
    label(shift, QStringLiteral("м"), QRect(162, 24, 14, 16));
    label(shift, QStringLiteral("Dy="), QRect(196, 24, 26, 16));
    neDy = edit(shift, "neDy", 0, QRect(224, 21, 120, 21));
    label(shift, QStringLiteral("м"), QRect(348, 24, 14, 16));

    auto* target = new QGroupBox(QStringLiteral("Объект трасформации"), this);
    Place(target, QRect(8, 242, 414, 104));
    rbAll = new QRadioButton(QStringLiteral("весь план"), target);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setGeometry(10, 22, 200, 20);
    rbSel = new QRadioButton(QStringLiteral("выбранный лист"), target);
    rbSel->setObjectName(QStringLiteral("rbSel"));
    rbSel->setGeometry(10, 46, 200, 20);
    cbPages = new QComboBox(target);
    cbPages->setObjectName(QStringLiteral("cbPages"));
    cbPages->setGeometry(10, 72, 394, 22);
    QStringList pages;
    if (TGeoMap* map = MainWindowPlan())
        map->PagesToComboBox(pages);
    cbPages->addItems(pages);
    // No sheet starts chosen, so Page stays -1 until the user picks one.
    cbPages->setCurrentIndex(-1);
    rbAll->setChecked(true);
    // The whole plan is the default target, so the sheet list starts disabled to match rbAll.
    cbPages->setEnabled(false);
    connect(rbAll, &QRadioButton::clicked, this, [this] { rbAllClick(); });
    // Both radio buttons run the same handler, because the list's state depends only on whether
    // rbAll is checked.
    connect(rbSel, &QRadioButton::clicked, this, [this] { rbAllClick(); });

    BitBtn1 = AddButton(QStringLiteral("Готово"), QRect(347, 356, 75, 26), mrOk);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    // Enter is "Готово" wherever the focus is, on a radio button too.
    PreviewKeys(this, mrOk, false);
    neKScale->setFocus();
}

void TFormTransform::rbAllClick()
{
    // The sheet list is enabled only while "выбранный лист" is the target.
    cbPages->setEnabled(!rbAll->isChecked());
}

TTransformChoice TFormTransform::Choice()
{
    TTransformChoice choice;
    choice.Angle = neA->FloatValue();
    choice.Xc = neXc->FloatValue();
    choice.Yc = neYc->FloatValue();
    choice.K = neKScale->FloatValue();
    choice.Dx = neDx->FloatValue();
    choice.Dy = neDy->FloatValue();
    choice.WholePlan = rbAll->isChecked();
    choice.Page = cbPages->currentIndex();
    // PageCount is the number of listed sheets; TransformCommands walks this count for the whole
    // plan.
    choice.PageCount = cbPages->count();
    return choice;
}

TModalResult RunTransform(TTransformChoice& choice)
{
    TFormTransform form(DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    // The fields are read back on every result; only TransformDialog decides to act, and only on
    // mrOk.
    choice = form.Choice();
    return result;
}
