// The licence text's reader: any bytes as an RTF document, read into plain text or
// refused with its message.
#include "FuzzRun.h"

#include "ui/PlainRtf.h"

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
