/*
 * Builds the three modal windows used to assemble a traverse from a total-station file: the
 * closure type, an ordered pick of point names, and the choice of sights at one station. Each free
 * function makes its dialog on the stack under Owner(), runs ShowModal and then copies the result
 * out, whether or not the answer was OK. The station window works in steps. A click on a station
 * fills Observations and the measurement list from the file lines after that station's record. The
 * add buttons copy the selected observation into Chosen and into a row of read-only fields, and
 * recompute the angle. Done checks the required sides, and Answer reads the numbers back from the
 * fields.
 */
#include "survey/traverse/TheoDialogs.h"

#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ServDialogs.h"
#include "foundation/StringNum.h"
#include "survey/TraverseTable.h"
#include "survey/tacheo/TaheoCalc.h"
#include "ui/WindowTitle.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Auto-default is off, so a focused button does not become the default that Enter would press;
// each window handles Enter itself.
QPushButton* Button(QWidget* parent, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Never a window on its way out: a dialog on the stack given one would be freed with it.
QWidget* Owner() { return DialogOwner(); }

// A number as the fields show it, in the program's decimal separator.
QString FieldText(Extended v, int decimals)
{
    // QString::number with 'f' always writes '.', which is then swapped for the program's
    // separator. For example, 12.5 with 3 decimals gives "12.500", or "12,500" when the separator
    // is a comma.
    return QString::number(double(v), 'f', decimals).replace(QLatin1Char('.'), DecimalSeparator);
}

// For example, 60 degrees gives π/3, whose cosine is 0.5.
Extended Radians(Extended degrees) { return degrees * Extended(M_PI) / 180; }

// What the list and the fields show for a sight without distance.
QString NoDistance() { return QStringLiteral("нет"); }

} // namespace

// ---- closure type ----

TFormSelectTheoTypeDialog::TFormSelectTheoTypeDialog(QWidget* parent) : TDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Определите тип замыкания теодолитного хода "));
    auto* all = new QVBoxLayout(this);
    RadioButton1 = new QRadioButton(QStringLiteral("Координаты и азимут"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("Координаты"), this);
    RadioButton3 = new QRadioButton(QStringLiteral("Висячий ход"), this);
    // The first button starts checked, so ClosureType gives 1 unless the user changes it.
    RadioButton1->setChecked(true);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        all->addWidget(r);
    auto* done = Button(this, QStringLiteral("Готово"), "BitBtn1");
    connect(done, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(done);
    all->addLayout(row);
    PreviewEnterEsc();
    setMinimumWidth(330);
    WidenToTitle(*this);
}

int TFormSelectTheoTypeDialog::ClosureType() const
{
    // The third button is tested first, then the second; when neither is checked the result is 1.
    return RadioButton3->isChecked() ? 3 : RadioButton2->isChecked() ? 2 : 1;
}

TModalResult SelectTheoTypeDlg(int& type)
{
    TFormSelectTheoTypeDialog form(Owner());
    const TModalResult result = form.ShowModal();
    // The type is written even when the window was cancelled, taken from whichever button is
    // checked.
    type = form.ClosureType();
    return result;
}

// ---- ordered pick ----

TFormCollectSLFromSLDialog::TFormCollectSLFromSLDialog(QWidget* parent) : TDialogBase(parent)
{
    Memo1 = new TMessageMemo(this);
    Memo1->SetTextColor(QColor(0, 128, 0));
    // The memo holds the hint; its height is six text lines plus a margin.
    Memo1->setFixedHeight(6 * TextHeight() + 8);
    ListBox1 = new QListWidget(this);
    ListBox2 = new QListWidget(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn2 = Button(this, QStringLiteral("Добавить -->"), "BitBtn2");
    BitBtn3 = Button(this, QStringLiteral("Добавить -->"), "BitBtn3");
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("X"));
    auto* done = Button(this, QStringLiteral("Готово"), "BitBtn1");

    auto* grid = new QGridLayout;
    grid->addWidget(ListBox1, 0, 0);
    auto* mid = new QVBoxLayout;
    mid->addStretch(1);
    mid->addWidget(BitBtn2);
    mid->addStretch(1);
    grid->addLayout(mid, 0, 1);
    grid->addWidget(ListBox2, 0, 2);
    grid->addWidget(Edit1, 1, 0);
    grid->addWidget(BitBtn3, 1, 1);
    auto* right = new QHBoxLayout;
    right->addWidget(SpeedButton1);
    right->addStretch(1);
    right->addWidget(done);
    grid->addLayout(right, 1, 2);
    auto* all = new QVBoxLayout(this);
    all->addWidget(Memo1);
    all->addLayout(grid, 1);

    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // A double-click on a source name adds it just as the add button does.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(done, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    PreviewEnterEsc();
    resize(520, 420);
}

void TFormCollectSLFromSLDialog::BitBtn2Click()
{
    const QList<QListWidgetItem*> picked = ListBox1->selectedItems();
    // The current item is preferred when it is selected; otherwise the first selected item is
    // used, and nothing is added with no selection. The same name may be added any number of
    // times.
    if (ListBox1->currentItem() && ListBox1->currentItem()->isSelected())
        ListBox2->addItem(ListBox1->currentItem()->text());
    else if (!picked.isEmpty())
        ListBox2->addItem(picked.first()->text());
}

// The typed text is added as it stands, empty text included.
void TFormCollectSLFromSLDialog::BitBtn3Click() { ListBox2->addItem(Edit1->text()); }

void TFormCollectSLFromSLDialog::SpeedButton1Click() { ListBox2->clear(); }

TModalResult CollectSLFromSLDlg(const QStringList& source, QStringList& result,
                                const QString& caption, const QString& hint)
{
    TFormCollectSLFromSLDialog form(Owner());
    form.setWindowTitle(caption);
    // Each part of the hint between carriage returns becomes one memo line.
    form.Memo1->SetLines(hint.split(QLatin1Char('\r')));
    form.ListBox1->addItems(source);
    const TModalResult answer = form.ShowModal();
    // The picks are copied in list order even on cancel, so the caller must check the returned
    // answer.
    result.clear();
    for (int i = 0; i < form.ListBox2->count(); ++i)
        result << form.ListBox2->item(i)->text();
    return answer;
}

// ---- station ----

QString TFormTheoStantionDialog::ObservationLine(const RObservation& o)
{
    // AngleTexts gives the degree, minute and second parts; value() yields an empty string for any
    // missing part.
    const QStringList angle = TTraverseTable::AngleTexts(o.Circle);
    // The slope is rounded to 8 significant digits before formatting; for example, 123.456789012
    // becomes 123.45679.
    const Extended slope = QString::number(double(o.Slope), 'g', 8).toDouble();
    return o.Target + QStringLiteral("    (ГК=") + angle.value(0) + QStringLiteral("°") + angle.value(1)
           + "'" + angle.value(2) + "\"" + QStringLiteral("  S=")
           + (o.HasDistance ? TTraverseTable::LengthText(slope) : NoDistance()) + ")";
}

TFormTheoStantionDialog::TFormTheoStantionDialog(const TTotalStationFile& file, const QString& prev,
                                                 const QString& cur, const QString& next,
                                                 bool single, RTheoLegs legs, QWidget* parent)
    : TDialogBase(parent), File(file), Names{prev, cur, next}, Single(single), Legs(legs)
{
    setWindowTitle(QStringLiteral("выбор измерений для точки хода"));
    Memo1 = new TMessageMemo(this);
    if (single)
        Memo1->SetLines({QStringLiteral("1.Выберете текущую точку из раздела \"Станции\","),
                         QStringLiteral("2.Из раздела \"Измерения\"  выберете точку и нажмите \"Добавить\""),
                         QStringLiteral("4.Нажмите \"Готово\"")});
    else
        Memo1->SetLines(
            {QStringLiteral("1.Выберете текущую точку из раздела \"Станции\","),
             QStringLiteral("2.Из раздела \"Измерения\"  выберете предыдущую точку и нажмите "
                            "\"Добавить предыдущую\""),
             QStringLiteral("3.Из раздела \"Измерения\" выберете следующую точку и нажмите "
                            "\"Добавить следующую\""),
             QStringLiteral("4.Нажмите \"Готово\"")});
    Memo1->setFixedHeight(5 * TextHeight() + 8);

    auto* names = new QGridLayout;
    const QString labels[3] = {QStringLiteral("предыдущая точка"), QStringLiteral("текущая точка"),
                               QStringLiteral("следующая точка")};
    const QString values[3] = {prev, cur, next};
    // Three caption and bold name pairs fill columns 0 to 5; in single mode the next point's pair
    // is hidden.
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(labels[i], this);
        auto* value = new QLabel(values[i], this);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        names->addWidget(caption, 0, 2 * i);
        names->addWidget(value, 0, 2 * i + 1);
        if (i == 2 && single) {
            caption->hide();
            value->hide();
        }
    }
    // The stretch after the last column keeps the pairs packed to the left.
    names->setColumnStretch(5, 1);

    TextListBox1 = new QListWidget(this);
    TextListBox1->setObjectName(QStringLiteral("TextListBox1"));
    TextListBox1->addItems(file.StationNames);
    TextListBox2 = new QListWidget(this);
    TextListBox2->setObjectName(QStringLiteral("TextListBox2"));
    BitBtn2 = Button(this, single ? QStringLiteral("Добавить") : QStringLiteral("Добавить предыдущую"),
                     "BitBtn2");
    BitBtn3 = Button(this, QStringLiteral("Добавить следующую"), "BitBtn3");
    BitBtn3->setVisible(!single);
    BitBtn1 = Button(this, QStringLiteral("Готово"), "BitBtn1");

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Станции"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Измерения"), this), 0, 1);
    lists->addWidget(TextListBox1, 1, 0);
    lists->addWidget(TextListBox2, 1, 1);
    auto* adds = new QHBoxLayout;
    adds->addWidget(BitBtn2);
    adds->addWidget(BitBtn3);
    adds->addStretch(1);
    lists->addLayout(adds, 2, 1);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(1, 2);

    auto* chosen = new QGroupBox(QStringLiteral("Выбранные данные"), this);
    auto* panel = new QGridLayout(chosen);
    const QString heads[4] = {QStringLiteral("горизонтальный круг"), QStringLiteral("вертикальный круг"),
                              QStringLiteral("наклонное расстояние"),
                              QStringLiteral("горизонтальное проложение")};
    const char* fieldNames[2][4] = {{"nePrevHz", "nePrevV", "nePrevS", "nePrevD"},
                                    {"neNextHz", "neNextV", "neNextS", "neNextD"}};
    auto field = [this](const char* name) {
        auto* e = new QLineEdit(FieldText(0, 0), this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    // The previous side uses rows 0 and 1, and the next side rows 4 and 5, with the name in column
    // 0 and the four fields in columns 1 to 4. Rows 2 and 3 hold the current point and the angle.
    for (int side = 0; side < 2; ++side) {
        const int row = side == 0 ? 0 : 4;
        panel->addWidget(new QLabel(side == 0 ? prev : next, chosen), row, 0);
        for (int f = 0; f < 4; ++f) {
            auto* head = new QLabel(heads[f], chosen);
            Fields[side][f] = field(fieldNames[side][f]);
            // Angles are shown to 5 decimals and distances to 3, the same precision Answer later
            // reads back.
            Fields[side][f]->setText(FieldText(0, f < 2 ? 5 : 3));
            panel->addWidget(head, row, f + 1);
            panel->addWidget(Fields[side][f], row + 1, f + 1);
            if (side == 1 && single) {
                head->hide();
                Fields[side][f]->hide();
            }
        }
    }
    if (single)
        panel->itemAtPosition(4, 0)->widget()->hide();
    panel->addWidget(new QLabel(cur, chosen), 2, 0);
    auto* angleHead = new QLabel(QStringLiteral("ГУ"), chosen);
    neAngle = field("neAngle");
    neAngle->setText(FieldText(0, 5));
    panel->addWidget(angleHead, 2, 1);
    panel->addWidget(neAngle, 3, 1);
    angleHead->setVisible(!single);
    neAngle->setVisible(!single);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);

    auto* all = new QVBoxLayout(this);
    all->addWidget(Memo1);
    all->addLayout(names);
    all->addLayout(lists, 1);
    all->addWidget(chosen);
    all->addLayout(bottom);

    connect(TextListBox1, &QListWidget::itemClicked, this, [this] { TextListBox1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Enter and Return go through the Done checks rather than closing the window directly; Escape
    // cancels.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                [this] { BitBtn1Click(); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { SetModalResult(mrCancel); });
    resize(720, 560);
}

void TFormTheoStantionDialog::TextListBox1Click()
{
    // Both lists are cleared together so that list rows and Observations stay index-aligned, which
    // TakeObservation relies on.
    Observations.clear();
    TextListBox2->clear();
    const int station = TextListBox1->currentRow();
    // The list row indexes StationPositions, so station names and positions must be in the same
    // order. With no valid row, both lists stay empty.
    if (station < 0 || station >= File.StationPositions.size())
        return;
    // The scan starts on the line after the station's own record.
    const int first = File.StationPositions[station] + 1;
    // A field that is no number, or one beyond what it can mean (a circle reading of
    // sixteen digits), leaves its observation out and is named by its line.
    QStringList unread, outOfRange;
    for (int i = first; i < File.Lines.size(); ++i) {
        const QString& line = File.Lines[i];
        const QString code = SdrRecordCode(line);
        // The next station record ends this station's sights; only 09F1 records are taken as
        // observations.
        if (code == u"02TP")
            break;
        if (code != u"09F1")
            continue;
        RObservation o;
        o.Target = SdrToPoint(line);
        using UnitInputTaheo::CheckStationField;
        using UnitInputTaheo::TFieldCheck;
        using UnitInputTaheo::TStationField;
        // A sight of angles only (the backsight) still gives its direction.
        const QString slope = SdrSlopeDistance(line);
        // An empty slope field counts as a passing check in the list below, and Slope stays 0.
        o.HasDistance = !slope.isEmpty();
        Extended zenith = 0;
        // All three fields are checked before any is used, so a failing line is reported only
        // once.
        const TFieldCheck checks[] = {
            o.HasDistance ? CheckStationField(slope, TStationField::SlopeDistance, o.Slope)
                          : TFieldCheck::Value,
            CheckStationField(SdrVerticalAngle(line), TStationField::ZenithAngle, zenith),
            CheckStationField(SdrHorizontalAngle(line), TStationField::CircleReading, o.Circle)};
        // A non-numeric field takes precedence over an out-of-range one. Lines are named by their
        // 1-based number, i + 1.
        if (std::find(std::begin(checks), std::end(checks), TFieldCheck::NotNumber) != std::end(checks)) {
            unread << QString::number(i + 1);
            continue;
        }
        if (std::find(std::begin(checks), std::end(checks), TFieldCheck::OutOfRange) != std::end(checks)) {
            outOfRange << QString::number(i + 1);
            continue;
        }
        // For example, a zenith angle of 88.5 gives an elevation of 1.5.
        o.Elevation = 90 - zenith;
        Observations.push_back(o);
        TextListBox2->addItem(ObservationLine(o));
    }
    // The warnings come after the scan, at most one of each kind, each listing all of its lines.
    if (!unread.isEmpty())
        MessageDlg(QStringLiteral("Измерения не прочитаны (поле не является числом), строки файла: ")
                       + unread.join(QStringLiteral(", ")),
                   mtWarning);
    if (!outOfRange.isEmpty())
        MessageDlg(QStringLiteral("Измерения не прочитаны (расстояние вне пределов от 0 до 100000 м "
                                  "или угол вне пределов от 0 до 360°), строки файла: ")
                       + outOfRange.join(QStringLiteral(", ")),
                   mtWarning);
}

Extended TFormTheoStantionDialog::FieldValue(const QLineEdit* e) const
{
    try {
        // Text that StrToFlt cannot parse, such as the no-distance word, reads as 0.
        return StrToFlt(e->text());
    } catch (const Exception&) {
        return 0;
    }
}

void TFormTheoStantionDialog::TakeObservation(int side)
{
    const int index = TextListBox2->currentRow();
    // A selected current row is required; its index addresses Observations directly.
    if (index < 0 || index >= int(Observations.size()) || !TextListBox2->currentItem()->isSelected())
        return;
    const RObservation& o = Observations[size_t(index)];
    QLineEdit* const* f = Fields[side];
    f[0]->setText(FieldText(o.Circle, 5));
    f[1]->setText(FieldText(o.Elevation, 5));
    if (o.HasDistance) {
        f[2]->setText(FieldText(o.Slope, 3));
        // The horizontal distance is computed from the shown, rounded values, so it matches the
        // fields. For example, a slope of 100.000 at an elevation of 2.00000 gives 99.939.
        f[3]->setText(FieldText(FieldValue(f[2]) * std::cos(Radians(FieldValue(f[1]))), 3));
    } else {
        // Both distance fields show the no-distance word, which FieldValue and Answer read as 0.
        f[2]->setText(NoDistance());
        f[3]->setText(NoDistance());
    }
    Taken[side] = true;
    Chosen[side] = o;
    // The angle is the next circle reading less the previous one, wrapped into 0 to 360. For
    // example, previous 350 and next 20 give -330, then 30. Until the next side is taken, its
    // field reads 0, so the angle shown is provisional.
    Extended angle = FieldValue(Fields[1][0]) - FieldValue(Fields[0][0]);
    if (angle < 0)
        angle += 360;
    neAngle->setText(FieldText(angle, 5));
}

void TFormTheoStantionDialog::BitBtn2Click() { TakeObservation(0); }

void TFormTheoStantionDialog::BitBtn3Click() { TakeObservation(1); }

void TFormTheoStantionDialog::BitBtn1Click()
{
    // Single mode needs only the previous side; otherwise both sides must be taken.
    if (!Taken[0] || (!Single && !Taken[1])) {
        MessageDlg(QStringLiteral("Не выбраны измерения!"), mtWarning);
        return;
    }
    // Only a side that Legs marks as a leg must carry a distance. Names[side] and Names[side + 1]
    // are that leg's two ends.
    for (int side = 0; side < (Single ? 1 : 2); ++side)
        if ((side == 0 ? Legs.Prev : Legs.Next) && !Chosen[side].HasDistance) {
            MessageDlg(QStringLiteral("Измерение на точку %1 не содержит расстояния, а оно нужно "
                                      "для стороны хода %2 - %3")
                           .arg(Chosen[side].Target, Names[side], Names[side + 1]),
                       mtWarning);
            return;
        }
    SetModalResult(mrOk);
}

RTheoStationAnswer TFormTheoStantionDialog::Answer() const
{
    RTheoStationAnswer a;
    // The values are read from the field texts, so they carry the shown rounding. A side without
    // distance gives a slope of 0, and the horizontal distances are not returned.
    a.PrevSlope = FieldValue(Fields[0][2]);
    a.PrevElevation = FieldValue(Fields[0][1]);
    a.Angle = FieldValue(neAngle);
    a.NextSlope = FieldValue(Fields[1][2]);
    a.NextElevation = FieldValue(Fields[1][1]);
    return a;
}

TModalResult TheoStantionDlg(const TTotalStationFile& file, const QString& prev,
                             const QString& cur, const QString& next, bool single,
                             const RTheoLegs& legs, RTheoStationAnswer& answer)
{
    TFormTheoStantionDialog form(file, prev, cur, next, single, legs, Owner());
    const TModalResult result = form.ShowModal();
    // The answer is filled even on cancel, from whatever the fields show.
    answer = form.Answer();
    return result;
}
