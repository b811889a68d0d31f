// The fingerprints of what a rendering reads, and the renderings of a replaced plan moved
// to the objects of the plan that replaced it.
#include "semantics/signs/RenderingsOnHand.h"

#include "foundation/GeoDataObjects.h"
#include "foundation/WordPrint.h"
#include "semantics/signs/ParallelRender.h"
#include "semantics/signs/Symbols.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// What a rendering read; a text by its length and Qt's hash. The print of a rendering never
// takes RenderedOutOfDate or 0: those mark an object as out of date or never rendered.
class TPrint : public TWordPrint {
public:
    using TWordPrint::Add;
    using TWordPrint::TWordPrint;
    // A text goes in as its length followed by Qt's hash with seed 0, so two texts of different
    // lengths add different words even when their hashes are the same.
    void Add(const QString& s)
    {
        Add(std::uint64_t(s.size()));
        Add(std::uint64_t(qHash(s, 0)));
    }
    // The library's print is kept unless it is 0 or 1, which are moved up by two: 0 becomes 2 and
    // 1 becomes 3. A stored RenderedFrom can then never be taken for never rendered or for
    // RenderedOutOfDate.
    std::uint64_t Value() const
    {
        const std::uint64_t h = TWordPrint::Value();
        return h > RenderedOutOfDate ? h : h + 2;
    }
};

// The flag comes first, so an object without its own style and one with a style never add the same
// words in the same place.
void AddStyle(TPrint& f, const std::unique_ptr<TUserStyle>& style)
{
    f.AddSmall(style ? 1 : 0);
    if (!style)
        return;
    f.Add(style->FontName);
    f.AddSmall(style->Color);
    f.Add(style->Size);
    f.AddSmall(style->FontStyle);
}

// The count comes first so that the words of one list cannot be read as the start of the next;
// each text then adds its measured frame corners and its own style.
void AddTexts(TPrint& f, const TGTexts& texts)
{
    f.AddSmall(texts.GetCount());
    for (const auto& t : texts) {
        f.Add(t->SizeFactor);
        f.Add(t->Position);
        for (const TGeoPoint& corner : t->Frame)
            f.Add(corner);
        f.Add(t->StyleName);
        f.Add(t->Text);
        AddStyle(f, t->OwnStyle);
        f.AddSmall(t->Angle);
        f.AddSmall(t->AlongLine);
        f.AddSmall(t->FrameValid);
    }
}

void AddCaptions(TPrint& f, const TUserTexts& captions)
{
    f.AddSmall(captions.GetCount());
    for (const auto& c : captions) {
        f.Add(c->Dx);
        f.Add(c->Dy);
        f.Add(c->SizeFactor);
        f.AddSmall(c->Angle);
        f.AddSmall(c->Show);
    }
}

// Each kind opens with its own tag (1 point, 2 line, 3 polygon). Points held on line nodes or
// inside areas go through here as well, so their fields are part of their holder's print.
void AddPoint(TPrint& f, const RGPoint& p)
{
    f.AddSmall(1);
    f.Add(p.Position);
    f.Add(p.SignAngle);
    f.Add(p.Semantics);
    AddCaptions(f, p.UserTexts);
    AddTexts(f, p.InnerTexts);
    f.AddSmall(p.Precision);
    f.AddSmall(p.AllUserTextsFromFirst);
    f.AddSmall(p.LeaderLine);
}

void AddLine(TPrint& f, const RGLine& l)
{
    f.AddSmall(2);
    f.Add(l.StripWidth);
    f.Add(l.Semantics);
    f.AddSmall(l.OverLines.size());
    for (const QString& over : l.OverLines)
        f.Add(over);
    f.AddSmall(l.Nodes.GetCount());
    for (const auto& n : l.Nodes) {
        f.Add(n->Position);
        f.Add(n->SignShift);
        f.AddSmall(n->TextCounter);
        // The node's small fields are packed into one word, each 8 bits above the one before.
        // InvertText is widened to 64 bits before its shift by 32, because an int shifted by 32 is
        // undefined.
        f.AddSmall(n->NodeType | n->Curve << 8 | n->SegmentType << 16 | n->Generated << 24 |
                   std::int64_t(n->InvertText) << 32);
        f.AddSmall(n->NodePoints.GetCount());
        for (const auto& p : n->NodePoints)
            AddPoint(f, *p);
    }
    AddCaptions(f, l.UserTexts);
    AddTexts(f, l.InnerTexts);
    f.AddSmall(l.Strip);
    f.AddSmall(l.Precision);
}

// This serves both the outer contour and each hole; the node count opens every contour, so the
// nodes cannot slip from one contour into the next.
void AddContour(TPrint& f, const TGPolygonNodes& nodes)
{
    f.AddSmall(nodes.GetCount());
    for (const auto& n : nodes) {
        f.Add(n->Position);
        f.Add(n->SignShift);
        f.AddSmall(n->Curve | n->SegmentType << 8 | n->SegmentStyle << 16 | n->CornerLine << 24 |
                   std::int64_t(n->CornerPicture) << 32);
    }
}

void AddPolygon(TPrint& f, const RGPolygon& g)
{
    f.AddSmall(3);
    f.Add(g.CaptionShift);
    f.Add(g.Semantics);
    AddContour(f, g.Nodes);
    f.AddSmall(g.Holes.GetCount());
    for (const auto& hole : g.Holes)
        AddContour(f, hole->Nodes);
    AddCaptions(f, g.UserTexts);
    AddTexts(f, g.InnerTexts);
    f.AddSmall(g.InnerPoints.GetCount());
    for (const auto& p : g.InnerPoints)
        AddPoint(f, *p);
    f.AddSmall(g.InnerLines.GetCount());
    for (const auto& l : g.InnerLines)
        AddLine(f, *l);
    f.AddSmall(g.CaptionAngle);
    f.AddSmall(g.Precision);
}

}  // namespace

// The print is seeded with context, so a change of the library's render context changes the print
// of every object.
std::uint64_t RenderFingerprint(const RGPoint& point, std::uint64_t context)
{
    TPrint f(context);
    AddPoint(f, point);
    return f.Value();
}

std::uint64_t RenderFingerprint(const RGLine& line, std::uint64_t context)
{
    TPrint f(context);
    AddLine(f, line);
    return f.Value();
}

std::uint64_t RenderFingerprint(const RGPolygon& polygon, std::uint64_t context)
{
    TPrint f(context);
    AddPolygon(f, polygon);
    return f.Value();
}

// Workers and the library share one render context, so prints made on any thread match the ones
// stored on the drawing's thread.
std::uint64_t TSignRenderer::RenderContext() const { return Library.RenderContext(); }

// ---- The renderings on hand ----

namespace {

// The sign found for object, which must be among those resolved; null for none.
template <class TSign>
const TSign* SignOf(const TResolvedSigns& resolved, const void* object, bool& found)
{
    // found tells an object missing from the resolved signs apart from one resolved to no sign (a
    // null value); the callers treat these two cases differently.
    const auto at = resolved.Signs.constFind(object);
    found = at != resolved.Signs.constEnd();
    return found ? static_cast<const TSign*>(at.value()) : nullptr;
}

// Whether twin's rendering is the one object's would be: rendered with the sign found
// for object now (checked for every object it holds that has one; those without one are
// rendered again). The fields are the same: their fingerprints are; the counts are
// checked all the same, so that a fingerprint shared by chance never reads past a list.
struct TTwinCheck {
    const TResolvedSigns& Resolved;
    const std::vector<const void*>& Shadowed;

    // Equal names alone do not prove the same sign. A shadowed sign is the second or later of its
    // code, and looking that code up finds an earlier sign, so a twin that carries such a code was
    // rendered with another sign. Shadowed is sorted in Prepare for this binary search.
    bool Named(const QString& name, const QString& code, const void* sign) const
    {
        return name == code && !std::binary_search(Shadowed.begin(), Shadowed.end(), sign);
    }
    // A point or line held by another: without a sign it is rendered again, and the twin
    // has nothing to give.
    bool Held(const RGPoint& object, const RGPoint& twin) const
    {
        bool found = false;
        const RVpGPoint* sign = SignOf<RVpGPoint>(Resolved, &object, found);
        return !found || !sign || Named(twin.SignName, sign->Code, sign);
    }
    bool Held(const RGLine& object, const RGLine& twin) const
    {
        bool found = false;
        const RVpGLine* sign = SignOf<RVpGLine>(Resolved, &object, found);
        if (!found || !sign)
            return true;
        return Named(twin.SignName, sign->Code, sign) && NodePoints(object, twin);
    }
    // The line print already covers these lists; the counts are checked again so that the loops
    // below and TTwinMove::Line never index past a twin's list.
    bool NodePoints(const RGLine& object, const RGLine& twin) const
    {
        if (object.Nodes.GetCount() != twin.Nodes.GetCount())
            return false;
        for (int i = 0; i < object.Nodes.GetCount(); ++i) {
            const TGPoints& points = object.Nodes.At(i)->NodePoints;
            const TGPoints& twins = twin.Nodes.At(i)->NodePoints;
            if (points.GetCount() != twins.GetCount())
                return false;
            for (int k = 0; k < points.GetCount(); ++k)
                if (!Held(*points.At(k), *twins.At(k)))
                    return false;
        }
        return true;
    }
    // Unlike Held, a top object without a sign is never matched. Its rendering would leave
    // SignName "#", and Prepare offers no such twins.
    bool Top(const RGPoint& object, const RGPoint& twin) const
    {
        bool found = false;
        const RVpGPoint* sign = SignOf<RVpGPoint>(Resolved, &object, found);
        return sign && Named(twin.SignName, sign->Code, sign);
    }
    bool Top(const RGLine& object, const RGLine& twin) const
    {
        bool found = false;
        const RVpGLine* sign = SignOf<RVpGLine>(Resolved, &object, found);
        return sign && Named(twin.SignName, sign->Code, sign) && NodePoints(object, twin);
    }
    // Each held point and line is checked against the twin's object at the same index; a single
    // mismatch rejects the whole twin, and the object is then rendered as usual.
    bool Top(const RGPolygon& object, const RGPolygon& twin) const
    {
        bool found = false;
        const RVpGPolygon* sign = SignOf<RVpGPolygon>(Resolved, &object, found);
        if (!sign || !Named(twin.SignName, sign->Code, sign) ||
            object.InnerPoints.GetCount() != twin.InnerPoints.GetCount() ||
            object.InnerLines.GetCount() != twin.InnerLines.GetCount())
            return false;
        for (int k = 0; k < object.InnerPoints.GetCount(); ++k)
            if (!Held(*object.InnerPoints.At(k), *twin.InnerPoints.At(k)))
                return false;
        for (int k = 0; k < object.InnerLines.GetCount(); ++k)
            if (!Held(*object.InnerLines.At(k), *twin.InnerLines.At(k)))
                return false;
        return true;
    }
};

// Moves twin's rendering into object, as TTwinCheck found it fit; what has no sign is
// rendered by renderer.
struct TTwinMove {
    const TResolvedSigns& Resolved;
    TSignRenderer& Renderer;

    // Picture and captions are swapped, not copied, so the twin is left holding the object's old
    // ones. The twin's sheet is only freed later, so what it now holds does not matter.
    static void Outputs(RGPoint& object, RGPoint& twin)
    {
        object.Picture.Swap(twin.Picture);
        object.AutoTexts.Swap(twin.AutoTexts);
        object.Extent = twin.Extent;
        object.SignName = twin.SignName;
        object.RenderedFrom = twin.RenderedFrom;
    }
    // An object that is absent from Resolved and one resolved to null both count as having no
    // sign.
    bool HasSign(const void* object) const { return Resolved.Signs.value(object, nullptr) != nullptr; }

    // A held point without a sign goes to RenderPoint, which counts it itself; a moved one is
    // counted here, so RenderedObjects grows just as it would for a real rendering.
    void Held(RGPoint& object, RGPoint& twin)
    {
        if (!HasSign(&object)) {
            Renderer.RenderPoint(&object);
            return;
        }
        Outputs(object, twin);
        ++Renderer.RenderedObjects;
    }
    void Held(RGLine& object, RGLine& twin)
    {
        if (!HasSign(&object)) {
            Renderer.RenderLine(&object);
            return;
        }
        Line(object, twin);
    }
    // NodeNumber is set to the node's index, the number a rendering would give it.
    // TTwinCheck::NodePoints has already checked that the node counts and node-point counts match,
    // so twin.Nodes.At(i) and twins.At(k) stay in range.
    void Line(RGLine& object, RGLine& twin)
    {
        object.Picture.Swap(twin.Picture);
        object.AutoTexts.Swap(twin.AutoTexts);
        object.Track.Swap(twin.Track);
        object.Extent = twin.Extent;
        object.SignName = twin.SignName;
        object.RenderedFrom = twin.RenderedFrom;
        ++Renderer.RenderedObjects;
        for (int i = 0; i < object.Nodes.GetCount(); ++i) {
            RGLineNode& node = *object.Nodes.At(i);
            node.NodeNumber = i;
            const TGPoints& twins = twin.Nodes.At(i)->NodePoints;
            for (int k = 0; k < node.NodePoints.GetCount(); ++k)
                Held(*node.NodePoints.At(k), *twins.At(k));
        }
    }
    void Top(RGPoint& object, RGPoint& twin)
    {
        Outputs(object, twin);
        ++Renderer.RenderedObjects;
    }
    void Top(RGLine& object, RGLine& twin) { Line(object, twin); }
    void Top(RGPolygon& object, RGPolygon& twin)
    {
        object.Picture.Swap(twin.Picture);
        object.AutoTexts.Swap(twin.AutoTexts);
        object.Extent = twin.Extent;
        object.SignName = twin.SignName;
        object.RenderedFrom = twin.RenderedFrom;
        ++Renderer.RenderedObjects;
        for (int k = 0; k < object.InnerPoints.GetCount(); ++k)
            Held(*object.InnerPoints.At(k), *twin.InnerPoints.At(k));
        for (int k = 0; k < object.InnerLines.GetCount(); ++k)
            Held(*object.InnerLines.At(k), *twin.InnerLines.At(k));
    }
};

}  // namespace

TRenderingsOnHand::TRenderingsOnHand(std::vector<std::unique_ptr<RGPage>> sheets) : Sheets(std::move(sheets)) {}

TRenderingsOnHand::~TRenderingsOnHand() = default;

// Shadowed is rebuilt on every call, because the library may have changed between drawings. For
// example, with point signs coded A, B, A, only the second A is added. The entries are collected
// only once: when any kind already holds entries, the function returns before reading the sheets
// again.
void TRenderingsOnHand::Prepare(const TSymbols& library)
{
    Shadowed.clear();
    const auto note = [&](const auto& signs) {
        QSet<QString> seen;
        for (const auto& sign : signs) {
            if (seen.contains(sign->Code))
                Shadowed.push_back(sign.get());
            else
                seen.insert(sign->Code);
        }
    };
    note(library.VpGPoints);
    note(library.VpGLines);
    note(library.VpGPolygons);
    std::sort(Shadowed.begin(), Shadowed.end());

    if (!Points.Entries.empty() || !Lines.Entries.empty() || !Polygons.Entries.empty())
        return;
    // RenderedFrom above RenderedOutOfDate leaves out objects never rendered (0), cut short by an
    // error (0) or out of date (1). An empty SignName or "#" marks an object rendered without a
    // sign, which Top never accepts.
    const auto rendered = [](const auto& o) {
        return o.RenderedFrom > RenderedOutOfDate && !o.SignName.isEmpty() && o.SignName != u'#';
    };
    for (const auto& sheet : Sheets)
        for (const auto& layer : sheet->Layers) {
            for (const auto& o : layer->Points)
                if (rendered(*o))
                    Points.Entries.push_back({o->RenderedFrom, o.get()});
            for (const auto& o : layer->Lines)
                if (rendered(*o))
                    Lines.Entries.push_back({o->RenderedFrom, o.get()});
            for (const auto& o : layer->Polygons)
                if (rendered(*o))
                    Polygons.Entries.push_back({o->RenderedFrom, o.get()});
        }
    // The entries are sorted by fingerprint for equal_range in TakeFrom. There is one claim flag
    // per entry, all false at first, and each flag is claimed at most once.
    for (TKind* kind : {&Points, &Lines, &Polygons}) {
        std::sort(kind->Entries.begin(), kind->Entries.end());
        kind->Claimed.reset(new std::atomic<bool>[kind->Entries.size()]);
        for (std::size_t i = 0; i < kind->Entries.size(); ++i)
            kind->Claimed[i].store(false, std::memory_order_relaxed);
    }
}

template <class R>
bool TRenderingsOnHand::TakeFrom(TKind& kind, R& object, std::uint64_t context, const TResolvedSigns& resolved,
                                 TSignRenderer& renderer)
{
    // Without entries there is no need to work out the print.
    if (kind.Entries.empty())
        return false;
    const std::uint64_t print = RenderFingerprint(object, context);
    // Only the candidates whose print equals the object's current print are tried, in sorted
    // order; several old objects can share one print.
    const auto [from, to] = std::equal_range(kind.Entries.begin(), kind.Entries.end(), TEntry{print, nullptr});
    const TTwinCheck check{resolved, Shadowed};
    for (auto at = from; at != to; ++at) {
        const std::size_t i = std::size_t(at - kind.Entries.begin());
        R& twin = *static_cast<R*>(at->Object);
        // The relaxed load skips taken twins cheaply before the costlier check runs.
        if (kind.Claimed[i].load(std::memory_order_relaxed) || !check.Top(object, twin))
            continue;
        // exchange is what makes the claim. When two threads accept the same twin, only the one
        // that sees false moves it; the other moves on to the next candidate.
        if (kind.Claimed[i].exchange(true))
            continue;
        TTwinMove{resolved, renderer}.Top(object, twin);
        TakenCount.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    // No twin fits, so the caller renders the object itself.
    return false;
}

// A text item or an empty item takes nothing, since texts have no sign.
bool TRenderingsOnHand::Take(const TRenderItem& item, std::uint64_t context, const TResolvedSigns& resolved,
                             TSignRenderer& renderer)
{
    if (RGPoint* point = item.Point())
        return TakeFrom(Points, *point, context, resolved, renderer);
    if (RGLine* line = item.Line())
        return TakeFrom(Lines, *line, context, resolved, renderer);
    if (RGPolygon* polygon = item.Polygon())
        return TakeFrom(Polygons, *polygon, context, resolved, renderer);
    return false;
}

// The kinds are emptied before the sheets are handed over, so no entry still points into them. A
// later Take then returns false at once.
std::vector<std::unique_ptr<RGPage>> TRenderingsOnHand::Release()
{
    Points = TKind();
    Lines = TKind();
    Polygons = TKind();
    return std::move(Sheets);
}
