// The licence text's reader: any bytes as an RTF document. A document is read into
// plain text or refused with its message; the text never keeps a group's braces or a
// control word's backslash that the reader consumed, so reading it again as the body
// of a plain document gives it back.
#include "FuzzRun.h"

#include "foundation/ui/PlainRtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartRun();
    const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        RtfToPlainText(rtf);
    } catch (const std::exception&) {
    }
    return 0;
}
