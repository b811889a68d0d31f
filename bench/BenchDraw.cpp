// Drawing the plan on a 1920 x 1080 screen (a picture of 5760 x 3240): the whole plan
// in view (modes 0 and 1), then at 1:2000 over a dense part of it: every sign rendered
// anew (2), the signs reused (3, also without signs and with the snapping nodes
// collected), the view refitted (4), zoomed to 1:1000 and 1:500 (5) and one object
// drawn after a change (7: a line, a point, an area). Beside them the floor of clearing
// the picture, and one click's hit test at a dense spot (also right after an edit) and
// an empty one beside a pass over every node; mode 3 tiled with its CPU per thread.
#include "BenchEnv.h"
#include "BenchGuard.h"
#include "BenchMap.h"
#include "Benchmarks.h"

#include "engine/EngineServices.h"
#include "engine/commands/MapCommand.h"
#include "engine/draw/MapPainter.h"
#include "engine/draw/GlyphCache.h"
#include "engine/draw/TileDrawer.h"
#include "semantics/codec/SemServices.h"
#include "semantics/signs/Symbols.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainterPath>
#include <QTransform>
#include <ctime>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

constexpr int W = 1920, H = 1080;



// Every primitive the plan's painter hands its sink, kept small (a picture at 1:2000
// holds millions of strokes), and drawn again with bare QPainter calls: the drawing floor.
class TPrimitives : public TPaintSink {
public:
    void State(const TPenState& state) override { Pen = state; }
    void Line(const QPoint& a, const QPoint& b, const QRect&) override
    {
        Add(kLine, Points.size(), 2, kPen);
        Points.push_back(a);
        Points.push_back(b);
    }
    void Polyline(const QPoint* points, int count, const QRect&) override
    {
        Add(kPolyline, Points.size(), std::size_t(count), kPen);
        Points.insert(Points.end(), points, points + count);
    }
    void Polygon(const QPoint* points, const int* counts, int rings, const QRect&) override
    {
        if (rings == 1) {
            Add(kPolygon, Points.size(), std::size_t(counts[0]), kPen);
            Points.insert(Points.end(), points, points + counts[0]);
            return;
        }
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (int r = 0; r < rings; ++r) {
            path.moveTo(points[0]);
            for (int i = 1; i < counts[r]; ++i)
                path.lineTo(points[i]);
            path.closeSubpath();
            points += counts[r];
        }
        Add(kPath, Paths.size(), 1, kPen);
        Paths.push_back(path);
    }
    void Ellipse(const QRect& r, const QRect&) override
    {
        Add(kEllipse, Rects.size(), 1, kPen);
        Rects.push_back(r);
    }
    void Cells(const QRect& cells, const QColor& color, const QRect&) override
    {
        Add(kFill, Rects.size(), Colors.size(), kPen);
        Rects.push_back(cells);
        Colors.push_back(color);
    }
    void Fill(const QRect& r, const QColor& color, const QRect&) override
    {
        Add(kFill, Rects.size(), Colors.size(), kCopy);
        Rects.push_back(r);
        Colors.push_back(color);
    }
    void Text(const RPaintText& t, const QRect&) override
    {
        const QTransform at = CaptionTransform(t.Anchor.x(), t.Anchor.y(), t.Font.Escapement, t.Fine.Scale);
        const bool same = !States.empty() && States.back().Use == kText && States.back().Font == t.Fine.Font &&
                          States.back().TextColor == t.Color && States.back().Transform == at;
        if (!same)
            States.push_back({Pen, kText, t.Fine.Font, at, t.Color});
        Records.push_back({kText, std::uint32_t(States.size() - 1), std::uint32_t(Texts.size()), 1});
        Texts.push_back({QPointF(0, t.Fine.Ascent), t.Text});
    }
    void Image(const QRectF& target, const QImage& image, const QRectF& source, const QRect&) override
    {
        Add(kImage, Images.size(), 1, kCopy);
        Images.push_back({target, image, source});
    }

    std::size_t Count() const { return Records.size(); }

    void Replay(QPainter& p) const
    {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        std::uint32_t current = ~0u;
        for (const TRecord& r : Records) {
            if (r.State != current) {
                const TState& s = States[r.State];
                if (s.Use == kText) {
                    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                    p.setFont(s.Font);
                    p.setPen(s.TextColor);
                    p.setTransform(s.Transform);
                } else {
                    p.resetTransform();
                    if (s.Use == kPen)
                        ApplyPenState(p, s.Pen);
                    else
                        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                }
                current = r.State;
            }
            switch (r.Kind) {
            case kLine: p.drawLine(Points[r.First], Points[r.First + 1]); break;
            case kPolyline: p.drawPolyline(&Points[r.First], int(r.Count)); break;
            case kPolygon: p.drawPolygon(&Points[r.First], int(r.Count), Qt::OddEvenFill); break;
            case kPath: p.drawPath(Paths[r.First]); break;
            case kEllipse: p.drawEllipse(Rects[r.First]); break;
            case kFill: p.fillRect(Rects[r.First], Colors[r.Count]); break;
            case kText: p.drawText(Texts[r.First].first, Texts[r.First].second); break;
            case kImage: p.drawImage(Images[r.First].Target, Images[r.First].Picture, Images[r.First].Source); break;
            }
        }
    }

private:
    enum : std::uint8_t { kLine, kPolyline, kPolygon, kPath, kEllipse, kFill, kText, kImage };
    // What a primitive takes of the state: the pen and brush in the pen's raster
    // operation, a copy over, or a caption's font, colour and transform.
    enum : std::uint8_t { kPen, kCopy };
    struct TRecord {
        std::uint8_t Kind;
        std::uint32_t State, First, Count;
    };
    struct TState {
        TPenState Pen;
        std::uint8_t Use;   // kPen, kCopy or kText
        QFont Font;
        QTransform Transform;
        QColor TextColor;
    };
    struct TImage {
        QRectF Target;
        QImage Picture;
        QRectF Source;
    };

    void Add(std::uint8_t kind, std::size_t first, std::size_t count, std::uint8_t use)
    {
        const bool same = !States.empty() && States.back().Use == use && (use != kPen || States.back().Pen == Pen);
        if (!same)
            States.push_back({Pen, use, QFont(), QTransform(), QColor()});
        Records.push_back({kind, std::uint32_t(States.size() - 1), std::uint32_t(first), std::uint32_t(count)});
    }

    TPenState Pen;
    std::vector<TRecord> Records;
    std::vector<TState> States;
    std::vector<QPoint> Points;
    std::vector<QPainterPath> Paths;
    std::vector<QRect> Rects;
    std::vector<QColor> Colors;
    std::vector<std::pair<QPointF, QString>> Texts;
    std::vector<TImage> Images;
};

// The process's resident and peak resident bytes (VmRSS, VmHWM).
std::pair<double, double> Resident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0, hwm = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() >= 2 && f[0] == "VmRSS:")
                rss = f[1].toDouble() * 1024;
            if (f.size() >= 2 && f[0] == "VmHWM:")
                hwm = f[1].toDouble() * 1024;
        }
    return {rss, hwm};
}

// The CPU time in ms the process's threads other than the calling one have run
// (/proc/self/task/*/schedstat, in ns): the tile workers' share of a drawing, which a
// busy machine stretches far less than the drawing's wall time.
double OtherThreadsCpuMs()
{
    const QString self = QString::number(gettid());
    double ns = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == self)
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// Resets the peak resident figure to what is resident now (false when the kernel will not).
bool ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

struct RDrawCase {
    const char* Name;
    bool Dense;
    TDrawMode Mode;
    int Scale = 0;        // mode 5: the display scale zoomed to
    int Symbols = 1;      // ShowSymbols during the measured redraws
    int Link = 0;         // LinkToNodes during the measured redraws
    std::uint8_t Edited = 1;   // mode 7: the kind of the object redrawn (0 point, 1 line, 2 area)
};

// Each case twice: under its own name the plain drawing on one thread, as measured
// before the tiles; "…/Tiled" the drawing recorded and painted in tiles on the workers.
void Drawing(benchmark::State& state, const RDrawCase& c, TDrawPath path)
{
    struct TPathScope {
        ~TPathScope() { SetDrawPath(TDrawPath::Tiled); }
    } restore;
    Guarded(state, [&] {
        SetDrawPath(path);
        const auto map = SeenPlan(c.Dense);
        map->ShowSymbols = std::uint8_t(c.Symbols);
        map->LinkToNodes = std::uint8_t(c.Link);
        if (c.Mode == 7) {
            // The last object of its kind in the dense spot's layer, as after its edit.
            map->EditedPage = 0;
            map->EditedLayer = 0;
            map->EditedKind = c.Edited;
            map->EditedObject = -1;
        }
        // Mode 5: the first iteration zooms from 1:2000 to the scale, later ones redraw
        // at it (going back to 1:2000 between them renders every sign anew, which takes
        // longer than the zoom measured); --benchmark_min_time=0 runs that first one alone.
        if (c.Mode == 5)
            map->DisplayScale = c.Scale;
        TPanelTimings panel;
        map->Services = &panel;
        const double workersBefore = OtherThreadsCpuMs();
        for (auto _ : state)
            map->Draw(W, H, c.Mode, ddScreen);
        if (path == TDrawPath::Tiled) {
            state.counters["workers"] = TTileDrawer::Shared().Workers();
            // The workers' CPU time a drawing: with the wall time, how much of it they
            // spent waiting, or a busy machine took from them.
            state.counters["workers_cpu_ms"] = (OtherThreadsCpuMs() - workersBefore) / double(state.iterations());
            // What the captions' glyphs and shaped texts keep after the drawings.
            state.counters["glyph_cache_mb"] = TGlyphCache::Shared().Bytes() / 1e6;
            state.counters["glyphs"] = double(TGlyphCache::Shared().Glyphs());
            state.counters["glyph_texts"] = double(TGlyphCache::Shared().Texts());
        }
        state.counters["drawn"] = map->DrawnCount;
        state.counters["skipped"] = map->SkippedCount;
        // The parts of the last drawing, as its status panel shows them.
        static const char* const parts[5] = {"render_ms", "draw_ms", "grid_ms", "frames_rasters_ms", "copy_ms"};
        for (int i = 0; i < 5 && !panel.Drawings.empty(); ++i)
            state.counters[parts[i]] = panel.Drawings.back()[std::size_t(i)] * 1000;
        // One drawing more, as the last one (mode 5 redraws at the scale reached): the
        // peak memory above what was resident, then its primitives collected and drawn
        // again with bare QPainter calls onto a picture of the same size.
        const TDrawMode again = c.Mode == 5 ? TDrawMode(3) : c.Mode;
        const auto before = Resident();
        if (ResetPeak()) {
            map->Draw(W, H, again, ddScreen);
            state.counters["peak_extra_mb"] = (Resident().second - before.first) / 1e6;
        }
        TPrimitives primitives;
        map->Painter->Observer = &primitives;
        map->Draw(W, H, again, ddScreen);
        map->Painter->Observer = nullptr;
        map->Services = nullptr;
        QImage picture(map->Bitmap.size(), QImage::Format_RGB32);
        double best = 0;
        for (int i = 0; i < 3; ++i) {
            picture.fill(QColor(240, 240, 240));
            QElapsedTimer clock;
            clock.start();
            QPainter p(&picture);
            primitives.Replay(p);
            p.end();
            const double ms = clock.nsecsElapsed() / 1e6;
            best = i == 0 ? ms : std::min(best, ms);
        }
        state.counters["floor_ms"] = best;
        state.counters["primitives"] = double(primitives.Count());
    });
}

// A pan past the picture's edge at 1:2000 about the dense spot: the window moved by 2000
// whole pixels (past the 1920 the picture holds beyond it), east then west (so the view
// stays on the dense spot), each drawn as the main window draws a pan: the picture
// shifted and only the exposed strip (and the objects across its edges) drawn, or,
// shifted off, the whole picture (tiled).
void BM_PanPastEdge(benchmark::State& state, bool shifted)
{
    Guarded(state, [&] {
        const auto map = SeenPlan(true);
        TPanelTimings panel;
        map->Services = &panel;
        map->PictureOnHand.ShiftRedrawOn = shifted ? 1 : 0;
        int step = 2000, shifts = 0, pans = 0;
        for (auto _ : state) {
            auto view = std::make_unique<RMapView>(*map->MapViews.Item);
            const Extended metres = step / (map->FactorY * 100);
            view->ViewYMin += metres;
            view->ViewYMax += metres;
            map->MapViews.AddItem(std::move(view));
            map->DrawPan(W, H);
            shifts += map->PictureOnHand.Shifted ? 1 : 0;
            ++pans;
            step = -step;
        }
        map->Services = nullptr;
        map->PictureOnHand.ShiftRedrawOn = 1;
        // The parts of the last pan, as its status panel shows them.
        if (!panel.Drawings.empty()) {
            state.counters["render_ms"] = panel.Drawings.back()[0] * 1000;
            state.counters["draw_ms"] = panel.Drawings.back()[1] * 1000;
        }
        state.counters["shifted_share"] = pans > 0 ? double(shifts) / pans : 0;
        double area = 0;
        for (const QRect& r : map->PictureOnHand.ShiftedAreas)
            area += double(r.width()) * r.height();
        state.counters["redrawn_share"] = area / (double(map->Bitmap.width()) * map->Bitmap.height());
    });
}

// A run of five pans of a quarter of the window west, then five back east, each as the
// navigator's arrow makes it (the view moved by a quarter of the window's plan span and
// drawn by DrawPan), at 1:2000 about the dense spot with the main window's display
// switches (sheet frames, their names and the grid on); west first, the dense spot lying
// at the plan's east edge. One iteration is one pan. Counter shifted_share: the pans
// that shifted the picture. /Whole: each pan drawn whole, as a pan that outruns the
// picture on hand is.
void BM_PanRun(benchmark::State& state, bool shifted)
{
    Guarded(state, [&] {
        const auto map = SeenPlan(true);
        map->PictureOnHand.ShiftRedrawOn = shifted ? 1 : 0;
        map->ShowPlansBorders = 1;
        map->ShowPlanNom = 1;
        map->ShowCoordCross = 1;
        map->Draw(W, H, 3, ddScreen);
        TPanelTimings panel;
        map->Services = &panel;
        int pans = 0, shifts = 0;
        for (auto _ : state) {
            const int way = (pans / 5) % 2 == 0 ? -1 : 1;
            Extended xBottom = 0, yLeft = 0, xTop = 0, yRight = 0;
            map->ScrToGeo(H, 0, H, xBottom, yLeft);
            map->ScrToGeo(H, W, 0, xTop, yRight);
            auto view = std::make_unique<RMapView>(*map->MapViews.Item);
            const Extended shift = way * (yRight - yLeft) * 0.25L;
            view->ViewYMin += shift;
            view->ViewYMax += shift;
            map->MapViews.AddItem(std::move(view));
            map->DrawPan(W, H);
            shifts += map->PictureOnHand.Shifted ? 1 : 0;
            ++pans;
        }
        map->Services = nullptr;
        map->PictureOnHand.ShiftRedrawOn = 1;
        state.counters["shifted_share"] = pans > 0 ? double(shifts) / pans : 0;
    });
}

// The floor of every redraw: the picture cleared, nothing drawn.
void BM_ClearPicture(benchmark::State& state)
{
    QImage picture(3 * W, 3 * H, QImage::Format_RGB32);
    picture.fill(Qt::white);   // its pages in memory, as a redraw finds them
    for (auto _ : state) {
        picture.fill(QColor(240, 240, 240));
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// A shared opened plan for the hit tests.
TGeoMap& QueryPlan()
{
    static std::unique_ptr<TGeoMap> map;
    if (!map) {
        map = NewBenchMap();
        OpenPlan(*map, TBenchEnv::Get().PlanFile());
    }
    return *map;
}

TGeoRect PickRect(const TGeoPoint& at, Extended r)
{
    return {GeoPoint(at.X + r, at.Y - r), GeoPoint(at.X + r, at.Y + r), GeoPoint(at.X - r, at.Y + r),
            GeoPoint(at.X - r, at.Y - r)};
}

// FindObjects, kind 0, every visible sheet: at the dense spot, or 10 km beside the plan;
// every object tested (the plain search), or the candidates the extents' grid gives
// (the grid built before the clock starts, as the drawing builds it).
void BM_Hit(benchmark::State& state, bool dense, bool grid = false)
{
    Guarded(state, [&] {
        TGeoMap& map = QueryPlan();
        // The labels of the hits are decoded as the window shows them.
        TSemServices semantics;
        semantics.Open();
        TGeoPoint at = DenseSpot(map);
        if (!dense)
            at = GeoPoint(at.X + 10000, at.Y + 10000);
        const TGeoRect rect = PickRect(at, 0.5L);
        map.SelectPagesMode = 0;
        map.SelectLayersMode = 0;
        map.SelectObjectKind = 0;
        map.PictureOnHand.FindByExtents = grid ? 1 : 0;
        if (grid)
            map.CurrentExtents();
        for (auto _ : state)
            map.FindObjects(at.X, at.Y, rect);
        state.counters["hits"] = map.FoundObjects.GetCount();
        map.PictureOnHand.FindByExtents = 1;
    });
}

// The hit test at the dense spot right after an edit, as the window clicks after one: a
// point added beside the spot (undo off) and redrawn in mode 7, then the click, then the
// point deleted and redrawn away, so that every click finds the same plan. The clock
// runs over the click alone; the redraws' own time (the grid brought up to the new
// point and past the deleted one with them) stands beside it.
void BM_HitAfterEdit(benchmark::State& state)
{
    Guarded(state, [&] {
        const auto map = SeenPlan(true);
        TSemServices semantics;
        semantics.Open();
        TPanelTimings panel;
        map->Services = &panel;
        map->UndoOn = 0;
        const TGeoPoint at = DenseSpot(*map);
        const TGeoRect rect = PickRect(at, 0.5L);
        map->SelectPagesMode = 0;
        map->SelectLayersMode = 0;
        map->SelectObjectKind = 0;
        map->PictureOnHand.FindByExtents = 1;
        const QString userTexts = TCommandValues().Fixed(1.5L, 1).Fixed(-0.5L, 1).Int(0).Fixed(1).Int(0).Group();
        const QString params = TCommandParams()
                                   .Int(0)
                                   .Int(0)
                                   .Text(QStringLiteral("ОТА/ИВ125.50"))
                                   .Fixed(at.X + 0.3L)
                                   .Fixed(at.Y + 0.3L)
                                   .Int(2)
                                   .Fixed(0)
                                   .Field(userTexts)
                                   .Int(0)
                                   .Int(0);
        double redraw = 0;
        int edits = 0;
        for (auto _ : state) {
            state.PauseTiming();
            map->DoCommand(mcNewPoint, params);
            map->EditedPage = 0;
            map->EditedLayer = 0;
            map->EditedKind = 0;
            map->EditedObject = -1;
            QElapsedTimer clock;
            clock.start();
            map->Draw(W, H, 7, ddScreen);
            redraw += clock.nsecsElapsed() / 1e6;
            ++edits;
            state.ResumeTiming();
            map->FindObjects(at.X, at.Y, rect);
            state.PauseTiming();
            const int last = map->Pages.At(0)->Layers.At(0)->Points.GetCount() - 1;
            map->NoteGoingObject(0, 0, ekPoint, last);
            map->DoCommand(mcDelPoint, TCommandParams().Int(0).Int(0).Int(last));
            map->EditedKind = 255;
            clock.restart();
            map->Draw(W, H, 7, ddScreen);
            redraw += clock.nsecsElapsed() / 1e6;
            ++edits;
            state.ResumeTiming();
        }
        state.counters["mode7_ms"] = edits > 0 ? redraw / edits : 0;
        state.counters["hits"] = map->FoundObjects.GetCount();
        map->Services = nullptr;
    });
}

// The extents' grid built over the whole plan (what a click after a command, or the end
// of a screen drawing, pays), with its memory beside the plan file's size.
void BM_ExtentsBuild(benchmark::State& state)
{
    Guarded(state, [&] {
        TGeoMap& map = QueryPlan();
        TObjectExtents grid;
        const RExtentKey key = map.ExtentKeyNow();
        for (auto _ : state)
            grid.Build(map.Pages, key);
        const double bytes = double(grid.MemoryBytes());
        state.counters["objects"] = double(grid.Count());
        state.counters["MB"] = bytes / (1024.0 * 1024.0);
        state.counters["perFile"] = bytes / double(QFileInfo(TBenchEnv::Get().PlanFile()).size());
    });
}

// The hit test's floor: every position of every visible sheet (texts, points, line and
// polygon nodes, holes, inner objects) read once and tested against the pick rectangle.
template <class List>
void Positions(const List& list, const TGeoPoint& lo, const TGeoPoint& hi, Int64& in, Int64& all)
{
    for (int i = 0, n = list.GetCount(); i < n; ++i) {
        const TGeoPoint& p = list.At(i)->Position;
        in += p.X >= lo.X && p.X <= hi.X && p.Y >= lo.Y && p.Y <= hi.Y;
        ++all;
    }
}

void NodePass(const TGeoMap& map, const TGeoPoint& lo, const TGeoPoint& hi, Int64& in, Int64& all)
{
    for (int p = 0; p < map.Pages.GetCount(); ++p) {
        const RGPage* page = map.Pages.At(p);
        if (!page->Visible)
            continue;
        for (int l = 0; l < page->Layers.GetCount(); ++l) {
            const RGLayer* layer = page->Layers.At(l);
            if (!layer->Visible)
                continue;
            Positions(layer->Texts, lo, hi, in, all);
            Positions(layer->Points, lo, hi, in, all);
            for (int i = 0; i < layer->Lines.GetCount(); ++i)
                Positions(layer->Lines.At(i)->Nodes, lo, hi, in, all);
            for (int i = 0; i < layer->Polygons.GetCount(); ++i) {
                const RGPolygon* polygon = layer->Polygons.At(i);
                Positions(polygon->Nodes, lo, hi, in, all);
                for (int h = 0; h < polygon->Holes.GetCount(); ++h)
                    Positions(polygon->Holes.At(h)->Nodes, lo, hi, in, all);
                Positions(polygon->InnerPoints, lo, hi, in, all);
                for (int k = 0; k < polygon->InnerLines.GetCount(); ++k)
                    Positions(polygon->InnerLines.At(k)->Nodes, lo, hi, in, all);
            }
        }
    }
}

void BM_NodePass(benchmark::State& state)
{
    Guarded(state, [&] {
        const TGeoMap& map = QueryPlan();
        const TGeoPoint at = DenseSpot(map);
        const TGeoPoint lo = GeoPoint(at.X - 0.5L, at.Y - 0.5L), hi = GeoPoint(at.X + 0.5L, at.Y + 0.5L);
        Int64 in = 0, all = 0;
        for (auto _ : state) {
            in = all = 0;
            NodePass(map, lo, hi, in, all);
            benchmark::DoNotOptimize(in);
        }
        state.counters["positions"] = double(all);
        state.counters["inside"] = double(in);
    });
}

// Mode 2's rendering step alone: every sign the view at 1:2000 rendered (those holding a
// sign name after the view was drawn), rendered anew, nothing painted. Counters: the
// objects and the primitives of their pictures.
void BM_RenderSigns(benchmark::State& state)
{
    Guarded(state, [&] {
        const auto map = SeenPlan(true);
        TSymbols& symbols = *map->Symbols;
        std::vector<RGPoint*> points;
        std::vector<RGLine*> lines;
        std::vector<RGPolygon*> polygons;
        for (const auto& page : map->Pages)
            for (const auto& layer : page->Layers) {
                for (const auto& o : layer->Points)
                    if (!o->SignName.isEmpty())
                        points.push_back(o.get());
                for (const auto& o : layer->Lines)
                    if (!o->SignName.isEmpty())
                        lines.push_back(o.get());
                for (const auto& o : layer->Polygons)
                    if (!o->SignName.isEmpty())
                        polygons.push_back(o.get());
            }
        for (auto _ : state) {
            for (RGPoint* o : points)
                symbols.RenderPoint(o);
            for (RGLine* o : lines)
                symbols.RenderLine(o);
            for (RGPolygon* o : polygons)
                symbols.RenderPolygon(o);
        }
        double primitives = 0;
        const auto count = [&](const TVpLayers& pic) {
            for (const auto& e : pic)
                primitives += e->Polygons.GetCount() + e->Circles.GetCount() + e->Lines.GetCount() +
                              e->Polylines.GetCount() + e->Texts.GetCount();
        };
        for (RGPoint* o : points)
            count(o->Picture);
        for (RGLine* o : lines)
            count(o->Picture);
        for (RGPolygon* o : polygons)
            count(o->Picture);
        state.counters["objects"] = double(points.size() + lines.size() + polygons.size());
        state.counters["primitives"] = primitives;
    });
}

// Where a redraw after an edit (mode 7, tiled) spends its time, and how much of what it
// records lies wholly outside the rectangle it redraws. The clock runs over the redraws
// as Draw/Mode7…/Tiled; beside it, the calling thread's CPU time (the walk that records
// the primitives, the sign rendered anew, the grid brought up to the edit), the rest of
// the real time being mostly the tile drawer's painting. After the clock, one redraw on
// the plain path (which paints under a clip of the rectangle) hands its primitives to a
// sink beside the picture's, which counts those whose box misses the rectangle.
class TOutsideCount : public TPaintSink {
public:
    void State(const TPenState& state) override { Reach = (state.PenWidth <= 1 ? 0 : state.PenWidth) / 2 + 2; }
    void Line(const QPoint& a, const QPoint& b, const QRect&) override { Note(QRect(a, b).normalized(), Reach, false); }
    void Polyline(const QPoint* points, int count, const QRect&) override
    {
        Note(QPolygon(QList<QPoint>(points, points + count)).boundingRect(), Reach, false);
    }
    void Polygon(const QPoint* points, const int* counts, int rings, const QRect&) override
    {
        int count = 0;
        for (int r = 0; r < rings; ++r)
            count += counts[r];
        Note(QPolygon(QList<QPoint>(points, points + count)).boundingRect(), Reach, false);
    }
    void Ellipse(const QRect& r, const QRect&) override { Note(r, Reach, false); }
    void Cells(const QRect& cells, const QColor&, const QRect&) override { Note(cells, Reach, false); }
    void Fill(const QRect& r, const QColor&, const QRect&) override { Note(r, 2, false); }
    void Text(const RPaintText& t, const QRect&) override
    {
        const QRectF glyphs = QRectF(QFontMetrics(t.Fine.Font).boundingRect(t.Text)).translated(0, t.Fine.Ascent);
        const QTransform at = CaptionTransform(t.Anchor.x(), t.Anchor.y(), t.Font.Escapement, t.Fine.Scale);
        Note(at.mapRect(glyphs).toAlignedRect(), 2, true);
    }
    void Image(const QRectF& target, const QImage&, const QRectF&, const QRect&) override
    {
        Note(target.toAlignedRect(), 2, false);
    }
    void SetClip(const QRect& r) override
    {
        if (Area.isEmpty())
            Area = r;
    }

    QRect Area;   // the rectangle redrawn: the first clip, the clearing
    double All = 0, Outside = 0, Texts = 0, TextsOutside = 0;

private:
    // box widened by what a pen reaches beyond the points.
    void Note(const QRect& box, int reach, bool text)
    {
        const bool outside = !box.adjusted(-reach, -reach, reach, reach).intersects(Area);
        All += 1;
        Outside += outside;
        Texts += text;
        TextsOutside += text && outside;
    }
    int Reach = 2;
};

void BM_Mode7Parts(benchmark::State& state, std::uint8_t kind)
{
    struct TPathScope {
        ~TPathScope() { SetDrawPath(TDrawPath::Tiled); }
    } restore;
    Guarded(state, [&] {
        SetDrawPath(TDrawPath::Tiled);
        const auto map = SeenPlan(true);
        map->EditedPage = 0;
        map->EditedLayer = 0;
        map->EditedKind = kind;
        map->EditedObject = -1;
        TPanelTimings panel;
        map->Services = &panel;
        const auto threadCpu = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
        };
        double cpu = 0, real = 0;
        int redraws = 0;
        for (auto _ : state) {
            QElapsedTimer clock;
            clock.start();
            const double from = threadCpu();
            map->Draw(W, H, 7, ddScreen);
            cpu += threadCpu() - from;
            real += clock.nsecsElapsed() / 1e6;
            ++redraws;
        }
        state.counters["walk_cpu_ms"] = redraws > 0 ? cpu / redraws : 0;
        state.counters["painting_ms"] = redraws > 0 ? (real - cpu) / redraws : 0;
        TOutsideCount count;
        SetDrawPath(TDrawPath::Plain);
        map->Painter->Observer = &count;
        map->Draw(W, H, 7, ddScreen);
        map->Painter->Observer = nullptr;
        map->Services = nullptr;
        state.counters["rect_px"] = double(count.Area.width()) * count.Area.height();
        state.counters["primitives"] = count.All;
        state.counters["outside"] = count.Outside;
        state.counters["outside_share"] = count.All > 0 ? count.Outside / count.All : 0;
        state.counters["texts"] = count.Texts;
        state.counters["texts_outside"] = count.TextsOutside;
    });
}

// Mode 3 at 1:2000 about the dense spot, tiled, with what each drawing costs in CPU: the
// calling thread's (the walk and the copy) and the whole process's (the workers' painting
// besides), so that a loaded machine's waits show apart from the work. Counters per
// drawing: walk_ms and paint_ms as the status panel shows them, cpu_main_ms, cpu_all_ms;
// and cpu_extents_ms, the grid of the objects' extents that each such drawing builds.
void BM_RefreshCpu(benchmark::State& state)
{
    Guarded(state, [&] {
        SetDrawPath(TDrawPath::Tiled);
        const auto map = SeenPlan(true);
        TPanelTimings panel;
        map->Services = &panel;
        const auto cpu = [](clockid_t clock) {
            timespec t{};
            clock_gettime(clock, &t);
            return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
        };
        double main = 0, all = 0, walk = 0, paint = 0;
        int drawings = 0;
        for (auto _ : state) {
            const double main0 = cpu(CLOCK_THREAD_CPUTIME_ID), all0 = cpu(CLOCK_PROCESS_CPUTIME_ID);
            map->Draw(W, H, 3, ddScreen);
            main += cpu(CLOCK_THREAD_CPUTIME_ID) - main0;
            all += cpu(CLOCK_PROCESS_CPUTIME_ID) - all0;
            walk += panel.Drawings.back()[1] * 1000;
            paint += panel.Drawings.back()[4] * 1000;
            ++drawings;
        }
        map->Services = nullptr;
        // The grid of the objects' extents each whole screen drawing builds, alone.
        TObjectExtents grid;
        const double grid0 = cpu(CLOCK_THREAD_CPUTIME_ID);
        grid.Build(map->Pages, map->ExtentKeyNow());
        state.counters["cpu_extents_ms"] = cpu(CLOCK_THREAD_CPUTIME_ID) - grid0;
        const double n = std::max(drawings, 1);
        state.counters["walk_ms"] = walk / n;
        state.counters["paint_ms"] = paint / n;
        state.counters["cpu_main_ms"] = main / n;
        state.counters["cpu_all_ms"] = all / n;
        state.counters["workers"] = TTileDrawer::Shared().Workers();
    });
}

// The first drawing with signs a surveyor meets: the plan just opened and drawn whole,
// then zoomed to 1:1000 about the dense spot, where every sign of the view is rendered
// for the first time (tiled). The opening and the whole drawing are not timed; each
// iteration opens the plan anew, so that no sign is left from the one before.
void BM_FirstZoom(benchmark::State& state)
{
    Guarded(state, [&] {
        SetDrawPath(TDrawPath::Tiled);
        TPanelTimings panel;
        const auto cpu = [](clockid_t clock) {
            timespec t{};
            clock_gettime(clock, &t);
            return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
        };
        const auto faults = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            return double(usage.ru_minflt);
        };
        double main = 0, all = 0, faulted = 0;
        for (auto _ : state) {
            state.PauseTiming();
            auto map = NewBenchMap();
            OpenPlan(*map, TBenchEnv::Get().PlanFile());
            map->ShowSymbols = 1;
            map->ShowRastrs = 1;
            map->Draw(W, H, 0, ddScreen);
            map->Services = &panel;
            map->DisplayScale = 1000;
            map->CentreTarget = DenseSpot(*map);
            const double main0 = cpu(CLOCK_THREAD_CPUTIME_ID), all0 = cpu(CLOCK_PROCESS_CPUTIME_ID);
            const double faults0 = faults();
            state.ResumeTiming();
            map->Draw(W, H, 8, ddScreen);
            state.PauseTiming();
            main += cpu(CLOCK_THREAD_CPUTIME_ID) - main0;
            all += cpu(CLOCK_PROCESS_CPUTIME_ID) - all0;
            faulted += faults() - faults0;
            map->Services = nullptr;
            map.reset();
            state.ResumeTiming();
        }
        static const char* const parts[5] = {"render_ms", "draw_ms", "grid_ms", "frames_rasters_ms", "copy_ms"};
        for (int i = 0; i < 5 && !panel.Drawings.empty(); ++i)
            state.counters[parts[i]] = panel.Drawings.back()[std::size_t(i)] * 1000;
        // Per iteration: the first of a process is the cold one a surveyor meets (no
        // record of any picture made yet), the later ones reuse what it freed.
        const double n = std::max<double>(double(state.iterations()), 1);
        state.counters["cpu_main_ms"] = main / n;
        state.counters["cpu_all_ms"] = all / n;
        state.counters["minor_faults"] = faulted / n;
        state.counters["workers"] = TTileDrawer::Shared().Workers();
    });
}

} // namespace

void RegisterDrawBenchmarks()
{
    const auto ms = benchmark::kMillisecond;
    static const RDrawCase cases[] = {
        {DrawMode0, false, 0},
        {DrawMode1, false, 1},
        {DrawRenderAll, true, 2},
        {DrawRefresh, true, 3},
        {DrawMode4, true, 4},
        {DrawZoom1000, true, 5, 1000},
        {DrawZoom500, true, 5, 500},
        {DrawMode7, true, 7},
        {"Draw/Mode7Point", true, 7, 0, 1, 0, 0},
        {"Draw/Mode7Area", true, 7, 0, 1, 0, 2},
        {DrawOutline, true, 3, 0, 0},
        {DrawLinkNodes, true, 3, 0, 1, 1},
    };
    benchmark::RegisterBenchmark(FloorClear, BM_ClearPicture)->Unit(ms)->UseRealTime();
    for (const RDrawCase& c : cases) {
        benchmark::RegisterBenchmark(c.Name, [&c](benchmark::State& s) { Drawing(s, c, TDrawPath::Plain); })
            ->Unit(ms)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(c.Name) + "/Tiled").c_str(),
                                     [&c](benchmark::State& s) { Drawing(s, c, TDrawPath::Tiled); })
            ->Unit(ms)
            ->UseRealTime();
    }
    // A pan past the picture's edge drawn whole (tiled), and shifted with its strips drawn.
    benchmark::RegisterBenchmark("Draw/PanPastEdge", [](benchmark::State& s) { BM_PanPastEdge(s, false); })
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Draw/PanPastEdge/Shifted", [](benchmark::State& s) { BM_PanPastEdge(s, true); })
        ->Unit(ms)
        ->UseRealTime();
    // Five quarter-window pans one way and five back, as the navigator's arrows pan.
    benchmark::RegisterBenchmark("Draw/PanRun", [](benchmark::State& s) { BM_PanRun(s, true); })
        ->Iterations(10)
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Draw/PanRun/Whole", [](benchmark::State& s) { BM_PanRun(s, false); })
        ->Iterations(10)
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Draw/RenderSigns", BM_RenderSigns)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark(FloorNodePass, BM_NodePass)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark(HitDense, [](benchmark::State& s) { BM_Hit(s, true); })->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark(HitEmpty, [](benchmark::State& s) { BM_Hit(s, false); })->Unit(ms)->UseRealTime();
    // The hit test through the extents' grid, beside the plain one.
    benchmark::RegisterBenchmark("Query/HitDenseGrid", [](benchmark::State& s) { BM_Hit(s, true, true); })
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Query/HitEmptyGrid", [](benchmark::State& s) { BM_Hit(s, false, true); })
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Query/HitDenseAfterEdit", BM_HitAfterEdit)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("Query/ExtentsBuild", BM_ExtentsBuild)->Unit(ms)->UseRealTime();
    // Mode 7's time split between the walk and the painting, and its primitives outside
    // the rectangle, for a line, a point and an area.
    for (const auto& [name, kind] : {std::pair{"Draw/Mode7Parts/Line", std::uint8_t(1)},
                                     std::pair{"Draw/Mode7Parts/Point", std::uint8_t(0)},
                                     std::pair{"Draw/Mode7Parts/Area", std::uint8_t(2)}}) {
        const std::uint8_t k = kind;
        benchmark::RegisterBenchmark(name, [k](benchmark::State& s) { BM_Mode7Parts(s, k); })->Unit(ms)->UseRealTime();
    }
    benchmark::RegisterBenchmark("Draw/Refresh/TiledCpu", BM_RefreshCpu)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("Draw/FirstZoom1000/Tiled", BM_FirstZoom)->Unit(ms)->UseRealTime();
}

} // namespace bench
