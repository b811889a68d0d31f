// The move of an object to another sheet or layer: the commands it issues (the copy at
// the end of the destination, then the deletion), the place it hands back, the values
// that survive, what it refuses, and its window as a user drives it.
#include "ObjectWindowsSupport.h"

#include "dialogs/objects/UnitChangePageLayer.h"
#include "dialogs/objects/UnitPointProp.h"
#include "foundation/ErrorTrail.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

// Fixture that builds a plan of three sheets. Sheet 0 has three layers, sheet 1 has one, and sheet
// 2 has none. Every test addresses sheets and layers by these positions.
class MoveObjects : public ObjectWindows {
protected:
    void SetUp() override
    {
        ObjectWindows::SetUp();
        // The first field of mcNewLayer is the sheet index, so layers 0 to 2 belong to sheet 0 and
        // layer 0 to sheet 1. The third sheet gets no layer, and the window tests use it as the
        // empty sheet.
        Cmd({"mcNewPage=<Лист 1>", "mcNewLayer=<0><Здания>", "mcNewLayer=<0><Дороги>", "mcNewLayer=<0><Вода>",
             "mcNewPage=<Лист 2>", "mcNewLayer=<1><Здания>", "mcNewPage=<Пустой>"});
    }

    // A move of the object without its window.
    bool Move(TMoveKind kind, int& page, int& layer, int& index, int toPage, int toLayer)
    {
        // page, layer and index are in/out arguments. On true they hold the object's new place; on
        // false the tests expect them unchanged.
        return MoveObject(*Map, kind, page, layer, index, toPage, toLayer);
    }
};

}  // namespace

// From the cases: the object's own layer position is kept while it is below the new sheet's layer
// count (2 of 3 gives 2). Otherwise the first layer is chosen (2 of 2 gives 0, and -1 of 2 gives
// 0). A sheet without layers gives -1.
TEST(MoveRules, TheLayerChooserKeepsTheObjectsLayerPositionWhenItCan)
{
    struct Case { int own, count, chosen; };
    const Case cases[] = {{2, 3, 2}, {2, 2, 0}, {0, 1, 0}, {1, 0, -1}, {-1, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " of " << c.count);
        EXPECT_EQ(LayerAfterPageChange(c.own, c.count), c.chosen);
    }
}

// A point asked to move to its own place, or to sheet -1 or layer -1, is refused. Nothing is
// issued, and all three in/out values stay 0.
TEST_F(MoveObjects, TheSamePlaceOrNoPlaceIssuesNothing)
{
    Cmd("mcNewPoint=<0><0><ТОЧ><1,00><2,00><2><0><><0><0>");
    // JournalMark records the log's length, so JournalSince(mark) lists only the commands issued
    // after this line.
    const int mark = JournalMark();
    struct Case { int toPage, toLayer; };
    for (const Case& c : {Case{0, 0}, Case{-1, 1}, Case{1, -1}}) {
        int page = 0, layer = 0, index = 0;
        EXPECT_FALSE(Move(mkPoint, page, layer, index, c.toPage, c.toLayer));
        EXPECT_EQ(page, 0);
        EXPECT_EQ(layer, 0);
        EXPECT_EQ(index, 0);
    }
    // A raster moves between sheets only: its own sheet is its own place.
    int page = 0, layer = 0, index = 0;
    Cmd("mcNewRastr=<0><f.bmp><0><0><1><1><1><><100><100><100><200><0>");
    // toLayer 2 differs from the raster's layer 0, yet the move is refused, because only the sheet
    // counts as a raster's place.
    EXPECT_FALSE(Move(mkRastr, page, layer, index, 0, 2));
    // Only the raster's creation appears, which shows that none of the four refused moves issued
    // anything.
    EXPECT_EQ(JournalSince(mark), QStringList{QStringLiteral("mcNewRastr=<0><f.bmp><0><0><1><1><1><><100><100><100><200><0>")});
}

// Five points on layer 0 of sheet 0, each with its number in its semantics, and four points on
// layer 2. The third point (index 2) is moved to layer 2.
TEST_F(MoveObjects, TheThirdOfFivePointsGoesToTheEndOfALayerOfFour)
{
    for (int i = 0; i < 5; ++i)
        Map->StrToComm(QStringLiteral("mcNewPoint=<0><0><ТОЧ/Ф%1><%1,00><2,00><2><0><><0><0>").arg(i));
    for (int i = 0; i < 4; ++i)
        Cmd("mcNewPoint=<0><2><ТОЧ/Ф9><9,00><9,00><2><0><><0><0>");
    const int mark = JournalMark();
    int page = 0, layer = 0, index = 2;
    // The copy is issued first, at the end of the destination, and then the original is deleted.
    // The new index is 4 because the destination held four points before the copy.
    EXPECT_TRUE(Move(mkPoint, page, layer, index, 0, 2));
    // The copy is written from the object's current values, so a rotation created as 0 comes back
    // as 0,00.
    EXPECT_EQ(JournalSince(mark), (QStringList{QStringLiteral("mcNewPoint=<0><2><ТОЧ/Ф2><2,00><2,00><2><0,00><><0><0>"),
                                              QStringLiteral("mcDelPoint=<0><0><2>")}));
    EXPECT_EQ(page, 0);
    EXPECT_EQ(layer, 2);
    EXPECT_EQ(index, 4);
    // The source layer shrinks from five points to four.
    EXPECT_EQ(Map->GetPointsCount(0, 0), 4);
    // The semantics confirm that the point at the destination's end is the one that had index 2.
    EXPECT_EQ(Map->Pages.At(0)->Layers.At(2)->Points.At(4)->Semantics, QStringLiteral("ТОЧ/Ф2"));
}

// One object of each movable kind goes from sheet 0 to sheet 1 and back. The plan's text must then
// match the text taken before the moves.
TEST_F(MoveObjects, ValuesSurviveTheMove)
{
    Cmd({"mcNewPoint=<0><0><ТОЧ><10,123><20,456><3><12,5><[{1}{2}{30}{1,5}{1}]><1><2>",
         "mcNewLine=<0><0><ЛЭП><><1><2,5><1><{ОГР}>"
         "<[{1,0}{2,0}{0}{-1}{0}{-1}{0}{0}][{3,0}{4,0}{1}{2,5}{2}{3}{1}{1}]>",
         "mcNewPolygon=<0><0><ЗДН><[{0}{0}{-1}{0}{0}{0}{0}{1}][{0}{9}{2}{1}{2}{1}{1}{0}][{9}{9}{-1}{0}{0}{0}{0}{1}]>"
         "<2><><1><2><([{1}{1}{-1}{0}{0}{1}][{1}{2}{-1}{1}{1}{0}][{2}{2}{-1}{0}{0}{1}])><450>",
         "mcNewText=<0><0><Река><5,5><6,5><450><1,5><*НАДПИСИ ЗА РАМКАМИ 2 (30)><0><><0><0><0000><0>"});
    const QString before = NativeText();
    int mark = JournalMark();
    // Each kind's list holds one object, so index 0 always names it.
    for (TMoveKind kind : {mkPoint, mkLine, mkPolygon, mkText}) {
        int page = 0, layer = 0, index = 0;
        EXPECT_TRUE(Move(kind, page, layer, index, 1, 0));
    }
    // The sheet of the copies holds what the first sheet held, value for value.
    const QStringList issued = JournalSince(mark);
    // Eight lines: a copy and a deletion for each of the four kinds. The copies sit at the even
    // positions.
    ASSERT_EQ(issued.size(), 8);
    // Values return with two decimals (12,5 becomes 12,50, and 1,5 becomes 1,50), but the numbers
    // are the same.
    EXPECT_EQ(issued[0], QStringLiteral("mcNewPoint=<1><0><ТОЧ><10,123><20,456><3><12,50><[{1,00}{2,00}{30}{1,50}{1}]><1><2>"));
    EXPECT_EQ(issued[2], QStringLiteral("mcNewLine=<1><0><ЛЭП><><1><2,50><1><{ОГР}>"
                                        "<[{1,0}{2,0}{0}{-1,00}{0}{-1}{0}{0}][{3,0}{4,0}{1}{2,50}{2}{3}{1}{1}]>"));
    EXPECT_EQ(issued[4], QStringLiteral("mcNewPolygon=<1><0><ЗДН><[{0,00}{0,00}{-1,00}{0}{0}{0}{0}{1}]"
                                        "[{0,00}{9,00}{2,00}{1}{2}{1}{1}{0}][{9,00}{9,00}{-1,00}{0}{0}{0}{0}{1}]>"
                                        "<2><><1,00><2,00><([{1,00}{1,00}{-1,00}{0}{0}{1}][{1,00}{2,00}{-1,00}{1}{1}{0}]"
                                        "[{2,00}{2,00}{-1,00}{0}{0}{1}])><450>"));
    // A text without its own font reports its style's font, which the creation does not read.
    EXPECT_TRUE(issued[6].startsWith(QStringLiteral("mcNewText=<1><0><Река><5,50><6,50><450><1,50>"
                                                    "<*НАДПИСИ ЗА РАМКАМИ 2 (30)><0><")))
        << issued[6].toStdString();
    // The style is checked on the stored text, because only the start of the copy's command line
    // is compared.
    EXPECT_EQ(Map->Pages.At(1)->Layers.At(0)->Texts.At(0)->StyleName, QStringLiteral(">НАДПИСИ ЗА РАМКАМИ 2 (30)"));
    // Moved back, the plan reads as it did, every curve and inverted flag in place.
    mark = JournalMark();
    // On sheet 1 each kind again holds a single object at index 0, so the return trip mirrors the
    // first.
    for (TMoveKind kind : {mkPoint, mkLine, mkPolygon, mkText}) {
        int page = 1, layer = 0, index = 0;
        EXPECT_TRUE(Move(kind, page, layer, index, 0, 0));
    }
    // Equal text means nothing was lost or reordered across both moves.
    EXPECT_EQ(NativeText(), before);
}

// The move used to delete the original first and create the copy from what the getter
// reports, which leaves out what the object owns: the owned objects were lost.
TEST_F(MoveObjects, AnObjectOwningNestedObjectsIsNotMoved)
{
    // A polygon, a line and a point are made by commands. Their owned objects are then added
    // directly below, so the journal holds no command for them.
    Cmd({"mcNewPolygon=<0><0><ЗДН><[{0}{0}{-1}{0}{0}{0}{0}][{0}{9}{-1}{0}{0}{0}{0}][{9}{9}{-1}{0}{0}{0}{0}]>"
         "<2><><0><0><><-1>",
         "mcNewLine=<0><0><ЛЭП><><0><0><2><><[{1}{2}{0}{-1}{0}{-1}{0}{0}]>",
         "mcNewPoint=<0><0><ТОЧ><1,00><2,00><2><0><><0><0>"});
    RGLayer& layer0 = *Map->Pages.At(0)->Layers.At(0);
    layer0.Polygons.At(0)->InnerPoints.AddItem();
    layer0.Lines.At(0)->Nodes.At(0)->NodePoints.AddItem();
    layer0.Points.At(0)->InnerTexts.AddItem();
    const QString before = NativeText();
    const int mark = JournalMark();
    // Each of the three kinds is refused, and its page and index are left as they were.
    for (TMoveKind kind : {mkPolygon, mkLine, mkPoint}) {
        int page = 0, layer = 0, index = 0;
        EXPECT_FALSE(Move(kind, page, layer, index, 1, 0));
        EXPECT_EQ(page, 0);
        EXPECT_EQ(index, 0);
    }
    // One identical message for each refused move, three in all.
    EXPECT_EQ(Messages, QStringList(3, QStringLiteral("Перенос объекта: Объект содержит вложенные объекты, "
                                                      "которые нельзя перенести; перенос отменен")));
    EXPECT_EQ(JournalSince(mark), QStringList());
    EXPECT_EQ(NativeText(), before);
}

TEST_F(MoveObjects, ALoadedRasterIsLoadedAgainAtItsNewPlace)
{
    // A real bitmap is written so that loading the raster can succeed.
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString file = Run->Folder() + QStringLiteral("скан.bmp");
    ASSERT_TRUE(picture.save(file, "BMP"));
    Map->StrToComm(QStringLiteral("mcNewRastr=<0><%1><0,000><0,000><10,000><20,000><1><><90><100><100><200><0>").arg(file));
    // Raster 0 of sheet 0 is loaded. Sheet 1 already holds one raster, so the moved one lands at
    // index 1.
    Cmd({"mcNewRastr=<0><другой.bmp><0><0><1><1><1><><100><100><100><200><0>", "mcLoadRastr=<0><0>",
         "mcNewRastr=<1><x.bmp><0><0><1><1><1><><100><100><100><200><0>"});
    ASSERT_EQ(Map->Pages.At(0)->Rastrs.At(0)->Loaded, 1);
    const int mark = JournalMark();
    // layer 7 is arbitrary; a raster has no layer, and the test checks that the value comes back
    // untouched.
    int page = 0, layer = 7, index = 0;
    // For a raster, toLayer -1 is accepted, unlike for a point.
    EXPECT_TRUE(Move(mkRastr, page, layer, index, 1, -1));
    // Create at the destination, delete the original, then load the copy at its new place, sheet 1
    // index 1.
    EXPECT_EQ(JournalSince(mark),
              (QStringList{QStringLiteral("mcNewRastr=<1><%1><0,000><0,000><10,000><20,000><1><><90><100><100><200><0>").arg(file),
                           QStringLiteral("mcDelRastr=<0><0>"), QStringLiteral("mcLoadRastr=<1><1>")}));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(layer, 7);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Map->Pages.At(1)->Rastrs.At(1)->Loaded, 1);
    // An unloaded raster stays unloaded.
    EXPECT_TRUE(Move(mkRastr, page = 0, layer, index = 0, 1, -1));
    EXPECT_EQ(CommandLog->last(), QStringLiteral("mcDelRastr=<0><0>"));
}

TEST_F(MoveObjects, ASecondMoveWhileOneIsOpenAnswersZero)
{
    Cmd("mcNewPoint=<0><0><ТОЧ><1,00><2,00><2><0><><0><0>");
    int inner = -1;
    // The hook stands in for the modal window. While the outer move is open, it starts a second
    // move.
    ProgramDialogHooks().ChangePageLayer = [&inner](std::uint8_t, int&, int&, int&) {
        int page = 0, layer = 0, index = 0;
        inner = ChangeLinePageLayerDlg(page, layer, index);
        return mrOk;
    };
    int page = 0, layer = 0, index = 0;
    EXPECT_EQ(ChangePointPageLayerDlg(page, layer, index), mrOk);
    // Zero from the nested call means the second request was refused while the first was still
    // open.
    EXPECT_EQ(inner, 0);
    // Once the outer call returns, MoveKind is back to mkNone.
    EXPECT_EQ(MoveKind, mkNone);
    // Also after an exception the next move opens.
    ProgramDialogHooks().ChangePageLayer = [](std::uint8_t, int&, int&, int&) -> TModalResult {
        throw Exception(QStringLiteral("сбой"));
    };
    // The exception passes out of the call, yet MoveKind is still reset.
    EXPECT_THROW(ChangeTextPageLayerDlg(page, layer, index), Exception);
    EXPECT_EQ(MoveKind, mkNone);
}

TEST_F(MoveObjects, TheWindowChoosesTheDestinationAsTheUserDoes)
{
    // Three points on layer 2 of sheet 0; the one at index 1 is moved through the window.
    for (int i = 0; i < 3; ++i)
        Cmd("mcNewPoint=<0><2><ТОЧ><1,00><2,00><2><0><><0><0>");
    int page = 0, layer = 2, index = 1;
    TModalScript script;
    script.Then("TFormChangePageLayer", [](QWidget* w) {
        EXPECT_EQ(Control<QLabel>(w, "LPage")->text(), QStringLiteral("Лист 1"));
        EXPECT_EQ(Control<QLabel>(w, "LLayer")->text(), QStringLiteral("Вода"));
        auto* pages = Control<QComboBox>(w, "cbPage");
        auto* layers = Control<QComboBox>(w, "cbLayer");
        EXPECT_EQ(pages->count(), 3);
        // The layer chooser starts on the object's own layer.
        EXPECT_EQ(layers->currentIndex(), 2);
        // The empty sheet: "Готово" says so and the window stays.
        pages->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // window's handler.
        emit pages->activated(2);
        EXPECT_EQ(layers->count(), 0);
        Control<QPushButton>(w, "BitBtn1")->click();
        EXPECT_TRUE(w->isVisible());
        // The second sheet has one layer: the first is chosen.
        pages->setCurrentIndex(1);
        emit pages->activated(1);
        // One layer on the new sheet: own position 2 is not below 1, so layer 0 is chosen.
        EXPECT_EQ(layers->currentIndex(), 0);
        SaveReviewPicture(*w, QStringLiteral("move-window"));
        Control<QPushButton>(w, "BitBtn1")->click();
    });
    EXPECT_EQ(ChangePointPageLayerDlg(page, layer, index), mrOk);
    EXPECT_TRUE(script.Done());
    // Exactly one message, from the attempt on the empty sheet.
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Отсутствуют слои!: В выбранном листе отсуствуют слои, "
                                                   "выберете другой лист")});
    // The destination held no points, so the moved point gets index 0.
    EXPECT_EQ(page, 1);
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(index, 0);
    // The source layer goes from three points to two.
    EXPECT_EQ(Map->GetPointsCount(0, 2), 2);
}

TEST_F(MoveObjects, TheCloseBoxMovesToAValidPlaceOnly)
{
    Cmd("mcNewPoint=<0><1><ТОЧ><1,00><2,00><2><0><><0><0>");
    struct Case {
        const char* Name;
        int Page;          // the sheet chosen before the close box
        bool Moved;
    };
    const Case cases[] = {{"an empty sheet", 2, false}, {"a sheet with layers", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int page = 0, layer = 1, index = 0;
        const int mark = JournalMark();
        TModalScript script;
        script.Then("TFormChangePageLayer", [&c](QWidget* w) {
            auto* pages = Control<QComboBox>(w, "cbPage");
            pages->setCurrentIndex(c.Page);
            emit pages->activated(c.Page);
            CloseBox(w);
        });
        // Closing by the box always answers mrCancel. The move still happens when a sheet with
        // layers was chosen, giving two journal lines: copy and deletion.
        EXPECT_EQ(ChangePointPageLayerDlg(page, layer, index), mrCancel);
        EXPECT_EQ(JournalSince(mark).size(), c.Moved ? 2 : 0);
        // When no move happens, page stays 0.
        EXPECT_EQ(page, c.Moved ? 1 : 0);
    }
}

TEST_F(MoveObjects, ARasterWindowHasNoLayerChooser)
{
    Cmd("mcNewRastr=<0><f.bmp><0><0><1><1><1><><100><100><100><200><0>");
    int page = 0, layer = 0, index = 0;
    TModalScript script;
    script.Then("TFormChangePageLayer", [](QWidget* w) {
        EXPECT_FALSE(Control<QComboBox>(w, "cbLayer")->isVisible());
        EXPECT_FALSE(Control<QLabel>(w, "LLayer")->isVisible());
        auto* pages = Control<QComboBox>(w, "cbPage");
        pages->setCurrentIndex(2);   // a sheet without layers takes a raster
        emit pages->activated(2);
        Control<QPushButton>(w, "BitBtn1")->click();
    });
    // The raster form of the window takes no layer argument.
    EXPECT_EQ(ChangeRastrPageDlg(page, index), mrOk);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(index, 0);
    // The empty sheet receives its first raster.
    EXPECT_EQ(Map->GetRastrsCount(2), 1);
}
