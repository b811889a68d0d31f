// The captions' glyph masks and shaped texts, and the copying of a caption from them.
// A glyph's mask is taken from Qt's own rasterisation of that glyph under the caption's
// turn and scale; it is placed where Qt places it: at the glyph's position mapped through
// the painter's transform, in Qt's 1/64 pixel fixed point (truncated), the column its
// floor and the row its rounding.
//
// Storage: records in 64 KB slabs (a glyph's mask packed 1 bit a pixel in its tight box,
// a text's characters and shaped run), found through open-addressing tables of 8-byte
// slots (a 32-bit hash, a 32-bit record number). A drawing only adds records; Trim, run
// with no drawing under way, copies what it keeps into fresh slabs.
#include "engine/draw/GlyphCache.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace {

// Qt draws a glyph as an outline, not from its glyph cache, from 64 pixels of height up:
// such captions are left to drawText, with a margin.
constexpr qreal MaxCachedGlyphPixels = 56;
// The scratch picture glyphs are rasterised into, side by side: room for the largest
// glyph the cache takes, at any turn, with its margin.
constexpr int ScratchWidth = 512;
constexpr int ScratchHeight = 320;
// Room left around a glyph's outline box: a set pixel on the box's edge means the box
// did not hold the glyph.
constexpr int GlyphMargin = 3;
// A thread's pending records handed over, when no other thread is handing over, from
// this many up: often enough that the other workers soon find the common glyphs (digits,
// frequent words), seldom enough that they rarely meet the lock taken.
constexpr std::size_t PendingBound = 256;
// Longer captions are left to drawText: their records would not fit a slab.
constexpr int MaxCachedTextLength = 2000;
// What Trim lets the cache hold before older entries go: above the glyphs and captions of
// a large plan's view at 1:2000 (some 200,000 glyphs and 130,000 texts in 12 MB), so that
// a partial redraw, which uses few of them, never costs the view its glyphs.
constexpr std::size_t DefaultBound = std::size_t(16) << 20;

// ---- storage -------------------------------------------------------------------------

constexpr int SlabShift = 14;
constexpr std::uint32_t SlabWords = 1u << SlabShift;   // 64 KB a slab
constexpr std::uint32_t NoRecord = ~0u;

// Records of whole 32-bit words in slabs that never move; a record is named by its
// number (slab << SlabShift | word).
class TSlabs {
public:
    // Room for words words; nullptr, with nothing taken, for a record larger than a slab.
    std::uint32_t* Take(std::uint32_t words, std::uint32_t& ref)
    {
        if (words > SlabWords || Slabs.size() >= (std::size_t(1) << (32 - SlabShift)) - 1)
            return nullptr;
        if (Used + words > SlabWords) {
            Slabs.push_back(std::make_unique<std::uint32_t[]>(SlabWords));
            Used = 0;
        }
        ref = std::uint32_t((Slabs.size() - 1) << SlabShift) | Used;
        std::uint32_t* at = Slabs.back().get() + Used;
        Used += words;
        return at;
    }
    std::uint32_t* At(std::uint32_t ref) const { return Slabs[ref >> SlabShift].get() + (ref & (SlabWords - 1)); }
    std::size_t Bytes() const { return Slabs.size() * SlabWords * 4 + Slabs.capacity() * sizeof(void*); }
    void Swap(TSlabs& other)
    {
        Slabs.swap(other.Slabs);
        std::swap(Used, other.Used);
    }

private:
    std::vector<std::unique_ptr<std::uint32_t[]>> Slabs;
    std::uint32_t Used = SlabWords;
};

// Record numbers by hash, linear probing; a slot's hash is compared before its record.
class TIndex {
public:
    struct RSlot {
        std::uint32_t Hash;
        std::uint32_t Ref;
    };

    template <class Match>
    std::uint32_t Find(std::uint32_t hash, const Match& match) const
    {
        if (Slots.empty())
            return NoRecord;
        const std::size_t mask = Slots.size() - 1;
        for (std::size_t i = Home(hash) & mask;; i = (i + 1) & mask) {
            const RSlot& s = Slots[i];
            if (s.Ref == NoRecord)
                return NoRecord;
            if (s.Hash == hash && match(s.Ref))
                return s.Ref;
        }
    }
    // A record not in the table yet.
    void Insert(std::uint32_t hash, std::uint32_t ref)
    {
        if ((Count + 1) * 5 > Slots.size() * 4)
            Grow();
        Place(hash, ref);
        ++Count;
    }
    std::size_t Size() const { return Count; }
    std::size_t Bytes() const { return Slots.capacity() * sizeof(RSlot); }
    const std::vector<RSlot>& All() const { return Slots; }
    void Clear()
    {
        std::vector<RSlot>().swap(Slots);
        Count = 0;
    }

private:
    static std::size_t Home(std::uint32_t hash) { return std::size_t((hash * 0x9E3779B1u) ^ (hash >> 15)); }
    void Place(std::uint32_t hash, std::uint32_t ref)
    {
        const std::size_t mask = Slots.size() - 1;
        std::size_t i = Home(hash) & mask;
        while (Slots[i].Ref != NoRecord)
            i = (i + 1) & mask;
        Slots[i] = {hash, ref};
    }
    void Grow()
    {
        std::vector<RSlot> old(std::max<std::size_t>(64, Slots.size() * 2), RSlot{0, NoRecord});
        old.swap(Slots);
        for (const RSlot& s : old)
            if (s.Ref != NoRecord)
                Place(s.Hash, s.Ref);
    }

    std::vector<RSlot> Slots;   // a power of two long, or empty
    std::size_t Count = 0;
};

std::uint32_t Mix32(std::uint64_t v)
{
    v = (v ^ (v >> 31)) * 0x7fb5d329728ea185ull;
    v = (v ^ (v >> 27)) * 0x81dadef4bc2dd44dull;
    return std::uint32_t(v ^ (v >> 33));
}

std::uint32_t Words(std::size_t bytes) { return std::uint32_t((bytes + 3) / 4); }

// A glyph's mask: this head, then Height rows of (Width + 7) / 8 bytes, the leftmost
// pixel in the high bit. Left and Top place the box about the glyph's pixel.
struct RMask {
    std::int8_t Left, Top;
    std::uint8_t Width, Height;
    const std::uint8_t* Bits() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
    std::uint32_t Words() const { return 1 + ::Words(std::size_t((Width + 7) / 8) * Height); }
};
static_assert(sizeof(RMask) == 4);

// A glyph that sets no pixel, and one Qt draws otherwise (or whose box would not fit a
// mask): the caption is left to drawText. Neither has a record.
const RMask BlankMask{0, 0, 0, 0};
const RMask LargeMask{0, 0, 0, 0};

// A glyph as Rasterise makes it, before it enters the cache: this head, then its mask.
struct RMadeHead {
    std::uint16_t Glyph;
    std::uint8_t Large, Unused;
    RMask Mask;
    std::uint32_t Words() const { return 1 + Mask.Words(); }
};
static_assert(sizeof(RMadeHead) == 8);

// A text's record: this head, the characters (a byte each when Narrow), then, unless
// Simple, the glyphs, each glyph's position along the baseline from its run's start and the
// runs (first glyph, start), positions in 1/64 pixels of the fine font. Simple: one run
// from 0, a glyph a character, each glyph and distance to the next as the font's
// character table gives them (the usual caption: no kerning or ligature applied). Ours 0:
// a caption left to drawText. Used: the number of the last drawing that drew it.
struct RTextHead {
    std::uint32_t Font;
    std::uint32_t Used;
    std::uint16_t Length, Count;
    std::uint8_t Ours, Narrow, Simple, Runs;
    std::uint32_t CharWords() const { return ::Words(std::size_t(Length) * (Narrow ? 1 : 2)); }
    const std::uint32_t* Chars() const { return reinterpret_cast<const std::uint32_t*>(this + 1); }
    const std::uint16_t* Glyphs() const { return reinterpret_cast<const std::uint16_t*>(Chars() + CharWords()); }
    const std::int32_t* X() const
    {
        return reinterpret_cast<const std::int32_t*>(Chars() + CharWords() + ::Words(std::size_t(Count) * 2));
    }
    const std::int32_t* RunTable() const { return X() + Count; }
    std::uint32_t Words() const
    {
        return 4 + CharWords() +
               (Simple ? 0 : ::Words(std::size_t(Count) * 2) + Count + 2 * std::uint32_t(Runs));
    }
};
static_assert(sizeof(RTextHead) == 16);

// A font's character as simple texts take it: its glyph and the distance to the next
// glyph (Known once a text has shown it).
struct RCharEntry {
    std::uint16_t Glyph;
    bool Known;
    std::int32_t Advance;
};

// A character in a byte when the text is ASCII and basic Cyrillic: -1 otherwise.
int NarrowChar(char16_t c)
{
    if (c < 0x80)
        return c;
    if (c >= 0x400 && c < 0x480)
        return 0x80 + (c - 0x400);
    return -1;
}

bool SameChars(const RTextHead& h, const QString& text)
{
    if (h.Length != text.size())
        return false;
    if (h.Narrow) {
        const auto* c = reinterpret_cast<const std::uint8_t*>(h.Chars());
        for (qsizetype i = 0; i < text.size(); ++i)
            if (NarrowChar(text[i].unicode()) != c[i])
                return false;
        return true;
    }
    return std::memcmp(h.Chars(), text.utf16(), std::size_t(text.size()) * 2) == 0;
}

QString TextOf(const RTextHead& h)
{
    if (!h.Narrow)
        return QString(reinterpret_cast<const QChar*>(h.Chars()), h.Length);
    QString text(h.Length, Qt::Uninitialized);
    const auto* c = reinterpret_cast<const std::uint8_t*>(h.Chars());
    for (int i = 0; i < h.Length; ++i)
        text[i] = QChar(c[i] < 0x80 ? char16_t(c[i]) : char16_t(0x400 + c[i] - 0x80));
    return text;
}

std::uint32_t TextHash(std::uint32_t font, const QString& text) { return Mix32(qHash(text, font) ^ font); }

// Masks by turn and glyph: a slot of 64 bits holds the key whole (the turn's number + 1 in
// 24 bits, the glyph in 16) and the mask's record in 24 bits, or Blank or Large.
class TGlyphIndex {
public:
    static constexpr std::uint32_t MaxTurns = (1u << 24) - 2;
    static constexpr std::uint32_t MaxRef = (1u << 24) - 3;
    static constexpr std::uint32_t Blank = (1u << 24) - 1;
    static constexpr std::uint32_t Large = (1u << 24) - 2;

    // The record, Blank or Large of the glyph; NoRecord when absent.
    std::uint32_t Find(std::uint32_t turn, std::uint16_t glyph) const
    {
        if (Slots.empty())
            return NoRecord;
        const std::uint64_t key = Key(turn, glyph);
        const std::size_t mask = Slots.size() - 1;
        for (std::size_t i = Home(key) & mask;; i = (i + 1) & mask) {
            const std::uint64_t s = Slots[i];
            if (s == 0)
                return NoRecord;
            if ((s >> 24) == key)
                return std::uint32_t(s & 0xffffff);
        }
    }
    // A glyph not in the table yet; ref at most MaxRef, or Blank or Large.
    void Insert(std::uint32_t turn, std::uint16_t glyph, std::uint32_t ref)
    {
        if ((Count + 1) * 5 > Slots.size() * 4)
            Grow();
        Place((Key(turn, glyph) << 24) | ref);
        ++Count;
    }
    // The table rehashed into room for extra more glyphs; empty when it has the room.
    // Built apart, so that the cache's lock need not be held alone for it.
    std::vector<std::uint64_t> Grown(std::size_t extra) const
    {
        std::size_t size = Slots.size();
        while ((Count + extra) * 5 > size * 4)
            size = std::max<std::size_t>(64, size * 2);
        if (size == Slots.size())
            return {};
        std::vector<std::uint64_t> grown(size, 0);
        for (const std::uint64_t s : Slots)
            if (s != 0)
                Place(grown, s);
        return grown;
    }
    // grown: Grown of this table as it is now.
    void Adopt(std::vector<std::uint64_t>& grown) { Slots.swap(grown); }
    static std::uint32_t TurnOf(std::uint64_t slot) { return std::uint32_t(slot >> 40) - 1; }
    static std::uint16_t GlyphOf(std::uint64_t slot) { return std::uint16_t(slot >> 24); }
    static std::uint32_t RefOf(std::uint64_t slot) { return std::uint32_t(slot & 0xffffff); }
    std::size_t Size() const { return Count; }
    std::size_t Bytes() const { return Slots.capacity() * sizeof(std::uint64_t); }
    const std::vector<std::uint64_t>& All() const { return Slots; }   // 0: an empty slot
    void Clear()
    {
        std::vector<std::uint64_t>().swap(Slots);
        Count = 0;
    }

private:
    static std::uint64_t Key(std::uint32_t turn, std::uint16_t glyph) { return (std::uint64_t(turn + 1) << 16) | glyph; }
    static std::size_t Home(std::uint64_t key) { return Mix32(key); }
    static void Place(std::vector<std::uint64_t>& table, std::uint64_t slot)
    {
        const std::size_t mask = table.size() - 1;
        std::size_t i = Home(slot >> 24) & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
    void Place(std::uint64_t slot) { Place(Slots, slot); }
    void Grow()
    {
        std::vector<std::uint64_t> old(std::max<std::size_t>(64, Slots.size() * 2), 0);
        old.swap(Slots);
        for (const std::uint64_t s : old)
            if (s != 0)
                Place(s);
    }

    std::vector<std::uint64_t> Slots;   // a power of two long, or empty
    std::size_t Count = 0;
};

// ---- shaping and rasterising ---------------------------------------------------------

std::int32_t Fixed64(qreal v) { return std::int32_t(std::lround(v * 64)); }

// A caption shaped as drawText shapes it: its glyphs with their positions along the
// baseline, each with the start of its run. Ours false: a caption the cache leaves to
// drawText.
struct RShaped {
    bool Ours = false;
    std::vector<std::uint16_t> Glyphs;
    std::vector<std::int32_t> X;                               // from the run's start
    std::vector<std::pair<std::uint32_t, std::int32_t>> Runs;   // first glyph, start
};

RShaped Shape(const QString& text, const QFont& font, const QRawFont& own)
{
    RShaped shaped;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.isHighSurrogate() || c.isLowSurrogate())
            return shaped;
    if (font.underline() || font.strikeOut() || font.overline())
        return shaped;
    QTextLayout layout(text, font);
    // The glyphs of the line's layout kept for glyphRuns, which shapes the text anew
    // otherwise: the same glyphs and positions, shaped once.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return shaped;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.isEmpty())
            continue;
        if (!(run.rawFont() == own) || run.isRightToLeft() || run.overline() || run.underline() || run.strikeOut() ||
            positions.size() != glyphs.size())
            return RShaped();
        const qreal baseline = positions.front().y();
        const std::int32_t origin = Fixed64(positions.front().x());
        shaped.Runs.emplace_back(std::uint32_t(shaped.Glyphs.size()), origin);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (positions[i].y() != baseline || glyphs[i] > 0xffff)
                return RShaped();
            shaped.Glyphs.push_back(std::uint16_t(glyphs[i]));
            shaped.X.push_back(Fixed64(positions[i].x()) - origin);
        }
    }
    if (shaped.Glyphs.size() > 0xffff || shaped.Runs.size() > 0xff)
        return RShaped();
    shaped.Ours = true;
    return shaped;
}

QTransform CaptionTransform(qreal x, qreal y, const TGlyphCache::RCaption& c)
{
    QTransform t;
    t.translate(x, y);
    t.rotate(-c.Escapement / 10.0);
    t.scale(1 / c.Scale, 1 / c.Scale);
    return t;
}

// The scratch picture of this thread, white.
QImage& Scratch()
{
    thread_local QImage scratch;
    if (scratch.isNull()) {
        scratch = QImage(ScratchWidth, ScratchHeight, QImage::Format_RGB32);
        scratch.fill(Qt::white);
    }
    return scratch;
}

// Glyph records made by one rasterisation, in one buffer, before they enter the cache.
struct RMade {
    std::vector<std::uint32_t> Words;
    std::vector<std::uint32_t> At;   // each glyph's record in Words, in the order asked
};

void Extract(const QImage& scratch, const QRect& box, const QPoint& origin, std::uint16_t glyph, RMade& made,
             bool& dirty)
{
    int left = box.right() + 1, right = box.left() - 1, top = box.bottom() + 1, bottom = box.top() - 1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = box.left(); x <= box.right(); ++x)
            if (row[x] != 0xffffffffu) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // Any set pixel on the box's border: the outline box did not hold the glyph.
    const bool spilled = right >= left && (left == box.left() || right == box.right() || top == box.top() ||
                                           bottom == box.bottom());
    RMadeHead head{};
    head.Glyph = glyph;
    if (right >= left && !spilled) {
        const int l = left - origin.x(), t = top - origin.y(), w = right - left + 1, h = bottom - top + 1;
        if (l < -128 || l > 127 || t < -128 || t > 127 || w > 255 || h > 255) {
            head.Large = 1;
        } else {
            head.Mask = {std::int8_t(l), std::int8_t(t), std::uint8_t(w), std::uint8_t(h)};
        }
    }
    if (spilled) {
        head.Large = 1;
        dirty = true;   // pixels may lie beyond the box too
    }
    made.At.push_back(std::uint32_t(made.Words.size()));
    const std::size_t at = made.Words.size();
    made.Words.resize(at + head.Words(), 0);
    std::memcpy(&made.Words[at], &head, sizeof(head));
    if (head.Mask.Width > 0) {
        auto* bits = reinterpret_cast<std::uint8_t*>(&made.Words[at + 2]);
        const int stride = (head.Mask.Width + 7) / 8;
        for (int y = top; y <= bottom; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            std::uint8_t* out = bits + std::size_t(y - top) * stride;
            for (int x = left; x <= right; ++x)
                if (row[x] != 0xffffffffu)
                    out[(x - left) >> 3] |= std::uint8_t(0x80 >> ((x - left) & 7));
        }
    }
}

// The glyphs of raw rasterised by Qt under the caption's turn and scale, side by side in
// one glyph run (as many runs as the scratch needs), each mask taken about the pixel Qt
// places its glyph at.
void Rasterise(const QRawFont& raw, const std::vector<std::uint16_t>& glyphs, const TGlyphCache::RCaption& c,
               RMade& made)
{
    made.Words.clear();
    made.At.clear();
    QImage& scratch = Scratch();
    // Glyph positions are given before the transform: each is the point the transform
    // maps to the glyph's pixel, with the column 1/128 pixel in and the row a quarter
    // pixel down, so Qt's truncation and rounding land on that pixel whichever way the
    // arithmetic errs.
    const QTransform t = CaptionTransform(GlyphMargin, GlyphMargin, c);
    const QTransform back = t.inverted();
    const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    struct RCell {
        std::size_t Index;
        QRect Box;
        QPoint Origin;
    };
    std::vector<RCell> cells;
    std::size_t next = 0;
    while (next < glyphs.size()) {
        // Lay out cells in rows until the scratch is full.
        cells.clear();
        int x = 0, y = 0, rowHeight = 0;
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (; next < glyphs.size(); ++next) {
            const QRect box = linear.mapRect(raw.boundingRect(glyphs[next]))
                                  .translated(0, 0.25)
                                  .toAlignedRect()
                                  .adjusted(-GlyphMargin, -GlyphMargin, GlyphMargin, GlyphMargin);
            if (box.width() > ScratchWidth || box.height() > ScratchHeight) {
                cells.push_back({next, QRect(), QPoint()});   // too large for the cache
                continue;
            }
            if (x + box.width() > ScratchWidth) {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            if (y + box.height() > ScratchHeight)
                break;
            const QPoint origin(x - box.left(), y - box.top());
            cells.push_back({next, box.translated(origin), origin});
            indexes.push_back(glyphs[next]);
            positions.push_back(back.map(QPointF(origin.x() + 1.0 / 128, origin.y() + 0.25)));
            x += box.width();
            rowHeight = std::max(rowHeight, box.height());
        }
        if (!indexes.isEmpty()) {
            QPainter p(&scratch);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setPen(Qt::black);
            p.setTransform(t);
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            p.drawGlyphRun(QPointF(0, 0), run);
        }
        bool dirty = false;
        for (const RCell& cell : cells) {
            if (cell.Box.isNull()) {
                RMadeHead head{};
                head.Glyph = glyphs[cell.Index];
                head.Large = 1;
                made.At.push_back(std::uint32_t(made.Words.size()));
                made.Words.resize(made.Words.size() + head.Words(), 0);
                std::memcpy(&made.Words[made.At.back()], &head, sizeof(head));
                continue;
            }
            Extract(scratch, cell.Box, cell.Origin, glyphs[cell.Index], made, dirty);
            for (int yy = cell.Box.top(); yy <= cell.Box.bottom(); ++yy)
                std::fill_n(reinterpret_cast<QRgb*>(scratch.scanLine(yy)) + cell.Box.left(), cell.Box.width(),
                            0xffffffffu);
        }
        if (dirty)
            scratch.fill(Qt::white);
    }
}

// What one thread's captions made while its batch is open (texts shaped, glyphs
// rasterised), kept for that thread alone until it is handed to the shared cache in one
// go: workers adding each text and glyph under the cache's lock on their own queued on
// it, at a new scale, for longer than the shaping and rasterising took. Its records are
// whole in themselves (nothing in them points into the shared cache), so they stay good
// whatever Trim or Clear do meanwhile.
struct RPending {
    struct RText {
        std::uint32_t Hash, Font;
        QString Text;
        RShaped Shaped;
    };
    struct RGlyph {
        std::uint64_t Turn;   // the turn's key: font and escapement
        std::uint16_t Glyph;
        std::uint32_t At;     // its record, as Rasterise makes it, in Words
    };
    std::vector<RText> Texts;
    std::unordered_multimap<std::uint32_t, std::uint32_t> TextAt;   // Texts by hash
    std::vector<RGlyph> Glyphs;
    std::unordered_multimap<std::uint64_t, std::uint32_t> GlyphAt;   // Glyphs by GlyphHash
    std::vector<std::uint32_t> Words;
    // The raw fonts of the open batch by font number: Qt's lookup of a font's engine
    // takes a lock of its own, shared by every thread.
    std::vector<std::pair<std::uint32_t, QRawFont>> Raw;
    int Open = 0;   // batches open on the thread

    static std::uint64_t GlyphHash(std::uint64_t turn, std::uint16_t glyph)
    {
        return (std::uint64_t(Mix32(turn)) << 16) ^ glyph;
    }
    std::size_t Count() const { return Texts.size() + Glyphs.size(); }

    const RShaped* FindText(std::uint32_t hash, std::uint32_t font, const QString& text) const
    {
        for (auto [at, end] = TextAt.equal_range(hash); at != end; ++at) {
            const RText& t = Texts[at->second];
            if (t.Font == font && t.Text == text)
                return &t.Shaped;
        }
        return nullptr;
    }
    const RShaped* AddText(std::uint32_t hash, std::uint32_t font, const QString& text, RShaped shaped)
    {
        TextAt.emplace(hash, std::uint32_t(Texts.size()));
        Texts.push_back({hash, font, text, std::move(shaped)});
        return &Texts.back().Shaped;
    }

    // The glyph's mask, Blank or Large; nullptr when absent. Good until the next AddGlyphs.
    const RMask* FindGlyph(std::uint64_t turn, std::uint16_t glyph) const
    {
        for (auto [at, end] = GlyphAt.equal_range(GlyphHash(turn, glyph)); at != end; ++at) {
            const RGlyph& g = Glyphs[at->second];
            if (g.Turn != turn || g.Glyph != glyph)
                continue;
            RMadeHead head;
            std::memcpy(&head, &Words[g.At], sizeof(head));
            if (head.Large)
                return &LargeMask;
            if (head.Mask.Width == 0)
                return &BlankMask;
            return reinterpret_cast<const RMask*>(&Words[g.At + 1]);
        }
        return nullptr;
    }
    void AddGlyphs(std::uint64_t turn, const RMade& made)
    {
        const auto base = std::uint32_t(Words.size());
        Words.insert(Words.end(), made.Words.begin(), made.Words.end());
        for (const std::uint32_t at : made.At) {
            RMadeHead head;
            std::memcpy(&head, &made.Words[at], sizeof(head));
            GlyphAt.emplace(GlyphHash(turn, head.Glyph), std::uint32_t(Glyphs.size()));
            Glyphs.push_back({turn, head.Glyph, base + at});
        }
    }

    const QRawFont& RawFont(std::uint32_t font, const QFont& qfont)
    {
        for (const auto& [id, raw] : Raw)
            if (id == font)
                return raw;
        Raw.emplace_back(font, QRawFont::fromFont(qfont));
        return Raw.back().second;
    }

    // The records gone, their room kept for the next ones.
    void Drop()
    {
        Texts.clear();
        TextAt.clear();
        Glyphs.clear();
        GlyphAt.clear();
        Words.clear();
    }
};

RPending& Pending()
{
    thread_local RPending pending;
    return pending;
}

}  // namespace

QString LogFontKey(const TLogFont& lf)
{
    return lf.FaceName + QLatin1Char('|') + QString::number(lf.Height) + QLatin1Char('|') +
           QString::number(lf.Weight) + QLatin1Char('|') + QString::number(lf.Italic) +
           QString::number(lf.Underline) + QString::number(lf.StrikeOut);
}

// Texts and glyphs under one lock. Lookups take it shared, additions alone; records never
// move while a drawing may hold them (only Trim and Clear, between drawings, do that).
// The last-used numbers are written under the shared lock, atomically.
struct TGlyphCache::TData {
    mutable std::shared_mutex Mutex;
    // The fonts' numbers, under a lock of their own: each worker asks for them as it
    // meets a font, and taking the cache's lock alone for that stopped every caption.
    std::mutex FontMutex;
    QHash<QString, std::uint32_t> FontIds;
    TSlabs Slabs;
    TIndex TextIndex;
    TGlyphIndex GlyphIndex;
    // The simple texts' characters by font and character (a font's number stands for the
    // turn there), as numbers in Chars.
    TGlyphIndex CharIndex;
    std::vector<RCharEntry> Chars;
    // A turn: one font at one escapement, numbered for the glyphs' keys.
    std::unordered_map<std::uint64_t, std::uint32_t> TurnIds;
    std::vector<std::uint64_t> TurnKeys;
    std::vector<std::uint32_t> TurnUsed;
    std::uint32_t Drawing = 1;   // the number of the drawing under way
    // Threads hand their pending records over one at a time, so that the glyph table can be
    // grown for them under the shared lock: no other thread adds to it meanwhile.
    std::mutex HandOverMutex;
    std::uint64_t Changes = 0;   // of GlyphIndex other than by handing over (Trim, Clear)
    std::size_t Bound = DefaultBound;

    static std::uint64_t TurnKey(std::uint32_t font, std::int32_t escapement)
    {
        return (std::uint64_t(font) << 32) | std::uint32_t(escapement);
    }

    const RTextHead* Text(std::uint32_t ref) const { return reinterpret_cast<const RTextHead*>(Slabs.At(ref)); }
    const RMask* Mask(std::uint32_t ref) const
    {
        if (ref == TGlyphIndex::Blank)
            return &BlankMask;
        if (ref == TGlyphIndex::Large)
            return &LargeMask;
        return reinterpret_cast<const RMask*>(Slabs.At(ref));
    }

    const RTextHead* FindText(std::uint32_t hash, std::uint32_t font, const QString& text) const
    {
        const std::uint32_t ref = TextIndex.Find(hash, [&](std::uint32_t r) {
            const RTextHead* h = Text(r);
            return h->Font == font && SameChars(*h, text);
        });
        return ref == NoRecord ? nullptr : Text(ref);
    }

    std::uint32_t FindTurn(std::uint64_t key) const
    {
        const auto found = TurnIds.find(key);
        return found == TurnIds.end() ? NoRecord : found->second;
    }

    const RMask* FindGlyph(std::uint32_t turn, std::uint16_t glyph) const
    {
        const std::uint32_t ref = GlyphIndex.Find(turn, glyph);
        return ref == NoRecord ? nullptr : Mask(ref);
    }

    void Stamp(std::uint32_t& used) const
    {
        std::atomic_ref<std::uint32_t> stamp(used);
        if (stamp.load(std::memory_order_relaxed) != Drawing)
            stamp.store(Drawing, std::memory_order_relaxed);
    }

    // Under the lock held alone: whether the shaped text is simple in font, its
    // characters' entries made or completed on the way (an entry, once set, never changes).
    bool Simple(std::uint32_t font, const QString& text, const RShaped& shaped)
    {
        if (!shaped.Ours || font >= TGlyphIndex::MaxTurns || shaped.Runs.size() != 1 || shaped.Runs[0].second != 0 ||
            shaped.Runs[0].first != 0 || shaped.Glyphs.size() != std::size_t(text.size()))
            return false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const std::uint16_t c = text[i].unicode();
            const bool last = i + 1 == text.size();
            const std::int32_t advance = last ? 0 : shaped.X[i + 1] - shaped.X[i];
            if (shaped.X[i] != (i == 0 ? 0 : shaped.X[i - 1] + Chars[CharIndex.Find(font, text[i - 1].unicode())].Advance))
                return false;
            std::uint32_t at = CharIndex.Find(font, c);
            if (at == NoRecord) {
                if (Chars.size() >= TGlyphIndex::MaxRef)
                    return false;
                at = std::uint32_t(Chars.size());
                Chars.push_back({shaped.Glyphs[i], !last, advance});
                CharIndex.Insert(font, c, at);
            }
            RCharEntry& e = Chars[at];
            if (e.Glyph != shaped.Glyphs[i])
                return false;
            if (!last && !e.Known) {
                e.Known = true;
                e.Advance = advance;
            }
            if (!last && e.Advance != advance)
                return false;
        }
        return true;
    }

    // Under the lock held alone.
    const RTextHead* AddText(std::uint32_t hash, std::uint32_t font, const QString& text, const RShaped& shaped)
    {
        bool narrow = true;
        for (const QChar c : text)
            narrow = narrow && NarrowChar(c.unicode()) >= 0;
        RTextHead head{};
        head.Font = font;
        head.Used = Drawing;
        head.Length = std::uint16_t(text.size());
        head.Ours = shaped.Ours ? 1 : 0;
        head.Narrow = narrow ? 1 : 0;
        head.Simple = Simple(font, text, shaped) ? 1 : 0;
        head.Count = std::uint16_t(shaped.Glyphs.size());
        head.Runs = std::uint8_t(shaped.Runs.size());
        std::uint32_t ref = 0;
        std::uint32_t* at = Slabs.Take(head.Words(), ref);
        if (!at)
            return nullptr;
        std::memset(at, 0, std::size_t(head.Words()) * 4);
        std::memcpy(at, &head, sizeof(head));
        auto* h = reinterpret_cast<RTextHead*>(at);
        if (narrow) {
            auto* c = reinterpret_cast<std::uint8_t*>(at + 4);
            for (qsizetype i = 0; i < text.size(); ++i)
                c[i] = std::uint8_t(NarrowChar(text[i].unicode()));
        } else {
            std::memcpy(at + 4, text.utf16(), std::size_t(text.size()) * 2);
        }
        if (!head.Simple) {
            if (!shaped.Glyphs.empty())
                std::memcpy(const_cast<std::uint16_t*>(h->Glyphs()), shaped.Glyphs.data(), shaped.Glyphs.size() * 2);
            if (!shaped.X.empty())
                std::memcpy(const_cast<std::int32_t*>(h->X()), shaped.X.data(), shaped.X.size() * 4);
            auto* runs = const_cast<std::int32_t*>(h->RunTable());
            for (std::size_t i = 0; i < shaped.Runs.size(); ++i) {
                runs[2 * i] = std::int32_t(shaped.Runs[i].first);
                runs[2 * i + 1] = shaped.Runs[i].second;
            }
        }
        TextIndex.Insert(hash, ref);
        return h;
    }

    // Under the lock: the glyphs, positions and runs of an Ours text into run.
    void Expand(const RTextHead& h, RShaped& run) const
    {
        run.Glyphs.resize(h.Count);
        run.X.resize(h.Count);
        run.Runs.clear();
        if (!h.Simple) {
            std::copy_n(h.Glyphs(), h.Count, run.Glyphs.begin());
            std::copy_n(h.X(), h.Count, run.X.begin());
            for (std::uint32_t r = 0; r < h.Runs; ++r)
                run.Runs.emplace_back(std::uint32_t(h.RunTable()[2 * r]), h.RunTable()[2 * r + 1]);
            return;
        }
        run.Runs.emplace_back(0, 0);
        const auto* narrow = reinterpret_cast<const std::uint8_t*>(h.Chars());
        const auto* wide = reinterpret_cast<const char16_t*>(h.Chars());
        std::int32_t x = 0;
        for (std::uint32_t i = 0; i < h.Count; ++i) {
            const char16_t c = h.Narrow ? (narrow[i] < 0x80 ? char16_t(narrow[i]) : char16_t(0x400 + narrow[i] - 0x80))
                                        : wide[i];
            const RCharEntry& e = Chars[CharIndex.Find(h.Font, c)];
            run.Glyphs[i] = e.Glyph;
            run.X[i] = x;
            x += e.Advance;
        }
    }

    // Under the lock held alone: the turn's number, made if new (NoRecord when no more
    // can be numbered).
    std::uint32_t AddTurn(std::uint64_t key)
    {
        const std::uint32_t found = FindTurn(key);
        if (found != NoRecord)
            return found;
        if (TurnKeys.size() >= TGlyphIndex::MaxTurns)
            return NoRecord;
        const auto id = std::uint32_t(TurnKeys.size());
        TurnKeys.push_back(key);
        TurnUsed.push_back(Drawing);
        TurnIds.emplace(key, id);
        return id;
    }

    // Under the lock held alone: a glyph made by Rasterise, for turn; nullptr when the
    // slabs are too full to number its record.
    const RMask* AddGlyph(std::uint32_t turn, const std::uint32_t* made)
    {
        RMadeHead head;
        std::memcpy(&head, made, sizeof(head));
        std::uint32_t ref = head.Large ? TGlyphIndex::Large : TGlyphIndex::Blank;
        if (!head.Large && head.Mask.Width > 0) {
            std::uint32_t* at = Slabs.Take(head.Mask.Words(), ref);
            if (!at || ref > TGlyphIndex::MaxRef)
                return nullptr;
            std::memcpy(at, made + 1, std::size_t(head.Mask.Words()) * 4);
        }
        GlyphIndex.Insert(turn, head.Glyph, ref);
        return Mask(ref);
    }

    std::size_t Bytes() const
    {
        return Slabs.Bytes() + TextIndex.Bytes() + GlyphIndex.Bytes() + CharIndex.Bytes() +
               Chars.capacity() * sizeof(RCharEntry) +
               TurnIds.size() * (sizeof(std::uint64_t) + sizeof(std::uint32_t) + 2 * sizeof(void*)) +
               TurnIds.bucket_count() * sizeof(void*) + TurnKeys.capacity() * sizeof(std::uint64_t) +
               TurnUsed.capacity() * sizeof(std::uint32_t);
    }

    void ClearAll()
    {
        ++Changes;
        TSlabs none;
        Slabs.Swap(none);
        TextIndex.Clear();
        GlyphIndex.Clear();
        CharIndex.Clear();
        std::vector<RCharEntry>().swap(Chars);
        std::unordered_map<std::uint64_t, std::uint32_t>().swap(TurnIds);
        std::vector<std::uint64_t>().swap(TurnKeys);
        std::vector<std::uint32_t>().swap(TurnUsed);
    }

    // Under the lock held alone: what a thread's batch made, where the cache lacks it
    // still (another thread may have added the same meanwhile). What can no longer be
    // numbered is left out; it is made again when next needed.
    void Publish(const RPending& p)
    {
        for (const RPending::RText& t : p.Texts)
            if (!FindText(t.Hash, t.Font, t.Text) && !AddText(t.Hash, t.Font, t.Text, t.Shaped))
                break;
        for (const RPending::RGlyph& g : p.Glyphs) {
            const std::uint32_t turn = AddTurn(g.Turn);
            if (turn == NoRecord)
                break;
            if (!FindGlyph(turn, g.Glyph) && !AddGlyph(turn, &p.Words[g.At]))
                break;
        }
    }

    // p's records published, then dropped, without the cache's lock held; wait: whether to
    // wait for the locks (otherwise nothing is done when another thread holds one). The
    // glyph table is grown for them beforehand under the shared lock: a large table takes
    // milliseconds to grow, for which the lock held alone stopped every worker's captions.
    // Run from destructors, so a failure (memory) only drops them: a cache may lose
    // entries.
    void HandOver(RPending& p, bool wait) noexcept
    {
        std::unique_lock handing(HandOverMutex, std::defer_lock);
        if (wait)
            handing.lock();
        else if (!handing.try_lock())
            return;
        try {
            std::vector<std::uint64_t> grown;
            std::uint64_t changes = 0;
            {
                std::shared_lock lock(Mutex);
                changes = Changes;
                grown = GlyphIndex.Grown(p.Glyphs.size());
            }
            std::unique_lock lock(Mutex);
            if (!grown.empty() && changes == Changes)
                GlyphIndex.Adopt(grown);
            Publish(p);
        } catch (...) {
        }
        p.Drop();
    }

    void Keep(std::uint32_t lastDrawing, std::size_t target);
};

// Keeps what the last drawing used, then the most recently used texts and turns while the
// cache stays within target, copied into fresh slabs; the rest goes.
void TGlyphCache::TData::Keep(std::uint32_t lastDrawing, std::size_t target)
{
    struct RItem {
        std::uint32_t Used;
        bool Turn;
        std::uint32_t Id;      // a turn's number, a text's record
        std::size_t Bytes;
    };
    std::vector<RItem> items;
    std::vector<std::size_t> turnBytes(TurnKeys.size(), 0);
    for (const std::uint64_t s : GlyphIndex.All())
        if (s != 0)
            turnBytes[TGlyphIndex::TurnOf(s)] += 14 + (TGlyphIndex::RefOf(s) <= TGlyphIndex::MaxRef
                                                           ? Mask(TGlyphIndex::RefOf(s))->Words() * 4
                                                           : 0);
    for (std::uint32_t t = 0; t < TurnKeys.size(); ++t)
        items.push_back({TurnUsed[t], true, t, turnBytes[t] + 48});
    for (const TIndex::RSlot& s : TextIndex.All())
        if (s.Ref != NoRecord) {
            const RTextHead* h = Text(s.Ref);
            items.push_back({h->Used, false, s.Ref, h->Words() * 4 + 10});
        }
    std::stable_sort(items.begin(), items.end(), [](const RItem& a, const RItem& b) { return a.Used > b.Used; });
    std::vector<char> keepTurn(TurnKeys.size(), 0);
    std::vector<std::uint32_t> keptTexts;
    std::size_t total = 0, all = 0;
    for (const RItem& item : items)
        all += item.Bytes;
    for (const RItem& item : items) {
        if (item.Used != lastDrawing && total + item.Bytes > target)
            break;
        total += item.Bytes;
        if (item.Turn)
            keepTurn[item.Id] = 1;
        else
            keptTexts.push_back(item.Id);
    }
    // Little to let go (the last drawing alone fills the bound): not worth the copying,
    // which would come again at every drawing.
    if (total > all / 8 * 7)
        return;
    // Copied into fresh storage, the turns numbered anew.
    TSlabs slabs;
    TIndex texts;
    TGlyphIndex glyphs;
    TGlyphIndex charIndex;
    std::vector<RCharEntry> chars;
    for (const std::uint32_t ref : keptTexts) {
        const RTextHead* h = Text(ref);
        std::uint32_t to = 0;
        std::uint32_t* at = slabs.Take(h->Words(), to);
        std::memcpy(at, h, std::size_t(h->Words()) * 4);
        const QString text = TextOf(*h);
        texts.Insert(TextHash(h->Font, text), to);
        // A simple text's characters go with it.
        if (h->Simple)
            for (const QChar c : text)
                if (charIndex.Find(h->Font, c.unicode()) == NoRecord) {
                    charIndex.Insert(h->Font, c.unicode(), std::uint32_t(chars.size()));
                    chars.push_back(Chars[CharIndex.Find(h->Font, c.unicode())]);
                }
    }
    std::swap(CharIndex, charIndex);
    Chars.swap(chars);
    std::vector<std::uint32_t> renumber(TurnKeys.size(), NoRecord);
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> used;
    std::unordered_map<std::uint64_t, std::uint32_t> ids;
    for (std::uint32_t t = 0; t < TurnKeys.size(); ++t)
        if (keepTurn[t]) {
            renumber[t] = std::uint32_t(keys.size());
            ids.emplace(TurnKeys[t], renumber[t]);
            keys.push_back(TurnKeys[t]);
            used.push_back(TurnUsed[t]);
        }
    // A mask whose new record could not be numbered goes (it is rasterised again).
    for (const std::uint64_t s : GlyphIndex.All()) {
        if (s == 0 || renumber[TGlyphIndex::TurnOf(s)] == NoRecord)
            continue;
        std::uint32_t ref = TGlyphIndex::RefOf(s);
        if (ref <= TGlyphIndex::MaxRef) {
            const RMask* m = Mask(ref);
            std::uint32_t* at = slabs.Take(m->Words(), ref);
            if (!at || ref > TGlyphIndex::MaxRef)
                continue;
            std::memcpy(at, m, std::size_t(m->Words()) * 4);
        }
        glyphs.Insert(renumber[TGlyphIndex::TurnOf(s)], TGlyphIndex::GlyphOf(s), ref);
    }
    ++Changes;
    Slabs.Swap(slabs);
    std::swap(TextIndex, texts);
    std::swap(GlyphIndex, glyphs);
    TurnIds.swap(ids);
    TurnKeys.swap(keys);
    TurnUsed.swap(used);
}

TGlyphCache::TGlyphCache() : D(std::make_unique<TData>()) {}
TGlyphCache::~TGlyphCache() = default;

TGlyphCache& TGlyphCache::Shared()
{
    static TGlyphCache cache;
    return cache;
}

TGlyphCache::TBatch::TBatch(TGlyphCache& cache) : Cache(cache) { ++Pending().Open; }

TGlyphCache::TBatch::~TBatch()
{
    RPending& pending = Pending();
    if (--pending.Open > 0)
        return;
    if (pending.Count() > 0)
        Cache.D->HandOver(pending, true);
    pending.Raw.clear();
}

std::uint32_t TGlyphCache::FontId(const TLogFont& lf)
{
    const QString key = LogFontKey(lf);
    std::lock_guard lock(D->FontMutex);
    const auto found = D->FontIds.constFind(key);
    if (found != D->FontIds.constEnd())
        return found.value();
    const auto id = std::uint32_t(D->FontIds.size());
    D->FontIds.insert(key, id);
    return id;
}

bool TGlyphCache::Draw(uchar* bits, int width, int height, qsizetype bytesPerLine, const QRect& clip,
                       const QFont& font, std::uint32_t fontId, const RCaption& caption)
{
    if (qAlpha(caption.Color) != 255 || !(caption.Scale > 0) || caption.Text == nullptr)
        return false;
    if (font.pixelSize() <= 0 || font.pixelSize() / caption.Scale >= MaxCachedGlyphPixels)
        return false;
    const QString& text = *caption.Text;
    if (text.size() > MaxCachedTextLength)
        return false;
    const QRect area = clip & QRect(0, 0, width, height);
    const std::uint32_t textHash = TextHash(fontId, text);
    const std::uint64_t turnKey = TData::TurnKey(fontId, caption.Escapement);
    // What this caption makes goes to the thread's pending records; outside a batch they
    // are handed to the cache when the caption is done, inside one now and then, when no
    // other thread is handing over, and whole when the batch closes. Handed over only
    // once the caption is painted: its glyphs may be pending ones.
    RPending& pending = Pending();
    struct THandOver {
        TData& D;
        RPending& Pending;
        ~THandOver()
        {
            if (Pending.Count() > 0 && (Pending.Open == 0 || Pending.Count() >= PendingBound))
                D.HandOver(Pending, Pending.Open == 0);
        }
    } handOver{*D, pending};
    // The caption's glyphs; those missing rasterised here, all in one go.
    thread_local std::vector<const RMask*> glyphs;
    thread_local std::vector<std::uint16_t> missing;
    thread_local RMade made;
    thread_local RShaped run;
    glyphs.clear();
    missing.clear();
    // The raw font, asked of Qt once a caption at most (once a batch in a batch): a new
    // text is mostly one with new glyphs too.
    QRawFont raw;
    const auto rawFont = [&]() -> const QRawFont& {
        if (pending.Open > 0)
            return pending.RawFont(fontId, font);
        if (!raw.isValid())
            raw = QRawFont::fromFont(font);
        return raw;
    };
    // Under the shared lock: the glyphs of run the cache holds at the caption's turn.
    const auto findGlyphs = [&] {
        glyphs.assign(run.Glyphs.size(), nullptr);
        const std::uint32_t turn = D->FindTurn(turnKey);
        if (turn == NoRecord)
            return;
        D->Stamp(D->TurnUsed[turn]);
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            glyphs[i] = D->FindGlyph(turn, run.Glyphs[i]);
    };
    bool ours = false, known = false;
    {
        std::shared_lock lock(D->Mutex);
        if (const RTextHead* shaped = D->FindText(textHash, fontId, text)) {
            known = true;
            D->Stamp(const_cast<RTextHead*>(shaped)->Used);
            ours = shaped->Ours != 0;
            if (ours) {
                D->Expand(*shaped, run);
                findGlyphs();
            }
        }
    }
    if (!known) {
        const RShaped* shaped = pending.FindText(textHash, fontId, text);
        if (!shaped)
            shaped = pending.AddText(textHash, fontId, text, Shape(text, font, rawFont()));
        ours = shaped->Ours;
        if (ours) {
            run = *shaped;
            std::shared_lock lock(D->Mutex);
            findGlyphs();
        }
    }
    if (!ours)
        return false;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const std::uint16_t g = run.Glyphs[i];
        if (!glyphs[i] && !pending.FindGlyph(turnKey, g) && std::find(missing.begin(), missing.end(), g) == missing.end())
            missing.push_back(g);
    }
    if (!missing.empty()) {
        Rasterise(rawFont(), missing, caption, made);
        pending.AddGlyphs(turnKey, made);
    }
    // Pending masks taken only now: adding glyphs may move them.
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        if (!glyphs[i])
            glyphs[i] = pending.FindGlyph(turnKey, run.Glyphs[i]);
    for (const RMask* g : glyphs)
        if (g == &LargeMask)
            return false;
    // Each glyph at its position mapped as Qt maps it: the run's start, then the glyph's
    // distance from it along the baseline.
    const QRgb pixel = 0xff000000u | caption.Color;
    std::size_t nextRun = 0;
    QTransform start;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (nextRun < run.Runs.size() && run.Runs[nextRun].first == i) {
            start = CaptionTransform(caption.Anchor.x(), caption.Anchor.y(), caption);
            start.translate(run.Runs[nextRun].second / 64.0, caption.Ascent);
            ++nextRun;
        }
        const QPointF at = QPointF(run.X[i] / 64.0, 0) * start;
        if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::abs(at.x()) > 1e8 || std::abs(at.y()) > 1e8)
            continue;
        const RMask& g = *glyphs[i];
        if (g.Width == 0)
            continue;
        const auto fx = std::int32_t(at.x() * 64);
        const auto fy = std::int32_t(at.y() * 64);
        const int left = (fx >> 6) + g.Left;
        const int top = ((fy + 32) >> 6) + g.Top;
        const QRect painted = QRect(left, top, g.Width, g.Height) & area;
        if (painted.isEmpty())
            continue;
        const int stride = (g.Width + 7) / 8;
        for (int y = painted.top(); y <= painted.bottom(); ++y) {
            const std::uint8_t* mask = g.Bits() + std::size_t(y - top) * stride;
            auto* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
            for (int x = painted.left(); x <= painted.right(); ++x) {
                const int k = x - left;
                if (mask[k >> 3] & (0x80 >> (k & 7)))
                    row[x] = pixel;
            }
        }
    }
    return true;
}

void TGlyphCache::Trim()
{
    std::unique_lock lock(D->Mutex);
    const std::uint32_t last = D->Drawing;
    ++D->Drawing;
    if (D->Bytes() > D->Bound)
        D->Keep(last, D->Bound / 4 * 3);
}

void TGlyphCache::Clear()
{
    std::unique_lock lock(D->Mutex);
    D->ClearAll();
}

std::size_t TGlyphCache::Bytes() const
{
    std::shared_lock lock(D->Mutex);
    return D->Bytes();
}

std::size_t TGlyphCache::Glyphs() const
{
    std::shared_lock lock(D->Mutex);
    return D->GlyphIndex.Size();
}

std::size_t TGlyphCache::Texts() const
{
    std::shared_lock lock(D->Mutex);
    return D->TextIndex.Size();
}

void TGlyphCache::SetBound(std::size_t bytes)
{
    std::unique_lock lock(D->Mutex);
    D->Bound = bytes == 0 ? DefaultBound : bytes;
}
void TGlyphCache::ResetSelfTest(bool failSelfTest)
{
    FailSelfTest = failSelfTest;
    State.store(-1);
}

bool TGlyphCache::Enabled()
{
    int state = State.load();
    if (state < 0) {
        const bool same = SelfTest() && !FailSelfTest;
        if (!same) {
            Clear();
            qWarning("Подписи рисуются без кэша глифов: кэш рисует не те же точки, что Qt.");
        }
        state = same ? 1 : 0;
        State.store(state);
    }
    return state == 1;
}

// Captions in the fonts a plan most often has, at several sizes and turns, about the
// picture's edges, drawn through the cache and through drawText: every pixel the same.
bool TGlyphCache::SelfTest()
{
    static const char* const Faces[] = {"Arial", "Times New Roman", "Courier New"};
    static const int Heights[] = {-7, -12, -21};
    static const int Turns[] = {0, 1, 300, 900, 1799, 2705, 3599};
    static const char* const Texts[] = {"123,45", "Кирп. 5 эт.", "AV Те.", "пос. Рыбачий"};
    static const QPoint Anchors[] = {{-9, 13}, {120, 90}, {231, 161}, {60, -4}};
    QImage plain(240, 170, QImage::Format_RGB32), cached(plain.size(), QImage::Format_RGB32);
    plain.fill(Qt::white);
    cached.fill(Qt::white);
    int drawn = 0, k = 0;
    for (const char* face : Faces)
        for (const int h : Heights) {
            TLogFont lf;
            lf.FaceName = QString::fromLatin1(face);
            lf.Height = h;
            qreal scale = 1;
            QFont font = LogFontToFineQFont(lf, scale);
            font.setStyleStrategy(QFont::NoAntialias);
            const qreal ascent = QFontMetricsF(font).ascent();
            const std::uint32_t id = FontId(lf);
            for (const int turn : Turns) {
                const QString text = QString::fromUtf8(Texts[k % 4]);
                const QPoint anchor = Anchors[k % 4];
                const QColor color = QColor::fromHsv((k * 37) % 360, 200, 160);
                ++k;
                const RCaption c{anchor, &text, turn, scale, ascent, color.rgb()};
                const auto paint = [&](QImage& image) {
                    QPainter p(&image);
                    p.setRenderHint(QPainter::Antialiasing, false);
                    p.setRenderHint(QPainter::TextAntialiasing, false);
                    p.setFont(font);
                    p.setPen(color);
                    p.setTransform(CaptionTransform(anchor.x(), anchor.y(), c));
                    p.drawText(QPointF(0, ascent), text);
                };
                paint(plain);
                if (Draw(cached.bits(), cached.width(), cached.height(), cached.bytesPerLine(), cached.rect(), font, id,
                         c))
                    ++drawn;
                else
                    paint(cached);
            }
        }
    return drawn > 0 && plain == cached;
}
