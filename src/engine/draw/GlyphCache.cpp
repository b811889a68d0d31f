// The captions' glyph cache: its lookups and additions under its locks, the batches in
// which a thread's new texts and glyphs wait, and their hand-over. Storage is in
// GlyphStore, shaping and rasterising in GlyphRaster, the copying of a caption's masks
// and the self-test in GlyphBlit.
#include "engine/draw/GlyphCache.h"

#include "engine/draw/GlyphBlit.h"
#include "engine/draw/GlyphRaster.h"
#include "engine/draw/GlyphStore.h"

#include <QHash>
#include <QRawFont>
#include <algorithm>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

using namespace glyph_cache;

namespace {

// Qt draws a glyph as an outline, not from its glyph cache, from 64 pixels of height up:
// such captions are left to drawText, with a margin.
constexpr qreal MaxCachedGlyphPixels = 56;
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

// The store and what guards it. The four locks are taken in one order: Use, then
// HandOverMutex, then Mutex (a thread holding one takes only those after it); FontMutex
// is taken with none of the others held, and takes none.
//   Use: held shared by every caption being drawn and every open batch, whose records
//     must stay where they are; taken alone only to move or drop records (Trim, Clear).
//   HandOverMutex: threads hand their pending records over one at a time, so that the
//     glyph table can be grown for them under Mutex shared: no other thread adds to it
//     meanwhile.
//   Mutex: over Store and Bound; lookups take it shared, additions alone. The last-used
//     stamps are written under it shared, atomically (TGlyphStore::Stamp).
//   FontMutex: over FontIds alone: each worker asks for font numbers as it meets a font,
//     and taking Mutex alone for that stopped every caption.
struct TGlyphCache::TData {
    std::shared_mutex Use;
    std::mutex HandOverMutex;
    mutable std::shared_mutex Mutex;
    std::mutex FontMutex;
    QHash<QString, std::uint32_t> FontIds;   // under FontMutex
    TGlyphStore Store;                       // under Mutex
    std::size_t Bound = DefaultBound;

    // Under the lock held alone: what a thread's batch made, where the cache lacks it
    // still (another thread may have added the same meanwhile). What can no longer be
    // numbered is left out; it is made again when next needed.
    void Publish(const RPending& p)
    {
        for (const RPending::RText& t : p.Texts)
            if (!Store.FindText(t.Hash, t.Font, t.Text) && !Store.AddText(t.Hash, t.Font, t.Text, t.Shaped))
                break;
        for (const RPending::RGlyph& g : p.Glyphs) {
            const std::uint32_t turn = Store.AddTurn(g.Turn);
            if (turn == NoRecord)
                break;
            if (!Store.FindGlyph(turn, g.Glyph) && !Store.AddGlyph(turn, &p.Words[g.At]))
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
                changes = Store.Changes;
                grown = Store.GlyphIndex.Grown(p.Glyphs.size());
            }
            std::unique_lock lock(Mutex);
            if (!grown.empty() && changes == Store.Changes)
                Store.GlyphIndex.Adopt(grown);
            Publish(p);
        } catch (...) {
        }
        p.Drop();
    }
};

TGlyphCache::TGlyphCache() : D(std::make_unique<TData>()) {}
TGlyphCache::~TGlyphCache() = default;

TGlyphCache& TGlyphCache::Shared()
{
    static TGlyphCache cache;
    return cache;
}

TGlyphCache::TBatch::TBatch(TGlyphCache& cache) : Cache(cache)
{
    if (Pending().Open == 0)
        Cache.D->Use.lock_shared();
    ++Pending().Open;
}

TGlyphCache::TBatch::~TBatch()
{
    RPending& pending = Pending();
    if (--pending.Open > 0)
        return;
    if (pending.Count() > 0)
        Cache.D->HandOver(pending, true);
    pending.Raw.clear();
    Cache.D->Use.unlock_shared();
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
    const std::uint64_t turnKey = TGlyphStore::TurnKey(fontId, caption.Escapement);
    // What this caption makes goes to the thread's pending records; outside a batch they
    // are handed to the cache when the caption is done, inside one now and then, when no
    // other thread is handing over, and whole when the batch closes. Handed over only
    // once the caption is painted: its glyphs may be pending ones.
    RPending& pending = Pending();
    // The records this caption reads stay where they are until it is done: a batch holds
    // that for all its captions.
    std::shared_lock<std::shared_mutex> use(D->Use, std::defer_lock);
    if (pending.Open == 0)
        use.lock();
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
    // Made only when asked: even an empty one takes Qt an allocation, for each caption.
    std::optional<QRawFont> raw;
    const auto rawFont = [&]() -> const QRawFont& {
        if (pending.Open > 0)
            return pending.RawFont(fontId, font);
        if (!raw)
            raw = QRawFont::fromFont(font);
        return *raw;
    };
    // Under the shared lock: the glyphs of run the cache holds at the caption's turn.
    const auto findGlyphs = [&] {
        glyphs.assign(run.Glyphs.size(), nullptr);
        const std::uint32_t turn = D->Store.FindTurn(turnKey);
        if (turn == NoRecord)
            return;
        D->Store.Stamp(D->Store.TurnUsed[turn]);
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            glyphs[i] = D->Store.FindGlyph(turn, run.Glyphs[i]);
    };
    bool ours = false, known = false;
    {
        std::shared_lock lock(D->Mutex);
        if (const RTextHead* shaped = D->Store.FindText(textHash, fontId, text)) {
            known = true;
            D->Store.Stamp(const_cast<RTextHead*>(shaped)->Used);
            ours = shaped->Ours != 0;
            if (ours) {
                D->Store.Expand(*shaped, run);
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
        Rasterise(rawFont(), missing, caption.Escapement, caption.Scale, made);
        pending.AddGlyphs(turnKey, made);
    }
    // Pending masks taken only now: adding glyphs may move them.
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        if (!glyphs[i])
            glyphs[i] = pending.FindGlyph(turnKey, run.Glyphs[i]);
    for (const RMask* g : glyphs)
        if (g == &LargeMask)
            return false;
    Blit(bits, bytesPerLine, area, caption, run, glyphs.data());
    return true;
}

void TGlyphCache::Trim()
{
    if (Pending().Open > 0)
        return;   // this thread's batch still reads records: they may not move now
    std::unique_lock use(D->Use);
    std::unique_lock lock(D->Mutex);
    const std::uint32_t last = D->Store.Drawing;
    ++D->Store.Drawing;
    if (D->Store.Bytes() > D->Bound)
        D->Store.Keep(last, D->Bound / 4 * 3);
}

void TGlyphCache::Clear()
{
    if (Pending().Open > 0)
        return;   // as Trim
    std::unique_lock use(D->Use);
    std::unique_lock lock(D->Mutex);
    D->Store.ClearAll();
}

std::size_t TGlyphCache::Bytes() const
{
    std::shared_lock lock(D->Mutex);
    return D->Store.Bytes();
}

std::size_t TGlyphCache::Glyphs() const
{
    std::shared_lock lock(D->Mutex);
    return D->Store.GlyphIndex.Size();
}

std::size_t TGlyphCache::Texts() const
{
    std::shared_lock lock(D->Mutex);
    return D->Store.TextIndex.Size();
}

void TGlyphCache::SetBound(std::size_t bytes)
{
    std::unique_lock lock(D->Mutex);
    D->Bound = bytes == 0 ? DefaultBound : bytes;
}
