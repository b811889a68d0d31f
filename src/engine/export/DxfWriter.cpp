// The byte stream of the DXF export.
#include "engine/export/DxfWriter.h"

#include "foundation/ErrorTrail.h"
#include "foundation/TextFiles.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>

namespace {

// Put flushes the block to the device once it holds at least this many bytes (1 MiB).
constexpr std::size_t BlockSize = std::size_t(1) << 20;

}  // namespace

// The block starts somewhat larger than the flush threshold, so a line that lands just under it
// usually fits without resizing; longer lines still grow it in Pair and Put.
TDxfWriter::TDxfWriter(QIODevice* out) : Out(out), Block(BlockSize + 4096) {}

void TDxfWriter::Line(QStringView line)
{
    Put(line, line);
}

void TDxfWriter::Pair(int code, QStringView value)
{
    char head[8];
    // Out-of-range codes are clamped to 0…999 and padded with spaces on the left: 8 gives "  8",
    // 40 gives " 40", 100 gives "100".
    const int c = std::clamp(code, 0, 999);
    head[0] = c >= 100 ? char('0' + c / 100) : ' ';
    head[1] = c >= 10 ? char('0' + c / 10 % 10) : ' ';
    head[2] = char('0' + c % 10);
    // Three code characters plus CR LF make five bytes; the block at least doubles when it grows,
    // so appending stays cheap.
    const std::size_t room = Used + 5;
    if (room > Block.size())
        Block.resize(std::max(room, 2 * Block.size()));
    std::copy(head, head + 3, Block.data() + Used);
    Block[Used + 3] = '\r';
    Block[Used + 4] = '\n';
    Used += 5;
    // The value is also passed as the line, so Put's error message quotes the value itself.
    Put(value, value);
}

void TDxfWriter::TextPair(int code, QStringView text)
{
    static const auto& table = EncodeTable(TCodePage::Cp1251);
    QString value;
    value.reserve(text.size());
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            // A CR followed by LF counts as one break, so "a\r\nb" becomes "a b", not "a  b".
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;   // one break, one blank
            value += u' ';
            changed = true;
        } else if (c < 128 ? c == 0 : table[c] == 0) {
            // A character beyond the basic plane is one character of two code units.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            value += u'?';
            changed = true;
        } else {
            value += QChar(c);
        }
    }
    // Changed counts texts, not characters: one text with five replacements adds one.
    if (changed)
        ++Changed;
    Pair(code, value);
}

void TDxfWriter::Put(QStringView text, QStringView line)
{
    static const auto& table = EncodeTable(TCodePage::Cp1251);
    // Each UTF-16 code unit becomes at most one byte, so the text's length plus CR LF is enough
    // room.
    const std::size_t room = Used + static_cast<std::size_t>(text.size()) + 2;
    if (room > Block.size())
        Block.resize(std::max(room, 2 * Block.size()));
    char* out = Block.data();
    std::size_t at = Used;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        unsigned char b = c < 128 ? static_cast<unsigned char>(c) : table[c];
        if (c == u'\r' || c == u'\n')
            throw Exception(QStringLiteral("Текст с переводом строки нельзя записать в файл DXF: %1")
                                .arg(line.toString().simplified()));
        if (b == 0)
            throw Exception(QStringLiteral("Символ \"%1\" (U+%2) нельзя записать в файл DXF: его нет "
                                           "в кодировке 1251.\rТекст: %3")
                                .arg(qc)
                                .arg(c, 4, 16, QLatin1Char('0'))
                                .arg(line.toString()));
        out[at++] = static_cast<char>(b);
    }
    out[at++] = '\r';
    out[at++] = '\n';
    // Used moves only after the whole line is in. A throw partway through leaves the partial bytes
    // past Used, where the next line overwrites them.
    Used = at;
    // Without a device nothing is flushed, and the block keeps every byte for Text and Lines.
    if (Out && Used >= BlockSize)
        Flush();
}

void TDxfWriter::Flush()
{
    if (!Out || Used == 0)
        return;
    const auto n = static_cast<qint64>(Used);
    qint64 done = 0;
    while (done < n) {
        qint64 chunk = n - done;
        // A fault hook, when set, gets the file offset (Written + done) and the chunk size. A
        // nonzero answer raises at once; otherwise the chunk it leaves is clamped to what remains.
        if (const auto& fault = FileWriteFault()) {
            if (const int error = fault(Written + done, chunk))
                throw EDxfWriteFailed(error, FileErrorReason(error, QString()));
            chunk = std::clamp<qint64>(chunk, 0, n - done);
        }
        // Clearing errno keeps an earlier call's error from being reported as this write's cause.
        errno = 0;
        const qint64 wrote = Out->write(Block.data() + done, chunk);
        const int error = errno;
        // A write that stops short gives no reason; the next one, with nothing written,
        // gives the system's.
        if (wrote <= 0)
            throw EDxfWriteFailed(error, FileErrorReason(error, Out->errorString()));
        done += wrote;
    }
    // Written counts the bytes of every earlier flush, which gives the fault hook file offsets
    // rather than block offsets.
    Written += n;
    Used = 0;
}

QString TDxfWriter::Text() const
{
    return DecodeCodePage(Block.data(), static_cast<qsizetype>(Used), TCodePage::Cp1251);
}

QStringList TDxfWriter::Lines() const
{
    QStringList lines = Text().split(QStringLiteral("\r\n"));
    // The final CR LF leaves an empty last piece, which is dropped: "A\r\nB\r\n" splits into "A",
    // "B", "" and returns "A", "B".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

