// The renderings of the plan an open replaced, offered to the first drawing of the plan
// read in its place. Undo and redo reopen a whole snapshot that differs from the plan in
// hand by one edit: nearly every object of it was rendered before, from the same fields
// with the same library, and its picture, captions, track and extent can move over
// instead of being rendered anew. What an object's last rendering read is kept in it as
// a fingerprint (RenderedFrom): its stored fields, those of the objects it holds, and the
// library's render context; a rendering moves over only to an object whose fingerprint
// is the same now, and whose signs, found now as a rendering would find them, are the
// ones the rendering used.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct RGLine;
struct RGPage;
struct RGPoint;
struct RGPolygon;
class TRenderItem;
struct TResolvedSigns;
class TSignRenderer;
class TSymbols;

// What rendering the object reads: every field its file stores, the objects it holds, the
// frames of its texts as measured, and context (TSymbols::RenderContext); never 0 and
// never RenderedOutOfDate. A rendering that ends normally leaves it in the object's
// RenderedFrom.
std::uint64_t RenderFingerprint(const RGPoint& point, std::uint64_t context);
std::uint64_t RenderFingerprint(const RGLine& line, std::uint64_t context);
std::uint64_t RenderFingerprint(const RGPolygon& polygon, std::uint64_t context);

// RenderedFrom of an object whose rendering no longer holds: made with another context,
// or the object moved since (PictureOnHand.h marks them). The next screen drawing that
// shows it renders it anew, and no rendering is taken from it.
constexpr std::uint64_t RenderedOutOfDate = 1;

class TRenderingsOnHand {
public:
    // The sheets of the plan replaced, held until Release.
    explicit TRenderingsOnHand(std::vector<std::unique_ptr<RGPage>> sheets);
    ~TRenderingsOnHand();
    TRenderingsOnHand(const TRenderingsOnHand&) = delete;
    TRenderingsOnHand& operator=(const TRenderingsOnHand&) = delete;

    // Before a rendering that may take from them, on the calling thread: the objects of
    // the replaced plan rendered with a sign, by fingerprint, and the signs of library
    // that a name finds no more (a sign after another of its name): an object whose sign
    // is one of those was rendered with another.
    void Prepare(const TSymbols& library);
    // Moves into the object of item the rendering of an object of the replaced plan
    // rendered from what item holds now under context, with the signs resolved for item
    // and those of the objects it holds; the objects it holds that have no sign are
    // rendered by renderer, as a rendering would. True when taken: the objects a
    // rendering would have rendered are counted in the renderer's RenderedObjects. May be
    // called on several threads at once for different items; each rendering moves once.
    bool Take(const TRenderItem& item, std::uint64_t context, const TResolvedSigns& resolved,
              TSignRenderer& renderer);
    // Objects whose rendering was taken so far.
    std::int64_t Taken() const { return TakenCount.load(); }
    // The sheets, for freeing.
    std::vector<std::unique_ptr<RGPage>> Release();

private:
    struct TEntry {
        std::uint64_t Fingerprint = 0;
        void* Object = nullptr;       // link, not owned: a record of the sheets held
        bool operator<(const TEntry& other) const { return Fingerprint < other.Fingerprint; }
    };
    struct TKind {
        std::vector<TEntry> Entries;  // in fingerprint order
        std::unique_ptr<std::atomic<bool>[]> Claimed;
    };
    template <class R>
    bool TakeFrom(TKind& kind, R& object, std::uint64_t context, const TResolvedSigns& resolved,
                  TSignRenderer& renderer);

    std::vector<std::unique_ptr<RGPage>> Sheets;
    TKind Points, Lines, Polygons;
    std::vector<const void*> Shadowed;   // sorted
    std::atomic<std::int64_t> TakenCount{0};
};
