// A pan drawn by shifting the picture on hand against the whole redraw of the same view,
// and against a fresh engine's plain drawing of it: the fixture plans (the sign gallery,
// the areas, the slopes, the benchmarks' small plan) panned by small, large, diagonal and
// negative drags, by runs of the navigator's arrows, by a few pixels about leader lines,
// and after an edit, a layer shown and a zoom, at 1:500 to 1:2000, with the grid, frames
// and node marks on and off. Any differing pixel fails and leaves both pictures
// (name-shifted.png, name-whole.png) for a look.
#include "DrawTestSupport.h"
#include "PlanFileTest.h"
#include "PlanGenerator.h"

#include "engine/draw/WalkShares.h"
#include "platform/ProgramFolder.h"
#include "semantics/signs/Symbols.h"

#include <QDir>
#include <functional>

namespace {

constexpr int W = 360, H = 280;

// The shares a part's walk is cut into, pan after pan: none (one thread), a few, many.
constexpr int ShareCounts[] = {-1, 3, 8};

// The walk's shares pinned for the scope, then back to the machine's.
class TPinnedShares {
public:
    explicit TPinnedShares(int shares) { SetWalkShares(shares); }
    ~TPinnedShares() { SetWalkShares(0); }
    TPinnedShares(const TPinnedShares&) = delete;
    TPinnedShares& operator=(const TPinnedShares&) = delete;
};

struct RView {
    const char* Name;
    const char* Plan;   // a fixture plan, or "small": the benchmarks' generated plan
    TGeoPoint Centre;   // for the small plan: found in it
};

const RView Views[] = {
    {"gallery", "signs.500", GeoPoint(1030, 2020)},
    {"areas", "signs.500", GeoPoint(1628, 2238)},
    {"slopes", "signs.500", GeoPoint(1528, 2056)},
    {"small", "small", GeoPoint(0, 0)},
};

// Fails when the two pictures differ in any pixel, and then writes both.
void ExpectSamePicture(const QImage& shifted, const QImage& whole, const QString& name)
{
    long differing = 0;
    QPoint first(-1, -1);
    if (shifted.size() == whole.size())
        for (int y = 0; y < whole.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(shifted.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
            for (int x = 0; x < whole.width(); ++x)
                if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF) && differing++ == 0)
                    first = QPoint(x, y);
        }
    const bool all = qEnvironmentVariableIsSet("VELMORA_PNG_ALL");
    if (shifted.size() == whole.size() && differing == 0 && !all)
        return;
    QString dir = qEnvironmentVariable("VELMORA_PNG_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/velmora-pixels");
    QDir().mkpath(dir);
    const QString stem = dir + u'/' + name;
    shifted.save(stem + QStringLiteral("-shifted.png"));
    whole.save(stem + QStringLiteral("-whole.png"));
    if (shifted.size() == whole.size() && differing == 0)
        return;
    ADD_FAILURE() << name.toStdString() << ": " << differing << " pixels differ, the first at (" << first.x()
                  << ", " << first.y() << "); both pictures in " << dir.toStdString();
}

class DrawShift : public PlanFileFixture {
protected:
    void SetUp() override
    {
        PlanFileFixture::SetUp();
        CopySignData();
    }

    void TearDown() override
    {
        MainMap = nullptr;
        PlanFileFixture::TearDown();
    }

    // Opens a fixture plan, or writes and opens the small synthetic plan; returns the
    // centre of the view to draw.
    TGeoPoint Open(const RView& v)
    {
        QString file = QString::fromUtf8(v.Plan);
        if (file == QLatin1String("small")) {
            file = QStringLiteral("small.500");
            if (!QFile::exists(PlanPath(file)))
                TPlanGenerator(PlanShapeByName(QStringLiteral("small")), LoadSemanticsPool(GetProgramFolder()))
                    .WriteFile(PlanPath(file));
        }
        M().StrToComm(QStringLiteral("mcOpenMap=<") + file + QStringLiteral("><New><True><>"));
        MainMap = &M();
        M().ShowSymbols = 1;
        M().BackColor = 0xFFFFFF;
        M().Draw(W, H, 0, ddScreen);
        if (file != QLatin1String("small.500"))
            return v.Centre;
        const TGPoints& points = M().Pages.At(0)->Layers.At(0)->Points;
        return points.At(points.GetCount() / 2)->Position;
    }

    void View(const TGeoPoint& centre, int scale)
    {
        M().DisplayScale = scale;
        M().CentreTarget = centre;
        M().Draw(W, H, 8, ddScreen);
    }

    // A drag of the picture by (dx, dy) window pixels, as the main window turns it into
    // a view: the plan points under the two ends of the drag, and the view moved back by
    // their difference.
    void Drag(QPointF by)
    {
        const QPoint from(W / 2, H / 2);
        const QPoint to = from + by.toPoint();
        Extended x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        M().ScrToGeo(H, from.x(), from.y(), x0, y0);
        M().ScrToGeo(H, to.x(), to.y(), x1, y1);
        Extended dX = x1 - x0, dY = y1 - y0;
        // A drag of a part of a pixel: a view step no drag gives, and no whole pixel.
        if (by.x() != std::trunc(by.x()))
            dY = by.x() / (M().FactorY * 100);
        auto view = std::make_unique<RMapView>();
        view->ViewXMin = M().ViewXMin - dX;
        view->ViewYMin = M().ViewYMin - dY;
        view->ViewXMax = M().ViewXMax - dX;
        view->ViewYMax = M().ViewYMax - dY;
        view->FactorX = M().FactorX;
        view->FactorY = M().FactorY;
        M().MapViews.AddItem(std::move(view));
    }

    // Pans by and draws the pan shifted, then the same view drawn whole; the two
    // pictures must be the same. Returns whether the pan shifted the picture.
    bool PanAndCompare(const QString& name, QPointF by)
    {
        // Each pan on the next tile grid of the table, so that a fault where a tile's edge
        // cuts an exposed strip shows whatever the machine's cores; and with the walk of
        // each part cut into the next number of shares (none: one thread).
        const TPinnedTiles pinned(TileGrids[NextGrid % std::size(TileGrids)]);
        const TPinnedShares shares(ShareCounts[NextGrid++ % std::size(ShareCounts)]);
        Drag(by);
        M().PictureOnHand.ShiftRedrawOn = 1;
        M().DrawPan(W, H);
        const bool shifted = M().PictureOnHand.Shifted;
        const QImage picture = M().Bitmap.copy();
        M().PictureOnHand.ShiftRedrawOn = 0;
        M().DrawPan(W, H);
        M().PictureOnHand.ShiftRedrawOn = 1;
        EXPECT_FALSE(M().PictureOnHand.Shifted);
        ExpectSamePicture(picture, M().Bitmap, name);
        return shifted;
    }

    // The view as it stands drawn whole, plainly, by a second engine that opens the plan
    // as the file holds it: what a picture continued by pans must equal, whatever it went
    // through. The plan's display switches are this one's.
    QImage FreshPicture()
    {
        // The plain drawing, on one thread, as the reference of every faster way.
        struct TPlain {
            TPlain() { SetDrawPath(TDrawPath::Plain); }
            ~TPlain() { SetDrawPath(TDrawPath::Tiled); }
        } plain;
        const QString file = PlanPath(QStringLiteral("fresh.500"));
        WriteBytes(file, Native());
        TGeoMap fresh;
        TFakeEngineServices window;
        fresh.Services = &window;
        InstallPlanFileCommands(fresh);
        LoadEverything(fresh);
        fresh.StrToComm(QStringLiteral("mcOpenMap=<") + file + QStringLiteral("><New><True><>"));
        fresh.ScreenDpi = M().ScreenDpi;
        fresh.BackColor = M().BackColor;
        fresh.ShowSymbols = M().ShowSymbols;
        fresh.ShowCoordCross = M().ShowCoordCross;
        fresh.ShowPlansBorders = M().ShowPlansBorders;
        fresh.ShowPlanNom = M().ShowPlanNom;
        fresh.ShowNodes = M().ShowNodes;
        fresh.Draw(W, H, 0, ddScreen);
        fresh.MapViews.AddItem(std::make_unique<RMapView>(*M().MapViews.Item));
        fresh.Draw(W, H, 3, ddScreen);
        return fresh.Bitmap.copy();
    }

    // The navigator's arrow: the view moved by a quarter of the window's plan span north
    // (north) and east (east), each -1, 0 or 1.
    void ArrowPan(int north, int east)
    {
        Extended xBottom = 0, yLeft = 0, xTop = 0, yRight = 0;
        M().ScrToGeo(H, 0, H, xBottom, yLeft);
        M().ScrToGeo(H, W, 0, xTop, yRight);
        auto view = std::make_unique<RMapView>(*M().MapViews.Item);
        view->ViewXMin += north * (xTop - xBottom) * 0.25L;
        view->ViewXMax += north * (xTop - xBottom) * 0.25L;
        view->ViewYMin += east * (yRight - yLeft) * 0.25L;
        view->ViewYMax += east * (yRight - yLeft) * 0.25L;
        M().MapViews.AddItem(std::move(view));
    }

    // A run of arrow pans, each of which must shift the picture, with the walk of each
    // part cut into the k-th number of shares; between(i) after the i-th pan.
    struct RArrowRun {
        const char* Name;
        int North, East, Pans;
    };
    void ArrowPanRun(const RArrowRun& run, std::size_t k, const std::function<void(int)>& between = {})
    {
        const TPinnedShares shares(ShareCounts[k % std::size(ShareCounts)]);
        for (int i = 0; i < run.Pans; ++i) {
            SCOPED_TRACE(i);
            ArrowPan(run.North, run.East);
            M().DrawPan(W, H);
            EXPECT_TRUE(M().PictureOnHand.Shifted);
            if (between)
                between(i);
        }
    }

    std::size_t NextGrid = 0;
};

struct RPan {
    const char* Name;
    QPointF By;   // window pixels, the picture's way
    bool Shifts;  // with the grid, frames and node marks off
};

const RPan Pans[] = {
    {"small", QPointF(7, 3), true},
    {"beyond-a-window", QPointF(-450, 0), true},
    {"diagonal", QPointF(-120, 95), true},
    {"negative", QPointF(-30, -41), true},
    {"upward", QPointF(0, -300), true},
    {"no-move", QPointF(0, 0), true},
};

struct RSwitches {
    const char* Name;
    std::uint8_t Grid, Frames, Nodes;
};

const RSwitches Switches[] = {
    {"bare", 0, 0, 0},
    {"grid-frames-nodes", 1, 1, 1},
};

}  // namespace

TEST_F(DrawShift, PansOfTheFixturePlansShiftToTheWholeRedrawPixels)
{
    for (const RView& v : Views) {
        const TGeoPoint centre = Open(v);
        for (const RSwitches& s : Switches)
            for (const int scale : {500, 2000}) {
                M().ShowCoordCross = s.Grid;
                M().ShowPlansBorders = s.Frames;
                M().ShowPlanNom = s.Frames;
                M().ShowNodes = s.Nodes;
                View(centre, scale);
                ASSERT_EQ(M().OutputScale, scale);
                int shifted = 0;
                for (const RPan& pan : Pans) {
                    const QString name = QStringLiteral("pan-%1-%2-%3-%4")
                                             .arg(QLatin1String(v.Name), QLatin1String(s.Name))
                                             .arg(scale)
                                             .arg(QLatin1String(pan.Name));
                    SCOPED_TRACE(name.toStdString());
                    const bool done = PanAndCompare(name, pan.By);
                    shifted += done ? 1 : 0;
                    // The frames are drawn from the picture's area in whole metres: a pan
                    // that changes those draws the whole picture.
                    if (!s.Frames)
                        EXPECT_EQ(done, pan.Shifts);
                }
                EXPECT_GT(shifted, 0) << "no pan shifted the picture";
            }
    }
}

// Guards the shifted picture against an edit since it was drawn: after a command and its
// mode-7 redraw the pan shifts the redrawn picture; with no redraw between, the picture
// on hand is older than the plan and the pan draws the whole picture.
TEST_F(DrawShift, PanAfterAnEditShiftsOnlyThePictureThatShowsIt)
{
    const TGeoPoint centre = Open(Views[0]);
    for (const int scale : {500, 2000}) {
        SCOPED_TRACE(scale);
        View(centre, scale);
        M().StrToComm(QStringLiteral("mcNewPoint=<0><0><ОТА/Ф002;ИВ150.10;ИД3.5><%1><%2><2><0><><0><0>")
                          .arg(double(centre.X) + 3, 0, 'f', 2)
                          .arg(double(centre.Y) + 4, 0, 'f', 2));
        Drag(QPointF(25, -18));
        M().DrawPan(W, H);
        EXPECT_FALSE(M().PictureOnHand.Shifted) << "the picture on hand does not show the new point";

        M().StrToComm(QStringLiteral("mcNewPoint=<0><0><ОТА/Ф002;ИВ150.10;ИД3.5><%1><%2><2><0><><0><0>")
                          .arg(double(centre.X) - 6, 0, 'f', 2)
                          .arg(double(centre.Y) + 2, 0, 'f', 2));
        M().EditedPage = 0;
        M().EditedLayer = 0;
        M().EditedKind = 0;
        M().EditedObject = -1;
        M().Draw(W, H, 7, ddScreen);
        EXPECT_TRUE(PanAndCompare(QStringLiteral("edit-%1").arg(scale), QPointF(-60, 44)));
    }
}

// What a shifted picture cannot give: a part of a pixel, another scale, a picture drawn
// for another destination, outlines. Each draws the whole picture.
TEST_F(DrawShift, WhatNoShiftGivesDrawsTheWholePicture)
{
    const TGeoPoint centre = Open(Views[1]);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"part of a pixel", [&] { Drag(QPointF(10.5, 0)); }},
        {"another scale",
         [&] {
             Drag(QPointF(10, 0));
             M().MapViews.Item->FactorX *= 1.25L;
             M().MapViews.Item->FactorY *= 1.25L;
         }},
        {"a raster picture between",
         [&] {
             M().Draw(W, H, 2, ddRaster);
             Drag(QPointF(10, 0));
         }},
        {"node marks switched on",
         [&] {
             M().ShowNodes = 1;
             Drag(QPointF(10, 0));
         }},
        {"outlines",
         [&] {
             M().ShowSymbols = 0;
             Drag(QPointF(10, 0));
         }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        M().ShowSymbols = 1;
        M().ShowNodes = 0;
        View(centre, 500);
        change();
        M().Bitmap.setPixel(1, 1, 0xFF123456);
        M().DrawPan(W, H);
        EXPECT_FALSE(M().PictureOnHand.Shifted);
        EXPECT_NE(M().Bitmap.pixel(1, 1), 0xFF123456u) << "the whole picture is drawn";
    }
}

// The strips the pan exposes are drawn, not left as the old picture held them.
TEST_F(DrawShift, OnlyTheExposedStripsAndTheObjectsAcrossTheirEdgesAreDrawn)
{
    const TGeoPoint centre = Open(Views[0]);
    View(centre, 500);
    Drag(QPointF(40, 0));
    M().DrawPan(W, H);
    ASSERT_TRUE(M().PictureOnHand.Shifted);
    ASSERT_FALSE(M().PictureOnHand.ShiftedAreas.empty());
    // The first area is the strip the picture moved away from: its whole height.
    EXPECT_EQ(M().PictureOnHand.ShiftedAreas.front(), QRect(0, 0, 40, 3 * H));
    long drawn = 0;
    for (const QRect& r : M().PictureOnHand.ShiftedAreas) {
        EXPECT_TRUE(M().Bitmap.rect().contains(r));
        drawn += long(r.width()) * r.height();
    }
    EXPECT_LT(drawn, long(0.6 * M().Bitmap.width() * M().Bitmap.height()));
}


// Guards the run of pans the navigator's arrows make with the main window's display
// switches (sheet frames with their names, the grid): each pan within the picture on
// hand shifts it, whatever pans came before (the frames' labels once made every pan
// whose picture crossed a kilometre line draw the whole picture), and the picture after
// the run is the whole drawing's and a fresh engine's of the same view.
TEST_F(DrawShift, ARunOfArrowPansShiftsEachTimeAndEndsOnTheFreshPicture)
{
    const TGeoPoint centre = Open(Views[3]);
    M().ShowCoordCross = 1;
    M().ShowPlansBorders = 1;
    M().ShowPlanNom = 1;
    View(centre, 2000);
    const RArrowRun runs[] = {{"east", 0, 1, 6}, {"north", 1, 0, 6}, {"south-west", -1, -1, 4}};
    for (std::size_t r = 0; r < std::size(runs); ++r) {
        const RArrowRun& run = runs[r];
        SCOPED_TRACE(run.Name);
        ArrowPanRun(run, r);
        const QImage shifted = M().Bitmap.copy();
        ExpectSamePicture(shifted, FreshPicture(), QStringLiteral("run-%1-fresh").arg(QLatin1String(run.Name)));
        M().Draw(W, H, 3, ddScreen);
        ExpectSamePicture(shifted, M().Bitmap, QStringLiteral("run-%1").arg(QLatin1String(run.Name)));
    }
}

// Guards the pixel a shifted point lands on: at a resolution where a metre is a whole
// number of pixels (127 dots an inch: 10 a metre at 1:500), with the view centred on an
// object, many points lie within a rounding error of half a pixel, and the picture
// moved by a pan once rounded them one way and the strips drawn beside it (and a whole
// drawing) the other: a leader line or a sign one pixel row off. Pans of 1 to 20 pixels,
// odd and even, each way, after the cases that brought it out.
TEST_F(DrawShift, PansOfAFewPixelsLandOnTheWholeDrawingsPixels)
{
    struct RCase {
        const char* Name;
        TGeoPoint Centre;   // a point of the sign gallery the view is centred on
        int Scale;
        std::function<void()> Before;   // what happens to the plan before the pans
    };
    const RCase cases[] = {
        {"leader", GeoPoint(1040, 2020), 500, nullptr},
        {"leader-own", GeoPoint(1060, 2000), 1000, nullptr},
        {"layer-shown", GeoPoint(1040, 2040), 500,
         [this] {
             const QString name = M().Pages.At(0)->Layers.At(0)->Name;
             M().StrToComm(QStringLiteral("mcSetLayerProp=<0><0><%1><0>").arg(name));
             M().Draw(W, H, 3, ddScreen);
             M().StrToComm(QStringLiteral("mcSetLayerProp=<0><0><%1><1>").arg(name));
             M().Draw(W, H, 3, ddScreen);
         }},
        {"zoomed", GeoPoint(1030, 2020), 500,
         [this] {
             M().DisplayScale = 2000;
             M().Draw(W, H, 5, ddScreen);
         }},
    };
    Open(Views[0]);
    M().ScreenDpi = 127;
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        View(c.Centre, c.Scale);
        if (c.Before)
            c.Before();
        for (const int d : {1, 2, 7, 20})
            for (const QPointF by : {QPointF(d, 0), QPointF(0, d), QPointF(-d, 0), QPointF(0, -d)}) {
                const QString name = QStringLiteral("few-%1-%2-%3").arg(QLatin1String(c.Name)).arg(by.x()).arg(by.y());
                SCOPED_TRACE(name.toStdString());
                EXPECT_TRUE(PanAndCompare(name, by));
            }
        ExpectSamePicture(M().Bitmap, FreshPicture(), QStringLiteral("few-%1-fresh").arg(QLatin1String(c.Name)));
    }
}

namespace {

// The window's part of the picture (W by H from the scroll offset), for comparing what
// the window shows.
QImage WindowPart(const TGeoMap& map, const QImage& picture)
{
    return picture.copy(QRect(map.ScrollX, map.ScrollY, W, H));
}

}  // namespace

// Guards the drawing that shows the window's part first: what the window shows at once,
// and the whole picture once every owed part is drawn, are a fresh engine's plain
// drawing's pixels; over the fixture views at 1:500 and 1:2000, with the grid, frames
// and node marks on and off, in a mode that renders only what was never rendered (the
// plan opened anew, so that every sign is rendered by the parts) and in one that renders
// every sign again.
TEST_F(DrawShift, TheWindowsPartAtOnceAndTheOwedPartsAfterGiveTheWholeDrawing)
{
    for (const RView& v : Views)
        for (const RSwitches& s : Switches)
            for (const int scale : {500, 2000}) {
                const TGeoPoint centre = Open(v);
                M().ShowCoordCross = s.Grid;
                M().ShowPlansBorders = s.Frames;
                M().ShowPlanNom = s.Frames;
                M().ShowNodes = s.Nodes;
                M().PictureOnHand.ViewFirstOn = 1;
                for (const int mode : {8, 2}) {
                    const QString name = QStringLiteral("first-%1-%2-%3-mode%4")
                                             .arg(QLatin1String(v.Name), QLatin1String(s.Name))
                                             .arg(scale)
                                             .arg(mode);
                    SCOPED_TRACE(name.toStdString());
                    if (mode == 8) {
                        View(centre, scale);
                    } else {
                        M().Draw(W, H, mode, ddScreen);
                    }
                    ASSERT_EQ(M().OutputScale, scale);
                    ASSERT_TRUE(M().PictureOnHand.HasOwed());
                    const QImage fresh = FreshPicture();
                    ExpectSamePicture(WindowPart(M(), M().Bitmap), WindowPart(M(), fresh), name + QStringLiteral("-window"));
                    int parts = 0;
                    while (M().DrawOwed(W, H))
                        ++parts;
                    EXPECT_FALSE(M().PictureOnHand.HasOwed());
                    EXPECT_GT(parts, 4);
                    ExpectSamePicture(M().Bitmap, fresh, name);
                }
            }
}

// Guards the run of arrow pans while parts of the picture are still owed: each pan
// shifts, what the window shows after it is the fresh drawing's, and the picture once the
// parts are drawn is the fresh drawing's whole; between the pans none, one or two owed
// parts are drawn, as the user's pace lets the idle work draw them.
TEST_F(DrawShift, ArrowPansWithPartsStillOwedShowTheFreshPicture)
{
    const TGeoPoint centre = Open(Views[3]);
    M().ShowCoordCross = 1;
    M().ShowPlansBorders = 1;
    M().ShowPlanNom = 1;
    M().PictureOnHand.ViewFirstOn = 1;
    View(centre, 2000);
    const RArrowRun runs[] = {{"east", 0, 1, 5}, {"north", 1, 0, 5}, {"south-west", -1, -1, 4}};
    for (std::size_t r = 0; r < std::size(runs); ++r) {
        const RArrowRun& run = runs[r];
        SCOPED_TRACE(run.Name);
        ArrowPanRun(run, r, [this](int i) {
            for (int k = 0; k < i % 3; ++k)
                M().DrawOwed(W, H);
        });
        const QImage fresh = FreshPicture();
        ExpectSamePicture(WindowPart(M(), M().Bitmap), WindowPart(M(), fresh),
                          QStringLiteral("owed-run-%1-window").arg(QLatin1String(run.Name)));
        while (M().DrawOwed(W, H)) {
        }
        ExpectSamePicture(M().Bitmap, fresh, QStringLiteral("owed-run-%1").arg(QLatin1String(run.Name)));
    }
}

// Guards the owed parts against the plan changing under them: after a command whose
// redraw has not come, no part is drawn (that redraw needs the grid as the picture
// showed it); after the redraw the parts are drawn with the plan as it is; a view
// changed without a drawing forgets the picture, so that the next pan draws it whole.
TEST_F(DrawShift, OwedPartsWaitForAnEditsRedrawAndGoWithAnotherView)
{
    const TGeoPoint centre = Open(Views[0]);
    M().PictureOnHand.ViewFirstOn = 1;
    View(centre, 500);
    ASSERT_TRUE(M().DrawOwed(W, H));
    // A point just beyond the window, in a part still owed, and one in the window.
    Extended x = 0, y = 0;
    M().ScrToGeo(H, W + 40, H / 2, x, y);
    for (const TGeoPoint at : {GeoPoint(x, y), centre}) {
        M().StrToComm(QStringLiteral("mcNewPoint=<0><0><ОТА/Ф002;ИВ150.10;ИД3.5><%1><%2><2><0><><0><0>")
                          .arg(double(at.X), 0, 'f', 2)
                          .arg(double(at.Y), 0, 'f', 2));
        const QImage before = M().Bitmap.copy();
        EXPECT_FALSE(M().DrawOwed(W, H));
        EXPECT_TRUE(M().PictureOnHand.HasOwed());
        EXPECT_EQ(M().Bitmap, before) << "a part drawn before the edit's redraw";
        const TGPoints& points = M().Pages.At(0)->Layers.At(0)->Points;
        M().EditedPage = 0;
        M().EditedLayer = 0;
        M().EditedKind = 0;
        M().EditedObject = points.GetCount() - 1;
        M().Draw(W, H, 7, ddScreen);
    }
    while (M().DrawOwed(W, H)) {
    }
    ExpectSamePicture(M().Bitmap, FreshPicture(), QStringLiteral("owed-edit"));

    View(centre, 500);
    ASSERT_TRUE(M().PictureOnHand.HasOwed());
    Drag(QPointF(30, 0));
    EXPECT_FALSE(M().DrawOwed(W, H));
    EXPECT_FALSE(M().PictureOnHand.HasOwed());
    M().DrawPan(W, H);
    EXPECT_FALSE(M().PictureOnHand.Shifted) << "a pan shifted a picture drawn for another view";
    while (M().DrawOwed(W, H)) {
    }
    ExpectSamePicture(M().Bitmap, FreshPicture(), QStringLiteral("owed-view"));
}

// Guards a text drawn far from its anchor: a long caption anchored two hundred pixels
// west of the window, farther than the window's part renders and measures, reaches
// across the window. The part that measures it draws again what it reaches of the
// window, drawn before.
TEST_F(DrawShift, ATextReachingFarIntoDrawnPartsIsDrawnThereOnceMeasured)
{
    const TGeoPoint centre = Open(Views[0]);
    M().PictureOnHand.ViewFirstOn = 0;
    View(centre, 500);
    Extended x = 0, y = 0;
    M().ScrToGeo(H, -200, H / 2, x, y);
    // The command's numbers are written with the decimal comma.
    const auto number = [](Extended v) { return QString::number(double(v), 'f', 2).replace(u'.', u','); };
    M().StrToComm(QStringLiteral("mcNewText=<0><0><ДЛИННАЯ НАДПИСЬ ЧЕРЕЗ ВСЁ ОКНО ПЛАНА><%1><%2><0><6><><0>")
                      .arg(number(x), number(y)));
    WriteBytes(PlanPath(QStringLiteral("far.500")), Native());
    M().StrToComm(QStringLiteral("mcOpenMap=<far.500><New><True><>"));
    M().PictureOnHand.ViewFirstOn = 1;
    View(centre, 500);
    const QImage fresh = FreshPicture();
    ASSERT_NE(WindowPart(M(), M().Bitmap), WindowPart(M(), fresh))
        << "the text should reach the window from beyond what its part measures";
    while (M().DrawOwed(W, H)) {
    }
    ExpectSamePicture(M().Bitmap, fresh, QStringLiteral("owed-far-text"));
}
