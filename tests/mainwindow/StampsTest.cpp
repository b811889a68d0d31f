// Stamps, sheet frames and coordinate labels on the main window: the names, nomenclatures
// and geometry they compute, the templates we ship, and the whole tools as the user
// works them, with the journal and the saved plan as the oracle.
#include "SurfaceTestSupport.h"
#include "dialogs/DialogsTestSupport.h"

#include "controls/ExSpeedButton.h"
#include "dialogs/stamps/UnitStamp.h"
#include "foundation/ProgramDialogs.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/stamps/Stamps.h"
#include "platform/CodePage.h"
#include "semantics/signs/Symbols.h"
#include "support/ModalScript.h"
#include "support/TestHelpers.h"

#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Every Cyrillic literal in the tests goes through this UTF-8 conversion, so expected strings and
// the program's strings compare as the same QString text.
QString S(const char* text) { return QString::fromUtf8(text); }

// The lines the journal gained since from.
QStringList JournalSince(qsizetype from) { return CommandLog->mid(from); }

// Keeps, in journal order, only the lines whose command is exactly `command`. The appended '='
// stops a command whose name merely begins with `command` from being counted, so the counts
// checked below hold.
QStringList Named(const QStringList& lines, const char* command)
{
    QStringList found;
    for (const QString& l : lines)
        if (l.startsWith(QString::fromUtf8(command) + QLatin1Char('=')))
            found << l;
    return found;
}

// Finds the panel button by its hint text. The ASSERT returns only from this helper, so a test
// whose button is missing reports the failure and then keeps running.
void ClickPanel(TFormMap& form, const char* hint)
{
    QToolButton* button = form.PanelButtons.value(S(hint));
    ASSERT_NE(button, nullptr) << hint;
    button->click();
}

// A nomenclature table of kind 2 with the base squares given (name, south-west X, Y).
void LoadNomenclature(const QString& folder, const QStringList& pairs)
{
    // The folder is joined without a separator, so callers pass a folder that already ends in one,
    // as Run->Folder() does when the template paths are built the same way.
    const QString file = folder + QStringLiteral("тест-номенклатура.wri");
    // The lines after the kind come in pairs, as the callers pass them: a square's name, then its
    // south-west X and Y on one line separated by a blank. For example {"1", "0 0"} is square 1 at
    // the origin.
    QStringList lines = {QStringLiteral("2")};
    lines << pairs;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The table is written with CR-LF line ends in the program's code page. It is closed before
    // LoadNomenclatures so the reader sees the whole file.
    f.write(EncodeCodePage(JoinLinesCrLf(lines)));
    f.close();
    MainMap->LoadNomenclatures(file);
}

// The plan's picture of the view with its south-west corner at (x, y) and mpp metres per
// pixel, for review.
QImage ZoomedPicture(TFormMap& form, Extended x, Extended y, Extended mpp)
{
    // X runs north and Y runs east, so the surface height sets the north extent and the width sets
    // the east extent. At mpp 0.2, a 500-pixel-high surface covers 100 m north of x. FactorX is
    // 0.01/mpp, so 0.2 m per pixel gives 0.05. Each call appends another view to MapViews before
    // drawing.
    const QSize size = form.DisplaySurf->size();
    auto view = std::make_unique<RMapView>();
    view->ViewXMin = x;
    view->ViewYMin = y;
    view->ViewXMax = x + size.height() * mpp;
    view->ViewYMax = y + size.width() * mpp;
    view->FactorX = view->FactorY = 0.01L / mpp;
    MainMap->MapViews.AddItem(std::move(view));
    MainMap->Draw(size.width(), size.height(), 3, ddScreen);
    return PictureOnly(form);
}

int PageOf(const QString& name)
{
    // The index starts at -1, and the tests read any negative result as "no such sheet".
    int index = -1;
    MainMap->GetPageIndex(name, index);
    return index;
}

}  // namespace

TEST(StampNames, NomenclaturesAndSheetNames)
{
    struct Case {
        const char* In;
        const char* Trimmed;
        const char* Normalised;
    };
    // Each leading zero is dropped from the numeric parts, but an all-zero part keeps one digit:
    // "012-А-05" becomes "12-А-5" and "000-В-01" becomes "0-В-1". Trimming cuts the last
    // hyphenated part, so "123-А-13" becomes "123-А". Inputs with no third part, such as "12-А",
    // "?" or "", come back unchanged.
    const Case cases[] = {{"123-А-13", "123-А", "123-А-13"}, {"012-А-05", "012-А", "12-А-5"},
                          {"012-А-10", "012-А", "12-А-10"},  {"001-Б-01", "001-Б", "1-Б-1"},
                          {"000-В-01", "000-В", "0-В-1"},     {"12-А", "12-А", "12-А"},
                          {"?", "?", "?"},                   {"", "", ""},
                          {"12345", "12345", "12345"},       {"123-А", "123-А", "123-А"},
                          {"0123-А", "0123", "123-А"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.In);
        EXPECT_EQ(TrimNomenclatureTail(S(c.In)), S(c.Trimmed));
        EXPECT_EQ(NormaliseNomenclature(S(c.In)), S(c.Normalised));
    }
    // Numbers below ten are padded to two digits. Larger numbers keep all their digits, as 123
    // shows.
    EXPECT_EQ(StampSheetName(1), S("^штамп01"));
    EXPECT_EQ(StampSheetName(9), S("^штамп09"));
    EXPECT_EQ(StampSheetName(10), S("^штамп10"));
    EXPECT_EQ(StampSheetName(123), S("^штамп123"));

    struct Numbers {
        QStringList Names;
        int Next;
    };
    // The next number is one past the largest number found, whatever the order, so 01, 03, 02
    // gives 4 and a lone 09 gives 10. An empty list, or names with no digits after the prefix,
    // give 1.
    const Numbers numbers[] = {{{S("^штамп01"), S("^штамп03"), S("^штамп02")}, 4},
                               {{S("^штамп09")}, 10},
                               {{}, 1},
                               {{S("^штамп"), S("^штампА1")}, 1},   // no number in them
                               {{S("^штамп-3")}, -2},
                               {{S("Лист ^штамп05"), S("^штамп07")}, 8}};
    for (const Numbers& n : numbers) {
        SCOPED_TRACE(n.Names.join(u',').toStdString());
        EXPECT_EQ(NextStampNumber(n.Names), n.Next);
    }
}

TEST(StampGeometry, FourFramePolygonsAroundTheStamp)
{
    // The nodes are formatted with the current decimal separator. Forcing a point here makes them
    // match the literal "132.50" forms below.
    TSeparatorScope point(QLatin1Char('.'));
    // Builds one polygon vertex as the journal writes it: X (north), Y (east), then a fixed tail
    // of six fields.
    const auto node = [](const char* x, const char* y) {
        return QStringLiteral("[{%1}{%2}{-1.00}{0}{0}{0}{0}]").arg(S(x), S(y));
    };
    // The stamp 130..100 north, 215..400 east at 1:500: a = 2.5 m, b = 25 m.
    const auto polygons = StampFramePolygons(130, 215, 100, 400, 2.5L, 25);
    // The stamp rectangle is pushed out by a = 2.5 on every side: 130 + 2.5 = 132.5 north, 100 −
    // 2.5 = 97.5 south, 215 − 2.5 = 212.5 west, 400 + 2.5 = 402.5 east.
    const QString grown = node("132.50", "212.50") + node("132.50", "402.50") + node("97.50", "402.50") +
                          node("97.50", "212.50");
    EXPECT_EQ(polygons[0].Semantics, S("ОФО/К110"));
    // The first band runs round the grown ring, returns to its first corner, then traces the
    // stamp's own ring and closes it. This leaves a 2.5 m strip between the two outlines.
    EXPECT_EQ(polygons[0].Nodes, grown + node("132.50", "212.50") + node("130.00", "215.00") +
                                     node("100.00", "215.00") + node("100.00", "400.00") +
                                     node("130.00", "400.00") + node("130.00", "215.00"));
    EXPECT_EQ(polygons[1].Semantics, S("ОФО/К110"));
    // The second band reaches b = 25 beyond the grown ring: 132.5 + 25 = 157.5, 97.5 − 25 = 72.5,
    // 212.5 − 25 = 187.5, 402.5 + 25 = 427.5. Its outline starts from the north-west corner of the
    // grown ring.
    EXPECT_EQ(polygons[1].Nodes, grown + node("132.50", "212.50") + node("157.50", "187.50") +
                                     node("72.50", "187.50") + node("72.50", "427.50") +
                                     node("157.50", "427.50") + node("157.50", "187.50"));
    EXPECT_EQ(polygons[2].Semantics, S("ОФО/К313"));
    // The stamp's own rectangle is four unclosed nodes taken clockwise from north-west. The last
    // polygon is the grown ring alone.
    EXPECT_EQ(polygons[2].Nodes, node("130.00", "215.00") + node("130.00", "400.00") +
                                     node("100.00", "400.00") + node("100.00", "215.00"));
    EXPECT_EQ(polygons[3].Semantics, S("ОФО/К310"));
    EXPECT_EQ(polygons[3].Nodes, grown);
}

TEST(StampGeometry, CoordinateLabelsByQuadrant)
{
    // There are four offsets per quadrant, quadrants 1 to 4 in turn, read as two (north, east)
    // shifts. The first shift moves labels[0] and the second moves labels[1]. In quadrant 2, for
    // example, the entries −0.1, 1.5 put "250" at (249.9, 501.5) and −5.8, 0.1 put "500" at
    // (244.2, 500.1).
    const std::array<Extended, 16> offsets = {1.7L, 0.1L, 1.7L,  1.5L, -0.1L, 1.5L,  -5.8L, 0.1L,
                                              -5.8L, -1.7L, -0.1L, -6.0L, 1.7L, -6.0L, 1.7L, -1.7L};
    struct Case {
        int Q;
        const char* Text1;
        double X1, Y1;
        int A1;
        const char* Text2;
        double X2, Y2;
        int A2;
    };
    // Odd quadrants list the east value first and even quadrants list the north value first. The
    // east value always carries angle 900 and the north value 0. Quadrant 0 falls back to the
    // quadrant 1 layout.
    const Case cases[] = {{1, "500", 251.7, 500.1, 900, "250", 251.7, 501.5, 0},
                          {2, "250", 249.9, 501.5, 0, "500", 244.2, 500.1, 900},
                          {3, "500", 244.2, 498.3, 900, "250", 249.9, 494.0, 0},
                          {4, "250", 251.7, 494.0, 0, "500", 251.7, 498.3, 900},
                          {0, "500", 251.7, 500.1, 900, "250", 251.7, 501.5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Q);
        const auto labels = CoordLabels(c.Q, GeoPoint(250, 500), offsets);
        EXPECT_EQ(labels[0].Text, S(c.Text1));
        EXPECT_NEAR(double(labels[0].At.X), c.X1, 1e-9);
        EXPECT_NEAR(double(labels[0].At.Y), c.Y1, 1e-9);
        EXPECT_EQ(labels[0].Angle, c.A1);
        EXPECT_EQ(labels[1].Text, S(c.Text2));
        EXPECT_NEAR(double(labels[1].At.X), c.X2, 1e-9);
        EXPECT_NEAR(double(labels[1].At.Y), c.Y2, 1e-9);
        EXPECT_EQ(labels[1].Angle, c.A2);
    }
    // Whole metres, as the fixed format rounds them.
    EXPECT_EQ(CoordLabels(2, GeoPoint(6123250.4L, 2345000), offsets)[0].Text, S("6123250"));
    EXPECT_EQ(CoordLabels(2, GeoPoint(6123250.6L, 2345000), offsets)[0].Text, S("6123251"));
}

// ---- The shipped templates ---------------------------------------------------------------

TEST(StampTemplates, SheetLayerKeysAndCornerAtTheOrigin)
{
    TMainWindowRun run;
    run.Start();
    const struct {
        const char* File;
        const char* Sheet;
        int Scale;
        int Keys;
    } templates[] = {{"штамп.500", "^штамп", 500, 18},
                     {"штамп.2000", "^штамп", 2000, 18},
                     {"рамка.500", "^рамка", 500, 21},
                     {"рамка.2000", "^рамка", 2000, 29}};
    for (const auto& t : templates) {
        SCOPED_TRACE(t.File);
        const QString path = run.Folder() + QStringLiteral("Шаблоны/") + S(t.File);
        ASSERT_TRUE(QFile::exists(path));
        // Opening with <New> replaces the plan, so each template must arrive as exactly one sheet.
        MainMap->DoCommand(mcOpenMap, QStringLiteral("<%1><New>").arg(path));
        ASSERT_EQ(MainMap->GetPagesCount(), 1);
        EXPECT_EQ(MainMap->Pages.At(0)->Name, S(t.Sheet));
        QStringList texts;
        MainMap->GetNamedTexts(S(t.Sheet), S("Оформление"), texts);
        EXPECT_EQ(texts.size(), t.Keys);
        const std::vector<RNamedTextKey>& keys = t.Keys == 18 ? StampKeys() : RamkaKeys();
        for (const RNamedTextKey& key : keys) {
            const QString wanted = QLatin1Char('^') + S(key.Key) + QLatin1Char('%');
            // Every key of the list must start some named text as "^key%". Extra texts in the
            // template do not fail this check.
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [&](const QString& line) { return line.startsWith(wanted); }))
                << key.Key;
        }
        TGeoPoint min = GeoPoint(-1, -1), max;
        MainMap->MaxMinCoord(S(t.Sheet), min, max);
        // Metres of ground per millimetre of paper: 500/1000 = 0.5. So 55 mm is 27.5 m and 185 mm
        // is 92.5 m, the same sizes the stamp tool records at 1:500.
        const Extended mm = Extended(t.Scale) / 1000;
        if (t.Keys == 18) {
            // The stamp is 185 by 55 mm with its south-west corner at the origin.
            EXPECT_EQ(double(min.X), 0.0);
            EXPECT_EQ(double(min.Y), 0.0);
            EXPECT_NEAR(double(max.X), double(55 * mm), 1e-9);
            EXPECT_NEAR(double(max.Y), double(185 * mm), 1e-9);
        } else {
            // The sheet's own frame: 50 cm from the origin; its decoration lies outside.
            const RGPolygon* frame = MainMap->Pages.At(0)->Layers.At(0)->Polygons.At(0);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->Semantics, S("ОФО/К313"));
            EXPECT_LT(double(min.X), 0.0);
        }
    }
    // The labels' style, before the caption style that stays last.
    for (const int scale : {500, 1000, 2000}) {
        TSymbols symbols;
        symbols.LoadTextStyles(scale);
        EXPECT_TRUE(symbols.FindStyle(S(">НАДПИСИ ЗА РАМКАМИ 2 (30)"))) << scale;
    }
}

// ---- The tools on the main window ---------------------------------------------------------

class StampTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With messages collected, errors land in Run->Messages for the tests to read. A blank
        // plan then gets sheet 0 "Лист 1" with a layer.
        TMainWindowRun::TOptions options;
        options.CollectMessages = true;
        Run = std::make_unique<TMainWindowRun>(options);
        Run->Start();
        Form = &Run->Form();
        RunCommands({"mcNewPage=<Лист 1>", "mcNewLayer=<0><Общий>"});
        // The dialog hooks are installed after the setup commands. Start is taken last, so
        // Journal() shows only what a test itself causes.
        Hooks = std::make_unique<TScopedProgramDialogHooks>();
        Start = CommandLog->size();
    }
    void TearDown() override
    {
        // Torn down in reverse order of SetUp: the hooks go before the window run.
        Hooks.reset();
        Run.reset();
    }
    QStringList Journal() const { return JournalSince(Start); }
    QString Template(const char* file) const { return Run->Folder() + QStringLiteral("Шаблоны/") + S(file); }

    std::unique_ptr<TMainWindowRun> Run;
    TFormMap* Form = nullptr;
    std::unique_ptr<TScopedProgramDialogHooks> Hooks;
    // Journal offset. Tests move it just before the action they check, so earlier commands, such
    // as a scale change, stay out of Journal().
    qsizetype Start = 0;
};

TEST_F(StampTools, OnlyScales500And2000AndOnlyWithATemplate)
{
    // At 1:1000 both tools refuse with the same scale message, one message per click.
    MainMap->DoCommand(mcSetMapScale, QStringLiteral("<1000>"));
    Start = CommandLog->size();
    ClickPanel(*Form, "Штамп");
    ClickPanel(*Form, "Рамка планшета");
    ASSERT_EQ(Run->Messages.size(), 2u);
    EXPECT_EQ(Run->Messages[0], S("Ошибка: Программа рассчитана на создание зарамочного оформления для 500 и "
                                  "2000 масштабов"));
    MainMap->DoCommand(mcSetMapScale, QStringLiteral("<500>"));
    // With the 1:500 stamp template deleted, the tool stops before merging anything. Nothing is
    // journalled, no sheet is added and the mouse mode is not entered.
    ASSERT_TRUE(QFile::remove(Template("штамп.500")));
    Start = CommandLog->size();
    const int pages = MainMap->GetPagesCount();
    ClickPanel(*Form, "Штамп");
    ASSERT_EQ(Run->Messages.size(), 3u);
    EXPECT_EQ(Run->Messages[2], S("Файл не найден: Не обнаружен файл шаблона (штамп) ") + Template("штамп.500"));
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_EQ(MainMap->GetPagesCount(), pages);
    EXPECT_NE(Form->MouseMode, mmSetStamp);
}

TEST_F(StampTools, StampNumberedAfterTheLargestThere)
{
    // Sheets are created in the order 01, 03, 02, so sheet 0 is "Лист 1" and the new stamp lands
    // at index 4 numbered 04.
    RunCommands({"mcNewPage=<^штамп01>", "mcNewPage=<^штамп03>", "mcNewPage=<^штамп02>"});
    int asked = 0;
    // The hook counts the question and checks its wording. The value it returns leads to a new
    // template being merged, as the journal check below shows.
    ProgramDialogHooks().Ask2Way = [&](const QString& caption, const QString& message, const QString& first,
                                       const QString& second) {
        ++asked;
        EXPECT_EQ(caption, S("Выберете действие"));
        EXPECT_EQ(message, S("В текущем файле уже есть штампы; можно изменить существующие либо добавить новый"));
        EXPECT_EQ(first, S("изменить"));
        EXPECT_EQ(second, S("добавить"));
        return 101;
    };
    Start = CommandLog->size();
    ClickPanel(*Form, "Штамп");
    EXPECT_EQ(asked, 1);
    const QStringList journal = Journal();
    ASSERT_GE(journal.size(), 2);
    EXPECT_EQ(journal[0], QStringLiteral("mcAddMap=<%1><New>").arg(Template("штамп.500")));
    // The merged sheet is renamed with last flag 0 and stays hidden, as Visible 0 shows, until it
    // is placed.
    EXPECT_EQ(journal[1], S("mcSetPageProp=<4><^штамп04><0>"));
    EXPECT_EQ(Form->StampPageName, S("^штамп04"));
    EXPECT_EQ(Form->MouseMode, mmSetStamp);
    // These are the 1:500 stamp sizes, 185 mm and 55 mm at 0.5 m per mm.
    EXPECT_NEAR(double(Form->StampSizeY), 92.5, 1e-9);
    EXPECT_NEAR(double(Form->StampSizeX), 27.5, 1e-9);
    EXPECT_EQ(MainMap->Pages.At(4)->Visible, 0);

    // With 04 and 09 present, the next number is 10.
    RunCommands({"mcNewPage=<^штамп09>"});
    ClickPanel(*Form, "Штамп");
    EXPECT_EQ(Form->StampPageName, S("^штамп10"));
    EXPECT_GE(PageOf(S("^штамп10")), 0);

    // Esc on the question: nothing merged.
    ProgramDialogHooks().Ask2Way = [](const QString&, const QString&, const QString&, const QString&) {
        return mrCancel;
    };
    Start = CommandLog->size();
    ClickPanel(*Form, "Штамп");
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_TRUE(Run->Messages.empty());
}

TEST_F(StampTools, ChangingOneOfSeveralStampsTakesOnlyAChosenName)
{
    // Only ^штамп01 gets the Оформление layer and the named text ^заказ%1. ^штамп02 is an empty
    // sheet.
    RunCommands({"mcNewPage=<^штамп01>", "mcNewLayer=<1><Оформление>",
                 "mcNewText=<1><0><^заказ%1><0><0><0><1><><0><><0><0><>", "mcNewPage=<^штамп02>"});
    // This answer takes the change branch: the test expects the stamp choice list to follow.
    ProgramDialogHooks().Ask2Way = [](const QString&, const QString&, const QString&, const QString&) {
        return 100;
    };
    TSelection answer;
    DialogHooks().SelStr = [&](const QStringList& list, TSelection& selection, const QString& caption,
                               const QString&) {
        // The stamp sheets are offered in page order.
        EXPECT_EQ(list, QStringList({S("^штамп01"), S("^штамп02")}));
        EXPECT_EQ(caption, S("Быбор штампа"));
        selection = answer;
        return mrOk;
    };
    QStringList shown;
    // The dialog receives the chosen stamp's named texts, and the list it returns is written back.
    ProgramDialogHooks().StampDlg = [&](QStringList& list, std::array<QString, 18>&) {
        shown = list;
        list = {S("^заказ%22-07")};
        return mrOk;
    };
    // A typed name that is not in the list ends the tool without showing the stamp dialog and
    // without writing anything.
    answer.Index = -1;
    answer.Typed = S("^штамп05");   // typed, not one of the list
    Start = CommandLog->size();
    ClickPanel(*Form, "Штамп");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(Journal().isEmpty());

    // Choosing index 0 edits ^штамп01. Its single changed text goes back as one mcSetTextProp on
    // page 1, layer 0, text 0.
    answer.Index = 0;
    answer.Typed.clear();
    ClickPanel(*Form, "Штамп");
    EXPECT_EQ(shown, QStringList({S("^заказ%1")}));
    const QStringList journal = Journal();
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(journal[0].startsWith(S("mcSetTextProp=<1><0><0><^заказ%22-07><"))) << journal[0].toStdString();
}

TEST_F(StampTools, StampPlacedByADragAndFilledInThroughItsWindows)
{
    // The real windows are shown and driven by the modal script below, not by hooks.
    InstallStampDialogWindows();
    TSeparatorScope point(QLatin1Char('.'));
    MainMap->LinkToNodes = 1;
    ExactView(*Form, 1);   // the 50 m grid is offered: the corners snap to its crossings
    // The remembered order number at slot 7 pre-fills the stamp window's eZak field and ends up in
    // ^заказ.
    Form->LastStamp[7] = S("12-05");
    ClickPanel(*Form, "Штамп");
    ASSERT_EQ(Form->MouseMode, mmSetStamp);
    EXPECT_EQ(Form->StampPageName, S("^штамп01"));
    const int page = PageOf(S("^штамп01"));
    ASSERT_GE(page, 0);
    Start = CommandLog->size();

    // The script answers the two modal windows in the order they open: the corner window first,
    // then the stamp form.
    TModalScript script;
    script.Then("TFormInpStampLink", [](QWidget* w) {
        // The snapped drag corners come through as typed: the press at (150, 300) and the release
        // at (100, 400).
        EXPECT_EQ(Control<QLineEdit>(w, "NumEdit1")->text(), S("150.00"));
        EXPECT_EQ(Control<QLineEdit>(w, "NumEdit2")->text(), S("300.00"));
        EXPECT_EQ(Control<QLineEdit>(w, "NumEdit3")->text(), S("100.00"));
        EXPECT_EQ(Control<QLineEdit>(w, "NumEdit4")->text(), S("400.00"));
        // Moving the first corner to (127.5, 307.5) makes the stamp span 127.5 to 100 north and
        // 307.5 to 400 east.
        TypeInto(w, "NumEdit1", S("127.5"));
        TypeInto(w, "NumEdit2", S("307.5"));
        Enter(w);
    });
    script.Then("TFormStamp", [](QWidget* w) {
        EXPECT_EQ(Control<QLineEdit>(w, "eZak")->text(), S("12-05"));
        EXPECT_EQ(Control<QLineEdit>(w, "eScale")->text(), S("1:500"));
        TypeInto(w, "eOrg", S("ГУП «Топограф»"));
        TypeInto(w, "eObj1", S("Жилой дом по ул. Садовой"));
        TypeInto(w, "ePage", S("1"));
        TypeInto(w, "ePages", S("1"));
        SaveReviewPicture(*w, QStringLiteral("StampWindowFilled"));
        Enter(w);
    });
    TSurfaceDriver mouse(*Form);
    mouse.Move(150, 300);
    mouse.Press(150, 300);
    mouse.Move(120, 350, Qt::LeftButton);
    mouse.Move(100, 400, Qt::LeftButton);
    mouse.Release(100, 400);
    ASSERT_TRUE(script.Done());

    const QStringList journal = Journal();
    ASSERT_GE(journal.size(), 6);
    // The template's south-west origin goes to (X2, Y2 − StampSizeY) = (100, 400 − 92.5) = (100,
    // 307.5).
    EXPECT_EQ(journal[0], QStringLiteral("mcTransform=<%1><1.00><100.00><307.50><0.00><0.00><0.00>").arg(page));
    const QStringList polygons = Named(journal, "mcNewPolygon");
    ASSERT_EQ(polygons.size(), 4);
    // The frame polygons use the typed corners with the 1:500 band widths a = 2.5 and b = 25, as
    // in the geometry test.
    const auto expected = StampFramePolygons(127.5L, 307.5L, 100, 400, 2.5L, 25);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(polygons[i], QStringLiteral("mcNewPolygon=<%1><0><%2><%3><3><><0.00><0.00><><-1>")
                                   .arg(page)
                                   .arg(expected[std::size_t(i)].Semantics, expected[std::size_t(i)].Nodes));
    // The sheet is shown again only after the move and the four polygons.
    EXPECT_EQ(journal[5], QStringLiteral("mcSetPageProp=<%1><^штамп01><1>").arg(page));
    const QString texts = Named(journal, "mcSetTextProp").join(u'\n');
    EXPECT_TRUE(texts.contains(S("<^предприятие%ГУП «Топограф»>")));
    EXPECT_TRUE(texts.contains(S("<^заказ%12-05>")));
    EXPECT_TRUE(texts.contains(S("<^дата% >")));   // an empty field is one blank
    // The organisation typed here is remembered in slot 0 for the next stamp.
    EXPECT_EQ(Form->LastStamp[0], S("ГУП «Топограф»"));
    EXPECT_NE(Form->MouseMode, mmSetStamp);

    // The template's lower right corner lies on the release point.
    TGeoPoint min, max;
    MainMap->MaxMinCoord(S("^штамп01"), min, max);
    EXPECT_NEAR(double(max.Y), 402.5 + 25, 1e-9);   // the outer band reaches b beyond
    // The placed sheet's first layer is the template's Оформление layer, which holds the named
    // texts.
    EXPECT_EQ(MainMap->Pages.At(page)->Layers.At(0)->Name, S("Оформление"));

    // These pictures are saved for people to look at; nothing compares them.
    SaveImage(ZoomedPicture(*Form, 60, 270, 0.2L), QStringLiteral("StampPlaced"));
    SaveImage(ZoomedPicture(*Form, 97, 305, 0.06L), QStringLiteral("StampPlacedDetail"));
    const QString file = Run->Folder() + QStringLiteral("stamped.500");
    // The plan is saved and read back in the code page. The sheet's header, from its name to the
    // next "{СЛО", must not carry "|вид|0", matching the final mcSetPageProp with 1.
    MainMap->DoCommand(mcSaveMap, QStringLiteral("<%1><New>").arg(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = DecodeCodePage(saved.readAll());
    const qsizetype sheet = text.indexOf(S("|имя|^штамп01"));
    ASSERT_GE(sheet, 0);
    const QString head = text.mid(sheet, text.indexOf(S("{СЛО"), sheet) - sheet);
    EXPECT_FALSE(head.contains(S("|вид|0"))) << head.toStdString();
    EXPECT_TRUE(text.contains(S("@^предприятие%ГУП «Топограф»")));
    EXPECT_TRUE(Run->Messages.empty());
}

TEST_F(StampTools, Frame500FromTheNomenclatureAsTyped)
{
    // A single base square "1" at the origin.
    LoadNomenclature(Run->Folder(), {S("1"), S("0 0")});
    ProgramDialogHooks().InpNomStr = [](QString& value, const QString& caption, const QString& message) {
        EXPECT_EQ(caption, S("Номенклатура планшета"));
        EXPECT_TRUE(message.isEmpty());
        // The typed form names the sheet ^рамка001-Б-01, while the ^номенклатура text holds the
        // normalised 1-Б-1.
        value = S("001-Б-01");
        return mrOk;
    };
    QStringList shown;
    // The line the dialog appends is written to the sheet along with the rest.
    ProgramDialogHooks().RamkaDlg = [&](QStringList& list) {
        shown = list;
        list << S("^гриф%Для служебного пользования");
        return mrOk;
    };
    ClickPanel(*Form, "Рамка планшета");
    const int page = PageOf(S("^рамка001-Б-01"));
    ASSERT_GE(page, 0);
    // The template's own lines first, then what the builder computed.
    const QStringList computed = shown.mid(shown.indexOf(S("^номенклатура%1-Б-1")));
    // The 1:500 sheet is 250 m on each side: 2000 − 1750 and 1250 − 1000. The neighbours show
    // sheet numbers running four to a row: east is 2 and south is 5. The west neighbour falls in
    // the А part and the north one is not found.
    EXPECT_EQ(computed, QStringList({S("^номенклатура%1-Б-1"), S("^xсев%2000"), S("^xюг%1750"), S("^yзап%1000"),
                                     S("^yвост%1250"), S("^номсев%?"), S("^номюг%1-Б-5"), S("^номзап%1-А-4"),
                                     S("^номвост%1-Б-2")}));
    const QStringList journal = Journal();
    EXPECT_EQ(journal[0], QStringLiteral("mcAddMap=<%1><New>").arg(Template("рамка.500")));
    EXPECT_EQ(journal[1], QStringLiteral("mcSetPageProp=<%1><^рамка001-Б-01><0>").arg(page));
    // The expected transform is written through Decimal, since this test sets no separator scope.
    // It moves the sheet's origin to its south-west corner (1750, 1000).
    EXPECT_EQ(Named(journal, "mcTransform"),
              QStringList({Decimal("mcTransform=<%1><1,00><1750,00><1000,00><0,00><0,00><0,00>").arg(page)}));
    // The frame sheet is shown again last, after its texts.
    EXPECT_EQ(journal.last(), QStringLiteral("mcSetPageProp=<%1><^рамка001-Б-01><1>").arg(page));
    QStringList texts;
    MainMap->GetNamedTexts(S("^рамка001-Б-01"), S("Оформление"), texts);
    EXPECT_TRUE(texts.contains(S("^номенклатура%1-Б-1")));
    EXPECT_TRUE(texts.contains(S("^гриф%Для служебного пользования")));
    EXPECT_EQ(MainMap->Pages.At(page)->Visible, 1);
    EXPECT_TRUE(Run->Messages.empty());
}

TEST_F(StampTools, Frame2000TakesItsSouthWestSixteenth)
{
    MainMap->DoCommand(mcSetMapScale, QStringLiteral("<2000>"));
    // A base square "123" whose south-west corner is at (10000, 20000).
    LoadNomenclature(Run->Folder(), {S("123"), S("10000 20000")});
    DialogHooks().InpNomStr2000 = [](QString& value, const QString& caption, const QString&) {
        EXPECT_EQ(caption, S("Номенклатура планшета"));
        value = S("123-А");
        return mrOk;
    };
    QStringList shown;
    ProgramDialogHooks().RamkaDlg = [&](QStringList& list) {
        shown = list;
        return mrOk;
    };
    Start = CommandLog->size();
    ClickPanel(*Form, "Рамка планшета");
    const int page = PageOf(S("^рамка123-А"));
    ASSERT_GE(page, 0);
    const QStringList computed = shown.mid(shown.indexOf(S("^номенклатура%123-А")));
    // The frame's corner texts are in kilometres with one decimal: the sheet spans 11 to 12 km
    // north and 20 to 21 km east. That is a 1000 m square whose origin sits 1000 m north of the
    // base corner. Its south and east neighbours are 123-В and 123-Б; the north and west ones are
    // not found.
    EXPECT_EQ(computed, QStringList({S("^номенклатура%123-А"), Decimal("^xсев%12,0"), Decimal("^xюг%11,0"),
                                     Decimal("^yзап%20,0"), Decimal("^yвост%21,0"), S("^номсев%?"),
                                     S("^номюг%123-В"), S("^номзап%?"), S("^номвост%123-Б")}));
    EXPECT_EQ(Named(Journal(), "mcTransform"),
              QStringList({Decimal("mcTransform=<%1><1,00><11000,00><20000,00><0,00><0,00><0,00>").arg(page)}));
    QStringList texts;
    MainMap->GetNamedTexts(S("^рамка123-А"), S("Оформление"), texts);
    // The inner grid labels run in 200 m steps inside the sheet: 11.2 to 11.8 km north and 20.2 to
    // 20.8 km east.
    for (const char* grid : {"^x1%11,2", "^x4%11,8", "^y1%20,2", "^y4%20,8"})
        EXPECT_TRUE(texts.contains(Decimal(grid))) << grid;
    EXPECT_TRUE(texts.contains(S("^масштаб%1:2000")));
}

TEST_F(StampTools, FrameOfAnUnknownOrExistingSheetLeavesThePlanAlone)
{
    // The template was merged first and left behind as a hidden sheet.
    LoadNomenclature(Run->Folder(), {S("1"), S("0 0")});
    QString typed;
    ProgramDialogHooks().InpNomStr = [&](QString& value, const QString&, const QString&) {
        value = typed;
        return mrOk;
    };
    ProgramDialogHooks().RamkaDlg = [](QStringList&) { return mrOk; };
    const int pages = MainMap->GetPagesCount();
    // None of these resolves against the one-square table. Each leaves the journal empty and the
    // sheet count unchanged, and reports the text exactly as typed.
    for (const char* nomenclature : {"002-А-01", "001-А-17", "001-Ж-01", "   - -  "}) {
        SCOPED_TRACE(nomenclature);
        typed = S(nomenclature);
        Start = CommandLog->size();
        ClickPanel(*Form, "Рамка планшета");
        EXPECT_TRUE(Journal().isEmpty());
        EXPECT_EQ(MainMap->GetPagesCount(), pages);
        ASSERT_FALSE(Run->Messages.empty());
        EXPECT_EQ(Run->Messages.back(), S("Ошибка: Не удалось определить координаты по заданной номенклатуре: ") + typed);
    }
    // A resolvable nomenclature builds its frame. Asking for the same sheet again is refused by
    // name, after the frame form of the change-or-add question.
    typed = S("001-А-01");
    ClickPanel(*Form, "Рамка планшета");
    ASSERT_GE(PageOf(S("^рамка001-А-01")), 0);
    ProgramDialogHooks().Ask2Way = [](const QString&, const QString& message, const QString&, const QString&) {
        EXPECT_EQ(message, S("В текущем файле уже есть рамки; можно изменить существующие либо добавить новую"));
        return 101;
    };
    const int framed = MainMap->GetPagesCount();
    Start = CommandLog->size();
    ClickPanel(*Form, "Рамка планшета");
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_EQ(MainMap->GetPagesCount(), framed);
    EXPECT_EQ(Run->Messages.back(), S("Ошибка: Лист с именем \"^рамка001-А-01\" уже есть"));
}

TEST_F(StampTools, CoordinateLabelsAtAGridCrossing)
{
    TSeparatorScope point(QLatin1Char('.'));
    MainMap->LinkToNodes = 1;
    ExactView(*Form, 1);
    // With the automatic target sheet off, new texts go to sheet 0 "Лист 1", as the journal's
    // first field shows.
    Form->DestAutoPage = 0;
    Form->DestPageName = S("Лист 1");
    int linkClicks = 0;
    TExSpeedButton* link = Form->FormInstr1->btLink;
    link->SetGroupIndex(27);
    link->SetAllowAllUp(true);
    // The link button's click handler is replaced so the test can count clicks and make snapping
    // follow the button's state. Choosing the tool clicks it once.
    link->OnClick = [&] {
        ++linkClicks;
        MainMap->LinkToNodes = link->Down() ? 1 : 0;
        if (MainMap->LinkToNodes)
            MainMap->FindScreenNodes();
    };
    ClickPanel(*Form, "Подписи координат");
    EXPECT_EQ(Form->MouseMode, mmCoordLabels);
    EXPECT_EQ(linkClicks, 1);
    Start = CommandLog->size();
    TSurfaceDriver mouse(*Form);
    mouse.Move(250, 500);
    mouse.Press(250, 500);
    // The release is south and east of the crossing, which selects quadrant 2. The label positions
    // match the quadrant 2 row of the geometry test.
    mouse.Move(230, 530, Qt::LeftButton);   // below right of the crossing
    mouse.Release(230, 530);
    EXPECT_EQ(Form->CoordLabelQuadrant, 2);
    const QStringList texts = Named(Journal(), "mcNewText");
    // The labels go to the caption layer of the current sheet, in the style checked by the
    // template test.
    const int layer = MainMap->GetLayerIndexInCurrentPage(MainMap->CaptionLayerName);
    ASSERT_GE(layer, 0);
    EXPECT_EQ(texts, QStringList({QStringLiteral("mcNewText=<0><%1><250><249.90><501.50><0><1.00><*НАДПИСИ ЗА "
                                                 "РАМКАМИ 2 (30)><0><><0><0.00><>")
                                      .arg(layer),
                                  QStringLiteral("mcNewText=<0><%1><500><244.20><500.10><900><1.00><*НАДПИСИ ЗА "
                                                 "РАМКАМИ 2 (30)><0><><0><0.00><>")
                                      .arg(layer)}));
    // The tool goes back to its first step and leaves snapping on, so the next crossing can be
    // picked at once.
    EXPECT_EQ(Form->MouseStep, 0);
    EXPECT_EQ(MainMap->LinkToNodes, 1);   // snapping on again for the next crossing
    SaveImage(ZoomedPicture(*Form, 235, 485, 0.04L), QStringLiteral("CoordLabels"));

    // A release after a press beside the grid makes nothing.
    ExactView(*Form, 2);
    Start = CommandLog->size();
    mouse.Move(251, 505);
    mouse.Press(251, 505);
    mouse.Release(251, 505);
    EXPECT_TRUE(Named(Journal(), "mcNewText").isEmpty());
    // The handler captures this test's locals by reference, so it is cleared before they go out of
    // scope.
    link->OnClick = nullptr;
}

TEST_F(StampTools, StampMovedByItsLowerRightCornerWithoutSnapping)
{
    // A template 30 m high and 185 m wide whose lower right corner goes to (100, 400).
    TSeparatorScope point(QLatin1Char('.'));
    // The plain text "x" sits at (30, 185), the template's north-east corner for a 30 by 185
    // sheet, so its move shows the whole translation.
    RunCommands({"mcNewPage=<^штамп01>", "mcNewLayer=<1><Оформление>",
                 "mcNewText=<1><0><^лист%><0><0><0><1><><0><><0><0><>",
                 "mcNewText=<1><0><x><30><185><0><1><><0><><0><0><>"});
    // The sizes and the drag's corners are set directly, and snapping is marked off, so the
    // corners reach the window unchanged.
    Form->StampSizeX = 30;
    Form->StampSizeY = 185;
    Form->Snapped = false;
    Form->Points.Down.Plan = GeoPoint(130, 215);
    Form->Points.Up.Plan = GeoPoint(100, 400);
    int corners = 0;
    ProgramDialogHooks().InpStampLink = [&](Extended& X1, Extended& Y1, Extended& X2, Extended& Y2) {
        ++corners;
        EXPECT_EQ(double(X1), 130.0);
        EXPECT_EQ(double(Y1), 215.0);
        EXPECT_EQ(double(X2), 100.0);
        EXPECT_EQ(double(Y2), 400.0);
        return mrCancel;   // the corners are taken whatever the window's result
    };
    Start = CommandLog->size();
    Form->PlaceStamp(S("^штамп01"));
    EXPECT_EQ(corners, 1);
    const QStringList journal = Journal();
    ASSERT_EQ(journal.size(), 7);   // the named text written back last
    // The origin goes to (100, 400 − 185) = (100, 215). Between this line and the visibility line
    // at index 5 come four lines, one for each frame polygon.
    EXPECT_EQ(journal[0], S("mcTransform=<1><1.00><100.00><215.00><0.00><0.00><0.00>"));
    const RGText* moved = MainMap->Pages.At(1)->Layers.At(0)->Texts.At(1);
    // (30, 185) moved by (100, 215) gives (130, 400).
    EXPECT_EQ(double(moved->Position.X), 130.0);
    EXPECT_EQ(double(moved->Position.Y), 400.0);
    EXPECT_EQ(journal[5], S("mcSetPageProp=<1><^штамп01><1>"));

    // A stamp sheet that is gone: only the mode comes back.
    Start = CommandLog->size();
    // The corner window is still asked before the missing sheet is noticed, so the hook count
    // rises to 2.
    Form->PlaceStamp(S("^штамп07"));
    EXPECT_EQ(corners, 2);
    EXPECT_TRUE(Journal().isEmpty());
}

TEST_F(StampTools, FrameFilledInThroughItsWindow)
{
    InstallStampDialogWindows();
    LoadNomenclature(Run->Folder(), {S("1"), S("0 0")});
    ProgramDialogHooks().InpNomStr = [](QString& value, const QString&, const QString&) {
        value = S("001-Б-01");
        return mrOk;
    };
    TModalScript script;
    script.Then("TFormRamka", [](QWidget* w) {
        // The window opens already holding the computed lines: the normalised nomenclature, the
        // corner coordinates, the south neighbour and the scale.
        EXPECT_EQ(Control<QLineEdit>(w, "eNom")->text(), S("1-Б-1"));
        EXPECT_EQ(Control<QLineEdit>(w, "eXsev")->text(), S("2000"));
        EXPECT_EQ(Control<QLineEdit>(w, "eYvost")->text(), S("1250"));
        EXPECT_EQ(Control<QLineEdit>(w, "eNomUg")->text(), S("1-Б-5"));
        EXPECT_EQ(Control<QLineEdit>(w, "eScale")->text(), S("1:500"));
        TypeInto(w, "eOrg", S("ГУП «Топограф»"));
        TypeInto(w, "eObj", S("Жилой квартал по ул. Садовой"));
        TypeInto(w, "eInj", S("Иванов И. И."));
        SaveReviewPicture(*w, QStringLiteral("RamkaWindowFilled"));
        Enter(w);
    });
    ClickPanel(*Form, "Рамка планшета");
    ASSERT_TRUE(script.Done());
    QStringList texts;
    MainMap->GetNamedTexts(S("^рамка001-Б-01"), S("Оформление"), texts);
    // Fields left empty are written as one blank, as with ^гриф. Values the builder computed
    // survive the window unchanged.
    for (const char* line : {"^предприятие%ГУП «Топограф»", "^инженер%Иванов И. И.", "^масштаб%1:500",
                             "^год съемки%Съемка 2006г.", "^гриф% ", "^номсев%?", "^xюг%1750"})
        EXPECT_TRUE(texts.contains(S(line))) << line;
    // Review pictures of the whole frame and of its corner, bottom and top edges; nothing compares
    // them.
    SaveImage(ZoomedPicture(*Form, 1725, 960, 0.55L), QStringLiteral("FramePlaced"));
    SaveImage(ZoomedPicture(*Form, 1735, 985, 0.05L), QStringLiteral("FrameCorner"));
    SaveImage(ZoomedPicture(*Form, 1738, 1090, 0.05L), QStringLiteral("FrameBottom"));
    SaveImage(ZoomedPicture(*Form, 1995, 1090, 0.05L), QStringLiteral("FrameTop"));
    EXPECT_TRUE(Run->Messages.empty());
}
