// The tacheometry window as the surveyor drives it: the grids growing while a cell is
// typed, the layout switches, OK refusing a bad cell, the import of one station of an
// instrument file, and every layout shown whole. Setting VELMORA_PNG_DIR writes both
// pages, short and full form.
#include "SurveyTestSupport.h"
#include "controls/ExSpeedButton.h"
#include "foundation/AppGlobalVar.h"
#include "ui/NumEdit.h"
#include "mainwindow/file/FileDialogs.h"
#include "platform/Platform.h"
#include "semantics/codec/SemDialogs.h"
#include "survey/tacheo/UnitInputTaheo.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace UnitInputTaheo;

namespace {

// Returns the text of the cell at row r, column c, or an empty string when the grid has no item
// there. An unset cell therefore compares equal to "" instead of dereferencing null.
QString Cell(const QTableWidget* grid, int r, int c)
{
    const QTableWidgetItem* item = grid->item(r, c);
    return item ? item->text() : QString();
}

// Opens the cell's editor and types text into it keystroke by keystroke, without
// committing; the editor is returned for more.
QLineEdit* TypeInto(QTableWidget* grid, int r, int c, const QString& text)
{
    // The cell is made current before editItem so that the editor it opens takes the focus. The
    // editor is then looked up through QApplication::focusWidget, which needs a shown, active
    // window.
    grid->setCurrentCell(r, c);
    grid->editItem(grid->item(r, c));
    // Yields nullptr when the focused widget is not a QLineEdit, for instance when no editor
    // opened; each caller asserts on that before typing more.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor)
        return nullptr;
    // Selecting all makes the keys replace the cell's text rather than add to it. For example, "9"
    // typed into a cell holding "1" leaves "9", and a further "9" with commit gives "99".
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

void Commit(QLineEdit* editor)
{
    // Return commits the editor's text into the item. The deferred deletes are then flushed so the
    // closed editor is gone before the next TypeInto asks which widget has the focus.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The error boxes shown while it lives; each answers OK. The classifier is scripted too.
class TScript {
public:
    // Installs the hooks for this object's lifetime. Message boxes go to Errors, the station list
    // to Selections, the classifier to SemCalls and the open-file dialog to Filters, each answered
    // from the public fields. The fields are read when a hook fires, so a test may set them after
    // construction but before the form acts.
    TScript()
    {
        TDialogHooks hooks;
        // Every message is recorded whole and answered mrOk, so a refusal never blocks the test.
        hooks.MessageDlg = [this](const QString& text, TMsgDlgType) {
            Errors << text;
            return mrOk;
        };
        // The record joins caption, prompt and offered names with "|" and ","; stations S1 and
        // Ст2, for example, end in "|S1,Ст2". Index -1 with a Typed name stands for a station
        // typed that is not in the list.
        hooks.SelStr = [this](const QStringList& list, TSelection& selection, const QString& caption,
                              const QString& text) {
            Selections << caption + "|" + text + "|" + list.join(u',');
            selection.Index = StationIndex;
            selection.Typed = StationTyped;
            return StationResult;
        };
        Dialogs = std::make_unique<TScopedDialogHooks>(hooks);
        TSemDialogHooks sem;
        // The call is recorded as mode|lm|s as received, before s is overwritten with SemChosen;
        // point objects, for example, give "1|0|".
        sem.SemDlg = [this](int mode, int& lm, QString& s) {
            SemCalls << QString::number(mode) + "|" + QString::number(lm) + "|" + s;
            s = SemChosen;
            return SemResult;
        };
        Sem = std::make_unique<TScopedSemDialogHooks>(sem);
        // The previous open-file hook is kept so the destructor can put it back. Without that, the
        // global hook would still capture this object after it is destroyed.
        SavedOpen = FileDialogHooks().OpenFileName;
        FileDialogHooks().OpenFileName = [this](const QString&, const QString& filter, QString& name) {
            Filters << filter;
            name = FileName;
            // An empty FileName makes the dialog report a cancel; this is how the "dialog
            // cancelled" import case is made.
            return !FileName.isEmpty();
        };
    }
    // Only the open-file hook is restored here. The message, station and classifier hooks belong
    // to the scoped holders Dialogs and Sem, which are released along with this object.
    ~TScript() { FileDialogHooks().OpenFileName = SavedOpen; }

    QStringList Errors, Selections, SemCalls, Filters;
    int StationIndex = 0;
    QString StationTyped;
    // mrOk by default, so the station picked by StationIndex is accepted unless a case cancels.
    int StationResult = mrOk;
    QString SemChosen = QStringLiteral("ДРВ");
    int SemResult = mrOk;
    QString FileName;

private:
    std::unique_ptr<TScopedDialogHooks> Dialogs;
    std::unique_ptr<TScopedSemDialogHooks> Sem;
    std::function<bool(const QString&, const QString&, QString&)> SavedOpen;
};

void Press(TExSpeedButton* b)
{
    // A real mouse click runs the button's own handler, so Down() and the layout change as they
    // would for the user.
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

TEST(FormInputTaheo, OpensAsDesigned)
{
    TFormInputTaheo form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Полярная засечка, тахеометрическая съемка");
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetTaheo);
    for (QTableWidget* g : {form.StringGrid1, form.StringGrid2}) {
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->columnCount(), 8);
    }
    // The default row names its point "1" and carries "+" in the sign column. That column is 4 in
    // the classic grid and 5 in the tacheometric one.
    EXPECT_EQ(Cell(form.StringGrid1, 0, 0), "1");
    EXPECT_EQ(Cell(form.StringGrid1, 0, 4), "+");
    EXPECT_EQ(Cell(form.StringGrid2, 0, 5), "+");
    EXPECT_EQ(Cell(form.StringGrid2, 0, 1), "0");
    EXPECT_EQ(form.NR1->value(), 1);
    EXPECT_EQ(form.NR2->value(), 1);
    EXPECT_TRUE(form.ButtonBetaAngle->Down());
    EXPECT_TRUE(form.PointToSt->Down());
    EXPECT_TRUE(form.sbFull->Down());
    EXPECT_TRUE(form.sbPiket->Down());
    EXPECT_TRUE(form.rbNormal->isChecked());
    EXPECT_EQ(form.SelectOr->currentWidget(), form.Coord);
    // "Вид" belongs to the classic page.
    EXPECT_FALSE(form.LabelView->isVisible());
    // Both are hidden because the classic page is not current, even though the form itself is
    // shown.
    EXPECT_FALSE(form.sbShort->isVisible());
    EXPECT_EQ(form.ButtonOpen->toolTip(), "Открыть файл");
    EXPECT_EQ(form.ButtonOk->text(), "OK");
    // Settings mirrors the switches, so each flag is checked against the button or radio button
    // asserted above.
    const RTaheoSettings s = form.Settings();
    EXPECT_TRUE(s.TaheoGrid && s.Full && !s.DirectionAngles && s.OrientByCoord && !s.StationToPoint);
    EXPECT_EQ(s.Objects, toPiket);
    EXPECT_EQ(s.Vertical, vcNormal);
}

// The entry row grows on the first keystroke, and typing into the last column of the
// row before it names and fills it, before the cell is committed.
TEST(FormInputTaheo, GridsGrowWhileTyping)
{
    TFormInputTaheo form;
    form.show();
    QApplication::setActiveWindow(&form);
    QTableWidget* g = form.StringGrid2;

    // A single key in row 0 already adds the row below and raises NR2 to 2, before any commit.
    QLineEdit* editor = TypeInto(g, 0, 0, "9");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(form.NR2->value(), 2);
    EXPECT_EQ(Cell(g, 1, 0), "");                       // named only from the last column
    // The further key and the commit leave two rows: the row is added once, not on every
    // keystroke.
    QTest::keyClicks(editor, "9");
    Commit(editor);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(Cell(g, 0, 0), "99");

    // Typing in the last column of row 0, named "99", fills row 1 with the next name "100", the
    // "+" sign and zero fields. The count stays 2 because row 1 already exists.
    editor = TypeInto(g, 0, 7, "1");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(Cell(g, 1, 0), "100");
    EXPECT_EQ(Cell(g, 1, 5), "+");
    EXPECT_EQ(Cell(g, 1, 7), "0");
    Commit(editor);

    // Renamed: the next change of that cell names the entry row again.
    g->item(0, 0)->setText("A1");
    // With row 0 named "A1", which has no numeric successor, the entry row is named "1".
    editor = TypeInto(g, 0, 7, "2");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Cell(g, 1, 0), "1");
    Commit(editor);

    // The classic grid in the short form ends at column 3.
    form.PageControl1->setCurrentWidget(form.TabSheetClassic);
    // In the short form the last shown column of the classic grid is 3. Typing there grows
    // StringGrid1 to 2 rows, names row 1 "2" after row 0's "1" and puts "+" in column 4.
    Press(form.sbShort);
    QTableWidget* c = form.StringGrid1;
    editor = TypeInto(c, 0, 3, "5");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(c->rowCount(), 2);
    EXPECT_EQ(form.NR1->value(), 2);
    EXPECT_EQ(Cell(c, 1, 0), "2");
    EXPECT_EQ(Cell(c, 1, 4), "+");
    Commit(editor);
    EXPECT_EQ(form.StringGrid2->rowCount(), 2);   // the other grid untouched
}

TEST(FormInputTaheo, RowCountsAndClearing)
{
    TFormInputTaheo form;
    struct Case { int value, rows; };
    // NR2 sets StringGrid2's row count with a floor of one row, so 0 and -1 both give 1 and the
    // spin box shows the clamped value. The order 5, 0, 3 covers both growing and shrinking.
    const Case cases[] = {{5, 5}, {0, 1}, {3, 3}, {-1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        form.NR2->setValue(c.value);
        EXPECT_EQ(form.StringGrid2->rowCount(), c.rows);
        EXPECT_EQ(form.NR2->value(), c.rows);
        EXPECT_EQ(form.StringGrid1->rowCount(), 1);
    }
    form.NR1->setValue(4);
    // A filled cell in row 2 of the classic grid shows that clearing also drops rows holding data,
    // not just empty ones.
    form.StringGrid1->setItem(2, 3, new QTableWidgetItem("7"));
    QTest::mouseClick(form.ClearTable2, Qt::LeftButton);   // either button clears both
    for (QTableWidget* g : {form.StringGrid1, form.StringGrid2}) {
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(Cell(g, 0, 0), "1");
    }
    // After clearing, each grid is back to its single default row and the classic counter reads 1
    // again.
    EXPECT_EQ(form.NR1->value(), 1);
}

TEST(FormInputTaheo, AngleKindFormAndPageSwitchTheLayout)
{
    TFormInputTaheo form;
    form.show();
    // Column 1's heading names the kind of horizontal angle; only its prefix is compared.
    const auto heading = [&](int c) { return form.StringGrid1->horizontalHeaderItem(c)->text(); };
    EXPECT_TRUE(heading(1).startsWith("ГК"));
    // With direction angles no orientation is needed, so the orientation selector and its label
    // hide and Settings reports DirectionAngles.
    Press(form.ButtonDirAngle);
    EXPECT_TRUE(form.ButtonDirAngle->Down());
    EXPECT_TRUE(heading(1).startsWith("Дир.угол"));
    EXPECT_FALSE(form.SelectOr->isVisible());
    EXPECT_FALSE(form.LabelOr->isVisible());
    EXPECT_TRUE(form.Settings().DirectionAngles);
    Press(form.ButtonBetaAngle);
    EXPECT_TRUE(heading(1).startsWith("ГК"));
    EXPECT_TRUE(form.SelectOr->isVisible());

    form.PageControl1->setCurrentWidget(form.TabSheetClassic);
    EXPECT_TRUE(form.LabelView->isVisible());
    EXPECT_TRUE(form.sbShort->isVisible());
    form.StringGrid1->setItem(0, 6, new QTableWidgetItem("45"));
    // The width of column 6 is taken while the column is shown. Hiding it in the short form and
    // showing it again must then restore the same width and keep the cell's "45".
    const int width = form.StringGrid1->columnWidth(6);
    Press(form.sbShort);
    EXPECT_FALSE(form.Settings().Full);
    // The short form also hides the instrument-height field and its label, besides columns 4 to 7
    // of the classic grid.
    EXPECT_FALSE(form.neHst->isVisible());
    EXPECT_FALSE(form.LabelI->isVisible());
    for (int c = 4; c < 8; ++c)
        EXPECT_TRUE(form.StringGrid1->isColumnHidden(c));
    EXPECT_FALSE(form.StringGrid2->isColumnHidden(6));   // the tacheometric grid shows all
    Press(form.sbFull);
    EXPECT_TRUE(form.neHst->isVisible());
    EXPECT_FALSE(form.StringGrid1->isColumnHidden(6));
    EXPECT_EQ(form.StringGrid1->columnWidth(6), width);
    EXPECT_EQ(Cell(form.StringGrid1, 0, 6), "45");

    // The form chosen on the classic page governs the tacheometric grid too.
    Press(form.sbShort);
    form.PageControl1->setCurrentWidget(form.TabSheetTaheo);
    // The form switch is hidden on the tacheometric page, yet Settings still reports the short
    // form chosen on the classic page.
    EXPECT_FALSE(form.sbFull->isVisible());
    EXPECT_FALSE(form.Settings().Full);
    EXPECT_TRUE(form.Settings().TaheoGrid);
}

// A bad cell keeps the window open with what was typed; the classifier does not open.
TEST(FormInputTaheo, OkRefusesABadCellAndKeepsTheWindow)
{
    TScript script;
    TFormInputTaheo form;
    form.show();
    // Row 3 has "x" in column index 1. OK must report it by its one-based row and column, "Строка
    // 3, столбец 2".
    form.SetGridRows(form.StringGrid2, {SetDefLine2("1"), SetDefLine2("2"),
                                        {"3", "x", "0", "0", "0", "+", "0", "0"}, SetDefLine2("4")});
    // Point objects would call the classifier if validation passed. SemCalls staying empty shows
    // the cells are checked first.
    QTest::mouseClick(form.sbPoint, Qt::LeftButton);
    QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
    EXPECT_EQ(script.Errors, QStringList({"Строка 3, столбец 2: \"x\" - не число"}));
    EXPECT_TRUE(script.SemCalls.isEmpty());
    // The window stays open with its four rows and the bad text still in its cell.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Cell(form.StringGrid2, 2, 1), "x");
    EXPECT_EQ(form.StringGrid2->rowCount(), 4);
}

// Point objects ask the classifier in mode 1 for the point kind; its cancel closes the
// window all the same; pickets never ask.
TEST(FormInputTaheo, OkAsksTheClassifierForObjectsButPickets)
{
    struct Case {
        // A pointer to member lets one case table name an object switch of the form that is built
        // anew inside the loop.
        TExSpeedButton* TFormInputTaheo::*button;
        int semResult;
        const char* call;
    };
    // The lm value the classifier gets is 0 for points, 1 for lines and 2 for polygons, in mode 1.
    // Pickets make no call.
    const Case cases[] = {
        {&TFormInputTaheo::sbPiket, mrOk, nullptr},
        {&TFormInputTaheo::sbPoint, mrOk, "1|0|"},
        {&TFormInputTaheo::sbPoint, mrCancel, "1|0|"},
        {&TFormInputTaheo::sbLine, mrCancel, "1|1|"},
        {&TFormInputTaheo::sbPolygon, mrCancel, "1|2|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call ? c.call : "pickets");
        TScript script;
        script.SemResult = c.semResult;
        TFormInputTaheo form;
        form.show();
        // Four valid default rows pass validation and give a line object enough points.
        form.SetGridRows(form.StringGrid2, {SetDefLine2("1"), SetDefLine2("2"), SetDefLine2("3"),
                                            SetDefLine2("4")});
        QTest::mouseClick(form.*c.button, Qt::LeftButton);
        QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
        EXPECT_EQ(script.SemCalls, c.call ? QStringList({c.call}) : QStringList());
        EXPECT_TRUE(script.Errors.isEmpty());
        // Whatever the classifier answers, including cancel, the window closes with result mrOk.
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), mrOk);
    }
}

TEST(FormInputTaheo, LineNeedsTwoRows)
{
    TScript script;
    TFormInputTaheo form;
    form.show();
    // Two default rows are refused for a line object, before the classifier is asked, while the
    // four rows of the previous test pass.
    form.SetGridRows(form.StringGrid2, {SetDefLine2("1"), SetDefLine2("2")});
    QTest::mouseClick(form.sbLine, Qt::LeftButton);
    QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
    EXPECT_EQ(script.Errors, QStringList({"Для линейного объекта нужны хотя бы 2 точки"}));
    EXPECT_TRUE(script.SemCalls.isEmpty());
    EXPECT_TRUE(form.isVisible());
}

// ---- Import ----

class TaheoImport2 : public ::testing::Test {
protected:
    // Holds the files Write produces; it is created anew for each test and removed with the
    // fixture.
    QTemporaryDir Dir;
    // Writes bytes to a file in Dir and returns its path. A failed open is reported as a test
    // failure, but the path is still returned.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = Dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST_F(TaheoImport2, StationOfAFileFillsTheTacheometricGrid)
{
    // DecimalSeparator is a global. It is set to "." for the import and restored at the end, so
    // later tests see the old value.
    const QChar saved = DecimalSeparator;
    DecimalSeparator = u'.';
    TScript script;
    script.FileName = QStringLiteral(VELMORA_TEST_FIXTURES "/survey/points_crlf.dc1");
    TFormInputTaheo form;
    // The classic cell and the station X are set first, to show that the import resets both grids
    // but leaves the station coordinates alone.
    form.StringGrid1->setItem(0, 3, new QTableWidgetItem("77"));
    form.EditStantionX->SetFloatValue(12.5L);
    form.ButtonOpenClick();
    // The open dialog gets one filter string naming both instrument formats, separated by ";;".
    EXPECT_EQ(script.Filters, QStringList({"Рез.изм.Sokkia 610 (sdr) (*.sdr);;Рез.изм.Pentax (DC1) (*.dc1)"}));
    // Both station names of the file are offered; StationIndex 0 picks S1.
    EXPECT_EQ(script.Selections,
              QStringList({"Выбор станции|выберите станцию, результаты измерений с которой "
                           "необходимо обработать|S1,Ст2"}));
    // The import switches the vertical-angle choice to rbZ0 and sets neI to 1.55 from the file.
    EXPECT_TRUE(form.rbZ0->isChecked());
    EXPECT_EQ(form.neI->FloatValue(), 1.55L);
    QTableWidget* g = form.StringGrid2;
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(form.NR2->value(), 3);
    const QStringList first = form.GridRows(g)[0];
    // Rows come in the file's order for the station. The first is compared whole, with its angle
    // parts written as in the expected list.
    EXPECT_EQ(first, QStringList({"2", "10.5", "1300", "120", "15.000", "+", "89", "30.000"}));
    // A name with a space, "12 A", is taken whole. The last row is a fresh default row named "1",
    // which makes three rows.
    EXPECT_EQ(Cell(g, 1, 0), "12 A");
    EXPECT_EQ(Cell(g, 1, 1), "7,25");
    EXPECT_EQ(Cell(g, 2, 0), "1");
    EXPECT_EQ(Cell(form.StringGrid1, 0, 3), "0");        // both grids start over
    EXPECT_EQ(form.EditStantionX->FloatValue(), 12.5L);  // the station is the user's
    DecimalSeparator = saved;
}

// Every case must leave the grid as it was, two rows from "5", with rbNormal still checked. Only
// the cases that reach the station list record a selection.
TEST_F(TaheoImport2, NothingIsImportedWithoutAListedStationOrAKnownFile)
{
    const QString sdr = QStringLiteral(VELMORA_TEST_FIXTURES "/survey/two_setups_crlf.sdr");
    // A file holding only a header record has no station records; this is the only case here that
    // shows a message.
    const QString noStations = Write("empty.sdr", "00NMSDR33\r\n");
    // A .txt file is not one of the listed formats and is passed over with no message.
    const QString text = Write("points.txt", "STA S1\r\nPPD 1\r\nRTD 5\r\n");
    struct Case {
        const char* name;
        QString file;
        int result;
        int index;
        const char* typed;
        int selections;
        QStringList errors;
    };
    const Case cases[] = {
        {"dialog cancelled", QString(), mrOk, 0, "", 0, {}},
        {"other extension", text, mrOk, 0, "", 0, {}},
        {"no station", noStations, mrOk, 0, "", 0,
         {"В файле " + noStations + " нет записей станций \"02TP\""}},
        {"station choice cancelled", sdr, mrCancel, 0, "", 1, {}},
        {"station typed that is not listed", sdr, mrOk, -1, "ST9", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScript script;
        script.FileName = c.file;
        script.StationResult = c.result;
        script.StationIndex = c.index;
        script.StationTyped = QString::fromUtf8(c.typed);
        TFormInputTaheo form;
        form.SetGridRows(form.StringGrid2, {SetDefLine2("5"), SetDefLine2("6")});
        form.ButtonOpenClick();
        EXPECT_EQ(script.Selections.size(), c.selections);
        EXPECT_EQ(form.StringGrid2->rowCount(), 2);
        EXPECT_EQ(Cell(form.StringGrid2, 0, 0), "5");
        EXPECT_TRUE(form.rbNormal->isChecked());
        EXPECT_EQ(script.Errors, c.errors);
    }
}

TEST_F(TaheoImport2, MalformedAngleKeepsTheRowsBeforeIt)
{
    TScript script;
    script.FileName = Write("bad.dc1", "STA S1\r\nPPD 1\r\nRTD 10\r\nRTH 10\r\nPPD 2\r\nRTD 5\r\n"
                                       "RTH 1x\r\n");
    // The message was shown here: its trail must not reach a later crash report.
    const bool hadTrail = bool(ErrorInfo);
    if (!hadTrail)
        ErrorInfo = std::make_unique<QStringList>();
    ErrorInfo->clear();
    TFormInputTaheo form;
    form.ButtonOpenClick();
    EXPECT_TRUE(ErrorInfo->isEmpty()) << ErrorInfo->join(u'|').toStdString();
    if (!hadTrail)
        ErrorInfo.reset();
    EXPECT_EQ(script.Errors,
              QStringList({"Строка 7 файла: горизонтальный угол \"1x\" - не число"}));
    // The rows read before the bad line stay: two rows named "1" and "2".
    EXPECT_EQ(form.StringGrid2->rowCount(), 2);
    EXPECT_EQ(Cell(form.StringGrid2, 0, 0), "1");
    EXPECT_EQ(Cell(form.StringGrid2, 1, 0), "2");
}

// The pictures of both pages in both forms, for a look.
// Every layout the switches give shows whole on a laptop's screen, every caption whole.
TEST(FormInputTaheo, EveryLayoutShowsWhole)
{
    const TLaptopScreen laptop;
    TFormInputTaheo form;
    form.show();
    const auto look = [&form](const char* name) {
        // Pending events are processed first, so the layout changes from the clicks are in place
        // before the window is looked at.
        QApplication::processEvents();
        LookAtWindow(form, QString::fromLatin1(name));
    };
    // The rows carry a long name and fractional values, wider than the defaults, before each look.
    form.SetGridRows(form.StringGrid2, {{"1/К5", "123.456", "1500", "45", "30", "+", "92", "15"},
                                        {"2", "87.25", "1500", "120", "12.5", "+", "88", "40"},
                                        SetDefLine2("3")});
    look("taheo-full-taheo");
    form.PageControl1->setCurrentWidget(form.TabSheetClassic);
    form.SetGridRows(form.StringGrid1, {{"1", "45", "30", "123.456", "-", "2", "15", "1500"},
                                        SetDefLine("2")});
    look("taheo-full-classic");
    // Each look changes one thing from the previous one. Together they cover full and short forms,
    // both pages, direction angles with polygon objects, and orientation by direction angle.
    QTest::mouseClick(form.sbShort, Qt::LeftButton);
    look("taheo-short-classic");
    QTest::mouseClick(form.ButtonDirAngle, Qt::LeftButton);
    QTest::mouseClick(form.sbPolygon, Qt::LeftButton);
    look("taheo-short-classic-dir");
    QTest::mouseClick(form.ButtonBetaAngle, Qt::LeftButton);
    form.SelectOr->setCurrentWidget(form.DirAngle);
    form.PageControl1->setCurrentWidget(form.TabSheetTaheo);
    look("taheo-short-taheo-dirangle");
}
