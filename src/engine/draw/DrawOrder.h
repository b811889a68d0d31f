// The drawing's one order and what each object paints in it. Sheet by sheet; within a
// sheet the polygons of every layer lie under the lines, the lines under the points, the
// points under the texts, each kind in layer and list order. The whole drawing, the
// drawings that continue a picture (the redraw of an edit, the parts a pan uncovers and
// the strokes its kept edge cuts) and the extents' grid all walk it here, so that a
// change of the order, or of what an object paints, is made in one place.
#pragma once

#include "engine/draw/ObjectExtents.h"
#include "foundation/GeoDataObjects.h"

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

class TGeoMap;
class TMapPainter;
struct RDrawContext;

// A kind of object (ekPolygon … ekText) known when compiling: a number where one is
// asked, and a constant for `if constexpr`.
template <std::uint8_t K>
using TKindOf = std::integral_constant<std::uint8_t, K>;

// Every list of pages in drawing order, each handed to visit(page, layer, layerRecord,
// kind, list), kind a TKindOf. sheet(page, pageRecord) is asked before a sheet's lists:
// false skips them. Moves no cursor.
template <class Pages, class Sheet, class Visit>
void ForEachListInDrawOrder(Pages& pages, Sheet sheet, Visit visit)
{
    const int pageCount = pages.GetCount();
    for (int p = 0; p < pageCount; ++p) {
        auto& page = *pages.At(p);
        if (!sheet(p, page))
            continue;
        const int layerCount = page.Layers.GetCount();
        const auto lists = [&](auto kind, auto member) {
            for (int l = 0; l < layerCount; ++l) {
                auto& layer = *page.Layers.At(l);
                visit(p, l, layer, kind, layer.*member);
            }
        };
        lists(TKindOf<ekPolygon>(), &RGLayer::Polygons);
        lists(TKindOf<ekLine>(), &RGLayer::Lines);
        lists(TKindOf<ekPoint>(), &RGLayer::Points);
        lists(TKindOf<ekText>(), &RGLayer::Texts);
    }
}

// Which objects a walk in drawing order meets: every one, or only the entries Entries
// (ascending numbers, the grid's order being the drawing's) of Grid, which must be built
// from the plan as it is.
struct RDrawSelection {
    const TObjectExtents* Grid = nullptr;
    const std::vector<std::int32_t>* Entries = nullptr;

    static RDrawSelection Every() { return {}; }
    static RDrawSelection Of(const TObjectExtents& grid, const std::vector<std::int32_t>& entries)
    {
        return {&grid, &entries};
    }
};

// The objects of the shown sheets and layers that only selects, in drawing order, each
// made current (the cursors of the sheets, of its sheet's layers and of its list on it,
// as the visibility tests read them) and handed to visit(object, kind, entry): kind a
// TKindOf, entry its number in the grid (-1 when every object is walked). sheet(page)
// is told first of each shown sheet. The cursors stay where the walk ended.
template <class Sheet, class Visit>
void ForEachInDrawOrder(TGPages& pages, const RDrawSelection& only, Sheet sheet, Visit visit)
{
    std::size_t next = 0;
    ForEachListInDrawOrder(
        pages,
        [&](int p, RGPage& page) {
            pages.GoItem(p);
            if (!page.Visible)
                return false;
            sheet(page);
            return true;
        },
        [&](int p, int l, RGLayer& layer, auto kind, auto& list) {
            pages.At(p)->Layers.GoItem(l);
            if (!layer.Visible)
                return;
            if (!only.Grid) {
                for (bool more = list.GoFirstItem(); more; more = list.GoNextItem())
                    visit(*list.Item, kind, std::int32_t(-1));
                return;
            }
            // Entries of sheets and layers not shown are passed over on the way.
            const auto here = std::make_tuple(p, std::uint8_t(kind), l);
            for (; next < only.Entries->size(); ++next) {
                const std::int32_t i = (*only.Entries)[next];
                const RExtentEntry e = only.Grid->Entry(std::size_t(i));
                const auto at = std::make_tuple(int(e.Page), e.Kind, int(e.Layer));
                if (here < at)
                    break;
                if (at == here && list.GoItem(e.Index))
                    visit(*list.Item, kind, i);
            }
        });
}

// An object's pieces: the sign pictures it paints, each with its captions, handed to
// piece(picture, captions) in the order they are painted: its own; then those of the
// objects it holds (a polygon's lines, each with its nodes' points, and its points; a
// line's nodes' points), whose signs are rendered with their owner's and drawn right over
// it. A text has none.
template <class Piece>
void ForEachPiece(RGLine& line, Piece piece)
{
    piece(line.Picture, line.AutoTexts);
    for (const auto& node : line.Nodes)
        for (const auto& q : node->NodePoints)
            piece(q->Picture, q->AutoTexts);
}
template <class Piece>
void ForEachPiece(RGPolygon& polygon, Piece piece)
{
    piece(polygon.Picture, polygon.AutoTexts);
    for (const auto& l : polygon.InnerLines)
        ForEachPiece(*l, piece);
    for (const auto& q : polygon.InnerPoints)
        piece(q->Picture, q->AutoTexts);
}
template <class Piece>
void ForEachPiece(RGPoint& point, Piece piece)
{
    piece(point.Picture, point.AutoTexts);
}
template <class Piece>
void ForEachPiece(RGText&, Piece)
{
}

// Whether the current object of the kind is within the drawing area (counted, as
// TGeoMap's visibility tests count).
bool ShownNow(TGeoMap& m, std::uint8_t kind);

// What an object paints in the drawing with signs: its pieces with their captions; a
// text itself. A caption whose measured frame misses within (plan metres; null: none
// missed) is left out: it paints nothing there.
void PaintObject(TGeoMap& m, RGPolygon& o, const TObjectExtent* within = nullptr);
void PaintObject(TGeoMap& m, RGLine& o, const TObjectExtent* within = nullptr);
void PaintObject(TGeoMap& m, RGPoint& o, const TObjectExtent* within = nullptr);
void PaintObject(TGeoMap& m, RGText& o, const TObjectExtent* within = nullptr);
// The same from what the drawing's context holds alone, onto p (a share of the walk on a
// worker): it writes nothing but p; every text must be measured already.
void PaintObject(const RDrawContext& c, TMapPainter& p, RGPolygon& o, const TObjectExtent* within);
void PaintObject(const RDrawContext& c, TMapPainter& p, RGLine& o, const TObjectExtent* within);
void PaintObject(const RDrawContext& c, TMapPainter& p, RGPoint& o, const TObjectExtent* within);
void PaintObject(const RDrawContext& c, TMapPainter& p, RGText& o, const TObjectExtent* within);

// The marks on an object's nodes: a polygon's outer and inner contours (not the objects
// it holds), a line's nodes, a point's and a text's anchor.
void PaintNodeMarks(TGeoMap& m, const RGPolygon& o);
void PaintNodeMarks(TGeoMap& m, const RGLine& o);
void PaintNodeMarks(TGeoMap& m, const RGPoint& o);
void PaintNodeMarks(TGeoMap& m, const RGText& o);

// The node marks of the objects only selects, on the shown sheets and layers, within
// the drawing area: in drawing order, over everything the objects painted.
void PaintNodeMarksInOrder(TGeoMap& m, const RDrawSelection& only);
