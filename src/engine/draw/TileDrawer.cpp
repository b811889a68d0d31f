// The tile drawer: a drawing's recorded primitives painted by fixed worker threads, one
// tile of the picture at a time, with the very QPainter calls the plain drawing makes.
#include "engine/draw/TileDrawer.h"

#include "engine/draw/CaptionFont.h"
#include "engine/draw/GlyphCache.h"
#include "engine/draw/WorkerPool.h"
#include "foundation/ErrorTrail.h"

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
        P.drawLine(List.Points[op.First], List.Points[op.First + 1]);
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

void TTileDrawer::Run(int parts, const std::function<void(int)>& job)
{
    std::lock_guard drawing(Drawing);
    Pool->Run(parts, job);
}

void TTileDrawer::Draw(const TDrawList& list, QImage& picture, const QRect& area, const std::function<void()>& meanwhile)
{
    // A worker's failure reaches this thread as it happened on the worker; it is said to
    // the user as any drawing's failure.
    try {
        if (!Paint(list, picture, area, meanwhile) && meanwhile)
            meanwhile();
    } catch (const std::bad_alloc&) {
        throw Exception(QStringLiteral("Недостаточно памяти для рисования плана %1 x %2")
                            .arg(picture.width())
                            .arg(picture.height()));
    }
}

bool TTileDrawer::Paint(const TDrawList& list, QImage& picture, const QRect& area, const std::function<void()>& meanwhile)
{
    if (picture.isNull() || list.Empty())
        return false;
    // One drawing at a time: the workers and their buckets are shared.
    std::lock_guard drawing(Drawing);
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
    const auto edge = [](int from, int length, int parts, int i) { return from + int(qint64(length) * i / parts); };
    // The leading fills and images (the clearing, the rasters under everything) are
    // painted here, unclipped: Qt maps a stretched image's pixels otherwise under a clip.
    // Fills after the last of those images (the clearing, when there are no rasters)
    // are the same clipped and go to the tiles: the picture is cleared in parallel.
    std::size_t lead = 0;
    for (std::size_t i = 0;
         i < list.Ops.size() && (list.Ops[i].Kind == TDrawList::kFill || list.Ops[i].Kind == TDrawList::kImage); ++i)
        if (list.Ops[i].Kind == TDrawList::kImage)
            lead = i + 1;
    // An image later in the list that the tiles would cut: the whole list on this thread.
    bool cutImage = false;
    const auto tileOf = [&](int x, int y) {
        int c = 0, r = 0;
        while (c + 1 < columns && x >= edge(whole.left(), whole.width(), columns, c + 1))
            ++c;
        while (r + 1 < rows && y >= edge(whole.top(), whole.height(), rows, r + 1))
            ++r;
        return std::pair(c, r);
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
    std::vector<int> xs(columns + 1), ys(rows + 1);
    for (int c = 0; c <= columns; ++c)
        xs[c] = edge(whole.left(), whole.width(), columns, c);
    for (int r = 0; r <= rows; ++r)
        ys[r] = edge(whole.top(), whole.height(), rows, r);
    const auto tileRect = [&](int k) {
        const int c = k % columns, r = k / columns;
        return QRect(QPoint(xs[c], ys[r]), QPoint(xs[c + 1] - 1, ys[r + 1] - 1));
    };
    // Each op goes to the tiles its box meets, sorted out by the workers a part of the
    // list each: a tile then paints its own ops alone, not every op of the list tested
    // against it (millions on a large plan, for each of dozens of tiles).
    const std::size_t count = list.Ops.size() - lead;
    const int chunks = int(std::clamp<std::size_t>(count / 4096, 1, std::size_t(Pool->Count()) * 2));
    Buckets.resize(std::size_t(chunks) * tiles);
    for (auto& bucket : Buckets)
        bucket.clear();
    const std::function<void(int)> sort = [&](int chunk) {
        const std::size_t from = lead + count * chunk / chunks, to = lead + count * (chunk + 1) / chunks;
        std::vector<std::uint32_t>* mine = &Buckets[std::size_t(chunk) * tiles];
        // The column (or row) of pixel v: the last edge at or before it.
        const auto slot = [](const std::vector<int>& edges, int v) {
            return int(std::upper_bound(edges.begin() + 1, edges.end() - 1, v) - edges.begin()) - 1;
        };
        for (std::size_t i = from; i < to; ++i) {
            const QRect box = list.Boxes[i] & whole;
            if (box.isEmpty())
                continue;
            const int c0 = slot(xs, box.left()), c1 = slot(xs, box.right());
            const int r0 = slot(ys, box.top()), r1 = slot(ys, box.bottom());
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    mine[r * columns + c].push_back(std::uint32_t(i));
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
