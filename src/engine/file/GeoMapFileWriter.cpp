// The native plan writer: the whole plan, or chosen sheets, as the text of the plan
// file, into a file (through a temporary file renamed over the old one), into
// DataLines, or streamed into an undo snapshot. It changes no data of the plan. The
// sheet, raster, layer and object lists keep their cursors (they are walked by
// position); the lists inside the objects it writes (nodes, captions, inner objects)
// are left on their last item, as after any walk over them.
#include "engine/GeoMap.h"
#include "engine/file/GeoMapFile.h"
#include "engine/file/SnapshotQueue.h"

#include "foundation/AppGlobalVar.h"
#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/StringNum.h"
#include "platform/CodePage.h"
#include "platform/FileLookup.h"
#include "foundation/TextFiles.h"
#include "foundation/WordPrint.h"

#include <QIODevice>
#include <QSaveFile>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

QString Joined(QStringView head, QStringView tail)
{
    QString line;
    line.reserve(head.size() + tail.size());
    line.append(head);
    line.append(tail);
    return line;
}

// Where the lines of the text go; Line receives one line without its end, as a head
// and a tail that follow each other (a tag and its value), so that no line has to be
// put together in a QString of its own.
class TLineSink {
public:
    virtual ~TLineSink() = default;
    virtual void Line(QStringView head, QStringView tail = {}) = 0;
    // A line of at most size ASCII characters, written in place: AsciiRoom gives the
    // room, AsciiLine(n) takes its first n characters as the line.
    virtual char* AsciiRoom(qsizetype size) = 0;
    virtual void AsciiLine(qsizetype n) = 0;
};

// Code page 1251 with CR LF, encoded straight into large blocks before they reach the
// device; the block keeps its storage from one flush to the next.
// Without a device it keeps every line in the block, for a part of the text formatted
// apart from the others.
class TDeviceSink : public TLineSink {
public:
    // The block starts small and grows as lines come, up to a whole block before it is
    // written: a plan of a few lines is not made to fill a megabyte with zeros.
    explicit TDeviceSink(QIODevice* out) : Out(out), Block(out ? 64 * 1024 : 0) {}

    void Line(QStringView head, QStringView tail) override
    {
        const std::size_t room = Used + static_cast<std::size_t>(head.size() + tail.size()) + 2;
        if (room > Block.size())
            Block.resize(std::max(room, 2 * Block.size()));
        // Only a whole line counts: one that cannot be encoded leaves the block as it was.
        std::size_t at = Used;
        Encode(head, at, head, tail);
        Encode(tail, at, head, tail);
        Block[at++] = '\r';
        Block[at++] = '\n';
        Used = at;
        if (Out && Used >= static_cast<std::size_t>(BlockSize))
            Flush();
    }

    char* AsciiRoom(qsizetype size) override
    {
        const std::size_t room = Used + static_cast<std::size_t>(size) + 2;
        if (room > Block.size())
            Block.resize(std::max(room, 2 * Block.size()));
        return Block.data() + Used;
    }
    void AsciiLine(qsizetype n) override
    {
        Used += static_cast<std::size_t>(n);
        Block[Used++] = '\r';
        Block[Used++] = '\n';
        if (Out && Used >= static_cast<std::size_t>(BlockSize))
            Flush();
    }

    void Flush()
    {
        if (Used == 0 || !Out)
            return;
        Write(*Out, Block.data(), Used);
        Used = 0;
    }
    // The lines kept so far, written into out.
    void WriteKept(QIODevice& out) const { Write(out, Block.data(), Used); }
    // Empty again, keeping the block's storage.
    void Clear() { Used = 0; }
    // The bytes kept so far.
    const char* Kept() const { return Block.data(); }
    std::size_t KeptSize() const { return Used; }
    // The lines kept so far, taken out without the room beyond them; the sink is empty
    // after.
    std::vector<char> Take()
    {
        Block.resize(Used);
        Block.shrink_to_fit();
        Used = 0;
        return std::move(Block);
    }

    static void Write(QIODevice& out, const char* bytes, std::size_t n)
    {
        if (n == 0)
            return;
        WriteAllBytes(out, bytes, static_cast<qint64>(n), QStringLiteral("Ошибка записи файла плана"));
    }

private:
    void Encode(QStringView text, std::size_t& at, QStringView head, QStringView tail)
    {
        static const auto& table = EncodeTable(TCodePage::Cp1251);
        char* out = Block.data();
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            if (c < 128) {
                out[at++] = static_cast<char>(c);
                continue;
            }
            const unsigned char b = table[c];
            if (b == 0)
                Refuse(qc, head, tail);
            out[at++] = static_cast<char>(b);
        }
    }

    [[noreturn]] static void Refuse(QChar c, QStringView head, QStringView tail)
    {
        throw Exception(QStringLiteral("Символ \"%1\" (U+%2) нельзя записать в файл плана: "
                                       "его нет в кодировке 1251.\rСтрока файла: %3")
                            .arg(c)
                            .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                            .arg(Joined(head, tail)));
    }

    static constexpr qsizetype BlockSize = 1 << 20;
    QIODevice* Out;   // link, not owned
    std::vector<char> Block;
    std::size_t Used = 0;
};

class TListSink : public TLineSink {
public:
    explicit TListSink(QStringList& lines) : Lines(lines) {}
    void Line(QStringView head, QStringView tail) override { Lines.append(Joined(head, tail)); }
    char* AsciiRoom(qsizetype size) override
    {
        Ascii.resize(static_cast<std::size_t>(size));
        return Ascii.data();
    }
    void AsciiLine(qsizetype n) override { Lines.append(QString::fromLatin1(Ascii.data(), n)); }

private:
    QStringList& Lines;
    std::vector<char> Ascii;
};

// A value of a one-line field, object start or coordinate line: a line break in it
// would end the record early and turn the rest of the value into structure, so every
// line break (CR LF, a lone CR, a lone LF) becomes one blank.
QString OneLine(const QString& value)
{
    if (std::none_of(value.cbegin(), value.cend(),
                     [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }))
        return value;
    QString s = value;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// The general number paths fill the error trail, which all threads share, when they
// refuse a value; parts of the text are formatted on several threads.
std::mutex GeneralPathLock;

QString LockedFixed(Extended value, int decimals, int precision)
{
    const std::lock_guard<std::mutex> lock(GeneralPathLock);
    return FloatToFixed(value, decimals, precision);
}

// Coordinates of an object's precision class; a class above 3 keeps millimetres.
QString XYOfPrecision(TPrecision precision, const TGeoPoint& p)
{
    const std::lock_guard<std::mutex> lock(GeneralPathLock);
    switch (precision) {
    case 0:
        return XYtoString0(p.X, p.Y);
    case 1:
        return XYtoString1(p.X, p.Y);
    case 2:
        return XYtoString2(p.X, p.Y);
    default:
        return XYtoString3(p.X, p.Y);
    }
}

// A number's text as FloatToFixed writes it, without a QString where FloatToFixedChars
// covers the value; FloatToFixed itself (its text or its error) for any other.
class TFixed {
public:
    TFixed(Extended value, int decimals, int precision)
        : Count(FloatToFixedChars(value, decimals, precision, Chars))
    {
        if (Count < 0)
            Slow = LockedFixed(value, decimals, precision);
    }
    QStringView View() const { return Count >= 0 ? QStringView(Chars, Count) : QStringView(Slow); }

private:
    char16_t Chars[FixedCharsRoom];
    int Count;
    QString Slow;
};

// "a b": two numbers as one field value.
using TPairText = QVarLengthArray<char16_t, 2 * FixedCharsRoom + 1>;
QStringView PairText(QStringView a, QStringView b, TPairText& out)
{
    out.clear();
    out.append(a.utf16(), a.size());
    out.append(u' ');
    out.append(b.utf16(), b.size());
    return QStringView(out.constData(), out.size());
}

class TPlanWriter {
public:
    explicit TPlanWriter(TLineSink& out) : Out(out) {}

    void Plan(const QString& info, const std::vector<RGPage*>& sheets)
    {
        Head(info);
        for (RGPage* sheet : sheets)
            Sheet(*sheet);
    }

    // The text in parts, in order: each part writes its lines through the writer it is
    // given, so that parts can be formatted apart and joined.
    using TPart = std::function<void(TPlanWriter&)>;
    static void Parts(const QString& info, const std::vector<RGPage*>& sheets,
                      const std::function<void(TPart, int)>& add);

    void Head(const QString& info)
    {
        Out.Line(PlanFileHeader);
        Field(u"ВЕР", AppVersion);
        if (!info.isEmpty())
            Info(info);
    }
    void SheetHead(RGPage& sheet);
    void LayerHead(const RGLayer& layer);
    template <class L, class W>
    static void ListParts(const char16_t* tag, L& list, W write,
                          const std::function<void(TPart, int)>& add);

    void Line(QStringView s) { Out.Line(s); }

    void Field(const char16_t* tag, QStringView value)
    {
        char16_t head[5] = {u'|', tag[0], tag[1], tag[2], u'|'};
        Out.Line(QStringView(head, 5), value);
    }
    void Text(const char16_t* tag, const QString& value) { Field(tag, OneLine(value)); }
    void Int(const char16_t* tag, qint64 value)
    {
        char digits[24];
        char16_t text[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        qsizetype n = 0;
        for (const char* p = digits; p != end; ++p)
            text[n++] = static_cast<char16_t>(*p);
        Field(tag, QStringView(text, n));
    }
    // A real written only when its text differs from the default's: a value that
    // rounds to the default reads back as the default, so leaving it out keeps every
    // later write of the same plan byte for byte the same.
    void RealUnlessDefault(const char16_t* tag, Extended value, Extended def, int decimals,
                           int digits)
    {
        if (value == def)
            return;   // the default's own text, whatever it is
        const TFixed text(value, decimals, digits);
        if (text.View() != TFixed(def, decimals, digits).View())
            Field(tag, text.View());
    }
    void Start(const QString& value) { Out.Line(u"@", OneLine(value)); }
    // Coordinates of an object's precision class; a class above 3 keeps millimetres.
    void Pair(TPrecision precision, const TGeoPoint& p)
    {
        char* text = Out.AsciiRoom(1 + XYCharsRoom);
        text[0] = '$';
        const int n = XYtoChars(p.X, p.Y, std::min<int>(precision, 3), text + 1);
        if (n >= 0)
            Out.AsciiLine(n + 1);
        else
            Out.Line(u"$", XYOfPrecision(precision, p));   // the text or the error of the general path
    }
    void End() { Out.Line(u"#"); }

    void Info(const QString& info);
    void Sheet(RGPage& sheet);
    void Rastr(const RGRastr& rastr);
    void Layer(RGLayer& layer);
    void TextRecord(const RGText& text);
    void InnerTexts(TGTexts& texts);
    void Captions(TUserTexts& captions);
    void Point(RGPoint& point);
    void LineRecord(RGLine& line);
    void LineNodeBlock(const RGLineNodeData& node);
    void Polygon(RGPolygon& polygon);
    void PolygonNodes(TGPolygonNodes& nodes, TPrecision precision);

    TLineSink& Out;
};

// The information text goes out with its own line breaks as held; each of its lines
// that would not read back as that same information carries the escape.
void TPlanWriter::Info(const QString& info)
{
    QString text;
    text.reserve(info.size() + 16);
    qsizetype start = 0;
    const qsizetype n = info.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && info[end] != QLatin1Char('\r') && info[end] != QLatin1Char('\n'))
            ++end;
        const QStringView line = QStringView(info).mid(start, end - start);
        if (InfoLineNeedsEscape(line))
            text += InfoEscape;
        text += line;
        qsizetype next = end;
        if (next < n) {
            next += (info[next] == QLatin1Char('\r') && next + 1 < n &&
                     info[next + 1] == QLatin1Char('\n'))
                        ? 2
                        : 1;
            text += QStringView(info).mid(end, next - end);
        }
        start = next;
    }
    Line(u"{ИНФ");
    Line(text);
    Line(u"}ИНФ");
}

void TPlanWriter::Sheet(RGPage& sheet)
{
    SheetHead(sheet);
    for (const auto& layer : sheet.Layers)
        Layer(*layer);
    Line(u"}ЛСТ");
}

void TPlanWriter::SheetHead(RGPage& sheet)
{
    Line(u"{ЛСТ");
    Text(u"имя", sheet.Name);
    if (sheet.Visible == 0)
        Int(u"вид", 0);
    if (sheet.Rastrs.GetCount() > 0) {
        Line(u"{РАС");
        for (const auto& rastr : sheet.Rastrs)
            Rastr(*rastr);
        Line(u"}РАС");
    }
}

void TPlanWriter::Rastr(const RGRastr& rastr)
{
    Start(rastr.FileName);
    Pair(3, rastr.BottomLeft);
    Pair(3, rastr.TopRight);
    if (rastr.Visible == 0)
        Int(u"вид", 0);
    if (rastr.Loaded == 0)
        Int(u"заг", 0);
    // Only 1 switches the filter on: the reader applies it for 1 alone, and a block
    // written for any other value would bring the filter on after an undo.
    if (rastr.FilterOn == 1) {
        if (rastr.FilterName.isEmpty()) {
            Line(u"{фил");
            Int(u"ярк", rastr.Brightness);
            Int(u"кра", rastr.Red);
            Int(u"зел", rastr.Green);
            Int(u"син", rastr.Blue);
            Line(u"}фил");
        } else {
            Text(u"фил", rastr.FilterName);
        }
    }
    End();
}

template <class L>
bool AnyWithNodes(const L& list)
{
    for (const auto& object : list)
        if (object->Nodes.GetCount() > 0)
            return true;
    return false;
}

void TPlanWriter::LayerHead(const RGLayer& layer)
{
    Line(u"{СЛО");
    Text(u"имя", layer.Name);
    if (layer.Visible == 0)
        Int(u"вид", 0);
}

// The weight of an object in the parts: about the lines it writes.
template <class R>
int Weight(const R& object)
{
    if constexpr (requires { object.Nodes; })
        return 1 + object.Nodes.GetCount();
    else
        return 2;
}

template <class L, class W>
void TPlanWriter::ListParts(const char16_t* tag, L& list, W write,
                            const std::function<void(TPart, int)>& add)
{
    constexpr int PartWeight = 16384;
    const QString open = QLatin1Char('{') + QString::fromUtf16(tag);
    const QString close = QLatin1Char('}') + QString::fromUtf16(tag);
    add([open](TPlanWriter& w) { w.Line(open); }, 1);
    const int count = list.GetCount();
    int first = 0;
    while (first < count) {
        int weight = 0;
        int end = first;
        while (end < count && weight < PartWeight)
            weight += Weight(*list.At(end++));
        add([&list, write, first, end](TPlanWriter& w) {
                for (int i = first; i < end; ++i)
                    write(w, *list.At(i));
            },
            weight);
        first = end;
    }
    add([close](TPlanWriter& w) { w.Line(close); }, 1);
}

void TPlanWriter::Parts(const QString& info, const std::vector<RGPage*>& sheets,
                        const std::function<void(TPart, int)>& add)
{
    add([&info](TPlanWriter& w) { w.Head(info); }, 1);
    for (RGPage* sheet : sheets) {
        add([sheet](TPlanWriter& w) { w.SheetHead(*sheet); }, 1 + 4 * sheet->Rastrs.GetCount());
        for (const auto& owned : sheet->Layers) {
            RGLayer* layer = owned.get();
            add([layer](TPlanWriter& w) { w.LayerHead(*layer); }, 1);
            if (layer->Texts.GetCount() > 0)
                ListParts(u"ТЕК", layer->Texts, [](TPlanWriter& w, RGText& t) { w.TextRecord(t); }, add);
            if (layer->Points.GetCount() > 0)
                ListParts(u"ТОЧ", layer->Points, [](TPlanWriter& w, RGPoint& p) { w.Point(p); }, add);
            if (AnyWithNodes(layer->Lines))
                ListParts(u"ЛИН", layer->Lines,
                          [](TPlanWriter& w, RGLine& l) {
                              if (l.Nodes.GetCount() > 0)
                                  w.LineRecord(l);
                          },
                          add);
            if (AnyWithNodes(layer->Polygons))
                ListParts(u"ПОЛ", layer->Polygons,
                          [](TPlanWriter& w, RGPolygon& p) {
                              if (p.Nodes.GetCount() > 0)
                                  w.Polygon(p);
                          },
                          add);
            add([](TPlanWriter& w) { w.Line(u"}СЛО"); }, 1);
        }
        add([](TPlanWriter& w) { w.Line(u"}ЛСТ"); }, 1);
    }
}

void TPlanWriter::Layer(RGLayer& layer)
{
    LayerHead(layer);
    if (layer.Texts.GetCount() > 0) {
        Line(u"{ТЕК");
        for (const auto& text : layer.Texts)
            TextRecord(*text);
        Line(u"}ТЕК");
    }
    if (layer.Points.GetCount() > 0) {
        Line(u"{ТОЧ");
        for (const auto& point : layer.Points)
            Point(*point);
        Line(u"}ТОЧ");
    }
    // Lines and polygons without nodes are not part of the file; a section that would
    // hold none of them is left out too, so that reading and writing again gives the
    // same text.
    if (AnyWithNodes(layer.Lines)) {
        Line(u"{ЛИН");
        for (const auto& line : layer.Lines)
            if (line->Nodes.GetCount() > 0)
                LineRecord(*line);
        Line(u"}ЛИН");
    }
    if (AnyWithNodes(layer.Polygons)) {
        Line(u"{ПОЛ");
        for (const auto& polygon : layer.Polygons)
            if (polygon->Nodes.GetCount() > 0)
                Polygon(*polygon);
        Line(u"}ПОЛ");
    }
    Line(u"}СЛО");
}

void TPlanWriter::TextRecord(const RGText& text)
{
    Start(text.Text);
    Pair(3, text.Position);
    if (text.OwnStyle) {
        Line(u"{сти");
        Text(u"шри", text.OwnStyle->FontName);
        Int(u"цве", text.OwnStyle->Color);
        Field(u"раз", LockedFixed(text.OwnStyle->Size, 2, 4));
        Field(u"стш", FontStylesToStr(text.OwnStyle->FontStyle));
        Line(u"}сти");
    } else {
        Text(u"сти", text.StyleName);
    }
    RealUnlessDefault(u"кор", text.SizeFactor, 1, 2, 4);
    if (text.Angle != 0)
        Int(u"пов", text.Angle);
    End();
}

void TPlanWriter::InnerTexts(TGTexts& texts)
{
    for (const auto& text : texts) {
        Line(u"[ТЕК");
        TextRecord(*text);
        Line(u"]ТЕК");
    }
    texts.GoLastItem();
}

void TPlanWriter::Captions(TUserTexts& captions)
{
    for (const auto& caption : captions) {
        Line(u"{нап");
        // No shift at all writes the text of none: nothing to compare.
        if (caption->Dx != 0 || caption->Dy != 0) {
            const TFixed dx(caption->Dx, 1, 4);
            const TFixed dy(caption->Dy, 1, 4);
            const TFixed zero(0, 1, 4);
            TPairText shift;
            TPairText none;
            if (PairText(dx.View(), dy.View(), shift) != PairText(zero.View(), zero.View(), none))
                Field(u"дви", QStringView(shift.constData(), shift.size()));
        }
        if (caption->Angle != 0)
            Int(u"пов", caption->Angle);
        RealUnlessDefault(u"раз", caption->SizeFactor, 1, 6, 8);
        if (caption->Show != 0)
            Int(u"вид", caption->Show);
        Line(u"}нап");
    }
    captions.GoLastItem();
}

void TPlanWriter::Point(RGPoint& point)
{
    Start(point.Semantics);
    Pair(point.Precision, point.Position);
    if (point.Precision != DefaultPrecision)
        Int(u"кач", point.Precision);
    if (point.LeaderLine != 0)
        Int(u"лип", point.LeaderLine);
    if (point.AllUserTextsFromFirst != 0)
        Field(u"онн", QString());
    RealUnlessDefault(u"угз", point.SignAngle, 0, 3, 6);
    Captions(point.UserTexts);
    InnerTexts(point.InnerTexts);
    End();
}

void TPlanWriter::LineNodeBlock(const RGLineNodeData& node)
{
    Line(u"{нау");
    if (node.NodeType != 0)
        Int(u"тиу", node.NodeType);
    if (node.Curve == 1)
        Int(u"кри", 1);
    if (node.SignShift >= 0)
        Field(u"поз", LockedFixed(node.SignShift, 3, 8));
    if (node.SegmentType != 0)
        Int(u"штр", node.SegmentType);
    if (node.TextCounter >= 0)
        Int(u"счт", node.TextCounter);
    if (node.InvertText == 1)
        Int(u"инв", 1);
    Line(u"}нау");
}

void TPlanWriter::LineRecord(RGLine& line)
{
    Start(line.Semantics);
    for (const QString& over : line.OverLines)
        Text(u"дли", over);
    if (line.Strip != 0)
        Field(u"фап", LockedFixed(line.StripWidth, 3, 8));
    if (line.Precision != DefaultPrecision)
        Int(u"кач", line.Precision);
    for (const auto& node : line.Nodes) {
        Pair(line.Precision, node->Position);
        if (!node->IsDefault())
            LineNodeBlock(*node);
        for (const auto& point : node->NodePoints) {
            Line(u"[ТОЧ");
            Point(*point);
            Line(u"]ТОЧ");
        }
        node->NodePoints.GoLastItem();
    }
    line.Nodes.GoLastItem();
    Captions(line.UserTexts);
    InnerTexts(line.InnerTexts);
    End();
}

void TPlanWriter::PolygonNodes(TGPolygonNodes& nodes, TPrecision precision)
{
    for (const auto& node : nodes) {
        Pair(precision, node->Position);
        if (node->IsDefault())
            continue;
        Line(u"{нау");
        if (node->Curve == 1)
            Int(u"кри", 1);
        if (node->SignShift >= 0)
            Field(u"поз", LockedFixed(node->SignShift, 3, 8));
        if (node->SegmentType != 0)
            Int(u"сет", node->SegmentType);
        if (node->SegmentStyle != 0)
            Int(u"сес", node->SegmentStyle);
        if (node->CornerLine != 0)
            Int(u"угл", node->CornerLine);
        if (node->CornerPicture != 0)
            Int(u"угр", node->CornerPicture);
        Line(u"}нау");
    }
    nodes.GoLastItem();
}

void TPlanWriter::Polygon(RGPolygon& polygon)
{
    Start(polygon.Semantics);
    if (polygon.Precision != DefaultPrecision)
        Int(u"кач", polygon.Precision);
    if (polygon.CaptionShift.X != 0 || polygon.CaptionShift.Y != 0) {
        const QString shift = XYOfPrecision(2, polygon.CaptionShift);
        if (shift != XYOfPrecision(2, TGeoPoint{}))
            Field(u"двз", shift);
    }
    PolygonNodes(polygon.Nodes, polygon.Precision);
    if (polygon.CaptionAngle >= 0)
        Int(u"тит", polygon.CaptionAngle);
    for (const auto& hole : polygon.Holes) {
        if (hole->Nodes.GetCount() == 0)
            continue;
        Line(u"{ВПО");
        PolygonNodes(hole->Nodes, polygon.Precision);
        Line(u"}ВПО");
    }
    polygon.Holes.GoLastItem();
    InnerTexts(polygon.InnerTexts);
    for (const auto& point : polygon.InnerPoints) {
        Line(u"[ТОЧ");
        Point(*point);
        Line(u"]ТОЧ");
    }
    polygon.InnerPoints.GoLastItem();
    for (const auto& line : polygon.InnerLines) {
        if (line->Nodes.GetCount() == 0)
            continue;
        Line(u"[ЛИН");
        LineRecord(*line);
        Line(u"]ЛИН");
    }
    polygon.InnerLines.GoLastItem();
    Captions(polygon.UserTexts);
    End();
}

// The text into out: formatted in chunks of parts on several threads, written in
// order as each chunk is ready, so that a save, and the snapshot of every command,
// costs little more than writing its bytes. A few chunks ahead of the one written are
// held at most. A small plan is written on the calling thread alone.
void WritePlanText(QIODevice& out, const QString& info, const std::vector<RGPage*>& sheets)
{
    constexpr int ChunkWeight = 16384;
    std::vector<std::vector<TPlanWriter::TPart>> chunks(1);
    int weight = 0;
    TPlanWriter::Parts(info, sheets, [&](TPlanWriter::TPart part, int w) {
        if (weight >= ChunkWeight) {
            chunks.emplace_back();
            weight = 0;
        }
        chunks.back().push_back(std::move(part));
        weight += w;
    });
    const auto format = [&chunks](std::size_t i, TDeviceSink& sink) {
        TPlanWriter writer(sink);
        for (const auto& part : chunks[i])
            part(writer);
    };
    const std::size_t threads =
        std::min<std::size_t>({std::thread::hardware_concurrency(), 8, chunks.size()});
    if (chunks.size() < 4 || threads < 2) {
        TDeviceSink sink(&out);
        for (std::size_t i = 0; i < chunks.size(); ++i)
            format(i, sink);
        sink.Flush();
        return;
    }

    struct TSlot {
        std::unique_ptr<TDeviceSink> Sink;
        std::exception_ptr Error;
        bool Done = false;
    };
    std::vector<TSlot> results(chunks.size());
    std::mutex lock;
    std::condition_variable changed;
    // Sinks of chunks written, kept for the next ones: a new block for every chunk
    // costs more in fresh pages than its formatting.
    std::vector<std::unique_ptr<TDeviceSink>> spare;
    std::size_t next = 0;      // the next chunk a worker takes
    std::size_t written = 0;   // chunks written into out
    bool stop = false;
    const std::size_t ahead = 2 * threads;
    // Takes the next chunk when one is free and within reach, formats it with the lock
    // released and stores it; false when there was none to take.
    const auto formatNext = [&](std::unique_lock<std::mutex>& hold) {
        if (stop || next >= chunks.size() || next >= written + ahead)
            return false;
        const std::size_t i = next++;
        std::unique_ptr<TDeviceSink> sink;
        if (!spare.empty()) {
            sink = std::move(spare.back());
            spare.pop_back();
        }
        hold.unlock();
        if (!sink)
            sink = std::make_unique<TDeviceSink>(nullptr);
        std::exception_ptr error;
        try {
            format(i, *sink);
        } catch (...) {
            error = std::current_exception();
        }
        hold.lock();
        results[i].Sink = std::move(sink);
        results[i].Error = error;
        results[i].Done = true;
        changed.notify_all();
        return true;
    };
    const auto work = [&] {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return stop || next >= chunks.size() || next < written + ahead; });
            if (stop || next >= chunks.size())
                return;
            formatNext(hold);
        }
    };
    // Every worker has ended before this routine leaves, on every way out.
    struct TWorkers {
        std::vector<std::thread> Threads;
        std::mutex& Lock;
        std::condition_variable& Changed;
        bool& Stop;
        ~TWorkers()
        {
            {
                const std::lock_guard<std::mutex> hold(Lock);
                Stop = true;
            }
            Changed.notify_all();
            for (std::thread& t : Threads)
                t.join();
        }
    } workers{{}, lock, changed, stop};
    for (std::size_t t = 1; t < threads; ++t)
        workers.Threads.emplace_back(work);

    for (std::size_t i = 0; i < chunks.size(); ++i) {
        std::unique_ptr<TDeviceSink> sink;
        std::exception_ptr error;
        {
            // The writing thread formats too while the chunk it waits for is not done.
            std::unique_lock<std::mutex> hold(lock);
            while (!results[i].Done)
                if (!formatNext(hold))
                    changed.wait(hold, [&] {
                        return results[i].Done || (next < chunks.size() && next < written + ahead);
                    });
            sink = std::move(results[i].Sink);
            error = results[i].Error;
        }
        if (error)
            std::rethrow_exception(error);
        sink->WriteKept(out);
        sink->Clear();
        {
            const std::lock_guard<std::mutex> hold(lock);
            written = i + 1;
            spare.push_back(std::move(sink));
        }
        changed.notify_all();
    }
}

// The sheets to write, checked before anything is written.
std::vector<RGPage*> ChosenSheets(const TGPages& pages, const TArrayIntegers& indexes)
{
    std::vector<RGPage*> sheets;
    if (indexes.empty()) {
        for (const auto& page : pages)
            sheets.push_back(page.get());
        return sheets;
    }
    for (const std::int32_t i : indexes) {
        RGPage* page = pages.At(i);
        if (!page)
            throw Exception(QStringLiteral("Лист №%1 не найден: в плане листов %2 (0-%3)")
                                .arg(i)
                                .arg(pages.GetCount())
                                .arg(pages.GetCount() - 1));
        sheets.push_back(page);
    }
    return sheets;
}


// ---- Snapshots made of the records of the one before ----------------------------------

// Every field a record's text is made from; a text by every character, four to a word.
class TRecordPrint : public TWordPrint {
public:
    using TWordPrint::Add;
    void Add(const QString& s)
    {
        const qsizetype n = s.size();
        Add(std::uint64_t(n));
        const auto* c = reinterpret_cast<const char16_t*>(s.utf16());
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            std::uint64_t k;
            std::memcpy(&k, c + i, sizeof k);
            Add(k);
        }
        if (i < n) {
            std::uint64_t k = 0;
            std::memcpy(&k, c + i, std::size_t(n - i) * sizeof(char16_t));
            Add(k);
        }
    }
};

// Every field the writer reads for a record, in the order it reads them, the objects the
// record holds included. With Leave, the lists inside the record are left on their last
// item as the writer leaves them, so that a record taken from the last snapshot leaves
// the plan as writing it again would.
class TRecordWalk {
public:
    explicit TRecordWalk(bool leave) : Leave(leave) {}

    void Text(const RGText& t)
    {
        P.Add(t.Text);
        P.Add(t.Position);
        if (t.OwnStyle) {
            P.AddSmall(1);
            P.Add(t.OwnStyle->FontName);
            P.AddSmall(t.OwnStyle->Color);
            P.Add(t.OwnStyle->Size);
            P.AddSmall(t.OwnStyle->FontStyle);
        } else {
            P.AddSmall(0);
            P.Add(t.StyleName);
        }
        P.Add(t.SizeFactor);
        P.AddSmall(t.Angle);
    }
    void InnerTexts(TGTexts& texts)
    {
        P.AddSmall(texts.GetCount());
        for (const auto& text : texts)
            Text(*text);
        LeaveOnLast(texts);
    }
    void Captions(TUserTexts& captions)
    {
        P.AddSmall(captions.GetCount());
        for (const auto& c : captions) {
            P.Add(c->Dx);
            P.Add(c->Dy);
            P.AddSmall(c->Angle);
            P.Add(c->SizeFactor);
            P.AddSmall(c->Show);
        }
        LeaveOnLast(captions);
    }
    void Point(RGPoint& p)
    {
        P.Add(p.Semantics);
        P.Add(p.Position);
        P.AddSmall(p.Precision | p.LeaderLine << 8 | p.AllUserTextsFromFirst << 16);
        P.Add(p.SignAngle);
        Captions(p.UserTexts);
        InnerTexts(p.InnerTexts);
    }
    void Points(TGPoints& points)
    {
        P.AddSmall(points.GetCount());
        for (const auto& point : points)
            Point(*point);
        LeaveOnLast(points);
    }
    void Line(RGLine& l)
    {
        P.Add(l.Semantics);
        P.AddSmall(l.OverLines.size());
        for (const QString& over : l.OverLines)
            P.Add(over);
        P.AddSmall(l.Strip | l.Precision << 8);
        P.Add(l.StripWidth);
        P.AddSmall(l.Nodes.GetCount());
        for (const auto& n : l.Nodes) {
            P.Add(n->Position);
            P.Add(n->SignShift);
            P.AddSmall(n->NodeType | n->Curve << 8 | n->SegmentType << 16 | n->InvertText << 24 |
                       std::int64_t(std::uint32_t(n->TextCounter)) << 32);
            Points(n->NodePoints);
        }
        LeaveOnLast(l.Nodes);
        Captions(l.UserTexts);
        InnerTexts(l.InnerTexts);
    }
    void Contour(TGPolygonNodes& nodes)
    {
        P.AddSmall(nodes.GetCount());
        for (const auto& n : nodes) {
            P.Add(n->Position);
            P.Add(n->SignShift);
            P.AddSmall(n->Curve | n->SegmentType << 8 | n->SegmentStyle << 16 | n->CornerLine << 24 |
                       std::int64_t(n->CornerPicture) << 32);
        }
        LeaveOnLast(nodes);
    }
    void Polygon(RGPolygon& g)
    {
        P.Add(g.Semantics);
        P.AddSmall(g.Precision | std::int64_t(std::uint32_t(g.CaptionAngle)) << 8);
        P.Add(g.CaptionShift);
        Contour(g.Nodes);
        P.AddSmall(g.Holes.GetCount());
        for (const auto& hole : g.Holes)
            Contour(hole->Nodes);
        LeaveOnLast(g.Holes);
        InnerTexts(g.InnerTexts);
        Points(g.InnerPoints);
        P.AddSmall(g.InnerLines.GetCount());
        for (const auto& line : g.InnerLines) {
            // An inner line without nodes is not written, nor are its lists walked.
            const bool leave = std::exchange(Leave, Leave && line->Nodes.GetCount() > 0);
            Line(*line);
            Leave = leave;
        }
        LeaveOnLast(g.InnerLines);
        Captions(g.UserTexts);
    }

    void Record(RGText& t) { Text(t); }
    void Record(RGPoint& p) { Point(p); }
    void Record(RGLine& l) { Line(l); }
    void Record(RGPolygon& g) { Polygon(g); }

    std::uint64_t Value() const { return P.Value(); }

private:
    template <class L>
    void LeaveOnLast(L& list)
    {
        if (Leave)
            list.GoLastItem();
    }

    TRecordPrint P;
    bool Leave;
};

// A record's fingerprint as the snapshot it stands in notes it; never 0.
std::uint64_t KeyedPrint(std::uint64_t print, std::uint32_t snapshot)
{
    std::uint64_t h = print ^ (std::uint64_t(snapshot) * 0x9E3779B97F4A7C15ULL);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return h == 0 ? 1 : h;
}

// Whether the writer writes no record for the object.
template <class R>
bool NotWritten(const R& object)
{
    if constexpr (requires { object.Nodes; })
        return object.Nodes.GetCount() == 0;
    else
        return false;
}

void WriteRecord(TPlanWriter& w, RGText& t) { w.TextRecord(t); }
void WriteRecord(TPlanWriter& w, RGPoint& p) { w.Point(p); }
void WriteRecord(TPlanWriter& w, RGLine& l) { w.LineRecord(l); }
void WriteRecord(TPlanWriter& w, RGPolygon& g) { w.Polygon(g); }

// The lines of the sections themselves, written once: each is taken as often as needed.
struct TSectionLines {
    explicit TSectionLines(TLineSink& out)
    {
        TPlanWriter w(out);
        const auto line = [&](const char16_t* text, TPiece& piece) {
            piece.Offset = Offset(out);
            w.Line(text);
            piece.Size = Offset(out) - piece.Offset;
        };
        line(u"{ТЕК", Open[0]);
        line(u"}ТЕК", Close[0]);
        line(u"{ТОЧ", Open[1]);
        line(u"}ТОЧ", Close[1]);
        line(u"{ЛИН", Open[2]);
        line(u"}ЛИН", Close[2]);
        line(u"{ПОЛ", Open[3]);
        line(u"}ПОЛ", Close[3]);
        line(u"}СЛО", LayerEnd);
        line(u"}ЛСТ", SheetEnd);
        line(u"", PlanEnd);
    }
    struct TPiece {
        std::uint64_t Offset = 0;
        std::uint64_t Size = 0;
    };
    static std::uint64_t Offset(TLineSink& out) { return static_cast<TDeviceSink&>(out).KeptSize(); }
    TPiece Open[4], Close[4], LayerEnd, SheetEnd, PlanEnd;
};

std::atomic<int> ShareRecordsSet{0};

// Objects a share of a list takes: about as many written lines in each.
template <class R>
int ShareObjects()
{
    return PlanShareRecords(std::is_same_v<R, RGText> || std::is_same_v<R, RGPoint>);
}

// One share of a list's objects: their records taken from the base or written anew.
struct TRecordShare {
    struct TSlot {
        RWrittenRecord* Mark = nullptr;
        std::uint64_t Print = 0;     // keyed by the snapshot being made
        std::uint64_t Size = 0;      // 0: no record
    };
    std::function<void(TRecordShare&)> Make;
    std::vector<TSlot> Slots;
    std::vector<TSnapshotText::RPiece> Pieces;   // Block 0: Text; -1: the base
    std::vector<char> Text;
    std::uint64_t Size = 0;
    std::exception_ptr Error;

    void Piece(std::int32_t block, std::uint64_t offset, std::uint64_t size)
    {
        if (!Pieces.empty() && Pieces.back().Block == block && Pieces.back().Offset + Pieces.back().Size == offset)
            Pieces.back().Size += size;
        else
            Pieces.push_back({block, offset, size});
        Size += size;
    }
};

template <class R, class L>
void MakeShare(TRecordShare& share, L& list, int first, int end, const TSnapshotBase* base,
               std::uint32_t into)
{
    TDeviceSink sink(nullptr);
    TPlanWriter writer(sink);
    share.Slots.reserve(std::size_t(end - first));
    for (int i = first; i < end; ++i) {
        R& object = *list.At(i);
        TRecordShare::TSlot slot;
        slot.Mark = &object.Written;
        if (NotWritten(object)) {
            share.Slots.push_back(slot);
            continue;
        }
        TRecordWalk walk(true);
        walk.Record(object);
        const std::uint64_t print = walk.Value();
        const RWrittenRecord& mark = object.Written;
        if (base && mark.Size > 0 && mark.Print == KeyedPrint(print, base->Id)) {
            share.Piece(-1, mark.Offset, mark.Size);
            slot.Size = mark.Size;
        } else {
            const std::size_t at = sink.KeptSize();
            WriteRecord(writer, object);
            slot.Size = sink.KeptSize() - at;
            share.Piece(0, at, slot.Size);
        }
        slot.Print = KeyedPrint(print, into);
        share.Slots.push_back(slot);
    }
    share.Text = sink.Take();
}

template <class R>
bool NoteRead(R& object, const char* bytes, std::uint64_t offset, std::uint64_t size, std::uint32_t snapshot)
{
    if (NotWritten(object))
        return false;
    thread_local TDeviceSink sink(nullptr);
    sink.Clear();
    TPlanWriter writer(sink);
    WriteRecord(writer, object);
    if (sink.KeptSize() != size || std::memcmp(sink.Kept(), bytes, size) != 0 ||
        offset + size > std::numeric_limits<std::uint32_t>::max())
        return false;
    TRecordWalk walk(false);
    walk.Record(object);
    object.Written = {KeyedPrint(walk.Value(), snapshot), std::uint32_t(offset), std::uint32_t(size)};
    return true;
}

}  // namespace

bool SameWrittenPair(TPrecision precision, const TGeoPoint& a, const TGeoPoint& b)
{
    if (a.X == b.X && a.Y == b.Y)
        return true;
    const int decimals = std::min<int>(precision, 3);
    char textA[XYCharsRoom];
    char textB[XYCharsRoom];
    const int nA = XYtoChars(a.X, a.Y, decimals, textA);
    const int nB = XYtoChars(b.X, b.Y, decimals, textB);
    if (nA >= 0 && nB >= 0)
        return std::string_view(textA, nA) == std::string_view(textB, nB);
    try {
        return XYOfPrecision(precision, a) == XYOfPrecision(precision, b);
    } catch (const Exception&) {
        return false;   // a value no file can hold: the writer reports it
    }
}

bool IsPlanStructureChar(QChar c)
{
    switch (c.unicode()) {
    case u'{':
    case u'}':
    case u'[':
    case u']':
    case u'|':
    case u'@':
    case u'$':
    case u'#':
        return true;
    default:
        return false;
    }
}

bool InfoLineNeedsEscape(QStringView line)
{
    if (line.isEmpty() || IsPlanStructureChar(line[0]))
        return true;
    return line[0] == InfoEscape &&
           (line.size() == 1 || IsPlanStructureChar(line[1]) || line[1] == InfoEscape);
}

QString UnescapeInfoLine(const QString& line)
{
    if (!line.isEmpty() && line[0] == InfoEscape && InfoLineNeedsEscape(QStringView(line).mid(1)))
        return line.mid(1);
    return line;
}

void TGeoMap::WriteDataToFile(const QString& FileName, const TArrayIntegers& SheetIndexes)
{
    TTrailGuard guard("GeoMap", "function TGeoMap.WriteDataToFile(const FileName:String):boolean;",
                      TrailArg("FileName", FileName));
    const std::vector<RGPage*> sheets = ChosenSheets(Pages, SheetIndexes);
    if (FileName.isEmpty()) {
        // Built aside, so that a failure leaves DataLines as it was.
        QStringList lines;
        TListSink sink(lines);
        TPlanWriter(sink).Plan(MapProp.Info, sheets);
        lines.append(QString());
        DataLines += lines;
        return;
    }
    const QString path = ResolvePath(FileName);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Не удается создать файл плана \"%1\": %2")
                            .arg(path, FileErrorReason(errno, file.errorString())));
    WritePlanText(file, MapProp.Info, sheets);
    errno = 0;
    if (!file.commit())
        throw Exception(QStringLiteral("Не удается записать файл плана \"%1\": %2")
                            .arg(path, FileErrorReason(errno, file.errorString())));
    SyncFolderOf(path);
}

void TGeoMap::WriteDataToDevice(QIODevice& out, const TArrayIntegers& SheetIndexes)
{
    TTrailGuard guard("GeoMap", "function TGeoMap.WriteDataToFile(const FileName:String):boolean;");
    WritePlanText(out, MapProp.Info, ChosenSheets(Pages, SheetIndexes));
}

void WritePlanSnapshot(TGeoMap& map, QIODevice& out)
{
    map.WriteDataToDevice(out);
    // DataLines ends with one empty line, and the snapshot is DataLines saved.
    WriteAllBytes(out, "\r\n", 2, QStringLiteral("Ошибка записи файла плана"));
}

TSnapshotText MakeSnapshotText(TGeoMap& map, std::shared_ptr<const TSnapshotBase> base,
                               std::shared_ptr<TSnapshotBase> into)
{
    // What each part of the text is: a range of the lines of the plan's own sections
    // (Own), or a share of a list's records, in order.
    struct TPart {
        bool Share = false;
        std::uint64_t Offset = 0;   // of Own
        std::uint64_t Size = 0;
        std::size_t Index = 0;      // of shares
    };
    TDeviceSink own(nullptr);
    TPlanWriter writer(own);
    const TSectionLines sections(own);
    std::vector<TPart> parts;
    std::deque<TRecordShare> shares;
    const auto ownPart = [&](const std::function<void()>& write) {
        const std::uint64_t at = own.KeptSize();
        write();
        parts.push_back({false, at, own.KeptSize() - at, 0});
    };
    const auto sectionPart = [&](const TSectionLines::TPiece& piece) {
        parts.push_back({false, piece.Offset, piece.Size, 0});
    };
    const TSnapshotBase* from = base.get();
    const std::uint32_t intoId = into ? into->Id : 0;
    // The shares of a list, and where its section's lines go: for lines and polygons only
    // when one record is written.
    struct TListParts {
        std::size_t FirstPart = 0;
        std::size_t EndPart = 0;
        int Kind = 0;
    };
    std::vector<TListParts> conditional;
    const auto listParts = [&]<class R, class L>(L& list, int kind) {
        const int count = list.GetCount();
        if (count == 0)
            return;
        const std::size_t first = parts.size();
        sectionPart(sections.Open[kind]);
        for (int start = 0; start < count; start += ShareObjects<R>()) {
            const int end = std::min(count, start + ShareObjects<R>());
            TRecordShare& share = shares.emplace_back();
            share.Make = [&list, start, end, from, intoId](TRecordShare& s) {
                MakeShare<R>(s, list, start, end, from, intoId);
            };
            parts.push_back({true, 0, 0, shares.size() - 1});
        }
        sectionPart(sections.Close[kind]);
        if (kind >= 2)
            conditional.push_back({first, parts.size(), kind});
    };

    ownPart([&] { writer.Head(map.MapProp.Info); });
    for (const auto& sheet : map.Pages) {
        ownPart([&] { writer.SheetHead(*sheet); });
        for (const auto& layer : sheet->Layers) {
            ownPart([&] { writer.LayerHead(*layer); });
            listParts.template operator()<RGText>(layer->Texts, 0);
            listParts.template operator()<RGPoint>(layer->Points, 1);
            listParts.template operator()<RGLine>(layer->Lines, 2);
            listParts.template operator()<RGPolygon>(layer->Polygons, 3);
            sectionPart(sections.LayerEnd);
        }
        sectionPart(sections.SheetEnd);
    }
    // DataLines ends with one empty line, and the snapshot is DataLines saved.
    sectionPart(sections.PlanEnd);

    RunShared(shares.size(), [&shares](std::size_t i) {
        TRecordShare& share = shares[i];
        try {
            share.Make(share);
        } catch (...) {
            share.Error = std::current_exception();
        }
    });
    for (const TRecordShare& share : shares)
        if (share.Error)
            std::rethrow_exception(share.Error);
    // A section of lines or polygons none of which has nodes is not written.
    std::vector<bool> dropped(parts.size(), false);
    for (const TListParts& list : conditional) {
        bool any = false;
        for (std::size_t p = list.FirstPart; p < list.EndPart && !any; ++p)
            any = parts[p].Share && shares[parts[p].Index].Size > 0;
        if (!any)
            std::fill(dropped.begin() + std::ptrdiff_t(list.FirstPart), dropped.begin() + std::ptrdiff_t(list.EndPart),
                      true);
    }

    TSnapshotText text;
    text.From = std::move(base);
    text.Into = std::move(into);
    text.Blocks.push_back(own.Take());
    const auto add = [&text](std::int32_t block, std::uint64_t offset, std::uint64_t size) {
        if (size == 0)
            return;
        std::vector<TSnapshotText::RPiece>& pieces = text.Pieces;
        if (!pieces.empty() && pieces.back().Block == block && pieces.back().Offset + pieces.back().Size == offset)
            pieces.back().Size += size;
        else
            pieces.push_back({block, offset, size});
        text.Size += size;
    };
    // Where each share starts in the snapshot, for the notes of its records.
    std::vector<std::uint64_t> starts(shares.size(), 0);
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (dropped[p])
            continue;
        const TPart& part = parts[p];
        if (!part.Share) {
            add(0, part.Offset, part.Size);
            continue;
        }
        TRecordShare& share = shares[part.Index];
        starts[part.Index] = text.Size;
        std::int32_t block = -1;
        if (!share.Text.empty()) {
            block = std::int32_t(text.Blocks.size());
            text.Blocks.push_back(std::move(share.Text));
        }
        for (const TSnapshotText::RPiece& piece : share.Pieces)
            add(piece.Block == 0 ? block : -1, piece.Offset, piece.Size);
    }
    // Each record notes where it now stands; one beyond what a note holds stands nowhere.
    RunShared(shares.size(), [&](std::size_t i) {
        std::uint64_t at = starts[i];
        for (const TRecordShare::TSlot& slot : shares[i].Slots) {
            if (slot.Size == 0)
                continue;
            if (at + slot.Size <= std::numeric_limits<std::uint32_t>::max() && slot.Print != 0)
                *slot.Mark = {slot.Print, std::uint32_t(at), std::uint32_t(slot.Size)};
            else
                *slot.Mark = RWrittenRecord();
            at += slot.Size;
        }
    });
    return text;
}

bool NoteRecordRead(RGText& object, const char* bytes, std::uint64_t offset, std::uint64_t size,
                    std::uint32_t snapshot)
{
    return NoteRead(object, bytes, offset, size, snapshot);
}

bool NoteRecordRead(RGPoint& object, const char* bytes, std::uint64_t offset, std::uint64_t size,
                    std::uint32_t snapshot)
{
    return NoteRead(object, bytes, offset, size, snapshot);
}

bool NoteRecordRead(RGLine& object, const char* bytes, std::uint64_t offset, std::uint64_t size,
                    std::uint32_t snapshot)
{
    return NoteRead(object, bytes, offset, size, snapshot);
}

bool NoteRecordRead(RGPolygon& object, const char* bytes, std::uint64_t offset, std::uint64_t size,
                    std::uint32_t snapshot)
{
    return NoteRead(object, bytes, offset, size, snapshot);
}

void RunShared(std::size_t count, const std::function<void(std::size_t)>& task)
{
    const std::size_t threads = std::min(PlanShareThreads(), count);
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::exception_ptr error;
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(lock);
                if (!error)
                    error = std::current_exception();
            }
        }
    };
    std::vector<std::thread> others;
    others.reserve(threads > 0 ? threads - 1 : 0);
    for (std::size_t t = 1; t < threads; ++t)
        others.emplace_back([&] {
            const TThreadTrail trail;
            work();
        });
    work();
    for (std::thread& t : others)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

std::size_t PlanShareThreads()
{
    return std::size_t(std::clamp(QThread::idealThreadCount(), 1, 8));
}

int PlanShareRecords(bool small)
{
    const int set = ShareRecordsSet.load();
    return set > 0 ? set : small ? 4096 : 256;
}

void SetPlanShareRecords(int records) { ShareRecordsSet.store(std::max(0, records)); }
