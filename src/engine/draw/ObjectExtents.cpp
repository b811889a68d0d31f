// The grid of object extents: entries in drawing order, cells of a size that puts about
// one object in each, and the few objects too large for cells kept aside.
#include "engine/draw/ObjectExtents.h"

#include "engine/draw/DrawOrder.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <unordered_map>

namespace {

// An object spanning more cells than this is tested at every query instead: a long
// contour line or a whole-sheet polygon would otherwise fill whole rows of cells.
constexpr std::int64_t MaxCellsPerEntry = 64;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
}

}  // namespace

std::uint64_t TObjectExtents::StructureOf(const TGPages& pages)
{
    std::uint64_t h = Mix(0, std::uint64_t(pages.GetCount()));
    for (const auto& page : pages) {
        h = Mix(h, std::uint64_t(reinterpret_cast<std::uintptr_t>(page.get())));
        h = Mix(h, std::uint64_t(page->Layers.GetCount()));
        for (const auto& layer : page->Layers) {
            h = Mix(h, std::uint64_t(reinterpret_cast<std::uintptr_t>(layer.get())));
            h = Mix(h, std::uint64_t(layer->Polygons.GetCount()));
            h = Mix(h, std::uint64_t(layer->Lines.GetCount()));
            h = Mix(h, std::uint64_t(layer->Points.GetCount()));
            h = Mix(h, std::uint64_t(layer->Texts.GetCount()));
        }
    }
    return h;
}

// The extent the renderer left, joined with the geometry the hit test reads now: a
// command may have moved the object since its rendering, and until a drawing renders
// it again the hit test tests where it stands.
TObjectExtent TObjectExtents::BoxOf(const RGPoint& point)
{
    TObjectExtent box = point.Extent;
    box.Add(point.Position.X, point.Position.Y);
    if (!point.Extent.Empty())
        return box;
    for (const auto& t : point.AutoTexts)
        box.Add(TextExtent(*t));
    for (const auto& t : point.InnerTexts)
        box.Add(TextExtent(*t));
    return box;
}

TObjectExtent TObjectExtents::BoxOf(const RGLine& line)
{
    TObjectExtent box = line.Extent;
    if (line.Track.GetCount() > 0) {
        for (const auto& p : line.Track)
            box.Add(p->Point.X, p->Point.Y);
    } else {
        for (const auto& n : line.Nodes)
            box.Add(n->Position.X, n->Position.Y);
    }
    if (!line.Extent.Empty())
        return box;
    for (const auto& n : line.Nodes) {
        box.Add(n->Position.X, n->Position.Y);
        for (const auto& q : n->NodePoints)
            box.Add(BoxOf(*q));
    }
    for (const auto& t : line.AutoTexts)
        box.Add(TextExtent(*t));
    for (const auto& t : line.InnerTexts)
        box.Add(TextExtent(*t));
    return box;
}

TObjectExtent TObjectExtents::BoxOf(const RGPolygon& polygon)
{
    TObjectExtent box = polygon.Extent;
    for (const auto& n : polygon.Nodes)
        box.Add(n->Position.X, n->Position.Y);
    if (!polygon.Extent.Empty())
        return box;
    for (const auto& hole : polygon.Holes)
        for (const auto& n : hole->Nodes)
            box.Add(n->Position.X, n->Position.Y);
    for (const auto& t : polygon.AutoTexts)
        box.Add(TextExtent(*t));
    for (const auto& t : polygon.InnerTexts)
        box.Add(TextExtent(*t));
    for (const auto& q : polygon.InnerPoints)
        box.Add(BoxOf(*q));
    for (const auto& l : polygon.InnerLines)
        box.Add(BoxOf(*l));
    return box;
}

namespace {

// The lattice the base of the slots' boxes stands on: coordinates of up to a few
// hundred kilometres from it keep some centimetres in a float.
constexpr double BaseStep = 131072;

// Farther than this from the base a box is not kept in floats: only a damaged plan has
// such coordinates.
constexpr double FloatLimit = 1e30;

// v - base in a float rounded outwards, towards -HUGE_VALF (no greater than it) or
// HUGE_VALF (no less): one step more than the rounding, for the subtraction's own.
float Outwards(double v, double base, float towards)
{
    const double d = v - base;
    float f = float(d);
    if (towards < 0 ? double(f) > d : double(f) < d)
        f = std::nextafter(f, towards);
    return std::nextafter(f, towards);
}

// 1 for a text whose frame was not measured yet.
template <class O>
std::uint8_t UnmeasuredOf(const O& o)
{
    if constexpr (std::is_same_v<O, RGText>)
        return o.FrameValid ? 0 : 1;
    else
        return 0;
}

// The lists of pages in drawing order, hidden sheets and layers included, each handed to
// visit(page, layer, owner, kind, objects).
template <class Visit>
void Walk(const TGPages& pages, Visit visit)
{
    ForEachListInDrawOrder(pages, [](int, const RGPage&) { return true; }, visit);
}

// Entries a refresh may leave outside the cells (tested at every query) before the
// cells are placed again: a few hundred box tests cost less than a microsecond each.
constexpr std::size_t MaxRefreshedEntries = 256;

// How far down its old list an object is looked for: an edit adds or removes an object
// or two, and an object not found so near is taken anew, which is always right.
constexpr int MatchWindow = 64;

}  // namespace

TObjectExtents::RSlot TObjectExtents::SlotOf(const TObjectExtent& box, const void* object, std::uint32_t list,
                                             std::uint8_t unmeasured) const
{
    RSlot s;
    if (box.Empty()) {
        // MinX > MaxX, as made.
    } else if (std::abs(box.MinX - BaseX) < FloatLimit && std::abs(box.MaxX - BaseX) < FloatLimit &&
               std::abs(box.MinY - BaseY) < FloatLimit && std::abs(box.MaxY - BaseY) < FloatLimit) {
        s.MinX = Outwards(box.MinX, BaseX, -HUGE_VALF);
        s.MinY = Outwards(box.MinY, BaseY, -HUGE_VALF);
        s.MaxX = Outwards(box.MaxX, BaseX, HUGE_VALF);
        s.MaxY = Outwards(box.MaxY, BaseY, HUGE_VALF);
    } else {
        // Met by every rectangle a picture can show: drawn (and clipped) whenever
        // anything is, and kept out of the cells.
        s.MinX = s.MinY = -float(FloatLimit);
        s.MaxX = s.MaxY = float(FloatLimit);
        s.Far = 1;
    }
    s.Object = object;
    s.List = list;
    s.Unmeasured = unmeasured;
    return s;
}

template <class O>
TObjectExtents::RSlot TObjectExtents::SlotOf(const O& o, std::uint32_t list) const
{
    return SlotOf(BoxOf(o), &o, list, UnmeasuredOf(o));
}

TObjectExtent TObjectExtents::BoxOfSlot(const RSlot& s) const
{
    TObjectExtent box;
    if (s.MinX <= s.MaxX) {
        box.MinX = BaseX + double(s.MinX);
        box.MinY = BaseY + double(s.MinY);
        box.MaxX = BaseX + double(s.MaxX);
        box.MaxY = BaseY + double(s.MaxY);
    }
    return box;
}

RExtentEntry TObjectExtents::Entry(std::size_t i) const
{
    const RSlot& s = Slots[i];
    const RListStart& l = Lists[s.List];
    return {BoxOfSlot(s), l.Page, l.Layer, std::int32_t(i) - l.First, l.Kind, s.Unmeasured, s.Object};
}

void TObjectExtents::Build(const TGPages& pages, const RExtentKey& key)
{
    BuiltKey = key;
    Lists.clear();
    // The boxes in doubles first: the base comes from them.
    std::size_t count = 0;
    Walk(pages, [&](int, int, const RGLayer&, std::uint8_t, const auto& objects) { count += objects.GetCount(); });
    std::vector<TObjectExtent> boxes;
    boxes.reserve(count);
    std::vector<RSlot>().swap(Slots);
    Slots.reserve(count);
    Walk(pages, [&](int page, int layer, const RGLayer& owner, std::uint8_t kind, const auto& objects) {
        const auto first = static_cast<std::int32_t>(Slots.size());
        const auto list = static_cast<std::uint32_t>(Lists.size());
        for (const auto& o : objects) {
            boxes.push_back(BoxOf(*o));
            Slots.push_back(SlotOf(TObjectExtent(), o.get(), list, UnmeasuredOf(*o)));
        }
        Lists.push_back({page, layer, kind, first, static_cast<std::int32_t>(Slots.size()) - first, &owner});
    });
    // The base: the boxes' middle corner (a few absurd coordinates of a damaged plan
    // do not move it) on the lattice.
    std::vector<double> xs, ys;
    xs.reserve(boxes.size());
    ys.reserve(boxes.size());
    for (const TObjectExtent& b : boxes)
        if (!b.Empty()) {
            xs.push_back(b.MinX);
            ys.push_back(b.MinY);
        }
    const auto middle = [](std::vector<double>& v) {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        const double m = std::round(v[v.size() / 2] / BaseStep) * BaseStep;
        return std::abs(m) < 1e300 ? m : 0.0;
    };
    BaseX = middle(xs);
    BaseY = middle(ys);
    for (std::size_t i = 0; i < Slots.size(); ++i)
        Slots[i] = SlotOf(boxes[i], Slots[i].Object, Slots[i].List, Slots[i].Unmeasured);
    Place();
}

bool TObjectExtents::Refresh(const TGPages& pages, const RExtentKey& key, const void* changed)
{
    if (key.Symbols != BuiltKey.Symbols)
        return false;
    // The lists against the grid's: the same sheets and layers, and whether any list
    // lost or gained an object (its records, by address, not those of the grid).
    std::size_t k = 0;
    bool sameLayers = true, sameObjects = true;
    std::int32_t changedAt = -1;
    Walk(pages, [&](int page, int layer, const RGLayer& owner, std::uint8_t kind, const auto& objects) {
        if (!sameLayers || k >= Lists.size()) {
            sameLayers = false;
            return;
        }
        const RListStart& l = Lists[k++];
        if (l.Page != page || l.Layer != layer || l.Kind != kind || l.Owner != &owner) {
            sameLayers = false;
            return;
        }
        if (!sameObjects)
            return;
        if (objects.GetCount() != l.Count) {
            sameObjects = false;
            return;
        }
        for (std::int32_t i = 0; i < l.Count; ++i) {
            const void* o = objects.At(i);
            if (o != Slots[std::size_t(l.First + i)].Object) {
                sameObjects = false;
                return;
            }
            if (o == changed)
                changedAt = l.First + i;
        }
    });
    if (k != Lists.size())
        sameLayers = false;
    sameObjects = sameObjects && sameLayers;

    // Sheets or layers added or gone (an edit in a place no sheet covered makes a sheet
    // and a layer for its object): each list is the grid's list of its layer and kind,
    // if any. The kept lists must stand in the order they stood, or the cells' lists
    // would not stay ascending; a sheet or layer moved builds the grid again.
    // A list's key: its layer's address (aligned far past the four kinds) and its kind.
    const auto keyOf = [](const void* owner, std::uint8_t kind) {
        return reinterpret_cast<std::uintptr_t>(owner) + kind;
    };
    std::unordered_map<std::uintptr_t, std::int32_t> listOf;
    if (!sameLayers) {
        listOf.reserve(Lists.size());
        for (std::size_t i = 0; i < Lists.size(); ++i)
            listOf.emplace(keyOf(Lists[i].Owner, Lists[i].Kind), std::int32_t(i));
        bool ordered = true;
        std::int32_t last = -1;
        Walk(pages, [&](int, int, const RGLayer& owner, std::uint8_t kind, const auto&) {
            const auto it = listOf.find(keyOf(&owner, kind));
            if (it == listOf.end())
                return;
            ordered = ordered && it->second > last;
            last = it->second;
        });
        if (!ordered)
            return false;
    }

    if (sameObjects) {
        // The one edited object: its box taken again, and tested at every query until
        // the cells are placed again (those it stands in are of its old box).
        if (changedAt >= 0) {
            RSlot& e = Slots[std::size_t(changedAt)];
            const RSlot now = SlotNow(e);
            UnmeasuredTexts = UnmeasuredTexts - e.Unmeasured + now.Unmeasured;
            const bool moved = !SameBox(now, e);
            e = now;
            if (moved)
                OutOfCells(changedAt, std::find(Large.begin() + std::ptrdiff_t(LargePlaced), Large.end(),
                                                changedAt) != Large.end());
        }
    } else {
        // The entries again in drawing order. A list that kept its records keeps its
        // boxes; one that lost or gained one has every box taken again (a record may
        // stand where a gone one stood), and its records found in the old list keep
        // their cells while their boxes are unchanged.
        std::vector<RSlot> fresh;
        fresh.reserve(Slots.size() + 16);
        std::vector<RListStart> lists;
        lists.reserve(Lists.size());
        std::vector<std::int32_t> to(Slots.size(), -1);
        std::vector<std::int32_t> added;
        k = 0;
        const RListStart none{0, 0, 0, 0, 0, nullptr};
        Walk(pages, [&](int page, int layer, const RGLayer& owner, std::uint8_t kind, const auto& objects) {
            const auto list = static_cast<std::uint32_t>(k++);
            const RListStart* was = &none;   // a new list: every object in it added
            if (sameLayers) {
                was = &Lists[list];
            } else if (const auto it = listOf.find(keyOf(&owner, kind)); it != listOf.end()) {
                was = &Lists[std::size_t(it->second)];
            }
            const RListStart& l = *was;
            const auto first = static_cast<std::int32_t>(fresh.size());
            const int n = objects.GetCount();
            bool kept = n == l.Count;
            for (int i = 0; kept && i < n; ++i)
                kept = objects.At(i) == Slots[std::size_t(l.First + i)].Object;
            int j = 0;
            for (int i = 0; i < n; ++i) {
                const auto* o = objects.At(i);
                const auto at = static_cast<std::int32_t>(fresh.size());
                int m = j;
                while (m < l.Count && m < j + MatchWindow && Slots[std::size_t(l.First + m)].Object != o)
                    ++m;
                const bool found = m < l.Count && Slots[std::size_t(l.First + m)].Object == o;
                if (found && kept && o != changed) {
                    fresh.push_back(Slots[std::size_t(l.First + m)]);
                    fresh.back().List = list;   // lists before it may have come or gone
                    to[std::size_t(l.First + m)] = at;
                } else {
                    fresh.push_back(SlotOf(*o, list));
                    const RSlot* old = found ? &Slots[std::size_t(l.First + m)] : nullptr;
                    if (old && SameBox(*old, fresh.back()))
                        to[std::size_t(l.First + m)] = at;
                    else
                        added.push_back(at);
                }
                if (found)
                    j = m + 1;
            }
            lists.push_back({page, layer, kind, first, static_cast<std::int32_t>(fresh.size()) - first, &owner});
        });

        // The cells and the large entries renumbered: the numbers of the kept entries
        // grow as before, so each cell's list stays ascending.
        std::size_t w = 0;
        for (std::size_t c = 0; c + 1 < CellStart.size(); ++c) {
            const std::int32_t begin = CellStart[c], end = CellStart[c + 1];
            CellStart[c] = static_cast<std::int32_t>(w);
            for (std::int32_t q = begin; q < end; ++q) {
                const std::int32_t t = to[std::size_t(CellEntries[std::size_t(q)])];
                if (t >= 0)
                    CellEntries[w++] = t;
            }
        }
        CellStart.back() = static_cast<std::int32_t>(w);
        CellEntries.resize(w);
        std::size_t placed = 0, left = 0;
        for (std::size_t q = 0; q < Large.size(); ++q) {
            const std::int32_t t = to[std::size_t(Large[q])];
            if (t < 0)
                continue;
            Large[left++] = t;
            if (q < LargePlaced)
                ++placed;
        }
        Large.resize(left);
        LargePlaced = placed;
        Slots.swap(fresh);
        Lists.swap(lists);
        UnmeasuredTexts = 0;
        for (const RSlot& e : Slots)
            UnmeasuredTexts += e.Unmeasured;
        for (const std::int32_t i : added)
            OutOfCells(i, false);
    }
    BuiltKey = key;
    if (Large.size() - LargePlaced > MaxRefreshedEntries)
        Place();
    return true;
}

TObjectExtents::RSlot TObjectExtents::SlotNow(const RSlot& e) const
{
    switch (Lists[e.List].Kind) {
    case ekPolygon: return SlotOf(*static_cast<const RGPolygon*>(e.Object), e.List);
    case ekLine: return SlotOf(*static_cast<const RGLine*>(e.Object), e.List);
    case ekPoint: return SlotOf(*static_cast<const RGPoint*>(e.Object), e.List);
    default: return SlotOf(*static_cast<const RGText*>(e.Object), e.List);
    }
}

void TObjectExtents::OutOfCells(std::int32_t i, bool listed)
{
    // (The longest diagonal only grows here: a longer one widens the hit test's
    // candidates, never its hits.)
    const RSlot& slot = Slots[std::size_t(i)];
    const TObjectExtent box = BoxOfSlot(slot);
    if (box.Empty())
        return;
    if (!slot.Far)
        Diagonal = std::max(Diagonal, std::hypot(box.MaxX - box.MinX, box.MaxY - box.MinY));
    if (!listed)
        Large.push_back(i);
}

bool TObjectExtents::Retake(const std::vector<std::int32_t>& entries, const RExtentKey& key)
{
    if (!key.SamePlan(BuiltKey))
        return false;
    std::vector<std::int32_t> moved;
    for (const std::int32_t i : entries) {
        RSlot& e = Slots[std::size_t(i)];
        const RSlot now = SlotNow(e);
        UnmeasuredTexts = UnmeasuredTexts - e.Unmeasured + now.Unmeasured;
        if (!SameBox(now, e))
            moved.push_back(i);
        e = now;
    }
    BuiltKey = key;
    // Many moved (the signs of a part of the picture rendered): placed again, a pass
    // over the slots alone, rather than each looked for among those left out of cells.
    if (Large.size() - LargePlaced + moved.size() > MaxRefreshedEntries) {
        Place();
        return true;
    }
    for (const std::int32_t i : moved)
        OutOfCells(i, std::find(Large.begin() + std::ptrdiff_t(LargePlaced), Large.end(), i) != Large.end());
    return true;
}

void TObjectExtents::Place()
{
    Large.clear();
    UnmeasuredTexts = 0;
    Diagonal = 0;
    // The bounds of every box, and a cell of about one object's share of the area.
    TObjectExtent bounds;
    std::size_t boxes = 0;
    for (const RSlot& e : Slots) {
        UnmeasuredTexts += e.Unmeasured;
        const TObjectExtent box = BoxOfSlot(e);
        if (!box.Empty() && !e.Far) {
            bounds.Add(box);
            Diagonal = std::max(Diagonal, std::hypot(box.MaxX - box.MinX, box.MaxY - box.MinY));
            ++boxes;
        }
    }
    Columns = Rows = 0;
    CellStart.assign(1, 0);
    CellEntries.clear();
    LargePlaced = 0;
    if (bounds.Empty()) {
        for (std::size_t i = 0; i < Slots.size(); ++i)
            if (Slots[i].Far)
                Large.push_back(std::int32_t(i));
        LargePlaced = Large.size();
        return;
    }
    const double spanX = std::max(bounds.MaxX - bounds.MinX, 1e-3);
    const double spanY = std::max(bounds.MaxY - bounds.MinY, 1e-3);
    CellSize = std::max(std::sqrt(spanX * spanY / double(boxes)), 1e-3);
    // Never more cells than about two per object.
    while ((spanX / CellSize + 1) * (spanY / CellSize + 1) > 2.0 * double(boxes) + 16)
        CellSize *= 1.25;
    OriginX = bounds.MinX;
    OriginY = bounds.MinY;
    Rows = int(spanX / CellSize) + 1;
    Columns = int(spanY / CellSize) + 1;

    // Counted, then placed: each cell's entries ascend because the entries are walked
    // in order.
    std::vector<std::int32_t> counts(std::size_t(Rows) * Columns + 1, 0);
    std::vector<char> large(Slots.size(), 0);
    for (std::size_t i = 0; i < Slots.size(); ++i) {
        const TObjectExtent b = BoxOfSlot(Slots[i]);
        if (b.Empty())
            continue;
        int c0, r0, c1, r1;
        CellRange(b, c0, r0, c1, r1);
        if (Slots[i].Far || std::int64_t(c1 - c0 + 1) * (r1 - r0 + 1) > MaxCellsPerEntry) {
            large[i] = 1;
            Large.push_back(std::int32_t(i));
            continue;
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                ++counts[std::size_t(r) * Columns + c];
    }
    CellStart.assign(counts.size(), 0);
    std::int32_t total = 0;
    for (std::size_t c = 0; c + 1 < counts.size(); ++c) {
        CellStart[c] = total;
        total += counts[c];
    }
    CellStart.back() = total;
    CellEntries.assign(std::size_t(total), 0);
    std::vector<std::int32_t> fill(CellStart.begin(), CellStart.end() - 1);
    for (std::size_t i = 0; i < Slots.size(); ++i) {
        const TObjectExtent b = BoxOfSlot(Slots[i]);
        if (b.Empty() || large[i])
            continue;
        int c0, r0, c1, r1;
        CellRange(b, c0, r0, c1, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                CellEntries[std::size_t(fill[std::size_t(r) * Columns + c]++)] = std::int32_t(i);
    }
    LargePlaced = Large.size();
}

void TObjectExtents::CellRange(const TObjectExtent& box, int& c0, int& r0, int& c1, int& r1) const
{
    const auto cell = [this](double v, double origin, int count) {
        const double k = std::floor((v - origin) / CellSize);
        if (!(k > 0))
            return 0;
        return k >= count - 1 ? count - 1 : int(k);
    };
    r0 = cell(box.MinX, OriginX, Rows);
    r1 = cell(box.MaxX, OriginX, Rows);
    c0 = cell(box.MinY, OriginY, Columns);
    c1 = cell(box.MaxY, OriginY, Columns);
}

void TObjectExtents::Query(const TObjectExtent& box, std::vector<std::int32_t>& out) const
{
    out.clear();
    if (box.Empty())
        return;
    for (const std::int32_t i : Large)
        if (BoxOfSlot(Slots[std::size_t(i)]).Meets(box))
            out.push_back(i);
    if (Rows > 0 && box.MaxX >= OriginX && box.MaxY >= OriginY &&
        box.MinX <= OriginX + Rows * CellSize && box.MinY <= OriginY + Columns * CellSize) {
        int c0, r0, c1, r1;
        CellRange(box, c0, r0, c1, r1);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const std::size_t cell = std::size_t(r) * Columns + c;
                for (std::int32_t k = CellStart[cell]; k < CellStart[cell + 1]; ++k) {
                    const std::int32_t i = CellEntries[std::size_t(k)];
                    if (BoxOfSlot(Slots[std::size_t(i)]).Meets(box))
                        out.push_back(i);
                }
            }
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::optional<RExtentEntry> TObjectExtents::Find(int page, int layer, std::uint8_t kind, int index) const
{
    for (const RListStart& l : Lists) {
        if (l.Page == page && l.Layer == layer && l.Kind == kind) {
            if (index >= 0 && index < l.Count)
                return Entry(std::size_t(l.First + index));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::size_t TObjectExtents::MemoryBytes() const
{
    return Slots.capacity() * sizeof(RSlot) + Lists.capacity() * sizeof(RListStart) +
           (CellStart.capacity() + CellEntries.capacity() + Large.capacity()) * sizeof(std::int32_t);
}
