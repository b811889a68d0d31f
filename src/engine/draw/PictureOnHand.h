// The picture the last screen drawing left, as the drawings that continue it need to
// know it: what it was drawn with, the grid of the extents of the objects it shows, the
// objects noted as going since, the parts of it beyond the window not drawn yet, and the
// switches that turn the continuing drawings off.
// The redraw of an edit and the pan ask it whether the picture may serve them; a whole
// drawing and an object about to go are noted in it. Only the plan's thread touches it.
#pragma once

#include "engine/draw/ObjectExtents.h"
#include "foundation/GeoTypes.h"

#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TGeoMap;

// What a screen picture was drawn with: a drawing that continues it paints the pixels
// of a whole drawing only while this is the same. Every input of the screen drawing
// besides the plan's objects and rasters is here (the tests change each in turn).
struct RPictureState {
    // The view, the picture and the window.
    Extended ViewXMin = 0, ViewYMin = 0, FactorX = 0, FactorY = 0;
    std::int32_t OutputScale = 0, PlanScale = 0, ScrollX = 0, ScrollY = 0, DrawH = 0, W = 0, H = 0;
    QSize Size;
    // The colours as stored; the node marks' are the main plan's.
    std::int32_t BackColor = 0, NodeColor = 0, UserVectorColour = 0;
    std::int32_t FrameColor500 = 0, FrameColor5000 = 0, NomColor = 0;
    // The display switches.
    std::uint8_t ShowPlansBorders = 0, ShowPlanNom = 0, ShowCoordCross = 0, ShowSymbols = 0, ShowRastrs = 0,
                 ShowNodes = 0, UserVectorColourOn = 0;
    // What the signs are rendered and the texts set with: the library, the screen's
    // resolution and the library's render context (its signs and styles, its factors,
    // its measurers, the classifier's lists).
    const void* Symbols = nullptr;
    Extended Dpi = 0;
    std::uint64_t RenderContext = 0;
    // The nomenclature the sheet frames are drawn and labelled by: its kind and its base
    // sheets, as one number.
    std::uint64_t Nomenclature = 0;

    bool operator==(const RPictureState&) const = default;
    // The state of map's screen drawing now, in a window of W by H pixels.
    static RPictureState Of(const TGeoMap& map, int W, int H);
};

// How a pan moves the picture on hand: whole pixels of the picture (east moves its
// content left, north down), and the drawing area (plan metres) the picture showed,
// which tells the objects it painted.
struct RPanShift {
    int Dx = 0;
    int Dy = 0;
    TGeoPoint OldAreaMin;
    TGeoPoint OldAreaMax;
};

// The picture on hand: the screen picture the last drawing left in TGeoMap::Bitmap, as
// the drawings that continue it rather than draw it anew (the redraw of an edit, a
// shifted pan) must know it. One per plan (TGeoMap::PictureOnHand).
class TPictureOnHand {
public:
    // The continuing drawings, each 1 (on) or 0: the plain drawing the fast one is
    // checked against, for the tests and the benchmarks.
    std::uint8_t DirtyRedrawOn = 1;   // mode 7 on the screen redraws only what an edit touched
    std::uint8_t ShiftRedrawOn = 1;   // a pan shifts the picture and draws only the rest
    std::uint8_t FindByExtents = 1;   // the hit test takes its candidates from the grid
    // A whole screen drawing with signs draws the window's part of the picture alone, and
    // a pan what the window shows, and they leave the rest owed, drawn part by part by
    // DrawOwed while the user looks (the main window's idle work); 0: all at once.
    std::uint8_t ViewFirstOn = 0;
    // Whether the last pan shifted the picture, and the rectangles of the picture it drew
    // again.
    bool Shifted = false;
    std::vector<QRect> ShiftedAreas;

    // Whether the redraw of an edit may continue the picture: it is the screen's whole
    // drawing with signs, and the view, prepared as the whole drawing prepares it (which
    // this does, for a window of W by H), is the one it was drawn with.
    bool MayRedrawPart(TGeoMap& map, int W, int H) const;
    // Whether a pan (mode 3, which this sets) may shift the picture, and by how much: the
    // picture is the screen's whole drawing of the plan as it is now (no command ran, no
    // object went, no sign was rendered for another destination since), no raster is
    // shown, and the view, prepared as the whole drawing prepares it, differs from the
    // one drawn only by an origin a whole number of pixels away on the screen's grid
    // (ViewPixel.h). None when it may not; the view stays prepared either way.
    std::optional<RPanShift> PanShift(TGeoMap& map, int W, int H) const;

    // A whole screen drawing of W by H with signs (withSigns) or without: the picture to
    // continue from, or none, and the grid brought up to what it measured and rendered.
    void NoteWhole(TGeoMap& map, int W, int H, bool withSigns);
    // A pan drew the picture anew from the one on hand: it is now drawn with the view
    // as it stands.
    void NoteShifted(const TGeoMap& map, int W, int H);
    // Any other drawing: nothing on hand to continue.
    void Forget()
    {
        Whole = false;
        Owed.clear();
    }

    // ---- The parts of the picture owed ----
    // Whether a whole screen drawing in mode may draw the window's part first: it is on
    // (ViewFirstOn), the drawing is the screen's with signs, tiled, not mode 7, nothing
    // rendered for another destination waits to be rendered again, and it shows no
    // raster.
    bool MayDrawViewFirst(const TGeoMap& map, int mode) const;
    // The window's part of a whole screen drawing of W by H drawn alone: the picture to
    // continue from, the rest of it owed.
    void NoteViewFirst(TGeoMap& map, int W, int H, const QRect& view);
    // Rectangles of the picture not drawn yet: their pixels are anything. Each part is
    // cut to a size one step of the idle work draws.
    bool HasOwed() const { return !Owed.empty(); }
    const std::vector<QRect>& OwedAreas() const { return Owed; }
    void AddOwed(const QRect& area);
    // The owed part nearest the middle of the picture, no longer owed.
    QRect TakeOwed();
    // The owed parts moved with the picture by (dx, dy) and cut to kept, where the
    // shifted picture holds the old one.
    void ShiftOwed(int dx, int dy, const QRect& kept);
    // The owed parts within view, no longer owed; what they owe beyond it stays owed.
    std::vector<QRect> TakeOwedWithin(const QRect& view);
    // ---- end of the parts owed ----

    // What the screen's signs are rendered with, told by each whole screen drawing once
    // its view is prepared (context: the library's TSymbols::RenderContext). When it is
    // not what they were rendered with before, every object of pages rendered before is
    // marked out of date (RenderedOutOfDate), to be rendered anew by the first screen
    // drawing that shows it (DueObjects, draw/GeoMapDrawSupport.h); true then.
    bool NoteSignsContext(TGPages& pages, std::uint64_t context);
    // Marks the renderings of every object of sheet out of date, as NoteSignsContext
    // does: its objects moved since they were rendered.
    void NoteOutOfDate(RGPage& sheet);
    // Every object of pages to be rendered anew where it is next shown, one whose last
    // rendering failed too: a drawing that renders every sign anew, part by part.
    void NoteAllOutOfDate(TGPages& pages);
    // Whether objects marked out of date may remain: set by the marking, cleared by a
    // walk over the plan that found none (DueObjects).
    bool OutOfDateLeft = false;
    // Notes the extent of object index of the kind (ekPolygon … ekText) in the layer of
    // the sheet, as it stands and as the grid holds it, so that the next redraw of an
    // edit redraws it away. Nothing for an object that is not there.
    void NoteGoing(const TGPages& pages, int page, int layer, std::uint8_t kind, int index);
    // The extents noted as going since the last drawing, forgotten here.
    TObjectExtent TakeGoing();

    // The grid for pages as they are now (key), built when missing or out of date.
    const TObjectExtents& GridFor(const TGPages& pages, const RExtentKey& key);
    // The grid brought up to the one edit since it was built (changed: the object it
    // rendered anew, or null), or built again when more ran or the edit was not one the
    // grid can follow. The grid must be there.
    const TObjectExtents& GridAfterEdit(const TGPages& pages, const RExtentKey& key, const void* changed);
    // The grid brought up to the signs rendered and texts measured since it was built
    // (the objects of entries), or built again when anything else changed.
    const TObjectExtents& GridAfterRender(const TGPages& pages, const RExtentKey& key,
                                          const std::vector<std::int32_t>& entries);
    // The grid as the last drawing left it; null until a screen drawing made one.
    const TObjectExtents* Grid() const { return Extents.get(); }
    // Drops the grid (texts it holds by their anchors were measured since): the next
    // question builds it again.
    void DropGrid() { Extents.reset(); }

private:
    // Every object of sheet marked out of date: those whose rendering failed as well
    // when failedToo.
    void MarkOutOfDate(RGPage& sheet, bool failedToo);

    bool Whole = false;          // a whole screen drawing with signs, continued since
    std::vector<QRect> Owed;     // parts of it not drawn yet
    RPictureState DrawnWith;
    TObjectExtent Going;         // noted since the last drawing
    std::unique_ptr<TObjectExtents> Extents;
    // TGeoMap::TextsMeasured when the last whole drawing brought the grid up to date.
    std::uint64_t MeasuredAtGrid = 0;
    // What the screen's signs were last rendered with; 0 before the first screen drawing.
    std::uint64_t SignsContext = 0;
};
