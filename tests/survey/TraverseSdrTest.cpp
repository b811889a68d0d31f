// The traverse built from an SDR file with scripted answers in the three small windows:
// the names, left angles and mean distances written into the table, the station window's
// own arithmetic, the picks and answers that stop the fill, and the three windows shown
// whole. Setting VELMORA_PNG_DIR writes them there as PNGs.
#include "SurveyTestSupport.h"
#include "mainwindow/file/FileDialogs.h"
#include "support/ModalScript.h"
#include "survey/UnitTheodolit.h"
#include "survey/traverse/TheoDialogs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(VELMORA_TEST_FIXTURES "/survey/") + QString::fromUtf8(name);
}

// ASSERT_NE inside a void helper returns only from the helper, so a missing button fails the test
// without the click being attempted on a null pointer.
void Press(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

// The closure type chosen and confirmed.
TModalScript::TStep ChooseType(int type)
{
    // The step runs later, when the type window opens, so the type is captured by value; it is
    // 1-based, and 1 to 3 pick RadioButton1 to RadioButton3.
    return [type](QWidget* w) {
        auto* form = qobject_cast<TFormSelectTheoTypeDialog*>(w);
        QRadioButton* const radios[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
        radios[type - 1]->setChecked(true);
        // Guards the window's title, which its 330 pixels cut under a window manager.
        LookAtWindow(*w, "traverse-type");
        Press(w, "BitBtn1");
    };
}

// The points picked from the list when offered there, else typed into the edit.
TModalScript::TStep Pick(QStringList names, QStringList* offered = nullptr)
{
    // Each name is added in the order given, through the list with BitBtn2Click when the list
    // holds it exactly, otherwise typed into Edit1 and added with BitBtn3Click; offered receives
    // the list as it stood before any pick.
    return [names, offered](QWidget* w) {
        auto* form = qobject_cast<TFormCollectSLFromSLDialog*>(w);
        if (offered)
            for (int i = 0; i < form->ListBox1->count(); ++i)
                *offered << form->ListBox1->item(i)->text();
        for (const QString& name : names) {
            const QList<QListWidgetItem*> found = form->ListBox1->findItems(name, Qt::MatchExactly);
            if (found.isEmpty()) {
                form->Edit1->setText(name);
                form->BitBtn3Click();
            } else {
                form->ListBox1->setCurrentItem(found.first());
                form->BitBtn2Click();
            }
        }
        LookAtWindow(*w, "traverse-pick");
        Press(w, "BitBtn1");
    };
}

// Station station of the file, observation prev to the previous point and next (or -1)
// to the next one.
TModalScript::TStep Station(int station, int prev, int next, const char* review = nullptr)
{
    // The station row loaded with TextListBox1Click fills TextListBox2 with that station's
    // observations; prev is added with BitBtn2Click, and next with BitBtn3Click unless it is -1,
    // as at the last station of an open traverse.
    return [=](QWidget* w) {
        auto* form = qobject_cast<TFormTheoStantionDialog*>(w);
        form->TextListBox1->setCurrentRow(station);
        form->TextListBox1Click();
        form->TextListBox2->setCurrentRow(prev);
        form->BitBtn2Click();
        if (next >= 0) {
            form->TextListBox2->setCurrentRow(next);
            form->BitBtn3Click();
        }
        if (review)
            LookAtWindow(*w, review);
        Press(w, "BitBtn1");
    };
}

class TraverseSdrRun : public ::testing::Test {
protected:
    // Every test here runs without real windows: the file hook returns FileName, and the message
    // hooks record their text and answer mrOk so that nothing waits for a user.
    void SetUp() override
    {
        SavedFiles = FileDialogHooks();
        // FileName is read when the hook is called, not when it is installed, so a test can change
        // it later; an empty name reports the file dialog as cancelled.
        FileDialogHooks().OpenFileName = [this](const QString& title, const QString& filter, QString& name) {
            Titles << title + "|" + filter;
            name = FileName;
            return !FileName.isEmpty();
        };
        TDialogHooks hooks;
        hooks.ShowMsg = [this](const QString& caption, const QString& text) {
            Shown << caption + "|" + text;
            return mrOk;
        };
        hooks.MessageDlg = [this](const QString& text, TMsgDlgType) {
            Shown << text;
            return mrOk;
        };
        // The dialog hooks stay in force for as long as Scope lives, while TearDown itself
        // restores only the file hooks.
        Scope = std::make_unique<TScopedDialogHooks>(hooks);
    }
    void TearDown() override { FileDialogHooks() = SavedFiles; }

    QString FileName = Fixture("traverse.sdr");
    QStringList Titles, Shown;
    TFileDialogHooks SavedFiles;
    std::unique_ptr<TScopedDialogHooks> Scope;
};

// The cells come back in the order the columns are listed, so the lists for several rows can be
// joined and compared as one.
QStringList Cells(const TTraverseTable& t, int row, std::initializer_list<int> cols)
{
    QStringList out;
    for (const int c : cols)
        out << t.Cell(row, c);
    return out;
}

} // namespace

TEST_F(TraverseSdrRun, ClosedTraverseIsFilledAndComputesAsTypedByHand)
{
    const TLaptopScreen laptop;
    TFormTheodolit form;
    QStringList offered;
    TModalScript script;
    script.Then("TFormSelectTheoTypeDialog", ChooseType(1))
        .Then("TFormCollectSLFromSLDialog", Pick({"A", "B", "P1", "P2", "C", "D"}, &offered))
        .Then("TFormTheoStantionDialog", Station(0, 0, 1, "traverse-station"))
        .Then("TFormTheoStantionDialog", Station(1, 0, 1))
        .Then("TFormTheoStantionDialog", Station(2, 0, 1))
        .Then("TFormTheoStantionDialog", Station(3, 0, 1));
    // One click runs the whole chain: file dialog, type window, pick window, then one station
    // window for each of B, P1, P2 and C, the four points whose angles land on rows 3, 5, 7 and 9.
    form.ExSpeedButton1Click();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join("\n").toStdString();
    EXPECT_EQ(Titles.value(0), QStringLiteral("Открыть файл|Рез.изм.Sokkia 610 (sdr) (*.sdr)"));
    // The list offers the points in the file's order, not in the order they are picked.
    EXPECT_EQ(offered, QStringList({"B", "P1", "P2", "C", "A", "D"}));

    const TTraverseTable& t = form.Table;
    EXPECT_EQ(form.PointsCount->value(), 2);
    ASSERT_EQ(t.RowCount(), 13);
    EXPECT_EQ(Cells(t, 1, {0}) + Cells(t, 3, {0}) + Cells(t, 5, {0}) + Cells(t, 7, {0}) +
                  Cells(t, 9, {0}) + Cells(t, 11, {0}),
              QStringList({"A", "B", "P1", "P2", "C", "D"}));
    EXPECT_EQ(Cells(t, 3, {1, 2, 3}), QStringList({"+38", "28", "28"}));
    // The fill writes the left angle unpadded and positive: the hand book's -140°56'00" plus 360°
    // gives the +219°04'00" written here.
    EXPECT_EQ(Cells(t, 5, {1, 2, 3}), QStringList({"+219", "4", "0"}));
    EXPECT_EQ(Cells(t, 7, {1, 2, 3}), QStringList({"+131", "31", "24"}));
    EXPECT_EQ(Cells(t, 9, {1, 2, 3}), QStringList({"+158", "5", "47"}));   // 350° back, 148° on
    EXPECT_EQ(t.Cell(4, 8), QStringLiteral("242.731"));   // the back sight at a zenith of 92°
    EXPECT_EQ(t.Cell(6, 8), QStringLiteral("247.828"));   // 247.830 and 247.826
    EXPECT_EQ(t.Cell(8, 8), QStringLiteral("238.369"));
    // Row 2 (A to B) and row 10 (C to D) lie between orientation points, so they carry no
    // distance, and row 11 is D's own row.
    for (const int r : {2, 10, 11})
        EXPECT_EQ(t.Cell(r, 8), QString()) << r;
    for (const int c : {4, 5, 6, 7})
        EXPECT_EQ(t.Cell(4, c), QString()) << c;

    // With the source coordinates, "Расчет" gives what the field book typed by hand gives.
    TTraverseTable hand(2);
    struct RTyped { int r, c; const char* text; };
    const RTyped sources[] = {
        {1, 22, "6100500.000"}, {1, 23, "4300200.000"}, {3, 22, "6100000.000"}, {3, 23, "4300000.000"},
        {9, 22, "6100230.560"}, {9, 23, "4300640.210"}, {11, 22, "6100700.000"}, {11, 23, "4300900.000"}};
    const RTyped book[] = {
        {1, 0, "A"}, {3, 0, "B"}, {3, 1, "+38"}, {3, 2, "28"}, {3, 3, "28"}, {4, 8, "242.731"},
        {5, 0, "P1"}, {5, 1, "-140"}, {5, 2, "56"}, {5, 3, "00"}, {6, 8, "247.828"},
        {7, 0, "P2"}, {7, 1, "+131"}, {7, 2, "31"}, {7, 3, "24"}, {8, 8, "238.369"},
        {9, 0, "C"}, {9, 1, "+158"}, {9, 2, "05"}, {9, 3, "47"}, {11, 0, "D"}};
    // Both tables get the same source coordinates; the hand table also gets the book's angles,
    // zero-padded as "05" and "00" where the fill wrote "5" and "0".
    for (const RTyped& s : sources) {
        hand.SetCell(s.r, s.c, QString::fromUtf8(s.text));
        form.Table.SetCell(s.r, s.c, QString::fromUtf8(s.text));
    }
    for (const RTyped& s : book)
        hand.SetCell(s.r, s.c, QString::fromUtf8(s.text));
    ASSERT_TRUE(hand.ComputeTraverse());
    ASSERT_TRUE(form.Table.ComputeTraverse());
    // Rows 5 and 7 hold P1 and P2, the points whose coordinates the computation produces.
    for (const int r : {5, 7})
        EXPECT_EQ(Cells(form.Table, r, {22, 23}), Cells(hand, r, {22, 23})) << r;
    // Without this check, two empty results would also pass the comparison above.
    EXPECT_FALSE(hand.Cell(5, 22).isEmpty());
}

TEST_F(TraverseSdrRun, OpenTraverseAsksTheLastStationSingle)
{
    TFormTheodolit form;
    bool singleShown = false;
    TModalScript script;
    script.Then("TFormSelectTheoTypeDialog", ChooseType(3))
        .Then("TFormCollectSLFromSLDialog", Pick({"A", "B", "P1", "P2"}))
        .Then("TFormTheoStantionDialog", Station(0, 0, 1))
        .Then("TFormTheoStantionDialog", Station(1, 0, 1))
        .Then("TFormTheoStantionDialog", [&](QWidget* w) {
            auto* station = qobject_cast<TFormTheoStantionDialog*>(w);
            // The single mode is read before the step acts: "Добавить" as the button text, with
            // the second add button and the angle field hidden.
            singleShown = station->BitBtn2->text() == QStringLiteral("Добавить") &&
                          station->BitBtn3->isHidden() && station->neAngle->isHidden();
            // The step is called at once on this window, after the single-mode check.
            Station(2, 0, -1, "traverse-station-single.png")(w);
        });
    form.ExSpeedButton1Click();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(singleShown);
    EXPECT_TRUE(form.RadioButton3->isChecked());
    EXPECT_EQ(form.PointsCount->value(), 2);
    EXPECT_EQ(Cells(form.Table, 3, {1, 2, 3}), QStringList({"+38", "28", "28"}));
    EXPECT_EQ(Cells(form.Table, 5, {1, 2, 3}), QStringList({"+219", "4", "0"}));
    // The last station has no next observation, so its row keeps no angle.
    EXPECT_EQ(Cells(form.Table, 7, {1}), QStringList({""}));
    EXPECT_EQ(form.Table.Cell(4, 8), QStringLiteral("242.731"));
    EXPECT_EQ(form.Table.Cell(6, 8), QStringLiteral("247.828"));
}

TEST_F(TraverseSdrRun, CancelsAndShortPicksStopTheFill)
{
    {   // the type window cancelled: the type it showed is set, nothing else
        TFormTheodolit form;
        form.Table.SetCell(1, 0, QStringLiteral("keep"));
        TModalScript script;
        script.Then("TFormSelectTheoTypeDialog", [](QWidget* w) {
            qobject_cast<TFormSelectTheoTypeDialog*>(w)->RadioButton2->setChecked(true);
            // The radio choice made before Esc is still applied to the form, as checked below,
            // while the table is left as it was.
            Esc(w);
        });
        form.ExSpeedButton1Click();
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(form.RadioButton2->isChecked());
        EXPECT_EQ(form.Table.Cell(1, 0), QStringLiteral("keep"));
    }
    {   // too few points for the type
        TFormTheodolit form;
        TModalScript script;
        script.Then("TFormSelectTheoTypeDialog", ChooseType(1))
            .Then("TFormCollectSLFromSLDialog", Pick({"A", "B", "P1", "C"}));
        form.ExSpeedButton1Click();
        EXPECT_TRUE(script.Done());
        // Type 1 needs at least five points; four were picked, so the fill stops after one message
        // and writes no names.
        EXPECT_EQ(Shown, QStringList({"Проверьте таблицу!|Для этого типа хода нужно выбрать не менее 5 точек"}));
        EXPECT_EQ(form.Table.Cell(1, 0), QString());
        EXPECT_EQ(form.PointsCount->value(), 4);
    }
    {   // the second station cancelled: what the first gave stays
        // The fixture's Shown is shared by all four blocks, so it is cleared before each
        // expectation about it.
        Shown.clear();
        TFormTheodolit form;
        TModalScript script;
        script.Then("TFormSelectTheoTypeDialog", ChooseType(2))
            .Then("TFormCollectSLFromSLDialog", Pick({"A", "B", "P1", "P2", "C"}))
            .Then("TFormTheoStantionDialog", Station(0, 0, 1))
            .Then("TFormTheoStantionDialog", [](QWidget* w) { Esc(w); });
        form.ExSpeedButton1Click();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(Cells(form.Table, 3, {1, 2, 3}), QStringList({"+38", "28", "28"}));
        // After the first station alone, the distance row under B stays empty.
        EXPECT_EQ(form.Table.Cell(4, 8), QString());
        // The picked names are already in the table before any station window answers, so C on row
        // 9 survives the cancel.
        EXPECT_EQ(form.Table.Cell(9, 0), QStringLiteral("C"));
        EXPECT_TRUE(Shown.isEmpty());
    }
    {   // a file the reader refuses
        Shown.clear();
        // No script is set, because the reader's refusal ends the run before any window opens; one
        // message names the file.
        FileName = Fixture("missing.sdr");
        TFormTheodolit form;
        form.ExSpeedButton1Click();
        ASSERT_EQ(Shown.size(), 1);
        EXPECT_TRUE(Shown[0].contains(QStringLiteral("missing.sdr")));
    }
}

namespace {

// An SDR observation from station S: target, slope distance, zenith angle, circle reading.
QString SdrObservation(const char* target, const char* s, const char* v, const char* h)
{
    // Each of the five fields is padded to 16 characters after "09F1"; leftJustified does not cut
    // longer text, so a 16-digit value fills its field exactly.
    return QStringLiteral("09F1%1%2%3%4%5")
        .arg(QStringLiteral("S").leftJustified(16), QString::fromUtf8(target).leftJustified(16),
             QString::fromUtf8(s).leftJustified(16), QString::fromUtf8(v).leftJustified(16),
             QString::fromUtf8(h).leftJustified(16));
}

} // namespace

TEST_F(TraverseSdrRun, StationWindowTakesObservations)
{
    const QStringList lines = {QStringLiteral("02TPS               0.000"),
                               SdrObservation("X", "100.000", "92.0000", "10.0"),
                               SdrObservation("Y", "50.123456", "90", "280.5"),
                               SdrObservation("Z", "12.5", "90", "350"),
                               SdrObservation("W", "12.5", "9O", "20"),   // a letter O in the zenith angle
                               SdrObservation("V", "12.5", "90", "20")};
    const TTotalStationFile file(lines, TTotalStationFormat::Sdr);
    TFormTheoStantionDialog form(file, QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("B"), false);
    EXPECT_EQ(form.Memo1->Lines().value(2),
              QStringLiteral("3.Из раздела \"Измерения\" выберете следующую точку и нажмите \"Добавить следующую\""));
    form.TextListBox1->setCurrentRow(0);
    form.TextListBox1Click();
    // W is refused as not a number, which leaves X, Y, Z and V in the list.
    EXPECT_EQ(Shown, QStringList({"Измерения не прочитаны (поле не является числом), строки файла: 5"}));
    ASSERT_EQ(form.TextListBox2->count(), 4);
    // The reading 10.0 prints as 10°0'0", 280.5 as 280°30'0", and the distance 50.123456 is shown
    // to three decimals.
    EXPECT_EQ(form.TextListBox2->item(0)->text(), QStringLiteral("X    (ГК=10°0'0\"  S=100.000)"));
    EXPECT_EQ(form.TextListBox2->item(1)->text(), QStringLiteral("Y    (ГК=280°30'0\"  S=50.123)"));

    // Nothing picked: "Готово" is refused, "Добавить" with no selection does nothing.
    Shown.clear();
    form.TextListBox2->setCurrentRow(-1);
    form.BitBtn2Click();
    // With nothing added, "Готово" is refused and the window is not accepted, so result() stays 0.
    form.BitBtn1Click();
    EXPECT_EQ(Shown, QStringList({"Не выбраны измерения!"}));
    EXPECT_EQ(form.result(), 0);

    struct RCase { int prev, next; const char* angle; };
    // The angle is the next reading minus the previous one: 280.5 − 10 = 270.5 for X and Y, and 20
    // − 350 = −330, plus 360 gives 30, for Z and V.
    for (const RCase& k : {RCase{0, 1, "270.50000"}, RCase{2, 3, "30.00000"}}) {
        form.TextListBox2->setCurrentRow(k.prev);
        form.BitBtn2Click();
        form.TextListBox2->setCurrentRow(k.next);
        form.BitBtn3Click();
        EXPECT_EQ(form.neAngle->text(), QString::fromUtf8(k.angle));
    }
    // The zenith angle of 92° is an elevation of −2°: S × cos 2°.
    form.TextListBox2->setCurrentRow(0);
    form.BitBtn2Click();
    // Fields[0] is the previous observation's row, with the elevation in column 1 and the
    // horizontal distance in column 3: 100 × cos 2° = 99.939.
    EXPECT_EQ(form.Fields[0][1]->text(), QStringLiteral("-2.00000"));
    EXPECT_EQ(form.Fields[0][3]->text(), QStringLiteral("99.939"));
    const RTheoStationAnswer a = form.Answer();
    EXPECT_DOUBLE_EQ(double(a.PrevElevation), -2.0);
    EXPECT_DOUBLE_EQ(double(a.Angle), 10.0);   // 20° on, 10° back
}

// Guards a fault: a circle reading of sixteen digits passed the number check, and
// writing its angle into the list raised out of the click.
TEST_F(TraverseSdrRun, StationWindowLeavesOutFieldsBeyondTheirRange)
{
    const QStringList lines = {QStringLiteral("02TPS               0.000"),
                               SdrObservation("X", "100.000", "92.0000", "9999999999999999"),
                               SdrObservation("Y", "9999999999999999", "90", "280.5"),
                               SdrObservation("Z", "12.5", "361", "350"),
                               SdrObservation("W", "12.5", "9O", "20"),
                               SdrObservation("V", "12.5", "90", "360")};
    const TTotalStationFile file(lines, TTotalStationFormat::Sdr);
    TFormTheoStantionDialog form(file, QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("B"), false);
    form.TextListBox1->setCurrentRow(0);
    form.TextListBox1Click();
    // The not-a-number message comes first, then a single message lists every out-of-range line.
    EXPECT_EQ(Shown, QStringList({"Измерения не прочитаны (поле не является числом), строки файла: 5",
                                  "Измерения не прочитаны (расстояние вне пределов от 0 до 100000 м или "
                                  "угол вне пределов от 0 до 360°), строки файла: 2, 3, 4"}));
    ASSERT_EQ(form.TextListBox2->count(), 1);
    // A reading of exactly 360 is within the range, so V alone stays in the list.
    EXPECT_EQ(form.TextListBox2->item(0)->text(), QStringLiteral("V    (ГК=360°0'0\"  S=12.500)"));
}

TEST_F(TraverseSdrRun, PickWindowKeepsOrderDuplicatesAndTypedNames)
{
    QStringList result = {"old"};
    TModalScript script;
    script.Then("TFormCollectSLFromSLDialog", [](QWidget* w) {
        auto* form = qobject_cast<TFormCollectSLFromSLDialog*>(w);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Заголовок"));
        EXPECT_EQ(form->Memo1->Lines(), QStringList({"первая", "вторая"}));
        // The buttons take no selection as a no-op, and SpeedButton1Click empties the chosen list,
        // as the count of 0 shows.
        form->BitBtn2Click();   // nothing selected: nothing added
        form->ListBox1->setCurrentRow(1);
        form->BitBtn2Click();
        form->SpeedButton1Click();
        EXPECT_EQ(form->ListBox2->count(), 0);
        // Rows 1, 0 and 1 add P1, B and P1, so a duplicate is kept in the order it was added.
        for (const int row : {1, 0, 1}) {
            form->ListBox1->setCurrentRow(row);
            form->BitBtn2Click();
        }
        // The typed name is added as it stands, leading blank included.
        form->Edit1->setText(QStringLiteral(" Т 5"));
        form->BitBtn3Click();
        Esc(w);
    });
    // The memo text is split at "\r" into two lines, and the answer is mrCancel because of Esc.
    EXPECT_EQ(CollectSLFromSLDlg({"B", "P1"}, result, QStringLiteral("Заголовок"),
                                 QStringLiteral("первая\rвторая")),
              mrCancel);
    EXPECT_TRUE(script.Done());
    // The old content is replaced even though the window was cancelled.
    EXPECT_EQ(result, QStringList({"P1", "B", "P1", " Т 5"}));   // kept whatever the answer
}
