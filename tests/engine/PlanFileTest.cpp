// The native plan file: the writer's text, the reader's tree, and the gate between them
// (write, read, write gives the same bytes), the structural faults and the merge.
#include "PlanFileTest.h"

#include "engine/file/GeoMapImport.h"

#include "foundation/GeoDataObjectsPicture.h"
#include "foundation/ServDialogs.h"

#include <QFile>
#include <QFileInfo>

namespace {

// PlanFile adds nothing to PlanFileFixture, so every test below starts from the shared fixture's
// setup and its file service Files.
class PlanFile : public PlanFileFixture {};

// Dereferences what At returns without a check, so it is called only after the test has read or
// built the sheet and layer it names.
RGLayer& Layer(TGeoMap& m, int sheet, int layer) { return *m.Pages.At(sheet)->Layers.At(layer); }

// The fixture holds every line kind, block and node kind; reading it and writing the
// plan again must give it back byte for byte.
TEST_F(PlanFile, FixtureRoundTripsByteForByte)
{
    // full.500 is the fixture file. The second argument is the one the tests elsewhere loop over
    // as replace; here it is true, so the read replaces the plan.
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("full.500"), true));
    // A structural fault in the fixture would reach Files as a message, so an empty list shows the
    // fixture reads without any.
    EXPECT_TRUE(Files.Messages().isEmpty()) << Files.Messages().join(QLatin1Char('\n')).toStdString();
    // Writes the tree just read to a second file, so the comparison covers both the reader and the
    // writer.
    M().WriteDataToFile(QStringLiteral("again.500"));
    const QByteArray again = FileBytes(PlanPath(QStringLiteral("again.500")));
    // Comparing the decoded text first gives a readable line-by-line difference when the round
    // trip fails; the byte comparison after it also catches code-page and line-end differences the
    // text could hide.
    EXPECT_EQ(DecodeCodePage(again).toStdString(), DecodeCodePage(Fixture()).toStdString());
    EXPECT_EQ(again, Fixture());
}

TEST_F(PlanFile, RoundTripHoldsUnderThePointSeparator)
{
    // With the separator set to a point, the writer puts points in its numbers, which is what the
    // expected bytes built below check.
    DecimalSeparator = QLatin1Char('.');
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("full.500"), true));
    M().WriteDataToFile(QStringLiteral("first.500"));
    const QByteArray first = FileBytes(PlanPath(QStringLiteral("first.500")));
    // The fixture has no comma outside its numbers.
    QByteArray expected = Fixture();
    expected.replace(',', '.');
    EXPECT_EQ(first, expected);

    // A fresh map with the same services and loaded data reads the point-separated file, so the
    // reader is shown to accept the writer's point form.
    TGeoMap second;
    second.Services = &Files;
    LoadEverything(second);
    ASSERT_TRUE(second.ReadDataFromFile(QStringLiteral("first.500"), true));
    // Native gives the plan's file text as bytes; equal bytes show the point form survives a
    // second read and write unchanged.
    EXPECT_EQ(Native(second), first);
}

TEST_F(PlanFile, ReadPutsNestedInnerObjectsWhereTheWriterPutThem)
{
    // Replace read of the fixture; every check below reads the tree it left behind.
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("full.500"), true));
    ASSERT_EQ(M().Pages.GetCount(), 2);
    const RGPage& sheet = *M().Pages.At(0);
    EXPECT_EQ(sheet.Name, QStringLiteral("Лист 1"));
    EXPECT_EQ(M().Pages.At(1)->Visible, 0);
    // The information text keeps its line breaks as lone CRs, including lines that look like
    // structure and the empty and tilde lines, each read back as written.
    EXPECT_EQ(M().MapProp.Info, QStringLiteral("Заказчик: ООО «Геодезия»\r{не структура}\r\r"
                                               "Дата 12.03.2024\r~\r~x\r"));

    // Three rasters on the first sheet, the first loaded from its file and the second with a file
    // that cannot be found.
    ASSERT_EQ(sheet.Rastrs.GetCount(), 3);
    const RGRastr& loaded = *sheet.Rastrs.At(0);
    EXPECT_EQ(loaded.Loaded, 1);
    // The map's raster size is 2 by 1, matching the picture the first raster loaded.
    EXPECT_EQ(M().RastrWidth, 2);
    EXPECT_EQ(M().RastrHeight, 1);
    EXPECT_EQ(loaded.BottomLeft.X, 100);
    // 400.25 is exactly representable as a binary fraction, so an exact comparison of the long
    // double is safe.
    EXPECT_EQ(loaded.TopRight.Y, 400.25L);
    EXPECT_EQ(loaded.FilterOn, 1);
    EXPECT_EQ(loaded.Brightness, 200);
    EXPECT_EQ(loaded.Blue, 255);
    // Its colour filter is applied as it loads: brightness 200 turns every pixel black,
    // then red 0 raises the red channel to 255 and blue 255 takes blue to 0.
    EXPECT_EQ(loaded.FilterApplied, 1);
    // The picture is the 2 by 1 image, so both of its pixels are checked after the filter.
    ASSERT_EQ(loaded.Picture->Image.width(), 2);
    EXPECT_EQ(loaded.Picture->Image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(loaded.Picture->Image.pixel(1, 0), qRgb(255, 0, 0));
    // A missing file: not loaded, its filter kept.
    const RGRastr& missing = *sheet.Rastrs.At(1);
    EXPECT_EQ(missing.Loaded, 0);
    EXPECT_EQ(missing.Visible, 0);
    EXPECT_EQ(missing.FilterName, QStringLiteral("Профиль 1"));

    const RGLayer& layer = *sheet.Layers.At(0);
    // The second layer of the first sheet was written hidden and reads back hidden.
    EXPECT_EQ(Layer(M(), 0, 1).Visible, 0);
    ASSERT_EQ(layer.Texts.GetCount(), 4);
    ASSERT_TRUE(layer.Texts.At(1)->OwnStyle);
    // Two style flags in one value combine with a bitwise or, so both bold and underline are kept
    // together.
    EXPECT_EQ(layer.Texts.At(1)->OwnStyle->FontStyle, fsBold | fsUnderline);
    EXPECT_EQ(layer.Texts.At(0)->Angle, 450);

    // The second point carries precision 0, the flag set from the file, and two captions with
    // their own offsets.
    const RGPoint& point = *layer.Points.At(1);
    EXPECT_EQ(point.Precision, 0);
    EXPECT_EQ(point.AllUserTextsFromFirst, 1);
    ASSERT_EQ(point.UserTexts.GetCount(), 2);
    EXPECT_EQ(point.UserTexts.At(0)->Dy, -2);
    EXPECT_EQ(point.UserTexts.At(0)->Show, 2);
    ASSERT_EQ(point.InnerTexts.GetCount(), 1);

    // A line's node points, with their captions and inner texts, on the node they follow.
    const RGLine& line = *layer.Lines.At(0);
    // The line has five nodes; its overlines list keeps an empty second entry.
    ASSERT_EQ(line.Nodes.GetCount(), 5);
    EXPECT_EQ(line.OverLines, QStringList({QStringLiteral("ЛИН/Ф011"), QString()}));
    EXPECT_EQ(line.Nodes.At(0)->NodePoints.GetCount(), 0);
    const RGLineNode& second = *line.Nodes.At(1);
    EXPECT_EQ(second.TextCounter, 0);
    EXPECT_EQ(second.InvertText, 1);
    // Node points belong to the node they follow in the file, so the first node has none and the
    // second has two.
    ASSERT_EQ(second.NodePoints.GetCount(), 2);
    EXPECT_EQ(second.NodePoints.At(0)->UserTexts.GetCount(), 1);
    ASSERT_EQ(second.NodePoints.At(0)->InnerTexts.GetCount(), 1);
    EXPECT_EQ(second.NodePoints.At(0)->InnerTexts.At(0)->Text, QStringLiteral("на узле"));
    EXPECT_TRUE(second.NodePoints.At(0)->InnerTexts.At(0)->OwnStyle);
    EXPECT_EQ(line.UserTexts.GetCount(), 1);
    EXPECT_EQ(line.InnerTexts.GetCount(), 1);

    // A polygon's inner line keeps its node point, and that point its inner text.
    const RGPolygon& polygon = *layer.Polygons.At(0);
    EXPECT_EQ(polygon.Nodes.GetCount(), 4);
    ASSERT_EQ(polygon.Holes.GetCount(), 2);
    // The first hole's second node reads its corner picture flag.
    EXPECT_EQ(polygon.Holes.At(0)->Nodes.At(1)->CornerPicture, 1);
    EXPECT_EQ(polygon.CaptionAngle, 900);
    ASSERT_EQ(polygon.InnerPoints.GetCount(), 1);
    EXPECT_EQ(polygon.InnerPoints.At(0)->UserTexts.GetCount(), 1);
    EXPECT_EQ(polygon.InnerPoints.At(0)->InnerTexts.GetCount(), 1);
    ASSERT_EQ(polygon.InnerLines.GetCount(), 1);
    const RGLine& inner = *polygon.InnerLines.At(0);
    EXPECT_EQ(inner.Nodes.At(0)->NodeType, 1);
    ASSERT_EQ(inner.Nodes.At(0)->NodePoints.GetCount(), 1);
    EXPECT_EQ(inner.Nodes.At(0)->NodePoints.At(0)->InnerTexts.GetCount(), 1);
    EXPECT_EQ(inner.UserTexts.GetCount(), 1);
    EXPECT_EQ(inner.InnerTexts.GetCount(), 1);
    EXPECT_EQ(polygon.UserTexts.GetCount(), 1);
    // 0.5 is exact in binary, so the size factor compares exactly.
    EXPECT_EQ(polygon.UserTexts.At(0)->SizeFactor, 0.5L);
    EXPECT_EQ(polygon.InnerTexts.GetCount(), 1);
}

// Guards against a broken raster picture failing the whole read: the plan opens with
// that raster unloaded, as with a missing file.
TEST_F(PlanFile, ARasterThatCannotBeReadStaysUnloaded)
{
    // The bytes are not a picture, so the raster's load fails while the file itself exists.
    WriteBytes(PlanPath(QStringLiteral("broken.bmp")), "BM not a picture");
    WritePlanFile(QStringLiteral("broken.500"),
                  {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|"), QStringLiteral("{ЛСТ"),
                   QStringLiteral("|имя|А"), QStringLiteral("{РАС"), QStringLiteral("@broken.bmp"),
                   QStringLiteral("$0 0"), QStringLiteral("$1 1"), QStringLiteral("#"), QStringLiteral("@raster.bmp"),
                   QStringLiteral("$0 0"), QStringLiteral("$1 1"), QStringLiteral("#"), QStringLiteral("}РАС"),
                   QStringLiteral("}ЛСТ")});
    // The size of the error trail before the read, so the check after it shows the broken picture
    // added no entry.
    const qsizetype trail = ErrorInfo->size();
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("broken.500"), true));
    // The first raster names the broken picture, the second the fixture's good one; both stay in
    // the list.
    const TGRastrs& rastrs = M().Pages.At(0)->Rastrs;
    ASSERT_EQ(rastrs.GetCount(), 2);
    EXPECT_EQ(rastrs.At(0)->Loaded, 0);
    // A failed load leaves the image null, as for a missing file.
    EXPECT_TRUE(rastrs.At(0)->Picture->Image.isNull());
    EXPECT_EQ(rastrs.At(1)->Loaded, 1);
    // The good raster loads but has no filter to apply.
    EXPECT_EQ(rastrs.At(1)->FilterApplied, 0);
    EXPECT_EQ(ErrorInfo->size(), trail);
    // No question was put to the user for the broken picture.
    EXPECT_TRUE(Files.Asked.empty());
}

TEST_F(PlanFile, GoldenTextsOfSmallPlans)
{
    // Every plan the writer puts out starts with these two lines: the header and the version.
    const QStringList head = {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|6.07.11.08")};
    struct Case {
        const char* name;
        std::function<void(TGeoMap&)> build;
        QStringList body;
    };
    // Each case builds a plan in memory and gives the lines expected after the head.
    const Case cases[] = {
        {"empty plan: two lines", [](TGeoMap&) {}, {}},
        {"information",
         [](TGeoMap& m) { m.MapProp.Info = QStringLiteral("строка"); },
         {QStringLiteral("{ИНФ"), QStringLiteral("строка"), QStringLiteral("}ИНФ")}},
        {"hidden empty layer: four lines",
         [](TGeoMap& m) {
             // AddItem makes the new sheet current, so Item is the sheet just added; the same
             // holds for layers and points below.
             m.Pages.AddItem();
             m.Pages.Item->Name = QStringLiteral("Л");
             m.Pages.Item->Layers.AddItem();
             m.Pages.Item->Layers.Item->Name = QStringLiteral("скрытый");
             m.Pages.Item->Layers.Item->Visible = 0;
         },
         {QStringLiteral("{ЛСТ"), QStringLiteral("|имя|Л"), QStringLiteral("{СЛО"),
          QStringLiteral("|имя|скрытый"), QStringLiteral("|вид|0"), QStringLiteral("}СЛО"),
          QStringLiteral("}ЛСТ")}},
        {"precision 0 rounds, 3 pads, above 3 keeps millimetres",
         [](TGeoMap& m) {
             m.Pages.AddItem();
             m.Pages.Item->Layers.AddItem();
             TGPoints& points = m.Pages.Item->Layers.Item->Points;
             // Position 1.5, 2.4 under each precision: precision 0 rounds both to whole numbers,
             // "2 2"; precision 3 writes three decimals with the comma, "1,500 2,400"; precision 7
             // still writes three decimals.
             const TPrecision precisions[] = {0, 3, 7};
             for (const TPrecision p : precisions) {
                 points.AddItem();
                 points.Item->Semantics = QStringLiteral("Т");
                 points.Item->Position = GeoPoint(1.5L, 2.4L);
                 points.Item->Precision = p;
             }
         },
         {QStringLiteral("{ЛСТ"), QStringLiteral("|имя|"), QStringLiteral("{СЛО"),
          QStringLiteral("|имя|"), QStringLiteral("{ТОЧ"), QStringLiteral("@Т"),
          QStringLiteral("$2 2"), QStringLiteral("|кач|0"), QStringLiteral("#"),
          QStringLiteral("@Т"), QStringLiteral("$1,500 2,400"), QStringLiteral("|кач|3"),
          QStringLiteral("#"), QStringLiteral("@Т"), QStringLiteral("$1,500 2,400"),
          QStringLiteral("|кач|7"), QStringLiteral("#"), QStringLiteral("}ТОЧ"),
          QStringLiteral("}СЛО"), QStringLiteral("}ЛСТ")}},
        {"lines and polygons without nodes are left out, their sections too",
         [](TGeoMap& m) {
             m.Pages.AddItem();
             m.Pages.Item->Layers.AddItem();
             RGLayer& l = *m.Pages.Item->Layers.Item;
             // The line has no node and the polygon has no own node; its hole's node, inner point
             // and caption are dropped with it, leaving only the sheet and layer.
             l.Lines.AddItem();
             l.Polygons.AddItem();
             l.Polygons.Item->Holes.AddItem();
             l.Polygons.Item->Holes.Item->Nodes.AddItem();
             l.Polygons.Item->InnerPoints.AddItem();
             l.Polygons.Item->UserTexts.AddItem();
         },
         {QStringLiteral("{ЛСТ"), QStringLiteral("|имя|"), QStringLiteral("{СЛО"),
          QStringLiteral("|имя|"), QStringLiteral("}СЛО"), QStringLiteral("}ЛСТ")}},
        {"a factor that rounds to its default is left out",
         [](TGeoMap& m) {
             m.Pages.AddItem();
             m.Pages.Item->Layers.AddItem();
             TGTexts& texts = m.Pages.Item->Layers.Item->Texts;
             texts.AddItem();
             // A factor of 1.001 rounds to the default at the written precision and is left out,
             // while the empty style field is still written.
             texts.Item->SizeFactor = 1.001L;
         },
         {QStringLiteral("{ЛСТ"), QStringLiteral("|имя|"), QStringLiteral("{СЛО"),
          QStringLiteral("|имя|"), QStringLiteral("{ТЕК"), QStringLiteral("@"),
          QStringLiteral("$0,000 0,000"), QStringLiteral("|сти|"), QStringLiteral("#"),
          QStringLiteral("}ТЕК"), QStringLiteral("}СЛО"), QStringLiteral("}ЛСТ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGeoMap m;
        c.build(m);
        // Native writes the plan to bytes; comparing the decoded text against the CR LF joined
        // lines shows the whole file, head included.
        EXPECT_EQ(DecodeCodePage(Native(m)).toStdString(),
                  JoinLinesCrLf(head + c.body).toStdString());
    }
}

TEST_F(PlanFile, MemoryAndSnapshotHoldTheFileTextAndOneEmptyLine)
{
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("full.500"), true));
    // Lines already in memory before the write, to show the write appends after them rather than
    // replacing them.
    M().DataLines = QStringList{QStringLiteral("раньше")};
    // An empty file name sends the text into DataLines instead of a file.
    M().WriteDataToFile(QString());
    // At least the earlier line, the file's lines and one closing empty line.
    ASSERT_GE(M().DataLines.size(), 3);
    EXPECT_EQ(M().DataLines.first(), QStringLiteral("раньше"));
    EXPECT_EQ(M().DataLines.last(), QString());
    // Dropping the earlier line and the empty last one leaves the file text, which joined with CR
    // LF and encoded gives the fixture's bytes.
    EXPECT_EQ(EncodeCodePage(JoinLinesCrLf(M().DataLines.mid(1, M().DataLines.size() - 2))), Fixture());

    QBuffer snapshot;
    snapshot.open(QIODevice::WriteOnly);
    // The snapshot gets the same text with the empty line as a final CR LF.
    WritePlanSnapshot(M(), snapshot);
    EXPECT_EQ(snapshot.data(), Fixture() + "\r\n");
}

// The sheet, raster, layer and object stay current through a save or a snapshot; the
// lists inside the objects end on their last item, as after reading the plan again.
TEST_F(PlanFile, WriterKeepsTheSelectionAndLeavesInnerListsOnTheirLast)
{
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("full.500"), true));
    // The current sheet, raster, layer, point and line are chosen before the write so the checks
    // after it show they are kept.
    M().Pages.GoItem(0);
    RGPage& sheet = *M().Pages.Item;
    sheet.Rastrs.GoItem(1);
    sheet.Layers.GoItem(0);
    RGLayer& layer = *sheet.Layers.Item;
    layer.Points.GoItem(2);
    layer.Lines.GoItem(0);
    layer.Lines.Item->Nodes.GoItem(1);
    RGPolygon& polygon = *layer.Polygons.At(0);
    // The same checks run for a write to a file and for a write to memory.
    for (const bool toFile : {true, false}) {
        SCOPED_TRACE(toFile);
        // The writer moves the inner lists to their last item, so each round sets them again
        // before writing to show the move.
        layer.Lines.Item->Nodes.GoItem(1);
        layer.Lines.Item->Nodes.Item->NodePoints.GoItem(0);
        layer.Lines.Item->UserTexts.GoFirstItem();
        polygon.Holes.GoItem(0);
        polygon.Holes.Item->Nodes.GoItem(0);
        polygon.InnerLines.Item->Nodes.GoItem(0);
        polygon.InnerPoints.Item->UserTexts.GoFirstItem();
        M().WriteDataToFile(toFile ? QStringLiteral("x.500") : QString());
        // The outer lists keep the positions chosen before the write.
        EXPECT_EQ(M().Pages.GetIndex(), 0);
        EXPECT_EQ(sheet.Rastrs.GetIndex(), 1);
        EXPECT_EQ(sheet.Layers.GetIndex(), 0);
        EXPECT_EQ(layer.Points.GetIndex(), 2);
        EXPECT_EQ(layer.Lines.GetIndex(), 0);
        const RGLine& line = *layer.Lines.Item;
        // The inner lists end on their last item, as after a fresh read.
        EXPECT_EQ(line.Nodes.GetIndex(), line.Nodes.GetCount() - 1);
        // The second node has two node points, so index 1 is its last.
        EXPECT_EQ(line.Nodes.At(1)->NodePoints.GetIndex(), 1);
        EXPECT_EQ(line.UserTexts.GetIndex(), line.UserTexts.GetCount() - 1);
        // The polygon has two holes, so index 1 is the last.
        EXPECT_EQ(polygon.Holes.GetIndex(), 1);
        EXPECT_EQ(polygon.Holes.At(0)->Nodes.GetIndex(), polygon.Holes.At(0)->Nodes.GetCount() - 1);
        const RGLine& inner = *polygon.InnerLines.Item;
        EXPECT_EQ(inner.Nodes.GetIndex(), inner.Nodes.GetCount() - 1);
        EXPECT_EQ(polygon.InnerPoints.Item->UserTexts.GetIndex(),
                  polygon.InnerPoints.Item->UserTexts.GetCount() - 1);
    }
}

TEST_F(PlanFile, ChosenSheetsInTheOrderGivenAndABadIndexWritesNothing)
{
    // Three sheets named by their index, so the order written shows which sheet came from where.
    for (const char* name : {"0", "1", "2"}) {
        M().Pages.AddItem();
        M().Pages.Item->Name = QString::fromLatin1(name);
    }
    // The list of sheet indexes chooses which sheets to write and in what order: sheet 2 comes
    // first, then sheet 0.
    M().WriteDataToFile(QStringLiteral("two.500"), {2, 0});
    const QString text = DecodeCodePage(FileBytes(PlanPath(QStringLiteral("two.500"))));
    EXPECT_EQ(text, JoinLinesCrLf({QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|6.07.11.08"),
                                   QStringLiteral("{ЛСТ"), QStringLiteral("|имя|2"), QStringLiteral("}ЛСТ"),
                                   QStringLiteral("{ЛСТ"), QStringLiteral("|имя|0"), QStringLiteral("}ЛСТ")}));

    const QByteArray before = FileBytes(PlanPath(QStringLiteral("two.500")));
    // Index 3 lies past the three sheets; the write raises and the file keeps its earlier bytes,
    // so the check comes before anything is written.
    EXPECT_FALSE(RaisedBy([&] { M().WriteDataToFile(QStringLiteral("two.500"), {0, 3}); }).isEmpty());
    EXPECT_EQ(FileBytes(PlanPath(QStringLiteral("two.500"))), before);
    const QStringList lines = M().DataLines;
    // A negative index raises for a write to memory too, and DataLines stays as it was.
    EXPECT_FALSE(RaisedBy([&] { M().WriteDataToFile(QString(), {-1}); }).isEmpty());
    EXPECT_EQ(M().DataLines, lines);
}

// Guards against a value with a line break splitting its record: the rest of the
// value would have been read as structure.
TEST_F(PlanFile, LineBreaksCannotSplitARecord)
{
    // Information keeps its breaks, so text that looks like structure must stay inside the
    // information section.
    M().MapProp.Info = QStringLiteral("|вид|0\r}ИНФ\r{ЛСТ\r\r~\r#");
    M().Pages.AddItem();
    // Single-line fields with a CR LF, a lone LF or a lone CR: each break is written as one space.
    M().Pages.Item->Name = QStringLiteral("лист\r\n{СЛО");
    M().Pages.Item->Layers.AddItem();
    RGLayer& layer = *M().Pages.Item->Layers.Item;
    layer.Name = QStringLiteral("слой\n|вид|0");
    layer.Texts.AddItem();
    layer.Texts.Item->Text = QStringLiteral("две\rстроки");
    layer.Texts.Item->StyleName = QStringLiteral("стиль\n}ТЕК");
    layer.Points.AddItem();
    layer.Points.Item->Semantics = QStringLiteral("ТОЧ\r\n@ЛИН");
    // Written with the plan's own writer, so this checks what the writer puts out rather than a
    // file built by hand.
    M().WriteDataToFile(QStringLiteral("breaks.500"));

    TGeoMap back;
    back.Services = &Files;
    LoadEverything(back);
    ASSERT_TRUE(back.ReadDataFromFile(QStringLiteral("breaks.500"), true));
    // The record lines inside the values caused no structural fault when read.
    EXPECT_TRUE(Files.Messages().isEmpty());
    // Information keeps its lines as they were, structural beginnings included.
    EXPECT_EQ(back.MapProp.Info, M().MapProp.Info);
    ASSERT_EQ(back.Pages.GetCount(), 1);
    // The CR LF pair became one space, so the text after it stayed part of the name.
    EXPECT_EQ(back.Pages.At(0)->Name, QStringLiteral("лист {СЛО"));
    // The "|вид|0" inside the layer name did not hide the sheet or the layer.
    EXPECT_EQ(back.Pages.At(0)->Visible, 1);
    ASSERT_EQ(back.Pages.At(0)->Layers.GetCount(), 1);
    const RGLayer& read = *back.Pages.At(0)->Layers.At(0);
    EXPECT_EQ(read.Name, QStringLiteral("слой |вид|0"));
    EXPECT_EQ(read.Visible, 1);
    ASSERT_EQ(read.Texts.GetCount(), 1);
    EXPECT_EQ(read.Texts.At(0)->Text, QStringLiteral("две строки"));
    EXPECT_EQ(read.Texts.At(0)->StyleName, QStringLiteral("стиль }ТЕК"));
    ASSERT_EQ(read.Points.GetCount(), 1);
    EXPECT_EQ(read.Points.At(0)->Semantics, QStringLiteral("ТОЧ @ЛИН"));
    // The "@ЛИН" inside the point's semantics did not start a line object.
    EXPECT_EQ(read.Lines.GetCount(), 0);
    // And what was read writes and reads back unchanged.
    back.WriteDataToFile(QStringLiteral("breaks2.500"));
    TGeoMap again;
    LoadEverything(again);
    ASSERT_TRUE(again.ReadDataFromFile(QStringLiteral("breaks2.500"), true));
    EXPECT_EQ(Native(again), Native(back));
}

TEST_F(PlanFile, InformationTextReadsBackAsItWas)
{
    // Edge cases of the information text: a trailing CR, a lone CR, doubled CRs, tilde lines, and
    // text that looks like a section or a record.
    const QString texts[] = {
        QStringLiteral("одна строка"), QStringLiteral("строка\r"), QStringLiteral("\r"),
        QStringLiteral("а\r\rб"), QStringLiteral("а\r\r"), QStringLiteral("~"), QStringLiteral("~~x"),
        QStringLiteral("~x\r"), QStringLiteral("{ЛСТ"), QStringLiteral("а\r}ИНФ\r@б\r$1 2\r|имя|в\r#")};
    for (const QString& info : texts) {
        SCOPED_TRACE(info.toStdString());
        M().MapProp.Info = info;
        M().WriteDataToFile(QStringLiteral("info.500"));
        TGeoMap back;
        LoadEverything(back);
        ASSERT_TRUE(back.ReadDataFromFile(QStringLiteral("info.500"), true));
        EXPECT_EQ(back.MapProp.Info, info);
        // No sheet arises from the structure-like text inside the information section.
        EXPECT_EQ(back.Pages.GetCount(), 0);
    }
    // A line feed counts as a line break and reads back as CR.
    M().MapProp.Info = QStringLiteral("а\nб\r\n");
    M().WriteDataToFile(QStringLiteral("info.500"));
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("info.500"), true));
    EXPECT_EQ(M().MapProp.Info, QStringLiteral("а\rб\r"));
}

TEST_F(PlanFile, ACharacterWithoutPlaceInTheCodePageRaisesAndKeepsTheOldFile)
{
    // An existing file with known bytes, to show that a failed write leaves it alone.
    WriteBytes(PlanPath(QStringLiteral("old.500")), "old");
    M().Pages.AddItem();
    M().Pages.Item->Name = QStringLiteral("≈ лист");
    // The character that has no place in the code page is named in the message raised.
    EXPECT_TRUE(RaisedBy([&] { M().WriteDataToFile(QStringLiteral("old.500")); })
                    .contains(QStringLiteral("≈")));
    // The old file keeps its three bytes, so the text is encoded before the file is touched.
    EXPECT_EQ(FileBytes(PlanPath(QStringLiteral("old.500"))), QByteArray("old"));
}

TEST_F(PlanFile, EachStructuralFaultIsShownWithItsLineNumber)
{
    // The tail added to a fault message that names the line skipped; %1 is filled with that line's
    // text.
    const QString cr = QStringLiteral("\r");
    const QString ignored = cr + QStringLiteral("текущая строка=%1") + cr +
                            QStringLiteral("Текущая строка будет игнорирована");
    struct Case {
        const char* name;
        QStringList lines;   // after the header and version lines
        QStringList messages;
    };
    const Case cases[] = {
        {"section line of three characters",
         {QStringLiteral("{ЛС")},
         {QStringLiteral("строка метки раздела (группы) должна иметь 4 символа!\rсбой в строке 3") +
          ignored.arg(QStringLiteral("{ЛС"))}},
        {"field line of four characters",
         {QStringLiteral("{ЛСТ"), QStringLiteral("|имя"), QStringLiteral("}ЛСТ")},
         {QStringLiteral("строка метки одиночного элемента должна иметь не менее 5 символов!\r"
                         "сбой в строке 4") +
          ignored.arg(QStringLiteral("|имя"))}},
        {"end with no open section",
         {QStringLiteral("}ЛСТ")},
         {QStringLiteral("количество меток начала раздела меньше чем количесво меток конца раздела!\r"
                         "сбой в строке 3")}},
        {"end of another section",
         {QStringLiteral("{ЛСТ"), QStringLiteral("}СЛО"), QStringLiteral("}ЛСТ")},
         {QStringLiteral("метка начала раздела ЛСТ не соответствует метке конца раздела СЛО !\r"
                         "сбой в строке 4")}},
        {"rasters before any sheet",
         {QStringLiteral("{РАС"), QStringLiteral("@a.bmp"), QStringLiteral("}РАС")},
         {QStringLiteral("перед разделом растров не создано ни одного листа!\rсбой в строке 3")}},
        {"points before any layer",
         {QStringLiteral("{ЛСТ"), QStringLiteral("|имя|Л"), QStringLiteral(""), QStringLiteral("{ТОЧ"),
          QStringLiteral("@ТОЧ"), QStringLiteral("$1 2"), QStringLiteral("#"), QStringLiteral("}ТОЧ"),
          QStringLiteral("}ЛСТ")},
         {QStringLiteral("перед разделом точечных объектов не создано ни одного слоя!\r"
                         "сбой в строке 6")}},
        {"texts, lines and polygons before any layer",
         {QStringLiteral("{ТЕК"), QStringLiteral("}ТЕК"), QStringLiteral("{ЛИН"),
          QStringLiteral("}ЛИН"), QStringLiteral("{ПОЛ"), QStringLiteral("}ПОЛ")},
         {QStringLiteral("перед разделом текстовых объектов не создано ни одного слоя!\rсбой в строке 3"),
          QStringLiteral("перед разделом линейных объектов не создано ни одного слоя!\rсбой в строке 5"),
          QStringLiteral("перед разделом площадных объектов не создано ни одного слоя!\rсбой в строке 7")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files is shared by every case, so the questions recorded for the last case are cleared
        // first.
        Files.Asked.clear();
        WritePlanFile(QStringLiteral("fault.500"),
                      QStringList{QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|")} + c.lines);
        TGeoMap m;
        m.Services = &Files;
        LoadEverything(m);
        // Structural faults are shown but the read goes on and reports success.
        ASSERT_TRUE(m.ReadDataFromFile(QStringLiteral("fault.500"), true));
        EXPECT_EQ(Files.Messages(), c.messages);
        // Every message is shown under the caption of a fault in the file's structure.
        for (const auto& a : Files.Asked)
            EXPECT_EQ(a.Caption, QStringLiteral("Нарушение в структуре файла данных"));
        // The points of a section that found no layer are dropped, the sheet is read.
        if (m.Pages.GetCount() > 0) {
            EXPECT_EQ(m.Pages.At(0)->Layers.GetCount(), 0);
        }
    }
}

TEST_F(PlanFile, TwentyOpenSectionsAndNoMore)
{
    QStringList lines = {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|")};
    for (int i = 0; i < 21; ++i)
        lines.append(QStringLiteral("{ааа"));
    // Lines 24 to 43 close the twenty open ones; line 44 finds none open.
    for (int i = 0; i < 21; ++i)
        lines.append(QStringLiteral("}ааа"));
    WritePlanFile(QStringLiteral("deep.500"), lines);
    // The read goes on through both faults and succeeds.
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("deep.500"), true));
    EXPECT_EQ(Files.Messages(),
              QStringList({QStringLiteral("путь по разделам файла превышает 20 элементов!\rсбой в строке 23"),
                           QStringLiteral("количество меток начала раздела меньше чем количесво меток конца "
                                          "раздела!\rсбой в строке 44")}));
}

// Guards against a badly damaged file holding the user in an endless row of message
// boxes: twenty faults are shown, the rest counted in one more message.
TEST_F(PlanFile, FaultsBeyondTwentyAreCountedInOneMessage)
{
    QStringList lines = {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|")};
    for (int i = 0; i < 25; ++i)
        lines.append(QStringLiteral("{Л"));
    lines.append(QStringLiteral("{ЛСТ"));
    lines.append(QStringLiteral("|имя|А"));
    // A well-formed sheet after the faults, to show reading goes on.
    lines.append(QStringLiteral("}ЛСТ"));
    WritePlanFile(QStringLiteral("faults.500"), lines);
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("faults.500"), true));
    const QStringList messages = Files.Messages();
    ASSERT_EQ(messages.size(), 21);
    EXPECT_TRUE(messages[19].contains(QStringLiteral("сбой в строке 22\r")));
    EXPECT_EQ(messages[20], QStringLiteral("Еще не показанных нарушений в структуре файла: 5 (последнее в строке 27)"));
    // The sheet after the faults is still read.
    EXPECT_EQ(M().Pages.GetCount(), 1);
}

TEST_F(PlanFile, ReadingGoesOnAfterAFaultAndALoneCrEndsALine)
{
    // Every line ends with a lone CR, the third is a fault, and the point's pair mixes a comma and
    // a point.
    const QString text = QStringLiteral("FREE VELMORANT\r|ВЕР|\r{ЛС\r{ЛСТ\r|имя|А\r{СЛО\r|имя|Б\r"
                                        "{ТОЧ\r@ТОЧ\r$1,5 2.5\r#\r}ТОЧ\r}СЛО\r}ЛСТ\r");
    WriteBytes(PlanPath(QStringLiteral("cr.500")), EncodeCodePage(text));
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("cr.500"), true));
    EXPECT_EQ(Files.Messages().size(), 1);
    ASSERT_EQ(M().Pages.GetCount(), 1);
    const RGPoint& point = *Layer(M(), 0, 0).Points.At(0);
    // Both separators are read, so "$1,5 2.5" gives 1.5 and 2.5.
    EXPECT_EQ(point.Position.X, 1.5L);
    EXPECT_EQ(point.Position.Y, 2.5L);
}

TEST_F(PlanFile, FieldQuirksOfTheFormat)
{
    // Built by hand, not by the writer, so the reader meets values the writer would not produce.
    WritePlanFile(QStringLiteral("quirks.500"),
                  {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|"), QStringLiteral("{ЛСТ"),
                   QStringLiteral("|имя|А"), QStringLiteral("{СЛО"), QStringLiteral("|имя|Б"),
                   QStringLiteral("{ТЕК"), QStringLiteral("@т"), QStringLiteral("$0 0"),
                   QStringLiteral("{сти"), QStringLiteral("|стш|0100"), QStringLiteral("|стш|111"),
                   QStringLiteral("}сти"), QStringLiteral("#"), QStringLiteral("}ТЕК"),
                   QStringLiteral("{ТОЧ"), QStringLiteral("@т"), QStringLiteral("$0 0"),
                   QStringLiteral("|онн|любое"), QStringLiteral("#"), QStringLiteral("}ТОЧ"),
                   QStringLiteral("{ЛИН"), QStringLiteral("@л"), QStringLiteral("$0 0"),
                   QStringLiteral("|тиу|1"), QStringLiteral("{нау"), QStringLiteral("|кри|0"),
                   QStringLiteral("}нау"), QStringLiteral("#"), QStringLiteral("@л2"),
                   QStringLiteral("$0 0"), QStringLiteral("|кри|1"), QStringLiteral("#"),
                   QStringLiteral("}ЛИН"), QStringLiteral("{ПОЛ"), QStringLiteral("@п"),
                   QStringLiteral("$0 0"), QStringLiteral("[ЛИН"), QStringLiteral("@в"),
                   QStringLiteral("$1 1"), QStringLiteral("|кри|x"), QStringLiteral("|тиу|1"),
                   QStringLiteral("#"), QStringLiteral("]ЛИН"),
                   QStringLiteral("#"), QStringLiteral("}ПОЛ"), QStringLiteral("}СЛО"),
                   QStringLiteral("}ЛСТ")});
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("quirks.500"), true));
    // None of the odd values raised or was shown as a fault.
    EXPECT_TRUE(Files.Messages().isEmpty());
    const RGLayer& layer = Layer(M(), 0, 0);
    // Three style characters leave the flags as they were.
    EXPECT_EQ(layer.Texts.At(0)->OwnStyle->FontStyle, fsItalic);
    // Any value of this field, here a word, sets the flag to 1.
    EXPECT_EQ(layer.Points.At(0)->AllUserTextsFromFirst, 1);
    // Inside a node block of a layer line, both the node type and the curve flag count.
    EXPECT_EQ(layer.Lines.At(0)->Nodes.At(0)->NodeType, 1);
    EXPECT_EQ(layer.Lines.At(0)->Nodes.At(0)->Curve, 1);
    // In a polygon's inner line the curve field takes "x" without a fault and sets the flag.
    EXPECT_EQ(layer.Polygons.At(0)->InnerLines.At(0)->Nodes.At(0)->Curve, 1);
    // Outside a node block the curve flag counts only in a polygon's inner line and the
    // node type only in a line of the layer.
    EXPECT_EQ(layer.Lines.At(1)->Nodes.At(0)->Curve, 0);
    EXPECT_EQ(layer.Polygons.At(0)->InnerLines.At(0)->Nodes.At(0)->NodeType, 0);
}

TEST_F(PlanFile, ABadValueRaisesWithItsLineAndChangesNothing)
{
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("full.500"), true));
    // Set after the read, so before holds this plan's text as it stands when the bad files are
    // read.
    M().MapProp.Scale = 500;
    const QByteArray before = Native();
    struct Case {
        const char* name;
        QString line;
        QString message;
    };
    // Each case puts one bad value on the tenth line of the file.
    const Case cases[] = {
        {"integer", QStringLiteral("|кач|x"), QStringLiteral("\"x\" - не целое число")},
        {"real", QStringLiteral("|угз|1e5"),
         QStringLiteral("Некорректный вид вещественного числа в строковом формате")},
        {"first number of a pair", QStringLiteral("$x 1"),
         QStringLiteral("Не получается преобразовать строку в два вещественных числа")},
        {"pair without a blank", QStringLiteral("$12"),
         QStringLiteral("Не найден пробел-разделитель чисел в строке")},
        {"second number of a pair", QStringLiteral("$1,5 2x"),
         QStringLiteral("Не получается преобразовать строку в два вещественных числа")},
        {"empty integer", QStringLiteral("|лип|"), QStringLiteral("\"\" - не целое число")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePlanFile(QStringLiteral("bad.500"),
                      {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|"), QStringLiteral("{ЛСТ"),
                       QStringLiteral("|имя|Новый"), QStringLiteral("{СЛО"), QStringLiteral("|имя|С"),
                       QStringLiteral("{ТОЧ"), QStringLiteral("@т"), QStringLiteral("$0 0"), c.line});
        // Both a replace and a merge must raise and keep the plan.
        for (const bool replace : {true, false}) {
            const QString raised =
                RaisedBy([&] { M().ReadDataFromFile(QStringLiteral("bad.500"), replace); });
            EXPECT_TRUE(raised.startsWith(c.message)) << raised.toStdString();
            // The file's own line number of the bad value appears in the message.
            EXPECT_TRUE(raised.contains(QStringLiteral("сбой в строке 10"))) << raised.toStdString();
            EXPECT_EQ(Native(), before);
            // The error trail names the reading function.
            EXPECT_TRUE(ErrorInfo->contains(QStringLiteral(
                "function TGeoMap.ReadDataFromFile(const FileName:String; const "
                "LayerAutoDetect:boolean; const LayerName:string):boolean;")));
        }
    }
}

TEST_F(PlanFile, WhatIsNotAPlanFileIsRefusedWhole)
{
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("full.500"), true));
    const QByteArray before = Native();
    // A picture's bytes under a plan file name, then a name with no file at all.
    WriteBytes(PlanPath(QStringLiteral("picture.500")), FileBytes(PlanPath(QStringLiteral("raster.bmp"))));
    EXPECT_FALSE(RaisedBy([&] { M().ReadDataFromFile(QStringLiteral("picture.500"), true); }).isEmpty());
    EXPECT_FALSE(RaisedBy([&] { M().ReadDataFromFile(QStringLiteral("none.500"), true); }).isEmpty());
    // Both are refused without asking the user anything.
    EXPECT_TRUE(Files.Asked.empty());
    EXPECT_EQ(Native(), before);
}

// Damaged files: each is refused with a message and the plan stays as it was, for an
// open and for a merge alike.
TEST_F(PlanFile, DamagedFilesAreRefusedWithThePlanAsItWas)
{
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("full.500"), true));
    // The current sheet is set so the checks after each refusal show it kept.
    M().Pages.GoItem(0);
    const QByteArray before = Native();
    const QStringList head = {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|6.07.11.08")};
    const QByteArray fixture = Fixture();
    // A fixed seed makes the linear congruential generator give the same 4096 bytes each run; the
    // shift keeps the high bits of each state.
    QByteArray noise;
    quint32 seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 23);
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;   // what the refusal begins with
    };
    // Each case's bytes are written to bad.500 and read by a replace and by a merge.
    const Case cases[] = {
        {"empty file", QByteArray(), QStringLiteral("Файл \"bad.500\" не является файлом плана")},
        {"random bytes", noise, QStringLiteral("Файл \"bad.500\" не является файлом плана")},
        {"cut inside a line record", fixture.left(fixture.indexOf("$11,0 21,0") + 4),
         QStringLiteral("Не найден пробел-разделитель чисел в строке")},
        // The line named as a text editor numbers it: the information text's lone CRs
        // above it end lines too.
        {"cut after a whole line", fixture.left(fixture.indexOf(EncodeCodePage(QStringLiteral("}ТОЧ")))),
         QStringLiteral("Файл плана \"bad.500\" оборван: после последней строки (105) остались "
                        "незакрытыми разделы ЛСТ, СЛО, ТОЧ")},
        {"information never closed", PlanBytes(head + QStringList{QStringLiteral("{ИНФ"), QStringLiteral("текст")}),
         QStringLiteral("Файл плана \"bad.500\" оборван: после последней строки (4) остались "
                        "незакрытыми разделы ИНФ")},
        {"end tag of another section",
         PlanBytes(head + QStringList{QStringLiteral("{ЛСТ"), QStringLiteral("|имя|Лист 1"),
                                      QStringLiteral("}СЛО")}),
         // Guards against a complete file with a wrong end tag being called cut short.
         QStringLiteral("Файл плана \"bad.500\" поврежден: метка конца раздела СЛО в строке 5 не "
                        "соответствует открытому разделу ЛСТ, и разделы ЛСТ остались незакрытыми")},
        {"garbage in a number",
         PlanBytes(head + QStringList{QStringLiteral("{ЛСТ"), QStringLiteral("|имя|Лист 1"),
                                      QStringLiteral("{СЛО"), QStringLiteral("|имя|Слой A"),
                                      QStringLiteral("{ТЕК"), QStringLiteral("@т"),
                                      QStringLiteral("$1 2"), QStringLiteral("|пов|90°")}),
         QStringLiteral("\"90°\" - не целое число")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(PlanPath(QStringLiteral("bad.500")), c.bytes);
        for (const bool replace : {true, false}) {
            // Answers queued for any question about a repeated name, so a merge never waits for a
            // user.
            Files.Answers = {7, 7, 7, 7};
            const QString raised = RaisedBy([&] { M().ReadDataFromFile(QStringLiteral("bad.500"), replace); });
            EXPECT_TRUE(raised.startsWith(c.message)) << raised.toStdString();
            // A refused file leaves the plan's text as it was.
            EXPECT_EQ(Native(), before);
            // The current sheet stays the first one.
            EXPECT_EQ(M().Pages.GetIndex(), 0);
        }
    }
}

// Guards against a file cut short being read as a smaller plan without a word: cut
// anywhere, it is refused with the plan as it was, or read with a fault shown, unless
// the cut falls where a whole sheet or the head ends.
TEST_F(PlanFile, AFileCutAnywhereIsNeverReadSilently)
{
    // The plan before the read has one sheet of its own, so a refused file must leave exactly that
    // sheet.
    M().Pages.AddItem();
    M().Pages.Item->Name = QStringLiteral("свой");
    const QByteArray before = Native();
    const QByteArray fixture = Fixture();
    // The byte where the information section begins; any cut at or before it keeps only the head.
    const qsizetype headEnd = fixture.indexOf(EncodeCodePage(QStringLiteral("{ИНФ")));
    ASSERT_GT(headEnd, 0);
    // Every prefix of the fixture, from empty to one byte short of the whole file.
    for (qsizetype cut = 0; cut < fixture.size(); ++cut) {
        const QByteArray bytes = fixture.left(cut);
        WriteBytes(PlanPath(QStringLiteral("cut.500")), bytes);
        // Clears the questions recorded for the previous cut.
        Files.Asked.clear();
        // A new map for each cut, set up like M with its own sheet, so before describes it.
        TGeoMap m;
        m.Services = &Files;
        LoadEverything(m);
        m.Pages.AddItem();
        m.Pages.Item->Name = QStringLiteral("свой");
        // A replace read, so anything it takes in or refuses acts on the map's one sheet.
        const QString raised = RaisedBy([&] { m.ReadDataFromFile(QStringLiteral("cut.500"), true); });
        if (!raised.isEmpty()) {
            // A refusal must leave the map exactly as before.
            ASSERT_EQ(Native(m), before) << cut;
            continue;
        }
        QByteArray trimmed = bytes;
        // Line ends are stripped so a cut just after a closing tag's CR or LF still counts as
        // ending there.
        while (trimmed.endsWith('\r') || trimmed.endsWith('\n'))
            trimmed.chop(1);
        // A clean cut stops within the head or right after a whole sheet or the information
        // section; any other cut that was read must have shown a fault.
        const bool clean = cut <= headEnd || trimmed.endsWith(EncodeCodePage(QStringLiteral("}ЛСТ"))) ||
                           trimmed.endsWith(EncodeCodePage(QStringLiteral("}ИНФ")));
        ASSERT_TRUE(clean || !Files.Messages().isEmpty()) << cut;
    }
}

// The fixture with a few lines dropped, repeated, moved, cut or put in from elsewhere:
// what is refused leaves the plan as it was, and what is read writes and reads back
// byte for byte, so no damaged file leaves a tree the writer cannot reproduce.
TEST_F(PlanFile, AMangledFileIsRefusedWholeOrReadConsistently)
{
    // The information text's lone CRs sit inside one CR LF line, so splitting on CR LF keeps them;
    // skipping empty parts drops the empty part after the last CR LF.
    const QStringList fixture = DecodeCodePage(Fixture()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList pool = {QStringLiteral("{нау"), QStringLiteral("}нау"), QStringLiteral("[ТОЧ"),
                              QStringLiteral("]ТОЧ"), QStringLiteral("[ЛИН"), QStringLiteral("]ЛИН"),
                              QStringLiteral("{ВПО"), QStringLiteral("}ВПО"), QStringLiteral("{нап"),
                              QStringLiteral("}нап"), QStringLiteral("{сти"), QStringLiteral("|тиу|1"),
                              QStringLiteral("|кри|1"), QStringLiteral("$1 2"), QStringLiteral("@x"),
                              QStringLiteral("#"), QStringLiteral("|имя|Лист 1"), QStringLiteral("")};
    quint32 seed = 2024;
    // Another fixed-seed generator; next(n) returns a value from 0 to n minus 1, so each round
    // makes the same edits every run.
    const auto next = [&seed](qsizetype n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<quint32>(n));
    };
    for (int round = 0; round < 300; ++round) {
        QStringList lines = fixture;
        // One to four edits per round.
        for (int k = 1 + next(4); k > 0; --k) {
            // Positions start at 1, so the header line is never changed.
            const int at = 1 + next(lines.size() - 1);
            switch (next(5)) {
            case 0:
                lines.removeAt(at);
                break;
            case 1:
                // Repeats a line taken from anywhere in the file.
                lines.insert(at, lines[next(lines.size())]);
                break;
            case 2:
                // Puts in a line from the pool: tags and records of other kinds, an empty line and
                // a sheet name.
                lines.insert(at, pool[next(pool.size())]);
                break;
            case 3:
                lines.swapItemsAt(at, 1 + next(lines.size() - 1));
                break;
            default:
                // The first character, the line's tag, is kept; one character after it is removed.
                if (lines[at].size() > 1)
                    lines[at].remove(1 + next(lines[at].size() - 1), 1);
            }
        }
        WritePlanFile(QStringLiteral("mangled.500"), lines);
        TGeoMap m;
        m.Services = &Files;
        LoadEverything(m);
        m.Pages.AddItem();
        // The map's own sheet shares its name with the fixture's first sheet, so a merge meets a
        // repeated name.
        m.Pages.Item->Name = QStringLiteral("Лист 1");
        const QByteArray before = Native(m);
        // Enough answers for every question one round can raise.
        Files.Answers = std::deque<int>(100, 7);
        bool read = false;
        const QString raised =
            RaisedBy([&] { read = m.ReadDataFromFile(QStringLiteral("mangled.500"), round % 2 == 0); });
        // A refusal, whether raised or returned as false, must leave the map as it was.
        if (!raised.isEmpty() || !read) {
            ASSERT_EQ(Native(m), before) << round;
            continue;
        }
        // What was read is written, then read into a new map and written again; equal bytes show
        // the tree is one the writer can reproduce.
        const QByteArray once = Native(m);
        WriteBytes(PlanPath(QStringLiteral("again.500")), once);
        TGeoMap back;
        back.Services = &Files;
        LoadEverything(back);
        // The check read gets no queued answers.
        Files.Answers.clear();
        ASSERT_TRUE(back.ReadDataFromFile(QStringLiteral("again.500"), true)) << round;
        ASSERT_EQ(Native(back), once) << round;
    }
}

// Guards the line a bad value is named at: the lines were numbered by their LFs, so a
// lone CR, which ends a line in every editor the user opens the plan in, started none,
// and "Исправьте строку N" sent the user above the fault.
TEST_F(PlanFile, ABadValueIsNamedAtTheLineAnEditorShows)
{
    const QStringList head = {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|")};
    // A sheet whose visibility value is not an integer, so reading it raises with its line.
    const QStringList sheet = {QStringLiteral("{ЛСТ"), QStringLiteral("|имя|Новый"), QStringLiteral("|вид|x")};
    struct Case {
        const char* name;
        QByteArray bytes;
        int line;
    };
    const Case cases[] = {
        // As the writer writes a multi-line information text: its breaks are lone CRs
        // inside one CR LF line.
        {"a multi-line information text above",
         PlanBytes(head + QStringList{QStringLiteral("{ИНФ"), QStringLiteral("первая\rвторая\rтретья\rчетвертая"),
                                      QStringLiteral("}ИНФ")} + sheet),
         11},
        {"every line ended by a lone CR",
         EncodeCodePage((head + QStringList{QStringLiteral("{ИНФ"), QStringLiteral("текст"), QStringLiteral("}ИНФ"),
                                            QStringLiteral("{ЛСТ"), QStringLiteral("|имя|Новый"), QStringLiteral("{СЛО"),
                                            QStringLiteral("|имя|С"), QStringLiteral("|вид|x")})
                            .join(QLatin1Char('\r'))),
         10},
        {"every line ended by a lone LF",
         EncodeCodePage((head + QStringList{QStringLiteral("{ИНФ"), QStringLiteral("}ИНФ"), QString()} + sheet)
                            .join(QLatin1Char('\n'))),
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(PlanPath(QStringLiteral("bad.500")), c.bytes);
        const QString raised = RaisedBy([&] { M().ReadDataFromFile(QStringLiteral("bad.500"), true); });
        EXPECT_TRUE(raised.startsWith(QStringLiteral("\"x\" - не целое число"))) << raised.toStdString();
        // Both the failing line and the line the user is told to correct carry the same number.
        EXPECT_TRUE(raised.contains(QStringLiteral("сбой в строке %1 файла").arg(c.line))) << raised.toStdString();
        EXPECT_TRUE(raised.contains(QStringLiteral("Исправьте строку %1 ").arg(c.line))) << raised.toStdString();
    }
}

// Guards against a damaged line of megabytes being quoted whole in a message box,
// which could not lay it out.
TEST_F(PlanFile, AHugeDamagedLineIsQuotedShort)
{
    // A line of over four million characters starting with a section tag, too long for a section
    // line, so it is a fault.
    const QString huge = QLatin1Char('{') + QString(4 << 20, QChar(u'ж'));
    WritePlanFile(QStringLiteral("huge.500"), {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|"), huge,
                                               QStringLiteral("{ЛСТ"), QStringLiteral("|имя|А"),
                                               QStringLiteral("}ЛСТ")});
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("huge.500"), true));
    ASSERT_EQ(Files.Messages().size(), 1);
    const QString message = Files.Messages().first();
    // The quote is cut to its first 200 characters with an ellipsis, and the whole message stays
    // under 500 characters.
    EXPECT_TRUE(message.contains(QStringLiteral("текущая строка=") + huge.left(200) + QStringLiteral("…\r")));
    EXPECT_LT(message.size(), 500);
    // The sheet after the huge line is read.
    ASSERT_EQ(M().Pages.GetCount(), 1);
}

TEST_F(PlanFile, AFileOfTheHeadAloneReadsAsAnEmptyPlan)
{
    // Information that a replace read of a file without an information section must clear.
    M().MapProp.Info = QStringLiteral("прежнее");
    WritePlanFile(QStringLiteral("head.500"), {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|6.07.11.08")});
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("head.500"), true));
    EXPECT_EQ(M().Pages.GetCount(), 0);
    // The read cleared the old information.
    EXPECT_EQ(M().MapProp.Info, QString());
    EXPECT_TRUE(Files.Asked.empty());
}

TEST_F(PlanFile, ProgressRunsOverTheFileAndEndsAtZero)
{
    // The step: the size in fiftieths rounded to tens, halves to even at both roundings,
    // at least 1.
    struct Case {
        int size, step;
    };
    const Case cases[] = {
        {100, 1},       // 2, 0.2: at least 1
        {1225, 20},     // 24.5 → 24, 2.4 → 2
        {1250, 20},     // 25, 2.5 → 2
        {1275, 30},     // 25.5 → 26, 2.6 → 3
        {12345, 250},   // 246.9 → 247, 24.7 → 25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The information section's line is padded so the file has exactly the size under test.
        QStringList lines{QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|"),
                          QStringLiteral("{ИНФ"), QString(), QStringLiteral("}ИНФ")};
        // Each character encodes to one byte, so the padding is the size wanted less the bytes of
        // the other lines.
        lines[3] = QString(c.size - PlanBytes(lines).size(), u'x');
        WritePlanFile(QStringLiteral("sized.500"), lines);
        ASSERT_EQ(QFileInfo(PlanPath(QStringLiteral("sized.500"))).size(), c.size);
        Files.Setups.clear();
        Files.Positions.clear();
        ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("sized.500"), true));
        // The progress bar is set up once per read.
        ASSERT_EQ(Files.Setups.size(), 1u);
        // The bar's maximum is the file's size in bytes.
        EXPECT_EQ(Files.Setups[0].Maximum, c.size);
        EXPECT_EQ(Files.Setups[0].Step, c.step);
        EXPECT_EQ(Files.Setups[0].Height, 8);
        ASSERT_FALSE(Files.Positions.empty());
        // The last position, 0, puts the bar away after the read.
        EXPECT_EQ(Files.Positions.back(), 0);
    }
}

// Guards the bar of a large plan: it moved only when the count of bytes read landed
// exactly on a multiple of the step, which lines of other lengths step over, so it
// stood still for seconds and then jumped. Every step crossed moves it.
TEST_F(PlanFile, ProgressMovesAtEveryStepItCrosses)
{
    // Lines of 13 characters (and their CR LFs) in a file of 20017 bytes: the step is 400,
    // which the running count lands on only at every 5200.
    QStringList lines{QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|"), QStringLiteral("{ИНФ")};
    // Six for "}ИНФ", four characters and its CR LF, appended after the loop.
    qsizetype size = PlanBytes(lines).size() + 6;   // and "}ИНФ"
    // Each 13-character line adds 15 bytes with its CR LF, until the total reaches 19980.
    for (int i = 0; size < 19980; ++i) {
        lines.append(QString(13, QLatin1Char('a' + i % 26)));
        size += lines.last().size() + 2;
    }
    // The last line is padded so the file is exactly 20017 bytes: 20017 / 50 is 400.34, rounded to
    // 400, then 40 tens, a step of 400.
    lines.last() += QString(20017 - size, QLatin1Char('z'));
    lines.append(QStringLiteral("}ИНФ"));
    const QByteArray bytes = PlanBytes(lines);
    ASSERT_EQ(bytes.size(), 20017);
    WriteBytes(PlanPath(QStringLiteral("sized.500")), bytes);
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("sized.500"), true));
    ASSERT_EQ(Files.Setups.size(), 1u);
    const int step = Files.Setups[0].Step;
    ASSERT_EQ(step, 400);
    // The file size is no multiple of the step, so the last bytes do not finish a step.
    ASSERT_NE(bytes.size() % step, 0);
    // The positions before the last (0, the bar put away): rising, each in a step of its
    // own, one for every step the lines' characters pass.
    ASSERT_FALSE(Files.Positions.empty());
    EXPECT_EQ(Files.Positions.back(), 0);
    const std::vector<int> shown(Files.Positions.begin(), Files.Positions.end() - 1);
    // Every line ends with CR LF, so removing two bytes per LF leaves the count of characters the
    // progress sees.
    const int characters = int(bytes.size() - 2 * bytes.count('\n'));
    // One position for each whole step the characters pass.
    ASSERT_EQ(int(shown.size()), characters / step);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        // The ith position falls within step i plus one, so no step is skipped or shown twice.
        EXPECT_EQ(shown[i] / step, int(i) + 1);
    }
}

// The same of the imports' bar, which moved only on an exact multiple too.
TEST_F(PlanFile, ImportProgressMovesAtEveryStepItCrosses)
{
    {
        // The same file size as above, so the same step of 400; the block ends the progress before
        // the checks.
        TReadingProgress progress(Files, 20017);   // step 400
        for (int line = 0; line < 1500; ++line)
            progress.AddLine(13);
    }
    ASSERT_EQ(Files.Setups.size(), 1u);
    ASSERT_EQ(Files.Setups[0].Step, 400);
    std::vector<int> expected;
    // A running total of 13 per line; a position is expected each time the total crosses a
    // multiple of 400, the first at 403, which is 31 lines.
    for (int total = 13; total <= 1500 * 13; total += 13)
        if (total / 400 != (total - 13) / 400)
            expected.push_back(total);
    // The 0 that puts the bar away when progress ends.
    expected.push_back(0);
    EXPECT_EQ(Files.Positions, expected);
    // 1500 lines make 19500 characters, which cross 48 multiples of 400, plus the closing 0: 49
    // positions.
    EXPECT_EQ(expected.size(), 1500u * 13 / 400 + 1);
}

// The plan of the merge tests: sheet "А" with layer "Л" holding point "старая".
class PlanMerge : public PlanFileFixture {
protected:
    // Builds the plan in memory and writes add.500, the file each test merges into it.
    void SetUp() override
    {
        PlanFileFixture::SetUp();
        M().Pages.AddItem();
        M().Pages.Item->Name = QStringLiteral("А");
        M().Pages.Item->Layers.AddItem();
        M().Pages.Item->Layers.Item->Name = QStringLiteral("Л");
        // The point already in the plan, which a merge must keep.
        AddPoint(*M().Pages.Item->Layers.Item, QStringLiteral("старая"));
        // The plan's own information, which a merge must not replace.
        M().MapProp.Info = QStringLiteral("свой план\r");
        // Two sheets "А" (the second has layers "Л" and "М"), then sheet "Б".
        WritePlanFile(QStringLiteral("add.500"),
                      {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|"),
                       QStringLiteral("{ИНФ"), QStringLiteral("чужой"), QStringLiteral("}ИНФ"),
                       QStringLiteral("{ЛСТ"), QStringLiteral("|имя|А"), QStringLiteral("{СЛО"),
                       QStringLiteral("|имя|Л"), QStringLiteral("{ТОЧ"), QStringLiteral("@новая"),
                       QStringLiteral("$1 1"), QStringLiteral("#"), QStringLiteral("}ТОЧ"),
                       QStringLiteral("}СЛО"), QStringLiteral("{СЛО"), QStringLiteral("|имя|М"),
                       QStringLiteral("}СЛО"), QStringLiteral("}ЛСТ"), QStringLiteral("{ЛСТ"),
                       QStringLiteral("|имя|А"), QStringLiteral("}ЛСТ"), QStringLiteral("{ЛСТ"),
                       QStringLiteral("|имя|Б"), QStringLiteral("}ЛСТ")});
    }

    // Adds a point that holds only its semantics to the end of the layer's points.
    static void AddPoint(RGLayer& layer, const QString& semantics)
    {
        layer.Points.AddItem();
        layer.Points.Item->Semantics = semantics;
    }

    // The names of every sheet, in the plan's order.
    QStringList Sheets()
    {
        QStringList names;
        for (const auto& page : M().Pages)
            names.append(page->Name);
        return names;
    }
    // The semantics of every point on one layer, in order.
    QStringList Points(int sheet, int layer)
    {
        QStringList names;
        for (const auto& point : Layer(M(), sheet, layer).Points)
            names.append(point->Semantics);
        return names;
    }
    // The caption of every question asked, in the order asked.
    QStringList AskedKinds()
    {
        QStringList kinds;
        for (const auto& a : Files.Asked)
            kinds.append(a.Caption);
        return kinds;
    }
};

TEST_F(PlanMerge, AddToTheExistingSheetAndLayer)
{
    // Answer 7 to each of the three questions leads to the merge checked below.
    Files.Answers = {7, 7, 7};
    // No second argument, so the file is merged into the plan and the plan's own sheet, point and
    // information stay.
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("add.500")));
    // The first sheet А, its layer Л, and the second sheet А in the file each meet a name already
    // there; layer М and sheet Б do not.
    EXPECT_EQ(AskedKinds(), QStringList({QStringLiteral("Лист уже существует!"),
                                         QStringLiteral("Слой уже существует!"),
                                         QStringLiteral("Лист уже существует!")}));
    EXPECT_EQ(Files.Asked[0].Text,
              QStringLiteral("Названия листов не должны повторяться. выберете новое название:"));
    EXPECT_EQ(Files.Asked[1].Text, QStringLiteral("Названия слоев в одном листе не должны "
                                                  "повторяться. выберете новое название:"));
    // Both file sheets named А went into the existing sheet, and Б was added.
    EXPECT_EQ(Sheets(), QStringList({QStringLiteral("А"), QStringLiteral("Б")}));
    ASSERT_EQ(M().Pages.At(0)->Layers.GetCount(), 2);
    // The file's point is added after the plan's own.
    EXPECT_EQ(Points(0, 0), QStringList({QStringLiteral("старая"), QStringLiteral("новая")}));
    EXPECT_EQ(M().Pages.At(0)->Layers.At(1)->Name, QStringLiteral("М"));
    // The plan's own description stays.
    EXPECT_EQ(M().MapProp.Info, QStringLiteral("свой план\r"));
    // The last sheet read, Б, is current after the merge.
    EXPECT_EQ(M().Pages.GetIndex(), 1);
}

TEST_F(PlanMerge, RenameAndAnEmptyNameAskedAgain)
{
    // Answer 6 takes a new name from Texts, one text per answer.
    Files.Answers = {6, 6, 6};
    Files.Texts = {QString(), QStringLiteral("А2"), QStringLiteral("А3")};
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("add.500")));
    // The empty name is refused and the question asked again, then "А2" is taken; the file's
    // second "А" asks a third time and takes "А3".
    EXPECT_EQ(Files.Asked.size(), 3u);
    EXPECT_EQ(Sheets(), QStringList({QStringLiteral("А"), QStringLiteral("А2"), QStringLiteral("А3"),
                                     QStringLiteral("Б")}));
    EXPECT_EQ(Points(0, 0), QStringList{QStringLiteral("старая")});
    // The file's point went to the renamed sheet, not to the plan's own.
    EXPECT_EQ(Points(1, 0), QStringList{QStringLiteral("новая")});
}

TEST_F(PlanMerge, AddForAllAsksOnceForSheets)
{
    // Answer 9 to the first sheet question covers the second repeated sheet too, so only the layer
    // question follows, answered 7.
    Files.Answers = {9, 7};
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("add.500")));
    EXPECT_EQ(AskedKinds(), QStringList({QStringLiteral("Лист уже существует!"),
                                         QStringLiteral("Слой уже существует!")}));
    EXPECT_EQ(Sheets(), QStringList({QStringLiteral("А"), QStringLiteral("Б")}));
}

TEST_F(PlanMerge, EscapeGivesTheMergeUpWithThePlanAsItWas)
{
    const QByteArray before = Native();
    // Answer 2 at the first question, answer 2 at the second, and answer 0 each give the merge up.
    for (const std::deque<int>& answers : {std::deque<int>{2}, std::deque<int>{7, 2}, std::deque<int>{0}}) {
        Files.Asked.clear();
        Files.Answers = answers;
        // A given-up merge returns false and leaves the plan's text unchanged.
        EXPECT_FALSE(M().ReadDataFromFile(QStringLiteral("add.500")));
        EXPECT_EQ(Native(), before);
    }
    // Without any window the question is not asked for ever either.
    TGeoMap m;
    LoadEverything(m);
    m.Pages.AddItem();
    m.Pages.Item->Name = QStringLiteral("А");
    const TScopedDialogHooks none;
    // The repeated sheet name cannot be answered, so the read returns false instead of asking
    // again without end.
    EXPECT_FALSE(m.ReadDataFromFile(QStringLiteral("add.500")));
}

// Names repeated inside one file are asked about as well, also when it replaces the plan.
TEST_F(PlanMerge, NamesRepeatedInsideTheFileMergeOnTheUsersWord)
{
    // One sheet named А holding one layer with one point, so repeats of it make repeated names
    // inside the file.
    const auto sheet = [](const QString& layer, const QString& point) {
        return QStringList{QStringLiteral("{ЛСТ"), QStringLiteral("|имя|А"), QStringLiteral("{СЛО"),
                           QStringLiteral("|имя|") + layer, QStringLiteral("{ТОЧ"), QLatin1Char('@') + point,
                           QStringLiteral("$1 1"), QStringLiteral("#"), QStringLiteral("}ТОЧ"),
                           QStringLiteral("}СЛО"), QStringLiteral("}ЛСТ")};
    };
    // A file with the header and no version line, then three sheets all named А, with layers Л, М
    // and Л.
    WritePlanFile(QStringLiteral("twice.500"), QStringList{QStringLiteral("FREE VELMORANT")} +
                                                   sheet(QStringLiteral("Л"), QStringLiteral("п1")) +
                                                   sheet(QStringLiteral("М"), QStringLiteral("п2")) +
                                                   sheet(QStringLiteral("Л"), QStringLiteral("п3")));
    // 7 merges the second and third sheets А into the first; the layer Л repeated in the third
    // then gets 6 and the third text, "Л2".
    Files.Answers = {7, 7, 6};
    Files.Texts = {QString(), QString(), QStringLiteral("Л2")};
    // A replace read, yet repeated names inside the file are still asked about.
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("twice.500"), true));
    EXPECT_EQ(AskedKinds(), QStringList({QStringLiteral("Лист уже существует!"), QStringLiteral("Лист уже существует!"),
                                         QStringLiteral("Слой уже существует!")}));
    EXPECT_EQ(Sheets(), QStringList{QStringLiteral("А")});
    QStringList layers;
    for (const auto& layer : M().Pages.At(0)->Layers)
        layers.append(layer->Name);
    // Layer М and the renamed Л2 are added after the first Л.
    EXPECT_EQ(layers, QStringList({QStringLiteral("Л"), QStringLiteral("М"), QStringLiteral("Л2")}));
    EXPECT_EQ(Points(0, 2), QStringList{QStringLiteral("п3")});
    // The last layer read, Л2, is current.
    EXPECT_EQ(M().Pages.At(0)->Layers.GetIndex(), 2);
}

TEST_F(PlanMerge, OpenFilterRemovesOnlyWhatTheMergeRead)
{
    // The filter drops the file's points, and replaces line semantics with "ЗАМЕНА".
    M().OpenFilter.LoadPoints = 0;
    M().OpenFilter.ReplaceLine = 1;
    M().OpenFilter.LineSemantics = QStringLiteral("ЗАМЕНА");
    Files.Answers = {7, 7, 7};
    ASSERT_TRUE(M().ReadDataFromFile(QStringLiteral("add.500")));
    // The plan's own point stays; only the file's point was left out.
    EXPECT_EQ(Points(0, 0), QStringList{QStringLiteral("старая")});

    // Replacement semantics reach inner objects too.
    TGeoMap m;
    m.Services = &Files;
    LoadEverything(m);
    // A second map reads the fixture under only the replacement filter.
    m.OpenFilter.ReplaceLine = 1;
    m.OpenFilter.LineSemantics = QStringLiteral("ЗАМЕНА");
    ASSERT_TRUE(m.ReadDataFromFile(QStringLiteral("full.500"), true));
    EXPECT_EQ(Layer(m, 0, 0).Lines.At(0)->Semantics, QStringLiteral("ЗАМЕНА"));
    EXPECT_EQ(Layer(m, 0, 0).Polygons.At(0)->InnerLines.At(0)->Semantics, QStringLiteral("ЗАМЕНА"));
    // The polygon's semantics stay as written; only lines, inner lines included, take the
    // replacement.
    EXPECT_EQ(Layer(m, 0, 0).Polygons.At(0)->Semantics, QStringLiteral("ПОЛ/Ф030"));
}

}  // namespace
