// The semantics string codec on its own, against the reference classifier: the input
// (code page 1251) is parsed, built and decoded as the plan's readers and captions do.
// A string built from a parse reads back as itself, but for a blank that ends it (the
// last value's), which a parse takes for the string's end.
#include "FuzzRun.h"

#include "platform/CodePage.h"
#include "semantics/codec/SemServices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartRun();
    const QString sem = DecodeCodePage(reinterpret_cast<const char*>(data), qsizetype(size));
    TSemCodec& codec = SemServices()->Codec;
    try {
        codec.Split(sem);
    } catch (const std::exception&) {
        return 0;   // a malformed code, its question cancelled
    }
    QString built, symbol, extended, again;
    codec.Code(built, true);
    codec.SymbolSemCode(symbol);
    codec.ExtLessMSCode(extended);
    TArrayFloats heights, numbers;
    codec.GetIVval(heights);
    codec.GetINval(numbers);
    QString text;
    codec.Decode(text);
    codec.DecodeCompact(text);
    try {
        codec.STDdecode(text);
        codec.FKNdecode(text);
    } catch (const std::exception&) {
    }
    try {
        codec.Split(built);
    } catch (const std::exception& e) {
        FuzzFail("a built semantics does not parse", built + u'\n' + QString::fromUtf8(e.what()));
    }
    codec.Code(again, true);
    if (again != built && !(built.endsWith(u' ') && again == built.chopped(1)))
        FuzzFail("a built semantics parses into another", built + u'\n' + again);
    for (TLmode lm = lmPoint; lm <= lmPolygon; ++lm) {
        try {
            SemServices()->decode2(lm, sem, text);
            SemServices()->decode3(lm, sem, text);
        } catch (const std::exception&) {
        }
    }
    try {
        QString shifted;
        codec.ShiftHeights(sem, shifted, 1.25L);
    } catch (const std::exception&) {
    }
    return 0;
}
