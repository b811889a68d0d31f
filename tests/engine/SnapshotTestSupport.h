// What the tests of the undo snapshots share: the benchmarks' small plan opened with undo
// on and its start snapshot written, cut into shares of a few records so that its
// snapshots are made and read on several threads as a large plan's are; the edits of
// every kind, as journal lines; and a dump of every stored field and every cursor of a
// plan, each number to the bit, as the oracle of "the same plan".
#pragma once

#include "PlanFileTest.h"
#include "PlanGenerator.h"

#include "engine/commands/MapCommand.h"
#include "engine/file/GeoMapFile.h"
#include "foundation/TextFiles.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace snapshottest {

// A number's ten bytes: two numbers print alike long before they are equal.
inline QString Bits(Extended v)
{
    // Copies the first ten bytes of the Extended value, the size of an 80-bit long double.
    // Extended must be at least that large, and any bytes beyond the ten are left out of the dump.
    unsigned char b[10];
    std::memcpy(b, &v, sizeof b);
    // Hex digits followed by a space keep the values apart in the dump.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), 10).toHex()) + u' ';
}

// Every method appends to Text in a fixed order, sheet by sheet and object by object. Two plans
// with equal dumps therefore agree on every field listed here and on where each list's cursor
// stands.
class TPlanDump {
public:
    QString Text;

    // The trailing space keeps neighbouring numbers apart, so 1 then 23 does not dump like 12 then
    // 3.
    void Num(std::int64_t v) { Text += QString::number(v) + u' '; }
    void Pt(const TGeoPoint& p) { Text += Bits(p.X) + Bits(p.Y); }
    template <class L>
    void Cursor(const L& list)
    {
        // Writes the cursor as (index/count); for example, (3/4) is a list of four items with its
        // cursor on the last one.
        Text += QStringLiteral("(%1/%2) ").arg(list.GetIndex()).arg(list.GetCount());
    }
    void TextRecord(const RGText& t)
    {
        // The '|' after each free text keeps its end apart from what follows, so a text "ab" with
        // the style "c" does not dump like "a" with "bc".
        Text += QStringLiteral("\n  text ") + t.Text + u'|' + t.StyleName + u'|';
        Pt(t.Position);
        Text += Bits(t.SizeFactor);
        Num(t.Angle);
        // Nothing is written for a text without its own style. When one is present it adds at
        // least the '|' after its font name, so a style with empty fields still dumps differently
        // from no style.
        if (t.OwnStyle) {
            Text += t.OwnStyle->FontName + u'|';
            Num(t.OwnStyle->Color);
            Text += Bits(t.OwnStyle->Size);
            Num(t.OwnStyle->FontStyle);
        }
    }
    void Texts(const TGTexts& texts)
    {
        // Each list's cursor is dumped before its items.
        Cursor(texts);
        for (const auto& t : texts)
            TextRecord(*t);
    }
    void Captions(const TUserTexts& captions)
    {
        Cursor(captions);
        for (const auto& c : captions) {
            Text += QStringLiteral("\n  caption ") + Bits(c->Dx) + Bits(c->Dy) + Bits(c->SizeFactor);
            Num(c->Angle);
            Num(c->Show);
        }
    }
    void Point(const RGPoint& p)
    {
        Text += QStringLiteral("\n point ") + p.Semantics + u'|';
        Pt(p.Position);
        Text += Bits(p.SignAngle);
        Num(p.Precision);
        Num(p.AllUserTextsFromFirst);
        Num(p.LeaderLine);
        Captions(p.UserTexts);
        Texts(p.InnerTexts);
    }
    void Points(const TGPoints& points)
    {
        Cursor(points);
        for (const auto& p : points)
            Point(*p);
    }
    void Line(const RGLine& l)
    {
        // Over-lines are joined with ';', and the '|' that follows closes the whole list.
        Text += QStringLiteral("\n line ") + l.Semantics + u'|' + l.OverLines.join(u';') + u'|' + Bits(l.StripWidth);
        Num(l.Strip);
        Num(l.Precision);
        Cursor(l.Nodes);
        for (const auto& n : l.Nodes) {
            Text += QStringLiteral("\n  node ");
            Pt(n->Position);
            Text += Bits(n->SignShift);
            // Each small field is widened to int before Num, whatever type it is stored as.
            for (const int v : {int(n->TextCounter), int(n->NodeType), int(n->Curve), int(n->SegmentType),
                                int(n->InvertText)})
                Num(v);
            // The points under a node are dumped inside that node's entry, cursor included.
            Points(n->NodePoints);
        }
        Captions(l.UserTexts);
        Texts(l.InnerTexts);
    }
    // A polygon's outer nodes and each of its holes are dumped by this same method.
    void Contour(const TGPolygonNodes& nodes)
    {
        Cursor(nodes);
        for (const auto& n : nodes) {
            Text += QStringLiteral("\n  node ");
            Pt(n->Position);
            Text += Bits(n->SignShift);
            for (const int v : {int(n->Curve), int(n->SegmentType), int(n->SegmentStyle), int(n->CornerLine),
                                int(n->CornerPicture)})
                Num(v);
        }
    }
    void Polygon(const RGPolygon& g)
    {
        Text += QStringLiteral("\n polygon ") + g.Semantics + u'|';
        Pt(g.CaptionShift);
        Num(g.CaptionAngle);
        Num(g.Precision);
        Contour(g.Nodes);
        // The holes' own cursor comes before their contours, which are dumped in order.
        Cursor(g.Holes);
        for (const auto& h : g.Holes)
            Contour(h->Nodes);
        Texts(g.InnerTexts);
        Points(g.InnerPoints);
        Cursor(g.InnerLines);
        for (const auto& l : g.InnerLines)
            Line(*l);
        Captions(g.UserTexts);
    }
    void Plan(const TGeoMap& m)
    {
        // ReadSkipped is dumped next to the scale and info, so two plans must agree on it as well.
        Text += QStringLiteral("scale %1 skipped %2 info ").arg(m.MapProp.Scale).arg(m.ReadSkipped) + m.MapProp.Info;
        Cursor(m.Pages);
        for (const auto& page : m.Pages) {
            Text += QStringLiteral("\nsheet ") + page->Name + u' ';
            Num(page->Visible);
            Cursor(page->Rastrs);
            for (const auto& r : page->Rastrs) {
                Text += QStringLiteral("\n raster ") + r->FileName + u'|' + r->FilterName + u'|';
                Pt(r->BottomLeft);
                Pt(r->TopRight);
                for (const int v : {int(r->Visible), int(r->LoadOnOpen), int(r->Loaded), int(r->FilterOn),
                                    int(r->Brightness), int(r->Red), int(r->Green), int(r->Blue)})
                    Num(v);
            }
            // Within each sheet, rasters come before layers, and each layer dumps texts, points,
            // lines and polygons in that order.
            Cursor(page->Layers);
            for (const auto& layer : page->Layers) {
                Text += QStringLiteral("\nlayer ") + layer->Name + u' ';
                Num(layer->Visible);
                Texts(layer->Texts);
                Points(layer->Points);
                Cursor(layer->Lines);
                for (const auto& l : layer->Lines)
                    Line(*l);
                Cursor(layer->Polygons);
                for (const auto& g : layer->Polygons)
                    Polygon(*g);
            }
        }
    }
};

inline QString PlanDump(const TGeoMap& m)
{
    TPlanDump dump;
    dump.Plan(m);
    return dump.Text;
}

// The first line that differs, for a message that can be read.
inline std::string FirstDifference(const QString& got, const QString& expected)
{
    // Both texts are split on '\n', so any '\r' stays at the end of its line and is compared with
    // it.
    const QStringList a = got.split(u'\n');
    const QStringList b = expected.split(u'\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QStringLiteral("<none>");
        const QString y = i < b.size() ? b[i] : QStringLiteral("<none>");
        if (x != y)
            return QStringLiteral("line %1:\n%2\nexpected:\n%3").arg(i + 1).arg(x, y).toStdString();
    }
    // This is returned only when every line matches, which includes two empty texts.
    return "the same";
}

// How many top-level objects of the plan note a record in a snapshot.
inline int NotedRecords(const TGeoMap& m)
{
    // A zero Print is taken to mean that no record is noted. Only the texts, points, lines and
    // polygons held directly by layers are counted.
    int n = 0;
    for (const auto& page : m.Pages)
        for (const auto& layer : page->Layers) {
            for (const auto& t : layer->Texts)
                n += t->Written.Print != 0;
            for (const auto& p : layer->Points)
                n += p->Written.Print != 0;
            for (const auto& l : layer->Lines)
                n += l->Written.Print != 0;
            for (const auto& g : layer->Polygons)
                n += g->Written.Print != 0;
        }
    return n;
}

// The same objects NotedRecords walks, all counted, so comparing the two shows whether every one
// of them noted a record.
inline int TopLevelObjects(const TGeoMap& m)
{
    int n = 0;
    for (const auto& page : m.Pages)
        for (const auto& layer : page->Layers)
            n += layer->Texts.GetCount() + layer->Points.GetCount() + layer->Lines.GetCount() +
                 layer->Polygons.GetCount();
    return n;
}

// One edit as the journal holds it.
struct REdit {
    const char* Name;
    QStringList Lines;
};

// An edit of every kind, on the small plan of the benchmarks (two sheets of three layers,
// each with texts, points, lines and polygons).
inline std::vector<REdit> EveryKindOfEdit()
{
    // Four node groups with X growing by 7 per node and Y by 3k². For k = 0 to 3 the Y values are
    // 1320100, 1320103, 1320112 and 1320127, and the choices of k give different nodes non-default
    // values in the other fields.
    const QString nodes = [] {
        QString s;
        for (int k = 0; k < 4; ++k)
            s += TCommandValues()
                     .Fixed(410100 + 7 * k, 2)
                     .Fixed(1320100 + 3 * k * k, 2)
                     .Int(k == 1 ? 1 : 0)
                     .Fixed(k == 2 ? 2.5L : -1)
                     .Int(k == 3 ? 1 : 0)
                     .Int(k == 1 ? 4 : -1)
                     .Int(k == 2 ? 2 : 0)
                     .Int(k == 1 ? 1 : 0)
                     .Group();
        return s;
    }();
    // A 30 by 30 square running from (410200, 1320200) to (410230, 1320230), with every other
    // field left at -1 or 0.
    const QString contour = [] {
        QString s;
        for (const auto& [dx, dy] : {std::pair{0, 0}, {0, 30}, {30, 30}, {30, 0}})
            s += TCommandValues().Fixed(410200 + dx, 2).Fixed(1320200 + dy, 2).Fixed(-1).Int(0).Int(0).Int(0).Int(0).Group();
        return s;
    }();
    // Two holes inside that square: one of three nodes around (5..10, 5..10), and a 5 by 5 square
    // around (20..25, 20..25). Each hole is wrapped in its own parentheses.
    const QString holes = [] {
        QString a, b;
        for (const auto& [dx, dy] : {std::pair{5, 5}, {5, 10}, {10, 10}})
            a += TCommandValues().Fixed(410200 + dx, 2).Fixed(1320200 + dy, 2).Fixed(-1).Int(0).Int(0).Group();
        for (const auto& [dx, dy] : {std::pair{20, 20}, {20, 25}, {25, 25}, {25, 20}})
            b += TCommandValues().Fixed(410200 + dx, 2).Fixed(1320200 + dy, 2).Fixed(-1).Int(0).Int(0).Group();
        return QLatin1Char('(') + a + QStringLiteral(")(") + b + QLatin1Char(')');
    }();
    const auto line = [](const QString& params) { return params; };
    // The edits run in this order on one plan, so indexes in later lines refer to the plan as the
    // earlier lines left it. For example, a layer on sheet 2 can be added only once the new sheet
    // exists.
    return {
        {"a point",
         {QStringLiteral("mcNewPoint=") + TCommandParams()
                                               .Int(0)
                                               .Int(0)
                                               .Text(QStringLiteral("ОТА/ИВ125.50"))
                                               .Fixed(410123.45L)
                                               .Fixed(1320234.56L)
                                               .Int(2)
                                               .Fixed(12.5L)
                                               .Field(QStringLiteral("[{1,5}{-2,0}{900}{1,25}{1}]"))
                                               .Int(1)
                                               .Int(2)
                                               .Str()}},
        {"a text",
         {QStringLiteral("mcSetTextProp=<0><0><2><ул. Ленина, 5><410100,500000><1320200,250000><900>"
                         "<1,250000><*Улица><0><><0><0,000000><0000><0>"),
          QStringLiteral("mcNewText=<1><0><Своя подпись><410010,125000><1320010,000000><0><1,000000>"
                         "<><1><Liberation Serif><255><3,000000><1010><0>")}},
        {"the nodes of a line",
         {QStringLiteral("mcSetLineProp=") + line(TCommandParams()
                                                       .Int(0)
                                                       .Int(1)
                                                       .Int(1)
                                                       .Text(QStringLiteral("ГОР/Ф011;ИВ125.00"))
                                                       .Field(QStringLiteral("[{0}{1,5}{0}{1}{0}]"))
                                                       .Int(1)
                                                       .Fixed(2.5L)
                                                       .Int(3)
                                                       .Field(QStringLiteral("{ОГР/Ф002}"))
                                                       .Field(nodes)
                                                       .Str())}},
        {"a polygon with holes",
         {QStringLiteral("mcNewPolygon=") + TCommandParams()
                                                 .Int(0)
                                                 .Int(2)
                                                 .Text(QStringLiteral("ЗДН/Ф002;К013;М003;С01"))
                                                 .Field(contour)
                                                 .Int(2)
                                                 .Field(QStringLiteral("[{0}{0}{450}{1}{1}]"))
                                                 .Fixed(1.5L)
                                                 .Fixed(-2.25L)
                                                 .Field(holes)
                                                 .Int(900)
                                                 .Str()}},
        {"a layer and a sheet",
         {QStringLiteral("mcNewLayer=<0><Новый слой>"), QStringLiteral("mcNewPage=<Планшет 3>"),
          QStringLiteral("mcNewLayer=<2><Здания>"),
          QStringLiteral("mcNewPoint=<2><0><ТОЧ/Ф500><410300,00><1320300,00><2><0><><0><0>")}},
        {"semantics changed",
         {QStringLiteral("mcSetPointProp=<0><1><0><ТОЧ/Ф010;ИН15><410301,25><1320301,50><3><0><><0><0>")}},
        {"a sheet transformed (every object of it)", {QStringLiteral("mcTransform=<0><1><1,5><-2><0><0><0>")}},
        {"a sheet turned", {QStringLiteral("mcTransform=<1><1><0><0><0,5><410250><1320250>")}},
        {"objects deleted and put in another order",
         {QStringLiteral("mcDelPoint=<0><0><3>"), QStringLiteral("mcChangePointOrder=<0><0><1><2>"),
          QStringLiteral("mcChangeLineOrder=<0><1><0><2>"), QStringLiteral("mcDelPolygon=<1><2><0>")}},
        {"the records of the plan, a sheet and a layer",
         {QStringLiteral("mcSetMapInf=<Снимок: {план} из [записей]; вторая строка>"),
          QStringLiteral("mcSetPageProp=<1><Планшет 2 (скрыт)><1>"), QStringLiteral("mcSetLayerProp=<0><1><Рельеф 2><0>"),
          QStringLiteral("mcChangeLayerOrder=<0><0><2>")}},
        {"a layer deleted", {QStringLiteral("mcDelLayer=<1><1>")}},
        {"the scale", {QStringLiteral("mcSetMapScale=<1000>"), QStringLiteral("mcSetMapScale=<500>")}},
    };
}

class SnapshotFixture : public PlanFileFixture {
protected:
    void SetUp() override
    {
        PlanFileFixture::SetUp();
        CopySignData();
        // For each test, a plan of the small shape is generated afresh from the program folder's
        // semantics pool and written as made.500.
        TPlanGenerator(PlanShapeByName(QStringLiteral("small")), LoadSemanticsPool(GetProgramFolder()), 20240607)
            .WriteFile(PlanPath(QStringLiteral("made.500")));
        Open(PlanPath(QStringLiteral("made.500")));
        // A few records a share: the small plan is made and read in many shares.
        SetPlanShareRecords(3);
        // Undo must be on, and the step count at zero, before the start snapshot is written; that
        // snapshot is then step 0, as Snapshot() reads it.
        M().UndoOn = 1;
        UndoStep = 0;
        M().WriteStartSnapshot();
    }
    void TearDown() override
    {
        // Map may be null if SetUp stopped before opening. Otherwise the test waits for background
        // writes, so none is still running when the base tear-down runs.
        if (Map)
            Map->WaitSnapshots();
        // Sets the share size back to 0 for the tests that follow.
        SetPlanShareRecords(0);
        PlanFileFixture::TearDown();
    }

    void Open(const QString& file)
    {
        // The open filter is reset before each open, so a filter set earlier does not carry into
        // this one.
        M().OpenFilter = TOpenFilter();
        M().StrToComm(QStringLiteral("mcOpenMap=<") + file + QStringLiteral("><New><True><>"));
    }
    QString UndoFolder() const { return SessionFolder + QLatin1Char('/') + DocStartTime + QStringLiteral(" без имени"); }
    // The snapshot of step: of the plan's scale now, or of the scale it was made at (as the
    // window finds it).
    QString SnapshotPath(int step)
    {
        // The name is the step, a dot and the scale; for example, step 4 at scale 500 is "4.500".
        const QString own = UndoFolder() + QStringLiteral("/%1.%2").arg(step).arg(M().MapProp.Scale);
        if (QFileInfo::exists(own))
            return own;
        // If the scale has changed since the snapshot was made, a file named after the step with
        // any extension is looked for. If none is found, or more than one, the path at the current
        // scale is returned.
        const QStringList found = QDir(UndoFolder()).entryList({QStringLiteral("%1.*").arg(step)}, QDir::Files);
        return found.size() == 1 ? UndoFolder() + u'/' + found[0] : own;
    }
    // The snapshot of the step the plan stands at, once on disk.
    QByteArray Snapshot()
    {
        // Waits for every background write, so the file read is the finished snapshot.
        M().WaitSnapshots();
        return FileBytes(SnapshotPath(UndoStep));
    }
    // What the native writer writes for the plan as it stands: the snapshot's oracle.
    QByteArray Written() { return Native() + "\r\n"; }

    // Undo and redo as the main window's buttons do them.
    void Undo()
    {
        // Only WaitSnapshotsBefore is called on the current step, not a wait for every write; the
        // step count then goes back by one and that step's snapshot is opened.
        M().WaitSnapshotsBefore(UndoStep);
        --UndoStep;
        Open(SnapshotPath(UndoStep));
    }
    void Redo()
    {
        // Waits for every write before moving forward one step and opening its snapshot.
        M().WaitSnapshots();
        ++UndoStep;
        Open(SnapshotPath(UndoStep));
    }
};

}  // namespace snapshottest
