// The classifier files of the folder "Семантика": the standard classifier, the value
// lists, the work semantics, the topocodes, the exclusions and the synonyms.
// Every reader fills temporaries and hands them over only when the whole file (or the
// whole group of files) was read; every writer encodes everything first and then
// replaces each file through a temporary file.
#include "semantics/codec/SemCodec.h"

#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "foundation/DelphiFormat.h"
#include "foundation/GeoServ.h"
#include "platform/FileLookup.h"
#include "foundation/TextFiles.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/signs/Symbols.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>
#include <vector>

namespace {

const char* const Module = "ModuleName: SemCodec";

// Lines of a classifier file; a missing file raises missingMessage. A lone CR ends a
// line, as on the platform the files come from: read as part of a value, it could never
// be written back, and every later save of the classifier would be refused.
QStringList ReadLines(const QString& path, const QString& missingMessage)
{
    // Existence is checked here so that a missing file raises the caller's own message;
    // LoadSynonyms passes an empty one because it checks existence itself first.
    if (!QFile::exists(path))
        throw Exception(missingMessage);
    return ReadTextFileLines(path, true);
}

// One file to be written: its path and its bytes, checked before anything is written.
struct TPendingFile {
    QString Path;
    QByteArray Bytes;
};

// Encoding is done here, before anything is written, so that a line that cannot be encoded throws
// while every file of the group is still untouched on disk.
TPendingFile Encode(const QString& path, const QStringList& lines)
{
    return {path, EncodeTextFileLines(path, lines)};
}

void WriteAll(const std::vector<TPendingFile>& files)
{
    // WriteFileBytes is reached only after every file of the group has been encoded; the files are
    // then replaced one by one in the order they were collected.
    for (const TPendingFile& f : files)
        WriteFileBytes(f.Path, f.Bytes);
}

// Moves every record of from to the end of to, in order; from is left empty.
template <class L>
void TakeRecords(L& from, L& to)
{
    // Records are taken off the back of from one at a time, into owning pointers of the type that
    // the list's Item cursor points to; GoLastItem returns false once from is empty, which ends
    // the loop.
    std::vector<std::unique_ptr<std::remove_pointer_t<decltype(from.Item)>>> records;
    records.reserve(from.GetCount());
    while (from.GoLastItem())
        records.push_back(from.Extract());
    // The reverse walk restores the original order: from A, B, C the vector holds C, B, A, and to
    // receives A, B, C.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        to.AddItem(std::move(*it));
}

template <class L>
void ReplaceRecords(L& from, L& to)
{
    // This clears the live table only after the fresh one has parsed completely, so a parse that
    // throws never reaches it.
    to.DeleteAll();
    TakeRecords(from, to);
}

QString LineRef(const QString& path, int index)
{
    return QStringLiteral(" (файл ") + path + QStringLiteral(", строка ") + QString::number(index + 1) +
           u')';
}

// A code of a classifier file, refused outside 0..highest so that a save never writes it
// back as another code.
int ReadCode(const QString& line, int highest, const QString& path, int index)
{
    int v = 0;
    if (!TryStrToInt(line, v))
        throw Exception(QStringLiteral("\"") + line + QStringLiteral("\" не является целым числом") +
                        LineRef(path, index));
    // With highest 999, a line "1000" or "-1" throws here. ParseWork passes 99 for С and extended
    // kinds, so "120" is refused there although it is valid for М.
    if (v < 0 || v > highest)
        throw Exception(QStringLiteral("Код ") + line + QStringLiteral(" вне диапазона 0-") +
                        QString::number(highest) + LineRef(path, index));
    return v;
}

QString Truncated(const QString& path)
{
    return QStringLiteral("Файл ") + path +
           QStringLiteral(" оборван: последняя запись не закончена; классификатор не изменен");
}

// ---- Standard classifier ----

void ParseStandart(const QStringList& lines, const QString& path, TSemStandarts& out)
{
    // In the standard file, "*" opens an object: its name line and then its code line follow.
    // "/Ф", "/К" or "/Н" then opens a property group, whose entries are a code line followed by a
    // caption line.
    enum class State { Neutral, Description, ObjCode, Code, Caption };
    State state = State::Neutral;
    TSemFKNs* group = nullptr;
    QString description;
    int code = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The Description, ObjCode and Caption states take the next line whatever it holds, so a
        // name or caption that starts with "*" or "/" is still read as text.
        switch (state) {
        case State::Description:
            description = line;
            state = State::ObjCode;
            continue;
        case State::ObjCode:
            out.AddItem();
            out.Item->ObjName = description;
            out.Item->ObjCode = line;
            // The group is reset so that code lines after a new object are skipped in the Neutral
            // state until that object's own group header appears.
            group = nullptr;
            state = State::Neutral;
            continue;
        case State::Caption:
            group->AddItem();
            group->Item->Code = static_cast<std::int16_t>(code);
            group->Item->Caption = line;
            state = State::Code;
            continue;
        case State::Neutral:
        case State::Code:
            break;
        }
        if (line.startsWith(u'*')) {
            state = State::Description;
            continue;
        }
        if (line.startsWith(u'/')) {
            const QChar letter = line.length() > 1 ? line[1] : QChar();
            // A group header seen before any object, or one with another letter, is ignored, and
            // the previous group and state stay in force.
            if (out.Item && (letter == u'Ф' || letter == u'К' || letter == u'Н')) {
                group = letter == u'Ф' ? &out.Item->FList
                        : letter == u'К' ? &out.Item->KList
                                         : &out.Item->NList;
                state = State::Code;
            }
            continue;
        }
        // Outside a group, plain lines are skipped. Blank lines between entries are skipped inside
        // a group too, so they never reach ReadCode.
        if (state == State::Neutral || line.isEmpty())
            continue;
        // For example, the line "012" gives code 12, and the next line becomes its caption.
        code = ReadCode(line, 999, path, i);
        state = State::Caption;
    }
    // Ending in Description, ObjCode or Caption means the last record lacks its name, code or
    // caption; a file ending right after "*" throws here, before anything reaches the live table.
    if (state != State::Neutral && state != State::Code)
        throw Exception(Truncated(path));
}

QStringList StandartLines(const TSemStandarts& list)
{
    QStringList lines;
    for (const auto& r : list) {
        // The layout mirrors ParseStandart, and all three group headers are written even for an
        // empty group, so a loaded file saves back in the same shape.
        lines << QStringLiteral("*") << r->ObjName << r->ObjCode;
        const std::pair<const char16_t*, const TSemFKNs*> groups[] = {
            {u"/Ф", &r->FList}, {u"/К", &r->KList}, {u"/Н", &r->NList}};
        for (const auto& [head, group] : groups) {
            lines << QString::fromUtf16(head);
            for (const auto& p : *group) {
                // A negative code is skipped without a message, so that entry does not reach the
                // file.
                if (p->Code < 0)
                    continue;   // no code given yet
                if (p->Code > 999)
                    throw Exception(QStringLiteral("Код свойства ") + QString::number(p->Code) +
                                    QStringLiteral(" объекта \"") + r->ObjName +
                                    QStringLiteral("\" вне диапазона 000-999; классификатор не записан"));
                // The code is zero-padded to three digits, so 7 is written as "007", which
                // ReadCode reads back as 7.
                lines << IntToStrF(p->Code, 3) << p->Caption;
            }
        }
    }
    return lines;
}

// ---- Work semantics ----

int WorkKindOf(const QString& line)
{
    // М and С are tried before the extended kinds; after them, each extended kind from seGV up is
    // matched by its text from SemExtToStr. The result -1 makes ParseWork skip the number line
    // that follows.
    if (line.startsWith(u'М'))
        return seM;
    if (line.startsWith(u'С'))
        return seS;
    for (int k = seGV; k < SemExtCount; ++k)
        if (line.startsWith(SemExtToStr(static_cast<TSemExt>(k), false)))
            return k;
    return -1;
}

void ParseWork(const QStringList& lines, const QString& path, TSemWorks& out)
{
    // In a work file, "*" is followed by the work name and then its standard semantics, and after
    // that by pairs of a kind line and a number line.
    enum class State { Neutral, Name, Semantics, Kind, Number };
    State state = State::Neutral;
    QString name;
    int kind = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        switch (state) {
        case State::Name:
            name = line;
            state = State::Semantics;
            continue;
        case State::Semantics:
            out.AddItem();
            out.Item->WorkName = name;
            out.Item->Semantics = line;
            state = State::Kind;
            continue;
        case State::Number: {
            state = State::Kind;
            if (kind < 0)
                continue;   // the number of an unknown kind line is dropped
            // М numbers may go up to 999, and С numbers and list indexes up to 99, matching the
            // three and two digits WorkLines writes. After this check the narrowing casts below
            // keep the value.
            const int v = ReadCode(line, kind == seM ? 999 : 99, path, i);
            RSemWork& w = *out.Item;
            if (kind == seM) {
                w.MList.AddItem();
                w.MList.Item->Code = static_cast<std::int16_t>(v);
            } else if (kind == seS) {
                w.SList.AddItem();
                w.SList.Item->Code = static_cast<std::int8_t>(v);
            } else {
                w.EList.AddItem();
                w.EList.Item->Kind = static_cast<TSemExt>(kind);
                w.EList.Item->ListIndex = static_cast<std::int8_t>(v);
            }
            continue;
        }
        case State::Neutral:
        case State::Kind:
            break;
        }
        if (line.startsWith(u'*')) {
            state = State::Name;
            continue;
        }
        if (state == State::Neutral || line.isEmpty())
            continue;
        // Any non-empty line in the Kind state that does not start with "*" is taken as a kind
        // line, known or not.
        kind = WorkKindOf(line);
        state = State::Number;
    }
    // A file that ends after a kind line, after "*" or after the work name leaves the state
    // unfinished and throws.
    if (state != State::Neutral && state != State::Kind)
        throw Exception(Truncated(path));
}

QString OutOfRange(const QString& what, int code, const QString& workName)
{
    return QStringLiteral("Код ") + what + u' ' + QString::number(code) +
           QStringLiteral(" рабочей семантики \"") + workName +
           QStringLiteral("\" вне диапазона; классификатор не записан");
}

QStringList WorkLines(const TSemWorks& list)
{
    QStringList lines;
    for (const auto& r : list) {
        // The layout is the one ParseWork reads. Items whose kind line was unknown were dropped on
        // load and are therefore absent here.
        lines << QStringLiteral("*") << r->WorkName << r->Semantics;
        for (const auto& m : r->MList) {
            if (m->Code < 0 || m->Code > 999)
                throw Exception(OutOfRange(QStringLiteral("М"), m->Code, r->WorkName));
            lines << QStringLiteral("М") << IntToStrF(m->Code, 3);
        }
        for (const auto& s : r->SList) {
            if (s->Code < 0 || s->Code > 99)
                throw Exception(OutOfRange(QStringLiteral("С"), s->Code, r->WorkName));
            lines << QStringLiteral("С") << IntToStrF(s->Code, 2);
        }
        for (const auto& e : r->EList) {
            const QString kind = SemExtToStr(e->Kind, false);
            // An item whose kind lies below seGV or has no text, or whose index lies outside
            // 0..99, fails the whole save before any file is written.
            if (e->ListIndex < 0 || e->ListIndex > 99 || e->Kind < seGV || kind.isEmpty())
                throw Exception(OutOfRange(kind, e->ListIndex, r->WorkName));
            lines << kind << IntToStrF(e->ListIndex, 2);
        }
    }
    return lines;
}

// ---- Synonyms ----

void ParseSynonyms(const QStringList& lines, TSynonyms& out)
{
    for (const QString& line : lines) {
        // "@" starts a sign and each following "$" line adds a code to it; all other lines are
        // ignored.
        if (line.startsWith(u'@')) {
            out.AddItem();
            out.Item->SignName = line.mid(1);
        } else if (line.startsWith(u'$') && out.Item) {
            out.Item->Codes.append(line.mid(1));   // a code before any sign is dropped
        }
    }
}

QStringList SynonymLines(const TSynonyms& list)
{
    QStringList lines;
    for (const auto& r : list) {
        // Each sign is followed by its codes, so a loaded file saves back apart from the lines
        // ParseSynonyms ignored.
        lines << u'@' + r->SignName;
        for (const QString& code : r->Codes)
            lines << u'$' + code;
    }
    return lines;
}

QString NotSaved(const QString& what)
{
    return what + QStringLiteral(" не был загружен из файла без ошибок и не будет записан поверх него");
}

}  // namespace

const QString TSemCodec::StandartFileName = QStringLiteral("ФКН.wri");
const QString TSemCodec::TopoCodesFileName = QStringLiteral("топокоды.wri");
const QString TSemCodec::WorkFileNames[3] = {QStringLiteral("ТОЧСЕМ.wri"), QStringLiteral("ЛИНСЕМ.wri"),
                                             QStringLiteral("ПОЛСЕМ.wri")};
const QString TSemCodec::ExcludeFileNames[3] = {QStringLiteral("Исключения-Точечные.wri"),
                                                QStringLiteral("Исключения-Линейные.wri"),
                                                QStringLiteral("Исключения-Площадные.wri")};
const QString TSemCodec::SynonymReadNames[3] = {QStringLiteral("ТОЧСИН.wri"), QStringLiteral("ЛИНСИН.wri"),
                                                QStringLiteral("ПОЛСИН.wri")};
const QString TSemCodec::SynonymWriteNames[3] = {QStringLiteral("ТОЧСин.wri"), QStringLiteral("ЛИНСин.wri"),
                                                 QStringLiteral("ПОЛСин.wri")};

QString TSemCodec::ValueListFileName(int kind)
{
    // The file of value list k is named after its kind's text as given by SemExtToStr.
    return SemExtToStr(static_cast<TSemExt>(kind), false) + QStringLiteral(".wri");
}

QString TSemCodec::ClassifierFolder()
{
    return ProgramFolderPath(QStringLiteral("Семантика/"));
}

namespace {

// The user's own classifier folder while the user's data lies apart from a program folder
// that takes no writes; "" while the two are one.
QString UserClassifierFolder()
{
    // An empty DataRootFolder, or one equal to ProgramFolder, means data and program share a
    // folder, so there is no separate user copy to prefer.
    if (DataRootFolder.isEmpty() || DataRootFolder == ProgramFolder)
        return QString();
    return DataRootFolder + QStringLiteral("Семантика/");
}

}  // namespace

QString TSemCodec::ClassifierPath(const QString& fileName)
{
    const QString own = UserClassifierFolder();
    if (!own.isEmpty()) {
        const QString path = ResolvePath(own + fileName);
        if (QFile::exists(path))
            return path;
    }
    // Without a user copy, or when the user folder lacks the file, the program folder's copy is
    // used.
    return ResolvePath(ClassifierFolder() + fileName);
}

QString TSemCodec::ClassifierWritePath(const QString& fileName)
{
    const QString own = UserClassifierFolder();
    if (own.isEmpty())
        return ResolvePath(ClassifierFolder() + fileName);
    // mkpath also succeeds when the folder already exists, so every write path call ensures the
    // folder before returning.
    if (!QDir().mkpath(own))
        throw Exception(QStringLiteral("Не удается создать папку ") + own);
    return ResolvePath(own + fileName);
}

void TSemCodec::LoadStandartBase()
{
    TTrailGuard guard(Module, "procedure TSemCodec.LoadStandartBase;");
    const QString path = ClassifierPath(StandartFileName);
    // Any failure, including a missing file, marks the table broken so that SaveStandartBase
    // refuses to save; the exception then goes on to the caller.
    try {
        const QStringList lines = ReadLines(path, QStringLiteral("Не найден файл  ФКН.wri"));
        TSemStandarts fresh;
        ParseStandart(lines, path, fresh);
        ReplaceRecords(fresh, SemStandarts);
        StandartBroken = false;
    } catch (...) {
        StandartBroken = true;
        throw;
    }
}

void TSemCodec::SaveStandartBase()
{
    TTrailGuard guard(Module, "procedure TSemCodec.SaveStandartBase;");
    if (StandartBroken)
        throw Exception(NotSaved(QStringLiteral("Стандартный классификатор ФКН.wri")));
    // StandartLines runs before the write, so a property code above 999 throws before the file is
    // touched.
    WriteTextFileLines(ClassifierWritePath(StandartFileName), StandartLines(SemStandarts));
}

void TSemCodec::LoadWorkBase()
{
    TTrailGuard guard(Module, "procedure TSemCodec.LoadWorkBase;");
    try {
        // Every value list, the three work files and the topocodes are first read into locals. A
        // failure anywhere throws before the handover below, leaving SL, SemWorks and TopoCodeObj
        // as they were.
        std::array<QStringList, SemExtCount> values;
        for (int k = 0; k < SemExtCount; ++k) {
            const QString path = ClassifierPath(ValueListFileName(k));
            values[k] = ReadLines(path, QStringLiteral("Не найден файл ") + path);
        }
        std::array<TSemWorks, 3> works;
        for (int lm = 0; lm < 3; ++lm) {
            const QString path = ClassifierPath(WorkFileNames[lm]);
            ParseWork(ReadLines(path, QStringLiteral("Не найден файл  ") + path), path, works[lm]);
        }
        const QString topoPath = ClassifierPath(TopoCodesFileName);
        QStringList topo = ReadLines(topoPath, QStringLiteral("Не найден файл ") + topoPath);

        for (int k = 0; k < SemExtCount; ++k)
            SL[k] = std::move(values[k]);
        for (int lm = 0; lm < 3; ++lm)
            ReplaceRecords(works[lm], SemWorks[lm]);
        if (!topo.isEmpty())
            TopoCodeObj = topo.takeFirst();
        SL[slTopoCodes] = std::move(topo);
        WorkBaseBroken = false;
    } catch (...) {
        WorkBaseBroken = true;
        throw;
    }
}

void TSemCodec::SaveWorkBase()
{
    TTrailGuard guard(Module, "procedure TSemCodec.SaveWorkBase;");
    // This save also rewrites the exclusion files, so all three of those must have loaded as well.
    if (WorkBaseBroken)
        throw Exception(NotSaved(QStringLiteral("Рабочий классификатор")));
    for (int lm = 0; lm < 3; ++lm)
        if (ExcludesBroken[lm])
            throw Exception(NotSaved(QStringLiteral("Список исключений ") + ExcludeFileNames[lm]));
    // Files are collected as the value lists, then the exclusion lists, then the work files.
    // WorkLines can throw while they are collected, before WriteAll writes anything.
    std::vector<TPendingFile> files;
    for (int k = 0; k < SemExtCount; ++k)
        files.push_back(Encode(ClassifierWritePath(ValueListFileName(k)), SL[k]));
    for (int lm = 0; lm < 3; ++lm)
        files.push_back(Encode(ClassifierWritePath(ExcludeFileNames[lm]), SL[slExcludes + lm]));
    for (int lm = 0; lm < 3; ++lm)
        files.push_back(Encode(ClassifierWritePath(WorkFileNames[lm]), WorkLines(SemWorks[lm])));
    WriteAll(files);
}

void TSemCodec::LoadSynonyms()
{
    TTrailGuard guard(Module, "procedure TSemCodec.LoadSynonyms;");
    std::array<TSynonyms, 3> fresh;
    // found marks which lists are handed over; a list whose file is missing keeps its current
    // records.
    std::array<bool, 3> found{};
    for (int lm = 0; lm < 3; ++lm) {
        const QString path = ClassifierPath(SynonymReadNames[lm]);
        if (!QFile::exists(path)) {
            SynonymsBroken[lm] = false;   // no file that a save could spoil
            continue;
        }
        try {
            ParseSynonyms(ReadLines(path, QString()), fresh[lm]);
        } catch (...) {
            // Only the failing list is marked broken, and lists parsed earlier in this loop are
            // not handed over either, because the throw leaves before the handover loop.
            SynonymsBroken[lm] = true;
            throw;
        }
        found[lm] = true;
    }
    for (int lm = 0; lm < 3; ++lm)
        if (found[lm]) {
            ReplaceRecords(fresh[lm], Synonyms[lm]);
            SynonymsBroken[lm] = false;
        }
}

// The file a synonym list goes to: the one its reader reads when it exists (whatever
// its spelling, so that a second file of the other spelling can never hide the
// written one), otherwise a new file of the written spelling.
QString TSemCodec::SynonymWritePath(int lm)
{
    const QString read = ClassifierPath(SynonymReadNames[lm]);
    // An existing file's own spelling is kept, so "ТОЧСИН.wri" found in the program folder is
    // written as "ТОЧСИН.wri" in the write folder.
    return ClassifierWritePath(QFile::exists(read) ? QFileInfo(read).fileName()
                                                   : SynonymWriteNames[lm]);
}

void TSemCodec::SaveSynonyms()
{
    TTrailGuard guard(Module, "procedure TSemCodec.SaveSynonyms;");
    for (int lm = 0; lm < 3; ++lm)
        if (SynonymsBroken[lm])
            throw Exception(NotSaved(QStringLiteral("Список синонимов ") + SynonymReadNames[lm]));
    std::vector<TPendingFile> files;
    for (int lm = 0; lm < 3; ++lm)
        files.push_back(Encode(SynonymWritePath(lm), SynonymLines(Synonyms[lm])));
    WriteAll(files);
}

void TSemCodec::LoadExcludes(bool mustExist)
{
    TTrailGuard guard(Module, "procedure TSemCodec.LoadExcludes;");
    std::array<QStringList, 3> fresh;
    for (int lm = 0; lm < 3; ++lm) {
        const QString path = ClassifierPath(ExcludeFileNames[lm]);
        // Without mustExist, a missing file leaves fresh[lm] empty, so the handover below empties
        // that list.
        if (!mustExist && !QFile::exists(path))
            continue;
        try {
            fresh[lm] = ReadLines(path, QStringLiteral("Не найден файл ") + path);
        } catch (...) {
            // A failed read marks the list broken only when its file exists, since without a file
            // there is nothing a save could overwrite.
            if (QFile::exists(path))
                ExcludesBroken[lm] = true;
            throw;
        }
    }
    for (int lm = 0; lm < 3; ++lm) {
        // The three lists are replaced only after every file has been read, and each is then
        // marked as loaded without error.
        SL[slExcludes + lm] = std::move(fresh[lm]);
        ExcludesBroken[lm] = false;
    }
}

void TSemCodec::SaveExcludes()
{
    TTrailGuard guard(Module, "procedure TSemCodec.SaveExcludes;");
    std::vector<TPendingFile> files;
    for (int lm = 0; lm < 3; ++lm) {
        // A single broken list throws before WriteAll, so none of the three files is written.
        if (ExcludesBroken[lm])
            throw Exception(NotSaved(QStringLiteral("Список исключений ") + ExcludeFileNames[lm]));
        files.push_back(Encode(ClassifierWritePath(ExcludeFileNames[lm]), SL[slExcludes + lm]));
    }
    WriteAll(files);
}

bool TSemCodec::SemToSymbolName(const QString& semArg, TLmode lm, QString& name, int scale)
{
    const QString sem = semArg;   // name may be the caller's sem
    TTrailGuard guard(Module,
                      "function TSemCodec.SemToSymbolName(sem:string; lm:TLmode; var name:string; "
                      "scale:integer):boolean;",
                      TrailArg("sem", sem), TrailArg("lm", lm), TrailArg("scale", scale));
    // Cleared first so that every false return leaves name empty.
    name.clear();
    // A kind outside 0..2 would index past the three synonym lists.
    if (lm < 0 || lm > 2)
        return false;
    Split(sem);
    QString form;
    // form holds the object code with the Ф, К, Н, М and С items, which is the key the synonym
    // codes are compared against.
    SymbolSemCode(form);
    QString signName;
    bool found = false;
    TSynonyms& synonyms = Synonyms[lm];
    // The first sign whose codes contain form is taken; later signs listing the same form are
    // never reached.
    if (synonyms.GoFirstItem()) {
        do {
            if (synonyms.Item->Codes.contains(form)) {
                signName = synonyms.Item->SignName;
                found = true;
            }
        } while (!found && synonyms.GoNextItem());
    }
    if (!found) {
        found = AddSynDlg(*this, TSymbols::KindFolder(scale, lm), lm, signName);
        // The window decodes other names while it lists the signs; the extended part
        // below is that of sem.
        Split(sem);
    }
    // A match whose sign name is empty counts as no match.
    if (!found || signName.isEmpty())
        return false;
    QString ext;
    ExtLessMSCode(ext);
    // For sign "A" and extended part "ИВ12", name is "A/ИВ12". For "A/Ф001" it is "A/Ф001;ИВ12",
    // or just "A/Ф001" when the extended part is empty. A sign without "/" gets one even when the
    // extended part is empty.
    if (!signName.contains(u'/'))
        name = signName + u'/' + ext;
    else if (ext.isEmpty())
        name = signName;
    else
        name = signName + u';' + ext;
    return true;
}
