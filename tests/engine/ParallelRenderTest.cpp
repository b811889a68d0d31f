// Signs rendered on several threads against the same signs rendered one object after
// another: every object of the benchmarks' small plan, the sign gallery and a plan
// with random node, caption and sign settings comes out the same to the bit (its
// picture, captions, track, extent, sign name and those of the objects it holds), on a
// table of worker counts, for a first rendering and for one with the names kept; the
// library is left as the plain rendering leaves it; a failure on a worker is raised on
// the calling thread after the objects before it. A plan read again in place of one
// rendered takes what that one rendered from the same objects, to the same objects and
// pixels as when rendered plainly.
#include "PlanFileTest.h"
#include "PlanGenerator.h"

#include "foundation/AppGlobalVar.h"
#include "foundation/GeoDataObjects.h"
#include "platform/ProgramFolder.h"
#include "semantics/codec/SemServices.h"
#include "semantics/signs/ParallelRender.h"
#include "semantics/signs/RenderingsOnHand.h"
#include "semantics/signs/Symbols.h"

#include <functional>
#include <random>
#include <utility>

namespace {

// ---- Everything a rendering leaves in an object, every number in full ----

class TDump {
public:
    QString Text;

    void Num(Extended v) { Text += QString::number(double(v), 'g', 17) + u' '; }
    void Pt(const TGeoPoint& p)
    {
        Num(p.X);
        Num(p.Y);
    }
    void Style(const QString& name, const std::unique_ptr<TUserStyle>& own)
    {
        Text += name + u' ';
        if (own) {
            Text += own->FontName + u' ';
            Num(own->Size);
            Num(own->Color);
            Num(own->FontStyle);
        }
    }
    void Pen(const TVpPen& p)
    {
        Num(p.PenColor);
        Num(p.PenMode);
        Num(p.PenStyle);
        Num(p.PenWidth);
    }
    void Fill(const TVpFill& f)
    {
        Num(f.FillColor);
        Num(f.FillStyle);
    }
    void Picture(const TVpLayers& picture)
    {
        for (const auto& e : picture) {
            Text += QStringLiteral("\n|");
            for (const auto& g : e->Polygons) {
                Pen(*g);
                Fill(*g);
                for (const auto& q : g->Points)
                    Pt(*q);
                for (const auto& ring : g->Holes) {
                    Text += u'/';
                    for (const auto& q : ring->Points)
                        Pt(*q);
                }
            }
            for (const auto& c : e->Circles) {
                Pen(*c);
                Fill(*c);
                Pt(c->Center);
                Num(c->Radius);
            }
            for (const auto& l : e->Lines) {
                Pen(*l);
                Pt(l->P1);
                Pt(l->P2);
            }
            for (const auto& l : e->Polylines) {
                Pen(*l);
                for (const auto& q : l->Points)
                    Pt(*q);
            }
            for (const auto& t : e->Texts) {
                Text += t->Text + u' ';
                Style(t->StyleName, t->OwnStyle);
                Pt(t->Position);
                Num(t->Angle);
                for (const auto& c : t->Frame)
                    Pt(c);
            }
        }
    }
    void Captions(const TAutoTexts& texts)
    {
        for (const auto& t : texts) {
            Text += QStringLiteral("\n%1 %2 %3 %4 %5 %6 ")
                        .arg(t->Text)
                        .arg(t->Angle)
                        .arg(t->Hidden)
                        .arg(t->CaptionNumber)
                        .arg(t->AlongLine)
                        .arg(t->FrameValid);
            Style(t->StyleName, t->OwnStyle);
            Num(t->SizeFactor);
            Pt(t->Position);
            for (const auto& c : t->Frame)
                Pt(c);
        }
    }
    void Extent(const TObjectExtent& e)
    {
        Text += QStringLiteral("\nextent ");
        Num(e.MinX);
        Num(e.MinY);
        Num(e.MaxX);
        Num(e.MaxY);
    }
    void Object(const RGPoint& p)
    {
        Text += QStringLiteral("\npoint ") + p.SignName;
        Extent(p.Extent);
        Picture(p.Picture);
        Captions(p.AutoTexts);
    }
    void Object(const RGLine& l)
    {
        Text += QStringLiteral("\nline ") + l.SignName;
        Extent(l.Extent);
        Picture(l.Picture);
        Captions(l.AutoTexts);
        Text += QStringLiteral("\ntrack ");
        for (const auto& t : l.Track) {
            Pt(t->Point);
            Num(t->NodeIndex);
        }
        for (const auto& node : l.Nodes) {
            Num(node->NodeNumber);
            for (const auto& p : node->NodePoints)
                Object(*p);
        }
    }
    void Object(const RGPolygon& g)
    {
        Text += QStringLiteral("\narea ") + g.SignName;
        Extent(g.Extent);
        Picture(g.Picture);
        Captions(g.AutoTexts);
        for (const auto& p : g.InnerPoints)
            Object(*p);
        for (const auto& l : g.InnerLines)
            Object(*l);
    }
};

QString Dump(const TRenderItem& item)
{
    TDump d;
    if (item.Point())
        d.Object(*item.Point());
    else if (item.Line())
        d.Object(*item.Line());
    else
        d.Object(*item.Polygon());
    return d.Text;
}

QStringList Dumps(const std::vector<TRenderItem>& items)
{
    QStringList out;
    for (const TRenderItem& item : items)
        out << Dump(item);
    return out;
}

// Every object of the plan in the order the drawing walks them: sheets, layers, and in
// a layer its points, lines and areas.
std::vector<TRenderItem> Items(TGeoMap& map)
{
    std::vector<TRenderItem> items;
    for (const auto& page : map.Pages)
        for (const auto& layer : page->Layers) {
            for (const auto& o : layer->Points)
                items.emplace_back(o.get());
            for (const auto& o : layer->Lines)
                items.emplace_back(o.get());
            for (const auto& o : layer->Polygons)
                items.emplace_back(o.get());
        }
    return items;
}

// The sign name fields of every object, those held by lines and areas included.
std::vector<QString*> SignNames(const std::vector<TRenderItem>& items)
{
    std::vector<QString*> names;
    const auto line = [&](RGLine& l) {
        names.push_back(&l.SignName);
        for (const auto& node : l.Nodes)
            for (const auto& p : node->NodePoints)
                names.push_back(&p->SignName);
    };
    for (const TRenderItem& item : items) {
        if (item.Point())
            names.push_back(&item.Point()->SignName);
        if (item.Line())
            line(*item.Line());
        if (item.Polygon()) {
            names.push_back(&item.Polygon()->SignName);
            for (const auto& p : item.Polygon()->InnerPoints)
                names.push_back(&p->SignName);
            for (const auto& l : item.Polygon()->InnerLines)
                line(*l);
        }
    }
    return names;
}

// What a rendering leaves in the library besides the objects.
struct RLibraryAfter {
    std::int64_t Rendered = 0;
    int Cursors[3] = {-1, -1, -1};
    QStringList Unknown;

    explicit RLibraryAfter(const TSymbols& s)
        : Rendered(s.RenderedObjects), Cursors{s.VpGPoints.GetIndex(), s.VpGLines.GetIndex(), s.VpGPolygons.GetIndex()},
          Unknown(s.UnknownSymbols)
    {
    }
    bool operator==(const RLibraryAfter& o) const
    {
        return Rendered == o.Rendered && Cursors[0] == o.Cursors[0] && Cursors[1] == o.Cursors[1] &&
               Cursors[2] == o.Cursors[2] && Unknown == o.Unknown;
    }
};

// A Qt measurer that fails on one text, on every thread.
class TFailingMeasurer : public TQtTextMeasurer {
public:
    explicit TFailingMeasurer(QString bad) : Bad(std::move(bad)) {}
    TTextExtent TextExtent(const QString& txt, const TLogFont& lf) override
    {
        if (txt == Bad)
            throw Exception(QStringLiteral("Не удалось измерить надпись ") + txt);
        return TQtTextMeasurer::TextExtent(txt, lf);
    }
    std::unique_ptr<TTextMeasurer> Twin() const override { return std::make_unique<TFailingMeasurer>(Bad); }

private:
    QString Bad;
};

class ParallelRender : public PlanFileFixture {
protected:
    void SetUp() override
    {
        PlanFileFixture::SetUp();
        CopySignData();
    }

    void Open(const QString& file) { M().StrToComm(QStringLiteral("mcOpenMap=<") + file + QStringLiteral("><New><True><>")); }
    // Writes and opens a plan of the benchmarks' generator.
    void OpenGenerated(const TPlanShape& shape, std::uint64_t seed)
    {
        TPlanGenerator(shape, LoadSemanticsPool(GetProgramFolder()), seed).WriteFile(PlanPath(QStringLiteral("made.500")));
        Open(QStringLiteral("made.500"));
    }

    // A library of the plan's scale as the screen drawing sets it up, with the test's
    // signs when WithTestSigns.
    std::unique_ptr<TSymbols> Library() const
    {
        auto symbols = std::make_unique<TSymbols>();
        symbols->LoadSymbols(Map->MapProp.Scale);
        symbols->SetScale(Map->MapProp.Scale, 96);
        if (WithTestSigns)
            AddTestSigns(*symbols);
        return symbols;
    }

    // Line signs the shipped library lacks: an over-line sign whose name makes an
    // in-line text ("ОВР-Ф001"), and one ("ТСТ") with that text every second picture of a
    // dashed pattern and start, end and node pictures placed before the pattern.
    static void AddTestSigns(TSymbols& s)
    {
        s.VpGLines.AddItem();
        RVpGLine& over = *s.VpGLines.Item;
        over.Code = QStringLiteral("ОВР-Ф001");
        over.Captions.AddItem();
        over.Captions.Item->PropKey = QStringLiteral("Ф");
        over.Captions.Item->PropCode = QStringLiteral("-1");
        over.Captions.Item->TextStart = QStringLiteral("ф");
        over.Captions.Item->Mode = 2;
        s.VpGLines.AddItem();
        RVpGLine& line = *s.VpGLines.Item;
        line.Code = QStringLiteral("ТСТ");
        line.PieceLength = 6;
        line.TextRepeat = 2;
        line.TextPoint = GeoPoint(1, 1);
        line.Piece1.AddItem();
        line.Piece1.Item->Lines.AddItem();
        line.Piece1.Item->Lines.Item->P2 = GeoPoint(0, 3);
        for (TVpLayers* pic : {&line.LineStart, &line.LineEnd, &line.SegmentStart, &line.SegmentEnd})
            for (int i = 0; i < 2; ++i) {
                pic->AddItem();
                pic->Item->Circles.AddItem();
                pic->Item->Circles.Item->Radius = 0.5L + i;
            }
    }

    bool WithTestSigns = false;

    // Renders the plan's objects from the sign names they hold now, plainly and then on
    // each count of workers, each time with a new library; then once more with the names
    // the rendering found kept. Every object and the library must come out as plainly.
    void ExpectParallelAsPlain()
    {
        const std::vector<TRenderItem> items = Items(M());
        ASSERT_GT(items.size(), MinParallelObjects);
        const std::vector<QString*> names = SignNames(items);
        std::vector<QString> start;
        for (const QString* n : names)
            start.push_back(*n);
        const auto restore = [&] {
            for (std::size_t i = 0; i < names.size(); ++i)
                *names[i] = start[i];
        };

        // Plainly, the rendering of the drawing's walk.
        const auto plain = [&](QStringList& dumps, std::unique_ptr<RLibraryAfter>& after) {
            const auto symbols = Library();
            for (const TRenderItem& item : items) {
                if (item.Point())
                    symbols->RenderPoint(item.Point());
                else if (item.Line())
                    symbols->RenderLine(item.Line());
                else
                    symbols->RenderPolygon(item.Polygon());
            }
            dumps = Dumps(items);
            after = std::make_unique<RLibraryAfter>(*symbols);
        };
        QStringList first, kept;
        std::unique_ptr<RLibraryAfter> firstAfter, keptAfter;
        restore();
        plain(first, firstAfter);
        plain(kept, keptAfter);
        ASSERT_GT(firstAfter->Rendered, std::int64_t(items.size()) / 2);

        for (const int workers : {1, 2, 3, 8}) {
            for (const bool again : {false, true}) {
                SCOPED_TRACE(testing::Message() << workers << " workers" << (again ? ", names kept" : ""));
                if (!again)
                    restore();
                const auto symbols = Library();
                RenderItemSigns(*symbols, items, workers);
                const QStringList& expected = again ? kept : first;
                const QStringList got = Dumps(items);
                int differing = 0;
                for (std::size_t i = 0; i < items.size() && differing < 3; ++i) {
                    if (got[qsizetype(i)] != expected[qsizetype(i)]) {
                        ++differing;
                        ADD_FAILURE() << "object " << i << " differs:\n"
                                      << got[qsizetype(i)].left(2000).toStdString() << "\nplainly:\n"
                                      << expected[qsizetype(i)].left(2000).toStdString();
                    }
                }
                EXPECT_TRUE(RLibraryAfter(*symbols) == (again ? *keptAfter : *firstAfter));
            }
        }
    }
};

}  // namespace

TEST_F(ParallelRender, SmallBenchPlanAsPlainly)
{
    OpenGenerated(PlanShapeByName(QStringLiteral("small")), 20240607);
    ExpectParallelAsPlain();
}

TEST_F(ParallelRender, SignGalleryAsPlainly)
{
    OpenSignsPlan();
    ExpectParallelAsPlain();
}

// Nodes, captions and signs set at random: curve runs, phases and counters of nodes,
// inverted texts, marked stretches and hidden sides of areas, over-lines and in-line
// texts, user placements, and every sign of the library (the test's two included), a
// missing one and "#" among the names.
TEST_F(ParallelRender, RandomPlanAsPlainly)
{
    TPlanShape shape = PlanShapeByName(QStringLiteral("small"));
    shape.LineNodes = 7;
    shape.PolygonNodes = 6;
    OpenGenerated(shape, 83);
    WithTestSigns = true;
    const auto symbols = Library();
    std::mt19937 random(83);
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    const auto pick = [&](const auto& list) {
        const int n = list.GetCount();
        if (chance(10))
            return QString(chance(50) ? QStringLiteral("#") : QStringLiteral("НЕТ-Ф999"));
        if (n == 0 || chance(20))
            return QString();
        return list.At(int(random() % unsigned(n)))->Code;
    };
    const auto placements = [&](TUserTexts& texts) {
        texts.DeleteAll();
        for (int i = int(random() % 3); i > 0; --i) {
            texts.AddItem();
            texts.Item->Dx = Extended(int(random() % 41) - 20) / 4;
            texts.Item->Dy = Extended(int(random() % 41) - 20) / 4;
            texts.Item->Angle = TWinAngle(int(random() % 7) * 300 - 900);
            texts.Item->Show = std::uint8_t(random() % 3);
        }
    };
    const auto point = [&](RGPoint& p) {
        p.SignName = pick(symbols->VpGPoints);
        p.SignAngle = Extended(random() % 360);
        p.LeaderLine = std::uint8_t(random() % 3);
        placements(p.UserTexts);
    };
    const auto line = [&](RGLine& l) {
        l.SignName = pick(symbols->VpGLines);
        for (const auto& node : l.Nodes) {
            node->Curve = chance(30);
            node->SignShift = chance(20) ? Extended(random() % 50) / 10 : -1;
            node->TextCounter = chance(20) ? std::int32_t(random() % 12) : -1;
            node->SegmentType = std::uint8_t(random() % 3);
            node->InvertText = chance(20);
            for (const auto& p : node->NodePoints)
                point(*p);
        }
        if (chance(30))
            l.SignName = QStringLiteral("ТСТ");
        l.OverLines.clear();
        if (chance(30))
            l.OverLines << pick(symbols->VpGLines) << QStringLiteral("НЕТ-Ф001") << QStringLiteral("ОВР-Ф001");
        placements(l.UserTexts);
    };
    for (const TRenderItem& item : Items(M())) {
        if (item.Point())
            point(*item.Point());
        if (item.Line())
            line(*item.Line());
        if (item.Polygon()) {
            RGPolygon& g = *item.Polygon();
            g.SignName = pick(symbols->VpGPolygons);
            g.CaptionAngle = chance(30) ? TWinAngle(random() % 3600) : -1;
            g.CaptionShift = GeoPoint(Extended(random() % 11), Extended(random() % 11));
            for (const auto& node : g.Nodes) {
                node->SegmentType = std::uint8_t(random() % 3);
                node->SegmentStyle = std::uint8_t(random() % 3);
                node->CornerLine = chance(30);
                node->CornerPicture = chance(30);
                node->SignShift = chance(20) ? Extended(random() % 50) / 10 : -1;
            }
            for (const auto& p : g.InnerPoints)
                point(*p);
            for (const auto& l : g.InnerLines)
                line(*l);
            placements(g.UserTexts);
        }
    }
    ExpectParallelAsPlain();
}

// A failure while a worker renders (here the measuring of one caption) reaches the
// calling thread as the plain rendering would raise it: the first failing object's,
// with its trail, every object before it rendered.
TEST_F(ParallelRender, FailureOnAWorkerIsRaisedOnTheCallingThreadAfterTheObjectsBefore)
{
    OpenGenerated(PlanShapeByName(QStringLiteral("small")), 20240607);
    const std::vector<TRenderItem> items = Items(M());
    // A caption of an object past the middle, rendered plainly.
    const auto symbols = Library();
    QString bad;
    for (std::size_t i = items.size() / 2; i < items.size() && bad.isEmpty(); ++i)
        if (items[i].Point() && symbols->RenderPoint(items[i].Point()) && items[i].Point()->AutoTexts.GetCount() > 0)
            bad = items[i].Point()->AutoTexts.At(0)->Text;
    ASSERT_FALSE(bad.isEmpty());

    const auto failing = [&] {
        auto s = Library();
        s->SetMeasurer(std::make_unique<TFailingMeasurer>(bad));
        return s;
    };
    // Plainly: where it fails, and what the objects before it hold.
    const std::vector<QString*> names = SignNames(items);
    for (QString* n : names)
        n->clear();
    std::size_t failedAt = items.size();
    QString message;
    {
        const auto plain = failing();
        for (std::size_t i = 0; i < items.size() && failedAt == items.size(); ++i) {
            try {
                RenderItemSigns(*plain, std::span(items).subspan(i, 1), 1);
            } catch (const std::exception& e) {
                failedAt = i;
                message = ExceptionMessage(e);
            }
        }
    }
    ASSERT_LT(failedAt, items.size());
    const QStringList before = Dumps(std::vector<TRenderItem>(items.begin(), items.begin() + qsizetype(failedAt)));

    for (const int workers : {2, 8}) {
        SCOPED_TRACE(workers);
        for (QString* n : names)
            n->clear();
        const auto parallel = failing();
        ClearErrorTrail();
        try {
            RenderItemSigns(*parallel, items, workers);
            ADD_FAILURE() << "no failure raised";
        } catch (const std::exception& e) {
            EXPECT_EQ(ExceptionMessage(e), message);
        }
        EXPECT_EQ(Dumps(std::vector<TRenderItem>(items.begin(), items.begin() + qsizetype(failedAt))), before);
        if (ErrorInfo)
            EXPECT_TRUE(ErrorInfo->join(u'\n').contains(QStringLiteral("TSymbols.RenderPoint")))
                << ErrorInfo->join(u'\n').toStdString();
    }
}

// ---- The renderings of the plan an open replaced ----

// The plan rendered, changed in memory, then read again from its file: rendered with what
// the plan it replaced holds on hand, every object and the library come out as when the
// plan is rendered plainly. What still holds is taken; nothing once the library renders
// otherwise; and not a point whose fields are back as the file has them while its
// rendering was made from others (guards taking by what an object holds now instead of
// by what its rendering read).
TEST_F(ParallelRender, ReopenedPlanTakesWhatTheReplacedOneRenderedAsPlainly)
{
    OpenGenerated(PlanShapeByName(QStringLiteral("small")), 20240607);
    const QString file = QStringLiteral("made.500");
    const auto firstPoint = [this] { return M().Pages.At(0)->Layers.At(0)->Points.At(0); };
    const auto render = [this](TRenderingsOnHand* onHand) {
        M().Symbols->SetScale(M().MapProp.Scale, 96);
        RenderItemSigns(*M().Symbols, Items(M()), 4, {}, onHand);
    };
    struct TCase {
        const char* Name;
        std::function<void()> Change;
        bool Taken;
    };
    const TCase cases[] = {
        {"nothing changed", [] {}, true},
        {"a point gone",
         [this] {
             TGPoints& points = M().Pages.At(0)->Layers.At(0)->Points;
             points.GoFirstItem();
             points.DeleteItem();
         },
         true},
        {"a point rendered from other semantics, its own back unrendered",
         [&] {
             RGPoint& point = *firstPoint();
             const QString own = point.Semantics;
             const TGPoints& points = M().Pages.At(0)->Layers.At(0)->Points;
             for (int i = 1; i < points.GetCount() && point.Semantics == own; ++i)
                 if (points.At(i)->SignName != point.SignName)
                     point.Semantics = points.At(i)->Semantics;
             ASSERT_NE(point.Semantics, own);
             point.SignName.clear();
             RenderItemSigns(*M().Symbols, std::vector<TRenderItem>{&point}, 1);
             point.Semantics = own;
         },
         true},
        {"the library renders otherwise", [this] { M().Symbols->UprightTolerance += 10; }, false},
        // The captions of areas name their materials from the classifier.
        {"a classifier list edited",
         [] {
             for (QString& material : SemServices()->Codec.SL[seM])
                 material += u'*';
         },
         false},
    };
    TSemServices semantics;
    semantics.Open();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const Extended tolerance = M().Symbols->UprightTolerance;
        Open(file);
        render(nullptr);
        c.Change();
        Open(file);
        ASSERT_TRUE(M().ReplacedRenderings);
        const auto done = [&](TRenderingsOnHand* onHand) {
            const std::int64_t before = M().Symbols->RenderedObjects;
            render(onHand);
            RLibraryAfter after(*M().Symbols);
            after.Rendered -= before;
            return std::make_pair(Dumps(Items(M())), after);
        };
        const auto [took, tookAfter] = done(M().ReplacedRenderings.get());
        const std::int64_t taken = M().ReplacedRenderings->Taken();
        M().DropReplacedSheets();
        Open(file);
        M().DropReplacedSheets();
        const auto [plain, plainAfter] = done(nullptr);
        ASSERT_EQ(took.size(), plain.size());
        int differing = 0;
        for (qsizetype i = 0; i < took.size() && differing < 3; ++i)
            if (took[i] != plain[i]) {
                ++differing;
                ADD_FAILURE() << "object " << i << " differs:\n"
                              << took[i].left(2000).toStdString() << "\nplainly:\n"
                              << plain[i].left(2000).toStdString();
            }
        EXPECT_TRUE(tookAfter == plainAfter);
        if (c.Taken)
            EXPECT_GT(taken, took.size() * 3 / 4);
        else
            EXPECT_EQ(taken, 0);
        M().Symbols->UprightTolerance = tolerance;
    }
}

// The first drawing after an undo's reopen takes the renderings of the plan it replaced:
// its picture is the one before the edit, and the one of a plain drawing.
TEST_F(ParallelRender, ReopenedPlanDrawsWithTheRenderingsOnHandAsPlainly)
{
    OpenGenerated(PlanShapeByName(QStringLiteral("small")), 20240607);
    const QString file = QStringLiteral("made.500");
    // A view of many more objects than the least that are rendered on several threads,
    // whatever the compiler's generated plan puts where.
    constexpr int W = 640, H = 480;
    M().ShowSymbols = 1;
    M().DisplayScale = 1000;
    M().CentreTarget = M().Pages.At(0)->Layers.At(0)->Points.At(0)->Position;
    M().Draw(W, H, 8, ddScreen);
    const QImage before = M().Bitmap.copy();
    M().StrToComm(QStringLiteral("mcDelPoint=<0><0><0>"));
    M().Draw(W, H, 3, ddScreen);
    ASSERT_NE(M().Bitmap, before) << "the edit must show";

    Open(file);
    M().Draw(W, H, 2, ddScreen);
    EXPECT_GT(M().RenderingsTaken, 0);
    const QImage took = M().Bitmap.copy();
    Open(file);
    M().DropReplacedSheets();
    M().Draw(W, H, 2, ddScreen);
    EXPECT_EQ(M().RenderingsTaken, 0);
    EXPECT_TRUE(took == M().Bitmap) << "the picture with the renderings taken differs from the plain one";
    EXPECT_TRUE(took == before) << "the picture after the reopen differs from the one before the edit";
}
