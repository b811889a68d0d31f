#include "foundation/GeoDataObjectsSigns.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_PLAIN_PICTURE_RECORDS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_PLAIN_PICTURE_RECORDS 1
#endif
#endif

namespace {

// ---- Picture records ----
// Sizes in steps of 16 bytes up to 256 (every picture record fits; a larger size goes
// to the heap). A thread takes records from a free list of its own per size, else from
// its spare list, else from a slab of its own that is cut one block at a time as records
// are taken: a slab's memory is first touched by the record that uses it, on the thread
// that uses it. A free list that reaches LocalLimit blocks becomes the spare; when the
// spare is full already, it goes whole to the shared lists as one batch (a thread
// freeing what another makes), and a thread with neither list nor slab left takes a
// whole batch back before it cuts a new slab. So the shared lock is held only to move a
// batch, never for one record and never while memory is first touched: the render
// workers of a first drawing do not wait for each other, and a thread that frees and
// takes in turn (a picture rendered again) never takes it.
// Slabs are cut from regions of 2 MB mapped for the thread and offered to the system's
// huge pages, so that a first drawing, which fills hundreds of megabytes with records,
// faults its memory in by the region rather than by the page. Regions are kept for the
// run: freed records are used again, not given back to the system.
constexpr std::size_t Granule = 16;
constexpr std::size_t Classes = 16;
constexpr std::size_t SlabBytes = 64 * 1024;
constexpr std::size_t RegionBytes = 2 * 1024 * 1024;   // the huge page's size, and its alignment
constexpr std::size_t LocalLimit = 16384;

struct TFreeBlock {
    TFreeBlock* Next;
};

struct TFreeList {
    TFreeBlock* Head = nullptr;
    TFreeBlock* Tail = nullptr;
    std::size_t Count = 0;
    void Push(TFreeBlock* b)
    {
        b->Next = Head;
        Head = b;
        if (!Tail)
            Tail = b;
        ++Count;
    }
    TFreeBlock* Pop()
    {
        TFreeBlock* b = Head;
        Head = b->Next;
        if (!Head)
            Tail = nullptr;
        --Count;
        return b;
    }
    // Moves every block of from to the front of this list.
    void Splice(TFreeList& from)
    {
        if (!from.Head)
            return;
        from.Tail->Next = Head;
        if (!Tail)
            Tail = from.Tail;
        Head = from.Head;
        Count += from.Count;
        from = TFreeList();
    }
};

// The blocks of a slab not cut yet: [Next, End), whole blocks of one size.
struct TUncut {
    char* Next = nullptr;
    char* End = nullptr;
    bool Empty() const { return Next == End; }
    char* Cut(std::size_t block)
    {
        char* b = Next;
        Next += block;
        return b;
    }
};

struct TSharedRecords {
    std::mutex Lock;
    std::vector<TFreeList> Batches[Classes];   // lists given up whole by threads
    TFreeList Loose[Classes];                  // blocks freed on threads that have ended
    std::vector<TUncut> Uncut[Classes];        // what ended threads left of their slabs
    std::vector<TUncut> Regions;               // and of their regions, by the slab
};

// Never destroyed: records may still be freed while the program's statics go.
TSharedRecords& Shared()
{
    static TSharedRecords* shared = new TSharedRecords;
    return *shared;
}

// A new region of RegionBytes, aligned to its size; throws std::bad_alloc when the
// system has no room. Nothing of it is touched here.
TUncut NewRegion()
{
    // Mapped twice as large, then cut down to the aligned region inside.
    void* mapped = mmap(nullptr, 2 * RegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char* const from = static_cast<char*>(mapped);
    char* const to = from + 2 * RegionBytes;
    char* const region =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(from) + RegionBytes - 1) & ~(RegionBytes - 1));
    if (region > from)
        munmap(from, std::size_t(region - from));
    if (to > region + RegionBytes)
        munmap(region + RegionBytes, std::size_t(to - (region + RegionBytes)));
    // Only advice: without huge pages the region is faulted in by the page.
    madvise(region, RegionBytes, MADV_HUGEPAGE);
    return {region, region + RegionBytes};
}

// Plain data, so that it stays usable on the thread after its destructors ran (a record
// freed by a static's destructor at exit); Closed from then on, and the shared lists are
// used directly.
struct TLocalRecords {
    TFreeList Free[Classes];
    TFreeList Spare[Classes];   // empty, or LocalLimit blocks or more
    TUncut Uncut[Classes];
    TUncut Region;              // by the slab
    bool Closed;
};
thread_local TLocalRecords Local{};

// A new slab of the thread's region (a region of the shared ones, or a new one when it
// has none left), cut into into for blocks of size block; the first block.
char* NewSlab(std::size_t block, TUncut& into)
{
    TUncut& region = Local.Region;
    if (region.Empty()) {
        {
            TSharedRecords& shared = Shared();
            const std::lock_guard<std::mutex> lock(shared.Lock);
            if (!shared.Regions.empty()) {
                region = shared.Regions.back();
                shared.Regions.pop_back();
            }
        }
        if (region.Empty())
            region = NewRegion();
    }
    char* slab = region.Cut(SlabBytes);
    into = {slab, slab + SlabBytes / block * block};
    return into.Cut(block);
}

// Hands the thread's free blocks and the rest of its slabs to the shared lists when the
// thread ends. Whatever finds no room there (the memory is out) stays in the slabs,
// unused.
struct TLocalRecordsFlush {
    ~TLocalRecordsFlush()
    {
        TSharedRecords& shared = Shared();
        const std::lock_guard<std::mutex> lock(shared.Lock);
        for (std::size_t c = 0; c < Classes; ++c) {
            try {
                for (TFreeList* list : {&Local.Free[c], &Local.Spare[c]})
                    if (list->Head)
                        shared.Batches[c].push_back(*list);
                if (!Local.Uncut[c].Empty())
                    shared.Uncut[c].push_back(Local.Uncut[c]);
            } catch (const std::bad_alloc&) {
            }
            Local.Free[c] = TFreeList();
            Local.Spare[c] = TFreeList();
            Local.Uncut[c] = TUncut();
        }
        try {
            if (!Local.Region.Empty())
                shared.Regions.push_back(Local.Region);
        } catch (const std::bad_alloc&) {
        }
        Local.Region = TUncut();
        Local.Closed = true;
    }
};

// Makes sure the thread's blocks go to the shared lists when the thread ends.
void EnsureFlush()
{
    thread_local TLocalRecordsFlush flush;
    static_cast<void>(flush);
}

// A record taken on a thread whose destructors have run: from the shared lists alone.
void* TakeClosed(std::size_t c)
{
    const std::size_t block = (c + 1) * Granule;
    TSharedRecords& shared = Shared();
    const std::lock_guard<std::mutex> lock(shared.Lock);
    TFreeList& loose = shared.Loose[c];
    if (!loose.Head && !shared.Batches[c].empty()) {
        loose.Splice(shared.Batches[c].back());
        shared.Batches[c].pop_back();
    }
    if (loose.Head)
        return loose.Pop();
    std::vector<TUncut>& uncut = shared.Uncut[c];
    if (uncut.empty()) {
        std::vector<TUncut>& regions = shared.Regions;
        if (regions.empty())
            regions.push_back(NewRegion());
        char* slab = regions.back().Cut(SlabBytes);
        if (regions.back().Empty())
            regions.pop_back();
        uncut.push_back({slab, slab + SlabBytes / block * block});
    }
    TUncut& rest = uncut.back();
    void* b = rest.Cut(block);
    if (rest.Empty())
        uncut.pop_back();
    return b;
}

// The thread's list of size class c is empty.
void* TakeSlow(std::size_t c)
{
    if (Local.Closed)
        return TakeClosed(c);
    EnsureFlush();
    const std::size_t block = (c + 1) * Granule;
    TFreeList& free = Local.Free[c];
    if (Local.Spare[c].Head) {
        free = Local.Spare[c];
        Local.Spare[c] = TFreeList();
        return free.Pop();
    }
    TUncut& mine = Local.Uncut[c];
    if (!mine.Empty())
        return mine.Cut(block);
    {
        TSharedRecords& shared = Shared();
        const std::lock_guard<std::mutex> lock(shared.Lock);
        if (!shared.Batches[c].empty()) {
            free = shared.Batches[c].back();
            shared.Batches[c].pop_back();
        } else if (shared.Loose[c].Head) {
            free.Splice(shared.Loose[c]);
        } else if (!shared.Uncut[c].empty()) {
            mine = shared.Uncut[c].back();
            shared.Uncut[c].pop_back();
        }
    }
    if (free.Head)
        return free.Pop();
    if (!mine.Empty())
        return mine.Cut(block);
    return NewSlab(block, mine);
}

// Appends every point of source to target, walking source with its cursor.
void CopyPoints(TGeoPoints& source, TGeoPoints& target)
{
    if (!source.GoFirstItem())
        return;
    do {
        target.AddItem();
        *target.Item = *source.Item;
    } while (source.GoNextItem());
}

}  // namespace

void* TakePictureRecord(std::size_t size)
{
#ifdef VELMORA_PLAIN_PICTURE_RECORDS
    return ::operator new(size);
#else
    if (size == 0 || size > Granule * Classes)
        return ::operator new(size);
    const std::size_t c = (size - 1) / Granule;
    TFreeList& mine = Local.Free[c];
    if (!Local.Closed && mine.Head)
        return mine.Pop();
    return TakeSlow(c);
#endif
}

void GivePictureRecord(void* record, std::size_t size) noexcept
{
#ifdef VELMORA_PLAIN_PICTURE_RECORDS
    ::operator delete(record);
    static_cast<void>(size);
#else
    if (!record)
        return;
    if (size == 0 || size > Granule * Classes) {
        ::operator delete(record);
        return;
    }
    const std::size_t c = (size - 1) / Granule;
    TFreeBlock* b = static_cast<TFreeBlock*>(record);
    TSharedRecords& shared = Shared();
    if (!Local.Closed) {
        TFreeList& mine = Local.Free[c];
        mine.Push(b);
        if (mine.Count == 1)
            EnsureFlush();
        if (mine.Count < LocalLimit)
            return;
        TFreeList& spare = Local.Spare[c];
        if (spare.Head) {
            const std::lock_guard<std::mutex> lock(shared.Lock);
            try {
                shared.Batches[c].push_back(spare);
            } catch (const std::bad_alloc&) {
                return;   // no room for the batch: the list grows on
            }
        }
        spare = mine;
        mine = TFreeList();
        return;
    }
    const std::lock_guard<std::mutex> lock(shared.Lock);
    shared.Loose[c].Push(b);
#endif
}

bool TVpLayers::AddLayer(RVpLayer& layer)
{
    TTrailGuard guard("GeoDataObjects", "Function: TVpLayers.AddLayer(const Layer:PVpLayer):boolean;",
                      TrailArg("Layer", &layer));
    AddItem();
    RVpLayer& copy = *Item;
    if (layer.Polygons.GoFirstItem()) {
        do {
            const RVpPolygon& s = *layer.Polygons.Item;
            copy.Polygons.AddItem();
            RVpPolygon& d = *copy.Polygons.Item;
            static_cast<TVpPen&>(d) = s;
            static_cast<TVpFill&>(d) = s;
            CopyPoints(layer.Polygons.Item->Points, d.Points);
            for (const auto& ring : layer.Polygons.Item->Holes) {
                d.Holes.AddItem();
                CopyPoints(ring->Points, d.Holes.Item->Points);
            }
        } while (layer.Polygons.GoNextItem());
    }
    if (layer.Circles.GoFirstItem()) {
        do {
            copy.Circles.AddItem();
            *copy.Circles.Item = *layer.Circles.Item;
        } while (layer.Circles.GoNextItem());
    }
    if (layer.Lines.GoFirstItem()) {
        do {
            copy.Lines.AddItem();
            *copy.Lines.Item = *layer.Lines.Item;
        } while (layer.Lines.GoNextItem());
    }
    if (layer.Polylines.GoFirstItem()) {
        do {
            copy.Polylines.AddItem();
            RVpPolyline& d = *copy.Polylines.Item;
            static_cast<TVpPen&>(d) = *layer.Polylines.Item;
            CopyPoints(layer.Polylines.Item->Points, d.Points);
        } while (layer.Polylines.GoNextItem());
    }
    if (layer.Texts.GoFirstItem()) {
        do {
            const RVpText& s = *layer.Texts.Item;
            copy.Texts.AddItem();
            RVpText& d = *copy.Texts.Item;
            d.StyleName = s.StyleName;
            d.Angle = s.Angle;
            d.Text = s.Text;
            d.Position = s.Position;
            d.OwnStyle = CopyStyle(s.OwnStyle);
        } while (layer.Texts.GoNextItem());
    }
    return true;
}

bool TVpGPolygons::NeedExtCalc(const RVpGPolygon& sign)
{
    const RVpGPolygon* s = &sign;
    const auto styled = [](const TVpLayers& picture, std::uint8_t style) {
        return picture.GetCount() > 0 && style != 0;
    };
    return s->Fill1.GetCount() > 0 || s->Fill2.GetCount() > 0 || s->Fill3.GetCount() > 0 ||
           s->Center.GetCount() > 0 || styled(s->Diagonals1, s->Diagonals1Style) ||
           styled(s->Diagonals2, s->Diagonals2Style) || styled(s->Cross1, s->Cross1Style) ||
           styled(s->Cross2, s->Cross2Style) || s->Captions.GetCount() > 0;
}
