// Which objects of a plan meet a rectangle: a uniform grid over the extent of every
// object of every sheet and layer (the box of what it paints, which the sign renderer
// keeps on the object; a text's frame; the geometry of an object not rendered yet).
// Kept by the picture on hand as of the plan's last screen drawing (TPictureOnHand, reached
// through TGeoMap::CurrentExtents), built again by a whole drawing when out of date,
// brought up to one edit by the redraw of what it touched (Refresh: the edited object's
// box, objects gone and added), read by the hit test while no command has run since. Only
// the thread that owns the plan touches it.
#pragma once

#include "foundation/GeoDataObjects.h"

#include <QRect>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Pixels beyond an object's extent that drawing it may still touch at any scale: a node
// mark reaches two pixels about its node, a pen of width 0 or 1 half a pixel, and pen
// widths and coordinates are rounded to whole pixels.
constexpr int ExtentMarginPixels = 4;

class TGeoMap;

// The pixels within bound that an object of extent box may touch in the view of the
// last drawing: the box's pixels widened by ExtentMarginPixels, cut to bound; empty for
// an empty box, the whole bound for a box the view cannot place. (GeoMapDrawDirty.cpp)
QRect ExtentPixelsIn(const TGeoMap& map, const TObjectExtent& box, const QRect& bound);
// The same within the picture the last drawing drew.
QRect ExtentPixels(const TGeoMap& map, const TObjectExtent& box);

// The kinds of an entry, in the order a sheet is drawn: polygons under lines under
// points under texts, whatever their layers.
enum : std::uint8_t { ekPolygon = 0, ekLine = 1, ekPoint = 2, ekText = 3 };

// One object: where it stands in the plan and its box, as the grid answers it (it keeps
// each far more compactly).
struct RExtentEntry {
    TObjectExtent Box;
    std::int32_t Page = 0;
    std::int32_t Layer = 0;
    std::int32_t Index = 0;
    std::uint8_t Kind = ekPolygon;
    std::uint8_t Unmeasured = 0;     // a text whose frame was not measured yet
    const void* Object = nullptr;    // the record, to tell it in its list after a change
};

// What a grid was built from: another key means another plan, or a changed one.
struct RExtentKey {
    std::uint64_t Edits = 0;          // TGeoMap::EditCount
    const void* Symbols = nullptr;    // the sign library the pictures came from
    std::int64_t Rendered = 0;        // its count of objects rendered
    std::uint64_t Structure = 0;      // sheets, layers and list counts

    bool operator==(const RExtentKey&) const = default;
    // The same plan, whatever signs were rendered since.
    bool SamePlan(const RExtentKey& k) const
    {
        return Edits == k.Edits && Symbols == k.Symbols && Structure == k.Structure;
    }
};

class TObjectExtents {
public:
    // Every object of pages, hidden sheets and layers included, in drawing order: sheet
    // by sheet, polygons of every layer, then lines, points and texts, each in layer and
    // list order. Moves no cursor.
    void Build(const TGPages& pages, const RExtentKey& key);
    // Brings the grid up to one edit without reading every object again: the box of
    // changed (the one object the edit rendered anew, or null) taken again, objects gone
    // from their lists dropped and objects added taken, every other box kept as it was.
    // Sheets and layers added or gone are taken or dropped with their objects. Sound
    // only when no object but changed, and those added or gone, differs from what the
    // grid was built from; false (the grid untouched) when the sign library is not that
    // of the grid, or sheets or layers kept changed their order, and it has to be built
    // again.
    bool Refresh(const TGPages& pages, const RExtentKey& key, const void* changed);
    // Brings the grid up to signs rendered and texts measured since it was built, all of
    // them objects of entries: their boxes taken again, every other box kept. Sound only
    // when nothing else changed the plan; false (the grid untouched) when key differs
    // from the grid's in more than its count of renderings.
    bool Retake(const std::vector<std::int32_t>& entries, const RExtentKey& key);

    const RExtentKey& Key() const { return BuiltKey; }
    // A hash of the sheets, their layers and the counts of their lists, cheap to take
    // (no object is read).
    static std::uint64_t StructureOf(const TGPages& pages);

    // The entries whose box meets box, ascending: the drawing's order.
    void Query(const TObjectExtent& box, std::vector<std::int32_t>& out) const;
    // The entry of object index of the kind in the layer of the sheet; none when the
    // grid holds none (an object added since it was built).
    std::optional<RExtentEntry> Find(int page, int layer, std::uint8_t kind, int index) const;

    std::size_t Count() const { return Slots.size(); }
    // Texts whose frame was not measured when the grid was built: a drawing measures
    // them, and the grid is built again after it.
    std::size_t Unmeasured() const { return UnmeasuredTexts; }
    // The longest diagonal of any box: what the contour tests' edge tolerance can reach
    // beyond a box grows with it.
    double LargestDiagonal() const { return Diagonal; }
    RExtentEntry Entry(std::size_t i) const;
    // Bytes held by the grid: entries, cells and their lists.
    std::size_t MemoryBytes() const;

    // The box of an object now: its extent once rendered, else its geometry and texts.
    static TObjectExtent BoxOf(const RGPoint& point);
    static TObjectExtent BoxOf(const RGLine& line);
    static TObjectExtent BoxOf(const RGPolygon& polygon);
    static TObjectExtent BoxOf(const RGText& text) { return TextExtent(text); }

private:
    // An entry as the grid keeps it: its box in floats from the grid's base, rounded
    // outwards (a box a few centimetres larger finds the same objects a picture shows),
    // and its list; where it stands in the list follows from its number.
    struct RSlot {
        float MinX = 1, MinY = 1, MaxX = 0, MaxY = 0;   // MinX > MaxX: no box
        const void* Object = nullptr;   // the record, to tell it in its list after a change
        std::uint32_t List = 0;         // in Lists
        std::uint8_t Unmeasured = 0;    // a text whose frame was not measured yet
        std::uint8_t Far = 0;           // a box no float holds: kept as met by every rectangle
    };
    // The slot of object o of list, its box as BoxOf gives it.
    template <class O>
    RSlot SlotOf(const O& o, std::uint32_t list) const;
    RSlot SlotOf(const TObjectExtent& box, const void* object, std::uint32_t list, std::uint8_t unmeasured) const;
    TObjectExtent BoxOfSlot(const RSlot& s) const;
    // The slot of e's object as it is now.
    RSlot SlotNow(const RSlot& e) const;
    // Entry i, whose box changed, tested at every query until the cells are placed again
    // (listed: it is among the entries so kept since they were placed).
    void OutOfCells(std::int32_t i, bool listed);
    static bool SameBox(const RSlot& a, const RSlot& b)
    {
        return a.MinX == b.MinX && a.MinY == b.MinY && a.MaxX == b.MaxX && a.MaxY == b.MaxY;
    }

    // Sorts the entries into cells of a size fitted to their boxes and count.
    void Place();
    // The cells a box covers, clamped to the grid.
    void CellRange(const TObjectExtent& box, int& c0, int& r0, int& c1, int& r1) const;

    RExtentKey BuiltKey;
    std::size_t UnmeasuredTexts = 0;
    double Diagonal = 0;
    // Where the slots' boxes are measured from: the boxes' middle on a lattice of 2^17 m,
    // so that a grid brought up to edits and one built anew keep the same.
    double BaseX = 0;
    double BaseY = 0;
    std::vector<RSlot> Slots;
    // Where each (sheet, layer, kind) list begins among the entries.
    struct RListStart {
        std::int32_t Page, Layer;
        std::uint8_t Kind;
        std::int32_t First, Count;
        const void* Owner;   // the layer, to tell another one in its place
    };
    std::vector<RListStart> Lists;
    // Cells in rows from the south-west corner; each cell's entries are
    // CellEntries[CellStart[c] .. CellStart[c + 1]), ascending. An entry spanning too
    // many cells is kept in Large instead, tested at every query.
    double OriginX = 0;
    double OriginY = 0;
    double CellSize = 1;
    int Columns = 0;
    int Rows = 0;
    std::vector<std::int32_t> CellStart;
    std::vector<std::int32_t> CellEntries;
    std::vector<std::int32_t> Large;
    // Large's length when the cells were last placed: entries a refresh changed or added
    // are kept there too (their boxes no longer match their cells), and past a few
    // hundred of them the cells are placed again.
    std::size_t LargePlaced = 0;
};
