// The glyph cache's storage: texts and masks added, expanded and trimmed.
#include "engine/draw/GlyphStore.h"

#include <algorithm>
#include <cstring>

namespace glyph_cache {

// Under the lock held alone: whether the shaped text is simple in font, its
// characters' entries made or completed on the way (an entry, once set, never changes).
bool TGlyphStore::Simple(std::uint32_t font, const QString& text, const RShaped& shaped)
{
    // A text is simple only when its shaping can be rebuilt from per-character entries. It needs
    // exactly one run, starting at glyph 0 and position 0, and one glyph per character. The font
    // must also be below MaxTurns, because CharIndex is a TGlyphIndex and uses the font number
    // where a turn number goes.
    if (!shaped.Ours || font >= TGlyphIndex::MaxTurns || shaped.Runs.size() != 1 || shaped.Runs[0].second != 0 ||
        shaped.Runs[0].first != 0 || shaped.Glyphs.size() != std::size_t(text.size()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::uint16_t c = text[i].unicode();
        const bool last = i + 1 == text.size();
        // The distance to the next glyph gives this character's advance. The last character has no
        // next glyph, so it gives no advance and its entry can stay unknown.
        const std::int32_t advance = last ? 0 : shaped.X[i + 1] - shaped.X[i];
        // Each position must be what Expand would rebuild: 0 for the first glyph, then the
        // previous position plus the previous character's advance.
        if (shaped.X[i] != (i == 0 ? 0 : shaped.X[i - 1] + Chars[CharIndex.Find(font, text[i - 1].unicode())].Advance))
            return false;
        std::uint32_t at = CharIndex.Find(font, c);
        if (at == NoRecord) {
            // The entry's number goes into a 24-bit record field of CharIndex, so no entry can be
            // numbered past MaxRef.
            if (Chars.size() >= TGlyphIndex::MaxRef)
                return false;
            at = std::uint32_t(Chars.size());
            // An entry first seen as the last character is stored with Known false and advance 0.
            // A later text where that character is not last fills in the advance.
            Chars.push_back({shaped.Glyphs[i], !last, advance});
            CharIndex.Insert(font, c, at);
        }
        RCharEntry& e = Chars[at];
        // A character that maps to a different glyph here than in an earlier text of the same font
        // makes the text not simple.
        if (e.Glyph != shaped.Glyphs[i])
            return false;
        if (!last && !e.Known) {
            e.Known = true;
            e.Advance = advance;
        }
        // Example: "ab" with X {0, 640} fixes a's advance at 640. A later "ac" with X {0, 600}
        // fails here, as kerning would.
        if (!last && e.Advance != advance)
            return false;
    }
    return true;
}


// Under the lock held alone.
const RTextHead* TGlyphStore::AddText(std::uint32_t hash, std::uint32_t font, const QString& text, const RShaped& shaped)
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
    // Simple is decided before Take because Words() leaves out the glyph, position and run arrays
    // for a simple text.
    head.Simple = Simple(font, text, shaped) ? 1 : 0;
    head.Count = std::uint16_t(shaped.Glyphs.size());
    head.Runs = std::uint8_t(shaped.Runs.size());
    std::uint32_t ref = 0;
    // Take returns null when the record is larger than a slab. The text is then not indexed,
    // though any character entries Simple made stay.
    std::uint32_t* at = Slabs.Take(head.Words(), ref);
    if (!at)
        return nullptr;
    // Zeroing the record first leaves the padding words zero.
    std::memset(at, 0, std::size_t(head.Words()) * 4);
    std::memcpy(at, &head, sizeof(head));
    auto* h = reinterpret_cast<RTextHead*>(at);
    if (narrow) {
        // The characters start at word 4, right after the 16-byte head. In narrow form each
        // character is stored as its NarrowChar byte.
        auto* c = reinterpret_cast<std::uint8_t*>(at + 4);
        for (qsizetype i = 0; i < text.size(); ++i)
            c[i] = std::uint8_t(NarrowChar(text[i].unicode()));
    } else {
        std::memcpy(at + 4, text.utf16(), std::size_t(text.size()) * 2);
    }
    // Only a text that is not simple stores its glyphs, positions and runs. Expand rebuilds a
    // simple text's glyphs and positions from Chars.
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
    // TextIndex.Insert requires a hash and record that are not in the table yet, so the caller
    // must already have found no match through FindText.
    TextIndex.Insert(hash, ref);
    return h;
}


// Under the lock: the glyphs, positions and runs of an Ours text into run.
void TGlyphStore::Expand(const RTextHead& h, RShaped& run) const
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
    // A simple text is one run starting at glyph 0 and position 0, with Count equal to Length.
    run.Runs.emplace_back(0, 0);
    const auto* narrow = reinterpret_cast<const std::uint8_t*>(h.Chars());
    const auto* wide = reinterpret_cast<const char16_t*>(h.Chars());
    std::int32_t x = 0;
    for (std::uint32_t i = 0; i < h.Count; ++i) {
        // This decodes NarrowChar in reverse: byte 0x85 gives U+0405, and bytes below 0x80 are
        // ASCII.
        const char16_t c = h.Narrow ? (narrow[i] < 0x80 ? char16_t(narrow[i]) : char16_t(0x400 + narrow[i] - 0x80))
                                    : wide[i];
        // The lookup assumes the character's entry exists. Simple made it when the text was added,
        // and Keep carries it along with the text.
        const RCharEntry& e = Chars[CharIndex.Find(h.Font, c)];
        run.Glyphs[i] = e.Glyph;
        run.X[i] = x;
        // Example: advances of 640 and 600 give X {0, 640, 1240}. The last character's advance is
        // never used.
        x += e.Advance;
    }
}


// Under the lock held alone: the turn's number, made if new (NoRecord when no more
// can be numbered).
std::uint32_t TGlyphStore::AddTurn(std::uint64_t key)
{
    const std::uint32_t found = FindTurn(key);
    if (found != NoRecord)
        return found;
    // The turn number plus one has to fit in the 24-bit turn field of a glyph slot.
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
const RMask* TGlyphStore::AddGlyph(std::uint32_t turn, const std::uint32_t* made)
{
    RMadeHead head;
    std::memcpy(&head, made, sizeof(head));
    // A Large glyph, or one with zero width, gets no record; the Blank or Large marker stands in
    // for it.
    std::uint32_t ref = head.Large ? TGlyphIndex::Large : TGlyphIndex::Blank;
    if (!head.Large && head.Mask.Width > 0) {
        std::uint32_t* at = Slabs.Take(head.Mask.Words(), ref);
        // A record number above MaxRef cannot fit the slot's 24 bits, so the glyph is not indexed.
        if (!at || ref > TGlyphIndex::MaxRef)
            return nullptr;
        std::memcpy(at, made + 1, std::size_t(head.Mask.Words()) * 4);
    }
    GlyphIndex.Insert(turn, head.Glyph, ref);
    return Mask(ref);
}


void TGlyphStore::ClearAll()
{
    // Bumping Changes marks that GlyphIndex changed other than by adding.
    ++Changes;
    TSlabs none;
    // Swapping with empty containers frees their memory, which clear() would keep as capacity.
    // Drawing is left as it is.
    Slabs.Swap(none);
    TextIndex.Clear();
    GlyphIndex.Clear();
    CharIndex.Clear();
    std::vector<RCharEntry>().swap(Chars);
    std::unordered_map<std::uint64_t, std::uint32_t>().swap(TurnIds);
    std::vector<std::uint64_t>().swap(TurnKeys);
    std::vector<std::uint32_t>().swap(TurnUsed);
}


void TGlyphStore::Keep(std::uint32_t lastDrawing, std::size_t target)
{
    struct RItem {
        std::uint32_t Used;
        bool Turn;
        std::uint32_t Id;      // a turn's number, a text's record
        std::size_t Bytes;
    };
    std::vector<RItem> items;
    // Each glyph slot is estimated at 14 bytes plus its mask record's bytes. Blank and Large slots
    // have no record.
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
    // Sorting puts the most recently used first. stable_sort keeps turns ahead of texts when their
    // stamps are equal.
    std::stable_sort(items.begin(), items.end(), [](const RItem& a, const RItem& b) { return a.Used > b.Used; });
    std::vector<char> keepTurn(TurnKeys.size(), 0);
    std::vector<std::uint32_t> keptTexts;
    std::size_t total = 0, all = 0;
    for (const RItem& item : items)
        all += item.Bytes;
    for (const RItem& item : items) {
        // Items the last drawing used are kept even past target. Otherwise the loop stops at the
        // first item that would overflow. Example: target 1000 and sizes 600 (last drawing), 300,
        // 200 keep the first two; the third would make 1100.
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
        // The index is rebuilt with the hash taken from the stored font and characters.
        texts.Insert(TextHash(h->Font, text), to);
        // A simple text's characters go with it.
        if (h->Simple)
            for (const QChar c : text)
                if (charIndex.Find(h->Font, c.unicode()) == NoRecord) {
                    // A character shared by several kept texts is copied only once, and Chars is
                    // renumbered in the order characters are met.
                    charIndex.Insert(h->Font, c.unicode(), std::uint32_t(chars.size()));
                    chars.push_back(Chars[CharIndex.Find(h->Font, c.unicode())]);
                }
    }
    std::swap(CharIndex, charIndex);
    Chars.swap(chars);
    // Maps each old turn number to its new one, or to NoRecord for a dropped turn. Kept turns keep
    // their order.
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
        // Blank and Large slots have no record and are moved as they are.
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
    // After the swaps, the locals hold the old slabs and tables and free them on return. Every
    // RTextHead or RMask pointer handed out before then points into freed memory.
    Slabs.Swap(slabs);
    std::swap(TextIndex, texts);
    std::swap(GlyphIndex, glyphs);
    TurnIds.swap(ids);
    TurnKeys.swap(keys);
    TurnUsed.swap(used);
}

}  // namespace glyph_cache
