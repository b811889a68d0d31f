// The tiled drawing of the plan picture: TTileDrawer, a fixed set of worker threads that
// paint a drawing's list (DrawList.h) into the picture, tile by tile, each tile by one
// worker clipped to it, and between drawings record the shares of a drawing's walk
// (WalkShares.h).
// Who may touch what: the plan's painter (TMapPainter) fills a list on the drawing's
// thread and hands it over at its End; the tile workers only read the list and write the
// pixels of their own tile. A share's worker reads the objects of its share, their
// measured frames and the drawing's context (RDrawContext: the view, the pictures' pen
// rules, the switches, the sign library as const), all fixed before the shares start, and
// writes only its own painter and list; its failures go to its own trail and come back
// through Run. Neither reaches the plan's cursor lists, its painter, its counters and
// flags, the panels or a global of the program, and no font crosses a thread: a list holds
// logical fonts (with their fine fonts' pixel sizes), each worker builds its own.
// The tiles paint straight into the picture through a rectangle clip: a private image
// per tile would shift the clipping of one-pixel and dashed lines to the tile's edge,
// which moves their pixels, where a rectangle clip on the whole picture leaves them.
#pragma once

#include "engine/draw/DrawList.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TWorkerPool;

// The switch between the two drawings of the plan: the plain one paints each primitive
// as the walk reaches it, on the calling thread (the reference the tests compare with);
// the tiled one records them and paints them on the workers. Process-wide; tiled unless
// set otherwise.
enum class TDrawPath : std::uint8_t { Plain, Tiled };
void SetDrawPath(TDrawPath path);
TDrawPath DrawPath();

// Raises failure, that of a drawing's worker, on the calling thread with trail (the lines
// the worker's guards left in its own trail) as this thread's trail, which the guards it
// passes next append to: a worker short of memory said with the drawing's message, any
// other failure as it is.
[[noreturn]] void RaiseDrawingFailure(const std::exception_ptr& failure, const QStringList& trail);

class TTileDrawer {
public:
    // The one drawer of the process; its workers start with its first drawing and stay.
    static TTileDrawer& Shared();
    ~TTileDrawer();
    TTileDrawer(const TTileDrawer&) = delete;
    TTileDrawer& operator=(const TTileDrawer&) = delete;

    // Paints list over the part area of picture (the whole picture when area is empty),
    // the pixels outside it untouched, and returns when every tile is done. The picture
    // must be Format_RGB32 and stay alive, unshared, until then. meanwhile, when set,
    // runs on the calling thread while the workers paint (after the painting when they
    // do not); it must not touch the picture or the list. Its exception is thrown when
    // the painting is done. A worker that fails (memory for its tile) fails the drawing:
    // Exception with the user's message, once every worker is idle; the pixels of the
    // area are then undefined, nothing else is touched.
    void Draw(const TDrawList& list, QImage& picture, const QRect& area = QRect(),
              const std::function<void()>& meanwhile = nullptr);
    int Workers() const;
    // Runs job(k) for every k in 0..parts-1 on the workers, between drawings (the walk
    // of a drawing on several threads), and meanwhile (when set) on the calling thread;
    // returns when all are done, and throws the first part's exception, else
    // meanwhile's.
    void Run(int parts, const std::function<void(int)>& job, const std::function<void()>& meanwhile = nullptr);

    // ---- For tests ----
    // The grid a drawing is cut into: about tiles tiles, as near square as the area
    // allows, instead of the number the machine's cores call for; 0 goes back to that.
    // Set between drawings.
    void PinTiles(int tiles);
    // The tile numbered tile of each drawing throws std::bad_alloc on its worker, as a
    // tile's painter short of memory would; -1 none.
    void FailTile(int tile);
    // ---- end for tests ----

private:
    struct TPixels {
        uchar* Bits;   // link, not owned
        int Width, Height;
        qsizetype BytesPerLine;
    };
    // One tile's painter: the ops handed to it painted on the calling thread.
    class TTilePainter;
    // Ops from..to-1 of list that meet tile, painted on the calling thread.
    // Captions from the glyph cache when cachedGlyphs.
    // Draw's painting; false when meanwhile was not run beside it.
    bool Paint(const TDrawList& list, QImage& picture, const QRect& area, const std::function<void()>& meanwhile);
    static void PaintTile(const TDrawList& list, const TPixels& picture, const QRect& tile, std::size_t from,
                          std::size_t to, bool cachedGlyphs);
    // The grid of tiles over whole: columns + 1 column edges into xs, and for each column
    // rows + 1 row edges of its own into ys, cut where the ops' estimated work is about
    // even. The ops looked at lie in chunks (chunkFrom(k): the first op of chunk k),
    // weighed on the workers.
    void CutGrid(const TDrawList& list, const QRect& whole, int columns, int rows, int chunks,
                 const std::function<std::size_t(int)>& chunkFrom, std::vector<int>& xs,
                 std::vector<std::vector<int>>& ys);
    TTileDrawer();
    std::unique_ptr<TWorkerPool> Pool;
    std::mutex Drawing;
    int PinnedTiles = 0;   // under Drawing
    int FailingTile = -1;  // under Drawing
    // The ops meeting each tile, in drawing order: Buckets[chunk * tiles + tile] holds
    // those of the chunk-th part of the list. Kept with their room between drawings.
    std::vector<std::vector<std::uint32_t>> Buckets;
};
