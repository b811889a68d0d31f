// The native plan reader. One pass over the lines with a stack of open sections; every
// open section knows the list or the element its lines act on, so that inner objects
// nested in inner objects (a polygon's inner line with its node points, a node point's
// inner texts) read back where the writer put them. Everything is read into a fresh
// tree that joins the plan only when the whole file has been read: a file that fails
// leaves the plan as it was.
#include "engine/GeoMap.h"
#include "engine/file/GeoMapFile.h"

#include "engine/EngineServices.h"
#include "engine/commands/RasterFilter.h"
#include "engine/file/SnapshotQueue.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/GeoDataObjectsPicture.h"
#include "foundation/StringNum.h"
#include "platform/CodePage.h"
#include "platform/FileLookup.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

EUserError BadPlanLine(const QString& message, int lineNo, const QString& fileName)
{
    // The number readers speak as their library did; the user reads Russian.
    static const QRegularExpression notNumber(
        QStringLiteral("^'(.*)' is not a valid (integer|floating point) value$"),
        QRegularExpression::DotMatchesEverythingOption);
    QString what = message;
    if (const QRegularExpressionMatch m = notNumber.match(message); m.hasMatch())
        what = QStringLiteral("\"%1\" - не %2")
                   .arg(m.captured(1), m.captured(2) == QLatin1String("integer") ? QStringLiteral("целое число")
                                                                                 : QStringLiteral("число"));
    return EUserError(PlanNotReadCaption,
                      what + QStringLiteral("\rсбой в строке %1 файла \"%2\"\r"
                                            "План не изменен. Исправьте строку %1 в текстовом "
                                            "редакторе (кодировка Windows-1251) или откройте "
                                            "другую копию плана.")
                                 .arg(lineNo)
                                 .arg(fileName));
}

namespace {

// The reading bar over a file of maximum bytes, its step the size in fiftieths rounded
// to tens (at least 1), brought back to 0 however the read ends.
struct TReadingBar {
    TReadingBar(TEngineServices& ui, int maximum) : Ui(ui)
    {
        Setup.Maximum = maximum;
        Setup.Step = static_cast<int>(
            std::max<Int64>(Round(static_cast<Extended>(Round(static_cast<Extended>(maximum) / 50)) / 10) * 10, 1));
        Setup.Height = 8;
        Ui.SetupProgress(TEngineProgressBar::Reading, Setup);
    }
    ~TReadingBar() { Ui.SetProgressPosition(TEngineProgressBar::Reading, 0); }
    TReadingBar(const TReadingBar&) = delete;
    TReadingBar& operator=(const TReadingBar&) = delete;

    TEngineServices& Ui;
    TEngineProgressSetup Setup;
};

const QString FaultCaption = QStringLiteral("Нарушение в структуре файла данных");
constexpr int MaxOpenSections = 20;
// Structural faults shown one by one; the rest are counted and reported together, so
// that a badly damaged file does not hold the user in an endless row of message boxes.
constexpr int MaxShownFaults = 20;

// The user closed the duplicate-name question: the whole read is given up.
struct TReadCancelled {};
// A line not as the writer writes it, met by a read in shares: the file is read again
// line by line, which says what is wrong and where.
struct TNotRegular {};

enum class TSection : std::uint8_t {
    Other,
    Info,
    Sheet,
    Layer,
    Rastrs,
    Filter,
    Texts,
    Points,
    Lines,
    Polygons,
    Hole,
    Style,
    Caption,
    LineNodeBlock,
    PolygonNodeBlock,
};

// One open section and what its lines act on. A list section acts on the current item
// of its list (the object its last "@" line started); a block acts on the one element
// it was opened for.
struct TFrame {
    QString Tag;
    TSection Kind = TSection::Other;
    bool Inner = false;   // opened by "[": one inner object of the enclosing object
    // Opened where the format allows no such section, or inside such a one: its lines
    // act on nothing, and its end line only closes it.
    bool Dead = false;
    TGRastrs* Rastrs = nullptr;
    TGTexts* Texts = nullptr;
    TGPoints* Points = nullptr;
    TGLines* Lines = nullptr;
    TGPolygons* Polygons = nullptr;
    RGRastr* Rastr = nullptr;
    RGIntrPolygon* Hole = nullptr;
    TUserStyle* Style = nullptr;
    RUserText* Caption = nullptr;
    RGLineNodeData* LineNode = nullptr;
    RGPolygonNode* PolygonNode = nullptr;
};

// Whether tag is the three characters of t: a section tag is compared at every section
// line of the file.
bool IsTag(QStringView tag, const char16_t* t)
{
    return tag.size() == 3 && tag[0] == QChar(t[0]) && tag[1] == QChar(t[1]) && tag[2] == QChar(t[2]);
}

// Whether a section of this tag may open in outer (null: outside every section). An
// object's block or inner object anywhere but where the writer puts it would act on an
// element it does not belong to: a second own-style block opened inside a text's own
// style replaced the style the outer block still filled. A tag the format does not
// know may stand anywhere; its lines act on nothing.
bool SectionAllowed(const QString& tag, bool inner, const TFrame* outer)
{
    const TSection in = outer ? outer->Kind : TSection::Other;
    const auto is = [&tag](const char16_t* t) { return IsTag(tag, t); };
    const bool objects = in == TSection::Points || in == TSection::Lines || in == TSection::Polygons;
    if (inner) {
        if (is(u"ТЕК"))
            return objects;
        if (is(u"ТОЧ"))
            return in == TSection::Lines || in == TSection::Polygons;
        if (is(u"ЛИН"))
            return in == TSection::Polygons;
        return true;
    }
    // The document's own sections act on the current sheet or layer, which no later
    // line frees; outside their place they report a missing sheet or layer instead.
    if (is(u"ИНФ") || is(u"ЛСТ") || is(u"СЛО") || is(u"РАС") || is(u"ТЕК") || is(u"ТОЧ") ||
        is(u"ЛИН") || is(u"ПОЛ"))
        return !outer || in == TSection::Sheet || in == TSection::Layer;
    if (is(u"ВПО"))
        return in == TSection::Polygons && !outer->Inner;
    if (is(u"сти"))
        return in == TSection::Texts;
    if (is(u"нап"))
        return objects;
    if (is(u"нау"))
        return in == TSection::Lines || in == TSection::Polygons || in == TSection::Hole;
    if (is(u"фил"))
        return in == TSection::Rastrs;
    return true;
}

// The tags of the sections the writer writes.
bool KnownTag(const QString& tag)
{
    for (const char16_t* known : {u"ИНФ", u"ЛСТ", u"СЛО", u"РАС", u"ТЕК", u"ТОЧ", u"ЛИН", u"ПОЛ",
                                  u"ВПО", u"сти", u"нап", u"нау", u"фил"})
        if (IsTag(tag, known))
            return true;
    return false;
}

class TPlanFileReader {
public:
    TPlanFileReader(TGeoMap& map, bool replacePlan)
        : Map(map), Ui(map.Ui()), ReplacePlan(replacePlan)
    {
    }

    // False when the user gave the read up; raises for a file that cannot be read or
    // a value that does not convert. The plan changes only when true is returned.
    bool Read(const QString& fileName);
    // Reads the file as Read does, with its objects' records read on every core, when
    // every line of it is as the writer writes it: no fault, no line going into nothing,
    // no question, no value that does not convert. False, nothing changed and nothing
    // said, when one is not: Read then reads it and says what. Given a base, each record
    // that the writer writes byte for byte so notes where it stands in it, and it holds
    // the file.
    bool ReadInShares(const QString& fileName, TSnapshotBase* base);

private:
    struct TShare;
    // The lines of data from byte from to byte to (both line starts), the first of them
    // numbered lineNo, as the read loop takes them.
    void DispatchLines(const char* data, std::size_t from, std::size_t to, int lineNo);
    // The records of share, read on a worker into its own lists and noted in base, if any.
    void ReadShare(TShare& share, const char* data, const TSnapshotBase* base);
    void Dispatch(const QString& line);
    // Line becomes the code page 1251 text of the bytes, in the storage it already has.
    void DecodeLine(const char* bytes, qsizetype size)
    {
        static const struct TDecodeTable {
            char16_t Char[256];
            TDecodeTable()
            {
                char all[256];
                for (int i = 0; i < 256; ++i)
                    all[i] = static_cast<char>(i);
                const QString decoded = DecodeCodePage(all, 256, TCodePage::Cp1251);
                for (int i = 0; i < 256; ++i)
                    Char[i] = decoded.at(i).unicode();
            }
        } table;
        Line.resize(size);
        QChar* out = Line.data();
        for (qsizetype i = 0; i < size; ++i)
            out[i] = QChar(table.Char[static_cast<unsigned char>(bytes[i])]);
    }
    void Fault(const QString& text)
    {
        if (InShares)
            throw TNotRegular();
        if (++Faults > MaxShownFaults) {
            LastHiddenFault = LineNo;
            return;
        }
        Ui.ShowMsg(FaultCaption, text);
    }
    QString AtLine() const
    {
        return QLatin1Char('\r') + QStringLiteral("сбой в строке ") + QString::number(LineNo);
    }
    QString Ignored(const QString& line) const
    {
        return AtLine() + QLatin1Char('\r') + QStringLiteral("текущая строка=") + Quoted(line) +
               QLatin1Char('\r') + QStringLiteral("Текущая строка будет игнорирована");
    }
    // A line as a message shows it: a damaged file may hold a line of megabytes, which
    // no message box can lay out.
    static QString Quoted(const QString& line)
    {
        constexpr qsizetype shown = 200;
        return line.size() <= shown ? line : line.left(shown) + QStringLiteral("…");
    }

    TFrame* Top() { return Stack.empty() ? nullptr : &Stack.back(); }
    // A list read whole keeps no room for more: a plan holds tens of thousands of them.
    void CompactObject(const TFrame& f);
    void CompactFrame(const TFrame& f);
    void Open(const QString& tag, bool inner);
    void Close(QStringView tag);
    void FieldLine(QStringView tag, const QString& value);
    void ObjectStart(const QString& value);
    void PairLine(QStringView value);

    // The element in hand.
    RGPage* Sheet() const { return Staged.Item; }
    RGLayer* Layer() const { return Staged.Item ? Staged.Item->Layers.Item : nullptr; }
    RGRastr* RastrInHand(const TFrame& f) const;
    RGText* TextInHand(const TFrame& f) const { return f.Texts ? f.Texts->Item : nullptr; }
    RGPoint* PointInHand(const TFrame& f) const { return f.Points ? f.Points->Item : nullptr; }
    RGLine* LineInHand(const TFrame& f) const { return f.Lines ? f.Lines->Item : nullptr; }
    RGPolygon* PolygonInHand(const TFrame& f) const
    {
        return f.Polygons ? f.Polygons->Item : nullptr;
    }
    TUserTexts* CaptionsInHand(const TFrame& f) const;

    void NameSheet(QString name);
    void NameLayer(QString name);
    // The duplicate-name question; true with name changed to rename, false to add to
    // the existing item (all set for add-for-all). Raises TReadCancelled on anything else.
    bool AskRename(QString& name, const QString& caption, const QString& text, bool& all);

    void ApplyOpenFilter();
    void LoadRastrs();
    void Commit();

    TGeoMap& Map;
    TEngineServices& Ui;
    const bool ReplacePlan;
    bool InShares = false;   // a fault or a question gives the read up, unsaid
    // The characters of the lines read (their ends not counted), and the bar they move:
    // whenever the count passes a step, for lines seldom end exactly on one. A reader of
    // a share counts without a bar; the read's own reader adds the share's count.
    Int64 Characters = 0;
    const TEngineProgressSetup* Bar = nullptr;
    void CountCharacters(Int64 count)
    {
        const Int64 before = Characters;
        Characters += count;
        if (Bar && Characters / Bar->Step != before / Bar->Step)
            Ui.SetProgressPosition(TEngineProgressBar::Reading,
                                   static_cast<int>(std::min<Int64>(Characters, Bar->Maximum)));
    }

    TGPages Staged;   // what the file holds, joined to the plan by Commit
    QString Info;
    // A sheet or layer of the fresh tree that stands for one the plan already has (by
    // its position in the plan's sheet list or in its sheet's layer list): what is
    // read into it is merged into that one.
    std::unordered_map<const RGPage*, int> SheetTarget;
    std::unordered_map<const RGLayer*, int> LayerTarget;
    // Names looked up by hash, so that a plan of many sheets and layers reads in linear
    // time: the position of the first sheet or layer of each name, of the plan and of
    // the fresh tree (those that stand for one of the plan's not counted), and the
    // fresh item standing for each sheet or layer of the plan.
    QHash<QString, int> PlanSheets;
    QHash<QString, int> StagedSheets;
    std::unordered_map<int, int> SheetProxies;
    struct TSheetNames {
        QHash<QString, int> PlanLayers;     // of the plan's sheet it stands for
        QHash<QString, int> StagedLayers;
        std::unordered_map<int, int> LayerProxies;
    };
    std::unordered_map<const RGPage*, TSheetNames> LayerNames;
    bool AllSheets = false;
    bool AllLayers = false;
    bool FirstCorner = false;
    bool InfoEndedByBreak = false;   // the last line of the information was empty
    // The line being read as a text editor numbers it, which the messages name: CR LF,
    // a lone LF and a lone CR each end one (the information text's breaks too).
    int LineNo = 0;
    int Faults = 0;
    int LastHiddenFault = 0;
    // Lines that went into nothing: what a save of the plan would no longer hold.
    int Skipped = 0;
    // The first end line that did not match the open section: the sections left open
    // at the end then come from it, not from a file cut short.
    int MismatchLine = 0;
    QString MismatchOpen;
    QString MismatchEnd;
    std::vector<TFrame> Stack;
    QString Line;   // the line being read
};

RGRastr* TPlanFileReader::RastrInHand(const TFrame& f) const
{
    if (f.Kind == TSection::Filter)
        return f.Rastr;
    return f.Rastrs ? f.Rastrs->Item : nullptr;
}

TUserTexts* TPlanFileReader::CaptionsInHand(const TFrame& f) const
{
    switch (f.Kind) {
    case TSection::Points:
        return PointInHand(f) ? &PointInHand(f)->UserTexts : nullptr;
    case TSection::Lines:
        return LineInHand(f) ? &LineInHand(f)->UserTexts : nullptr;
    case TSection::Polygons:
        return PolygonInHand(f) ? &PolygonInHand(f)->UserTexts : nullptr;
    default:
        return nullptr;
    }
}

// A byte field keeps the low eight bits of the integer, as the records store it.
std::uint8_t ToByte(const QString& s) { return static_cast<std::uint8_t>(StrToInt(s) & 0xFF); }

void ReadPair(QStringView s, Extended& x, Extended& y)
{
    if (ShortStringToXY(s, x, y))
        return;
    Extended px = 0;
    Extended py = 0;
    // A first number that is no number gives false: the element must not keep the
    // coordinates of an earlier line, so the read ends as for any bad value.
    if (!StringToXY(s.toString(), px, py))
        throw Exception(QStringLiteral("Не получается преобразовать строку в два вещественных числа"));
    x = px;
    y = py;
}

bool TPlanFileReader::Read(const QString& fileName)
{
    const QString path = FindExistingPath(fileName);
    QFile file(path.isEmpty() ? fileName : path);
    if (!file.open(QIODevice::ReadOnly))
        throw EUserError(PlanNotReadCaption,
                         QStringLiteral("Не удается открыть файл плана \"%1\": %2\r"
                                        "Проверьте, что файл есть и его можно читать.")
                             .arg(fileName, file.errorString()));
    // Anything else read as a plan would pour message boxes over the user, or read as
    // an empty plan that a save would then write over a real file. Looked at before
    // the file is read, so that a large file of another kind is not read whole.
    const QByteArray head = file.peek(PlanFileHeader.size() + 1);
    qsizetype firstEnd = 0;
    while (firstEnd < head.size() && head[firstEnd] != '\r' && head[firstEnd] != '\n')
        ++firstEnd;
    if (DecodeCodePage(head.left(firstEnd)) != PlanFileHeader)
        throw EUserError(PlanNotReadCaption,
                         QStringLiteral("Файл \"%1\" не является файлом плана: его первая строка "
                                        "не \"%2\"\rВыберите файл плана.")
                             .arg(fileName, PlanFileHeader));

    if (!ReplacePlan)
        for (int i = 0; i < Map.Pages.GetCount(); ++i)
            if (!PlanSheets.contains(Map.Pages.At(i)->Name))
                PlanSheets.insert(Map.Pages.At(i)->Name, i);

    const int size = static_cast<int>(std::min<qint64>(file.size(), INT_MAX));
    const TReadingBar bar(Ui, size);
    Bar = &bar.Setup;

    try {
        // The file is read a block at a time, so that only one block and the tree being
        // built are in memory, never the whole file beside the tree. A line that goes
        // on past a block waits, with the bytes after it, for the next one.
        // A file smaller than a block takes a block of its own size.
        const qint64 blockSize = std::clamp<qint64>(file.size() + 1, 4096, 1 << 20);
        QByteArray block;
        // The unfinished line kept from one block is read on with at least half a block,
        // so that the block's storage stays as it is unless a line is longer than a block.
        block.reserve(blockSize + blockSize / 2);
        qsizetype kept = 0;       // bytes of an unfinished line at the start of block
        bool skipLf = false;      // a CR ended the last block's last line: an LF after it belongs to it
        for (;;) {
            const qint64 want = std::max<qint64>(blockSize - kept, blockSize / 2);
            block.resize(kept + want);
            const qint64 got = file.read(block.data() + kept, want);
            if (got < 0 || file.error() != QFileDevice::NoError)
                throw EUserError(PlanNotReadCaption,
                                 QStringLiteral("Ошибка чтения файла плана \"%1\": %2\r"
                                                "План не изменен. Скопируйте файл на исправный "
                                                "диск и откройте его снова.")
                                     .arg(fileName, file.errorString()));
            const bool last = got == 0;
            const qsizetype n = kept + got;
            const char* data = block.constData();
            qsizetype start = 0;
            if (skipLf && n > 0) {
                if (data[0] == '\n')
                    start = 1;
                skipLf = false;
            }
            while (start < n) {
                // The bytes kept from the last block hold no line end: not looked at again.
                qsizetype end = std::max(start, kept);
                while (end < n && data[end] != '\r' && data[end] != '\n')
                    ++end;
                if (end == n && !last)
                    break;   // the line goes on in the next block
                // CR LF, a lone LF and a lone CR each end a line: information text holds
                // its line breaks as lone CRs.
                qsizetype next = end;
                if (next < n) {
                    if (data[next] == '\r' && next + 1 == n && !last)
                        skipLf = true;   // whether an LF follows shows in the next block
                    next += (data[next] == '\r' && next + 1 < n && data[next + 1] == '\n') ? 2 : 1;
                }
                CountCharacters(end - start);
                ++LineNo;
                if (end == start) {
                    if (const TFrame* top = Top(); top && top->Kind == TSection::Info)
                        InfoEndedByBreak = true;
                } else {
                    // The writer never writes a NUL: a line holding one is damage, even
                    // where the rest of it reads.
                    if (std::memchr(data + start, 0, static_cast<std::size_t>(end - start)))
                        ++Skipped;
                    DecodeLine(data + start, end - start);
                    try {
                        Dispatch(Line);
                    } catch (const Exception& e) {
                        throw BadPlanLine(e.Message, LineNo, fileName);
                    }
                }
                start = next;
                kept = 0;
            }
            if (last)
                break;
            kept = n - start;
            std::memmove(block.data(), data + start, static_cast<std::size_t>(kept));
        }
        file.close();
    } catch (const TReadCancelled&) {
        return false;
    }
    if (Faults > MaxShownFaults)
        Ui.ShowMsg(FaultCaption, QStringLiteral("Еще не показанных нарушений в структуре файла: %1 "
                                                "(последнее в строке %2)")
                                     .arg(Faults - MaxShownFaults)
                                     .arg(LastHiddenFault));
    // The writer closes every section it opens: a file that ends inside one was cut
    // short, and what it still holds is not the plan that was saved.
    if (!Stack.empty()) {
        QStringList open;
        for (const TFrame& frame : Stack)
            open.append(frame.Tag);
        if (MismatchLine > 0)
            throw EUserError(PlanNotReadCaption,
                             QStringLiteral("Файл плана \"%1\" поврежден: метка конца раздела %2 "
                                            "в строке %3 не соответствует открытому разделу %4, "
                                            "и разделы %5 остались незакрытыми\r"
                                            "План не изменен. Откройте другую копию плана или "
                                            "исправьте строку %3 в текстовом редакторе.")
                                .arg(fileName, MismatchEnd)
                                .arg(MismatchLine)
                                .arg(MismatchOpen, open.join(QStringLiteral(", "))));
        throw EUserError(PlanNotReadCaption,
                         QStringLiteral("Файл плана \"%1\" оборван: после последней строки (%2) "
                                        "остались незакрытыми разделы %3\r"
                                        "Файл записан не до конца (прервано копирование или "
                                        "запись, переполнен диск). План не изменен. Откройте "
                                        "полную копию плана.")
                            .arg(fileName)
                            .arg(LineNo)
                            .arg(open.join(QStringLiteral(", "))));
    }

    ApplyOpenFilter();
    LoadRastrs();
    Commit();
    Map.ReadSkipped = Faults + Skipped;
    return true;
}

void TPlanFileReader::Dispatch(const QString& line)
{
    const QChar c = line[0];
    const bool structural = c == QLatin1Char('{') || c == QLatin1Char('}') ||
                            c == QLatin1Char('[') || c == QLatin1Char(']');
    // Inside a section the format does not know (or one standing where none may) the
    // lines act on nothing: a plan in another code page reads wholly so.
    if (const TFrame* top = Top(); top && top->Kind == TSection::Other && !structural)
        ++Skipped;
    switch (c.unicode()) {
    case u'{':
    case u'}':
    case u'[':
    case u']':
        if (line.size() != 4) {
            Fault(QStringLiteral("строка метки раздела (группы) должна иметь 4 символа!") +
                  Ignored(line));
            return;
        }
        if (c == QLatin1Char('{') || c == QLatin1Char('['))
            Open(line.mid(1), c == QLatin1Char('['));
        else
            Close(QStringView(line).mid(1));
        return;
    case u'|':
        if (line.size() < 5) {
            Fault(QStringLiteral("строка метки одиночного элемента должна иметь не менее 5 символов!") +
                  Ignored(line));
            return;
        }
        FieldLine(QStringView(line).mid(1, 3), line.mid(5));
        return;
    case u'@':
        ObjectStart(line.mid(1));
        return;
    case u'$':
        PairLine(QStringView(line).mid(1));
        return;
    case u'#':
        return;   // an object ends when the next one starts
    default:
        if (const TFrame* top = Top(); top && top->Kind == TSection::Info) {
            Info += UnescapeInfoLine(line);
            Info += QLatin1Char('\r');
            InfoEndedByBreak = false;
        } else if (!top && LineNo > 1) {
            ++Skipped;   // outside every section only the header stands
        }
        return;
    }
}

void TPlanFileReader::Open(const QString& tag, bool inner)
{
    if (static_cast<int>(Stack.size()) >= MaxOpenSections) {
        Fault(QStringLiteral("путь по разделам файла превышает 20 элементов!") + AtLine());
        return;
    }
    TFrame frame;
    frame.Tag = tag;
    frame.Inner = inner;
    const TFrame* outer = Top();
    const TSection outerKind = outer ? outer->Kind : TSection::Other;
    if (outer && outer->Dead) {
        frame.Dead = true;   // its enclosing section was reported already
        Stack.push_back(frame);
        return;
    }
    if (!SectionAllowed(tag, inner, outer)) {
        Fault(QStringLiteral("раздел %1%2 не может стоять %3! Его строки будут игнорированы")
                  .arg(inner ? QLatin1Char('[') : QLatin1Char('{'))
                  .arg(tag)
                  .arg(outer ? QStringLiteral("в разделе ") + outer->Tag : QStringLiteral("вне разделов")) +
              AtLine());
        frame.Dead = true;
        Stack.push_back(frame);
        return;
    }
    if (!KnownTag(tag))
        ++Skipped;   // whatever such a section held, the plan does not

    if (inner) {
        // One inner object of the object in hand of the enclosing section.
        if (IsTag(tag, u"ТЕК")) {
            frame.Kind = TSection::Texts;
            if (outer && outerKind == TSection::Points && PointInHand(*outer))
                frame.Texts = &PointInHand(*outer)->InnerTexts;
            else if (outer && outerKind == TSection::Lines && LineInHand(*outer))
                frame.Texts = &LineInHand(*outer)->InnerTexts;
            else if (outer && outerKind == TSection::Polygons && PolygonInHand(*outer))
                frame.Texts = &PolygonInHand(*outer)->InnerTexts;
        } else if (IsTag(tag, u"ТОЧ")) {
            frame.Kind = TSection::Points;
            if (outer && outerKind == TSection::Lines && LineInHand(*outer) &&
                LineInHand(*outer)->Nodes.Item)
                frame.Points = &LineInHand(*outer)->Nodes.Item->NodePoints;
            else if (outer && outerKind == TSection::Polygons && PolygonInHand(*outer))
                frame.Points = &PolygonInHand(*outer)->InnerPoints;
        } else if (IsTag(tag, u"ЛИН")) {
            frame.Kind = TSection::Lines;
            if (outer && outerKind == TSection::Polygons && PolygonInHand(*outer))
                frame.Lines = &PolygonInHand(*outer)->InnerLines;
        }
        Stack.push_back(frame);
        return;
    }

    if (IsTag(tag, u"ИНФ")) {
        frame.Kind = TSection::Info;
        InfoEndedByBreak = false;
    } else if (IsTag(tag, u"ЛСТ")) {
        frame.Kind = TSection::Sheet;
    } else if (IsTag(tag, u"СЛО")) {
        frame.Kind = TSection::Layer;
    } else if (IsTag(tag, u"РАС")) {
        frame.Kind = TSection::Rastrs;
        if (Sheet())
            frame.Rastrs = &Sheet()->Rastrs;
        else
            Fault(QStringLiteral("перед разделом растров не создано ни одного листа!") + AtLine());
    } else if (IsTag(tag, u"ТЕК") || IsTag(tag, u"ТОЧ") || IsTag(tag, u"ЛИН") ||
               IsTag(tag, u"ПОЛ")) {
        RGLayer* layer = Layer();
        QString kind;
        if (IsTag(tag, u"ТЕК")) {
            frame.Kind = TSection::Texts;
            frame.Texts = layer ? &layer->Texts : nullptr;
            kind = QStringLiteral("текстовых");
        } else if (IsTag(tag, u"ТОЧ")) {
            frame.Kind = TSection::Points;
            frame.Points = layer ? &layer->Points : nullptr;
            kind = QStringLiteral("точечных");
        } else if (IsTag(tag, u"ЛИН")) {
            frame.Kind = TSection::Lines;
            frame.Lines = layer ? &layer->Lines : nullptr;
            kind = QStringLiteral("линейных");
        } else {
            frame.Kind = TSection::Polygons;
            frame.Polygons = layer ? &layer->Polygons : nullptr;
            kind = QStringLiteral("площадных");
        }
        if (!layer)
            Fault(QStringLiteral("перед разделом %1 объектов не создано ни одного слоя!").arg(kind) +
                  AtLine());
    } else if (IsTag(tag, u"ВПО")) {
        frame.Kind = TSection::Hole;
        if (outer && outerKind == TSection::Polygons && PolygonInHand(*outer)) {
            RGPolygon* polygon = PolygonInHand(*outer);
            polygon->Holes.AddItem();
            frame.Hole = polygon->Holes.Item;
        }
    } else if (IsTag(tag, u"сти")) {
        frame.Kind = TSection::Style;
        if (outer && outerKind == TSection::Texts && TextInHand(*outer)) {
            RGText* text = TextInHand(*outer);
            text->OwnStyle = std::make_unique<TUserStyle>();
            frame.Style = text->OwnStyle.get();
        }
    } else if (IsTag(tag, u"нап")) {
        frame.Kind = TSection::Caption;
        if (TUserTexts* captions = outer ? CaptionsInHand(*outer) : nullptr) {
            captions->AddItem();
            frame.Caption = captions->Item;
        }
    } else if (IsTag(tag, u"нау")) {
        if (outer && outerKind == TSection::Lines) {
            frame.Kind = TSection::LineNodeBlock;
            if (RGLine* line = LineInHand(*outer))
                frame.LineNode = line->Nodes.Item;
        } else if (outer && outerKind == TSection::Polygons) {
            frame.Kind = TSection::PolygonNodeBlock;
            if (RGPolygon* polygon = PolygonInHand(*outer))
                frame.PolygonNode = polygon->Nodes.Item;
        } else if (outer && outerKind == TSection::Hole) {
            frame.Kind = TSection::PolygonNodeBlock;
            if (outer->Hole)
                frame.PolygonNode = outer->Hole->Nodes.Item;
        }
    } else if (IsTag(tag, u"фил")) {
        frame.Kind = TSection::Filter;
        frame.Rastr = outer ? RastrInHand(*outer) : nullptr;
    }
    Stack.push_back(frame);
}

// The lists of an object are compacted once the object is whole, never while its
// inner objects are still being added: compacting at every inner object's end, then
// growing again, made an object of many inner objects read in quadratic time.
void TPlanFileReader::CompactObject(const TFrame& f)
{
    if (RGPoint* point = PointInHand(f))
        point->InnerTexts.Compact();
    if (RGLine* line = LineInHand(f)) {
        line->Nodes.Compact();
        if (line->Nodes.Item)
            line->Nodes.Item->NodePoints.Compact();
        line->InnerTexts.Compact();
    }
    if (RGPolygon* polygon = PolygonInHand(f)) {
        polygon->Nodes.Compact();
        polygon->Holes.Compact();
        polygon->InnerTexts.Compact();
        polygon->InnerPoints.Compact();
        polygon->InnerLines.Compact();
    }
}

void TPlanFileReader::CompactFrame(const TFrame& f)
{
    CompactObject(f);
    if (f.Hole)
        f.Hole->Nodes.Compact();
    // An inner section is one object of its owner's list, which goes on growing: the
    // owner compacts it when it is whole.
    if (f.Inner)
        return;
    if (f.Texts)
        f.Texts->Compact();
    if (f.Points)
        f.Points->Compact();
    if (f.Lines)
        f.Lines->Compact();
    if (f.Polygons)
        f.Polygons->Compact();
}

void TPlanFileReader::Close(QStringView tag)
{
    if (Stack.empty()) {
        Fault(QStringLiteral("количество меток начала раздела меньше чем количесво меток конца раздела!") +
              AtLine());
        return;
    }
    if (Stack.back().Tag != tag) {
        if (MismatchLine == 0) {
            MismatchLine = LineNo;
            MismatchOpen = Stack.back().Tag;
            MismatchEnd = tag.toString();
        }
        Fault(QStringLiteral("метка начала раздела ") + Stack.back().Tag +
              QStringLiteral(" не соответствует метке конца раздела ") + tag.toString() +
              QStringLiteral(" !") + AtLine());
        return;
    }
    // The writer puts the text's own last line break before the line end of its last
    // line, which leaves an empty line before the section's end; without that empty
    // line the text ended without a break, and keeps ending so.
    if (Stack.back().Kind == TSection::Info && !InfoEndedByBreak && Info.endsWith(QLatin1Char('\r')))
        Info.chop(1);
    CompactFrame(Stack.back());
    Stack.pop_back();
}

void TPlanFileReader::ObjectStart(const QString& value)
{
    TFrame* top = Top();
    if (!top)
        return;
    const TOpenFilter& filter = Map.OpenFilter;
    switch (top->Kind) {
    case TSection::Rastrs:
        if (top->Rastrs) {
            top->Rastrs->AddItem();
            top->Rastrs->Item->FileName = value;
            FirstCorner = true;
        }
        return;
    case TSection::Texts:
        if (top->Texts) {
            top->Texts->AddItem();
            top->Texts->Item->Text = value;
        }
        return;
    case TSection::Points:
        if (top->Points) {
            CompactObject(*top);
            top->Points->AddItem();
            top->Points->Item->Semantics = filter.ReplacePoint != 0 ? filter.PointSemantics : value;
        }
        return;
    case TSection::Lines:
        if (top->Lines) {
            CompactObject(*top);
            top->Lines->AddItem();
            top->Lines->Item->Semantics = filter.ReplaceLine != 0 ? filter.LineSemantics : value;
        }
        return;
    case TSection::Polygons:
        if (top->Polygons) {
            CompactObject(*top);
            top->Polygons->AddItem();
            top->Polygons->Item->Semantics =
                filter.ReplacePolygon != 0 ? filter.PolygonSemantics : value;
        }
        return;
    default:
        return;
    }
}

void TPlanFileReader::PairLine(QStringView value)
{
    TFrame* top = Top();
    if (!top)
        return;
    switch (top->Kind) {
    case TSection::Rastrs:
        if (RGRastr* rastr = RastrInHand(*top)) {
            TGeoPoint& corner = FirstCorner ? rastr->BottomLeft : rastr->TopRight;
            ReadPair(value, corner.X, corner.Y);
            FirstCorner = false;
        }
        return;
    case TSection::Texts:
        if (RGText* text = TextInHand(*top))
            ReadPair(value, text->Position.X, text->Position.Y);
        return;
    case TSection::Points:
        if (RGPoint* point = PointInHand(*top))
            ReadPair(value, point->Position.X, point->Position.Y);
        return;
    case TSection::Lines:
        if (RGLine* line = LineInHand(*top)) {
            TGeoPoint p;
            ReadPair(value, p.X, p.Y);
            if (line->Nodes.Item)
                line->Nodes.Item->NodePoints.Compact();   // the node before is whole
            line->Nodes.AddItem();
            line->Nodes.Item->Position = p;
        }
        return;
    case TSection::Polygons:
        if (RGPolygon* polygon = PolygonInHand(*top)) {
            TGeoPoint p;
            ReadPair(value, p.X, p.Y);
            polygon->Nodes.AddItem();
            polygon->Nodes.Item->Position = p;
        }
        return;
    case TSection::Hole:
        if (top->Hole) {
            TGeoPoint p;
            ReadPair(value, p.X, p.Y);
            top->Hole->Nodes.AddItem();
            top->Hole->Nodes.Item->Position = p;
        }
        return;
    default:
        return;
    }
}

void TPlanFileReader::FieldLine(QStringView tag, const QString& value)
{
    TFrame* top = Top();
    if (!top)
        return;
    const auto is = [&tag](const char16_t* t) { return IsTag(tag, t); };

    switch (top->Kind) {
    case TSection::Sheet:
        if (is(u"имя"))
            NameSheet(value);
        else if (is(u"вид") && Sheet())
            Sheet()->Visible = ToByte(value);
        return;
    case TSection::Layer:
        if (is(u"имя") && Sheet())
            NameLayer(value);
        else if (is(u"вид") && Layer())
            Layer()->Visible = ToByte(value);
        return;
    case TSection::Rastrs:
    case TSection::Filter: {
        RGRastr* rastr = RastrInHand(*top);
        if (!rastr)
            return;
        if (is(u"вид") && top->Kind == TSection::Rastrs) {
            rastr->Visible = ToByte(value);
        } else if (is(u"заг")) {
            rastr->LoadOnOpen = ToByte(value);
        } else if (is(u"фил")) {
            rastr->FilterName = value;
            rastr->FilterOn = 1;
        } else if (is(u"ярк") || is(u"кра") || is(u"зел") || is(u"син")) {
            const std::uint8_t v = ToByte(value);
            (is(u"ярк") ? rastr->Brightness
                        : is(u"кра") ? rastr->Red : is(u"зел") ? rastr->Green : rastr->Blue) = v;
            rastr->FilterOn = 1;
        }
        return;
    }
    case TSection::Texts:
        if (RGText* text = TextInHand(*top)) {
            if (is(u"сти"))
                text->StyleName = value;
            else if (is(u"кор"))
                text->SizeFactor = StrToFlt(value);
            else if (is(u"пов"))
                text->Angle = StrToInt(value);
        }
        return;
    case TSection::Style:
        if (TUserStyle* style = top->Style) {
            if (is(u"шри"))
                style->FontName = value;
            else if (is(u"цве"))
                style->Color = StrToInt(value);
            else if (is(u"раз"))
                style->Size = StrToFlt(value);
            else if (is(u"стш") && value.size() == 4)
                style->FontStyle = StrToFontStyles(value);
        }
        return;
    case TSection::Caption:
        if (RUserText* caption = top->Caption) {
            if (is(u"вид"))
                caption->Show = ToByte(value);
            else if (is(u"пов"))
                caption->Angle = StrToInt(value);
            else if (is(u"дви"))
                ReadPair(value, caption->Dx, caption->Dy);
            else if (is(u"раз"))
                caption->SizeFactor = StrToFlt(value);
        }
        return;
    case TSection::Points:
        if (RGPoint* point = PointInHand(*top)) {
            if (is(u"кач"))
                point->Precision = ToByte(value);
            else if (is(u"угз"))
                point->SignAngle = StrToFlt(value);
            else if (is(u"лип"))
                point->LeaderLine = ToByte(value);
            else if (is(u"онн"))
                point->AllUserTextsFromFirst = 1;
        }
        return;
    case TSection::Lines:
        if (RGLine* line = LineInHand(*top)) {
            if (is(u"кач")) {
                line->Precision = ToByte(value);
            } else if (is(u"дли")) {
                line->OverLines.append(value);
            } else if (is(u"фап")) {
                line->StripWidth = StrToFlt(value);
                line->Strip = 1;
            } else if (RGLineNode* node = line->Nodes.Item) {
                // Two node fields stand outside a node block in older files: the node
                // type in a line of the layer, the curve flag in a polygon's inner line.
                if (is(u"тиу") && !top->Inner)
                    node->NodeType = ToByte(value);
                else if (is(u"кри") && top->Inner)
                    node->Curve = 1;
            }
        }
        return;
    case TSection::Polygons:
        if (RGPolygon* polygon = PolygonInHand(*top)) {
            if (is(u"кач"))
                polygon->Precision = ToByte(value);
            else if (is(u"двз"))
                ReadPair(value, polygon->CaptionShift.X, polygon->CaptionShift.Y);
            else if (is(u"тит"))
                polygon->CaptionAngle = StrToInt(value);
        }
        return;
    case TSection::LineNodeBlock:
        if (RGLineNodeData* node = top->LineNode) {
            if (is(u"тиу"))
                node->NodeType = ToByte(value);
            else if (is(u"кри"))
                node->Curve = 1;
            else if (is(u"поз"))
                node->SignShift = StrToFlt(value);
            else if (is(u"штр"))
                node->SegmentType = ToByte(value);
            else if (is(u"счт"))
                node->TextCounter = StrToInt(value);
            else if (is(u"инв"))
                node->InvertText = ToByte(value);
        }
        return;
    case TSection::PolygonNodeBlock:
        if (RGPolygonNode* node = top->PolygonNode) {
            if (is(u"кри"))
                node->Curve = 1;
            else if (is(u"поз"))
                node->SignShift = StrToFlt(value);
            else if (is(u"сет"))
                node->SegmentType = ToByte(value);
            else if (is(u"сес"))
                node->SegmentStyle = ToByte(value);
            else if (is(u"угл"))
                node->CornerLine = ToByte(value);
            else if (is(u"угр"))
                node->CornerPicture = ToByte(value);
        }
        return;
    default:
        return;
    }
}

bool TPlanFileReader::AskRename(QString& name, const QString& caption, const QString& text,
                                bool& all)
{
    if (InShares)
        throw TNotRegular();
    for (;;) {
        QString edited = name;
        const int answer = Ui.DublicateItem(edited, caption, text);
        switch (answer) {
        case 6:
            // An empty name is no free name: the question comes again.
            if (edited.isEmpty())
                continue;
            name = edited;
            return true;
        case 7:
            return false;
        case 9:
            all = true;
            return false;
        default:
            // Esc, the close box or no window at all: asking again would never end.
            throw TReadCancelled();
        }
    }
}

void TPlanFileReader::NameSheet(QString name)
{
    const QString caption = QStringLiteral("Лист уже существует!");
    const QString text =
        QStringLiteral("Названия листов не должны повторяться. выберете новое название:");
    for (;;) {
        // The plan's own sheets first, then those this file made.
        const int existing = ReplacePlan ? -1 : PlanSheets.value(name, -1);
        const int staged = existing < 0 ? StagedSheets.value(name, -1) : -1;
        if (existing < 0 && staged < 0) {
            Staged.AddItem();
            Staged.Item->Name = name;
            StagedSheets.insert(name, Staged.GetIndex());
            return;
        }
        if (AllSheets || !AskRename(name, caption, text, AllSheets)) {
            if (staged >= 0) {
                Staged.GoItem(staged);
                return;
            }
            if (const auto proxy = SheetProxies.find(existing); proxy != SheetProxies.end()) {
                Staged.GoItem(proxy->second);
                return;
            }
            const RGPage& into = *Map.Pages.At(existing);
            Staged.AddItem();
            Staged.Item->Name = into.Name;
            Staged.Item->Visible = into.Visible;
            SheetTarget[Staged.Item] = existing;
            SheetProxies[existing] = Staged.GetIndex();
            TSheetNames& names = LayerNames[Staged.Item];
            for (int i = 0; i < into.Layers.GetCount(); ++i)
                if (!names.PlanLayers.contains(into.Layers.At(i)->Name))
                    names.PlanLayers.insert(into.Layers.At(i)->Name, i);
            return;
        }
    }
}

void TPlanFileReader::NameLayer(QString name)
{
    const QString caption = QStringLiteral("Слой уже существует!");
    const QString text = QStringLiteral(
        "Названия слоев в одном листе не должны повторяться. выберете новое название:");
    RGPage* sheet = Sheet();
    TSheetNames& names = LayerNames[sheet];
    TGLayers& layers = sheet->Layers;
    for (;;) {
        // The layers of the plan's sheet this one stands for first, then those of this
        // sheet the file made.
        const int existing = names.PlanLayers.value(name, -1);
        const int staged = existing < 0 ? names.StagedLayers.value(name, -1) : -1;
        if (existing < 0 && staged < 0) {
            layers.AddItem();
            layers.Item->Name = name;
            names.StagedLayers.insert(name, layers.GetIndex());
            return;
        }
        if (AllLayers || !AskRename(name, caption, text, AllLayers)) {
            if (staged >= 0) {
                layers.GoItem(staged);
                return;
            }
            if (const auto proxy = names.LayerProxies.find(existing);
                proxy != names.LayerProxies.end()) {
                layers.GoItem(proxy->second);
                return;
            }
            const RGLayer& into = *Map.Pages.At(SheetTarget.at(sheet))->Layers.At(existing);
            layers.AddItem();
            layers.Item->Name = into.Name;
            layers.Item->Visible = into.Visible;
            LayerTarget[layers.Item] = existing;
            names.LayerProxies[existing] = layers.GetIndex();
            return;
        }
    }
}

// Only what this read brought in is filtered: the plan's own objects stay.
void TPlanFileReader::ApplyOpenFilter()
{
    const TOpenFilter& filter = Map.OpenFilter;
    for (const auto& sheet : Staged) {
        if (filter.LoadRastrs == 0)
            sheet->Rastrs.DeleteAll();
        for (const auto& layer : sheet->Layers) {
            if (filter.LoadTexts == 0)
                layer->Texts.DeleteAll();
            if (filter.LoadPoints == 0)
                layer->Points.DeleteAll();
            if (filter.LoadLines == 0)
                layer->Lines.DeleteAll();
            if (filter.LoadPolygons == 0)
                layer->Polygons.DeleteAll();
        }
    }
}

void TPlanFileReader::LoadRastrs()
{
    for (const auto& sheet : Staged)
        for (const auto& rastr : sheet->Rastrs) {
            if (rastr->LoadOnOpen == 0)
                continue;
            rastr->Loaded = 0;
            rastr->FilterApplied = 0;
            if (!FileExistsIgnoringCase(rastr->FileName))
                continue;
            // A picture that cannot be read stays unloaded, as a missing one does: the
            // plan itself must still open.
            const qsizetype trail = ErrorInfo ? ErrorInfo->size() : 0;
            try {
                QImage picture = ReadRastrPicture(rastr->FileName);
                const int height = picture.height();
                const int width = picture.width();
                if (rastr->FilterOn == 1)
                    picture = ApplyRasterFilter(picture, rastr->Brightness, rastr->Red, rastr->Green,
                                                rastr->Blue);
                rastr->Picture->Image = std::move(picture);
                rastr->Loaded = 1;
                rastr->FilterApplied = rastr->FilterOn == 1 ? 1 : 0;
                Map.RastrHeight = height;
                Map.RastrWidth = width;
            } catch (const Exception&) {
                rastr->Picture->Clear();
                if (ErrorInfo && ErrorInfo->size() > trail)
                    ErrorInfo->erase(ErrorInfo->begin() + trail, ErrorInfo->end());
            }
        }
}

// Every record of a list, taken out in order; taken from the back, so that a list of
// many records empties in linear time.
template <class L>
auto TakeAll(L& from)
{
    std::vector<decltype(from.Extract())> records;
    records.reserve(from.GetCount());
    while (from.GoLastItem())
        records.push_back(from.Extract());
    std::reverse(records.begin(), records.end());
    return records;
}

// Appends every record of from to to, in order.
template <class L>
void MoveAll(L& from, L& to)
{
    for (auto& record : TakeAll(from))
        to.AddItem(std::move(record));
}

void TPlanFileReader::Commit()
{
    if (ReplacePlan) {
        // Freeing a large plan takes about a third of reading it: the window need not
        // wait for it. Its renderings serve the first drawing first.
        Map.HoldReplacedSheets(TakeAll(Map.Pages));
        Map.MapProp.Info = Info;
    }
    // A merge keeps the plan's own information text: the merged file's sheets join the
    // plan, its description does not replace the plan's.
    TGPages& pages = Map.Pages;
    int lastSheet = -1;
    for (std::unique_ptr<RGPage>& sheet : TakeAll(Staged)) {
        const auto target = SheetTarget.find(sheet.get());
        if (target == SheetTarget.end()) {
            pages.AddItem(std::move(sheet));
            lastSheet = pages.GetIndex();
            continue;
        }
        // The plan's sheets keep their positions: the file's new ones go after them.
        RGPage* into = pages.At(target->second);
        lastSheet = target->second;
        into->Visible = sheet->Visible;
        MoveAll(sheet->Rastrs, into->Rastrs);
        for (std::unique_ptr<RGLayer>& layer : TakeAll(sheet->Layers)) {
            const auto layerTarget = LayerTarget.find(layer.get());
            if (layerTarget == LayerTarget.end()) {
                into->Layers.AddItem(std::move(layer));
                continue;
            }
            RGLayer* intoLayer = into->Layers.At(layerTarget->second);
            intoLayer->Visible = layer->Visible;
            MoveAll(layer->Texts, intoLayer->Texts);
            MoveAll(layer->Points, intoLayer->Points);
            MoveAll(layer->Lines, intoLayer->Lines);
            MoveAll(layer->Polygons, intoLayer->Polygons);
            into->Layers.GoItem(layerTarget->second);
        }
    }
    if (lastSheet >= 0)
        pages.GoItem(lastSheet);
}

}  // namespace

// ---- A snapshot read on every core -------------------------------------------------------

namespace {

// Where the line that begins at start ends and the next one begins, as the read loop
// splits them: CR LF, a lone LF and a lone CR each end a line.
struct TLineEnd {
    std::size_t End;
    std::size_t Next;
    bool LineFeed;
};

TLineEnd LineEndAt(const char* data, std::size_t start, std::size_t n)
{
    // Lines are short: a plain loop beats a search for each of the two ends.
    std::size_t i = start;
    while (i < n && data[i] != '\r' && data[i] != '\n')
        ++i;
    if (i == n)
        return {n, n, false};
    if (data[i] == '\n')
        return {i, i + 1, true};
    if (i + 1 < n && data[i + 1] == '\n')
        return {i, i + 2, true};
    return {i, i + 1, false};
}

// Whether a line begins at p (within the file, p > 0): after an LF, or after a CR that
// no LF follows.
bool LineStartsAt(const char* data, std::size_t p)
{
    return data[p - 1] == '\n' || (data[p - 1] == '\r' && data[p] != '\n');
}

// A line that shapes the file: a section's start or end, or an object's start.
struct TShapeLine {
    std::size_t Offset = 0;
    int Line = 0;                // its number as the messages give it
    bool FourLong = false;       // a section line must be
    char Kind = 0;               // '{', '}', '[', ']' or '@'
    std::array<char, 3> Tag{};   // of a section line, as the file holds it
};

// The tags of the sections a top-level object stands in, as the file holds them.
struct TListTags {
    TListTags()
    {
        const auto tag = [](const char16_t* text) {
            const QByteArray bytes = EncodeCodePage(QString::fromUtf16(text), TCodePage::Cp1251);
            return std::array<char, 3>{bytes[0], bytes[1], bytes[2]};
        };
        Sheet = tag(u"ЛСТ");
        Layer = tag(u"СЛО");
        Lists[0] = tag(u"ТЕК");
        Lists[1] = tag(u"ТОЧ");
        Lists[2] = tag(u"ЛИН");
        Lists[3] = tag(u"ПОЛ");
    }
    std::array<char, 3> Sheet, Layer;
    std::array<std::array<char, 3>, 4> Lists;
};

constexpr TSection ListKinds[4] = {TSection::Texts, TSection::Points, TSection::Lines, TSection::Polygons};
const char16_t* const ListTagTexts[4] = {u"ТЕК", u"ТОЧ", u"ЛИН", u"ПОЛ"};

}  // namespace

// One share of a list's records, parsed on a worker into lists of its own.
struct TPlanFileReader::TShare {
    int List = 0;                       // 0 texts, 1 points, 2 lines, 3 polygons
    std::size_t Start = 0;
    std::size_t End = 0;
    int FirstLine = 0;
    int EndLine = 0;                    // the number of the line at End
    std::vector<std::size_t> Records;   // where each record begins
    TGTexts Texts;
    TGPoints Points;
    TGLines Lines;
    TGPolygons Polygons;
    int State = 0;                      // 0 being read, 1 read, 2 not as the writer writes it
    Int64 Characters = 0;               // of its lines, their ends not counted
};

void TPlanFileReader::DispatchLines(const char* data, std::size_t from, std::size_t to, int lineNo)
{
    while (from < to) {
        const TLineEnd e = LineEndAt(data, from, to);
        LineNo = lineNo;
        if (e.LineFeed)
            ++lineNo;
        if (e.End == from) {
            if (const TFrame* top = Top(); top && top->Kind == TSection::Info)
                InfoEndedByBreak = true;
        } else {
            if (std::memchr(data + from, 0, e.End - from))
                throw TNotRegular();
            CountCharacters(Int64(e.End - from));
            DecodeLine(data + from, qsizetype(e.End - from));
            Dispatch(Line);
        }
        from = e.Next;
    }
}

void TPlanFileReader::ReadShare(TShare& share, const char* data, const TSnapshotBase* base)
{
    InShares = true;
    TFrame frame;
    frame.Tag = QString::fromUtf16(ListTagTexts[share.List]);
    frame.Kind = ListKinds[share.List];
    switch (share.List) {
    case 0:
        frame.Texts = &share.Texts;
        break;
    case 1:
        frame.Points = &share.Points;
        break;
    case 2:
        frame.Lines = &share.Lines;
        break;
    default:
        frame.Polygons = &share.Polygons;
        break;
    }
    Stack.push_back(frame);
    DispatchLines(data, share.Start, share.End, share.FirstLine);
    if (Stack.size() != 1 || Skipped > 0)
        throw TNotRegular();
    CompactObject(Stack.back());   // the last record, as the next one's start would
    share.Characters = Characters;
    const auto note = [&](auto& list) {
        if (list.GetCount() != int(share.Records.size()))
            throw TNotRegular();
        for (std::size_t i = 0; base && i < share.Records.size(); ++i) {
            const std::size_t at = share.Records[i];
            const std::size_t end = i + 1 < share.Records.size() ? share.Records[i + 1] : share.End;
            NoteRecordRead(*list.At(int(i)), data + at, at, end - at, base->Id);
        }
    };
    switch (share.List) {
    case 0:
        note(share.Texts);
        break;
    case 1:
        note(share.Points);
        break;
    case 2:
        note(share.Lines);
        break;
    default:
        note(share.Polygons);
        break;
    }
}

bool TPlanFileReader::ReadInShares(const QString& fileName, TSnapshotBase* base)
{
    InShares = true;
    const QString path = FindExistingPath(fileName);
    if (path.isEmpty())
        return false;
    struct TFile {
        int Fd = -1;
        ~TFile()
        {
            if (Fd >= 0)
                ::close(Fd);
        }
    } file;
    file.Fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (file.Fd < 0 || fstat(file.Fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        info.st_size > (qint64(1) << 31))
        return false;
    const std::size_t n = std::size_t(info.st_size);
    // The file's bytes in pages of their own, given back as the records read from them
    // join the plan: the plan read grows as the file goes.
    struct TBytes {
        char* Data = nullptr;
        std::size_t Size = 0;
        std::size_t Released = 0;
        explicit TBytes(std::size_t n) : Size(n)
        {
            void* pages = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            Data = pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
        }
        ~TBytes()
        {
            if (Data)
                ::munmap(Data, Size);
        }
        // The whole pages before end are read no more.
        void ReleaseBefore(std::size_t end)
        {
            const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
            const std::size_t to = end / page * page;
            if (to > Released && ::madvise(Data + Released, to - Released, MADV_DONTNEED) == 0)
                Released = to;
        }
    } bytes(n);
    if (!bytes.Data)
        return false;
    char* data = bytes.Data;

    // The file read and its shaping lines found, a part on each core.
    const std::size_t parts = std::min<std::size_t>(PlanShareThreads(), std::max<std::size_t>(1, n >> 16));
    const auto partStart = [&](std::size_t i) { return n / parts * i; };
    std::vector<char> readFailed(parts, 0);
    RunShared(parts, [&](std::size_t i) {
        std::size_t at = partStart(i);
        const std::size_t end = i + 1 == parts ? n : partStart(i + 1);
        while (at < end) {
            const ssize_t got = ::pread(file.Fd, data + at, end - at, off_t(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                readFailed[i] = 1;
                return;
            }
            at += std::size_t(got);
        }
    });
    if (std::find(readFailed.begin(), readFailed.end(), 1) != readFailed.end())
        return false;
    struct TPartLines {
        std::vector<TShapeLine> Lines;
        int LineFeeds = 0;
        bool Nul = false;
    };
    std::vector<TPartLines> found(parts);
    RunShared(parts, [&](std::size_t i) {
        TPartLines& part = found[i];
        std::size_t at = partStart(i);
        const std::size_t end = i + 1 == parts ? n : partStart(i + 1);
        part.Nul = std::memchr(data + at, 0, end - at) != nullptr;
        while (at > 0 && at < end && !LineStartsAt(data, at))
            ++at;
        while (at < end) {
            const TLineEnd e = LineEndAt(data, at, n);
            const char c = data[at];
            if (e.End > at && (c == '{' || c == '}' || c == '[' || c == ']' || c == '@')) {
                TShapeLine line;
                line.Offset = at;
                line.Line = part.LineFeeds;
                line.Kind = c;
                line.FourLong = e.End - at == 4;
                if (line.FourLong)
                    line.Tag = {data[at + 1], data[at + 2], data[at + 3]};
                part.Lines.push_back(line);
            }
            part.LineFeeds += e.LineFeed ? 1 : 0;
            at = e.Next;
        }
    });
    // The file is as the writer writes it up to here: the header first, no NUL.
    {
        const TLineEnd first = LineEndAt(data, 0, n);
        if (DecodeCodePage(QByteArray::fromRawData(data, qsizetype(first.End))) != PlanFileHeader)
            return false;
    }
    for (const TPartLines& part : found)
        if (part.Nul)
            return false;

    // The records of every list of every layer, cut into shares of about as many lines.
    static const TListTags tags;
    std::vector<std::unique_ptr<TShare>> shares;
    {
        struct TOpen {
            char Kind;
            std::array<char, 3> Tag;
        };
        std::vector<TOpen> open;
        TShare* current = nullptr;
        const auto end = [&](const TShapeLine& at) {
            if (current) {
                current->End = at.Offset;
                current->EndLine = at.Line;
                current = nullptr;
            }
        };
        int lineFeeds = 0;
        for (TPartLines& part : found) {
            for (TShapeLine& line : part.Lines) {
                line.Line += lineFeeds + 1;
                switch (line.Kind) {
                case '{':
                case '[':
                    if (!line.FourLong || open.size() >= std::size_t(MaxOpenSections))
                        return false;
                    open.push_back({line.Kind, line.Tag});
                    break;
                case '}':
                case ']':
                    if (!line.FourLong || open.empty() || open.back().Tag != line.Tag)
                        return false;
                    if (open.size() == 3)
                        end(line);   // the list ends
                    open.pop_back();
                    break;
                default: {
                    if (open.size() != 3)
                        break;   // inside a record, or outside every list
                    const auto list = std::find(tags.Lists.begin(), tags.Lists.end(), open[2].Tag);
                    if (open[0].Kind != '{' || open[0].Tag != tags.Sheet || open[1].Kind != '{' ||
                        open[1].Tag != tags.Layer || open[2].Kind != '{' || list == tags.Lists.end()) {
                        end(line);   // read here, line by line
                        break;
                    }
                    if (current && int(current->Records.size()) >= PlanShareRecords(list - tags.Lists.begin() < 2))
                        end(line);
                    if (!current) {
                        shares.push_back(std::make_unique<TShare>());
                        current = shares.back().get();
                        current->List = int(list - tags.Lists.begin());
                        current->Start = line.Offset;
                        current->FirstLine = line.Line;
                    }
                    current->Records.push_back(line.Offset);
                    break;
                }
                }
            }
            lineFeeds += part.LineFeeds;
        }
        if (current)
            return false;   // a list left open: the plain read says so
    }
    found.clear();

    const int size = static_cast<int>(std::min<std::size_t>(n, INT_MAX));
    const TReadingBar bar(Ui, size);
    Bar = &bar.Setup;

    // The shares are read on the workers, in order, while this thread reads the lines
    // between them and takes each share's records into its list as soon as it is read.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable changed;
    const auto work = [&] {
        const TThreadTrail trail;
        for (std::size_t i = next++; i < shares.size() && !stop.load(); i = next++) {
            int state = 1;
            try {
                TPlanFileReader reader(Map, true);
                reader.ReadShare(*shares[i], data, base);
            } catch (...) {
                state = 2;
            }
            {
                const std::lock_guard<std::mutex> hold(lock);
                shares[i]->State = state;
            }
            changed.notify_all();
        }
    };
    struct TWorkers {
        std::vector<std::thread> Threads;
        std::atomic<bool>& Stop;
        ~TWorkers()
        {
            Stop.store(true);
            for (std::thread& t : Threads)
                t.join();
        }
    } workers{{}, stop};
    for (std::size_t t = 0; t < std::min(shares.size(), PlanShareThreads()); ++t)
        workers.Threads.emplace_back(work);

    try {
        std::size_t at = 0;
        int lineNo = 1;
        for (const std::unique_ptr<TShare>& share : shares) {
            DispatchLines(data, at, share->Start, lineNo);
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return share->State != 0; });
            }
            TFrame* top = Top();
            if (share->State != 1 || !top || top->Inner || top->Kind != ListKinds[share->List])
                return false;
            const auto take = [](auto& from, auto* into) {
                if (!into)
                    throw TNotRegular();
                for (auto& record : TakeAll(from))
                    into->AddItem(std::move(record));
            };
            switch (share->List) {
            case 0:
                take(share->Texts, top->Texts);
                break;
            case 1:
                take(share->Points, top->Points);
                break;
            case 2:
                take(share->Lines, top->Lines);
                break;
            default:
                take(share->Polygons, top->Polygons);
                break;
            }
            at = share->End;
            // Every byte before this share's end is read: those of the shares after it
            // lie beyond.
            bytes.ReleaseBefore(at);
            lineNo = share->EndLine;
            CountCharacters(share->Characters);
        }
        DispatchLines(data, at, n, lineNo);
    } catch (...) {
        return false;
    }
    if (!Stack.empty() || Skipped > 0 || Faults > 0)
        return false;

    ApplyOpenFilter();
    LoadRastrs();
    Commit();
    Map.ReadSkipped = 0;
    if (base)
        base->Hold(std::exchange(file.Fd, -1), n);
    return true;
}

namespace {
std::atomic<bool> PlanReadInShares{true};
}  // namespace

void SetPlanReadInShares(bool on) { PlanReadInShares.store(on); }

bool TGeoMap::ReadDataFromFile(const QString& FileName, bool ReplacePlan)
{
    TTrailGuard guard("GeoMap",
                      "function TGeoMap.ReadDataFromFile(const FileName:String; const "
                      "LayerAutoDetect:boolean; const LayerName:string):boolean;",
                      TrailArg("FileName", FileName));
    // A plan opened in place of the one on hand is read on every core; a file not as the
    // writer writes it gives that up early and is read line by line, and a merge is
    // always read so, for its questions. A snapshot of this document is kept as the file
    // the next snapshot copies its unchanged records from. The user's own file is not:
    // another program may write into it in place while an edit's snapshot is still to
    // copy from it.
    if (ReplacePlan && PlanReadInShares.load()) {
        std::shared_ptr<TSnapshotBase> base;
        if (QFileInfo(FileName).absolutePath() == QFileInfo(SnapshotFolder()).absoluteFilePath())
            base = std::make_shared<TSnapshotBase>(FileName, DecimalSeparator);
        bool read = false;
        try {
            read = TPlanFileReader(*this, true).ReadInShares(FileName, base.get());
        } catch (...) {
            read = false;   // out of memory or threads: the read line by line says what
        }
        if (read) {
            if (base)
                SnapshotBase = std::move(base);
            return true;
        }
    }
    return TPlanFileReader(*this, ReplacePlan).Read(FileName);
}
