// The redraw of what an edit touched: after each kind of edit of the sign plan, mode 7
// redraws only the rectangle of the edited object's extents, and the picture is the
// one a whole redraw paints, pixel for pixel, at 1:500 and 1:2000.
#include "DrawTestSupport.h"
#include "PlanFileTest.h"

#include "engine/commands/MapCommand.h"
#include "engine/draw/GeoMapDrawSupport.h"
#include "engine/draw/ObjectExtents.h"
#include "foundation/GeoDataObjectsPicture.h"
#include "foundation/StringNum.h"
#include "semantics/codec/SemServices.h"
#include "semantics/signs/Symbols.h"

#include <QDir>
#include <QProcessEnvironment>
#include <functional>
#include <random>
#include <tuple>

namespace {

class DrawDirty : public PlanFileFixture {
protected:
    void SetUp() override
    {
        PlanFileFixture::SetUp();
        OpenSignsPlan();
        Prepare();
    }

    // A plan of its own that opens the sign plan again, the data already in place.
    void StartAgain()
    {
        Map = std::make_unique<TGeoMap>();
        Map->Services = &Files;
        InstallPlanFileCommands(*Map);
        LoadEverything(*Map);
        M().StrToComm(QStringLiteral("mcOpenMap=<signs.500><New><True><>"));
        Prepare();
    }

    // The display the cases start from, and a text of the plan's own.
    void Prepare()
    {
        MainMap = &M();
        M().ShowSymbols = 1;
        M().ShowNodes = 1;
        M().ShowCoordCross = 1;
        M().ShowPlansBorders = 1;
        M().BackColor = 0xFFFFFF;
        M().StrToComm(QStringLiteral("mcNewText=<0><0><Улица Лесная><1075><2130><0><1,5><*ОСНОВНОЙ><0><><0><0><0000><0>"));
    }

    void ViewAt(int scale)
    {
        M().Draw(W, H, 0, ddScreen);
        M().DisplayScale = scale;
        M().CentreTarget = GeoPoint(1080, 2050);
        M().Draw(W, H, 8, ddScreen);
        ASSERT_EQ(M().OutputScale, scale);
    }

    // Where in the plan the first object of a kind whose semantics begin with prefix is.
    struct RAt {
        int Page = -1, Layer = -1, Index = -1;
    };
    template <class F>
    RAt Find(F listOf, const QString& prefix)
    {
        for (int p = 0; p < M().Pages.GetCount(); ++p)
            for (int l = 0; l < M().Pages.At(p)->Layers.GetCount(); ++l) {
                auto& list = listOf(*M().Pages.At(p)->Layers.At(l));
                for (int i = 0; i < list.GetCount(); ++i)
                    if (list.At(i)->Semantics.startsWith(prefix))
                        return {p, l, i};
            }
        return {};
    }

    // Marks the object mode 7 renders and redraws only what the edit touched.
    void RedrawInPart(std::uint8_t kind, const RAt& at)
    {
        M().EditedPage = at.Page;
        M().EditedLayer = at.Layer;
        M().EditedKind = kind;
        M().EditedObject = at.Index;
        // A pixel far from every object: only a whole redraw paints it again.
        const QPoint far(1, 1);
        const QRgb kept = M().Bitmap.pixel(far);
        M().Bitmap.setPixel(far, 0xFF123456);
        M().PictureOnHand.DirtyRedrawOn = 1;
        M().Draw(W, H, 7, ddScreen);
        ASSERT_EQ(M().Bitmap.pixel(far), 0xFF123456u) << "the whole picture was drawn again";
        M().Bitmap.setPixel(far, kept);
    }

    // Marks the object mode 7 renders, redraws only what the edit touched and then the
    // whole picture, and expects the two the same.
    void ExpectPartialAsWhole(const char* what, std::uint8_t kind, const RAt& at)
    {
        SCOPED_TRACE(what);
        // Each edit on the next tile grid of the table, so that a fault where a tile's
        // edge cuts the redrawn rectangle shows whatever the machine's cores.
        const int tiles = TileGrids[NextGrid++ % std::size(TileGrids)];
        SCOPED_TRACE(tiles);
        const TPinnedTiles pinned(tiles);
        RedrawInPart(kind, at);
        ExpectAsWhole(what);
    }

    // Redraws the whole picture and expects it the one on hand.
    void ExpectAsWhole(const char* what)
    {
        const QImage partial = M().Bitmap.copy();
        M().PictureOnHand.DirtyRedrawOn = 0;
        M().Draw(W, H, 7, ddScreen);
        M().PictureOnHand.DirtyRedrawOn = 1;
        const QImage& whole = M().Bitmap;
        ASSERT_EQ(partial.size(), whole.size());
        long differing = 0;
        QRect where;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (partial.pixel(x, y) != whole.pixel(x, y)) {
                    ++differing;
                    where |= QRect(x, y, 1, 1);
                }
        EXPECT_EQ(differing, 0) << "at " << where.x() << "," << where.y() << " " << where.width() << "x"
                                << where.height();
        const QString folder = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMORA_PNG_DIR"));
        if (!folder.isEmpty() && (differing > 0 || qEnvironmentVariableIsSet("VELMORA_PNG_ALL"))) {
            const QString name = QStringLiteral("dirty-%1-%2").arg(M().OutputScale).arg(QString::fromUtf8(what));
            partial.save(QDir(folder).filePath(name + "-partial.png"));
            whole.save(QDir(folder).filePath(name + "-whole.png"));
        }
    }

    // Whether the grid on hand is the one a build over the plan as it stands gives, entry
    // by entry.
    testing::AssertionResult GridAsBuilt()
    {
        if (!M().PictureOnHand.Grid())
            return testing::AssertionFailure() << "no grid";
        if (!(M().PictureOnHand.Grid()->Key() == M().ExtentKeyNow()))
            return testing::AssertionFailure() << "the hit test would build the grid again";
        TObjectExtents built;
        built.Build(M().Pages, M().ExtentKeyNow());
        const TObjectExtents& grid = *M().PictureOnHand.Grid();
        if (grid.Count() != built.Count())
            return testing::AssertionFailure() << grid.Count() << " entries against " << built.Count();
        for (std::size_t i = 0; i < built.Count(); ++i) {
            const RExtentEntry& a = grid.Entry(i);
            const RExtentEntry& b = built.Entry(i);
            if (std::tie(a.Page, a.Layer, a.Kind, a.Index, a.Box.MinX, a.Box.MinY, a.Box.MaxX, a.Box.MaxY) !=
                std::tie(b.Page, b.Layer, b.Kind, b.Index, b.Box.MinX, b.Box.MinY, b.Box.MaxX, b.Box.MaxY))
                return testing::AssertionFailure() << "entry " << i << " differs";
        }
        return testing::AssertionSuccess();
    }

    static constexpr int W = 480, H = 360;
    std::size_t NextGrid = 0;
};

}  // namespace

TEST_F(DrawDirty, EachEditRedrawnInPartIsTheWholeRedraw)
{
    for (const int scale : {500, 2000}) {
        SCOPED_TRACE(scale);
        // Each scale starts from the plan as the fixture opens it.
        if (scale != 500) {
            TearDown();
            SetUp();
        }
        ViewAt(scale);
        const auto points = [](RGLayer& l) -> TGPoints& { return l.Points; };
        const auto lines = [](RGLayer& l) -> TGLines& { return l.Lines; };
        const auto polygons = [](RGLayer& l) -> TGPolygons& { return l.Polygons; };

        // A new point with captions, among the signs.
        const RAt sheet = Find(points, QStringLiteral("ОТА"));
        ASSERT_GE(sheet.Page, 0);
        M().StrToComm(QStringLiteral("mcNewPoint=<%1><%2><ОТА/Ф002;ИВ150.10;ИД3.5><1030><2030><2><0><><0><0>")
                          .arg(sheet.Page)
                          .arg(sheet.Layer));
        ExpectPartialAsWhole("new point", 0, {sheet.Page, sheet.Layer, -1});

        // A node of a contour line moved 3 m north.
        const RAt contour = Find(lines, QStringLiteral("ГОР/Ф021"));
        ASSERT_GE(contour.Page, 0);
        const RGLine& line = *M().Pages.At(contour.Page)->Layers.At(contour.Layer)->Lines.At(contour.Index);
        M().StrToComm(QStringLiteral("mcSetLineProp=<%1><%2><%3><%4><><0><0><2><>"
                                     "<[{1153}{2120}{0}{-1}{0}{-1}{0}{0}][{1150}{2000}{0}{-1}{0}{-1}{0}{0}]>")
                          .arg(contour.Page)
                          .arg(contour.Layer)
                          .arg(contour.Index)
                          .arg(line.Semantics));
        ExpectPartialAsWhole("moved node", 1, contour);

        // A plain point given the semantics of a well: a larger sign, with captions.
        const RAt plain = Find(points, QStringLiteral("ТОЧ/Ф500"));
        ASSERT_GE(plain.Page, 0);
        const RGPoint& point = *M().Pages.At(plain.Page)->Layers.At(plain.Layer)->Points.At(plain.Index);
        M().StrToComm(QStringLiteral("mcSetPointProp=<%1><%2><%3><КЛД/Ф001;Н001;М005;ГГ12.45;ГР0.80><%4><%5><2><0><><0><0>")
                          .arg(plain.Page)
                          .arg(plain.Layer)
                          .arg(plain.Index)
                          .arg(double(point.Position.X), 0, 'f', 2)
                          .arg(double(point.Position.Y), 0, 'f', 2));
        ExpectPartialAsWhole("larger sign", 0, plain);

        // A text turned by 45 degrees.
        const RAt text{0, 0, M().Pages.At(0)->Layers.At(0)->Texts.GetCount() - 1};
        M().StrToComm(QStringLiteral("mcSetTextProp=<0><0><%1><Улица Лесная><1075><2130><450><1,5><*ОСНОВНОЙ><0><><0><0><0000><0>")
                          .arg(text.Index));
        ExpectPartialAsWhole("turned text", 3, text);

        // An area deleted: noted before it goes, then nothing marked to render.
        const RAt area = Find(polygons, QString());
        ASSERT_GE(area.Page, 0);
        M().NoteGoingObject(area.Page, area.Layer, ekPolygon, area.Index);
        M().StrToComm(QStringLiteral("mcDelPolygon=<%1><%2><%3>").arg(area.Page).arg(area.Layer).arg(area.Index));
        ExpectPartialAsWhole("deleted area", 255, area);

        // A point deleted the same way.
        const RAt gone = Find(points, QStringLiteral("КЛД"));
        M().NoteGoingObject(gone.Page, gone.Layer, ekPoint, gone.Index);
        M().StrToComm(QStringLiteral("mcDelPoint=<%1><%2><%3>").arg(gone.Page).arg(gone.Layer).arg(gone.Index));
        ExpectPartialAsWhole("deleted point", 255, gone);
    }
}

// Guards the partial redraw against a picture it cannot build on: after a change of the
// view or of a display switch, mode 7 draws the whole picture.
TEST_F(DrawDirty, AnotherViewOrSwitchRedrawsTheWholePicture)
{
    ViewAt(500);
    M().EditedPage = 0;
    M().EditedLayer = 0;
    M().EditedKind = 0;
    M().EditedObject = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"node marks off", [&] { M().ShowNodes = 0; }},
        {"another ground", [&] { M().BackColor = 0xEEEEEE; }},
        {"outlines", [&] { M().ShowSymbols = 0; }},
        {"a picture for the printer", [&] { M().Draw(W, H, 2, ddRaster); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        M().ShowSymbols = 1;
        M().Draw(W, H, 3, ddScreen);
        change();
        M().Bitmap.setPixel(1, 1, 0xFF123456);
        M().Draw(W, H, 7, ddScreen);
        EXPECT_NE(M().Bitmap.pixel(1, 1), 0xFF123456u);
    }
}

// Guards the picture on hand against an input of the drawing its state leaves out: each
// thing the screen drawing reads besides the objects, changed in turn between a whole
// drawing and an edit, must change the state the picture was drawn with, so that the
// edit's redraw is the whole redraw rather than a rectangle drawn into a picture of the
// old setting. The nomenclature the frames' labels are named by and the classifier's
// lists the captions read were left out of it.
TEST_F(DrawDirty, EveryInputOfTheDrawingChangesThePicturesState)
{
    struct Case {
        const char* What;
        std::function<void(TGeoMap&)> Change;
        bool Shows;   // the change shows in this view
        std::function<void(TGeoMap&)> Before = [](TGeoMap&) {};
    };
    CopyDataFolder(QStringLiteral("номенклатуры"), Folder());
    const auto nomenclature = [this](const char* file) {
        return Folder() + QStringLiteral("номенклатуры/") + QString::fromUtf8(file);
    };
    const Case cases[] = {
        {"sheet frames off", [](TGeoMap& m) { m.ShowPlansBorders = 0; }, true},
        {"frame labels off", [](TGeoMap& m) { m.ShowPlanNom = 0; }, true},
        {"grid off", [](TGeoMap& m) { m.ShowCoordCross = 0; }, true},
        {"outlines", [](TGeoMap& m) { m.ShowSymbols = 0; }, true},
        {"rasters shown", [](TGeoMap& m) { m.ShowRastrs = 1; }, false},
        {"node marks off", [](TGeoMap& m) { m.ShowNodes = 0; }, true},
        {"everything in one colour", [](TGeoMap& m) { m.UserVectorColourOn = 1; }, true},
        {"another one colour", [](TGeoMap& m) { m.UserVectorColour = 0x00FF00; }, true,
         [](TGeoMap& m) { m.UserVectorColourOn = 1; }},
        {"another ground", [](TGeoMap& m) { m.BackColor = 0xEEEEEE; }, true},
        {"another colour of node marks", [](TGeoMap& m) { m.NodeColor = 0x00FF00; }, true},
        {"another colour of the 250 m frames", [](TGeoMap& m) { m.FrameColor500 = 0x0000FF; }, true},
        {"another colour of the 2 km frames", [](TGeoMap& m) { m.FrameColor5000 = 0x0000FF; }, true},
        {"another colour of the labels", [](TGeoMap& m) { m.NomColor = 0x0000FF; }, true},
        {"another resolution", [](TGeoMap& m) { m.ScreenDpi = 110; }, true},
        {"another upright tolerance of the library", [](TGeoMap& m) { m.Symbols->UprightTolerance += 10; }, false},
        {"the classifier's materials renamed",
         [](TGeoMap&) {
             for (QString& name : SemServices()->Codec.SL[seM])
                 name += QStringLiteral(" (новый)");
         },
         false},
        // The sheet of 2 km the view lies in.
        {"a base sheet of the nomenclature renamed",
         [](TGeoMap& m) { m.Nomenclatures.At(5)->SheetName = QStringLiteral("999"); }, true},
        {"the nomenclature of 3 km sheets",
         [&](TGeoMap& m) { m.LoadNomenclatures(nomenclature("Планшеты 3 км.wri")); }, true},
        {"the plan's scale", [](TGeoMap& m) { m.StrToComm(QStringLiteral("mcSetMapScale=<1000>")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        StartAgain();
        TSemServices semantics;
        semantics.Open();
        M().LoadNomenclatures(nomenclature("Планшеты 2 км.wri"));
        M().ShowPlanNom = 1;
        c.Before(M());
        ViewAt(2000);
        const RPictureState drawn = RPictureState::Of(M(), W, H);
        const QImage before = M().Bitmap.copy();

        c.Change(M());
        ASSERT_TRUE(PrepareView(M(), W, H, M().ScreenDpi, true, false));
        EXPECT_FALSE(RPictureState::Of(M(), W, H) == drawn) << "the state misses the change";

        const RAt sheet = Find([](RGLayer& l) -> TGPoints& { return l.Points; }, QStringLiteral("ОТА"));
        ASSERT_GE(sheet.Page, 0);
        M().StrToComm(QStringLiteral("mcNewPoint=<%1><%2><ОТА/Ф002;ИВ150.10><1030><2030><2><0><><0><0>")
                          .arg(sheet.Page)
                          .arg(sheet.Layer));
        M().EditedPage = sheet.Page;
        M().EditedLayer = sheet.Layer;
        M().EditedKind = 0;
        M().EditedObject = -1;
        M().Draw(W, H, 7, ddScreen);
        ExpectAsWhole(c.What);
        if (c.Shows)
            EXPECT_NE(M().Bitmap, before) << "the change does not show in this view";
    }
}

// Guards the grid of extents brought up to each edit by the partial redraw instead of
// built again: edits in a row, each redrawn in part alone (a point added, a node moved,
// a point added where it meets another point but not its caption, a point on a sheet and
// layer made for it, an area deleted, a text added in the middle of the lists, a point
// deleted), leave the
// grid the one a build gives, the hit test through it finding what the plain one finds,
// and the picture the one a whole redraw paints.
TEST_F(DrawDirty, EditsInARowRedrawnInPartKeepTheGridAndThePicture)
{
    // The hit test names what it finds through the classifier, open before the picture
    // is drawn: its lists are what captions are rendered with.
    TSemServices semantics;
    semantics.Open();
    ViewAt(2000);
    const auto points = [](RGLayer& l) -> TGPoints& { return l.Points; };
    const auto lines = [](RGLayer& l) -> TGLines& { return l.Lines; };
    const auto polygons = [](RGLayer& l) -> TGPolygons& { return l.Polygons; };
    std::mt19937 random(72);
    std::uniform_real_distribution<double> x(1000, 1160), y(1980, 2160);
    const auto expectGridAsBuilt = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(GridAsBuilt());
        for (int c = 0; c < 40; ++c) {
            const Extended cx = x(random), cy = y(random), r = c % 4 == 0 ? 0.5L : 4;
            const TGeoRect rect = {GeoPoint(cx + r, cy - r), GeoPoint(cx + r, cy + r), GeoPoint(cx - r, cy + r),
                                   GeoPoint(cx - r, cy - r)};
            const auto hits = [&] {
                std::vector<std::tuple<int, int, int, int>> h;
                for (const auto& f : M().FoundObjects)
                    h.emplace_back(f->PageIndex, f->LayerIndex, f->ObjectIndex, f->Kind);
                return h;
            };
            M().PictureOnHand.FindByExtents = 0;
            M().FindObjects(cx, cy, rect);
            const auto plain = hits();
            M().PictureOnHand.FindByExtents = 1;
            M().FindObjects(cx, cy, rect);
            EXPECT_EQ(hits(), plain) << c;
        }
    };

    const RAt sheet = Find(points, QStringLiteral("ОТА"));
    ASSERT_GE(sheet.Page, 0);
    M().StrToComm(QStringLiteral("mcNewPoint=<%1><%2><ОТА/Ф002;ИВ150.10;ИД3.5><1030><2030><2><0><><0><0>")
                      .arg(sheet.Page)
                      .arg(sheet.Layer));
    RedrawInPart(0, {sheet.Page, sheet.Layer, -1});
    expectGridAsBuilt("new point");

    const RAt contour = Find(lines, QStringLiteral("ГОР/Ф021"));
    ASSERT_GE(contour.Page, 0);
    const RGLine& line = *M().Pages.At(contour.Page)->Layers.At(contour.Layer)->Lines.At(contour.Index);
    M().StrToComm(QStringLiteral("mcSetLineProp=<%1><%2><%3><%4><><0><0><2><>"
                                 "<[{1153}{2120}{0}{-1}{0}{-1}{0}{0}][{1150}{2000}{0}{-1}{0}{-1}{0}{0}]>")
                      .arg(contour.Page)
                      .arg(contour.Layer)
                      .arg(contour.Index)
                      .arg(line.Semantics));
    RedrawInPart(1, contour);
    expectGridAsBuilt("moved node");

    // A point whose caption stands 20 mm north of it, then a point beside the first:
    // the first point meets the second's rectangle, its caption does not and is left
    // out of the redraw.
    const auto newPoint = [&](Extended x, Extended y, Extended captionNorth) {
        M().DoCommand(mcNewPoint, TCommandParams()
                                      .Int(sheet.Page)
                                      .Int(sheet.Layer)
                                      .Text(QStringLiteral("ОТА/Ф002;ИВ151.20;ИД3.5"))
                                      .Fixed(x)
                                      .Fixed(y)
                                      .Int(2)
                                      .Fixed(0)
                                      .Field(TCommandValues().Fixed(captionNorth, 1).Fixed(0, 1).Int(0).Fixed(1).Int(0).Group())
                                      .Int(0)
                                      .Int(0));
        RedrawInPart(0, {sheet.Page, sheet.Layer, -1});
    };
    newPoint(1100, 2060, 20);
    newPoint(1100.5L, 2060.5L, 1.5L);
    expectGridAsBuilt("point beside a point captioned far");

    // A point where no sheet stood: its sheet and layer made by commands of their own
    // before it, the grid brought up to the three.
    M().StrToComm(QStringLiteral("mcNewPage=<Новый лист>"));
    const int made = M().Pages.GetCount() - 1;
    M().StrToComm(QStringLiteral("mcNewLayer=<%1><Новый слой>").arg(made));
    M().StrToComm(QStringLiteral("mcNewPoint=<%1><0><ОТА/Ф002;ИВ150.30;ИД3.5><1070><2100><2><0><><0><0>").arg(made));
    RedrawInPart(0, {made, 0, -1});
    expectGridAsBuilt("point on a sheet and layer made for it");

    const RAt area = Find(polygons, QString());
    ASSERT_GE(area.Page, 0);
    M().NoteGoingObject(area.Page, area.Layer, ekPolygon, area.Index);
    M().StrToComm(QStringLiteral("mcDelPolygon=<%1><%2><%3>").arg(area.Page).arg(area.Layer).arg(area.Index));
    RedrawInPart(255, area);
    expectGridAsBuilt("deleted area");

    // A text of the first layer: every entry after it in the drawing's order shifts.
    M().StrToComm(QStringLiteral("mcNewText=<0><0><Улица Новая><1060><2080><300><1><*ОСНОВНОЙ><0><><0><0><0000><0>"));
    RedrawInPart(3, {0, 0, -1});
    expectGridAsBuilt("new text");

    const RAt gone = Find(points, QStringLiteral("ОТА"));
    M().NoteGoingObject(gone.Page, gone.Layer, ekPoint, gone.Index);
    M().StrToComm(QStringLiteral("mcDelPoint=<%1><%2><%3>").arg(gone.Page).arg(gone.Layer).arg(gone.Index));
    RedrawInPart(255, gone);
    expectGridAsBuilt("deleted point");

    ExpectAsWhole("edits in a row");
}

// Guards the grid a whole drawing leaves: the texts out of view stay unmeasured, so a
// grid kept over drawings that measure nothing must still be rebuilt by the first one
// that measures a text (a view moved onto it), or the hit test would look for that text
// at its anchor alone.
TEST_F(DrawDirty, AWholeDrawingThatMeasuresATextBuildsTheGridAgainAndOneThatMeasuresNoneKeepsIt)
{
    ViewAt(500);
    // A text some 200 m off the view.
    M().StrToComm(QStringLiteral("mcNewText=<0><0><Урочище Дальнее><1250><2250><0><1,5><*ОСНОВНОЙ><0><><0><0><0000><0>"));
    M().Draw(W, H, 3, ddScreen);
    ASSERT_TRUE(GridAsBuilt());
    ASSERT_GT(M().PictureOnHand.Grid()->Unmeasured(), 0u) << "the new text was measured";
    const TObjectExtents* kept = M().PictureOnHand.Grid();
    const std::uint64_t measured = M().TextsMeasured;
    M().Draw(W, H, 3, ddScreen);
    EXPECT_EQ(M().TextsMeasured, measured);
    EXPECT_EQ(M().PictureOnHand.Grid(), kept) << "built again though the drawing measured nothing";
    EXPECT_TRUE(GridAsBuilt());

    // The whole plan in view, drawn whole: the texts out of the first view are measured.
    const std::size_t unmeasured = M().PictureOnHand.Grid()->Unmeasured();
    M().DisplayScale = 5000;
    M().Draw(W, H, 8, ddScreen);
    EXPECT_GT(M().TextsMeasured, measured);
    EXPECT_LT(M().PictureOnHand.Grid()->Unmeasured(), unmeasured);
    EXPECT_TRUE(GridAsBuilt());
}

// Guards the redrawn rectangle against a caption it cuts: an underlined or struck-out
// text painted under a clip rectangle had its line blended a grey level off the whole
// drawing's, so a point added across such a text left a stripe of another grey.
TEST_F(DrawDirty, UnderlinedAndStruckOutTextsCutByTheRectangleAreTheWholeRedraw)
{
    struct Case {
        const char* What;
        const char* Styles;    // bold, italic, underline, strike-out
        int Angle;             // tenths of a degree
        int North, East;       // the text's anchor from the view's centre, millimetres of the plan
    };
    const Case cases[] = {
        {"underlined", "0010", 0, 30, -40},
        {"struck out", "0001", 0, 22, -40},
        {"underlined and turned", "0010", 300, -40, -60},
        {"struck out and turned", "0001", -200, -50, 10},
    };
    for (const int scale : {500, 2000}) {
        SCOPED_TRACE(scale);
        if (scale != 500) {
            TearDown();
            SetUp();
        }
        ViewAt(scale);
        const RAt sheet = Find([](RGLayer& l) -> TGPoints& { return l.Points; }, QStringLiteral("ОТА"));
        ASSERT_GE(sheet.Page, 0);
        const Extended m = Extended(scale) / 1000;   // metres per millimetre of the plan
        for (const Case& c : cases) {
            SCOPED_TRACE(c.What);
            // A long text in its own font, measured by a whole drawing, then a point
            // added on its middle: the point's rectangle cuts the text's line.
            const Extended north = 1080 + c.North * m, east = 2050 + c.East * m;
            // The text's fields are read with the locale's separator.
            const auto local = [](Extended v) { return ConvertDecimalSeparator(QString::number(double(v), 'f', 2)); };
            M().StrToComm(QStringLiteral("mcNewText=<0><0><Улица Подчёркнутая Зачёркнутая><%1><%2><%3><1><*ОСНОВНОЙ>"
                                         "<1><Arial><0><3><%4><0>")
                              .arg(local(north), local(east))
                              .arg(c.Angle)
                              .arg(QLatin1String(c.Styles)));
            M().Draw(W, H, 3, ddScreen);
            const RGText& text = *M().Pages.At(0)->Layers.At(0)->Texts.At(
                M().Pages.At(0)->Layers.At(0)->Texts.GetCount() - 1);
            ASSERT_TRUE(text.FrameValid);
            const QRect textPixels = ExtentPixels(M(), TextExtent(text));
            const Extended x = (text.Frame[0].X + text.Frame[2].X) / 2, y = (text.Frame[0].Y + text.Frame[2].Y) / 2;
            M().StrToComm(QStringLiteral("mcNewPoint=<%1><%2><ОТА/Ф002><%3><%4><2><0><><0><0>")
                              .arg(sheet.Page)
                              .arg(sheet.Layer)
                              .arg(double(x), 0, 'f', 2)
                              .arg(double(y + 2 * m), 0, 'f', 2));
            RedrawInPart(0, {sheet.Page, sheet.Layer, -1});
            const RGPoint& point = *M().Pages.At(sheet.Page)->Layers.At(sheet.Layer)->Points.At(
                M().Pages.At(sheet.Page)->Layers.At(sheet.Layer)->Points.GetCount() - 1);
            const QRect area = ExtentPixels(M(), TObjectExtents::BoxOf(point));
            ASSERT_TRUE(area.intersects(textPixels) && !area.contains(textPixels))
                << "the point's rectangle must cut the text";
            ExpectAsWhole(c.What);
        }
    }
}

// Guards the rasters under the redrawn rectangle: the rectangle cuts the plan's raster,
// which must come out as the whole drawing stretches it (Qt maps a stretched image's
// pixels by another rounding under a clip). The raster's pixels are made all different,
// so that any other mapping shows.
TEST_F(DrawDirty, RasterUnderTheRectangleIsTheWholeRedraw)
{
    M().StrToComm(QStringLiteral("mcOpenMap=<full.500><New><True><>"));
    MainMap = &M();
    M().ShowSymbols = 1;
    M().ShowRastrs = 1;
    M().BackColor = 0xFFFFFF;
    for (const int scale : {500, 2000}) {
        SCOPED_TRACE(scale);
        M().Draw(W, H, 0, ddScreen);
        M().DisplayScale = scale;
        M().CentreTarget = GeoPoint(250, 300);
        M().Draw(W, H, 8, ddScreen);
        ASSERT_GT(M().Pages.At(0)->Rastrs.GetCount(), 0);
        RGRastr& raster = *M().Pages.At(0)->Rastrs.At(0);
        ASSERT_TRUE(raster.Loaded);
        if (scale == 500) {
            QImage noise(97, 61, QImage::Format_RGB32);
            std::mt19937 random(7);
            for (int y = 0; y < noise.height(); ++y)
                for (int x = 0; x < noise.width(); ++x)
                    noise.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
            raster.Picture->Image = noise;
            M().Draw(W, H, 3, ddScreen);
        }
        M().StrToComm(QStringLiteral("mcNewPoint=<0><0><ОТА/Ф002;ИВ150.10><250><%1><2><0><><0><0>").arg(290 + scale / 100));
        RedrawInPart(0, {0, 0, -1});
        ExpectAsWhole("raster");
    }
}
