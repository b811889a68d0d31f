// The raster-export and print parameter windows. Neither issues a command: they edit
// their caller's values and hand them back whatever the result.
#include "dialogs/file/UnitSaveRastr.h"

#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/StringNum.h"
#include "ui/NumEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

namespace {

// "1:" and the scale edit, with the ten scale buttons in two rows beside them.
void BuildScaleRow(TDialogBase* window, QLineEdit*& edit1, TNumEdit*& numEdit1,
                   QList<QPushButton*>& buttons, int scale)
{
    // The "1:" edit is read-only and takes no focus, so Tab passes straight to the scale edit.
    auto* label = new QLabel(QStringLiteral("Масштаб"), window);
    window->Place(label, QRect(8, 8, 110, 16));
    edit1 = new QLineEdit(QStringLiteral("1:"), window);
    edit1->setObjectName(QStringLiteral("Edit1"));
    edit1->setReadOnly(true);
    edit1->setFocusPolicy(Qt::NoFocus);
    window->Place(edit1, QRect(8, 26, 22, 21));
    numEdit1 = new TNumEdit(window);
    numEdit1->setObjectName(QStringLiteral("NumEdit1"));
    numEdit1->ClearTextIFValueNotInteger = true;
    numEdit1->ClearAndChangeToOldValue = true;
    // The caller's scale is shown as given, even 0, and Confirm later refuses it.
    numEdit1->SetIntegerValue(scale);
    window->Place(numEdit1, QRect(30, 26, 88, 21));
    const QList<int>& values = ScaleButtonValues();
    for (int i = 0; i < values.size(); ++i) {
        const int value = values[i];
        auto* button = new QPushButton(QString::number(value), window);
        button->setObjectName(QStringLiteral("B%1").arg(value));
        button->setAutoDefault(false);
        // i % 5 gives the column and i / 5 the row, so the ten values make two rows of five; 5000
        // (i = 5) lands at x 130, y 32.
        window->Place(button, QRect(130 + (i % 5) * 56, 6 + (i / 5) * 26, 54, 23));
        // numEdit1 was assigned above, so the lambda's copy of the pointer refers to the new edit.
        QObject::connect(button, &QPushButton::clicked, window,
                         [numEdit1, value] { numEdit1->SetIntegerValue(value); });
        buttons << button;
    }
}

int ScaleOf(TNumEdit* edit)
{
    return edit->IntegerValue();
}

// StrToFlt throws before the assignment on bad text, so value keeps its old content and false is
// returned. Surrounding blanks are trimmed first, so " 300 " passes.
bool RealOfText(const QString& text, Extended& value)
{
    try {
        value = StrToFlt(text.trimmed());
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

const QList<int>& ScaleButtonValues()
{
    // The list is built once, on the first call; its order sets the button layout.
    static const QList<int> values = {100, 200, 500, 1000, 2000, 5000, 10000, 25000, 50000, 100000};
    return values;
}

// Each extent is multiplied by 1000, divided by the scale and by 25.4 mm per inch, and multiplied
// by dpi to give pixels. For example, north 100 and east 200 at 1:1000, 254 dpi and 24 bits give
// 2000 × 1000 pixels and 6,000,000 bytes, about 5.72 MB, shown as "Размер BMP (2000x1000)=6Mb".
QString RasterSizeLine(Extended northExtent, Extended eastExtent, int scale, Extended dpi, int bits)
{
    // The negated test also turns away a dpi that is not a number, since any comparison with NaN
    // is false.
    if (scale < 1 || !(dpi > 0))
        return QString();
    const Extended h = northExtent * 1000 / scale * dpi / 25.4L;
    const Extended w = eastExtent * 1000 / scale * dpi / 25.4L;
    const Extended bytes = w * h * bits / 8;
    const Extended megabytes = bytes / 1024 / 1024;
    // Huge or invalid extents can overflow the product; then no line is given rather than an
    // infinite size.
    if (!std::isfinite(double(megabytes)))
        return QString();
    const QString head = QStringLiteral("Размер BMP (") + FloatToFixed(std::nearbyint(w), 0) +
                         QLatin1Char('x') + FloatToFixed(std::nearbyint(h), 0) +
                         QStringLiteral(")=");
    const Extended roundedMb = std::nearbyint(megabytes);
    // A size that rounds to 0 MB, below about half a megabyte, is shown in kilobytes instead. This
    // covers 0 bits, which gives 0 bytes.
    if (roundedMb != 0)
        return head + FloatToFixed(roundedMb, 0) + QStringLiteral("Mb");
    return head + FloatToFixed(megabytes * 1024, 2, 15) + QStringLiteral("Kb");
}

TFormSaveRastr::TFormSaveRastr(int scale, Extended dpi, TPixelDepth depth, Extended northExtent,
                               Extended eastExtent, QWidget* parent)
    : TDialogBase(parent), NorthExtent(northExtent), EastExtent(eastExtent)
{
    setWindowTitle(QStringLiteral("Сохранение в растровом формате"));
    SetClientSize(420, 290);
    BuildScaleRow(this, Edit1, NumEdit1, ScaleButtons, scale);

    auto* dpiLabel = new QLabel(QStringLiteral("Разрешение растра,\nDPI"), this);
    Place(dpiLabel, QRect(8, 62, 118, 30));
    cbDPI = new QComboBox(this);
    cbDPI->setObjectName(QStringLiteral("cbDPI"));
    cbDPI->setEditable(true);
    // A typed value is used as it stands but is never added to the list.
    cbDPI->setInsertPolicy(QComboBox::NoInsert);
    for (int value : {100, 200, 300, 400, 500, 600, 700, 800, 900, 1200})
        cbDPI->addItem(QString::number(value));
    // The caller's dpi is shown even when it is not one of the listed values.
    cbDPI->setEditText(FloatToStr(dpi));
    Place(cbDPI, QRect(130, 66, 90, 22));

    auto* group = new QGroupBox(QStringLiteral("Глубина цвета"), this);
    Place(group, QRect(8, 98, 240, 124));
    struct TChoice { QRadioButton** Button; const char* Name; const char* Caption; };
    const TChoice choices[5] = {{&pf1, "pf1", "1bit  Черно-белый"},
                                {&pf4, "pf4", "4bit  16 цветов"},
                                {&pf8, "pf8", "8bit  256 цветов"},
                                {&pf16, "pf16", "16bit 65 тыс.цветов"},
                                {&pf24, "pf24", "24bit 16 млн.цветов"}};
    for (int i = 0; i < 5; ++i) {
        *choices[i].Button = new QRadioButton(QString::fromUtf8(choices[i].Caption), group);
        (*choices[i].Button)->setObjectName(QLatin1String(choices[i].Name));
        (*choices[i].Button)->setGeometry(10, 20 + i * 20, 220, 19);
        // Changing the depth recomputes the size line, just as a change of scale or dpi does.
        connect(*choices[i].Button, &QRadioButton::clicked, this, [this] { NumEdit1Change(); });
    }
    switch (depth) {
    case 1: pf1->setChecked(true); break;
    case 3: pf8->setChecked(true); break;
    case 5: pf16->setChecked(true); break;
    case 6: pf24->setChecked(true); break;
    default: pf4->setChecked(true); break;   // 2 and the values no choice shows
    }

    LabelSize = new QLabel(QStringLiteral("Размер"), this);
    LabelSize->setObjectName(QStringLiteral("LabelSize"));
    Place(LabelSize, QRect(8, 232, 404, 18));

    // With mrNone the button does not close the window by itself; only Confirm closes it, after
    // its checks pass.
    BitBtn1 = AddButton(QStringLiteral("Готово"), QRect(337, 258, 75, 24), mrNone);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Confirm(); });

    connect(NumEdit1, &TNumEdit::Changed, this, [this] { NumEdit1Change(); });
    connect(cbDPI, &QComboBox::editTextChanged, this, [this] { NumEdit1Change(); });
    // The size line is computed once here, so it is filled before the user changes anything.
    NumEdit1Change();
    NumEdit1->setFocus();
}

int TFormSaveRastr::Scale() { return ScaleOf(NumEdit1); }

// For an editable combo currentText is the edit text, so a typed dpi is read even if it is not in
// the list.
bool TFormSaveRastr::Dpi(Extended& dpi) const { return RealOfText(cbDPI->currentText(), dpi); }

// The codes match the constructor's switch. 0 comes back only if no choice is checked.
TPixelDepth TFormSaveRastr::Depth() const
{
    if (pf1->isChecked()) return 1;
    if (pf4->isChecked()) return 2;
    if (pf8->isChecked()) return 3;
    if (pf16->isChecked()) return 5;
    if (pf24->isChecked()) return 6;
    return 0;
}

void TFormSaveRastr::NumEdit1Change()
{
    // The table is indexed by Depth(): 1 gives 1 bit, 2 gives 4, 3 gives 8, 5 gives 16 and 6 gives
    // 24. Indexes 0 and 4 give 0 bits, so the size shows as zero kilobytes.
    static const int bitsOf[7] = {0, 1, 4, 8, 0, 16, 24};
    Extended dpi = 0;
    const bool dpiValid = Dpi(dpi);
    const QString line = dpiValid ? RasterSizeLine(NorthExtent, EastExtent, NumEdit1->IntegerValue(),
                                                   dpi, bitsOf[Depth()])
                                  : QString();
    // With an invalid dpi or a scale below 1 the label falls back to plain "Размер".
    LabelSize->setText(line.isEmpty() ? QStringLiteral("Размер") : line);
}

void TFormSaveRastr::Confirm()
{
    Extended dpi = 0;
    // The scale is checked before the dpi. Focus moves to the first bad field with its text
    // selected, so typing replaces it, and the window stays open.
    if (NumEdit1->IntegerValue() < 1) {
        NumEdit1->setFocus();
        NumEdit1->selectAll();
        return;
    }
    if (!Dpi(dpi) || !(dpi > 0)) {
        cbDPI->setFocus();
        cbDPI->lineEdit()->selectAll();
        return;
    }
    SetModalResult(mrOk);
}

TFormPrintScale::TFormPrintScale(int scale, TPixelDepth depth, Extended kx, Extended ky,
                                 QWidget* parent)
    : TDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Печать плана"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetClientSize(420, 200);
    BuildScaleRow(this, Edit1, NumEdit1, ScaleButtons, scale);

    auto* group = new QGroupBox(QStringLiteral("Глубина цвета"), this);
    Place(group, QRect(8, 60, 404, 52));
    // Tool buttons are not exclusive by themselves; the exclusive group makes checking one uncheck
    // the others.
    auto* buttons = new QButtonGroup(this);
    buttons->setExclusive(true);
    struct TChoice { QToolButton** Button; const char* Name; const char* Caption; };
    const TChoice choices[5] = {{&sb2, "sb2", "2"},
                                {&sb16, "sb16", "16"},
                                {&sb256, "sb256", "256"},
                                {&sbHi, "sbHi", "HiColor"},
                                {&sbTc, "sbTc", "TrueColor"}};
    for (int i = 0; i < 5; ++i) {
        *choices[i].Button = new QToolButton(group);
        QToolButton* button = *choices[i].Button;
        button->setObjectName(QLatin1String(choices[i].Name));
        button->setText(QString::fromUtf8(choices[i].Caption));
        button->setCheckable(true);
        button->setGeometry(10 + i * 78, 20, 72, 24);
        buttons->addButton(button);
    }
    // Unlike TFormSaveRastr, 2 selects 16 colours, and 3, 0, 4 and any other value fall to 256.
    switch (depth) {
    case 1: sb2->setChecked(true); break;
    case 2: sb16->setChecked(true); break;
    case 5: sbHi->setChecked(true); break;
    case 6: sbTc->setChecked(true); break;
    default: sb256->setChecked(true); break;
    }

    auto* labelX = new QLabel(QStringLiteral("kx%"), this);
    Place(labelX, QRect(8, 128, 30, 16));
    MX = new TNumEdit(this);
    MX->setObjectName(QStringLiteral("MX"));
    Place(MX, QRect(40, 126, 90, 21));
    auto* labelY = new QLabel(QStringLiteral("ky%"), this);
    Place(labelY, QRect(150, 128, 30, 16));
    MY = new TNumEdit(this);
    MY->setObjectName(QStringLiteral("MY"));
    Place(MY, QRect(182, 126, 90, 21));
    // Both edits get the same float options, with three decimals, before kx and ky are set.
    for (TNumEdit* edit : {MX, MY}) {
        edit->ClearTextIFValueNotFloat = true;
        edit->UniversalDecimalSeparator = true;
        edit->EnableFloatPrecision = true;
        edit->SetNumberOfDecimalDigits(3);
    }
    MX->SetFloatValue(kx);
    MY->SetFloatValue(ky);

    // The place of the page is asked for on the plan, by no window: said before "Ok".
    auto* prompt = new QLabel(QStringLiteral("После «Ok» щелкните на плане угол листа (левый верхний): "
                                             "рамка листа следует за курсором. Esc — отмена."),
                              this);
    prompt->setObjectName(QStringLiteral("PromptLabel"));
    prompt->setWordWrap(true);
    Place(prompt, QRect(8, 154, 320, 40));

    Button1 = AddButton(QStringLiteral("Ok"), QRect(337, 168, 75, 24), mrNone);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Confirm(); });
}

// Focus and selection are set after the base class's own handling each time the window shows, so a
// typed number replaces the whole scale.
void TFormPrintScale::showEvent(QShowEvent* e)
{
    TDialogBase::showEvent(e);
    NumEdit1->setFocus();
    NumEdit1->selectAll();
}

// The codes match the constructor's switch and TFormSaveRastr::Depth; 0 comes back only with
// nothing checked.
TPixelDepth TFormPrintScale::Depth() const
{
    if (sb2->isChecked()) return 1;
    if (sb16->isChecked()) return 2;
    if (sb256->isChecked()) return 3;
    if (sbHi->isChecked()) return 5;
    if (sbTc->isChecked()) return 6;
    return 0;
}

void TFormPrintScale::Confirm()
{
    // Only the scale is checked here; kx and ky are accepted as they stand.
    if (NumEdit1->IntegerValue() < 1) {
        NumEdit1->setFocus();
        NumEdit1->selectAll();
        return;
    }
    SetModalResult(mrOk);
}
