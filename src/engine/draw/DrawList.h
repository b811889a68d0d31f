// What one drawing paints, in the order it paints it: every primitive in picture pixels
// with the pen state and the box it needs. The plan's painter fills it through its
// recording sink in the drawing's one serial walk; the tile drawer's workers only read
// it. A list holds logical fonts (with their fine fonts' pixel sizes), never a QFont: no
// font crosses a thread, each worker builds its own.
#pragma once

#include "engine/draw/PenRules.h"
#include "semantics/signs/SymbolsFont.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// The allocator of a list's plain records: a list grown by resize leaves the new records
// uninitialised, for a caller that writes them over whole (AppendAll). Trivial records
// only.
template <class T>
struct TUnclearedAllocator : std::allocator<T> {
    TUnclearedAllocator() = default;
    template <class U>
    TUnclearedAllocator(const TUnclearedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U*) noexcept
    {
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
template <class T>
using TRecords = std::vector<T, TUnclearedAllocator<T>>;

// The lengths of a drawing's recorded lists, to make room for as many at once.
struct RDrawListSizes {
    std::size_t Ops = 0, States = 0, Points = 0, Rings = 0, Rects = 0, Colors = 0, Texts = 0;
};

class TDrawList {
public:
    enum TKind : std::uint8_t {
        kLine,       // two points
        kPolyline,   // Count points
        kPolygon,    // Count points, odd-even
        kPath,       // Count rings from First in Rings, odd-even
        kEllipse,    // Rects[First]
        kCells,      // Rects[First] filled with Colors[Count] in the pen's raster operation
        kFill,       // Rects[First] filled with Colors[Count], copied
        kText,       // Texts[First]
        kImage       // Images[First]
    };
    struct ROp {
        TKind Kind;
        std::uint32_t State;   // into States
        std::uint32_t First;
        std::uint32_t Count;
    };
    struct RText {
        QPoint Anchor;
        QString Text;
        std::uint32_t Font;   // into Fonts
        std::int32_t Escapement;
        QColor Color;
        qreal Scale;          // as the plan's painter set the font: fine pixels per dot
        qreal Ascent;
    };
    struct RImage {
        QRectF Target;
        QImage Picture;
        QRectF Source;
    };
    struct RRing {
        std::uint32_t First, Count;   // into Points
    };

    void Clear();
    bool Empty() const { return Ops.empty(); }
    RDrawListSizes Sizes() const;
    void Reserve(const RDrawListSizes& sizes);
    std::size_t Size() const { return Ops.size(); }

    // The state index of state, a new one only when it differs from the last.
    std::uint32_t State(const TPenState& state);
    void Add(TKind kind, std::uint32_t state, std::uint32_t first, std::uint32_t count, const QRect& box);
    // The number of lf in Fonts. finePixels: the pixel size of its caption font
    // (CaptionFont), when the caller has it; 0 when not.
    std::uint32_t Font(const TLogFont& lf, int finePixels = 0);
    // The caption font of Fonts[index], made on the calling thread (CaptionFontAt).
    QFont FineFont(std::uint32_t index) const;
    // The parts' primitives after this list's, in turn, as if recorded here one after
    // the other;
    // run(n, job) calls job(0) ... job(n - 1), on any threads, and returns when all ended.
    void AppendAll(std::span<const TDrawList> parts,
                   const std::function<void(int, const std::function<void(int)>&)>& run);

    TRecords<ROp> Ops;
    TRecords<QRect> Boxes;   // per op: every pixel it may paint lies inside
    TRecords<TPenState> States;
    TRecords<QPoint> Points;
    TRecords<RRing> Rings;
    TRecords<QRect> Rects;
    TRecords<QColor> Colors;
    std::vector<RText> Texts;
    std::vector<RImage> Images;
    std::vector<TLogFont> Fonts;
    std::vector<int> FinePixels;   // per font: its caption font's pixel size, or 0

private:
    QHash<QString, std::uint32_t> FontIndex;
};
