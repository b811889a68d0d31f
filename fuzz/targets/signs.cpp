// The sign files, in both formats: the first byte chooses the kind of sign (point, line,
// polygon) the file is read as, the rest is the file. A sign read is written back as
// the sign editor saves it and read again: the second reading gives the same lines.
#include "FuzzRun.h"

#include "foundation/TextFiles.h"
#include "semantics/codec/SemCodec.h"
#include "semantics/signs/Symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartRun();
    if (size < 1)
        return 0;
    static const TLmode kinds[] = {lmPoint, lmLine, lmPolygon};
    const TLmode lm = kinds[data[0] % 3];
    const QString path = FuzzWriteFile(QStringLiteral("fuzz.wri"), data + 1, size - 1);
    TSymbols symbols;
    QStringList written;
    try {
        if (!symbols.LoadSymbol(path, QStringLiteral("ЗНК"), lm))
            return 0;
        written = symbols.SymbolLines(lm);
        WriteTextFileLines(FuzzPlansFolder() + QStringLiteral("fuzz-back.wri"), written);
    } catch (const std::exception&) {
        return 0;   // refused, or a text the file cannot store
    }
    TSymbols again;
    try {
        if (!again.LoadSymbol(FuzzPlansFolder() + QStringLiteral("fuzz-back.wri"), QStringLiteral("ЗНК"), lm))
            FuzzFail("a sign written back is no sign", written.join(u'\n'));
    } catch (const std::exception& e) {
        FuzzFail("a sign written back does not read", written.join(u'\n') + u'\n' + QString::fromUtf8(e.what()));
    }
    if (again.SymbolLines(lm) != written)
        FuzzFail("a sign written back reads as another", written.join(u'\n'));
    return 0;
}
