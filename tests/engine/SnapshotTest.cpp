// The undo snapshot of an edit is made of the records of the snapshot before it, copied
// for the objects unchanged since, and of the records of the others written anew: its
// bytes must be those the native writer writes for the whole plan, after an edit of every
// kind, a field changed in place, a separator changed, the file before renamed over or
// gone; and the lists inside the records are left as the writer leaves them.
#include "SnapshotTestSupport.h"

#include <QDir>
#include <QThread>
#include <functional>

using namespace snapshottest;

namespace {

// Adds ways to reach objects of the opened plan by what they hold, so that each case changes a
// field of an object that actually has the list item the case indexes.
class Snapshots : public SnapshotFixture {
protected:
    // A command that changes no object: the snapshot after it holds the changes made in
    // place before it.
    void Snap()
    {
        // The plan's own info is sent back unchanged, so the only effect of the command is a new
        // undo step and its snapshot.
        M().StrToComm(QStringLiteral("mcSetMapInf=") + TCommandParams().Lines(M().MapProp.Info).Str());
    }
    // Both indexes count from zero, and the page and the layer must exist, since the result
    // dereferences what At returns.
    RGLayer& Layer(int page, int layer) { return *M().Pages.At(page)->Layers.At(layer); }
    // The first object of a kind in the plan that holds what has(object) asks for.
    template <class R, class L>
    R& First(L RGLayer::*list, const std::function<bool(const R&)>& has)
    {
        // Searches pages, then layers, then the list named by the member pointer, each in stored
        // order, and the first match wins. Two calls with the same predicate therefore reach the
        // same object as long as no object is added or removed before it between the calls.
        for (const auto& page : M().Pages)
            for (const auto& layer : page->Layers)
                for (const auto& o : (*layer).*list)
                    if (has(*o))
                        return *o;
        // ADD_FAILURE marks the test failed but lets it go on, so a reference must still be
        // returned.
        ADD_FAILURE() << "the plan holds no such object";
        // Falls back on the first object of that list in the first layer of the first sheet, which
        // itself must exist.
        return *((*M().Pages.At(0)->Layers.At(0)).*list).At(0);
    }
    // With no predicate given, this returns the first point of the plan; Line and Polygon below
    // work the same way for their kinds.
    RGPoint& Point(const std::function<bool(const RGPoint&)>& has = [](const RGPoint&) { return true; })
    {
        return First<RGPoint>(&RGLayer::Points, has);
    }
    RGLine& Line(const std::function<bool(const RGLine&)>& has = [](const RGLine&) { return true; })
    {
        return First<RGLine>(&RGLayer::Lines, has);
    }
    RGPolygon& Polygon(const std::function<bool(const RGPolygon&)>& has = [](const RGPolygon&) { return true; })
    {
        return First<RGPolygon>(&RGLayer::Polygons, has);
    }
    // Taken by index rather than by search: every text case changes this same text, the second of
    // the first layer of the first sheet.
    RGText& Text() { return *Layer(0, 0).Texts.At(1); }
};

}  // namespace

TEST_F(Snapshots, EveryKindOfEditLeavesTheBytesOfTheNativeWriter)
{
    // Before any edit, the start snapshot written in SetUp must already match the writer's bytes.
    ASSERT_EQ(Snapshot(), Written());
    // The whole set of edits runs twice, once with snapshots written by the command and once with
    // them written in the background.
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "written beside the window" : "written by the command");
        // Reopening the generated file lets the second pass start from the same plan as the first,
        // not from what the first pass's edits left.
        Open(PlanPath(QStringLiteral("made.500")));
        M().SnapshotsInBackground = background;
        // The step count goes back to zero before the start snapshot is written again, so each
        // pass numbers its steps from 0.
        UndoStep = 0;
        M().WriteStartSnapshot();
        for (const REdit& edit : EveryKindOfEdit()) {
            SCOPED_TRACE(edit.Name);
            for (const QString& line : edit.Lines) {
                SCOPED_TRACE(line.toStdString());
                const int step = UndoStep;
                M().StrToComm(line);
                // Each journal line must make exactly one step; otherwise Snapshot() would read
                // the file of another step than the one just made.
                ASSERT_EQ(UndoStep, step + 1);
                const QByteArray snapshot = Snapshot();
                const QByteArray written = Written();
                // Sizes are compared first, so a length mismatch fails with a short message before
                // the full comparison.
                ASSERT_EQ(snapshot.size(), written.size());
                // Both files are decoded and split into lines, so a failure names the first line
                // that differs instead of printing two whole files.
                ASSERT_TRUE(snapshot == written) << FirstDifference(DecodeCodePage(snapshot), DecodeCodePage(written));
            }
        }
        // A message left by the file layer fails the pass even when every snapshot matched.
        EXPECT_TRUE(Files.Messages().isEmpty()) << Files.Messages().join(u'\n').toStdString();
    }
}

// Guards a stored field that the fingerprint of a record leaves out: changed in place, the
// snapshot would copy the record's old text.
TEST_F(Snapshots, AFieldChangedInPlaceIsWrittenAnew)
{
    // Each predicate picks an object that holds the item its cases index: a line with at least
    // three nodes for At(2), a polygon with a hole, a polygon with an inner point, and a point
    // with a caption.
    const auto withNodeBlock = [](const RGLine& l) { return l.Nodes.GetCount() > 2; };
    const auto withHoles = [](const RGPolygon& g) { return g.Holes.GetCount() > 0; };
    const auto withInnerPoint = [](const RGPolygon& g) { return g.InnerPoints.GetCount() > 0; };
    const auto withCaption = [](const RGPoint& p) { return p.UserTexts.GetCount() > 0; };
    struct TCase {
        const char* Field;
        std::function<void()> Change;
    };
    // The cases run in this order on one plan and none undoes its change, so later cases lean on
    // earlier ones. The own style is created before its font, colour and size are set, and a
    // caption is added to a point before the caption cases look for a point that has one.
    const TCase cases[] = {
        {"text: text", [&] { Text().Text += QStringLiteral("а"); }},
        {"text: position", [&] { Text().Position.Y += 0.001L; }},
        {"text: style name", [&] { Text().StyleName = QStringLiteral(">Улица"); }},
        {"text: own style", [&] { Text().OwnStyle = std::make_unique<TUserStyle>(); }},
        {"text: own style's font", [&] { Text().OwnStyle->FontName = QStringLiteral("DejaVu Sans"); }},
        {"text: own style's colour", [&] { Text().OwnStyle->Color = 255; }},
        {"text: own style's size", [&] { Text().OwnStyle->Size = 2.5L; }},
        {"text: own style's font style", [&] { Text().OwnStyle->FontStyle = 5; }},
        {"text: size factor", [&] { Text().SizeFactor = 1.25L; }},
        {"text: angle", [&] { Text().Angle = 450; }},
        {"point: semantics", [&] { Point().Semantics += QStringLiteral(";Н001"); }},
        {"point: position", [&] { Point().Position.X += 0.01L; }},
        {"point: precision", [&] { Point().Precision = 3; }},
        {"point: leader line", [&] { Point().LeaderLine = 2; }},
        {"point: captions from the first", [&] { Point().AllUserTextsFromFirst = 1; }},
        {"point: sign angle", [&] { Point().SignAngle = 33.5L; }},
        {"point: a caption added", [&] { Point().UserTexts.AddItem(); }},
        {"point: caption's shift", [&] { Point(withCaption).UserTexts.At(0)->Dx = 2.5L; }},
        {"point: caption's other shift", [&] { Point(withCaption).UserTexts.At(0)->Dy = -1.5L; }},
        {"point: caption's angle", [&] { Point(withCaption).UserTexts.At(0)->Angle = 300; }},
        {"point: caption's size", [&] { Point(withCaption).UserTexts.At(0)->SizeFactor = 1.5L; }},
        {"point: caption's show", [&] { Point(withCaption).UserTexts.At(0)->Show = 2; }},
        {"point: an inner text", [&] {
             Point().InnerTexts.AddItem();
             Point().InnerTexts.Item->Text = QStringLiteral("к-2");
         }},
        {"point: inner text's position", [&] { Point().InnerTexts.At(0)->Position.X = 410001; }},
        {"line: semantics", [&] { Line().Semantics += QStringLiteral(";Н001"); }},
        {"line: an over-line", [&] { Line().OverLines.append(QStringLiteral("ОГР/Ф002")); }},
        {"line: strip", [&] { Line().Strip = 1; }},
        {"line: strip width", [&] { Line().StripWidth = 3.25L; }},
        {"line: precision", [&] { Line().Precision = 1; }},
        {"line: node position", [&] { Line().Nodes.At(1)->Position.Y -= 0.5L; }},
        {"line: node type", [&] { Line(withNodeBlock).Nodes.At(2)->NodeType = 1; }},
        {"line: node curve", [&] { Line(withNodeBlock).Nodes.At(2)->Curve = 1; }},
        {"line: node sign shift", [&] { Line(withNodeBlock).Nodes.At(2)->SignShift = 1.5L; }},
        {"line: node segment", [&] { Line(withNodeBlock).Nodes.At(2)->SegmentType = 2; }},
        {"line: node counter", [&] { Line(withNodeBlock).Nodes.At(2)->TextCounter = 3; }},
        {"line: node text inverted", [&] { Line(withNodeBlock).Nodes.At(2)->InvertText = 1; }},
        {"line: a node point", [&] {
             // Puts a point with semantics under the first node of the first line; the next case
             // moves the node point at index 0.
             TGPoints& points = Line().Nodes.At(0)->NodePoints;
             points.AddItem();
             points.Item->Semantics = QStringLiteral("ТОЧ/Ф500");
         }},
        {"line: node point's position", [&] { Line().Nodes.At(0)->NodePoints.At(0)->Position.X = 410002; }},
        {"line: a caption", [&] { Line().UserTexts.AddItem(); }},
        {"line: an inner text", [&] { Line().InnerTexts.AddItem(); }},
        {"polygon: semantics", [&] { Polygon().Semantics += QStringLiteral(";Н001"); }},
        {"polygon: precision", [&] { Polygon().Precision = 3; }},
        {"polygon: caption shift", [&] { Polygon().CaptionShift.X = 1.25L; }},
        {"polygon: caption angle", [&] { Polygon().CaptionAngle = 450; }},
        {"polygon: node position", [&] { Polygon().Nodes.At(0)->Position.X += 0.01L; }},
        {"polygon: node curve", [&] { Polygon().Nodes.At(1)->Curve = 1; }},
        {"polygon: node sign shift", [&] { Polygon().Nodes.At(1)->SignShift = 0.5L; }},
        {"polygon: node segment", [&] { Polygon().Nodes.At(1)->SegmentType = 1; }},
        {"polygon: node segment style", [&] { Polygon().Nodes.At(1)->SegmentStyle = 2; }},
        {"polygon: node corner line", [&] { Polygon().Nodes.At(1)->CornerLine = 1; }},
        {"polygon: node corner picture", [&] { Polygon().Nodes.At(1)->CornerPicture = 1; }},
        {"polygon: hole node position", [&] { Polygon(withHoles).Holes.At(0)->Nodes.At(0)->Position.Y += 0.01L; }},
        {"polygon: a hole", [&] {
             // The hole gets one node, placed on the polygon's first node.
             RGPolygon& g = Polygon();
             g.Holes.AddItem();
             g.Holes.Item->Nodes.AddItem();
             g.Holes.Item->Nodes.Item->Position = g.Nodes.At(0)->Position;
         }},
        {"polygon: an inner point", [&] {
             // Once this case has run, the following case can find a polygon that has an inner
             // point.
             Polygon().InnerPoints.AddItem();
             Polygon().InnerPoints.Item->Semantics = QStringLiteral("ТОЧ");
         }},
        {"polygon: inner point's position", [&] { Polygon(withInnerPoint).InnerPoints.At(0)->Position.Y = 1320001; }},
        {"polygon: an inner line", [&] {
             // Adds an inner line of two nodes, which the next case then looks for by predicate.
             RGPolygon& g = Polygon();
             g.InnerLines.AddItem();
             g.InnerLines.Item->Nodes.AddItem();
             g.InnerLines.Item->Nodes.AddItem();
             g.InnerLines.Item->Nodes.Item->Position.X = 1;
         }},
        {"polygon: inner line's node", [&] {
             RGPolygon& g = Polygon([](const RGPolygon& p) { return p.InnerLines.GetCount() > 0; });
             g.InnerLines.At(0)->Nodes.At(0)->Position.X += 1;
         }},
        {"polygon: an inner text", [&] { Polygon().InnerTexts.AddItem(); }},
        {"polygon: a caption", [&] { Polygon().UserTexts.AddItem(); }},
    };
    // Only the background mode is checked here. The changes pile up, and each snapshot is compared
    // against the writer's bytes for the plan with every change made so far.
    M().SnapshotsInBackground = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Field);
        // The change goes straight into the objects, with no command; only the Snap that follows
        // makes the step whose snapshot must show it.
        c.Change();
        Snap();
        const QByteArray snapshot = Snapshot();
        ASSERT_TRUE(snapshot == Written()) << FirstDifference(DecodeCodePage(snapshot), DecodeCodePage(Written()));
    }
}

// Guards copying the records of the snapshot before by its file's name: undo and a new
// edit write another file of that name, and a user may remove it.
TEST_F(Snapshots, TheSnapshotBeforeIsCopiedAsWrittenWhateverLaterTakesItsName)
{
    // Do receives the path of the snapshot before the next edit and tampers with that file.
    struct TCase {
        const char* Name;
        std::function<void(const QString& file)> Do;
    };
    const TCase cases[] = {
        {"written over", [](const QString& file) { WriteBytes(file, "FREE VELMORANT\r\n{ЛСТ\r\n"); }},
        {"removed", [](const QString& file) { ASSERT_TRUE(QFile::remove(file)); }},
        {"renamed, another in its place",
         [](const QString& file) {
             // The old file lives on under another name, while a larger file of other bytes takes
             // its place.
             ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".old")));
             WriteBytes(file, QByteArray(200000, 'x'));
         }},
    };
    M().SnapshotsInBackground = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A delete command makes a step whose snapshot the next edit copies its records from.
        M().StrToComm(QStringLiteral("mcDelPoint=<0><0><0>"));
        // Waits until that snapshot is on disk before the case tampers with it; otherwise a
        // background write could land afterwards and replace the tampered file.
        M().WaitSnapshots();
        // UndoStep now names the step just made, so this is the path of its snapshot.
        c.Do(SnapshotPath(UndoStep));
        // The next step's snapshot must still equal the writer's bytes, whatever has since become
        // of the file under the old name.
        M().StrToComm(QStringLiteral("mcDelPoint=<0><1><0>"));
        ASSERT_TRUE(Snapshot() == Written());
    }
    EXPECT_TRUE(Files.Messages().isEmpty()) << Files.Messages().join(u'\n').toStdString();
}

// Guards copying records written with another decimal separator into a snapshot whose
// numbers the native writer writes with the one set now.
TEST_F(Snapshots, ADecimalSeparatorChangedWritesEveryRecordAnew)
{
    M().SnapshotsInBackground = true;
    M().StrToComm(QStringLiteral("mcDelPoint=<0><0><0>"));
    // This is the baseline: a snapshot written while the separator of the fixture is in effect.
    ASSERT_TRUE(Snapshot() == Written());
    // From here on, the writer writes numbers with a dot.
    DecimalSeparator = QLatin1Char('.');
    M().StrToComm(QStringLiteral("mcDelPoint=<0><0><0>"));
    const QByteArray snapshot = Snapshot();
    // The fixed three decimals show that a point at these coordinates was written anew with the
    // dot, not copied with the separator used before.
    EXPECT_TRUE(snapshot.contains("410000.000 1320000.000"));
    ASSERT_TRUE(snapshot == Written()) << FirstDifference(DecodeCodePage(snapshot), DecodeCodePage(Written()));
}

// The writer leaves the lists inside every record it writes on their last item; a record
// copied from the snapshot before must leave them so too.
TEST_F(Snapshots, TheListsInsideTheRecordsAreLeftOnTheirLastItemAsByTheWriter)
{
    // Each object chosen holds a list of at least two items. With a single item, the first and the
    // last would be the same, and the check below could not tell a cursor moved back from one left
    // in place.
    RGLine& line = Line([](const RGLine& l) { return l.UserTexts.GetCount() > 0 || l.Nodes.GetCount() > 3; });
    RGPolygon& polygon = Polygon([](const RGPolygon& g) { return g.Holes.GetCount() > 0; });
    RGPoint& point = Point([](const RGPoint& p) { return p.UserTexts.GetCount() > 1; });
    // Index and Count read a list's cursor, and First moves it to the first item.
    struct TList {
        const char* Name;
        std::function<int()> Index;
        std::function<int()> Count;
        std::function<void()> First;
    };
    // The closures hold each list by reference, so the objects picked above must stay where they
    // are through the commands that follow, which only add sheets.
    const auto list = [](const char* name, auto& l) {
        return TList{name, [&l] { return l.GetIndex(); }, [&l] { return l.GetCount(); }, [&l] { l.GoFirstItem(); }};
    };
    const TList lists[] = {
        list("line nodes", line.Nodes),
        list("line captions", line.UserTexts),
        list("polygon nodes", polygon.Nodes),
        list("polygon holes", polygon.Holes),
        list("hole nodes", polygon.Holes.At(0)->Nodes),
        list("point captions", point.UserTexts),
    };
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        M().SnapshotsInBackground = background;
        // Every watched cursor is put on the first item, so any list the command leaves alone
        // still shows up as wrong.
        for (const TList& l : lists)
            l.First();
        M().StrToComm(QStringLiteral("mcNewPage=<Ещё %1>").arg(background));
        for (const TList& l : lists) {
            SCOPED_TRACE(l.Name);
            // For example, a list of four nodes must stand at index 3 after the command, although
            // First set it to 0.
            EXPECT_EQ(l.Index(), l.Count() - 1);
        }
    }
}
