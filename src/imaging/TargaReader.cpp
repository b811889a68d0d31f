// The Targa reader and writer.
#include "imaging/TargaReader.h"

#include "imaging/PictureReaders.h"
#include "imaging/ReaderBytes.h"
#include "imaging/decoders/Decoders.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Reads a little-endian 16-bit value: the bytes 0x34, 0x12 give 0x1234.
std::uint16_t Get16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

// Writes the low byte first; any bits of v above 16 are dropped.
void Put16(std::uint8_t* p, unsigned v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

// Types 3 and 11 are read as grey, and every type from 9 up is read as run-length packed; type 0
// holds no pixels.
bool KnownImageType(int type)
{
    return (type >= 0 && type <= 3) || (type >= 9 && type <= 11);
}

bool KnownDepth(int depth)
{
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

bool KnownMapEntrySize(int size)
{
    return size == 15 || size == 16 || size == 24 || size == 32;
}

// Only the depths KnownDepth accepts reach here, so 15 and 16 are the cases that take two bytes.
int BytesPerPixel(int depth)
{
    return depth == 8 ? 1 : depth == 24 ? 3 : depth == 32 ? 4 : 2;
}

// Run-length packets read from the stream in blocks, a packet's remainder carried over
// into the next row: writers differ on whether a packet may cross the end of a row.
class TTargaPackets {
public:
    // Left counts the pixels still owed by the current packet, Repeat and Pixel hold a run's
    // value, and Ended stays set once the data has run out. PixelBytes is at most 4, the size of
    // Pixel, for every known depth.
    TTargaPackets(QIODevice& stream, int pixelBytes) : Stream(stream), PixelBytes(std::size_t(pixelBytes)) {}

    // Fills count pixels; pixels past the end of the data are zero.
    void Unpack(std::uint8_t* dest, std::size_t count)
    {
        // Each pass serves min(Left, count) pixels from the current packet and leaves the rest in
        // Left for the next call: a run of 100 met with 60 pixels left in the row writes 60 and
        // carries 40 into the next row.
        while (count > 0) {
            if (Left == 0 && !StartPacket()) {
                // With no packet left to start, the rest of the request reads as zero.
                std::memset(dest, 0, count * PixelBytes);
                return;
            }
            const std::size_t n = std::min(Left, count);
            if (Repeat) {
                for (std::size_t i = 0; i < n; ++i, dest += PixelBytes)
                    std::memcpy(dest, Pixel, PixelBytes);
            } else {
                const std::size_t got = Take(dest, n * PixelBytes);
                // A short literal packet zeroes the whole remainder of the request, not only its
                // own pixels, and marks the data ended so later calls also read zero.
                if (got < n * PixelBytes) {
                    std::memset(dest + got, 0, count * PixelBytes - got);
                    Left = 0;
                    Ended = true;
                    return;
                }
                dest += n * PixelBytes;
            }
            Left -= n;
            count -= n;
        }
    }

private:
    // The low seven bits plus one give the pixel count, 1 to 128, and the top bit marks a run:
    // 0x83 is a run of 4 copies of one pixel, 0x05 is 6 literal pixels.
    bool StartPacket()
    {
        std::uint8_t header;
        // Once Ended is set no more reads are tried, even if the stream could yield more.
        if (Ended || Take(&header, 1) < 1) {
            Ended = true;
            return false;
        }
        Left = std::size_t(header & 127) + 1;
        Repeat = header & 128;
        if (Repeat && Take(Pixel, PixelBytes) < PixelBytes) {
            Ended = true;
            Left = 0;
            return false;
        }
        return true;
    }

    // The stream is read in 64 KiB blocks, so its position runs ahead of the bytes taken; fewer
    // than size bytes come back only when the stream has nothing more.
    std::size_t Take(std::uint8_t* to, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size) {
            if (Position == Buffer.size()) {
                Buffer.resize(65536);
                const qint64 got = Stream.read(reinterpret_cast<char*>(Buffer.data()), qint64(Buffer.size()));
                // A failed read, returning -1, is taken as an empty block, which ends the loop.
                Buffer.resize(std::size_t(std::max<qint64>(got, 0)));
                Position = 0;
                if (Buffer.empty())
                    break;
            }
            const std::size_t n = std::min(size - done, Buffer.size() - Position);
            std::memcpy(to + done, Buffer.data() + Position, n);
            Position += n;
            done += n;
        }
        return done;
    }

    QIODevice& Stream;
    std::size_t PixelBytes;
    std::vector<std::uint8_t> Buffer;
    std::size_t Position = 0;
    std::size_t Left = 0;
    bool Repeat = false;
    bool Ended = false;
    std::uint8_t Pixel[4] = {};
};

}  // namespace

// The position is restored whether or not the header matches. At least 19 bytes must follow the
// start, and the colour map type must be 0 or 1.
bool TTargaGraphic::ProbeStream(QIODevice& stream)
{
    const qint64 start = stream.pos();
    std::uint8_t h[18];
    const bool ours = stream.size() - start > 18 && stream.read(reinterpret_cast<char*>(h), 18) == 18
        && KnownImageType(h[2]) && h[1] < 2 && KnownMapEntrySize(h[7]) && KnownDepth(h[16]);
    stream.seek(start);
    return ours;
}

// The header is read at BasePosition, not at the stream's current position. Both 15- and 16-bit
// pixels are described as three 5-bit samples, and 8-bit pixels are grey for types 3 and 11 and
// indexed otherwise.
bool TTargaGraphic::ReadImageInfo(QIODevice& stream, unsigned imageIndex)
{
    TImageGraphic::ReadImageInfo(stream, imageIndex);
    TImageProperties& p = ImageProperties;
    std::uint8_t h[18];
    if (!stream.seek(BasePosition) || stream.read(reinterpret_cast<char*>(h), 18) != 18)
        return false;
    if (!KnownImageType(h[2]) || h[1] >= 2 || !(h[7] == 0 || KnownMapEntrySize(h[7])) || !KnownDepth(h[16]))
        return false;
    p.Width = Get16(h + 12);
    p.Height = Get16(h + 14);
    p.BitsPerSample = 8;
    switch (h[16]) {
    case 8:
        p.ColorScheme = (h[2] == 3 || h[2] == 11) ? cmGray : cmIndexed;
        p.SamplesPerPixel = 1;
        break;
    case 15: case 16:
        p.ColorScheme = cmRGB;
        p.BitsPerSample = 5;
        p.SamplesPerPixel = 3;
        break;
    case 24:
        p.ColorScheme = cmRGB;
        p.SamplesPerPixel = 3;
        break;
    default:
        p.ColorScheme = cmRGBA;
        p.SamplesPerPixel = 4;
        p.HasAlpha = true;
        break;
    }
    p.BitsPerPixel = std::uint8_t(p.SamplesPerPixel * p.BitsPerSample);
    p.Compression = h[2] >= 9 ? ctRLE : ctNone;
    return true;
}

// If StartRowLoad fails, the method returns without raising. The header is then read again from
// the current position, h[0] is the length of the ID field skipped next, and bit 0x20 of h[17]
// marks rows stored top first.
void TTargaGraphic::LoadFromStream(QIODevice& stream)
{
    if (!StartRowLoad(stream, 0, QStringLiteral("Preparing...")))
        return;
    const TImageProperties& p = ImageProperties;
    const auto cut = [&] { RaiseBrokenPicture(Name, QStringLiteral("данные обрезаны")); };
    std::uint8_t h[18];
    if (stream.read(reinterpret_cast<char*>(h), 18) != 18)
        cut();
    const int imageType = h[2];
    const int depth = h[16];
    const bool topDown = h[17] & 0x20;
    if (!stream.seek(stream.pos() + h[0]))
        cut();

    TColorManager& colors = ColorManager();
    colors.SetSourceSamples(p.SamplesPerPixel);
    colors.SetTargetSamples(p.SamplesPerPixel);
    colors.SetSourceSampleBits(p.BitsPerSample);
    colors.SetTargetSampleBits(p.BitsPerSample);
    colors.SetSourceModel(p.ColorScheme);
    colors.SourceFlags = 0;
    colors.SetTargetModel(cmBGR);
    SetPixelFormat(colors.PixelFormatFor(1));

    // The colour map is always passed over, so that the pixels start after it.
    if (h[1] == 1 || imageType == 3 || imageType == 11) {
        if (imageType == 3 || imageType == 11)
            SetColorTable(colors.BuildGrayPalette(false));
        if (h[1] == 1) {
            const unsigned first = Get16(h + 3);
            const unsigned count = Get16(h + 5);
            const unsigned entryBytes = (h[7] + 7u) / 8u;
            std::vector<std::uint8_t> map(std::size_t(count) * entryBytes);
            if (!map.empty() && stream.read(reinterpret_cast<char*>(map.data()), qint64(map.size())) != qint64(map.size()))
                cut();
            // Only entries that land below index 256 are used: first 250 with count 20 takes 6
            // entries, after 250 black ones.
            if (imageType != 3 && imageType != 11 && count > 0 && first < 256) {
                const unsigned taken = std::min(count, 256u - first);
                QList<QRgb> colours;
                const void* data[] = {map.data()};
                if (entryBytes == 3)
                    colours = colors.BuildColorPalette(data, plTriples8, taken, true);
                else if (entryBytes == 4)
                    colours = colors.BuildColorPalette(data, plQuads8, taken, true);
                else if (entryBytes == 2)
                    for (unsigned i = 0; i < taken; ++i) {
                        const unsigned w = Get16(map.data() + 2 * i);
                        // Each 5-bit field is moved to the top of a byte, so 0x7FFF gives 248,
                        // 248, 248.
                        colours.append(qRgb(int((w & 0x7C00) >> 7), int((w & 0x03E0) >> 2), int((w & 0x1F) << 3)));
                    }
                // The first entry's index places the map in the palette.
                QList<QRgb> table(qsizetype(first), qRgb(0, 0, 0));
                table.append(colours);
                SetColorTable(table);
            }
        }
    }

    const std::size_t rowSize = std::size_t(p.Width) * std::size_t(BytesPerPixel(depth));
    // A file of type 0 holds no pixels: it stands for an empty picture, never for a blank
    // one of whatever size its header claims.
    if (imageType == 0 && p.Width > 0 && p.Height > 0)
        RaiseBrokenPicture(Name, QStringLiteral("в нем нет данных изображения для рисунка %1×%2 точек")
                                     .arg(p.Width)
                                     .arg(p.Height));
    if (imageType != 0) {
        // The data must fill every row: pixels one for one, or run packets of a header
        // byte and one pixel for up to 128 pixels.
        const std::uint64_t pixels = std::uint64_t(p.Width) * std::uint64_t(p.Height);
        // Packed data needs at least one header byte and one pixel per 128 pixels: 1000 pixels at
        // 24 bits need 8 packets of 4 bytes, so 32 bytes.
        const std::uint64_t needed = imageType < 9 ? pixels * std::uint64_t(BytesPerPixel(depth))
                                                   : (pixels + 127) / 128 * (1 + std::uint64_t(BytesPerPixel(depth)));
        CheckPictureData(Name, p.Width, p.Height, needed, BytesLeft(stream, stream.pos()));
    }
    SetSize(p.Width, p.Height);
    Progress(psEnding, 0, false, ProgressRect, QString());
    Progress(psStarting, 0, false, ProgressRect, QStringLiteral("Transfering..."));
    // Type 0 reaches here only with a zero width or height, so like any empty size it ends without
    // reading pixels.
    if (imageType == 0 || p.Height == 0 || p.Width == 0) {
        Progress(psEnding, 100, false, ProgressRect, QString());
        return;
    }
    // One reader serves the whole picture, so a packet may run on from one row into the next.
    TTargaPackets packets(stream, BytesPerPixel(depth));
    for (int r = 0; r < p.Height; ++r) {
        // Rows are stored from the bottom up unless the header's top-first bit is set.
        std::uint8_t* row = ScanLine(topDown ? r : p.Height - 1 - r);
        if (imageType >= 9) {
            packets.Unpack(row, std::size_t(p.Width));
        } else if (stream.read(reinterpret_cast<char*>(row), qint64(rowSize)) != qint64(rowSize)) {
            cut();
        }
        // The top bit of a 16-bit pixel is an attribute, not colour.
        if (depth == 15 || depth == 16)
            for (std::size_t i = 1; i < rowSize; i += 2)
                row[i] &= 0x7F;
        Progress(psRunning, int(std::int64_t(r) * 100 / p.Height), true, ProgressRect, QString());
        ProgressRect.translate(0, 1);
    }
    Progress(psEnding, 100, false, ProgressRect, QString());
}

void TTargaGraphic::SaveToStream(QIODevice& stream)
{
    SaveTarga(stream, true);
}

// Writes the 18-byte header, then for palette pictures a 256-entry map of 24-bit entries, then
// every row, top first; any write that falls short throws EPictureError.
void TTargaGraphic::SaveTarga(QIODevice& stream, bool compressed)
{
    const int width = Width();
    const int height = Height();
    ProgressRect = QRect(0, 0, width, 1);
    Progress(psStarting, 0, false, ProgressRect, QStringLiteral("Preparing..."));
    if (Empty() || width == 0 || height == 0)
        return;
    const TPixelFormat format = PixelFormat();
    const bool indexed = format == pf1bit || format == pf4bit || format == pf8bit;
    // Palette formats take one byte, 15- and 16-bit two, 24-bit three, and every other format
    // four.
    const int pixelBytes = indexed ? 1 : (format == pf15bit || format == pf16bit) ? 2 : format == pf24bit ? 3 : 4;
    const auto write = [&](const void* data, std::size_t size) {
        if (stream.write(static_cast<const char*>(data), qint64(size)) != qint64(size))
            throw EPictureError(QStringLiteral("Не удается записать рисунок Targa: %1").arg(stream.errorString()));
    };

    std::uint8_t h[18] = {};
    h[1] = indexed ? 1 : 0;
    // Type 9 is packed palette, 10 packed colour, 1 and 2 their unpacked forms.
    h[2] = std::uint8_t(compressed ? (indexed ? 9 : 10) : (indexed ? 1 : 2));
    // The map always starts at index 0 with 256 entries, and entries past the picture's own table
    // are written as black.
    Put16(h + 5, 256);
    h[7] = 24;
    Put16(h + 12, unsigned(width));
    Put16(h + 14, unsigned(height));
    h[16] = std::uint8_t(pixelBytes * 8);
    h[17] = 0x20;   // rows are written top first
    write(h, 18);

    // Palette bitmaps of 1 and 4 bits are written as 8-bit indexes.
    QImage indexes;
    if (indexed) {
        // 1- and 4-bit pictures are converted to one byte per index so that each row is width
        // bytes long.
        indexes = Image().format() == QImage::Format_Indexed8 ? Image() : Image().convertToFormat(QImage::Format_Indexed8);
        QList<QRgb> table = indexes.colorTable();
        std::uint8_t map[768] = {};
        for (qsizetype i = 0; i < std::min<qsizetype>(table.size(), 256); ++i) {
            map[3 * i] = std::uint8_t(qBlue(table[i]));
            map[3 * i + 1] = std::uint8_t(qGreen(table[i]));
            map[3 * i + 2] = std::uint8_t(qRed(table[i]));
        }
        write(map, sizeof map);
    }
    Progress(psEnding, 0, false, ProgressRect, QString());
    Progress(psStarting, 0, false, ProgressRect, QStringLiteral("Transfering..."));

    const std::size_t rowSize = std::size_t(width) * std::size_t(pixelBytes);
    std::vector<std::uint8_t> row(rowSize), packed(2 * rowSize + 2);
    TTargaRLEDecoder packer(pixelBytes * 8);
    for (int y = 0; y < height; ++y) {
        if (indexed)
            std::memcpy(row.data(), indexes.constScanLine(y), rowSize);
        else
            std::memcpy(row.data(), Image().constScanLine(y), rowSize);
        if (format == pf16bit)
            // 5-6-5 words become the 5-5-5 words a 16-bit Targa pixel holds.
            for (std::size_t i = 0; i < rowSize; i += 2) {
                const unsigned w = Get16(row.data() + i);
                // Red and green move down one bit and green loses its lowest bit, while blue
                // stays: 0xFFFF becomes 0x7FFF.
                Put16(row.data() + i, (w >> 1 & 0x7FE0) | (w & 0x1F));
            }
        if (compressed) {
            std::size_t stored = 0;
            // stored receives the number of packed bytes the packer wrote for this row, and only
            // those bytes are written.
            packer.Pack(row.data(), packed.data(), std::size_t(width), stored);
            write(packed.data(), stored);
        } else {
            write(row.data(), rowSize);
        }
        Progress(psRunning, 0, false, ProgressRect, QString());
        ProgressRect.translate(0, 1);
    }
    Progress(psEnding, 0, false, ProgressRect, QString());
}
