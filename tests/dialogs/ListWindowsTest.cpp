// The list windows of sheets, layers, rasters and objects over a main plan, worked as a
// user works them: lines clicked in the list, buttons pressed, questions answered by
// script; the journal, the list and the engine's draw mode are the oracle.
#include "MainPlanFixture.h"

#include "controls/TextListBox.h"
#include "dialogs/lists/UnitListWindows.h"
#include "mainwindow/MapHooks.h"
#include "semantics/codec/SemServices.h"
#include "support/TestHelpers.h"
#include "support/WidgetEvents.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <deque>

namespace {

class ListWindows : public MainPlanWindows {
protected:
    // Each test starts with the semantic services open and a new map, so Map->LayerNames and the
    // dialog hooks are ready before any window opens.
    void SetUp() override
    {
        MainPlanWindows::SetUp();
        Semantics.emplace();
        Semantics->Open();
        Map->DoCommand(mcNewMap, TCommandParams().Int(500).Text(QString()));
        TDialogHooks h;
        // Every message, question and input is logged in Asked as "caption: text" or "InpStr
        // caption [value]", so a test can check both which questions came and in what order.
        h.ShowMsg = [this](const QString& caption, const QString& text) {
            Asked << caption + QStringLiteral(": ") + text;
            // With no queued answer, a message is answered mrOk and a question mrYes.
            return Pop(Answers, mrOk);
        };
        h.ShowQ = [this](const QString& caption, const QString& text) {
            Asked << caption + QStringLiteral(": ") + text;
            return Pop(Answers, mrYes);
        };
        // The logged value is what the window proposes. The next name in Names is returned as
        // typed, and an empty queue cancels.
        h.InpStr = [this](QString& value, const QString& caption, const QString&) {
            Asked << QStringLiteral("InpStr ") + caption + QStringLiteral(" [") + value + QLatin1Char(']');
            if (Names.empty())
                return mrCancel;
            value = Names.front();
            Names.pop_front();
            return mrOk;
        };
        // The window's list is kept in Offered. Index -1 with Typed set to Choice makes the window
        // take Choice as a typed entry, answered with ChoiceResult.
        h.SelStr = [this](const QStringList& list, TSelection& selection, const QString& caption,
                          const QString&) {
            Asked << QStringLiteral("SelStr ") + caption;
            Offered = list;
            selection.Index = -1;
            selection.Typed = Choice;
            return ChoiceResult;
        };
        // The hooks are installed only after the lambdas above are built; they capture this, so
        // they rely on the fixture outliving Dialogs.
        Dialogs.emplace(h);
    }

    void TearDown() override
    {
        Dialogs.reset();
        MainPlanWindows::TearDown();
        Semantics.reset();
    }

    // Answers are taken front first; when the queue runs out, every further call gets the given
    // default.
    static TModalResult Pop(std::deque<TModalResult>& q, TModalResult otherwise)
    {
        if (q.empty())
            return otherwise;
        const TModalResult r = q.front();
        q.pop_front();
        return r;
    }

    // The window of class F shown over the plan as the menu shows it.
    template <class F>
    std::unique_ptr<F> Open()
    {
        auto w = std::make_unique<F>();
        // FormShow fills the window before it is shown, as the menu does.
        w->FormShow();
        w->show();
        // The mark is set after opening, so any command sent while the window fills is not counted
        // by Issued.
        Mark = static_cast<int>(CommandLog->size());
        return w;
    }

    // The lines issued since the window opened (or the last call).
    QStringList Issued()
    {
        // Each call returns only the new slice and moves the mark, so consecutive checks never see
        // the same command twice.
        const QStringList lines = CommandLog->mid(Mark);
        Mark = static_cast<int>(CommandLog->size());
        return lines;
    }

    // Decimal commas, matching numbers such as "10,00" in the commands and list lines.
    TSeparatorScope Separators{u','};
    std::optional<TSemServices> Semantics;
    std::optional<TScopedDialogHooks> Dialogs;
    std::deque<TModalResult> Answers;   // ShowMsg and ShowQ; empty: 1 and 6
    std::deque<QString> Names;          // InpStr; empty: cancelled
    QStringList Asked;
    QStringList Offered;
    QString Choice;
    TModalResult ChoiceResult = mrOk;
    int Mark = 0;
};

// Clicks the lines rows of the list, the first alone, the others with Ctrl.
void SelectLines(TFormListBase& w, std::initializer_list<int> rows)
{
    // The first row is clicked plainly to replace any selection, and every later row is
    // Ctrl-clicked to add to it. An empty list clicks nothing and leaves the selection as it was.
    bool first = true;
    for (const int row : rows) {
        // A row past the end fails and returns before any click is sent.
        ASSERT_LT(row, w.LB->count());
        const QRect r = w.LB->visualItemRect(w.LB->item(row));
        QTest::mouseClick(w.LB->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                          r.center());
        first = false;
    }
}

void Press(QPushButton* b)
{
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

QStringList Lines(const TFormListBase& w)
{
    QStringList lines;
    for (int i = 0; i < w.LB->count(); ++i)
        lines << w.LB->item(i)->text();
    return lines;
}

std::vector<int> Selected(const TFormListBase& w)
{
    std::vector<int> rows;
    for (int i = 0; i < w.LB->count(); ++i)
        if (w.LB->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

QStringList Utf8(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines)
        out << QString::fromUtf8(line);
    return out;
}

}  // namespace

TEST_F(ListWindows, EnablingRuleFollowsTheSelection)
{
    // The setup has three sheets and two points, so both windows have at least two rows to select.
    Commands({"mcNewPage=<Лист 1>", "mcNewPage=<Лист 2>", "mcNewPage=<Лист 3>", "mcNewLayer=<0><Здания>",
              "mcNewPoint=<0><0><ТОЧ/Ф001><10,00><20,00><2><0><><0><0>",
              "mcNewPoint=<0><0><ТОЧ/Ф001><11,00><21,00><2><0><><0><0>"});
    auto pages = Open<TFormPages>();
    auto points = Open<TFormPoints>();
    struct Case {
        const char* Name;
        std::initializer_list<int> Rows;
        bool One;   // rename, properties, up, down
        bool Any;   // delete, show, hide
    };
    const Case cases[] = {{"none", {}, false, false}, {"one", {1}, true, true}, {"two", {0, 1}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same enabling rule is checked on a sheet window and an object window.
        for (TFormListBase* w : {static_cast<TFormListBase*>(pages.get()), static_cast<TFormListBase*>(points.get())}) {
            w->LB->clearSelection();
            SelectLines(*w, c.Rows);
            // Null buttons are skipped, since a window may lack some of them.
            for (QPushButton* b : {w->btName, w->btProp, w->btUp, w->btDown})
                if (b)
                    EXPECT_EQ(b->isEnabled(), c.One) << b->objectName().toStdString();
            for (QPushButton* b : {w->btDel, w->btShow, w->btHide})
                if (b)
                    EXPECT_EQ(b->isEnabled(), c.Any) << b->objectName().toStdString();
            EXPECT_TRUE(w->btAdd->isEnabled());
            EXPECT_TRUE(w->BitBtn1->isEnabled());
        }
        EXPECT_TRUE(points->btSavaAsText->isEnabled());
    }
}

TEST_F(ListWindows, DeletingSheetsSendsThePositionsLeftByTheEarlierDeletions)
{
    Commands({"mcNewPage=<A>", "mcNewPage=<B>", "mcNewPage=<C>", "mcNewPage=<D>", "mcNewPage=<E>"});
    auto w = Open<TFormPages>();
    // Sheets B and D are chosen. After B goes, D has moved from position 3 to 2, so the commands
    // read 1 and then 2.
    SelectLines(*w, {1, 3});
    Press(w->btDel);
    EXPECT_EQ(Issued(), Utf8({"mcDelPage=<1>", "mcDelPage=<2>"}));
    // Each sheet is asked about separately, and the question names the sheet and its visibility.
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_TRUE(Asked[0].startsWith(QStringLiteral("Удаление листа: содержимое листа (1    B  видимый")))
        << Asked[0].toStdString();
    EXPECT_TRUE(Asked[0].endsWith(QStringLiteral(") в текущем файле будет удалено!")));
    EXPECT_EQ(Lines(*w).size(), 3);
    EXPECT_TRUE(Lines(*w)[1].startsWith(QStringLiteral("1    C")));
}

TEST_F(ListWindows, ARefusalEndsTheDeletionRunWithTheListAndDrawingCurrent)
{
    Commands({"mcNewPage=<A>", "mcNewPage=<B>", "mcNewPage=<C>", "mcNewPage=<D>"});
    auto w = Open<TFormPages>();
    SelectLines(*w, {0, 1, 2});
    // The second sheet is refused, which ends the run: the third selected sheet is neither asked
    // about nor deleted.
    Answers = {mrYes, mrNo, mrYes};
    // Setting 99 beforehand makes any draw mode the window sets visible. Here it must be 3 even
    // though the run stopped early.
    Map->DrawMode = 99;
    Press(w->btDel);
    EXPECT_EQ(Issued(), Utf8({"mcDelPage=<0>"}));
    EXPECT_EQ(Asked.size(), 2) << "the third is never asked";
    EXPECT_EQ(Lines(*w).size(), 3);
    EXPECT_TRUE(Lines(*w)[0].startsWith(QStringLiteral("0    B")));
    EXPECT_EQ(Map->DrawMode, 3);
    // The list is refilled after the run with no selection, so Удалить goes disabled.
    EXPECT_TRUE(Selected(*w).empty());
    EXPECT_FALSE(w->btDel->isEnabled());
}

TEST_F(ListWindows, DeletingObjectsAsksOnceThenDeletesEachShiftedPosition)
{
    Commands({"mcNewPage=<Лист 1>", "mcNewLayer=<0><Здания>"});
    // Six points at X 10 to 15.
    for (int i = 0; i < 6; ++i)
        Map->StrToComm(QStringLiteral("mcNewPoint=<0><0><ТОЧ/Ф001><%1,00><20,00><2><0><><0><0>").arg(10 + i));
    struct Case {
        const char* Name;
        TModalResult Answer;
        QStringList Issued;
        int Left;
    };
    const Case cases[] = {
        {"confirmed", mrYes, Utf8({"mcDelPoint=<0><0><1>", "mcDelPoint=<0><0><2>", "mcDelPoint=<0><0><3>"}), 3},
        {"declined", mrNo, {}, 3},
    };
    // The cases share the map: the confirmed pass leaves three points, so the declined pass
    // selects all three that remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto w = Open<TFormPoints>();
        w->LB->clearSelection();
        if (w->LB->count() == 6)
            SelectLines(*w, {1, 3, 5});
        else
            SelectLines(*w, {0, 1, 2});
        Asked.clear();
        Answers = {c.Answer};
        Press(w->btDel);
        ASSERT_EQ(Asked.size(), 1);
        // For objects a single question covers the whole selection, unlike sheets, where each is
        // asked about.
        EXPECT_EQ(Asked[0], QStringLiteral("Удаление точечных объектов: 3 точечных объектов в текущем слое будет удалено!"));
        if (c.Answer == mrYes)
            EXPECT_EQ(Issued(), c.Issued);
        else
            EXPECT_TRUE(Issued().isEmpty());
        EXPECT_EQ(w->LB->count(), c.Left);
    }
}

TEST_F(ListWindows, DeleteQuestionsOfTheOtherKinds)
{
    Commands({"mcNewPage=<Лист 1>", "mcNewLayer=<0><Здания>",
              "mcNewRastr=<0><r1.bmp><0><0><1><1><1><><100><100><100><100><0>",
              "mcNewText=<0><0><Река><1,00><2,00><0><1,00><*ОСНОВНОЙ><0><><0><0><0000><0>"});
    {
        auto w = Open<TFormRastrs>();
        SelectLines(*w, {0});
        // The raster is refused; the question shows its file name in upper case and says the file
        // on disk stays.
        Answers = {mrNo};
        Press(w->btDel);
        ASSERT_EQ(Asked.size(), 1);
        EXPECT_TRUE(Asked[0].startsWith(QStringLiteral("Удаление растра: растр (0 R1.BMP")));
        EXPECT_TRUE(Asked[0].endsWith(QStringLiteral(") будет удален из листа 0 (при этом файл растра на диске не удаляется) ")));
    }
    {
        Asked.clear();
        auto w = Open<TFormTexts>();
        SelectLines(*w, {0});
        Answers = {mrYes};
        Press(w->btDel);
        EXPECT_EQ(Asked, QStringList{QStringLiteral("Удаление текстовых объектов: 1 текстовых объектов в текущем слое будет удалено!")});
        EXPECT_EQ(Issued(), Utf8({"mcDelText=<0><0><0>"}));
    }
    // The line and polygon are added only now, so the raster and text windows above saw only their
    // own objects.
    Commands({"mcNewLine=<0><0><ЛИН><><0><0,00><2><><[{10,00}{10,00}{0}{-1,00}{0}{-1}{0}{0}][{20,00}{35,00}"
              "{0}{-1,00}{0}{-1}{0}{0}]>",
              "mcNewPolygon=<0><0><ПОЛ><[{80,00}{80,00}{-1,00}{0}{0}{0}{0}][{90,00}{80,00}{-1,00}{1}{1}{0}"
              "{0}][{90,00}{95,00}{-1,00}{0}{0}{0}{0}]><0><><0,00><0,00><><-1>"});
    {
        Asked.clear();
        auto w = Open<TFormLines>();
        SelectLines(*w, {0});
        // No answer is queued, so the default Yes confirms the deletion.
        Press(w->btDel);
        // The question texts differ from kind to kind in wording and spacing, so each is compared
        // whole.
        EXPECT_EQ(Asked, QStringList{QStringLiteral("Удаление линейных объектов:  объектов в текущем слое будет удалено: 1")});
        EXPECT_EQ(Issued(), Utf8({"mcDelLine=<0><0><0>"}));
    }
    {
        Asked.clear();
        auto w = Open<TFormPolygons>();
        SelectLines(*w, {0});
        Press(w->btDel);
        EXPECT_EQ(Asked, QStringList{QStringLiteral("Удаление площадных объектов: объектов в текущем слое будет удалено:1")});
        EXPECT_EQ(Issued(), Utf8({"mcDelPolygon=<0><0><0>"}));
    }
}

TEST_F(ListWindows, MovingAnItemKeepsItSelectedExceptInTheLayersWindow)
{
    Commands({"mcNewPage=<Лист 1>"});
    // Five rasters r0 to r4 and five layers A to E give a last row 4 to move up.
    for (int i = 0; i < 5; ++i)
        Map->StrToComm(QStringLiteral("mcNewRastr=<0><r%1.bmp><0><0><1><1><1><><100><100><100><100><0>").arg(i));
    for (const char* layer : {"A", "B", "C", "D", "E"})
        Map->StrToComm(QStringLiteral("mcNewLayer=<0><%1>").arg(QLatin1String(layer)));
    {
        auto w = Open<TFormRastrs>();
        SelectLines(*w, {4});
        Map->DrawMode = 99;
        // Moving row 4 up sends 4 to 3; the selection follows the raster to row 3, so Вперед stays
        // enabled.
        Press(w->btUp);
        EXPECT_EQ(Issued(), Utf8({"mcChangeRastrOrder=<0><4><3>"}));
        EXPECT_EQ(Selected(*w), std::vector<int>{3});
        EXPECT_TRUE(w->btUp->isEnabled());
        EXPECT_EQ(Map->DrawMode, 3);
        EXPECT_TRUE(Lines(*w)[3].contains(QStringLiteral("R4.BMP"))) << Lines(*w).join(QLatin1Char('\n')).toStdString();
        // "Назад" on the last line and "Вперед" on the first do nothing.
        w->LB->clearSelection();
        SelectLines(*w, {4});
        // Назад on the last row and Вперед on the first send nothing, which the empty Issued below
        // checks for both.
        Press(w->btDown);
        w->LB->clearSelection();
        SelectLines(*w, {0});
        Press(w->btUp);
        EXPECT_TRUE(Issued().isEmpty());
    }
    {
        auto w = Open<TFormLayers>();
        SelectLines(*w, {4});
        Press(w->btUp);
        EXPECT_EQ(Issued(), Utf8({"mcChangeLayerOrder=<0><4><3>"}));
        // Unlike rasters, the layer window clears the selection after a move, so Вперед goes
        // disabled.
        EXPECT_TRUE(Selected(*w).empty());
        EXPECT_FALSE(w->btUp->isEnabled());
    }
}

TEST_F(ListWindows, ANewLayerIsOfferedOnlyNamesTheSheetLacks)
{
    // At least three names are needed: one already on the sheet, one to choose and one to check
    // the order.
    ASSERT_GE(Map->LayerNames.size(), 3);
    const QString present = Map->LayerNames[1];
    Map->DoCommand(mcNewPage, TCommandParams().Text(QStringLiteral("Лист 1")));
    Map->DoCommand(mcNewLayer, TCommandParams().Int(0).Text(present));
    auto w = Open<TFormLayers>();
    Choice = Map->LayerNames[2];
    Press(w->btAdd);
    // The offered list is every layer name except the one the sheet holds, in the original order,
    // so LayerNames[0] still comes first.
    EXPECT_FALSE(Offered.contains(present));
    EXPECT_EQ(Offered.size(), Map->LayerNames.size() - 1);
    EXPECT_EQ(Offered.first(), Map->LayerNames[0]);
    EXPECT_EQ(Issued(), QStringList{QStringLiteral("mcNewLayer=<0><") + Choice + QLatin1Char('>')});
    EXPECT_EQ(w->LB->count(), 2);

    // A typed name the sheet has: the repeated question; cancelling it abandons.
    Choice = present;
    Asked.clear();
    Press(w->btAdd);
    EXPECT_EQ(Asked.size(), 2);
    EXPECT_EQ(Asked[1], QStringLiteral("InpStr Слой уже существует! [") + present + QLatin1Char(']'));
    EXPECT_TRUE(Issued().isEmpty());
    // Answered with a new name, it is that name that goes.
    Names = {QStringLiteral("Мой слой")};
    Press(w->btAdd);
    EXPECT_EQ(Issued(), Utf8({"mcNewLayer=<0><Мой слой>"}));
    // An empty or cancelled choice adds nothing.
    for (const TModalResult result : {mrOk, mrCancel}) {
        Choice.clear();
        ChoiceResult = result;
        Press(w->btAdd);
        EXPECT_TRUE(Issued().isEmpty());
    }
}

TEST_F(ListWindows, SheetNamesAreNeverSentTwice)
{
    Commands({"mcNewPage=<Лист 1>"});
    auto w = Open<TFormPages>();
    // A repeated name asks again until it is new.
    Names = {QStringLiteral("Лист 1"), QStringLiteral("Лист 1"), QStringLiteral("Лист 2")};
    Press(w->btAdd);
    EXPECT_EQ(Issued(), Utf8({"mcNewPage=<Лист 2>"}));
    EXPECT_EQ(Asked.count(QStringLiteral("InpStr Лист уже существует! [Лист 1]")), 2);
    // Cancelling the repeated question abandons the addition.
    Names = {QStringLiteral("Лист 2")};
    Press(w->btAdd);
    EXPECT_TRUE(Issued().isEmpty());
    EXPECT_EQ(w->LB->count(), 2);
    // Renaming to the item's own name issues nothing; to another's name asks.
    SelectLines(*w, {0});
    // Confirming the item's own name sends nothing at all.
    Names = {QStringLiteral("Лист 1")};
    Press(w->btName);
    EXPECT_TRUE(Issued().isEmpty());
    Asked.clear();
    SelectLines(*w, {0});
    // The rename proposes "Лист 1", is told that "Лист 2" exists, and sends "Северный" with
    // visibility 1 kept.
    Names = {QStringLiteral("Лист 2"), QStringLiteral("Северный")};
    Press(w->btName);
    EXPECT_EQ(Asked, Utf8({"InpStr Изменение имени страницы [Лист 1]", "InpStr Лист уже существует! [Лист 2]"}));
    EXPECT_EQ(Issued(), Utf8({"mcSetPageProp=<0><Северный><1>"}));
    // A name the formatter refuses is told and nothing goes.
    const QString before = CommandLog->join(QLatin1Char('\n'));
    Asked.clear();
    // Angle brackets delimit the fields of every command shown, and this name holds them. The
    // second ask is a message whose caption begins "Листы".
    Names = {QStringLiteral("Лист <3>")};
    Press(w->btAdd);
    EXPECT_TRUE(Issued().isEmpty());
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_TRUE(Asked[1].startsWith(QStringLiteral("Листы: "))) << Asked[1].toStdString();
    EXPECT_EQ(w->LB->count(), 2);
}

TEST_F(ListWindows, LayersAreRenamedShownAndHiddenOnTheChosenSheet)
{
    Commands({"mcNewPage=<Лист 1>", "mcNewPage=<Лист 2>", "mcNewLayer=<1><Здания>", "mcNewLayer=<1><Рельеф>"});
    auto w = Open<TFormLayers>();
    EXPECT_EQ(w->LB->count(), 0) << "sheet 0 has no layers";
    // setCurrentIndex does not emit activated, so the test emits it to make the window load sheet
    // 1's layers.
    w->cbPage->setCurrentIndex(1);
    emit w->cbPage->activated(1);
    ASSERT_EQ(w->LB->count(), 2);
    SelectLines(*w, {1});
    Names = {QStringLiteral("Здания"), QStringLiteral("Горы")};
    Map->DrawMode = 99;
    // The rename is asked twice because "Здания" is taken, and the draw mode stays at 99.
    Press(w->btName);
    EXPECT_EQ(Asked, Utf8({"InpStr Изменение имени слоя [Рельеф]", "InpStr Слой уже существует! [Здания]"}));
    EXPECT_EQ(Issued(), Utf8({"mcSetLayerProp=<1><1><Горы><1>"}));
    EXPECT_EQ(Map->DrawMode, 99) << "a rename draws nothing";
    SelectLines(*w, {0, 1});
    Press(w->btHide);
    // Hiding two layers sends one command per layer, each with its current name and 0.
    EXPECT_EQ(Issued(), Utf8({"mcSetLayerProp=<1><0><Здания><0>", "mcSetLayerProp=<1><1><Горы><0>"}));
    // A hidden layer is listed in lower case.
    EXPECT_TRUE(Lines(*w)[1].startsWith(QStringLiteral("1  горы"))) << Lines(*w)[1].toStdString();
    EXPECT_EQ(Map->DrawMode, 3);
    SelectLines(*w, {0});
    Answers = {mrYes};
    Press(w->btDel);
    EXPECT_TRUE(Asked.last().startsWith(QStringLiteral("Удаление слоя: содержимое слоя (0  здания")));
    EXPECT_EQ(Issued(), Utf8({"mcDelLayer=<1><0>"}));
}

TEST_F(ListWindows, AHiddenSheetIsListedInLowerCase)
{
    Commands({"mcNewPage=<Лист 1>", "mcNewPage=<Лист 2>"});
    auto w = Open<TFormPages>();
    EXPECT_TRUE(Lines(*w)[0].startsWith(QStringLiteral("0    ЛИСТ 1  видимый")));
    SelectLines(*w, {0, 1});
    Map->DrawMode = 99;
    Press(w->btHide);
    EXPECT_EQ(Issued(), Utf8({"mcSetPageProp=<0><Лист 1><0>", "mcSetPageProp=<1><Лист 2><0>"}));
    EXPECT_TRUE(Lines(*w)[0].startsWith(QStringLiteral("0    лист 1  скрытый"))) << Lines(*w)[0].toStdString();
    EXPECT_EQ(Map->DrawMode, 3);
    SelectLines(*w, {1});
    Press(w->btShow);
    EXPECT_EQ(Issued(), Utf8({"mcSetPageProp=<1><Лист 2><1>"}));
}

TEST_F(ListWindows, ShowingARasterKeepsItsOtherFields)
{
    // The raster starts with 0 in the field that Показать sets to 1.
    Commands({"mcNewPage=<Лист 1>", "mcNewRastr=<0><r1.bmp><1,5><2,25><100><200><0><ф><90><80><70><60><1>"});
    auto w = Open<TFormRastrs>();
    SelectLines(*w, {0});
    Press(w->btShow);
    // All the other fields are sent back; the coordinates and sizes now carry three decimals, so
    // 1,5 goes out as "1,500".
    EXPECT_EQ(Issued(),
              Utf8({"mcSetRastrProp=<0><0><r1.bmp><1,500><2,250><100,000><200,000><1><ф><90><80><70><60><1>"}));
}

TEST_F(ListWindows, ANewRasterOpensItsWindowOnTheLastLine)
{
    Commands({"mcNewPage=<Лист 1>", "mcNewRastr=<0><r1.bmp><0><0><1><1><1><><100><100><100><100><0>"});
    std::vector<std::pair<int, int>> shown;
    // The hook records which raster window opens and then cancels it.
    ProgramDialogHooks().RasterProp = [&](int page, int rastr) {
        shown.emplace_back(page, rastr);
        return mrCancel;
    };
    auto w = Open<TFormRastrs>();
    Map->DrawMode = 99;
    Press(w->btAdd);
    // The new raster has an empty file name and fixed values, and its window opens on index 1, the
    // new last line.
    EXPECT_EQ(Issued(), Utf8({"mcNewRastr=<0><><0><0><0><0><0><><100><100><100><200><0>"}));
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(w->LB->count(), 2) << "the raster stays though its window was cancelled";
    EXPECT_EQ(Map->DrawMode, 3);
    // Свойства on row 0 opens the existing raster's window with index 0.
    SelectLines(*w, {0});
    Press(w->btProp);
    EXPECT_EQ(shown.back(), std::make_pair(0, 0));
}

TEST_F(ListWindows, AddingAnObjectDrawsItAloneOrTheWholePlan)
{
    Commands({"mcNewPage=<Лист 1>", "mcNewLayer=<0><Здания>",
              "mcNewPoint=<0><0><ТОЧ/Ф001><10,00><20,00><2><0><><0><0>"});
    std::vector<std::tuple<int, int, int, bool>> calls;
    // The hook records its arguments and adds a point itself, so the window sees one more point
    // when it returns mrOk.
    ProgramDialogHooks().PointProp = [&](int& page, int& layer, int& index, bool isNew) {
        calls.emplace_back(page, layer, index, isNew);
        Map->StrToComm(QStringLiteral("mcNewPoint=<0><0><ТОЧ/Ф001><30,00><40,00><2><0><><0><0>"));
        return mrOk;
    };
    ProgramDialogHooks().TextProp = [&](int&, int&, int&, bool) {
        Map->StrToComm(QStringLiteral("mcNewText=<0><0><Река><1,00><2,00><0><1,00><*ОСНОВНОЙ><0><><0><0><0000><0>"));
        return mrOk;
    };
    {
        auto w = Open<TFormPoints>();
        Map->DrawMode = 99;
        Press(w->btAdd);
        EXPECT_EQ(calls, (std::vector<std::tuple<int, int, int, bool>>{{0, 0, 0, true}}));
        EXPECT_EQ(w->LB->count(), 2);
        // After adding a point the window sets draw mode 7 and marks kind 0 with object 1, the
        // index of the new point.
        EXPECT_EQ(Map->DrawMode, 7);
        EXPECT_EQ(Map->EditedKind, 0);
        EXPECT_EQ(Map->EditedObject, 1);
        // A double click on a line opens it.
        const QRect r = w->LB->visualItemRect(w->LB->item(0));
        SelectLines(*w, {0});
        // A double click followed by a release on row 0 opens the editor on that point, with isNew
        // false.
        SendMouse(w->LB->viewport(), QEvent::MouseButtonDblClick, r.center());
        SendMouse(w->LB->viewport(), QEvent::MouseButtonRelease, r.center());
        ASSERT_EQ(calls.size(), 2);
        EXPECT_EQ(calls.back(), std::make_tuple(0, 0, 0, false));
        EXPECT_EQ(Map->EditedObject, 0);
    }
    {
        auto w = Open<TFormTexts>();
        Map->DrawMode = 99;
        Press(w->btAdd);
        EXPECT_EQ(w->LB->count(), 1);
        // Adding a text ends with draw mode 3 rather than the 7 set for a point.
        EXPECT_EQ(Map->DrawMode, 3);
    }
}

// Guards the stale list: an editor that moved the object away and was then cancelled
// left the old lines, and a delete at one of them took another object.
TEST_F(ListWindows, TheListIsRefilledAfterAnyEditorCall)
{
    Commands({"mcNewPage=<Лист 1>", "mcNewLayer=<0><Здания>", "mcNewLayer=<0><Прочее>",
              "mcNewPoint=<0><0><ТОЧ/Ф001><10,00><20,00><2><0><><0><0>",
              "mcNewPoint=<0><0><ТОЧ/Ф001><11,00><21,00><2><0><><0><0>"});
    // The hook deletes the point it was opened on and then cancels.
    ProgramDialogHooks().PointProp = [&](int& page, int& layer, int& index, bool) {
        Map->StrToComm(QStringLiteral("mcDelPoint=<%1><%2><%3>").arg(page).arg(layer).arg(index));
        return mrCancel;
    };
    auto w = Open<TFormPoints>();
    SelectLines(*w, {0});
    Map->DrawMode = 99;
    Press(w->btProp);
    // The list is refilled to the one point left, with no selection; the cancelled editor leaves
    // the draw mode alone.
    EXPECT_EQ(w->LB->count(), 1);
    EXPECT_TRUE(Selected(*w).empty());
    EXPECT_EQ(Map->DrawMode, 99) << "a cancelled editor draws nothing";
}

TEST_F(ListWindows, AddingObjectsNeedsALayer)
{
    // Sheet 0 has no layers, so the layer box is empty and Добавить is disabled until sheet 1 is
    // chosen.
    Commands({"mcNewPage=<Лист 1>", "mcNewPage=<Лист 2>", "mcNewLayer=<1><Здания>"});
    auto w = Open<TFormPoints>();
    EXPECT_EQ(w->cbLayer->count(), 0);
    EXPECT_FALSE(w->btAdd->isEnabled());
    w->cbPage->setCurrentIndex(1);
    emit w->cbPage->activated(1);
    EXPECT_EQ(w->cbLayer->count(), 1);
    EXPECT_TRUE(w->btAdd->isEnabled());
}

TEST_F(ListWindows, ThePointListIsSavedAsShown)
{
    Commands({"mcNewPage=<Лист 1>", "mcNewLayer=<0><Здания>", "mcNewLayer=<0><Пусто>",
              "mcNewPoint=<0><0><ТОЧ/Ф001><10,00><20,00><2><0><><0><0>",
              "mcNewPoint=<0><0><ТОЧ/Ф001><11,00><21,00><2><0><><0><0>"});
    // MapHooks is saved here and restored at the end, so the save-name hook set below does not
    // outlast the test.
    TMapHooks saved = MapHooks();
    QString target;
    MapHooks().SaveFileName = [&](const QString&, const QString& filter, QString& fileName) {
        EXPECT_EQ(filter, QStringLiteral("Текстовые файлы (*.txt)"));
        // The first name is given without ".txt", and the file read back has it added.
        fileName = target;
        return true;
    };
    auto w = Open<TFormPoints>();
    target = Run->Folder() + QStringLiteral("точки");
    Press(w->btSavaAsText);
    QStringList expected = Lines(*w);
    // The file holds the list lines as shown, each ending in CRLF, encoded by EncodeCodePage.
    EXPECT_EQ(ReadBytes(target + QStringLiteral(".txt")), EncodeCodePage(expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));

    // The empty layer writes an empty file, over what was there.
    w->cbLayer->setCurrentIndex(1);
    emit w->cbLayer->activated(1);
    EXPECT_EQ(w->LB->count(), 0);
    // This time the name already ends in ".txt" and the same file is used. The empty list
    // overwrites it with no bytes at all, not even a CRLF.
    target = Run->Folder() + QStringLiteral("точки.txt");
    Press(w->btSavaAsText);
    EXPECT_EQ(ReadBytes(target), QByteArray());
    MapHooks() = saved;
}

TEST_F(ListWindows, EnterClosesWithOneAndEscWithTwo)
{
    Commands({"mcNewPage=<Лист 1>"});
    struct Case {
        int Key;
        int Result;
    };
    for (const Case c : {Case{Qt::Key_Return, mrOk}, Case{Qt::Key_Escape, mrCancel}}) {
        auto w = Open<TFormPages>();
        // Setting -1 first makes any result the key sets visible: Return gives mrOk and Escape
        // gives mrCancel.
        w->setResult(-1);
        QTest::keyClick(w->LB, Qt::Key(c.Key));
        EXPECT_EQ(w->result(), c.Result);
    }
    auto rastrs = Open<TFormRastrs>();
    rastrs->setResult(-1);
    // The raster window keeps -1 after Escape.
    QTest::keyClick(rastrs->LB, Qt::Key_Escape);
    EXPECT_EQ(rastrs->result(), -1) << "the rasters window takes no Esc";
}

// The seven windows as a surveyor sees them: each shows whole, every caption whole.
TEST_F(ListWindows, Pictures)
{
    // Two sheets with layers, rasters, texts, points, a line and a polygon give every window
    // content; the second sheet is hidden last.
    Commands({"mcNewPage=<Северный>", "mcNewPage=<Южный квартал>", "mcNewLayer=<0><Здания>",
              "mcNewLayer=<0><Гидрография>", "mcNewLayer=<1><Рельеф>",
              "mcNewRastr=<0><подложка.bmp><0><0><100><100><1><><100><100><100><200><0>",
              "mcNewRastr=<0><снимок 2.jpg><0><0><100><100><0><><90><100><100><150><1>",
              "mcNewText=<0><0><Река Быстрая><10,00><20,00><0><1,00><*ОСНОВНОЙ><0><><0><0><0000><0>",
              "mcNewText=<0><0><ул. Ленина><12,50><120,00><450><1,00><*ОСНОВНОЙ><0><><0><0><0000><0>",
              "mcNewPoint=<0><0><ТОЧ/Ф001><10,00><20,00><2><0><><0><0>",
              "mcNewPoint=<0><0><ОТА/ИВ123,45;><1210,55><3320,10><2><0><><0><0>",
              "mcNewLine=<0><0><ЛИН><><0><0,00><2><><[{10,00}{10,00}{0}{-1,00}{0}{-1}{0}{0}][{20,00}{35,00}"
              "{0}{-1,00}{0}{-1}{0}{0}]>",
              "mcNewPolygon=<0><0><ПОЛ><[{80,00}{80,00}{-1,00}{0}{0}{0}{0}][{90,00}{80,00}{-1,00}{1}{1}{0}"
              "{0}][{90,00}{95,00}{-1,00}{0}{0}{0}{0}][{80,00}{95,00}{-1,00}{2}{0}{0}{0}]><0><><0,00><0,00>"
              "<><-1>",
              "mcSetPageProp=<1><Южный квартал><0>"});
    const TLaptopScreen laptop;
    // Each window is captured with its first row selected, and an empty list fails the test under
    // the window's name.
    const auto picture = [&](TFormListBase& w, const char* name) {
        SelectLines(w, {0});
        LookAtWindow(w, QString::fromLatin1(name));
        EXPECT_GT(w.LB->count(), 0) << name;
    };
    picture(*Open<TFormPages>(), "list-pages");
    picture(*Open<TFormLayers>(), "list-layers");
    picture(*Open<TFormRastrs>(), "list-rastrs");
    picture(*Open<TFormTexts>(), "list-texts");
    picture(*Open<TFormPoints>(), "list-points");
    picture(*Open<TFormLines>(), "list-lines");
    picture(*Open<TFormPolygons>(), "list-polygons");
}
