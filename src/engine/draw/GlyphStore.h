// The glyph cache's storage: records in 64 KB slabs (a glyph's mask packed 1 bit a pixel
// in its tight box, a text's characters and shaped run), found through open-addressing
// tables of 8-byte slots (a 32-bit hash, a 32-bit record number). A drawing only adds
// records; Keep, run with no drawing under way, copies what it keeps into fresh slabs.
// Single-threaded: the cache (GlyphCache.cpp) takes its locks around every use; only
// the last-used stamps are written under a shared lock, atomically (Stamp).
#pragma once

#include <QString>
#include <QHashFunctions>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace glyph_cache {

inline constexpr int SlabShift = 14;
inline constexpr std::uint32_t SlabWords = 1u << SlabShift;   // 64 KB a slab
inline constexpr std::uint32_t NoRecord = ~0u;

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

inline std::uint32_t Mix32(std::uint64_t v)
{
    v = (v ^ (v >> 31)) * 0x7fb5d329728ea185ull;
    v = (v ^ (v >> 27)) * 0x81dadef4bc2dd44dull;
    return std::uint32_t(v ^ (v >> 33));
}

// The store's open-addressing tables: slots of type S in a table a power of two long (or
// empty), grown to twice its length when an insert would fill more than four fifths of
// it, probed linearly from a key's home slot. Rules gives the empty slot (Empty), tells
// one (IsEmpty), and gives the home of a full slot's key (Home), whatever the table's
// length.
template <class S, class Rules>
class TProbeTable {
public:
    // The first slot from home on for which match holds; null at the first empty one.
    template <class Match>
    const S* Find(std::size_t home, const Match& match) const
    {
        if (Slots.empty())
            return nullptr;
        const std::size_t mask = Slots.size() - 1;
        for (std::size_t i = home & mask;; i = (i + 1) & mask) {
            const S& s = Slots[i];
            if (Rules::IsEmpty(s))
                return nullptr;
            if (match(s))
                return &s;
        }
    }
    // A slot whose key is not in the table yet.
    void Insert(const S& slot)
    {
        if ((Count + 1) * 5 > Slots.size() * 4) {
            std::vector<S> grown = Grown(1);
            Adopt(grown);
        }
        Place(Slots, slot);
        ++Count;
    }
    // The table rehashed into room for extra more slots; empty when it has the room.
    // Built apart, so that the cache's lock need not be held alone for it.
    std::vector<S> Grown(std::size_t extra) const
    {
        std::size_t size = Slots.size();
        while ((Count + extra) * 5 > size * 4)
            size = std::max<std::size_t>(64, size * 2);
        if (size == Slots.size())
            return {};
        std::vector<S> grown(size, Rules::Empty);
        for (const S& s : Slots)
            if (!Rules::IsEmpty(s))
                Place(grown, s);
        return grown;
    }
    // grown: Grown of this table as it is now.
    void Adopt(std::vector<S>& grown) { Slots.swap(grown); }
    std::size_t Size() const { return Count; }
    std::size_t Bytes() const { return Slots.capacity() * sizeof(S); }
    const std::vector<S>& All() const { return Slots; }   // Rules::IsEmpty tells the empty slots
    void Clear()
    {
        std::vector<S>().swap(Slots);
        Count = 0;
    }

private:
    static void Place(std::vector<S>& table, const S& slot)
    {
        const std::size_t mask = table.size() - 1;
        std::size_t i = Rules::Home(slot) & mask;
        while (!Rules::IsEmpty(table[i]))
            i = (i + 1) & mask;
        table[i] = slot;
    }

    std::vector<S> Slots;
    std::size_t Count = 0;
};

// A record number under its hash; an empty slot names no record.
struct RIndexSlot {
    std::uint32_t Hash;
    std::uint32_t Ref;
};
struct RIndexSlotRules {
    static constexpr RIndexSlot Empty{0, NoRecord};
    static bool IsEmpty(const RIndexSlot& s) { return s.Ref == NoRecord; }
    static std::size_t Home(const RIndexSlot& s) { return HomeOf(s.Hash); }
    static std::size_t HomeOf(std::uint32_t hash) { return std::size_t((hash * 0x9E3779B1u) ^ (hash >> 15)); }
};

// Record numbers by hash; a slot's hash is compared before its record.
class TIndex : public TProbeTable<RIndexSlot, RIndexSlotRules> {
public:
    using RSlot = RIndexSlot;

    template <class Match>
    std::uint32_t Find(std::uint32_t hash, const Match& match) const
    {
        const RSlot* s = TProbeTable::Find(RIndexSlotRules::HomeOf(hash), [&](const RSlot& slot) {
            return slot.Hash == hash && match(slot.Ref);
        });
        return s ? s->Ref : NoRecord;
    }
    // A record not in the table yet.
    void Insert(std::uint32_t hash, std::uint32_t ref) { TProbeTable::Insert(RSlot{hash, ref}); }
};

inline std::uint32_t Words(std::size_t bytes) { return std::uint32_t((bytes + 3) / 4); }

// A glyph's mask: this head, then Height rows of (Width + 7) / 8 bytes, the leftmost
// pixel in the high bit. Left and Top place the box about the glyph's pixel.
struct RMask {
    std::int8_t Left, Top;
    std::uint8_t Width, Height;
    const std::uint8_t* Bits() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
    std::uint32_t Words() const { return 1 + glyph_cache::Words(std::size_t((Width + 7) / 8) * Height); }
};
static_assert(sizeof(RMask) == 4);

// A glyph that sets no pixel, and one Qt draws otherwise (or whose box would not fit a
// mask): the caption is left to drawText. Neither has a record; each is told apart by
// its address.
inline constexpr RMask BlankMask{0, 0, 0, 0};
inline constexpr RMask LargeMask{0, 0, 0, 0};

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
    std::uint32_t CharWords() const { return glyph_cache::Words(std::size_t(Length) * (Narrow ? 1 : 2)); }
    const std::uint32_t* Chars() const { return reinterpret_cast<const std::uint32_t*>(this + 1); }
    const std::uint16_t* Glyphs() const { return reinterpret_cast<const std::uint16_t*>(Chars() + CharWords()); }
    const std::int32_t* X() const
    {
        return reinterpret_cast<const std::int32_t*>(Chars() + CharWords() + glyph_cache::Words(std::size_t(Count) * 2));
    }
    const std::int32_t* RunTable() const { return X() + Count; }
    std::uint32_t Words() const
    {
        return 4 + CharWords() +
               (Simple ? 0 : glyph_cache::Words(std::size_t(Count) * 2) + Count + 2 * std::uint32_t(Runs));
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
inline int NarrowChar(char16_t c)
{
    if (c < 0x80)
        return c;
    if (c >= 0x400 && c < 0x480)
        return 0x80 + (c - 0x400);
    return -1;
}

inline bool SameChars(const RTextHead& h, const QString& text)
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

inline QString TextOf(const RTextHead& h)
{
    if (!h.Narrow)
        return QString(reinterpret_cast<const QChar*>(h.Chars()), h.Length);
    QString text(h.Length, Qt::Uninitialized);
    const auto* c = reinterpret_cast<const std::uint8_t*>(h.Chars());
    for (int i = 0; i < h.Length; ++i)
        text[i] = QChar(c[i] < 0x80 ? char16_t(c[i]) : char16_t(0x400 + c[i] - 0x80));
    return text;
}

inline std::uint32_t TextHash(std::uint32_t font, const QString& text) { return Mix32(qHash(text, font) ^ font); }

// A glyph slot: 0 is empty; the key is the slot's upper 40 bits.
struct RGlyphSlotRules {
    static constexpr std::uint64_t Empty = 0;
    static bool IsEmpty(std::uint64_t s) { return s == 0; }
    static std::size_t Home(std::uint64_t s) { return Mix32(s >> 24); }
};

// Masks by turn and glyph: a slot of 64 bits holds the key whole (the turn's number + 1 in
// 24 bits, the glyph in 16) and the mask's record in 24 bits, or Blank or Large.
class TGlyphIndex : public TProbeTable<std::uint64_t, RGlyphSlotRules> {
public:
    static constexpr std::uint32_t MaxTurns = (1u << 24) - 2;
    static constexpr std::uint32_t MaxRef = (1u << 24) - 3;
    static constexpr std::uint32_t Blank = (1u << 24) - 1;
    static constexpr std::uint32_t Large = (1u << 24) - 2;

    // The record, Blank or Large of the glyph; NoRecord when absent.
    std::uint32_t Find(std::uint32_t turn, std::uint16_t glyph) const
    {
        const std::uint64_t key = Key(turn, glyph);
        const std::uint64_t* s =
            TProbeTable::Find(Mix32(key), [key](std::uint64_t slot) { return (slot >> 24) == key; });
        return s ? RefOf(*s) : NoRecord;
    }
    // A glyph not in the table yet; ref at most MaxRef, or Blank or Large.
    void Insert(std::uint32_t turn, std::uint16_t glyph, std::uint32_t ref)
    {
        TProbeTable::Insert((Key(turn, glyph) << 24) | ref);
    }
    static std::uint32_t TurnOf(std::uint64_t slot) { return std::uint32_t(slot >> 40) - 1; }
    static std::uint16_t GlyphOf(std::uint64_t slot) { return std::uint16_t(slot >> 24); }
    static std::uint32_t RefOf(std::uint64_t slot) { return std::uint32_t(slot & 0xffffff); }

private:
    static std::uint64_t Key(std::uint32_t turn, std::uint16_t glyph) { return (std::uint64_t(turn + 1) << 16) | glyph; }
};

// A caption shaped as drawText shapes it: its glyphs with their positions along the
// baseline, each with the start of its run. Ours false: a caption the cache leaves to
// drawText.
struct RShaped {
    bool Ours = false;
    std::vector<std::uint16_t> Glyphs;
    std::vector<std::int32_t> X;                               // from the run's start
    std::vector<std::pair<std::uint32_t, std::int32_t>> Runs;   // first glyph, start
};

// What the cache holds: texts by font and characters, masks by turn (one font at one
// escapement) and glyph, the simple texts' characters, and when each was last used.
class TGlyphStore {
public:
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
    std::uint64_t Changes = 0;   // of GlyphIndex other than by adding (Keep, ClearAll)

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
    bool Simple(std::uint32_t font, const QString& text, const RShaped& shaped);
    // Under the lock held alone.
    const RTextHead* AddText(std::uint32_t hash, std::uint32_t font, const QString& text, const RShaped& shaped);
    // Under the lock: the glyphs, positions and runs of an Ours text into run.
    void Expand(const RTextHead& h, RShaped& run) const;
    // Under the lock held alone: the turn's number, made if new (NoRecord when no more
    // can be numbered).
    std::uint32_t AddTurn(std::uint64_t key);
    // Under the lock held alone: a glyph made by Rasterise, for turn; nullptr when the
    // slabs are too full to number its record.
    const RMask* AddGlyph(std::uint32_t turn, const std::uint32_t* made);

    std::size_t Bytes() const
    {
        return Slabs.Bytes() + TextIndex.Bytes() + GlyphIndex.Bytes() + CharIndex.Bytes() +
               Chars.capacity() * sizeof(RCharEntry) +
               TurnIds.size() * (sizeof(std::uint64_t) + sizeof(std::uint32_t) + 2 * sizeof(void*)) +
               TurnIds.bucket_count() * sizeof(void*) + TurnKeys.capacity() * sizeof(std::uint64_t) +
               TurnUsed.capacity() * sizeof(std::uint32_t);
    }


    void ClearAll();
    // Keeps what the last drawing used, then the most recently used texts and turns while
    // the store stays within target, copied into fresh slabs; the rest goes.
    void Keep(std::uint32_t lastDrawing, std::size_t target);
};

}  // namespace glyph_cache
