// The rendering of signs into plan objects, with the state a rendering carries from one
// placement to the next (phase, element counter, in-line text, outline and area of the
// object being rendered, found caption properties, text measurer). The sign library
// renders through the one it is, on the drawing's thread; each worker of a parallel
// rendering (ParallelRender.h) has one of its own, which reads the library and the
// signs found for its objects beforehand and writes only its own state and objects.
// Placement: SymbolsRender.cpp; objects: SymbolsRenderPoint.cpp, SymbolsRenderLine.cpp,
// SymbolsRenderPolygon.cpp, SymbolsRenderPolygonLine.cpp; hatching: SymbolsHatching.cpp.
#pragma once

#include "foundation/GeoDataObjectsSigns.h"
#include "semantics/signs/RenderingsOnHand.h"
#include "semantics/signs/SymbolsFont.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

struct RGLine;
struct RGPoint;
struct RGPolygon;
class TSymbols;

// The signs of objects, found on the drawing's thread before the objects are rendered
// elsewhere: every object (those on line nodes and inside areas included) to the sign it
// is drawn with, null for none; every line with further line signs to those signs, in
// the order of its OverLines, null where a name has no sign. Read-only while rendering.
struct TResolvedSigns {
    QHash<const void*, const void*> Signs;
    QHash<const void*, std::vector<const RVpGLine*>> OverLines;
};

class TSignRenderer {
public:
    // Renders with library's signs, styles and factors (link, not owned); texts are
    // measured with Qt's font metrics until SetMeasurer says otherwise.
    explicit TSignRenderer(TSymbols& library);
    ~TSignRenderer();
    TSignRenderer(const TSignRenderer&) = delete;
    TSignRenderer& operator=(const TSignRenderer&) = delete;

    // While resolved is set (link, not owned) the signs of objects and over-lines come
    // from it and the library is only read: no sign list's cursor moves, no question is
    // asked. Null (the start): the library finds them as each object comes.
    void UseResolved(const TResolvedSigns* resolved) { Resolved = resolved; }

    // The canvas of the measuring bitmap; one per renderer, since a measurer keeps
    // fonts, which may not be shared between threads.
    TTextMeasurer& Measurer() { return *TextMeasurer; }
    void SetMeasurer(std::unique_ptr<TTextMeasurer> measurer);

    // Objects handed to RenderPoint, RenderLine and RenderPolygon since the renderer was
    // made, their own point and line objects included: what a drawing rendered anew.
    std::int64_t RenderedObjects = 0;

    // Ground metres per sign millimetre: the library's scale denominator / 1000.
    Extended SignMetresPerMM() const;

    // Sets the object's extent (what it paints, plan metres) when the rendering ends,
    // whichever way it ends: the drawing redraws and the hit test searches by it. A
    // rendering that ends normally notes what it read (RenderingsOnHand.h); one cut short
    // by an error notes nothing, so that its half rendering moves to no other object.
    template <class R>
    class TExtentAfterRender {
    public:
        TExtentAfterRender(R* object, const TSignRenderer& renderer)
            : Object(object), Renderer(renderer), Unwinding(std::uncaught_exceptions())
        {
        }
        ~TExtentAfterRender()
        {
            if (!Object)
                return;
            SetExtent(*Object, Renderer.SignMetresPerMM());
            Object->RenderedFrom = std::uncaught_exceptions() > Unwinding
                                       ? 0
                                       : RenderFingerprint(*Object, Renderer.RenderContext());
        }
        TExtentAfterRender(const TExtentAfterRender&) = delete;
        TExtentAfterRender& operator=(const TExtentAfterRender&) = delete;

    private:
        R* Object;                 // link, not owned
        const TSignRenderer& Renderer;
        int Unwinding;
    };
    // The library's render context (TSymbols::RenderContext).
    std::uint64_t RenderContext() const;

    // Places SourcePic (sign millimetres) into a new element per primitive of DestPic
    // (ground metres), turned clockwise by Angle degrees about its origin, at (Xc, Yc).
    // Texts of the picture only for the point kind (turned upright); for the line kind
    // the in-line text instead, and the element counter rises once per element (once in
    // all for any other kind). Nothing is placed for a missing or empty source or a
    // missing destination; the counter still moves.
    void RenderPic(const TVpLayers* SourcePic, TVpLayers* DestPic, TGeoAngle Angle, Extended Xc,
                   Extended Yc);
    // Lays the window [Phase, Phase + length] of a line pattern on the segment from
    // (X1, Y1) to (X2, Y2), whose direction is SegAngle, and advances the phase: a phase
    // within 0.1 of PicLength completes a picture (alternation flips, counter rises).
    void RenderPicMin(const TVpLayers* SourcePic, TVpLayers* DestPic, Extended X1, Extended Y1,
                      Extended X2, Extended Y2);
    // Draws the strokes that run parallel to the line (first lines at a non-zero
    // offset) along the whole segment, mitred at its nodes by TurnStart and TurnEnd.
    void RenderPicMain(const TVpLayers* SourcePic, TVpLayers* DestPic, Extended X1, Extended Y1,
                       Extended X2, Extended Y2);
    // Resolves the line's sign, smooths its curve runs (the densified points into Track;
    // the object's nodes are left as they were), lays the sign's pattern along every
    // segment, carrying the phase from one segment into the next, and the start, end and
    // node pictures over it, and renders the point objects of the nodes. The element
    // counter and the inverted-text flag start from the first drawn segment's start node,
    // so that a line renders alike whatever was rendered before it. False, with SignName
    // "#", when the line has no sign; false too for fewer than two nodes.
    bool RenderLine(RGLine* Line);
    // Lays SP as a dashed pattern of dash length DashD from phase StartPhase (both metres)
    // along the straight stretch (X1, Y1) -> (X2, Y2) into DP; no strokes along the
    // segment. Always false; the phase it leaves is read from Phase.
    bool RenderSpecialLine(Extended X1, Extended Y1, Extended X2, Extended Y2, const TVpLayers* SP,
                           TVpLayers* DP, Extended DashD, Extended StartPhase);
    // Draws the outline of an area drawn with the library's current area sign into its
    // Picture: the outer contour, then every inner one, each side laid with the picture
    // its start node's SegmentStyle chooses (hidden sides lay nothing, and a pattern runs
    // on across them), the corner pictures over each contour's outline. Only sides of no
    // length are left out. Rebuilds the outline state below. True when a contour of three
    // or more nodes was walked; false, drawing nothing, without a current area sign.
    bool RenderPolygonLine(RGPolygon* Polygon);
    // Turns one area object into its drawn form: the fill (the inner contours as rings
    // left unpainted), the outline, the point and line objects it holds, and what the
    // area sign asks for inside it: captions in the centre or on a grid, lines from the
    // corners and from the special side, grids of fill pictures, the centre picture and
    // the slope hatching. SignName "#" when there is no sign; nothing is done without
    // nodes. Always false: callers read the object's picture and captions.
    bool RenderPolygon(RGPolygon* Polygon);
    // What the outline walk leaves for the area's interior: rebuilt by every
    // RenderPolygonLine. Points, directions and chains are collected only when the sign
    // needs work inside the area (TVpGPolygons::NeedExtCalc); the extent always.
    struct TOutlineState {
        TGeoPoints OuterPoints;      // start nodes of the outer contour's drawn sides
        TListGeoPoints InnerPoints;  // the same, one list per inner contour walked
        TASegms Directions;          // direction classes of the outer contour's sides
        TGeoPoints ChainI;           // the stretch of type I nodes, in contour order
        Extended ChainILength = 0;
        TGeoPoints ChainII;          // the stretch of type II nodes, backwards
        Extended ChainIILength = 0;
        bool HasExtent = false;      // the outer contour had a drawn side
        Extended MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
        void Clear();
    } Outline;
    // What the interior steps of RenderPolygon set for the grids (ground metres): the
    // area's centre, the middle of its outer extent with the extent's height (along X)
    // and width (along Y), the grid steps and the half-sizes of the rectangle that must
    // stay free around each grid point. Kept between areas, like Outline.
    struct TAreaState {
        TGeoPoint Centre;            // C, found by chords across and along the area
        TGeoPoint ExtentMiddle;      // C0
        Extended Height = 0;         // H, along X
        Extended Width = 0;          // W, along Y
        TGeoAngle Direction = 0;     // the main direction, [0, 180)
        Extended Across = 0;         // the chord through the centre square to Direction
        Extended Along = 0;          // the chord through it along Direction
        Extended StepX = 0;          // grid spacing along X (north)
        Extended StepY = 0;          // along Y (east)
        Extended FreeX = 0;          // half-size of the free rectangle along X
        Extended FreeY = 0;          // along Y
    } Area;
    // Fills Points with the grid of layout Order about (Xc, Yc) from Area's steps and
    // half-sizes: 0 the single point, 1 rectangular, 2 chequered (every second row moved
    // half a step west). A grid point stays when its free rectangle lies inside the outer
    // contour and outside every inner one. A step below a millimetre, an unknown layout
    // or more than MaxGridCandidates candidates gives no points.
    void CreatePointsInPolygon(int Order, TGeoPoints& Points, Extended Xc, Extended Yc);
    // The corners (x + v, y - h), (x + v, y + h), (x - v, y + h), (x - v, y - h).
    static void createSq(Extended x, Extended y, Extended v, Extended h, Extended& x1, Extended& y1,
                         Extended& x2, Extended& y2, Extended& x3, Extended& y3, Extended& x4,
                         Extended& y4);
    static constexpr Extended MaxGridCandidates = 1000000;
    // ---- Hatching (SymbolsHatching.cpp) ----
    // Each reads the outline state of the area just outlined; lengths in metres. A step,
    // picture or dash length below a millimetre, or a hatching of more than
    // MaxHatchStrokes strokes, lays nothing.

    // Places points every Step along P1 -> P2 from the distance Shift on, carrying the rest
    // of the step into the next segment through Shift (see TraceSegment).
    static void TraceLine(Extended& Shift, Extended X1, Extended Y1, Extended X2, Extended Y2,
                          Extended Step, TGeoPoints& Points);
    static void TraceLine(Extended& Shift, Extended X1, Extended Y1, Extended X2, Extended Y2,
                          Extended Step, TS1Points& Points);
    // Strokes of SP joining points every Step along chain I with as many points spread
    // evenly along chain II; with SubLines short strokes of SP2 (SubLineD long) between them.
    void CreateLinesInPolygon(Extended Step, const TVpLayers* SP, const TVpLayers* SP2, TVpLayers* DP,
                              Extended LD, Extended LD2, Extended SubLineD, bool SubLines);
    // Strokes LD long every Step along chain I, to its right.
    void CreateDashInPolygon(Extended Step, const TVpLayers* SP, TVpLayers* DP, Extended D, Extended LD);
    // Strokes every Step along chain I, square to it, across to the outer contour,
    // overshooting both ends by LD.
    void CreateLineIntersectInPolygon(Extended Step, const TVpLayers* SP, TVpLayers* DP, Extended D,
                                      Extended LD);
    // Strokes parallel to chain I's chord, Step apart on its right, across the outer
    // contour, until one misses it.
    void CreateParallelLineInPolygon(Extended Step, const TVpLayers* SP, TVpLayers* DP, Extended D);
    // Rays from chain I's first node to points every Step along the rest of the outer contour.
    void CreateRotateLineInPolygon(Extended Step, const TVpLayers* SP, TVpLayers* DP, Extended D);
    static constexpr Extended MaxHatchStrokes = 200000;

    // The most pattern pictures one line lays; past it only the continuous strokes follow.
    static constexpr long long MaxPatternPictures = 200000;
    // Pattern pictures laid so far on the line being rendered.
    long long PatternPictures = 0;
    // Resolves the point's sign, rebuilds its captions and leader and places the sign.
    // False, with SignName "#", when the point has no sign. Throws what the sign
    // selection or the measuring throws, with the trail.
    bool RenderPoint(RGPoint* Point);
    // The text of one caption from rule R and a found property's value: the rule's
    // parts around the value; "^X2"/"^Y2" the parts followed by the X (Y) of at with two
    // decimals and DecimalSeparator; any other text starting with "^" gives "".
    static QString CaptionText(const RSemText& R, const QString& value, const TGeoPoint& at);

    // The found properties of sem (the items captions are made from); true when any.
    bool FindSemProps(const QString& sem);
    // Gives each found property the index of the last caption rule that shows it;
    // MaxOrder the largest index given (0 when none).
    void OrderingSemProps(const TSemTexts& SemTexts, int& MaxOrder);

    // The line-render state, driven by the line and area renderers and read by the
    // placement routines.
    TLmode ObjKind = lmPoint;        // the kind of object being rendered
    Extended SegLength = 0;          // d, metres
    TGeoAngle SegAngle = 0;          // a, degrees clockwise from north
    TGeoAngle TurnStart = 180;       // turn angle at the segment's start node; 180 straight
    TGeoAngle TurnEnd = 180;         // at its end node
    Extended PicLength = 0;          // L, metres
    Extended Phase = 0;              // metres of the current picture laid, 0 <= Phase < L
    std::int32_t ElementCounter = 0;
    bool Alternation = true;         // set: the first segment picture is due
    bool InvertedSegment = false;    // in-line texts of this segment read the other way
    // The in-line caption of the line being rendered.
    QString InLineText;
    TUserStyle InLineStyle;          // size in dots
    Extended InLineWidth = 0;        // metres
    Extended InLineSize = 0;         // metres, the text's height
    bool InLineFixed = false;        // the text does not turn upright with the line
    TGeoPoint InLinePos;             // millimetres in the picture frame
    std::int16_t TextRepeat = 0;     // every n-th picture carries the text; <= 0 none

    TLogFont LogFont;
    TFindedSemProps FindedSemProps;  // the found properties
    TGeoRectList CaptionFrames;      // the line renderer's caption frames

    // The sign of over-line number index of line (named name): from the resolved signs,
    // or the library's first sign of that name, which it leaves current (index -1 does
    // only that, with the resolved signs nothing). Null when there is none.
    const RVpGLine* OverLineSign(const RGLine& line, int index, const QString& name);
    // The library rendered with.
    const TSymbols& Signs() const { return Library; }

protected:
    // A picture or dash shorter than this (a millimetre on the ground) lays nothing: a
    // zero or negative length would never advance, a tiny one would flood the picture.
    static constexpr Extended MinPatternLength = 0.001L;

    TSymbols& Library;   // link, not owned

private:
    // Sets the segment length and direction for the placements.
    void SetSegment(Extended d, TGeoAngle a);
    // Lays first (alternating with second when that is not empty) as a pattern from A to
    // B, d long in direction a, from the renderer's Phase, PicLength and Alternation.
    // resetAfterTail: the picture after the tail starts afresh (the special line's dashes).
    void LayPattern(TVpLayers& dest, const TVpLayers* first, const TVpLayers* second,
                    const TGeoPoint& A, const TGeoPoint& B, Extended d, TGeoAngle a,
                    bool resetAfterTail);
    // The outline of polygon drawn with sign (RenderPolygonLine with a sign given).
    bool OutlinePolygon(RGPolygon& polygon, const RVpGPolygon* sign);
    // Step is long enough to use and lays at most MaxHatchStrokes along length.
    static bool HatchStepUsable(Extended Step, Extended length);
    // Twice the larger side of the outer extent: a stroke this long crosses the whole area.
    Extended HatchReach() const;
    // The interior of an area with the current sign (RenderPolygon's later steps).
    void RenderAreaCaptions(RGPolygon& polygon, const RVpGPolygon& sign);
    void RenderAreaHatching(RGPolygon& polygon, const RVpGPolygon& sign);
    // The middle of the chord through from in the directions a and a + 180 across the
    // outer contour (the longest inner piece when that middle is not in the area);
    // length its length, 0 when the chord meets no side.
    TGeoPoint AreaChord(const TGeoPoint& from, TGeoAngle a, Extended& length) const;
    template <class TPoints>
    static void TraceChain(const TGeoPoints& chain, Extended Step, TPoints& Points);
    // One plain stroke p1 -> p2 in a new element of dest, in pic's own line colour and width.
    static void AddPlainStroke(TVpLayers& dest, const TVpLayers& pic, const TGeoPoint& p1,
                               const TGeoPoint& p2);
    // The sign an object is drawn with: from the resolved signs, or as the library finds
    // it (TSymbols::ResolveSign). Null when there is none.
    const RVpGPoint* SignOf(RGPoint& point);
    const RVpGLine* SignOf(RGLine& line);
    const RVpGPolygon* SignOf(RGPolygon& polygon);

    const TResolvedSigns* Resolved = nullptr;   // link, not owned
    std::unique_ptr<TTextMeasurer> TextMeasurer;
};
