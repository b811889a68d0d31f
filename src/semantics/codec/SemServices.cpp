// The classifier services that the plan engine, the sign library and the windows call:
// readable decodings, synonyms, exclusions, heights and numbers, all through the one
// codec.
#include "semantics/codec/SemServices.h"

#include "foundation/ErrorTrail.h"
#include "foundation/ServDialogs.h"
#include "foundation/TextFiles.h"
#include "semantics/codec/SemDialogs.h"

#include <QFile>
#include <exception>

namespace {

const char* const Module = "UnitSemDialog";
const QString FontFileName = QStringLiteral("шрифт.wri");

// The instance the plain routines reach. Each constructor sets it, so the latest one created wins.
// Only the destructor of that same instance clears it.
TSemServices* Current = nullptr;

// Throws instead of returning null, so a plain routine called before any instance exists fails
// with a message rather than dereferencing null.
TSemServices& Services()
{
    if (!Current)
        throw Exception(QStringLiteral("Классификатор семантики не создан"));
    return *Current;
}

}  // namespace

TSemServices* SemServices() { return Current; }

TSemServices::TSemServices() { Current = this; }

TSemServices::~TSemServices()
{
    // When an older instance is destroyed after a newer one took over, it must leave the newer one
    // in place.
    if (Current == this)
        Current = nullptr;
}

void TSemServices::Open()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.FormCreate(Sender: TObject);");
    std::exception_ptr first;
    auto step = [&](auto&& f) {
        try {
            f();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    };
    step([&] { Codec.LoadStandartBase(); });
    step([&] { Codec.LoadWorkBase(); });
    step([&] { ReadFontFile(); });
    // Passes false where LoadExcludes passes true.
    step([&] { Codec.LoadExcludes(false); });
    // Runs even after a failed step, so the kept copies match whatever the codec now holds. Close
    // then writes only the lists changed after opening.
    KeepExcludes();
    if (first)
        std::rethrow_exception(first);
}

void TSemServices::Close()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.FormDestroy(Sender: TObject);");
    if (FontName != KeptFontName)
        WriteFontFile();
    if (ExcludesChanged())
        SaveExcludes();
}

void TSemServices::KeepExcludes()
{
    // lm runs over the three object kinds. Their exclusion lists sit in consecutive codec slots
    // starting at slExcludes.
    for (int lm = 0; lm < 3; ++lm)
        KeptExcludes[lm] = Codec.SL[TSemCodec::slExcludes + lm];
}

bool TSemServices::ExcludesChanged() const
{
    for (int lm = 0; lm < 3; ++lm)
        if (KeptExcludes[lm] != Codec.SL[TSemCodec::slExcludes + lm])
            return true;
    return false;
}

void TSemServices::ReadFontFile()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.ReadFontFile;");
    // The default is set before the existence check. With no file, or an empty one, the default
    // stays and equals the kept name, so Close writes nothing.
    FontName = QStringLiteral("MS Sans Serif");
    KeptFontName = FontName;
    const QString path = TSemCodec::ClassifierPath(FontFileName);
    if (!QFile::exists(path))
        return;
    const QStringList lines = ReadTextFileLines(path, true);   // a lone CR ends the name
    if (!lines.isEmpty())
        FontName = lines.first();
    // The kept name now matches the file's first line, so only a later change of FontName makes
    // Close write.
    KeptFontName = FontName;
}

void TSemServices::WriteFontFile()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.WriteFontFile;");
    // Writes to ClassifierWritePath, not the read path, then updates the kept name so a second
    // Close does not rewrite the file.
    WriteTextFileLines(TSemCodec::ClassifierWritePath(FontFileName), {FontName});
    KeptFontName = FontName;
}

void TSemServices::LoadExcludes()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.LoadExcludes;");
    Codec.LoadExcludes(true);
    // Refreshing the kept copies after a reload makes ExcludesChanged compare against what the
    // files now hold.
    KeepExcludes();
}

void TSemServices::SaveExcludes()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.SaveExcludes;");
    Codec.SaveExcludes();
    KeepExcludes();
}

void TSemServices::LoadSynonyms()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.LoadSynonyms;");
    Codec.LoadSynonyms();
}

void TSemServices::SaveSynonyms()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.SaveSynonyms;");
    Codec.SaveSynonyms();
}

bool TSemServices::SemToSymbolName(const QString& sem, TLmode lm, QString& name, int scale)
{
    TTrailGuard guard(Module,
                      "function TFormSemDialog.SemToSymbolName(sem:string; lm:TLmode; var name:string; "
                      "scale:integer):boolean;",
                      TrailArg("sem", sem), TrailArg("lm", lm), TrailArg("scale", scale));
    // Rereads the synonyms before the lookup so the save below writes back the current file plus
    // any addition. The file is saved only when a name was found.
    Codec.LoadSynonyms();
    const bool found = Codec.SemToSymbolName(sem, lm, name, scale);
    if (found)
        Codec.SaveSynonyms();
    return found;
}

void TSemServices::decode(TLmode lm, const QString& semArg, QString& res)
{
    // The copy is needed because res is assigned before sem is last used by Split near the end.
    const QString sem = semArg;   // res may be the caller's sem
    TTrailGuard guard(Module, "procedure TFormSemDialog.decode(lm:TLmode; sem:string; var res:string);",
                      TrailArg("lm", lm), TrailArg("sem", sem));
    QString work;
    if (Codec.SemToWrkName(lm, sem, work)) {
        res = work;
    } else {
        // SemToWrkName has parsed sem and built its standard semantics into work.
        const QString standard = work;
        QString text;
        Codec.STDdecode(text);
        // An lm outside 0..2 has no exclusion list, so such objects never lead to the question.
        QStringList* excludes =
            (lm >= 0 && lm <= 2) ? &Codec.SL[TSemCodec::slExcludes + lm] : nullptr;
        // An unbound option and a bound option holding zero both mean no question.
        const bool ask = AskUnknownWorkSem && *AskUnknownWorkSem != 0;
        if (!excludes || excludes->contains(standard) || !ask) {
            res = text;
        } else if (ShowMsgDialog(QStringLiteral("Неизвестный объект рабочей семантики"),
                                 QStringLiteral("Добавить объект (") + text +
                                     QStringLiteral(") в классификатор?")) != mrOk) {
            res = text;
            // The decline is only appended in memory; the list reaches its file at Close, through
            // ExcludesChanged and SaveExcludes.
            excludes->append(standard);
        } else {
            // The classifier window once per question: named there, the object decodes by
            // its new work name; anything else (cancelled, closed, or confirmed without a
            // name) gives the standard text, and the export or open that asked goes on.
            // Asking again until a name exists would hold the user in a chain of windows.
            if (const auto& refresh = SemDialogHooks().LoadFKNs02)
                refresh();
            // SemDlg gets copies, so lm and sem stay as they were for the second SemToWrkName
            // lookup.
            int lmode = lm;
            QString s = sem;
            // The second lookup fills work with the new name only when the window confirmed and
            // the classifier now knows sem.
            const bool named = SemDlg(5, lmode, s) == mrOk && Codec.SemToWrkName(lm, sem, work);
            if (!named) {
                QString items;
                // sem is split again before decoding because the window ran in between on the same
                // codec.
                Codec.Split(sem);
                Codec.STDdecode(res);
                Codec.Decode(items);
                res += items;
                // Returns early so the common tail below does not append the item texts a second
                // time.
                return;
            }
            res = work;
        }
    }
    // This tail is shared by the work-name path, the excluded path and the declined path.
    Codec.Split(sem);
    QString items;
    Codec.Decode(items);
    res += items;
}

void TSemServices::decode2(TLmode lm, const QString& semArg, QString& res)
{
    const QString sem = semArg;   // res may be the caller's sem
    TTrailGuard guard(Module, "procedure TFormSemDialog.decode2(lm:TLmode; sem:string; var res:string);",
                      TrailArg("lm", lm), TrailArg("sem", sem));
    QString work;
    // No Split is done here: STDdecode and Decode rely on the parse SemToWrkName has just made of
    // sem.
    if (Codec.SemToWrkName(lm, sem, work))
        res = work;
    else
        Codec.STDdecode(res);
    QString items;
    Codec.Decode(items);
    res += items;
}

void TSemServices::decode3(TLmode lm, const QString& semArg, QString& res)
{
    const QString sem = semArg;   // res may be the caller's sem
    TTrailGuard guard(Module, "procedure TFormSemDialog.decode3(lm:TLmode; sem:string; var res:string);",
                      TrailArg("lm", lm), TrailArg("sem", sem));
    // This path has no SemToWrkName call, so sem must be split before FKNdecode and DecodeCompact
    // read the parse.
    Codec.Split(sem);
    Codec.FKNdecode(res);
    QString items;
    Codec.DecodeCompact(items);
    res += items;
}

void TSemServices::GetH(const QString& sem, TArrayFloats& hh)
{
    TTrailGuard guard(Module, "procedure GetH(sem:string; var hh:TArrayFloats);", TrailArg("sem", sem));
    Codec.Split(sem);
    // GetIVval reads from the parse Split has just loaded into the codec, so the two calls must
    // stay in this order.
    Codec.GetIVval(hh);
}

void TSemServices::GetN(const QString& sem, TArrayFloats& nn)
{
    TTrailGuard guard(Module, "procedure GetN(sem:string; var nn:TArrayFloats);", TrailArg("sem", sem));
    Codec.Split(sem);
    Codec.GetINval(nn);
}

void TSemServices::SemToSTD(QString& sem)
{
    TTrailGuard guard(Module, "procedure SemToSTD(var sem:string);", TrailArg("sem", sem));
    Codec.Split(sem);
    // Code writes the rebuilt string back into sem, replacing the caller's text in place.
    Codec.Code(sem, false);
}

void TSemServices::ShiftHeights(const QString& sem, QString& result, Extended increment)
{
    TTrailGuard guard(Module,
                      "procedure ShiftHeights(sem:string; var result:string; increment:extended);",
                      TrailArg("sem", sem), TrailArg("increment", increment));
    Codec.ShiftHeights(sem, result, increment);
}

void TSemServices::decodeM(int cod, QString& M)
{
    const QStringList& materials = Codec.SL[seM];
    // cod is a zero-based line index. With three materials, cod 2 gives the last line, while cod 3
    // or -1 give the fixed out-of-range text.
    if (cod >= 0 && cod < materials.size())
        M = materials[cod];
    else
        M = QStringLiteral("код вне диапазона");
}

void DecodeSem(TLmode lm, const QString& sem, QString& text)
{
    TTrailGuard guard(Module, "procedure DecodeSem(lm:TLmode; sem:string; var text:string);",
                      TrailArg("lm", lm), TrailArg("sem", sem));
    // Goes through Services, so it throws when no instance exists.
    Services().decode(lm, sem, text);
}

void SemToSTD(QString& sem) { Services().SemToSTD(sem); }

void ShiftHeights(const QString& sem, QString& result, Extended increment)
{
    Services().ShiftHeights(sem, result, increment);
}

void GetH(const QString& sem, TArrayFloats& hh) { Services().GetH(sem, hh); }

void GetN(const QString& sem, TArrayFloats& nn) { Services().GetN(sem, nn); }

void decodeM(int cod, QString& M)
{
    TTrailGuard guard(Module, "procedure decodeM(const cod:integer; var M:string);",
                      TrailArg("cod", cod));
    Services().decodeM(cod, M);
}
