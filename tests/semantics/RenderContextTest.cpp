// What a rendering is known to have read: the library's render context follows every
// table a rendering reads besides its object (the classifier's value lists among them),
// and an object's fingerprint follows every field of it a rendering reads and no other.
// A rendering moves to an object of a reopened plan only while both are the same.
#include "SignTestSupport.h"

#include "semantics/codec/SemServices.h"
#include "semantics/signs/RenderingsOnHand.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

// Fixture for render-context cases. It builds a classifier with three value lists, sets the
// symbols' scale to 500 at 96, and fixes ',' as the decimal separator. Each case below changes one
// of these from that baseline.
class RenderContext : public SignFixture {
protected:
    // The test loop calls this again after TearDown, so every case starts from the same lists and
    // scale, whatever the case before it changed.
    void SetUp() override
    {
        // The base fixture is set up first, so the classifier and scale below are laid over its
        // state and not replaced by it.
        SignFixture::SetUp();
        // emplace builds a fresh TSemServices each time; on a repeat SetUp it replaces the one the
        // previous case may have edited or reset.
        Sem.emplace();
        // Index 0 of each list stays empty, so the names sit at 1 and 2. The renamed-material case
        // edits index 1 and the renamed-state case edits index 2.
        Sem->Codec.SL[seM] = {QString(), QStringLiteral("кирпич"), QStringLiteral("дерево")};
        Sem->Codec.SL[seS] = {QString(), QStringLiteral("жилое"), QStringLiteral("нежилое")};
        // This one-value list is the one the added-value case grows, so a list other than
        // materials and states is covered too.
        Sem->Codec.SL[seGV] = {QString(), QStringLiteral("1")};
        // Baseline scale and resolution. The cases compare 1000 at 96, 500 at 120, and 500 at 96
        // set again against it.
        Symbols.SetScale(500, 96);
    }

    // Held in an optional so a case can close the classifier (reset) and another can open a second
    // one in its place.
    std::optional<TSemServices> Sem;
    // The baseline separator is ',', so the case that sets '.' is a real change the context must
    // follow.
    TSeparatorScope Separators{u','};
};

}  // namespace

// Guards the renderings taken after an undo against a classifier list edited since they
// were made: the material names polygon captions show were not in the context, so an
// undo kept the old names on every building it did not touch.
TEST_F(RenderContext, FollowsEveryTableARenderingReads)
{
    // One change to the rendering's surroundings. What names it in the failure trace, Change
    // applies it, and Changes says whether the context must differ afterwards.
    struct Case {
        const char* What;
        std::function<void()> Change;
        bool Changes;
    };
    // Cases that expect no change rule out a context built from write counts or addresses. Cases
    // that expect a change rule out a context that leaves a table out.
    const Case cases[] = {
        {"a material renamed", [this] { Sem->Codec.SL[seM][1] = QStringLiteral("бетон"); }, true},
        {"a state renamed in place",
         [this] {
             // The list is edited through a reference, not reassigned, so the context has to
             // follow the contents and not the list object's identity.
             QStringList& states = Sem->Codec.SL[seS];
             states.replace(2, QStringLiteral("разрушенное"));
         },
         true},
        {"a value added to another list", [this] { Sem->Codec.SL[seGV].append(QStringLiteral("2")); },
         true},
        {"the materials read again as they were",
         [this] {
             // Equal contents are written back. The context must stay equal, so a mere write to a
             // list may not move it.
             Sem->Codec.SL[seM] = {QString(), QStringLiteral("кирпич"), QStringLiteral("дерево")};
         },
         false},
        {"an exclusion list, which no rendering reads",
         [this] { Sem->Codec.SL[TSemCodec::slExcludes].append(QStringLiteral("ЗДН/Ф002")); }, false},
        {"the classifier closed", [this] { Sem.reset(); }, true},
        {"another classifier with the same lists",
         [this] {
             // Each string is copied from its characters into new storage, so the new classifier
             // holds equal lists that share no data with the closed one.
             std::array<QStringList, TSemCodec::slCount> lists;
             for (int k = 0; k < TSemCodec::slCount; ++k)
                 for (const QString& line : std::as_const(Sem->Codec.SL[std::size_t(k)]))
                     lists[std::size_t(k)].append(QString(line.constData(), line.size()));
             // The old services are destroyed before the new ones are built. The context must
             // still match, so it cannot rest on where the classifier lives.
             Sem.reset();
             Sem.emplace();
             // The whole array of lists is assigned at once, exclusion list included, so every
             // list reads as before.
             Sem->Codec.SL = lists;
         },
         false},
        {"another scale", [this] { Symbols.SetScale(1000, 96); }, true},
        {"another resolution", [this] { Symbols.SetScale(500, 120); }, true},
        {"the same scale and resolution set again", [this] { Symbols.SetScale(500, 96); }, false},
        {"another upright tolerance", [this] { Symbols.UprightTolerance += 1; }, true},
        {"another decimal separator", [] { DecimalSeparator = u'.'; }, true},
    };
    // Each case runs against a freshly rebuilt fixture and takes its own baseline context.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // TearDown comes before SetUp so the base fixture's state is released before it is built
        // again.
        TearDown();
        SetUp();
        // The baseline is taken after SetUp, so any setup the context depends on is already in
        // place.
        const std::uint64_t before = Symbols.RenderContext();
        // Asking twice with nothing changed must give one value, which rules out a context that
        // changes on each call.
        EXPECT_EQ(Symbols.RenderContext(), before) << "asked again with nothing changed";
        c.Change();
        // Compared as a boolean: a change must move the context, and a no-change case must leave
        // it equal.
        EXPECT_EQ(Symbols.RenderContext() != before, c.Changes);
    }
}

// ---- The fingerprint of an object ----

namespace {

// Converts to any field's type: T{Any, Any, ...} compiles for an aggregate T with at
// most that many fields, which counts them.
struct TAnyField {
    // Declared and never defined. It only appears inside a requires-expression, an unevaluated
    // operand, so no definition is needed.
    template <class T>
    operator T() const;
};

// True when T can be brace-initialised from as many TAnyField values as the sequence has indices.
template <class T, std::size_t... I>
constexpr bool BracedFrom(std::index_sequence<I...>)
{
    // The comma in (void(I), TAnyField{}) drops the index and yields a TAnyField, so the pack
    // expands into one initialiser per index.
    return requires { T{(void(I), TAnyField{})...}; };
}

// Tries N+1 initialisers and stops at the first count that fails. For an aggregate of three
// fields, 1, 2 and 3 compile and 4 does not, so it returns 3. A type taking none returns 0.
template <class T, std::size_t N = 0>
constexpr std::size_t FieldCount()
{
    // The recursion ends at the first failing count, so this assumes the accepted counts run
    // without a gap from 1 upward.
    if constexpr (!BracedFrom<T>(std::make_index_sequence<N + 1>{}))
        return N;
    else
        return FieldCount<T, N + 1>();
}

// Appends a text with every field set away from its default. The table's text edits then change
// the first item from these values.
void AddText(TGTexts& texts)
{
    texts.AddItem();
    // After AddItem, Item refers to the text just added, which is the one filled here.
    RGText& t = *texts.Item;
    t.SizeFactor = 1.25L;
    t.Position = GeoPoint(10, 20);
    // Four corners of a frame one unit wide and four high. The Frame edit changes corner 2's Y.
    t.Frame = {GeoPoint(11, 20), GeoPoint(11, 24), GeoPoint(10, 24), GeoPoint(10, 20)};
    t.StyleName = QStringLiteral("ОСНОВНОЙ");
    t.Text = QStringLiteral("ул. Лесная");
    // The style is owned by the text. FirstStyle dereferences it, so the TUserStyle rows rely on
    // it being set here. The OwnStyle row resets it.
    t.OwnStyle = std::make_unique<TUserStyle>(TUserStyle{QStringLiteral("Arial"), 255, 2.5L, 1});
    t.Angle = 450;
    t.AlongLine = 0;
    t.FrameValid = 1;
}

void AddCaption(TUserTexts& captions)
{
    // The values follow the record's declaration order. Each RUserText edit in the table must
    // differ from the value set here, or the fingerprint cannot be seen to move.
    captions.AddItem(std::make_unique<RUserText>(RUserText{1.5L, -2, 1.25L, 900, 1}));
}

// The position is (x, 2x), so the sample point at 10, the line's node point at 100 and the
// polygon's inner point at 1010 all sit at different places.
void Fill(RGPoint& p, Extended x)
{
    p.Position = GeoPoint(x, 2 * x);
    p.SignAngle = 30;
    p.Semantics = QStringLiteral("ОТА/ИВ154,30");
    AddCaption(p.UserTexts);
    AddText(p.InnerTexts);
    // Precision is 2 here, so the table's value of 3 is a change.
    p.Precision = 2;
}

// The line gets two nodes with a node point on the first, captions and an inner text. This way
// each list the table edits already holds an item.
void Fill(RGLine& l)
{
    l.StripWidth = 2.5L;
    l.Semantics = QStringLiteral("ОГР/Ф002");
    l.OverLines = {QStringLiteral("ОГР/Ф003")};
    // Both nodes take the same shift and counter and differ in position: (100, 200) and (101,
    // 203).
    for (int i = 0; i < 2; ++i) {
        l.Nodes.AddItem();
        RGLineNode& n = *l.Nodes.Item;
        n.Position = GeoPoint(100 + i, 200 + 3 * i);
        n.SignShift = 1.5L;
        n.TextCounter = 2;
    }
    // Only node 0 gets a node point. The row that adds one to node 1 therefore goes from none to
    // one.
    l.Nodes.At(0)->NodePoints.AddItem();
    Fill(*l.Nodes.At(0)->NodePoints.Item, 100);
    AddCaption(l.UserTexts);
    AddText(l.InnerTexts);
}

// Appends the four corners of a 20-unit square whose first corner is (x, 2000). For x = 1000 they
// are (1000,2000), (1000,2020), (1020,2020) and (1020,2000).
void FillContour(TGPolygonNodes& nodes, Extended x)
{
    for (const auto& [dx, dy] : {std::pair{0, 0}, {0, 20}, {20, 20}, {20, 0}}) {
        nodes.AddItem();
        nodes.Item->Position = GeoPoint(x + dx, 2000 + dy);
    }
}

// The polygon holds one hole, one inner point and one inner line. Edits made only inside these
// nested objects must still reach the polygon's fingerprint.
void Fill(RGPolygon& g)
{
    g.CaptionShift = GeoPoint(1, -1);
    g.Semantics = QStringLiteral("ЗДН/Ф002;М001");
    FillContour(g.Nodes, 1000);
    g.Holes.AddItem();
    // The hole's contour starts at 1005, so its nodes differ from the outer contour's.
    FillContour(g.Holes.Item->Nodes, 1005);
    AddCaption(g.UserTexts);
    AddText(g.InnerTexts);
    g.InnerPoints.AddItem();
    Fill(*g.InnerPoints.Item, 1010);
    g.InnerLines.AddItem();
    Fill(*g.InnerLines.Item);
    // 450 here, so the table's -1 is a change.
    g.CaptionAngle = 450;
}

// One of each kind, every list holding an item, every field set off its default.
struct RSamples {
    RGPoint Point;
    RGLine Line;
    RGPolygon Polygon;

    RSamples()
    {
        Fill(Point, 10);
        Fill(Line);
        Fill(Polygon);
    }
    // Kind 0 is the point and 1 the line; any other value gives the polygon.
    std::uint64_t Print(int kind, std::uint64_t context) const
    {
        return kind == 0 ? RenderFingerprint(Point, context)
               : kind == 1 ? RenderFingerprint(Line, context)
                           : RenderFingerprint(Polygon, context);
    }
};

// These helpers take item 0 without a check. They rely on the Fill functions having put at least
// one item in each list.
RGText& FirstText(TGTexts& texts) { return *texts.At(0); }
TUserStyle& FirstStyle(TGTexts& texts) { return *texts.At(0)->OwnStyle; }
RUserText& FirstCaption(TUserTexts& captions) { return *captions.At(0); }

}  // namespace

// Guards the fingerprint against a field forgotten in it, and the table below against a
// field added to a record without a word on whether a rendering reads it: a rendering
// taken by a fingerprint that leaves out a field it read is stale once that field
// changed.
TEST(RenderFingerprint, FollowsEveryFieldARenderingReadsAndNoOther)
{
    struct Field {
        // A name such as "RGLineNode.(node data)" counts by its prefix alone; the part after the
        // dot need not be a real field name.
        const char* Name;   // record.field; the record's fields are counted by it
        int Kind;           // the sample whose fingerprint is asked: 0 point, 1 line, 2 polygon
        // Whether the change must move the fingerprint.
        bool Read;
        std::function<void(RSamples&)> Change;
    };
    // A row marked unread asserts that the change leaves the fingerprint equal. Marking a read
    // field unread would hide a stale rendering.
    const Field fields[] = {
        // A point (the polygon's inner point and the line's node point likewise).
        {"RGPoint.Extent", 0, false, [](RSamples& s) { s.Point.Extent.Add(1, 1); }},
        {"RGPoint.Position", 0, true, [](RSamples& s) { s.Point.Position.Y += 0.001L; }},
        {"RGPoint.SignAngle", 0, true, [](RSamples& s) { s.Point.SignAngle = 31; }},
        {"RGPoint.Picture", 0, false, [](RSamples& s) { s.Point.Picture.AddItem(); }},
        {"RGPoint.Semantics", 0, true, [](RSamples& s) { s.Point.Semantics += u'0'; }},
        {"RGPoint.WorkName", 0, false, [](RSamples& s) { s.Point.WorkName = QStringLiteral("отметка"); }},
        {"RGPoint.SignName", 0, false, [](RSamples& s) { s.Point.SignName = QStringLiteral("ОТА"); }},
        {"RGPoint.AutoTexts", 0, false, [](RSamples& s) { s.Point.AutoTexts.AddItem(); }},
        {"RGPoint.UserTexts", 0, true, [](RSamples& s) { AddCaption(s.Point.UserTexts); }},
        {"RGPoint.InnerTexts", 0, true, [](RSamples& s) { AddText(s.Point.InnerTexts); }},
        {"RGPoint.Tag", 0, false, [](RSamples& s) { s.Point.Tag = 7; }},
        {"RGPoint.Flag", 0, false, [](RSamples& s) { s.Point.Flag = 1; }},
        {"RGPoint.Precision", 0, true, [](RSamples& s) { s.Point.Precision = 3; }},
        {"RGPoint.AllUserTextsFromFirst", 0, true, [](RSamples& s) { s.Point.AllUserTextsFromFirst = 1; }},
        {"RGPoint.LeaderLine", 0, true, [](RSamples& s) { s.Point.LeaderLine = 2; }},
        {"RGPoint.RenderedFrom", 0, false, [](RSamples& s) { s.Point.RenderedFrom = 5; }},
        {"RGPoint.Written", 0, false, [](RSamples& s) { s.Point.Written.Print = 9; }},
        // A caption placement.
        {"RUserText.Dx", 0, true, [](RSamples& s) { FirstCaption(s.Point.UserTexts).Dx = 0; }},
        {"RUserText.Dy", 0, true, [](RSamples& s) { FirstCaption(s.Point.UserTexts).Dy = 0; }},
        {"RUserText.SizeFactor", 0, true, [](RSamples& s) { FirstCaption(s.Point.UserTexts).SizeFactor = 1; }},
        {"RUserText.Angle", 0, true, [](RSamples& s) { FirstCaption(s.Point.UserTexts).Angle = 0; }},
        {"RUserText.Show", 0, true, [](RSamples& s) { FirstCaption(s.Point.UserTexts).Show = 2; }},
        // A text held by an object.
        {"RGText.SizeFactor", 2, true, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).SizeFactor = 1; }},
        {"RGText.ExtValue", 2, false, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).ExtValue = 3; }},
        {"RGText.Position", 2, true, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).Position.X += 1; }},
        {"RGText.Frame", 2, true, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).Frame[2].Y += 1; }},
        {"RGText.StyleName", 2, true, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).StyleName.clear(); }},
        {"RGText.Text", 2, true, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).Text += u'.'; }},
        {"RGText.OwnStyle", 2, true, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).OwnStyle.reset(); }},
        {"RGText.Angle", 2, true, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).Angle = 0; }},
        {"RGText.AlongLine", 2, true, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).AlongLine = 1; }},
        {"RGText.FrameValid", 2, true, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).FrameValid = 0; }},
        {"RGText.Written", 2, false, [](RSamples& s) { FirstText(s.Polygon.InnerTexts).Written.Size = 9; }},
        {"TUserStyle.FontName", 1, true, [](RSamples& s) { FirstStyle(s.Line.InnerTexts).FontName.clear(); }},
        {"TUserStyle.Color", 1, true, [](RSamples& s) { FirstStyle(s.Line.InnerTexts).Color = 0; }},
        {"TUserStyle.Size", 1, true, [](RSamples& s) { FirstStyle(s.Line.InnerTexts).Size = 3; }},
        {"TUserStyle.FontStyle", 1, true, [](RSamples& s) { FirstStyle(s.Line.InnerTexts).FontStyle = 0; }},
        // A line and its nodes.
        {"RGLine.Extent", 1, false, [](RSamples& s) { s.Line.Extent.Add(1, 1); }},
        {"RGLine.StripWidth", 1, true, [](RSamples& s) { s.Line.StripWidth = 3; }},
        {"RGLine.Picture", 1, false, [](RSamples& s) { s.Line.Picture.AddItem(); }},
        {"RGLine.Semantics", 1, true, [](RSamples& s) { s.Line.Semantics += u'0'; }},
        {"RGLine.WorkName", 1, false, [](RSamples& s) { s.Line.WorkName = QStringLiteral("забор"); }},
        {"RGLine.OverLines", 1, true, [](RSamples& s) { s.Line.OverLines.clear(); }},
        {"RGLine.SignName", 1, false, [](RSamples& s) { s.Line.SignName = QStringLiteral("ОГР"); }},
        {"RGLine.Nodes", 1, true, [](RSamples& s) { s.Line.Nodes.AddItem(); }},
        {"RGLine.AutoTexts", 1, false, [](RSamples& s) { s.Line.AutoTexts.AddItem(); }},
        {"RGLine.UserTexts", 1, true, [](RSamples& s) { AddCaption(s.Line.UserTexts); }},
        {"RGLine.InnerTexts", 1, true, [](RSamples& s) { AddText(s.Line.InnerTexts); }},
        {"RGLine.Track", 1, false, [](RSamples& s) { s.Line.Track.AddItem(); }},
        {"RGLine.Flag", 1, false, [](RSamples& s) { s.Line.Flag = 1; }},
        {"RGLine.Strip", 1, true, [](RSamples& s) { s.Line.Strip = 1; }},
        {"RGLine.Precision", 1, true, [](RSamples& s) { s.Line.Precision = 0; }},
        {"RGLine.RenderedFrom", 1, false, [](RSamples& s) { s.Line.RenderedFrom = 5; }},
        {"RGLine.Written", 1, false, [](RSamples& s) { s.Line.Written.Offset = 9; }},
        {"RGLineNode.(node data)", 1, true, [](RSamples& s) { s.Line.Nodes.At(1)->Position.X += 1; }},
        {"RGLineNode.NodePoints", 1, true, [](RSamples& s) { s.Line.Nodes.At(1)->NodePoints.AddItem(); }},
        {"RGLineNodeData.Position", 1, true, [](RSamples& s) { s.Line.Nodes.At(0)->Position.Y += 1; }},
        {"RGLineNodeData.SignShift", 1, true, [](RSamples& s) { s.Line.Nodes.At(0)->SignShift = -1; }},
        {"RGLineNodeData.TextCounter", 1, true, [](RSamples& s) { s.Line.Nodes.At(0)->TextCounter = -1; }},
        {"RGLineNodeData.NodeNumber", 1, false, [](RSamples& s) { s.Line.Nodes.At(0)->NodeNumber = 4; }},
        {"RGLineNodeData.NodeType", 1, true, [](RSamples& s) { s.Line.Nodes.At(0)->NodeType = 1; }},
        {"RGLineNodeData.Curve", 1, true, [](RSamples& s) { s.Line.Nodes.At(0)->Curve = 1; }},
        {"RGLineNodeData.SegmentType", 1, true, [](RSamples& s) { s.Line.Nodes.At(0)->SegmentType = 2; }},
        {"RGLineNodeData.Generated", 1, true, [](RSamples& s) { s.Line.Nodes.At(0)->Generated = 1; }},
        {"RGLineNodeData.InvertText", 1, true, [](RSamples& s) { s.Line.Nodes.At(0)->InvertText = 1; }},
        // A polygon, its nodes and inner contours.
        {"RGPolygon.Extent", 2, false, [](RSamples& s) { s.Polygon.Extent.Add(1, 1); }},
        {"RGPolygon.CaptionShift", 2, true, [](RSamples& s) { s.Polygon.CaptionShift.X = 0; }},
        {"RGPolygon.Picture", 2, false, [](RSamples& s) { s.Polygon.Picture.AddItem(); }},
        {"RGPolygon.Semantics", 2, true, [](RSamples& s) { s.Polygon.Semantics.chop(1); }},
        {"RGPolygon.WorkName", 2, false, [](RSamples& s) { s.Polygon.WorkName = QStringLiteral("здание"); }},
        {"RGPolygon.SignName", 2, false, [](RSamples& s) { s.Polygon.SignName = QStringLiteral("ЗДН"); }},
        {"RGPolygon.Nodes", 2, true, [](RSamples& s) { s.Polygon.Nodes.AddItem(); }},
        {"RGPolygon.Holes", 2, true, [](RSamples& s) { s.Polygon.Holes.AddItem(); }},
        {"RGPolygon.AutoTexts", 2, false, [](RSamples& s) { s.Polygon.AutoTexts.AddItem(); }},
        {"RGPolygon.UserTexts", 2, true, [](RSamples& s) { AddCaption(s.Polygon.UserTexts); }},
        {"RGPolygon.InnerTexts", 2, true, [](RSamples& s) { AddText(s.Polygon.InnerTexts); }},
        {"RGPolygon.InnerPoints", 2, true, [](RSamples& s) { s.Polygon.InnerPoints.At(0)->SignAngle = 1; }},
        {"RGPolygon.InnerLines", 2, true, [](RSamples& s) { s.Polygon.InnerLines.At(0)->Strip = 1; }},
        {"RGPolygon.CaptionAngle", 2, true, [](RSamples& s) { s.Polygon.CaptionAngle = -1; }},
        {"RGPolygon.Flag", 2, false, [](RSamples& s) { s.Polygon.Flag = 1; }},
        {"RGPolygon.Precision", 2, true, [](RSamples& s) { s.Polygon.Precision = 1; }},
        {"RGPolygon.RenderedFrom", 2, false, [](RSamples& s) { s.Polygon.RenderedFrom = 5; }},
        {"RGPolygon.Written", 2, false, [](RSamples& s) { s.Polygon.Written.Print = 9; }},
        {"RGPolygonNode.Position", 2, true, [](RSamples& s) { s.Polygon.Nodes.At(0)->Position.X += 1; }},
        {"RGPolygonNode.SignShift", 2, true, [](RSamples& s) { s.Polygon.Nodes.At(0)->SignShift = 2; }},
        {"RGPolygonNode.Curve", 2, true, [](RSamples& s) { s.Polygon.Nodes.At(0)->Curve = 1; }},
        {"RGPolygonNode.SegmentType", 2, true, [](RSamples& s) { s.Polygon.Nodes.At(0)->SegmentType = 1; }},
        {"RGPolygonNode.SegmentStyle", 2, true, [](RSamples& s) { s.Polygon.Nodes.At(0)->SegmentStyle = 2; }},
        {"RGPolygonNode.CornerLine", 2, true, [](RSamples& s) { s.Polygon.Nodes.At(0)->CornerLine = 1; }},
        {"RGPolygonNode.CornerPicture", 2, true, [](RSamples& s) { s.Polygon.Nodes.At(0)->CornerPicture = 1; }},
        {"RGIntrPolygon.Nodes", 2, true, [](RSamples& s) { s.Polygon.Holes.At(0)->Nodes.At(1)->Position.Y += 1; }},
        {"RGIntrPolygon.Flag", 2, false, [](RSamples& s) { s.Polygon.Holes.At(0)->Flag = 1; }},
    };

    // Every field of every record stands in the table, read or not.
    const std::pair<const char*, std::size_t> records[] = {
        {"RGPoint", FieldCount<RGPoint>()},
        {"RUserText", FieldCount<RUserText>()},
        {"RGText", FieldCount<RGText>()},
        {"TUserStyle", FieldCount<TUserStyle>()},
        {"RGLine", FieldCount<RGLine>()},
        {"RGLineNode", FieldCount<RGLineNode>()},
        {"RGLineNodeData", FieldCount<RGLineNodeData>()},
        {"RGPolygon", FieldCount<RGPolygon>()},
        {"RGPolygonNode", FieldCount<RGPolygonNode>()},
        {"RGIntrPolygon", FieldCount<RGIntrPolygon>()},
    };
    // The prefix includes the dot, so "RGLine." does not match "RGLineNode.Nodes" and "RGPolygon."
    // does not match "RGPolygonNode.Curve". Each name then counts toward one record only.
    for (const auto& [record, count] : records) {
        const std::string prefix = std::string(record) + '.';
        std::size_t named = 0;
        for (const Field& f : fields)
            named += std::string(f.Name).starts_with(prefix) ? 1 : 0;
        // If a record gains a field and no row names it, the count falls short, which forces a
        // decision on whether the field is read.
        EXPECT_EQ(named, count) << record
                                << " has fields the table does not name: say for each whether a rendering reads it, "
                                   "and put each it reads in RenderFingerprint";
    }

    // One arbitrary context serves both prints of a row, so only the field's change can move the
    // fingerprint.
    constexpr std::uint64_t context = 0x1234;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.Name);
        // Fresh samples for each row, so the before-print reflects the filled values alone.
        RSamples samples;
        const std::uint64_t before = samples.Print(f.Kind, context);
        f.Change(samples);
        const std::uint64_t after = samples.Print(f.Kind, context);
        EXPECT_EQ(after != before, f.Read) << (f.Read ? "the fingerprint misses a field a rendering reads"
                                                      : "the fingerprint holds a field no rendering reads");
        // The test requires every fingerprint, before any row's change and after it, to come out
        // above RenderedOutOfDate.
        EXPECT_GT(after, RenderedOutOfDate);
        // Changing only the context must change the fingerprint, so a rendering cannot move across
        // a context change.
        EXPECT_NE(samples.Print(f.Kind, context + 1), after) << "the context";
    }
}
