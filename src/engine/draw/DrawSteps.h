// The steps the whole drawing and the drawings that continue its picture (the parts a
// pan uncovers, the rectangle an edit touched) take alike: the walk of a cursor list,
// the layers of a picture in their one order, and the object mode 7 renders anew.
// (draw/GeoMapDraw.cpp)
#pragma once

#include "engine/draw/DrawOrder.h"
#include "engine/draw/GeoMapDrawSupport.h"

#include <QRect>
#include <cstdint>
#include <functional>

// Walks a cursor list from its first item to its last, the cursor on each in turn.
template <class L, class F>
void Walk(L& list, F f)
{
    for (bool more = list.GoFirstItem(); more; more = list.GoNextItem())
        f(*list.Item);
}

// What the layers of a picture are painted with (PaintLayerStack).
struct RLayerStack {
    TDrawDest Dest = ddScreen;
    // The objects with their signs; as outlines (black one-pixel contours, single pixels
    // for points, the texts of the layers and of the objects, no automatic captions); or
    // none.
    enum class TObjects { Signs, Outlines, None };
    TObjects Objects = TObjects::Signs;
    // The objects painted with their signs and the node marks: those Only selects, the
    // captions whose frames miss Within (when set) left out, for the part Area of the
    // picture (empty: the whole), as PaintObjectsInShares takes them.
    RDrawSelection Only = RDrawSelection::Every();
    const TObjectExtent* Within = nullptr;
    QRect Area;
    // The progress bar, when set: started (with the count and whether it moves smoothly)
    // before the rasters (on every destination but DXF) and again before the objects,
    // ticked after each raster or object tested.
    std::function<void(int count, bool smooth)> Start;
    std::function<void()> Tick;
};

// The layers of a picture, bottom first, as every drawing stacks them: the loaded
// rasters of the shown sheets (none on DXF), the sheet frames under the objects at large
// scales, the objects in the drawing's order (the coordinate grid under the first shown
// "^" sheet, when signs are drawn), the node marks when shown, the frames over the
// objects at small scales, the printed page's header, then the grid over everything
// unless a sheet took it. Draw, Frames (with the rasters) and Grid (with the header) of
// the times are those of these layers; Render and Copy stay 0.
RDrawTimes PaintLayerStack(TGeoMap& m, const RLayerStack& stack);

// The object mode 7 marks (EditedPage, EditedLayer, EditedKind 0 point, 1 line,
// 2 polygon, 3 text; EditedObject, the last of its list when below 0), handed to
// f(object pointer, its kind ekPoint … ekText, its index) with the lists' cursors on it;
// nothing when the marker names no object.
template <class F>
void VisitMarked(TGeoMap& m, F f)
{
    if (!m.Pages.GoItem(m.EditedPage) || !m.Pages.Item->Layers.GoItem(m.EditedLayer))
        return;
    RGLayer& layer = *m.Pages.Item->Layers.Item;
    const auto go = [&](auto& list, std::uint8_t kind) {
        if (m.EditedObject < 0 ? list.GoLastItem() : list.GoItem(m.EditedObject))
            f(list.Item, kind, list.GetIndex());
    };
    switch (m.EditedKind) {
    case 0: go(layer.Points, ekPoint); break;
    case 1: go(layer.Lines, ekLine); break;
    case 2: go(layer.Polygons, ekPolygon); break;
    case 3: go(layer.Texts, ekText); break;
    default: break;
    }
}

// The object's sign rendered anew by the plan's library; a text measured, unless it is.
void RenderAnew(TGeoMap& m, RGPoint* o);
void RenderAnew(TGeoMap& m, RGLine* o);
void RenderAnew(TGeoMap& m, RGPolygon* o);
void RenderAnew(TGeoMap& m, RGText* o);
