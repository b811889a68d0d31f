// The tile drawer: a drawing's recorded primitives painted by fixed worker threads, one
// tile of the picture at a time, with the QPainter calls the plain drawing makes (a row
// of solid one-pixel strokes in one call), the tiles cut where the work lies.
#include "engine/draw/TileDrawer.h"

#include "engine/draw/CaptionFont.h"
#include "engine/draw/GlyphCache.h"
#include "foundation/ErrorTrail.h"
#include "platform/WorkerPool.h"

#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>

namespace {

std::atomic<TDrawPath> CurrentPath{TDrawPath::Tiled};

// What a drawing whose worker ran short of memory says.
QString ShortOfMemory() { return QStringLiteral("Недостаточно памяти для рисования плана"); }

// Tiles per worker: enough that a worker done early takes another.
constexpr int TilesPerWorker = 3;

// A worker's own fonts for one list, built on first use from the list's logical fonts.
class TWorkerFonts {
public:
    explicit TWorkerFonts(const TDrawList& list) : List(list), Fonts(list.Fonts.size()), Ids(list.Fonts.size(), ~0u) {}

    const QFont& Font(std::uint32_t index)
    {
        std::unique_ptr<QFont>& f = Fonts[index];
        if (!f)
            f = std::make_unique<QFont>(List.FineFont(index));
        return *f;
    }

    // The glyph cache's number of the font.
    std::uint32_t Id(std::uint32_t index)
    {
        if (Ids[index] == ~0u)
            Ids[index] = TGlyphCache::Shared().FontId(List.Fonts[index]);
        return Ids[index];
    }

private:
    const TDrawList& List;
    std::vector<std::unique_ptr<QFont>> Fonts;
    std::vector<std::uint32_t> Ids;
};

// Pixels a side of the squares the ops' work is summed in to cut the tiles.
constexpr int GridBin = 32;

// About what an op costs a tile besides the pixels it fills, in short one-pixel strokes
// (a caption, copied glyph by glyph from the cache, some eight of them).
double OpWork(const TDrawList::ROp& op)
{
    switch (op.Kind) {
    case TDrawList::kText: return 8;
    case TDrawList::kPolyline:
    case TDrawList::kPolygon: return 1 + op.Count / 4.0;
    case TDrawList::kPath: return 4 + op.Count;
    case TDrawList::kEllipse: return 3;
    default: return 1;
    }
}
// Whether the op fills its box (or much of it), and what a filled pixel costs.
bool FillsArea(const TDrawList::ROp& op)
{
    return op.Kind == TDrawList::kFill || op.Kind == TDrawList::kPolygon || op.Kind == TDrawList::kPath ||
           op.Kind == TDrawList::kImage;
}
constexpr double PixelWork = 1.0 / 1000;

// parts + 1 edges that cut the pixels from..from+length-1 into parts of equal length.
std::vector<int> EqualCuts(int from, int length, int parts)
{
    std::vector<int> edges(std::size_t(parts) + 1);
    for (int i = 0; i <= parts; ++i)
        edges[std::size_t(i)] = from + int(qint64(length) * i / parts);
    return edges;
}

// The part of pixel v among edges (EqualCuts, EvenCuts): the last edge at or before it.
std::size_t PartOf(const std::vector<int>& edges, int v)
{
    return std::size_t(std::upper_bound(edges.begin() + 1, edges.end() - 1, v) - edges.begin()) - 1;
}

// parts + 1 edges over the pixels from..from+length-1 that cut work (a sum a bin of
// GridBin pixels) into parts of about the same sum, each part at least a bin wide where
// the length allows (at least a pixel).
std::vector<int> EvenCuts(const std::vector<double>& work, int from, int length, int parts)
{
    std::vector<int> edges = EqualCuts(from, length, parts);
    double total = 0;
    for (const double w : work)
        total += w;
    if (total > 0) {
        double sum = 0;
        std::size_t bin = 0;
        for (int i = 1; i < parts; ++i) {
            const double goal = total * i / parts;
            while (bin < work.size() && sum + work[bin] <= goal)
                sum += work[bin++];
            edges[std::size_t(i)] = from + std::min(length, int(bin) * GridBin);
        }
    }
    const int least = std::max(1, std::min(GridBin, length / parts));
    for (int i = 1; i < parts; ++i)
        edges[std::size_t(i)] = std::max(edges[std::size_t(i)], edges[std::size_t(i) - 1] + least);
    for (int i = parts - 1; i >= 1; --i)
        edges[std::size_t(i)] = std::min(edges[std::size_t(i)], edges[std::size_t(i) + 1] - least);
    return edges;
}

// Whether Qt paints a text across a clip's edge with other pixels than unclipped: the
// underline and the strike-out line are blended by other roundings there.
bool CrossingChangesPixels(const TDrawList& list, const TDrawList::ROp& op)
{
    const TLogFont& lf = list.Fonts[list.Texts[op.First].Font];
    return lf.Underline != 0 || lf.StrikeOut != 0;
}

}  // namespace

// ---- the switch ----------------------------------------------------------------------

void SetDrawPath(TDrawPath path) { CurrentPath.store(path); }
TDrawPath DrawPath() { return CurrentPath.load(); }

// ---- one tile ------------------------------------------------------------------------

// Paints ops of a list into one tile of the picture, in the order it is handed them.
class TTileDrawer::TTilePainter {
public:
    // fonts: the calling thread's own, for list.
    TTilePainter(const TDrawList& list, const TPixels& picture, const QRect& tile, bool cachedGlyphs,
                 TWorkerFonts& fonts)
        : List(list), Picture(picture), Tile(tile), PictureRect(0, 0, picture.Width, picture.Height),
          CachedGlyphs(cachedGlyphs),
          // A view of the picture's pixels: the device is the whole picture, as for the
          // plain drawing, and the clip keeps every write inside this tile.
          View(picture.Bits, picture.Width, picture.Height, picture.BytesPerLine, QImage::Format_RGB32), P(&View),
          Fonts(fonts)
    {
        P.setRenderHint(QPainter::Antialiasing, false);
        P.setRenderHint(QPainter::TextAntialiasing, false);
        P.setRenderHint(QPainter::SmoothPixmapTransform, false);
        P.setClipRect(tile);
    }

    // Op i, when it meets the tile.
    void Op(std::size_t i);
    // What the ops handed so far still hold back painted (after the last op).
    void Flush()
    {
        if (!Lines.empty()) {
            P.drawLines(Lines.data(), int(Lines.size()));
            Lines.clear();
        }
    }

private:
    // The text at its anchor on painter q.
    void Text(QPainter& q, const TDrawList::RText& t)
    {
        q.setCompositionMode(QPainter::CompositionMode_SourceOver);
        q.setFont(Fonts.Font(t.Font));
        q.setPen(t.Color);
        q.setTransform(CaptionTransform(t.Anchor.x(), t.Anchor.y(), t.Escapement, t.Scale));
        q.drawText(QPointF(0, t.Ascent), t.Text);
        q.resetTransform();
    }
    void SetMode(QPainter::CompositionMode m)
    {
        if (int(m) != Mode) {
            P.setCompositionMode(m);
            Mode = int(m);
        }
    }
    void SetState(std::uint32_t state)
    {
        if (state != Applied) {
            ApplyPenState(P, List.States[state]);
            Applied = state;
            Mode = int(P.compositionMode());
        } else {
            SetMode(PenModeComposition(List.States[state].PenMode));
        }
    }

    const TDrawList& List;
    const TPixels& Picture;
    const QRect Tile;
    const QRect PictureRect;
    const bool CachedGlyphs;
    QImage View;
    QPainter P;
    TWorkerFonts& Fonts;
    // The tile's new caption glyphs and texts go to the glyph cache in bulk.
    TGlyphCache::TBatch Batch{TGlyphCache::Shared()};
    std::uint32_t Applied = ~0u;   // the state set on P, ~0 none
    int Mode = -1;                 // the composition mode set on P
    // A primitive that lies inside the tile is painted unclipped, exactly as the plain
    // drawing paints it: Qt blends the anti-aliased parts of some texts (their
    // underlines) by other roundings under a clip. Only those across the tile's edge
    // are clipped.
    bool Clipped = true;
    QPainterPath Path;
    // Solid one-pixel strokes in a row of the same state and clipping, held back and
    // painted by one call: Qt's raster engine strokes each such line of a call as a call
    // of its own (its end pixels and its blending its own) but sets up its stroker once a
    // call, and the strokes of a sign's lines are mostly a few pixels long. A dash
    // pattern runs on from one line of a call to the next, and wider pens stroke a call's
    // lines as one path: those lines go one by one.
    std::vector<QLine> Lines;
    std::uint32_t LinesState = ~0u;
    // The picture a text crossing the tile is painted on whole (see Op): allocated,
    // never cleared, so untouched pages cost no memory.
    std::unique_ptr<uchar[]> Own;
};

void TTileDrawer::TTilePainter::Op(std::size_t i)
{
    const QRect box = List.Boxes[i] & PictureRect;
    if (!box.intersects(Tile))
        return;
    const TDrawList::ROp& op = List.Ops[i];
    const bool inside = Tile.contains(box);
    if (op.Kind == TDrawList::kLine && !Lines.empty() && op.State == LinesState && inside != Clipped) {
        Lines.emplace_back(List.Points[op.First], List.Points[op.First + 1]);
        return;
    }
    Flush();
    if (!inside && op.Kind == TDrawList::kText && CrossingChangesPixels(List, op)) {
        // Painted whole, unclipped, on a picture of its own, then its part on this tile
        // copied: its underline blended as the plain drawing blends it (Qt rounds it
        // otherwise under any clip, and moved to another origin by the text's transform).
        // The picture is as large as the drawing's but only the pages the tile's part
        // and the text touch are ever used; only that part is copied in and out.
        const TDrawList::RText& t = List.Texts[op.First];
        const QRect mine = box & Tile;
        const qsizetype line = Picture.BytesPerLine;
        if (!Own)
            Own.reset(new uchar[std::size_t(Picture.Height) * std::size_t(line)]);
        for (int y = mine.top(); y <= mine.bottom(); ++y)
            std::memcpy(Own.get() + y * line + 4 * mine.left(), Picture.Bits + y * line + 4 * mine.left(),
                        4 * size_t(mine.width()));
        {
            QImage own(Own.get(), Picture.Width, Picture.Height, line, QImage::Format_RGB32);
            QPainter q(&own);
            q.setRenderHint(QPainter::Antialiasing, false);
            q.setRenderHint(QPainter::TextAntialiasing, false);
            Text(q, t);
        }
        for (int y = mine.top(); y <= mine.bottom(); ++y)
            std::memcpy(Picture.Bits + y * line + 4 * mine.left(), Own.get() + y * line + 4 * mine.left(),
                        4 * size_t(mine.width()));
        return;
    }
    if (inside == Clipped) {
        P.setClipping(!inside);
        Clipped = !inside;
    }
    switch (op.Kind) {
    case TDrawList::kLine:
        SetState(op.State);
        if (List.States[op.State].PenWidth <= 1 && !List.States[op.State].Dashed()) {
            LinesState = op.State;
            Lines.emplace_back(List.Points[op.First], List.Points[op.First + 1]);
        } else {
            P.drawLine(List.Points[op.First], List.Points[op.First + 1]);
        }
        break;
    case TDrawList::kPolyline:
        SetState(op.State);
        P.drawPolyline(&List.Points[op.First], int(op.Count));
        break;
    case TDrawList::kPolygon:
        SetState(op.State);
        P.drawPolygon(&List.Points[op.First], int(op.Count), Qt::OddEvenFill);
        break;
    case TDrawList::kPath: {
        SetState(op.State);
        Path.clear();
        Path.setFillRule(Qt::OddEvenFill);
        for (std::uint32_t r = op.First; r < op.First + op.Count; ++r) {
            const TDrawList::RRing& ring = List.Rings[r];
            if (ring.Count == 0)
                continue;
            Path.moveTo(List.Points[ring.First]);
            for (std::uint32_t k = 1; k < ring.Count; ++k)
                Path.lineTo(List.Points[ring.First + k]);
            Path.closeSubpath();
        }
        P.drawPath(Path);
        break;
    }
    case TDrawList::kEllipse:
        SetState(op.State);
        P.drawEllipse(List.Rects[op.First]);
        break;
    case TDrawList::kCells:
        SetState(op.State);
        P.fillRect(List.Rects[op.First], List.Colors[op.Count]);
        break;
    case TDrawList::kFill:
        SetMode(QPainter::CompositionMode_SourceOver);
        P.fillRect(List.Rects[op.First], List.Colors[op.Count]);
        break;
    case TDrawList::kText: {
        const TDrawList::RText& t = List.Texts[op.First];
        if (CachedGlyphs &&
            TGlyphCache::Shared().Draw(Picture.Bits, Picture.Width, Picture.Height, Picture.BytesPerLine, Tile,
                                       Fonts.Font(t.Font), Fonts.Id(t.Font),
                                       {t.Anchor, &t.Text, t.Escapement, t.Scale, t.Ascent, t.Color.rgba()}))
            break;
        Text(P, t);
        Applied = ~0u;
        Mode = int(QPainter::CompositionMode_SourceOver);
        break;
    }
    case TDrawList::kImage: {
        const TDrawList::RImage& image = List.Images[op.First];
        SetMode(QPainter::CompositionMode_SourceOver);
        P.drawImage(image.Target, image.Picture, image.Source);
        break;
    }
    }
}

void TTileDrawer::PaintTile(const TDrawList& list, const TPixels& picture, const QRect& tile, std::size_t from,
                            std::size_t to, bool cachedGlyphs)
{
    if (tile.isEmpty() || from >= to)
        return;
    TWorkerFonts fonts(list);
    TTilePainter painter(list, picture, tile, cachedGlyphs, fonts);
    for (std::size_t i = from; i < to; ++i)
        painter.Op(i);
    painter.Flush();
}

// ---- the workers ---------------------------------------------------------------------

TTileDrawer::TTileDrawer() : Pool(std::make_unique<TWorkerPool>(std::max(1, QThread::idealThreadCount()))) {}

TTileDrawer::~TTileDrawer() = default;

TTileDrawer& TTileDrawer::Shared()
{
    static TTileDrawer drawer;
    return drawer;
}

int TTileDrawer::Workers() const { return Pool->Count(); }

void TTileDrawer::PinTiles(int tiles)
{
    std::lock_guard drawing(Drawing);
    PinnedTiles = std::max(tiles, 0);
}

void TTileDrawer::FailTile(int tile)
{
    std::lock_guard drawing(Drawing);
    FailingTile = tile;
}

namespace {

// Whether this thread is in a job of the drawer: the window answering while its workers
// work may paint another plan (a sign dialog's sample) on this very thread.
thread_local int InDrawer = 0;

struct TInDrawer {
    TInDrawer() { ++InDrawer; }
    ~TInDrawer() { --InDrawer; }
    TInDrawer(const TInDrawer&) = delete;
    TInDrawer& operator=(const TInDrawer&) = delete;
};

}  // namespace

void TTileDrawer::Run(int parts, const std::function<void(int)>& job, const std::function<void()>& meanwhile)
{
    // Within a job of this thread's the workers are taken: the parts run here, after
    // meanwhile (a part may wait for what meanwhile finds).
    if (InDrawer > 0) {
        if (meanwhile)
            meanwhile();
        for (int k = 0; k < parts; ++k)
            job(k);
        return;
    }
    std::lock_guard drawing(Drawing);
    const TInDrawer in;
    // The walk's shares hold lists as large as the tiles' pictures: a worker short of
    // memory is said as the tiles say it, not as a fault of the program.
    try {
        Pool->Run(parts, job, meanwhile);
    } catch (const std::bad_alloc&) {
        throw Exception(ShortOfMemory());
    }
}

void RaiseDrawingFailure(const std::exception_ptr& failure, const QStringList& trail)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        // Made before the trail is taken: a new exception begins a new failure's trail.
        Exception e(ShortOfMemory());
        AdoptErrorTrail(trail);
        throw e;
    } catch (...) {
        AdoptErrorTrail(trail);
        throw;
    }
}

void TTileDrawer::CutGrid(const TDrawList& list, const QRect& whole, int columns, int rows, int chunks,
                          const std::function<std::size_t(int)>& chunkFrom, std::vector<int>& xs,
                          std::vector<std::vector<int>>& ys)
{
    // The ops' work in squares of GridBin pixels: what an op costs besides its pixels at
    // the square of its box's centre, its filled pixels spread over its box (summed as
    // differences at the box's corners). A picture at 1:2000 about a plan's edge holds
    // most of its ops in a few of the equal tiles, which left most workers idle.
    // One chunk is weighed on this thread.
    const int nx = (whole.width() + GridBin - 1) / GridBin, ny = (whole.height() + GridBin - 1) / GridBin;
    const std::size_t side = std::size_t(nx) + 1;
    struct TSums {
        std::vector<double> Work, Spread;   // ny x nx; (ny + 1) x (nx + 1) differences
    };
    std::vector<TSums> sums(static_cast<std::size_t>(chunks));
    const std::function<void(int)> weigh = [&](int chunk) {
        TSums& mine = sums[std::size_t(chunk)];
        mine.Work.assign(std::size_t(nx) * ny, 0);
        mine.Spread.assign(side * (std::size_t(ny) + 1), 0);
        for (std::size_t i = chunkFrom(chunk), to = chunkFrom(chunk + 1); i < to; ++i) {
            const QRect box = list.Boxes[i] & whole;
            if (box.isEmpty())
                continue;
            const TDrawList::ROp& op = list.Ops[i];
            const int x0 = (box.left() - whole.left()) / GridBin, x1 = (box.right() - whole.left()) / GridBin;
            const int y0 = (box.top() - whole.top()) / GridBin, y1 = (box.bottom() - whole.top()) / GridBin;
            mine.Work[std::size_t((y0 + y1) / 2) * nx + std::size_t((x0 + x1) / 2)] += OpWork(op);
            if (FillsArea(op)) {
                const double squares = double(x1 - x0 + 1) * (y1 - y0 + 1);
                const double each = PixelWork * double(box.width()) * box.height() / squares;
                mine.Spread[std::size_t(y0) * side + std::size_t(x0)] += each;
                mine.Spread[std::size_t(y0) * side + std::size_t(x1) + 1] -= each;
                mine.Spread[(std::size_t(y1) + 1) * side + std::size_t(x0)] -= each;
                mine.Spread[(std::size_t(y1) + 1) * side + std::size_t(x1) + 1] += each;
            }
        }
    };
    if (chunks == 1)
        weigh(0);
    else
        Pool->Run(chunks, weigh);
    std::vector<double> work(std::size_t(nx) * ny, 0), spread(side * (std::size_t(ny) + 1), 0);
    for (const TSums& s : sums) {
        for (std::size_t k = 0; k < work.size(); ++k)
            work[k] += s.Work[k];
        for (std::size_t k = 0; k < spread.size(); ++k)
            spread[k] += s.Spread[k];
    }
    // The differences summed up into each square's share of the spread work.
    for (int y = 0; y < ny; ++y) {
        double row = 0;
        double* here = spread.data() + std::size_t(y) * side;
        const double* above = y > 0 ? here - side : nullptr;
        for (int x = 0; x < nx; ++x) {
            row += here[x];
            here[x] = row + (above ? above[x] : 0);
            work[std::size_t(y) * nx + std::size_t(x)] += std::max(0.0, here[x]);
        }
    }
    // The equal tiles stay when none of them holds more than a worker's share of the
    // work: the workers then balance them among themselves, and tiles cut through the
    // crowded part would paint more of its primitives twice, clipped.
    xs = EqualCuts(whole.left(), whole.width(), columns);
    ys.assign(std::size_t(columns), EqualCuts(whole.top(), whole.height(), rows));
    std::vector<double> tileWork(std::size_t(columns) * rows, 0);
    double total = 0;
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            const double w = work[std::size_t(y) * nx + std::size_t(x)];
            tileWork[PartOf(ys[0], whole.top() + y * GridBin) * std::size_t(columns) +
                     PartOf(xs, whole.left() + x * GridBin)] += w;
            total += w;
        }
    if (*std::max_element(tileWork.begin(), tileWork.end()) <= total / Pool->Count())
        return;
    // The columns by the work of each column of squares, then each column's rows by the
    // work of its own squares.
    std::vector<double> line(std::size_t(nx), 0);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            line[std::size_t(x)] += work[std::size_t(y) * nx + std::size_t(x)];
    xs = EvenCuts(line, whole.left(), whole.width(), columns);
    for (int c = 0; c < columns; ++c) {
        const int from = (xs[std::size_t(c)] - whole.left()) / GridBin;
        const int to = std::min(nx - 1, (xs[std::size_t(c) + 1] - 1 - whole.left()) / GridBin);
        line.assign(std::size_t(ny), 0);
        for (int y = 0; y < ny; ++y)
            for (int x = from; x <= to; ++x)
                line[std::size_t(y)] += work[std::size_t(y) * nx + std::size_t(x)];
        ys[std::size_t(c)] = EvenCuts(line, whole.top(), whole.height(), rows);
    }
}

void TTileDrawer::Draw(const TDrawList& list, QImage& picture, const QRect& area, const std::function<void()>& meanwhile)
{
    // A worker's failure reaches this thread as it happened on the worker; it is said to
    // the user as any drawing's failure.
    try {
        if (!Paint(list, picture, area, meanwhile) && meanwhile)
            meanwhile();
    } catch (const std::bad_alloc&) {
        throw Exception(ShortOfMemory() + QStringLiteral(" %1 x %2")
                            .arg(picture.width())
                            .arg(picture.height()));
    }
}

bool TTileDrawer::Paint(const TDrawList& list, QImage& picture, const QRect& area, const std::function<void()>& meanwhile)
{
    if (picture.isNull() || list.Empty())
        return false;
    // Within a job of this thread's (see Run) the workers and the buckets are taken: the
    // list is painted here, in one piece, the glyph cache left as the job leaves it.
    if (InDrawer > 0) {
        const QRect whole = area.isEmpty() ? picture.rect() : area.intersected(picture.rect());
        if (!whole.isEmpty())
            PaintTile(list, {picture.bits(), picture.width(), picture.height(), picture.bytesPerLine()}, whole, 0,
                      list.Ops.size(), TGlyphCache::Shared().Enabled());
        return false;
    }
    // One drawing at a time: the workers and their buckets are shared.
    std::lock_guard drawing(Drawing);
    const TInDrawer in;
    const QRect whole = area.isEmpty() ? picture.rect() : area.intersected(picture.rect());
    if (whole.isEmpty())
        return false;
    // Detached here, never by a worker: the workers see the pixels alone.
    const TPixels pixels{picture.bits(), picture.width(), picture.height(), picture.bytesPerLine()};
    // About TilesPerWorker tiles a worker, as near square as the area allows.
    const int wanted = PinnedTiles > 0 ? PinnedTiles : std::max(1, Pool->Count() * TilesPerWorker);
    const double aspect = double(whole.width()) / whole.height();
    const int columns = std::clamp(int(std::lround(std::sqrt(wanted * aspect))), 1, whole.width());
    const int rows = std::clamp((wanted + columns - 1) / columns, 1, whole.height());
    // The leading fills and images (the clearing, the rasters under everything) are
    // painted here, unclipped: Qt maps a stretched image's pixels otherwise under a clip.
    // Fills after the last of those images (the clearing, when there are no rasters)
    // are the same clipped and go to the tiles: the picture is cleared in parallel.
    std::size_t lead = 0;
    for (std::size_t i = 0;
         i < list.Ops.size() && (list.Ops[i].Kind == TDrawList::kFill || list.Ops[i].Kind == TDrawList::kImage); ++i)
        if (list.Ops[i].Kind == TDrawList::kImage)
            lead = i + 1;
    // The ops after the lead are looked at in chunks, a worker each.
    const std::size_t count = list.Ops.size() - lead;
    const int chunks = int(std::clamp<std::size_t>(count / 4096, 1, std::size_t(Pool->Count()) * 2));
    const auto chunkFrom = [&](int chunk) { return lead + count * std::size_t(chunk) / std::size_t(chunks); };
    // The tiles: columns, each cut into rows of its own, where the work lies (see CutGrid).
    std::vector<int> xs;
    std::vector<std::vector<int>> ys;
    CutGrid(list, whole, columns, rows, chunks, chunkFrom, xs, ys);
    // The column (or row) of pixel v.
    const auto slot = [](const std::vector<int>& edges, int v) { return int(PartOf(edges, v)); };
    // An image later in the list that the tiles would cut: the whole list on this thread.
    bool cutImage = false;
    const auto tileOf = [&](int x, int y) {
        const int c = slot(xs, x);
        return std::pair(c, slot(ys[std::size_t(c)], y));
    };
    for (std::size_t i = lead; i < list.Ops.size() && !cutImage; ++i)
        if (list.Ops[i].Kind == TDrawList::kImage) {
            const QRect box = list.Boxes[i] & whole;
            cutImage = !box.isEmpty() && tileOf(box.left(), box.top()) != tileOf(box.right(), box.bottom());
        }
    // The glyph cache is tested here, before any worker reads it, and trimmed once they
    // are done: a zoom's new view does not keep the old one's glyphs beside it.
    TGlyphCache& glyphs = TGlyphCache::Shared();
    const bool cachedGlyphs = glyphs.Enabled();
    if (cutImage) {
        PaintTile(list, pixels, whole, 0, list.Ops.size(), cachedGlyphs);
        if (cachedGlyphs)
            glyphs.Trim();
        return false;
    }
    PaintTile(list, pixels, whole, 0, lead, cachedGlyphs);
    const int tiles = columns * rows;
    const auto tileRect = [&](int k) {
        const int c = k % columns, r = k / columns;
        const std::vector<int>& y = ys[std::size_t(c)];
        return QRect(QPoint(xs[c], y[r]), QPoint(xs[c + 1] - 1, y[r + 1] - 1));
    };
    // Each op goes to the tiles its box meets, sorted out by the workers a part of the
    // list each: a tile then paints its own ops alone, not every op of the list tested
    // against it (millions on a large plan, for each of dozens of tiles).
    Buckets.resize(std::size_t(chunks) * tiles);
    for (auto& bucket : Buckets)
        bucket.clear();
    const std::function<void(int)> sort = [&](int chunk) {
        const std::size_t from = chunkFrom(chunk), to = chunkFrom(chunk + 1);
        std::vector<std::uint32_t>* mine = &Buckets[std::size_t(chunk) * tiles];
        for (std::size_t i = from; i < to; ++i) {
            const QRect box = list.Boxes[i] & whole;
            if (box.isEmpty())
                continue;
            const int c0 = slot(xs, box.left()), c1 = slot(xs, box.right());
            for (int c = c0; c <= c1; ++c) {
                const std::vector<int>& y = ys[std::size_t(c)];
                const int r0 = slot(y, box.top()), r1 = slot(y, box.bottom());
                for (int r = r0; r <= r1; ++r)
                    mine[r * columns + c].push_back(std::uint32_t(i));
            }
        }
    };
    Pool->Run(chunks, sort);
    // A worker's fonts and its batch of new caption glyphs serve all the tiles it takes,
    // and go, on the worker, when it finds no tile left: Qt's font lookups for each tile
    // anew took a lock all threads share, and the batch's close waits for the cache's.
    struct TWorker {
        std::unique_ptr<TWorkerFonts> Fonts;
        std::optional<TGlyphCache::TBatch> Batch;
    };
    thread_local TWorker worker;
    const int failing = FailingTile;
    const std::function<void(int)> job = [&](int k) {
        if (k == failing)
            throw std::bad_alloc();
        const QRect tile = tileRect(k);
        if (tile.isEmpty())
            return;
        if (!worker.Fonts) {
            worker.Fonts = std::make_unique<TWorkerFonts>(list);
            worker.Batch.emplace(glyphs);
        }
        TTilePainter painter(list, pixels, tile, cachedGlyphs, *worker.Fonts);
        for (int chunk = 0; chunk < chunks; ++chunk)
            for (const std::uint32_t i : Buckets[std::size_t(chunk) * tiles + k])
                painter.Op(i);
        painter.Flush();
    };
    const std::function<void()> done = [&] {
        worker.Batch.reset();
        worker.Fonts.reset();
    };
    Pool->Run(tiles, job, meanwhile, done);
    if (cachedGlyphs)
        glyphs.Trim();
    return true;
}
