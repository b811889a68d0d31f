// The stamp window, the frame window and the stamp corners window.
#include "dialogs/stamps/UnitStamp.h"

#include "dialogs/general/InputDialogs.h"
#include "foundation/ProgramDialogs.h"
#include "ui/NumEdit.h"
#include "platform/CodePage.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Splits a template line of the form "^key%value": the key runs from the second character up to
// the first '%', and the value is everything after that '%'. For example, "^масштаб%1:500" gives
// Key "масштаб", HasValue true and Value "1:500". The line "^дата%" gives Key "дата" with HasValue
// false. Lines with no '%' are rejected.
bool ReadNamedTextLine(const QString& line, RNamedTextLine& read)
{
    // An empty or one-character line cannot hold a key, so it is refused before the search.
    if (line.size() <= 1)
        return false;
    const qsizetype percent = line.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return false;
    // The first character is skipped without being checked; Rebuild always writes '^' there.
    read.Key = line.mid(1, percent - 1);
    // A '%' that ends the line means no value, which is different from a value that is only a
    // space.
    read.HasValue = percent < line.size() - 1;
    read.Value = line.mid(percent + 1);
    return true;
}

namespace {

// Angle brackets are refused, and so is any character that IsEncodable rejects.
bool Refused(QChar c)
{
    return c == QLatin1Char('<') || c == QLatin1Char('>') || !IsEncodable(QString(c));
}

}  // namespace

// There is no Intermediate state: a single refused character makes the whole input Invalid, so a
// typed or pasted refused character is not taken into the field.
QValidator::State TNamedTextValidator::validate(QString& input, int&) const
{
    for (const QChar c : input)
        if (Refused(c))
            return Invalid;
    return Acceptable;
}

// Drops refused characters instead of rejecting the text. Fill uses it on text read from the list,
// since the validator only checks what is typed.
QString TNamedTextValidator::Clean(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text)
        if (!Refused(c))
            clean += c;
    return clean;
}

// The 18 entries are key, field object name, label and start text, and their order is the slot
// order of lastStamp. An empty label adds no caption, so the field reads as the second line of the
// entry before it.
const std::vector<RNamedTextKey>& StampKeys()
{
    static const std::vector<RNamedTextKey> keys = {
        {"предприятие", "eOrg", "Название организации", ""},
        {"директор", "eDir", "Директор", ""},
        {"исполнитель1", "eIsp1", "Исполнитель1", ""},
        {"исполнитель2", "eIsp2", "Исполнитель2", ""},
        {"исполнитель3", "eIsp3", "Исполнитель3", ""},
        {"исполнитель4", "eIsp4", "Исполнитель4", ""},
        {"заказчик", "eZakazch", "Заказчик", ""},
        {"заказ", "eZak", "Заказ", ""},
        {"объект1", "eObj1", "Объект", ""},
        {"объект2", "eObj2", "", ""},
        {"планшеты1", "ePlans1", "Планшеты", ""},
        {"планшеты2", "ePlans2", "", ""},
        {"чертеж1", "ech1", "Чертеж", ""},
        {"чертеж2", "eCh2", "", ""},
        {"масштаб", "eScale", "Масштаб", ""},
        {"лист", "ePage", "Лист", ""},
        {"листов", "ePages", "Листов", ""},
        {"дата", "eDate", "Дата", ""}};
    return keys;
}

// Of the 21 entries, TFormRamka lays out 0 to 12 as rows, 13 to 16 in the coordinates box and 17
// to 20 in the neighbours box.
const std::vector<RNamedTextKey>& RamkaKeys()
{
    // The x and y of the corner keys are Latin letters, the rest Cyrillic.
    static const std::vector<RNamedTextKey> keys = {
        {"предприятие", "eOrg", "Название организации", ""},
        {"директор", "eDir", "Директор", ""},
        {"инженер", "eInj", "Инженер", ""},
        {"объект", "eObj", "Объект", ""},
        {"масштаб", "eScale", "Масштаб", "1:500"},
        {"год съемки", "eYear", "год съемки", "Съемка 2006г."},
        {"система высот", "eH", "система высот", "система высот Балтийская"},
        {"в сантиметре метров", "eSM", "В сантиметре метров", "в 1 сантиметре 5 метров"},
        {"система координат", "eCoord", "Система координат", "местная"},
        {"административный участок", "eAdm", "административный участок", "РОССИЯ, Ростовская область"},
        {"номенклатура", "eNom", "номенклатура", ""},
        {"гриф", "eGrif", "Гриф", ""},
        {"высота сечения", "eSech", "высота сечения", "сплошные горизонтали проведены через 0.5 метра"},
        {"xсев", "eXsev", "север", ""},
        {"xюг", "eXug", "юг", ""},
        {"yзап", "eYzap", "запад", ""},
        {"yвост", "eYvost", "восток", ""},
        {"номсев", "eNomSev", "верхний", ""},
        {"номюг", "eNomUg", "нижний", ""},
        {"номзап", "eNomZap", "левый", ""},
        {"номвост", "eNomVost", "правый", ""}};
    return keys;
}

// ---- The text windows ------------------------------------------------------------------

namespace {

// RowStep is the vertical distance between consecutive fields; EditHeight is the height of each
// field and caption.
constexpr int RowStep = 26;
constexpr int EditHeight = 21;

// The button returns mrOk and is the default, so Enter also ends the window with mrOk.
QPushButton* DoneButton(TDialogBase* window, const QRect& at)
{
    // Laid out from the top: the window takes its size from the rows above the button.
    QPushButton* button = window->AddButton(QStringLiteral("Готово"), at, mrOk, Qt::LeftEdge | Qt::TopEdge);
    button->setObjectName(QStringLiteral("Button1"));
    button->setDefault(true);
    return button;
}

}  // namespace

// Fields starts with one null per key, and AddField fills it. Fill and Rebuild dereference every
// slot, so each subclass adds a field for every key.
TNamedTextForm::TNamedTextForm(const std::vector<RNamedTextKey>& keys, QWidget* parent)
    : TDialogBase(parent), Keys(keys), Fields(keys.size(), nullptr)
{
}

// A linear search by key; it returns nullptr for a key that is not in the table.
QLineEdit* TNamedTextForm::Field(const QString& key) const
{
    for (std::size_t i = 0; i < Keys.size(); ++i)
        if (key == QString::fromUtf8(Keys[i].Key))
            return Fields[i];
    return nullptr;
}

// The field starts disabled and holds its key's start text. Only Fill enables it, when the list
// names that key.
QLineEdit* TNamedTextForm::AddField(QWidget* parent, int index, const QString& label, int top,
                                    int labelWidth, int editWidth)
{
    const RNamedTextKey& key = Keys[std::size_t(index)];
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label, parent);
        caption->setGeometry(8, top, labelWidth, EditHeight);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(key.Field));
    edit->setValidator(new TNamedTextValidator(edit));
    edit->setText(QString::fromUtf8(key.Start));
    // A key the list never mentions stays disabled, so Rebuild leaves it out of the list.
    edit->setEnabled(false);
    edit->setGeometry(12 + labelWidth, top, editWidth, EditHeight);
    Fields[std::size_t(index)] = edit;
    return edit;
}

TFormStamp::TFormStamp(QWidget* parent) : TNamedTextForm(StampKeys(), parent)
{
    setObjectName(QStringLiteral("TFormStamp"));
    setWindowTitle(QStringLiteral("Настройка штампа"));
    constexpr int width = 420;
    constexpr int labelWidth = 136;
    // The edit width is 420 - 16 - 136 - 24 = 244 pixels.
    constexpr int editWidth = width - 16 - labelWidth - 24;
    const auto group = [&](const QString& title, int first, int last, int top) {
        auto* box = new QGroupBox(title, this);
        // The height is the title, then one RowStep per row, then a margin. For "Организация"
        // (rows 0 to 5) that is 22 + 6*26 + 4 = 182, so the box ends at 8 + 182 = 190.
        const int height = 22 + (last - first + 1) * RowStep + 4;
        Place(box, QRect(8, top, width - 16, height));
        for (int i = first; i <= last; ++i)
            AddField(box, i, QString::fromUtf8(Keys[std::size_t(i)].Label), 22 + (i - first) * RowStep,
                     labelWidth, editWidth);
        return top + height;
    };
    int bottom = group(QStringLiteral("Организация"), 0, 5, 8);
    // "Объект" holds 12 rows starting at 198, so its height is 22 + 12*26 + 4 = 338 and it ends at
    // 536. The button then sits at y 546 and the client height is 581.
    bottom = group(QStringLiteral("Объект"), 6, 17, bottom + 8);
    Button1 = DoneButton(this, QRect((width - 90) / 2, bottom + 10, 90, 25));
    SetClientSize(width, bottom + 45);
}

// Each line naming a key enables that key's field. The field gets the line's value, or the slot's
// text from lastStamp when the line has none. Unknown keys and unreadable lines are ignored, and
// when a key appears twice the later line wins.
void TFormStamp::Fill(const QStringList& list, const std::array<QString, 18>& lastStamp)
{
    for (const QString& line : list) {
        RNamedTextLine read;
        if (!ReadNamedTextLine(line, read))
            continue;
        for (std::size_t slot = 0; slot < Keys.size(); ++slot) {
            if (read.Key != QString::fromUtf8(Keys[slot].Key))
                continue;
            Fields[slot]->setEnabled(true);
            Fields[slot]->setText(TNamedTextValidator::Clean(read.HasValue ? read.Value : lastStamp[slot]));
        }
    }
}

// The list is replaced by the enabled fields in key order, so lines that were unreadable or had
// unknown keys are dropped. An empty field is written with a single space: "^key%" would read back
// with no value and make Fill fall back on lastStamp.
void TFormStamp::Rebuild(QStringList& list, std::array<QString, 18>& lastStamp) const
{
    list.clear();
    for (std::size_t slot = 0; slot < Keys.size(); ++slot) {
        const QLineEdit* field = Fields[slot];
        if (!field->isEnabled())
            continue;
        const QString text = field->text();
        list << QLatin1Char('^') + QString::fromUtf8(Keys[slot].Key) + QLatin1Char('%') +
                    (text.isEmpty() ? QStringLiteral(" ") : text);
        // Only the stamp's own fields: a template with fewer keys keeps the other texts.
        lastStamp[slot] = text;
    }
}

// Rows 0 to 12 start at 10 + i*26. The two boxes start at 10 + 338 + 4 = 352 and are 22 + 104 - 2
// = 124 high.
TFormRamka::TFormRamka(QWidget* parent) : TNamedTextForm(RamkaKeys(), parent)
{
    setObjectName(QStringLiteral("TFormRamka"));
    setWindowTitle(QStringLiteral("Настройка рамки планшета"));
    constexpr int width = 540;
    constexpr int labelWidth = 170;
    for (int i = 0; i <= 12; ++i)
        AddField(this, i, QString::fromUtf8(Keys[std::size_t(i)].Label), 10 + i * RowStep, labelWidth,
                 width - 16 - labelWidth - 4);
    const int top = 10 + 13 * RowStep + 4;
    constexpr int groupHeight = 22 + 4 * RowStep - 2;

    auto* coords = new QGroupBox(QStringLiteral("координаты"), this);
    coords->setObjectName(QStringLiteral("gbCoords"));
    constexpr int coordsWidth = 262;
    Place(coords, QRect(8, top, coordsWidth, groupHeight));
    // Each axis box holds two consecutive keys: X gets xсев and xюг, and Y gets yзап and yвост.
    const auto axis = [&](const QString& title, int first, int left) {
        auto* box = new QGroupBox(title, coords);
        box->setGeometry(left, 18, 120, 22 + 2 * RowStep);
        for (int i = 0; i < 2; ++i)
            AddField(box, first + i, QString::fromUtf8(Keys[std::size_t(first + i)].Label),
                     20 + i * RowStep, 40, 64);
    };
    axis(QStringLiteral("X"), 13, 8);
    axis(QStringLiteral("Y"), 15, 134);

    auto* neighbours = new QGroupBox(QStringLiteral("соседние планшеты"), this);
    neighbours->setObjectName(QStringLiteral("gbNeighbours"));
    // This is 540 - 16 - 262 - 8 = 254 pixels, which leaves each neighbour field 254 - 64 - 24 =
    // 166 pixels wide.
    constexpr int neighboursWidth = width - 16 - coordsWidth - 8;
    Place(neighbours, QRect(8 + coordsWidth + 8, top, neighboursWidth, groupHeight));
    for (int i = 0; i < 4; ++i)
        AddField(neighbours, 17 + i, QString::fromUtf8(Keys[std::size_t(17 + i)].Label),
                 22 + i * RowStep, 64, neighboursWidth - 64 - 12 - 12);

    // The bottom is 352 + 124 = 476, so the button sits at y 486 and the client height is 521.
    const int bottom = top + groupHeight;
    Button1 = DoneButton(this, QRect((width - 90) / 2, bottom + 10, 90, 25));
    SetClientSize(width, bottom + 45);
}

// Unlike the stamp, a line without a value enables the field but leaves its start text from
// RamkaKeys in place.
void TFormRamka::Fill(const QStringList& list)
{
    for (const QString& line : list) {
        RNamedTextLine read;
        if (!ReadNamedTextLine(line, read))
            continue;
        for (std::size_t i = 0; i < Keys.size(); ++i) {
            if (read.Key != QString::fromUtf8(Keys[i].Key))
                continue;
            Fields[i]->setEnabled(true);
            if (read.HasValue)
                Fields[i]->setText(TNamedTextValidator::Clean(read.Value));
        }
    }
}

// Empty fields, disabled ones included, are set to a single space in the form itself, so every
// line written has a value and Fill will not fall back on the default text.
void TFormRamka::Rebuild(QStringList& list)
{
    list.clear();
    for (QLineEdit* field : Fields)
        if (field->text().isEmpty())
            field->setText(QStringLiteral(" "));
    for (std::size_t i = 0; i < Keys.size(); ++i)
        if (Fields[i]->isEnabled())
            list << QLatin1Char('^') + QString::fromUtf8(Keys[i].Key) + QLatin1Char('%') + Fields[i]->text();
}

// ---- The stamp corners -----------------------------------------------------------------

TFormInpStampLink::TFormInpStampLink(Extended X1, Extended Y1, Extended X2, Extended Y2,
                                     QWidget* parent)
    : TDialogBase(parent)
{
    setObjectName(QStringLiteral("TFormInpStampLink"));
    setWindowTitle(QStringLiteral("Установка штампа"));
    const auto edit = [](QWidget* parent, const char* name, const char* axis, Extended value, int top) {
        auto* label = new QLabel(QString::fromLatin1(axis), parent);
        label->setGeometry(10, top, 16, EditHeight);
        auto* e = new TNumEdit(parent);
        e->setObjectName(QLatin1String(name));
        e->ClearTextIFValueNotFloat = true;
        e->UniversalDecimalSeparator = true;
        e->EnableFloatPrecision = true;
        e->SetNumberOfDecimalDigits(2);
        e->SetFloatValue(value);
        e->setGeometry(30, top, 140, EditHeight);
        return e;
    };
    auto* upper = new QGroupBox(QStringLiteral("Левый верхний угол"), this);
    Place(upper, QRect(8, 8, 184, 84));
    NumEdit1 = edit(upper, "NumEdit1", "X", X1, 24);
    NumEdit2 = edit(upper, "NumEdit2", "Y", Y1, 52);
    auto* lower = new QGroupBox(QStringLiteral("Правый нижний угол"), this);
    Place(lower, QRect(200, 8, 184, 84));
    NumEdit3 = edit(lower, "NumEdit3", "X", X2, 24);
    NumEdit4 = edit(lower, "NumEdit4", "Y", Y2, 52);
    // The button x of 151 is (392 - 90) / 2, which centres it in the 392-pixel client width.
    Button1 = DoneButton(this, QRect(151, 102, 90, 25));
    SetClientSize(392, 136);
    PreviewKeys(this, mrOk, false);
    // Focus starts on the upper-left X, the first of the four edits.
    NumEdit1->setFocus();
}

// ---- Entry routines --------------------------------------------------------------------

TModalResult RunStampDlg(QStringList& list, std::array<QString, 18>& lastStamp)
{
    // Rebuild runs whatever the modal result, so edits made before Esc or the close box also reach
    // the list and lastStamp.
    TFormStamp form(DialogOwner());
    form.Fill(list, lastStamp);
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    form.Rebuild(list, lastStamp);
    return result;
}

TModalResult RunRamkaDlg(QStringList& list)
{
    // As with the stamp, the list is rewritten from the fields even when the window is not ended
    // with "Готово".
    TFormRamka form(DialogOwner());
    form.Fill(list);
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    form.Rebuild(list);
    return result;
}

TModalResult RunInpStampLink(Extended& X1, Extended& Y1, Extended& X2, Extended& Y2)
{
    // The four edits start with the caller's corners. All four values are read back after the
    // window closes, whatever the result.
    TFormInpStampLink form(X1, Y1, X2, Y2, DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    X1 = form.NumEdit1->FloatValue();
    Y1 = form.NumEdit2->FloatValue();
    X2 = form.NumEdit3->FloatValue();
    Y2 = form.NumEdit4->FloatValue();
    return result;
}

// After this call, the program's dialog hooks for the stamp, the frame and the stamp corners lead
// to the three entry routines above.
void InstallStampDialogWindows()
{
    TProgramDialogHooks& h = ProgramDialogHooks();
    h.StampDlg = RunStampDlg;
    h.RamkaDlg = RunRamkaDlg;
    h.InpStampLink = RunInpStampLink;
}
