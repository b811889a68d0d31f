// The tiled drawing against the plain one: the same plan drawn both ways must give the
// same picture, pixel for pixel, for the fixture plans (the sign gallery, the areas, the
// slopes, the benchmarks' small plan) at three scales and four draw modes, under every
// display switch and destination, and after the everyday edits; the tiled one over every
// grid of TileGrids, so a fault at a tile's edge shows on any machine. Any differing
// pixel fails and leaves both pictures (see ExpectSamePixels) for a look.
#include "DrawTestSupport.h"
#include "PlanFileTest.h"
#include "PlanGenerator.h"

#include "engine/draw/GlyphCache.h"
#include "engine/draw/MapPainter.h"
#include "engine/draw/TileDrawer.h"
#include "engine/draw/WalkShares.h"
#include "platform/WorkerPool.h"
#include "foundation/ErrorTrail.h"
#include "platform/ProgramFolder.h"
#include "semantics/signs/ParallelRender.h"
#include "semantics/signs/Symbols.h"

#include <QRandomGenerator>
#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

constexpr int W = 360, H = 280;

struct RView {
    const char* Name;
    const char* Plan;   // a fixture plan, or "small": the benchmarks' generated plan
    TGeoPoint Centre;   // for the small plan: found in it
};

class DrawFastPath : public PlanFileFixture {
protected:
    void SetUp() override
    {
        PlanFileFixture::SetUp();
        CopySignData();
    }

    void TearDown() override
    {
        SetDrawPath(TDrawPath::Tiled);
        SetRenderWorkerCount(0);
        SetWalkShares(0);
        PlanFileFixture::TearDown();
    }

    // Opens a fixture plan, or writes and opens the small synthetic plan; returns the
    // centre of the view to draw (the small plan's: its dense spot).
    TGeoPoint Open(const RView& v)
    {
        QString file = QString::fromUtf8(v.Plan);
        if (file == QLatin1String("small")) {
            file = QStringLiteral("small.500");
            TPlanGenerator(PlanShapeByName(QStringLiteral("small")), LoadSemanticsPool(GetProgramFolder()))
                .WriteFile(PlanPath(file));
        }
        M().StrToComm(QStringLiteral("mcOpenMap=<") + file + QStringLiteral("><New><True><>"));
        MainMap = &M();
        M().ShowSymbols = 1;
        M().Draw(W, H, 0, ddScreen);
        if (file != QLatin1String("small.500"))
            return v.Centre;
        const TGPoints& points = M().Pages.At(0)->Layers.At(0)->Points;
        return points.At(points.GetCount() / 2)->Position;
    }

    // The view at 1:scale about centre, as the scale box and the centring put it.
    void View(const TGeoPoint& centre, int scale, int w = W, int h = H)
    {
        M().DisplayScale = scale;
        M().CentreTarget = centre;
        M().Draw(w, h, 8, ddScreen);
    }

    // draw run once the plain way and then tiled over each grid, from the same plan, its
    // walk on one thread and cut into shares; the pictures must be the same.
    void ExpectSameBothWays(const QString& name, const std::function<void()>& draw)
    {
        SetDrawPath(TDrawPath::Plain);
        draw();
        const QImage plain = M().Bitmap.copy();
        SetDrawPath(TDrawPath::Tiled);
        // Each grid with a number of shares: none (the walk on the drawing's thread),
        // two, one per few objects, and more shares than the fixtures' views have.
        const int shares[] = {-1, 2, 5, 5000};
        static_assert(std::size(shares) == std::size(TileGrids));
        for (std::size_t i = 0; i < std::size(TileGrids); ++i) {
            const TPinnedTiles pinned(TileGrids[i]);
            SetWalkShares(shares[i]);
            draw();
            ExpectSamePixels(plain, M().Bitmap,
                             name + QStringLiteral("-tiles%1-shares%2").arg(TileGrids[i]).arg(shares[i]));
        }
        SetWalkShares(0);
    }

    // The first object of a kind with a node in the drawing area: page, layer, index.
    template <class Pick>
    bool FindSeen(Pick pick, int& page, int& layer, int& index)
    {
        for (page = 0; page < M().Pages.GetCount(); ++page)
            for (layer = 0; layer < M().Pages.At(page)->Layers.GetCount(); ++layer)
                if ((index = pick(*M().Pages.At(page)->Layers.At(layer))) >= 0)
                    return true;
        return false;
    }
    bool Seen(const TGeoPoint& p) { return M().PointInDrawArea(p); }
};

// The extent of a sign picture, metres across its larger side; 0 for none.
Extended PictureSize(const TVpLayers& picture)
{
    Extended x1 = 1e30L, y1 = 1e30L, x2 = -1e30L, y2 = -1e30L;
    const auto add = [&](const TGeoPoint& p) {
        x1 = std::min(x1, p.X);
        y1 = std::min(y1, p.Y);
        x2 = std::max(x2, p.X);
        y2 = std::max(y2, p.Y);
    };
    for (const auto& e : picture) {
        for (const auto& g : e->Polygons)
            for (const auto& q : g->Points)
                add(*q);
        for (const auto& c : e->Circles) {
            add(GeoPoint(c->Center.X - c->Radius, c->Center.Y - c->Radius));
            add(GeoPoint(c->Center.X + c->Radius, c->Center.Y + c->Radius));
        }
        for (const auto& l : e->Lines) {
            add(l->P1);
            add(l->P2);
        }
        for (const auto& l : e->Polylines)
            for (const auto& q : l->Points)
                add(*q);
    }
    return x2 < x1 ? 0 : std::max(x2 - x1, y2 - y1);
}

const RView Views[] = {
    {"gallery", "signs.500", GeoPoint(1030, 2020)},
    {"areas", "signs.500", GeoPoint(1628, 2238)},
    {"slopes", "signs.500", GeoPoint(1528, 2056)},
    {"small", "small", GeoPoint(0, 0)},
};

}  // namespace

TEST_F(DrawFastPath, ModesAndScalesOfTheFixturePlansPaintThePlainPixels)
{
    // The tiled drawing's captions come from the glyph cache: the comparison covers it.
    TGlyphCache::Shared().Clear();
    ASSERT_TRUE(TGlyphCache::Shared().Enabled());
    for (const RView& v : Views) {
        const TGeoPoint centre = Open(v);
        for (const int scale : {500, 2000, 10000})
            for (const TDrawMode mode : {2, 3, 5, 7}) {
                const QString name = QStringLiteral("%1-%2-mode%3").arg(QLatin1String(v.Name)).arg(scale).arg(mode);
                SCOPED_TRACE(name.toStdString());
                ExpectSameBothWays(name, [&] {
                    // Mode 5 zooms in from twice the scale; mode 7 after a change of the
                    // last line of the first layer.
                    View(centre, mode == 5 ? 2 * scale : scale);
                    M().DisplayScale = scale;
                    M().EditedPage = 0;
                    M().EditedLayer = 0;
                    M().EditedKind = 1;
                    M().EditedObject = -1;
                    M().Draw(W, H, mode, ddScreen);
                });
                if (mode == 5) {
                    EXPECT_EQ(M().OutputScale, scale);
                }
            }
        MainMap = nullptr;
    }
    EXPECT_GT(TGlyphCache::Shared().Glyphs(), 100u);
}

// The drawing renders its signs on several threads: whatever their number, the picture
// is the one a single thread renders, at the first drawing and when every sign is
// rendered anew over the signs of the drawing before (mode 2).
TEST_F(DrawFastPath, SignsRenderedOnSeveralThreadsPaintTheOneThreadPixels)
{
    for (const RView& v : Views) {
        for (const int scale : {500, 2000}) {
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(v.Name)).arg(scale);
            SCOPED_TRACE(name.toStdString());
            SetRenderWorkerCount(1);
            const TGeoPoint centre = Open(v);
            View(centre, scale);
            M().Draw(W, H, 2, ddScreen);
            const QImage single = M().Bitmap.copy();
            for (const int workers : {2, 3, 8}) {
                SetRenderWorkerCount(workers);
                const TGeoPoint again = Open(v);
                View(again, scale);
                ExpectSamePixels(single, M().Bitmap, name + QStringLiteral("-first-%1").arg(workers));
                M().Draw(W, H, 2, ddScreen);
                ExpectSamePixels(single, M().Bitmap, name + QStringLiteral("-anew-%1").arg(workers));
            }
            MainMap = nullptr;
        }
    }
}

// A fill style other than the three keeps the brush of the primitive before, which may
// be another object's: a walk cut into shares begins each share with the brush the
// shares before it leave, on a coloured and on a black and white page.
TEST_F(DrawFastPath, AFillKeepingTheBrushBeforeItPaintsAsOnOneThreadInShares)
{
    const TGeoPoint centre = Open(Views[0]);
    View(centre, 500);
    // The points of the shown layers, each a square whose fill is a colour, none, or
    // the brush kept from the square before it, as it comes.
    int n = 0;
    for (const auto& page : M().Pages)
        for (const auto& layer : page->Layers)
            for (const auto& p : layer->Points) {
                p->SignName = QStringLiteral("квадрат");
                p->AutoTexts.DeleteAll();
                p->Picture.DeleteAll();
                p->Picture.AddItem(std::make_unique<RVpLayer>());
                auto square = std::make_unique<RVpPolygon>();
                for (const auto& [dx, dy] : {std::pair{-2, -2}, {-2, 2}, {2, 2}, {2, -2}})
                    square->Points.AddPoint(p->Position.X + dx, p->Position.Y + dy);
                square->PenColor = 0x404040;
                square->FillStyle = n % 3 == 0 ? vfColor : n % 3 == 1 ? vfNone : 7;
                square->FillColor = 0x102030 * (n % 5 + 1);
                p->Picture.At(0)->Polygons.AddItem(std::move(square));
                ++n;
            }
    ASSERT_GT(n, 12);
    ExpectSameBothWays(QStringLiteral("kept-brush"), [&] { M().Draw(W, H, 3, ddScreen); });
    M().PrintBits = 1;
    ExpectSameBothWays(QStringLiteral("kept-brush-mono"), [&] { M().Draw(W, H, 3, ddPrinter); });
}

// Each display switch and destination changes what the walk hands the painter: the
// outlines, the snapping nodes, the grid, the frames with their labels, the rasters (the
// full fixture plan has one), the node marks, one colour for every pen, and the black
// and white, the colour and the printed pages.
TEST_F(DrawFastPath, DisplaySwitchesAndDestinationsPaintThePlainPixels)
{
    struct RSwitch {
        const char* Name;
        std::function<void(TGeoMap&)> Set;
        TDrawDest Dest = ddScreen;
    };
    const RSwitch switches[] = {
        {"signs-off", [](TGeoMap& m) { m.ShowSymbols = 0; }},
        {"link-to-nodes", [](TGeoMap& m) { m.LinkToNodes = 1; }},
        {"grid", [](TGeoMap& m) { m.ShowCoordCross = 1; }},
        {"frames", [](TGeoMap& m) { m.ShowPlansBorders = m.ShowPlanNom = 1; }},
        {"rasters", [](TGeoMap& m) { m.ShowRastrs = 1; }},
        {"node-marks", [](TGeoMap& m) { m.ShowNodes = 1; }},
        {"one-colour", [](TGeoMap& m) { m.UserVectorColourOn = 1; }},
        {"raster-1bit", [](TGeoMap& m) { m.RasterBits = 1; m.ShowCoordCross = 1; }, ddRaster},
        {"raster-24bit", [](TGeoMap& m) { m.RasterBits = 24; }, ddRaster},
        {"printer", [](TGeoMap& m) { m.PrintBits = 3; m.ShowCoordCross = 1; }, ddPrinter},
    };
    const RView plans[] = {{"areas", "signs.500", GeoPoint(1628, 2238)},
                           {"full", "full.500", GeoPoint(250, 300)}};
    for (const RView& v : plans) {
        const TGeoPoint centre = Open(v);
        DrawAt500OnWhite(M());
        M().BackColor = clBtnFace;
        M().PrintOrigin = GeoPoint(centre.X + 20, centre.Y - 20);
        M().PageWidthMm = 80;
        M().PageHeightMm = 60;
        for (const int scale : {500, 2000})
            for (const RSwitch& s : switches) {
                const QString name = QStringLiteral("%1-%2-%3").arg(QLatin1String(v.Name)).arg(scale).arg(QLatin1String(s.Name));
                SCOPED_TRACE(name.toStdString());
                ExpectSameBothWays(name, [&] {
                    View(centre, scale);
                    M().ShowSymbols = 1;
                    s.Set(M());
                    M().Draw(W, H, s.Dest == ddScreen ? 3 : 2, s.Dest);
                });
                M().ShowSymbols = 1;
                M().LinkToNodes = M().ShowCoordCross = M().ShowPlansBorders = M().ShowPlanNom = 0;
                M().ShowRastrs = M().ShowNodes = M().UserVectorColourOn = 0;
                M().RasterBits = 24;
            }
        MainMap = nullptr;
    }
}

// After the edits of a working day the window redraws the one object changed (mode 7)
// or refreshes (mode 3): a point added, a line's node moved, a polygon deleted, a point
// given the semantics of a larger sign, a text turned.
TEST_F(DrawFastPath, EditsRedrawToThePlainPixels)
{
    const RView plans[] = {{"gallery", "signs.500", GeoPoint(1030, 2020)},
                           {"areas", "signs.500", GeoPoint(1628, 2238)}};
    for (const RView& v : plans) {
        const TGeoPoint centre = Open(v);
        for (const int scale : {500, 2000}) {
            View(centre, scale);
            const auto redraw = [&](const char* edit, TDrawMode mode, int page, int layer, std::uint8_t kind,
                                    int index) {
                const QString name =
                    QStringLiteral("%1-%2-%3").arg(QLatin1String(v.Name)).arg(scale).arg(QLatin1String(edit));
                SCOPED_TRACE(name.toStdString());
                ExpectSameBothWays(name, [&] {
                    M().EditedPage = page;
                    M().EditedLayer = layer;
                    M().EditedKind = kind;
                    M().EditedObject = index;
                    M().Draw(W, H, mode, ddScreen);
                });
            };
            int page = 0, layer = 0, index = 0;

            // A point beside the centre, with the semantics of the plan's first point.
            ASSERT_TRUE(FindSeen([&](RGLayer& l) { return l.Points.GetCount() > 0 ? 0 : -1; }, page, layer, index));
            const QString semantics = M().Pages.At(page)->Layers.At(layer)->Points.At(index)->Semantics;
            M().StrToComm(QStringLiteral("mcNewPoint=<%1><%2><%3><%4><%5><2><0><><0><0>")
                              .arg(page)
                              .arg(layer)
                              .arg(semantics, QString::number(double(centre.X + 3), 'f', 1).replace(u'.', u','),
                                   QString::number(double(centre.Y + 4), 'f', 1).replace(u'.', u',')));
            redraw("new-point", 7, page, layer, 0, -1);

            // A node of the first line seen moved by a few metres.
            if (FindSeen([&](RGLayer& l) {
                    for (int i = 0; i < l.Lines.GetCount(); ++i)
                        if (l.Lines.At(i)->Nodes.GetCount() > 1 && Seen(l.Lines.At(i)->Nodes.At(0)->Position))
                            return i;
                    return -1;
                }, page, layer, index)) {
                RGLine& line = *M().Pages.At(page)->Layers.At(layer)->Lines.At(index);
                TGeoPoint& at = line.Nodes.At(1)->Position;
                at = GeoPoint(at.X + 2, at.Y - 3);
                TGeoMap::ForgetSign(line.SignName, line.Picture);
                redraw("moved-node", 7, page, layer, 1, index);
            }

            // The first polygon seen deleted.
            if (FindSeen([&](RGLayer& l) {
                    for (int i = 0; i < l.Polygons.GetCount(); ++i)
                        if (l.Polygons.At(i)->Nodes.GetCount() > 0 && Seen(l.Polygons.At(i)->Nodes.At(0)->Position))
                            return i;
                    return -1;
                }, page, layer, index)) {
                M().StrToComm(QStringLiteral("mcDelPolygon=<%1><%2><%3>").arg(page).arg(layer).arg(index));
                redraw("deleted-polygon", 3, page, layer, 2, index);
            }

            // The smallest point sign seen takes the semantics of the largest.
            RGPoint* small = nullptr;
            const RGPoint* large = nullptr;
            int smallPage = 0, smallLayer = 0, smallIndex = 0;
            for (int p = 0; p < M().Pages.GetCount(); ++p)
                for (int l = 0; l < M().Pages.At(p)->Layers.GetCount(); ++l)
                    for (int i = 0; i < M().Pages.At(p)->Layers.At(l)->Points.GetCount(); ++i) {
                        RGPoint* o = M().Pages.At(p)->Layers.At(l)->Points.At(i);
                        if (!Seen(o->Position))
                            continue;
                        if (!small || PictureSize(o->Picture) < PictureSize(small->Picture)) {
                            small = o;
                            smallPage = p;
                            smallLayer = l;
                            smallIndex = i;
                        }
                        if (!large || PictureSize(o->Picture) > PictureSize(large->Picture))
                            large = o;
                    }
            if (small && large && PictureSize(large->Picture) > PictureSize(small->Picture)) {
                small->Semantics = large->Semantics;
                TGeoMap::ForgetSign(small->SignName, small->Picture);
                redraw("larger-sign", 7, smallPage, smallLayer, 0, smallIndex);
            }

            // Every text of the plan turned by 45 degrees.
            for (const auto& pg : M().Pages)
                for (const auto& l : pg->Layers)
                    for (const auto& t : l->Texts) {
                        t->Angle = (t->Angle + 450) % 3600;
                        t->FrameValid = 0;
                    }
            redraw("turned-texts", 3, 0, 0, 0, 0);
        }
        MainMap = nullptr;
    }
}

// The painter's every primitive, at random across the tiles' edges: one-pixel, dashed and
// wide pens in every pen mode, polylines, polygons with holes, dashed polygons, ellipses
// from a dot to larger than the picture, pixels, turned texts (underlined and struck out
// among them), fills and stretched images. Then the same painted over a part of the
// picture alone: nothing outside it moves. (Guards the clip's own roundings: a stretched
// image and an underline cut by a tile's edge came out a shade off; so did an underlined
// caption across the picture's edge, painted apart at another origin.)
// A stretched image among the objects that a tile's edge cuts makes the whole list paint
// on one thread; the test keeps the images where the drawing has them, first.
TEST(DrawTiles, EveryPrimitivePaintsThePlainPixels)
{
    const QSize size(900, 700);
    QImage under(size, QImage::Format_RGB32);
    under.fill(QColor(250, 240, 230));
    QImage stretched(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            stretched.setPixel(x, y, qRgb(x * 16, y * 20, 128));
    TLogFont sans;
    sans.FaceName = QStringLiteral("DejaVu Sans");
    sans.Height = 14;
    TLogFont serif;
    serif.FaceName = QStringLiteral("Liberation Serif");
    serif.Height = 23;
    serif.Weight = 700;
    serif.Italic = 1;

    const auto paint = [&](TMapPainter& p) {
        QRandomGenerator random(72);
        // Every draw of the generator is its own statement: the order in which a call's
        // arguments are evaluated differs between compilers, and so would the scene.
        const auto point = [&](int margin) {
            const int x = random.bounded(-margin, size.width() + margin);
            const double xf = random.bounded(100) / 100.0;
            const int y = random.bounded(-margin, size.height() + margin);
            const double yf = random.bounded(100) / 100.0;
            return QPointF(x + xf, y + yf);
        };
        const auto offset = [&](int from, int to) {
            const int x = random.bounded(from, to);
            const int y = random.bounded(from, to);
            return QPointF(x, y);
        };
        const auto colour = [&] { return std::int32_t(random.bounded(0x1000000)); };
        // The ground and the rasters under everything, as a drawing begins.
        p.FillRect(QRect(QPoint(0, 0), size), 0xE0E0E0);
        for (int i = 0; i < 6; ++i) {
            const QPointF a = point(100);
            const int w = random.bounded(10, 400);
            const int h = random.bounded(10, 300);
            p.StretchImage(QRectF(a, a + QPointF(w, h)), stretched);
        }
        for (int i = 0; i < 1500; ++i) {
            const std::int32_t penColour = colour();
            const auto mode = std::uint8_t(random.bounded(16));
            const auto style = std::uint8_t(random.bounded(6));
            const int width = random.bounded(4) == 0 ? random.bounded(2, 9) : random.bounded(2);
            p.SetPen(penColour, mode, style, width);
            if (random.bounded(3) == 0)
                p.SetBrushClear();
            else
                p.SetBrush(colour());
            switch (random.bounded(7)) {
            case 0: {
                const QPointF from = point(200);
                p.Line(from, point(200));
                break;
            }
            case 1: {
                std::vector<QPointF> run;
                const QPointF from = point(100);
                for (int k = random.bounded(2, 8); k > 0; --k)
                    run.push_back(from + offset(-150, 150));
                p.Polyline(run, random.bounded(2) == 0);
                break;
            }
            case 2: {
                p.BeginPolygon();
                const QPointF c = point(50);
                for (int k = random.bounded(3, 9); k > 0; --k)
                    p.Point(c + offset(-200, 200));
                if (random.bounded(2) == 0) {
                    p.NewRing();
                    for (int k = 0; k < 4; ++k)
                        p.Point(c + QPointF(k < 2 ? -20 : 20, k % 3 == 0 ? -15 : 15));
                }
                p.DrawPolygon();
                break;
            }
            case 3: {
                const QPointF c = point(30);
                const qreal r = random.bounded(4) == 0 ? 0.6 : random.bounded(1, 60);
                p.Ellipse(c - QPointF(r, r * 0.7), c + QPointF(r, r * 0.7));
                break;
            }
            case 4: {
                const QPointF at = point(0);
                p.Pixel(at, colour());
                break;
            }
            case 5: {
                TLogFont lf = random.bounded(2) == 0 ? sans : serif;
                lf.Escapement = lf.Orientation = random.bounded(3600);
                lf.Underline = std::uint8_t(random.bounded(3) == 0);
                lf.StrikeOut = std::uint8_t(random.bounded(5) == 0);
                const QPointF at = point(60);
                p.Text(at, QStringLiteral("Улица Садовая 17"), lf, colour());
                break;
            }
            default: {
                const QPointF a = point(20);
                const int w = random.bounded(90);
                const int h = random.bounded(70);
                p.FillRect(QRectF(a, a + QPointF(w, h)).toRect(), colour());
                break;
            }
            }
        }
        // An image among the objects, small enough for one tile.
        p.StretchImage(QRectF(20.5, 30.25, 37, 21), stretched);
        // A circle far larger than the picture: its outline as a polygon.
        p.SetPen(0x0000FF, pmCopy, psSolid, 3);
        p.SetBrushClear();
        p.Ellipse(QPointF(-3e7, -3e7), QPointF(3e7 + 500, 3e7 + 400));
    };

    QImage plain = under.copy();
    {
        TMapPainter p;
        p.Begin(plain);
        paint(p);
        p.End();
    }
    // A part alone, as a redraw of what one edit touched paints it.
    const QRect part(133, 71, 420, 377);
    QImage expected = under.copy();
    {
        QPainter copy(&expected);
        copy.drawImage(part.topLeft(), plain, part);
    }
    for (const int tiles : TileGrids) {
        SCOPED_TRACE(tiles);
        const TPinnedTiles pinned(tiles);
        QImage tiled = under.copy();
        {
            TMapPainter p;
            p.Begin(tiled, true);
            ASSERT_TRUE(p.Tiled());
            paint(p);
            p.End();
        }
        ExpectSamePixels(plain, tiled, QStringLiteral("primitives-tiles%1").arg(tiles));
        QImage partly = under.copy();
        {
            TMapPainter p;
            p.Begin(partly, true, part);
            paint(p);
            p.End();
        }
        ExpectSamePixels(expected, partly, QStringLiteral("primitives-part-tiles%1").arg(tiles));
    }
}

// The tiles are cut where the drawing's work lies: a picture whose primitives crowd into
// a corner, with a few strokes and areas across the rest, is cut there into narrow tiles,
// which many primitives cross. (Guards the grid's uneven edges: each column's rows of its
// own, an edge pushed apart from its neighbour, a primitive sorted into the tiles of
// several columns with rows of their own.)
TEST(DrawTiles, AGridCutWhereTheWorkCrowdsPaintsThePlainPixels)
{
    const QSize size(700, 500);
    QImage under(size, QImage::Format_RGB32);
    under.fill(QColor(250, 240, 230));
    TLogFont sans;
    sans.FaceName = QStringLiteral("DejaVu Sans");
    sans.Height = 9;
    const auto paint = [&](TMapPainter& p) {
        p.FillRect(QRect(QPoint(0, 0), size), 0xE0E0E0);
        // Across the whole picture: a wide area, long strokes.
        p.SetPen(0x336699, pmCopy, psSolid, 1);
        p.SetBrush(0x99CC66);
        p.BeginPolygon();
        for (const QPointF& q : {QPointF(-20, 40), QPointF(650, -10), QPointF(720, 480), QPointF(30, 430)})
            p.Point(q);
        p.DrawPolygon();
        for (int i = 0; i < 12; ++i) {
            p.SetPen(0x1000 * i, i % 2 == 0 ? pmCopy : pmXor, i % 3 == 0 ? psDot : psSolid, i % 4);
            p.Line(QPointF(-5 + i * 40.5, -5), QPointF(705 - i * 13.25, 505));
        }
        // Crowded by the thousand into the corner square: short strokes in runs of one pen,
        // dots and captions.
        QRandomGenerator random(83);
        for (int i = 0; i < 6000; ++i) {
            const double x = 640 + random.bounded(5800) / 100.0, y = 440 + random.bounded(5800) / 100.0;
            const QPointF at(x, y);
            switch (i % 5) {
            case 0:
                p.SetPen(std::int32_t(random.bounded(0x1000000)), i % 15 == 0 ? pmNotXor : pmCopy, psSolid,
                         i % 35 == 0 ? 2 : 0);
                p.Polyline({at, at + QPointF(3, 1), at + QPointF(4, 5), at + QPointF(-2, 6)}, true);
                break;
            case 1: p.Ellipse(at, at + QPointF(0.6, 0.6)); break;
            case 2: {
                TLogFont lf = sans;
                lf.Escapement = lf.Orientation = std::int32_t(random.bounded(3600));
                p.Text(at, QStringLiteral("12,5"), lf, std::int32_t(random.bounded(0x1000000)));
                break;
            }
            default: p.Line(at, at + QPointF(2.5, -1.5)); break;
            }
        }
    };
    QImage plain = under.copy();
    {
        TMapPainter p;
        p.Begin(plain);
        paint(p);
        p.End();
    }
    for (const int tiles : TileGrids) {
        SCOPED_TRACE(tiles);
        const TPinnedTiles pinned(tiles);
        QImage tiled = under.copy();
        {
            TMapPainter p;
            p.Begin(tiled, true);
            paint(p);
            p.End();
        }
        ExpectSamePixels(plain, tiled, QStringLiteral("crowded-tiles%1").arg(tiles));
    }
}

// Each worker makes a caption's font from the list, without measuring it: from the pixel
// size the plan's painter recorded it must come out the very font the plain drawing sets
// (LogFontToFineQFont without anti-aliasing), and as that without a recorded size.
// Guards the workers' fonts drifting from the plain drawing's in any attribute.
TEST(DrawTiles, WorkersMakeTheFineFontsOfTheList)
{
    struct RCase {
        const char* Face;
        int Height, Weight;
        bool Italic, Underline, StrikeOut;
    };
    const RCase cases[] = {{"Arial", -11, 0, false, false, false},       {"Times New Roman", -3, 700, true, false, false},
                           {"Courier New", 25, 400, false, true, false}, {"DejaVu Sans", -140, 0, false, false, true},
                           {"Нет такого", -9, 300, true, true, true},     {"Arial", 0, 0, false, false, false}};
    TDrawList list;
    for (const RCase& c : cases) {
        TLogFont lf;
        lf.FaceName = QString::fromUtf8(c.Face);
        lf.Height = c.Height;
        lf.Weight = c.Weight;
        lf.Italic = c.Italic;
        lf.Underline = c.Underline;
        lf.StrikeOut = c.StrikeOut;
        qreal scale = 1;
        QFont fine = LogFontToFineQFont(lf, scale);
        fine.setStyleStrategy(QFont::NoAntialias);
        SCOPED_TRACE(c.Face);
        const std::uint32_t recorded = list.Font(lf, fine.pixelSize());
        EXPECT_EQ(list.FineFont(recorded), fine);
        EXPECT_EQ(list.FineFont(recorded).toString(), fine.toString());
        EXPECT_EQ(list.FineFont(recorded).hintingPreference(), fine.hintingPreference());
        TDrawList unsized;
        EXPECT_EQ(unsized.FineFont(unsized.Font(lf)), fine);
    }
}

// A tiled painter counts as open while it records (the drawing's routines paint only on
// an open painter) and as closed after its End, even with nothing recorded.
TEST(DrawTiles, PainterIsOpenWhileItRecords)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    TMapPainter p;
    p.Begin(picture, true);
    EXPECT_TRUE(p.Active());
    p.End();
    EXPECT_FALSE(p.Active());
    EXPECT_EQ(picture.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

// A part of the picture recorded alone leaves out every primitive wholly outside it, by
// its box widened by the pen: what lies along each edge of the part, just outside, on it
// and just inside, must come out as the whole drawing paints it, and some of it must have
// been left out. (Guards a box too tight for a wide or dashed pen, for a polygon's dashed
// sides, or for a turned caption reaching back over the edge.)
TEST(DrawTiles, APartLeavesOutWhatLiesOutsideItWithThePlainPixels)
{
    const QSize size(640, 480);
    QImage under(size, QImage::Format_RGB32);
    under.fill(QColor(250, 240, 230));
    TLogFont sans;
    sans.FaceName = QStringLiteral("DejaVu Sans");
    sans.Height = 15;
    TLogFont serif;
    serif.FaceName = QStringLiteral("Liberation Serif");
    serif.Height = 21;
    serif.Italic = 1;
    struct RPen {
        std::uint8_t Style;
        int Width;
    };
    const RPen pens[] = {{psSolid, 0}, {psDash, 1}, {psSolid, 3}, {psDot, 0},
                         {psSolid, 9}, {psDashDotDot, 1}, {psDash, 6}, {psSolid, 1}};
    const std::int32_t escapements[] = {0, 900, 1800, 2700, 450, 3150, 1350};
    const auto paint = [&](TMapPainter& p, const QRect& part) {
        p.FillRect(QRect(QPoint(0, 0), size), 0xE0E0E0);
        // Each edge of the part: a point on it, the way out and the way along.
        const QPointF corner = part.topLeft(), far = QPointF(part.right() + 1, part.bottom() + 1);
        const struct {
            QPointF On, Out, Along;
        } edges[] = {{QPointF(corner.x(), (corner.y() + far.y()) / 2), {-1, 0}, {0, 1}},
                     {QPointF(far.x(), (corner.y() + far.y()) / 2), {1, 0}, {0, 1}},
                     {QPointF((corner.x() + far.x()) / 2, corner.y()), {0, -1}, {1, 0}},
                     {QPointF((corner.x() + far.x()) / 2, far.y()), {0, 1}, {1, 0}}};
        int k = 0;
        for (int d = -13; d <= 15; d += 2)
            for (const auto& e : edges) {
                const RPen& pen = pens[k % std::size(pens)];
                const std::int32_t colour = std::int32_t((k * 0x3A5F17) & 0xFFFFFF);
                p.SetPen(colour, pmCopy, pen.Style, pen.Width);
                if (k % 3 == 0)
                    p.SetBrushClear();
                else
                    p.SetBrush(colour ^ 0x00FF00);
                const QPointF at = e.On + e.Along * ((k % 5) * 9 - 18);
                const QPointF out = e.Out * (d + 0.3);
                p.Line(at + out - e.Along * 25, at + out + e.Along * 25);
                p.Polyline({at + out * 1.5, at + out * 1.5 + e.Along * 20, at + out * 2 + e.Along * 40}, false);
                p.BeginPolygon();
                p.Point(at + out + e.Out * 1 + e.Along * 30);
                p.Point(at + out + e.Out * 15 + e.Along * 20);
                p.Point(at + out + e.Out * 12 + e.Along * 45);
                p.DrawPolygon();
                p.Ellipse(at + out - e.Along * 40, at + out + e.Out * 8 - e.Along * 30);
                p.Pixel(at + out * 0.5 + e.Along * 50, colour);
                TLogFont lf = k % 2 == 0 ? sans : serif;
                lf.Escapement = lf.Orientation = escapements[k % std::size(escapements)];
                lf.Underline = std::uint8_t(k % 4 == 1);
                p.Text(at + e.Out * (d * 5), QStringLiteral("Ель 12"), lf, colour);
                // Overhanging glyphs (an italic f, a j reaching back under its left
                // neighbour) a pixel or two from the edge, turned every way.
                lf.Escapement = lf.Orientation = escapements[(k + 3) % std::size(escapements)];
                p.Text(at + e.Along * 30 + e.Out * (d + 0.4), QStringLiteral("fj Юg"), lf, colour);
                ++k;
            }
    };

    const QRect parts[] = {QRect(200, 150, 240, 180), QRect(0, 0, 130, 110), QRect(560, 380, 80, 100)};
    for (const QRect& part : parts) {
        const QString name = QStringLiteral("cull-%1-%2").arg(part.x()).arg(part.y());
        SCOPED_TRACE(name.toStdString());
        QImage plain = under.copy();
        {
            TMapPainter p;
            p.Begin(plain);
            paint(p, part);
            p.End();
        }
        QImage expected = under.copy();
        {
            QPainter copy(&expected);
            copy.drawImage(part.topLeft(), plain, part);
        }
        for (const int tiles : TileGrids) {
            SCOPED_TRACE(tiles);
            const TPinnedTiles pinned(tiles);
            QImage partly = under.copy();
            std::size_t leftOut = 0;
            {
                TMapPainter p;
                p.Begin(partly, true, part);
                paint(p, part);
                leftOut = p.LeftOut();
                p.End();
            }
            ExpectSamePixels(expected, partly, name + QStringLiteral("-tiles%1").arg(tiles));
            EXPECT_GT(leftOut, 50u);
        }
    }
}

// A part that throws on a worker (a tile's painting short of memory, any other failure)
// must not end the process: the run fails on the calling thread once every worker is
// idle, each worker's closing step has run, and the pool serves the next run whole.
TEST(DrawWorkers, APartThatThrowsFailsTheRunOnTheCallingThread)
{
    struct RCase {
        const char* Name;
        std::function<void()> Throw;
        std::function<bool(const std::exception_ptr&)> IsIt;
    };
    const auto is = []<class E>(E*) {
        return [](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const E&) {
                return true;
            } catch (...) {
                return false;
            }
        };
    };
    const RCase cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, is((std::bad_alloc*)nullptr)},
        {"library", [] { throw std::runtime_error("сбой"); }, is((std::runtime_error*)nullptr)},
        {"program", [] { throw Exception(QStringLiteral("сбой")); }, is((Exception*)nullptr)},
    };
    TWorkerPool pool(3);
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::atomic<int> ran{0}, closed{0};
        bool meanwhile = false;
        std::exception_ptr failure;
        try {
            pool.Run(
                200,
                [&](int k) {
                    if (k == 7)
                        c.Throw();
                    ++ran;
                },
                [&] { meanwhile = true; }, [&] { ++closed; });
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure);
        EXPECT_TRUE(c.IsIt(failure));
        EXPECT_TRUE(meanwhile);
        EXPECT_EQ(closed.load(), 3);
        EXPECT_LT(ran.load(), 200);
        ran = 0;
        pool.Run(200, [&](int) { ++ran; });
        EXPECT_EQ(ran.load(), 200);
    }
}

// A share of the walk short of memory is said as a tile's is, with the drawing's message
// rather than as a fault of the program; other failures pass as they are, and the
// workers serve the next drawing.
TEST(DrawWorkers, AShareShortOfMemoryFailsWithTheDrawingsMessage)
{
    TTileDrawer& drawer = TTileDrawer::Shared();
    try {
        drawer.Run(8, [](int k) {
            if (k == 5)
                throw std::bad_alloc();
        });
        ADD_FAILURE() << "the run did not fail";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Недостаточно памяти для рисования плана"));
    }
    EXPECT_THROW(drawer.Run(8, [](int k) {
        if (k == 2)
            throw std::runtime_error("сбой");
    }),
                 std::runtime_error);
    std::atomic<int> ran{0};
    drawer.Run(8, [&](int) { ++ran; });
    EXPECT_EQ(ran.load(), 8);
}

// A tile's worker short of memory fails the drawing as any drawing fails: a message the
// user reads, the plan untouched; the next drawing paints the whole picture again.
TEST_F(DrawFastPath, ATileShortOfMemoryFailsTheDrawingWithAMessage)
{
    const TGeoPoint centre = Open(Views[0]);
    View(centre, 500);
    SetDrawPath(TDrawPath::Plain);
    M().Draw(W, H, 3, ddScreen);
    const QImage plain = M().Bitmap.copy();
    SetDrawPath(TDrawPath::Tiled);
    const QByteArray before = Native();
    {
        struct TFailing {
            TFailing() { TTileDrawer::Shared().FailTile(2); }
            ~TFailing() { TTileDrawer::Shared().FailTile(-1); }
        } failing;
        try {
            M().Draw(W, H, 3, ddScreen);
            ADD_FAILURE() << "the drawing did not fail";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message.startsWith(QStringLiteral("Недостаточно памяти для рисования плана"))) << e.what();
        }
    }
    EXPECT_EQ(Native(), before);
    EXPECT_FALSE(M().Painter->Active());
    M().Draw(W, H, 3, ddScreen);
    ExpectSamePixels(plain, M().Bitmap, QStringLiteral("after-failure"));
    MainMap = nullptr;
}
