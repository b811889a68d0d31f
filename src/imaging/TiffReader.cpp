// The TIFF reader. A scanned sheet arrives as one of many TIFF flavours, so the header and
// directory are read defensively: every offset and count is checked against the file, a
// strip that lies past the end or rows no strip holds refuse the file before the picture
// is allocated, and what the reader cannot decode is refused by name rather than shown
// scrambled.
#include "imaging/TiffReader.h"

#include "imaging/PictureReaders.h"
#include "imaging/decoders/Decoders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Name used in the generic error messages, both when the header is refused and when a compression
// scheme has no decoder.
const QString FormatName = QStringLiteral("TIF/TIFF");

// Raised by LoadFromStream when ReadImageInfo reports the header or directory unusable: wrong
// version, zero or oversized dimensions, or no such image.
[[noreturn]] void RaiseInvalid()
{
    RaiseGraphicError(QStringLiteral("Cannot load image. Invalid or unexpected %1 image format.").arg(FormatName));
}

// Both readers build the value byte by byte, so they work on any host and need no alignment: bytes
// 0x12 0x34 give 0x1234 when big is set and 0x3412 when it is not.
std::uint16_t Get16(const std::uint8_t* p, bool big)
{
    return big ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
}

std::uint32_t Get32(const std::uint8_t* p, bool big)
{
    return big ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
               : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// Byte size of one value of a field type. An unknown type gives 0, so RawValues returns no bytes
// and Values returns nothing.
unsigned TypeSize(std::uint16_t type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// Reads exactly size bytes at position; false when the stream holds fewer.
bool ReadAt(QIODevice& stream, qint64 position, void* data, qint64 size)
{
    // A negative position, which a damaged offset can produce, is refused before seeking.
    if (position < 0 || !stream.seek(position))
        return false;
    return stream.read(static_cast<char*>(data), size) == size;
}

// The names of the tags whose values the reader checks, as TIFF 6.0 gives them.
QString TagName(std::uint16_t tag)
{
    // Used only for error messages. A tag not listed here is shown by its number after a numero
    // sign.
    switch (tag) {
    case 256: return QStringLiteral("ImageWidth");
    case 257: return QStringLiteral("ImageLength");
    case 258: return QStringLiteral("BitsPerSample");
    case 259: return QStringLiteral("Compression");
    case 262: return QStringLiteral("PhotometricInterpretation");
    case 266: return QStringLiteral("FillOrder");
    case 277: return QStringLiteral("SamplesPerPixel");
    case 284: return QStringLiteral("PlanarConfiguration");
    case 292: return QStringLiteral("T4Options");
    case 296: return QStringLiteral("ResolutionUnit");
    case 317: return QStringLiteral("Predictor");
    case 322: return QStringLiteral("TileWidth");
    case 323: return QStringLiteral("TileLength");
    case 529: return QStringLiteral("YCbCrCoefficients");
    case 530: return QStringLiteral("YCbCrSubSampling");
    case 531: return QStringLiteral("YCbCrPositioning");
    default: return QStringLiteral("№%1").arg(tag);
    }
}

// The largest values of the two integer types the tags are defined with.
constexpr std::uint32_t MaxShort = 0xFFFF;
constexpr std::uint32_t MaxLong = 0xFFFFFFFF;

// Unlisted codes become ctUnknown and later reach the refusal in LoadFromStream's decoder switch.
// Two codes both map to ctLZ77.
TCompressionType CompressionOf(std::uint32_t code)
{
    switch (code) {
    case 1: return ctNone;
    case 2: return ctFaxRLE;
    case 3: return ctFax3;
    case 4: return ctFax4;
    case 5: return ctLZW;
    case 6: return ctOJPEG;
    case 7: return ctJPEG;
    case 8: case 32946: return ctLZ77;
    case 32766: return ctNext;
    case 32771: return ctFaxRLEW;
    case 32773: return ctPackedBits;
    case 32809: return ctThunderscan;
    case 32895: return ctIT8CTPAD;
    case 32896: return ctIT8LW;
    case 32897: return ctIT8MP;
    case 32898: return ctIT8BL;
    case 32908: return ctPixarFilm;
    case 32909: return ctPixarLog;
    case 32947: return ctDCS;
    case 34661: return ctJBIG;
    default: return ctUnknown;
    }
}

// Gray covers both photometric values 0 and 1, and ReadImageInfo separately marks 0 as
// min-is-white. For value 2 the sample count decides: RGB below four samples, RGBA from four up.
TColorModel ModelOf(std::uint32_t photometric, unsigned samples)
{
    switch (photometric) {
    case 0: case 1: return cmGray;
    case 2: return samples < 4 ? cmRGB : cmRGBA;
    case 3: return cmIndexed;
    case 5: return cmCMYK;
    case 6: return cmYCbCr;
    case 8: return cmCIELab;
    default: return cmUnknown;
    }
}

// Horizontal differences of 16-bit samples undone in place, whole samples at a time, in
// the file's byte order; n is the width less one.
void Depredict16(std::uint8_t* row, std::size_t n, std::size_t samples, bool big)
{
    // Index i counts samples, not bytes, and starts at the second pixel, so each sample adds the
    // same channel of the pixel before it, wrapping modulo 65536. With one sample, stored values
    // 100, 5, 3 become 100, 105, 108. Results are written back in the file's byte order so the
    // colour manager's byte swap still applies.
    for (std::size_t i = samples; i < samples * (n + 1); ++i) {
        std::uint8_t* p = row + 2 * i;
        const std::uint16_t v = std::uint16_t(Get16(p, big) + Get16(p - 2 * samples, big));
        p[big ? 0 : 1] = std::uint8_t(v >> 8);
        p[big ? 1 : 0] = std::uint8_t(v);
    }
}

// Mirrors each byte by swapping nibbles, then bit pairs, then single bits: 0x01 becomes 0x10, then
// 0x40, then 0x80.
void ReverseBits(std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t b = data[i];
        b = std::uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
        b = std::uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
        data[i] = std::uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
    }
}

}  // namespace

bool TTIFFGraphic::ProbeStream(QIODevice& stream)
{
    // The stream position is restored at the end whatever the outcome, so another reader can probe
    // the same stream afterwards.
    const qint64 start = stream.pos();
    const qint64 left = stream.size() - start;
    std::uint8_t h[8];
    bool ours = false;
    // Four conditions must hold: more than the 8 header bytes remain, the mark is II or MM, the
    // version is 42, and the first directory offset falls inside what remains.
    if (left > 8 && stream.read(reinterpret_cast<char*>(h), 8) == 8
        && ((h[0] == 'I' && h[1] == 'I') || (h[0] == 'M' && h[1] == 'M'))) {
        const bool big = h[0] == 'M';
        ours = Get16(h + 2, big) == 42 && Get32(h + 4, big) < std::uint64_t(left);
    }
    stream.seek(start);
    return ours;
}

// A binary search, valid only because ReadDirectory leaves Entries sorted by tag. When a tag
// repeats, the stable sort keeps file order, so the first occurrence is found.
const TTIFFGraphic::TEntry* TTIFFGraphic::Find(std::uint16_t tag) const
{
    const auto it = std::lower_bound(Entries.begin(), Entries.end(), tag,
                                     [](const TEntry& e, std::uint16_t t) { return e.Tag < t; });
    return it != Entries.end() && it->Tag == tag ? &*it : nullptr;
}

std::vector<std::uint8_t> TTIFFGraphic::RawValues(QIODevice& stream, const TEntry& entry)
{
    // Computed in 64 bits, so a count of 0xFFFFFFFF times 8 bytes still fits. Up to 4 bytes live
    // in the entry's own field; larger arrays sit at an offset held in that field, counted from
    // BasePosition.
    const std::uint64_t size = std::uint64_t(entry.Count) * TypeSize(entry.Type);
    if (size <= 4)
        return std::vector<std::uint8_t>(entry.Field, entry.Field + size);
    const bool big = ImageProperties.Options & ioBigEndian;
    const qint64 position = BasePosition + Get32(entry.Field, big);
    // A count that runs past the end of the file is cut to what the file holds.
    const qint64 available = std::max<qint64>(0, stream.size() - position);
    std::vector<std::uint8_t> data(std::size_t(std::min<std::uint64_t>(size, std::uint64_t(available))));
    // A failed seek or short read leaves no bytes at all, so callers see an absent value rather
    // than a partial one.
    if (!data.empty() && !ReadAt(stream, position, data.data(), qint64(data.size())))
        data.clear();
    return data;
}

// Values come back in file order, converted with the file's byte order. A trailing fragment
// shorter than one value, left by a cut array, is dropped by the loop bound.
std::vector<double> TTIFFGraphic::Values(QIODevice& stream, std::uint16_t tag)
{
    std::vector<double> values;
    const TEntry* entry = Find(tag);
    if (!entry || TypeSize(entry->Type) == 0)
        return values;
    const bool big = ImageProperties.Options & ioBigEndian;
    const std::vector<std::uint8_t> data = RawValues(stream, *entry);
    const unsigned size = TypeSize(entry->Type);
    values.reserve(data.size() / size);
    for (std::size_t i = 0; i + size <= data.size(); i += size) {
        const std::uint8_t* p = data.data() + i;
        switch (entry->Type) {
        // ASCII and undefined entries come back as one number per byte.
        case 1: case 2: case 7: values.push_back(p[0]); break;
        case 6: values.push_back(std::int8_t(p[0])); break;
        case 3: values.push_back(Get16(p, big)); break;
        case 8: values.push_back(std::int16_t(Get16(p, big))); break;
        case 4: values.push_back(Get32(p, big)); break;
        case 9: values.push_back(std::int32_t(Get32(p, big))); break;
        // A zero denominator yields 0 rather than an infinity. An SRATIONAL of -1 over 2 gives
        // -0.5.
        case 5: case 10: {
            const double n = entry->Type == 5 ? double(Get32(p, big)) : double(std::int32_t(Get32(p, big)));
            const double d = entry->Type == 5 ? double(Get32(p + 4, big)) : double(std::int32_t(Get32(p + 4, big)));
            values.push_back(d != 0 ? n / d : 0);
            break;
        }
        // Non-finite floats and doubles become 0, so later range checks compare ordinary numbers.
        case 11: {
            const std::uint32_t bits = Get32(p, big);
            float f;
            std::memcpy(&f, &bits, 4);
            values.push_back(std::isfinite(f) ? f : 0);
            break;
        }
        case 12: {
            // The first assembly assumes the high word comes first. Little-endian files store the
            // low word first, so the words are swapped for them.
            std::uint64_t bits = std::uint64_t(Get32(p, big)) << 32 | Get32(p + 4, big);
            if (!big)
                bits = std::uint64_t(Get32(p + 4, big)) << 32 | Get32(p, big);
            double f;
            std::memcpy(&f, &bits, 8);
            values.push_back(std::isfinite(f) ? f : 0);
            break;
        }
        }
    }
    return values;
}

// Only the first value counts. An absent tag, an unknown type or an unreadable array gives
// fallback.
double TTIFFGraphic::Value(QIODevice& stream, std::uint16_t tag, double fallback)
{
    const std::vector<double> values = Values(stream, tag);
    return values.empty() ? fallback : values.front();
}

std::uint32_t TTIFFGraphic::Number(QIODevice& stream, std::uint16_t tag, std::uint32_t fallback, std::uint32_t highest)
{
    const TEntry* entry = Find(tag);
    if (!entry)
        return fallback;
    // Rational, float, ASCII and undefined entries are not read as numbers at all and quietly give
    // fallback. Out-of-range integers, by contrast, raise.
    switch (entry->Type) {
    case 1: case 3: case 4: case 8: case 9: break;   // BYTE, SHORT, LONG, SSHORT, SLONG
    default: return fallback;
    }
    const std::vector<double> values = Values(stream, tag);
    if (values.empty())
        return fallback;
    // Whole numbers of at most 32 bits: exact in a double.
    const double value = values.front();
    // An SSHORT of -1 for compression raises here, naming the tag. So does a LONG above 65535 for
    // a tag limited to MaxShort. Neither is wrapped into a plausible value.
    if (value < 0 || value > double(highest))
        RaiseBadTag(tag, value, highest);
    return std::uint32_t(value);
}

double TTIFFGraphic::Resolution(QIODevice& stream, std::uint16_t tag)
{
    const TEntry* entry = Find(tag);
    if (!entry)
        return 0;
    // Float, double and ASCII resolutions give 0.
    switch (entry->Type) {
    case 1: case 3: case 4: case 5: case 8: case 9: case 10: return Value(stream, tag, 0);
    default: return 0;
    }
}

void TTIFFGraphic::RaiseBadTag(std::uint16_t tag, double value, double highest) const
{
    // The value and limit are printed with up to ten significant digits, so a limit of 4294967295
    // appears in full rather than in exponent form.
    RaiseBrokenPicture(Name, QStringLiteral("значение %1 тега %2 (%3) вне допустимых пределов от 0 до %4")
                                 .arg(QString::number(value, 'g', 10), TagName(tag))
                                 .arg(tag)
                                 .arg(QString::number(highest, 'g', 10)));
}

void TTIFFGraphic::ReadDirectory(QIODevice& stream, std::uint32_t offset)
{
    // Entries is emptied first, so lookups never mix tags from a previously read directory.
    const bool big = ImageProperties.Options & ioBigEndian;
    Entries.clear();
    std::uint8_t countBytes[2];
    // The directory opens with a 2-byte entry count. Then come 12-byte entries of tag, type, count
    // and 4-byte field, read straight after the count because ReadAt left the stream there.
    if (!ReadAt(stream, BasePosition + offset, countBytes, 2))
        RaiseBrokenPicture(Name, QStringLiteral("каталог тегов TIFF обрезан"));
    const unsigned count = Get16(countBytes, big);
    // At most 65535 entries, so no more than 786420 bytes are allocated before the read proves the
    // file holds them.
    std::vector<std::uint8_t> raw(std::size_t(count) * 12);
    if (stream.read(reinterpret_cast<char*>(raw.data()), qint64(raw.size())) != qint64(raw.size()))
        RaiseBrokenPicture(Name, QStringLiteral("каталог тегов TIFF обрезан"));
    Entries.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* p = raw.data() + 12 * i;
        Entries[i].Tag = Get16(p, big);
        Entries[i].Type = Get16(p + 2, big);
        Entries[i].Count = Get32(p + 4, big);
        std::memcpy(Entries[i].Field, p + 8, 4);
    }
    // Find's binary search depends on this order. stable_sort keeps duplicate tags in file order.
    std::stable_sort(Entries.begin(), Entries.end(), [](const TEntry& a, const TEntry& b) { return a.Tag < b.Tag; });
}

bool TTIFFGraphic::ReadImageInfo(QIODevice& stream, unsigned imageIndex)
{
    // The base class runs first. The header is then read at BasePosition, which LoadFromStream
    // sets before calling this.
    TImageGraphic::ReadImageInfo(stream, imageIndex);
    TImageProperties& p = ImageProperties;
    std::uint8_t h[8];
    if (!ReadAt(stream, BasePosition, h, 8))
        RaiseBrokenPicture(Name, QStringLiteral("заголовок TIFF обрезан"));
    // Anything but MM is read as little-endian; only ProbeStream checks the mark itself.
    const bool big = h[0] == 'M' && h[1] == 'M';
    if (big)
        p.Options |= ioBigEndian;
    p.Version = Get16(h + 2, big);
    p.FirstIFD = Get32(h + 4, big);
    if (p.Version != 42)
        return false;
    std::uint32_t offset = p.FirstIFD;
    // Earlier directories are walked to reach the wanted one. Each next-directory offset lies
    // right after the entries, at offset + 2 + 12 × count, and 0 ends the chain. Asking for an
    // image past the last one therefore returns false.
    for (unsigned skip = 0; skip < imageIndex; ++skip) {
        ReadDirectory(stream, offset);
        std::uint8_t next[4];
        if (!ReadAt(stream, BasePosition + offset + 2 + 12 * qint64(Entries.size()), next, 4))
            return false;
        offset = Get32(next, big);
        if (offset == 0)
            return false;
    }
    ReadDirectory(stream, offset);

    // Each tag is read with its type, and a value outside the range of the type the
    // tag is defined with is refused by name: a negative SSHORT is no compression, no
    // tile width.
    const std::uint32_t width = Number(stream, 256, 0, MaxLong);
    const std::uint32_t height = Number(stream, 257, 0, MaxLong);
    // The bounds keep both sizes positive and within int32, the type of p.Width and p.Height.
    if (width < 1 || height < 1 || width > std::uint32_t(std::numeric_limits<std::int32_t>::max())
        || height > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return false;
    p.Width = std::int32_t(width);
    p.Height = std::int32_t(height);

    // A rows-per-strip value below 1, or at or above the all-ones 32-bit value, stands for the
    // whole height. A value of 4294967295 on a 300-row image is kept as 300.
    for (double rows : Values(stream, 278))
        p.RowsPerStrip.push_back(rows >= 1 && rows < 4294967295.0 ? std::uint32_t(rows) : std::uint32_t(p.Height));
    // With no rows-per-strip values the image counts as one strip holding all its rows.
    if (p.RowsPerStrip.empty())
        p.RowsPerStrip.push_back(std::uint32_t(p.Height));
    // Checked against MaxShort first, then capped at 255 to fit the 8-bit fields. LoadFromStream
    // later refuses counts and depths it cannot handle.
    p.SamplesPerPixel = std::uint8_t(std::min<std::uint32_t>(Number(stream, 277, 1, MaxShort), 255));
    p.BitsPerSample = std::uint8_t(std::min<std::uint32_t>(Number(stream, 258, 1, MaxShort), 255));
    p.TileWidth = Number(stream, 322, 0, MaxLong);
    p.TileLength = Number(stream, 323, 0, MaxLong);
    // Tiling is noted only when both tile sizes are non-zero; LoadFromStream then refuses the
    // file.
    if (p.TileWidth != 0 && p.TileLength != 0)
        p.Options |= ioTiled;
    // An absent photometric tag reads as 0, so such a file is treated as gray with minimum as
    // white.
    const std::uint32_t photometric = Number(stream, 262, 0, MaxShort);
    if (photometric == 0)
        p.Options |= ioMinIsWhite;
    const std::vector<double> extra = Values(stream, 338);
    ExtraSampleCount = std::uint32_t(extra.size());
    // Alpha is assumed only when every extra-sample value is at most 2. Any larger value, or no
    // values, leaves HasAlpha false.
    p.HasAlpha = !extra.empty() && std::all_of(extra.begin(), extra.end(), [](double v) { return v <= 2; });
    // The product is capped at 255. Sixteen bits by 4 samples gives 64, but a damaged 255 × 255
    // would not fit the 8-bit field.
    p.BitsPerPixel = std::uint8_t(std::min(255, p.BitsPerSample * p.SamplesPerPixel));
    p.Compression = CompressionOf(Number(stream, 259, 0, MaxShort));
    p.ColorScheme = ModelOf(photometric, p.SamplesPerPixel);
    p.SubSampling = {1, 1};
    if (p.ColorScheme == cmYCbCr) {
        Coefficients.clear();
        for (double c : Values(stream, 529)) {
            // A coefficient whose magnitude exceeds the float range is refused by name instead of
            // becoming an infinity.
            if (!(std::fabs(c) <= double(std::numeric_limits<float>::max())))
                RaiseBadTag(529, c, double(std::numeric_limits<float>::max()));
            Coefficients.push_back(float(c));
        }
        // Fewer than three coefficients fall back to the three weights written here.
        if (Coefficients.size() < 3)
            Coefficients = {0.299f, 0.587f, 0.114f};
        const std::vector<double> sub = Values(stream, 530);
        for (double factor : sub)
            if (factor < 0 || factor > MaxShort)
                RaiseBadTag(530, factor, MaxShort);
        // Each factor must lie within 0 to 65535, then is capped at 255, and a missing factor
        // defaults to 2. One stored value of 4 gives 4 by 2; no tag gives 2 by 2.
        p.SubSampling = {std::uint8_t(sub.size() > 0 ? std::min(sub[0], 255.0) : 2),
                         std::uint8_t(sub.size() > 1 ? std::min(sub[1], 255.0) : 2)};
        YCbCrPositioning = Number(stream, 531, 1, MaxShort);
    }
    // The private JPEG modes are libtiff pseudo-tags no file holds: their defaults.
    p.JPEGColorMode = 0;
    p.JPEGTablesMode = 3;
    // PlanarConfig stays 0 when the tag is absent. LoadFromStream refuses only value 2 combined
    // with more than one sample.
    p.PlanarConfig = Number(stream, 284, 0, MaxShort);
    // The resolutions are only kept: whole numbers and quotients of 32-bit numbers,
    // which a float holds; any other type gives the default.
    p.XResolution = float(Resolution(stream, 282));
    p.YResolution = float(Resolution(stream, 283));
    // An absent unit reads as 2 and leaves the figures alone. Unit 3 multiplies both by 2.54,
    // turning per-centimetre figures into per-inch ones.
    if (Number(stream, 296, 2, MaxShort) == 3) {
        p.XResolution *= 2.54f;
        p.YResolution *= 2.54f;
    }
    p.Predictor = Number(stream, 317, 0, MaxShort);
    // Fill order 2 sets ioReversed. LoadFromStream then either mirrors the bits of every strip
    // byte or hands the flag to the fax decoders.
    if (Number(stream, 266, 1, MaxShort) == 2)
        p.Options |= ioReversed;
    // Kept whole: LoadFromStream tests its lowest bit and passes all of it to the fax decoders.
    T4Options = Number(stream, 292, 0, MaxLong);
    return true;
}

// Runs before SetSize, so a file whose strips cannot be read is refused before any bitmap memory
// is taken.
void TTIFFGraphic::CheckStrips(QIODevice& stream, const std::vector<double>& offsets,
                               const std::vector<double>& byteCounts, std::uint64_t bytesPerLine, bool packed)
{
    const TImageProperties& p = ImageProperties;
    const double fileSize = double(stream.size());
    std::uint64_t row = 0;
    // Stops once the image's rows are accounted for, so surplus strips are neither checked nor
    // read later.
    for (std::size_t strip = 0; strip < offsets.size() && row < std::uint64_t(p.Height); ++strip) {
        // The last rows-per-strip value repeats for every later strip, and the final strip is cut
        // to the rows left. A 100-row image with 32 rows per strip and four strips counts 32, 32,
        // 32 and 4.
        std::uint64_t rows = p.RowsPerStrip[std::min(strip, p.RowsPerStrip.size() - 1)];
        rows = std::min<std::uint64_t>(rows, std::uint64_t(p.Height) - row);
        row += rows;
        // The arithmetic is in doubles, so offset plus length cannot wrap. Negative offsets or
        // counts, possible from signed tag types, are refused.
        const double start = double(BasePosition) + offsets[strip];
        // A packed strip is as long as its count says; a verbatim one holds its rows.
        const double length = packed ? (strip < byteCounts.size() ? byteCounts[strip] : 0) : double(rows * bytesPerLine);
        if (offsets[strip] < 0 || length < 0 || start + length > fileSize)
            RaiseBrokenPicture(Name, QStringLiteral("полоса %1 из %2 лежит за концом файла")
                                         .arg(strip + 1)
                                         .arg(offsets.size()));
    }
    // With only three strips of 32 rows, the 100-row image above holds 96 rows and is refused with
    // both counts in the message.
    if (row < std::uint64_t(p.Height))
        RaiseBrokenPicture(Name, QStringLiteral("полосы рисунка TIFF содержат %1 строк из %2").arg(row).arg(p.Height));
}

void TTIFFGraphic::LoadFromStream(QIODevice& stream)
{
    // The bitmap is emptied first, so a refusal below leaves no stale picture.
    SetSize(0, 0);
    // ReadImageInfo, RawValues and the strip reads all add this position to the file's offsets.
    BasePosition = stream.pos();
    if (!ReadImageInfo(stream, 0))
        RaiseInvalid();
    TImageProperties& p = ImageProperties;
    // Each refusal throws EInvalidGraphic naming the picture and the unsupported feature; none of
    // them returns.
    const auto unsupported = [&](const QString& what) {
        throw EInvalidGraphic(QStringLiteral("Рисунок TIFF \"%1\" не читается: %2 не поддерживается").arg(Name, what));
    };
    if (p.Options & ioTiled)
        unsupported(QStringLiteral("рисунок, разбитый на плитки,"));
    if (p.PlanarConfig == 2 && p.SamplesPerPixel > 1)
        unsupported(QStringLiteral("хранение цветов отдельными плоскостями"));
    // Bit 0 of the T4 options marks the two-dimensional coding named in the refusal.
    if (p.Compression == ctFax3 && (T4Options & 1))
        unsupported(QStringLiteral("двумерное сжатие CCITT Group 3"));
    // JPEG data carries its own subsampling. For any other compression only 1×1 YCbCr is accepted,
    // matching the 1, 1 later given to SetChromaParameters.
    if (p.ColorScheme == cmYCbCr && p.Compression != ctJPEG
        && (p.SubSampling[0] != 1 || p.SubSampling[1] != 1))
        unsupported(QStringLiteral("цвет YCbCr с прореживанием %1x%2").arg(p.SubSampling[0]).arg(p.SubSampling[1]));
    // Depths 1, 2, 4, 8 and 16 pass; a 3-bit or 12-bit file is refused with its depth in the
    // message.
    const int bits = p.BitsPerSample;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        unsupported(QStringLiteral("глубина %1 бит на отсчет").arg(bits));
    if (p.SamplesPerPixel < 1 || p.SamplesPerPixel > 4)
        unsupported(QStringLiteral("число отсчетов на точку %1").arg(p.SamplesPerPixel));

    Progress(psStarting, 0, false, QRect(), QStringLiteral("Preparing..."));

    std::vector<double> offsets = Values(stream, 273);
    std::vector<double> byteCounts = Values(stream, 279);

    // Colour manager: the file's samples to the bitmap's.
    TColorManager& colors = ColorManager();
    // Big-endian files set sfByteSwap, which is why Depredict16 leaves its sums in the file's byte
    // order.
    colors.SourceFlags = (p.Options & ioBigEndian) ? sfByteSwap : 0;
    colors.SetSourceSampleBits(std::uint8_t(bits));
    // Two-bit images go to a 4-bit bitmap, as no bitmap holds 2 bits.
    colors.SetTargetSampleBits(std::uint8_t(bits == 16 ? 8 : bits == 2 ? 4 : bits));
    const bool jpeg = p.Compression == ctJPEG;
    TColorModel source = p.ColorScheme;
    if (jpeg && source != cmGray)
        source = cmBGR;   // the JPEG decoder delivers blue, green, red
    TColorModel target = p.ColorScheme;
    // The target model follows the bitmap's layout. RGB, with or without alpha, is stored blue
    // first, and CMYK, CIELab and YCbCr all end as BGR. An unknown model is refused here.
    switch (p.ColorScheme) {
    case cmIndexed:
        // An indexed image with extra alpha samples is fed as gray plus alpha, two samples per
        // pixel.
        if (p.HasAlpha)
            source = cmGrayAlpha;
        break;
    case cmRGB: target = cmBGR; break;
    case cmRGBA: target = cmBGRA; break;
    case cmCMYK: case cmCIELab: case cmYCbCr: target = cmBGR; break;
    case cmUnknown: unsupported(QStringLiteral("этот способ представления цвета")); break;
    default: break;
    }
    // The converters read and write the samples the model names: a damaged or unusual
    // sample count would take them past the row.
    int needed = 1;
    switch (source) {
    case cmGrayAlpha: needed = 2; break;
    case cmRGB: case cmBGR: case cmCIELab: case cmYCbCr: needed = 3; break;
    case cmRGBA: case cmCMYK: needed = 4; break;
    default: break;
    }
    // A gray file with three samples, a JPEG of 16-bit samples, or an indexed image deeper than 8
    // bits is refused here, before any conversion runs.
    if (p.SamplesPerPixel != needed || (jpeg && bits != 8) || (target == cmIndexed && bits > 8))
        unsupported(QStringLiteral("%1 отсчета по %2 бит на точку при этом представлении цвета")
                        .arg(p.SamplesPerPixel)
                        .arg(bits));
    colors.SetSourceModel(source);
    colors.SetTargetModel(target);
    colors.SetSourceSamples(p.SamplesPerPixel);
    // CMYK goes from four samples to three in the bitmap; every other model keeps its count.
    colors.SetTargetSamples(p.ColorScheme == cmCMYK ? 3 : p.SamplesPerPixel);
    if (p.ColorScheme == cmCIELab)
        colors.SourceFlags |= sfLabByteRange;

    // Gray plus alpha is forced to an 8-bit bitmap. Otherwise the colour manager picks the format,
    // and a layout it has no format for comes back as pfCustom.
    SetPixelFormat(source == cmGrayAlpha ? pf8bit : colors.PixelFormatFor(1));
    if (PixelFormat() == pfCustom)
        unsupported(QStringLiteral("%1 отсчета по %2 бит на точку").arg(p.SamplesPerPixel).arg(bits));

    if (target == cmIndexed) {
        // The palette must be a SHORT array; any other type, or no palette, refuses the file as
        // broken.
        const TEntry* map = Find(320);
        if (!map || map->Type != 3)
            RaiseBrokenPicture(Name, QStringLiteral("нет палитры"));
        // A longer map than the depth needs is cut to it.
        std::vector<std::uint8_t> raw = RawValues(stream, *map);
        // The map is three consecutive equal planes of 16-bit values. An 8-bit image with 768
        // values (1536 bytes) gets 512-byte planes and 256 entries, and 1536 values would be cut
        // to 256 entries. Plane is reckoned from the whole map, so the second and third planes are
        // still found when entries is cut.
        const std::size_t entries = std::min<std::size_t>(raw.size() / 6, std::size_t(1) << std::min(bits, 8));
        const std::size_t plane = raw.size() / 6 * 2;
        const void* planes[] = {raw.data(), raw.data() + plane, raw.data() + 2 * plane};
        SetColorTable(colors.BuildColorPalette(planes, plPlanes16, unsigned(entries), false));
    } else if (target == cmGray || target == cmGrayAlpha) {
        // The gray ramp is inverted when the photometric value marked the file min-is-white.
        SetColorTable(colors.BuildGrayPalette(p.Options & ioMinIsWhite));
    }
    // Only non-JPEG YCbCr needs the luma weights here, and its subsampling was limited to 1×1
    // above.
    if (p.ColorScheme == cmYCbCr && !jpeg)
        colors.SetChromaParameters(Coefficients, 1, 1);

    // Rounded up to whole bytes: a 10-pixel row takes 2 bytes at 1 bit and 30 bytes at 24 bits.
    // Kept in 64 bits so a wide image cannot overflow before CheckStrips sees it.
    const std::uint64_t bytesPerLine = (std::uint64_t(p.BitsPerPixel) * std::uint64_t(p.Width) + 7) / 8;
    p.BytesPerLine = std::uint32_t(bytesPerLine);
    // Compressed strips are checked by their byte counts, verbatim ones by their row bytes.
    CheckStrips(stream, offsets, byteCounts, bytesPerLine, p.Compression != ctNone);
    // Only now, with every check passed, is the bitmap allocated.
    SetSize(p.Width, p.Height);

    // Horizontal differences: whole samples of 8 or 16 bits.
    const bool predict = p.Compression != ctNone && p.Predictor == 2 && (bits == 8 || bits == 16);

    std::unique_ptr<TDecoder> decoder;
    const bool reversed = p.Options & ioReversed;
    // Uncompressed data needs no decoder. Schemes not listed, such as ctFax4 or ctOJPEG, stop the
    // load with the generic format error.
    switch (p.Compression) {
    case ctNone: break;
    // The fax decoders receive the fill order themselves, so the strip loop does not bit-mirror
    // their input.
    case ctFaxRLE: decoder = std::make_unique<TCCITTMHDecoder>(T4Options, reversed, false, p.Width); break;
    case ctFaxRLEW: decoder = std::make_unique<TCCITTMHDecoder>(T4Options, reversed, true, p.Width); break;
    case ctFax3: decoder = std::make_unique<TCCITTFax3Decoder>(T4Options, reversed, false, p.Width); break;
    case ctLZW: decoder = std::make_unique<TTIFFLZWDecoder>(); break;
    case ctLZ77: decoder = std::make_unique<TLZ77Decoder>(1, true); break;
    case ctPackedBits: decoder = std::make_unique<TPackbitsRLEDecoder>(); break;
    case ctThunderscan: decoder = std::make_unique<TThunderDecoder>(p.Width); break;
    case ctJPEG:
        // JPEG tables are stored raw in the properties before the decoder is built from a pointer
        // to them.
        if (const TEntry* tables = Find(347))
            p.JPEGTables = RawValues(stream, *tables);
        decoder = std::make_unique<TTIFFJPEGDecoder>(&p);
        break;
    default:
        RaiseGraphicError(QStringLiteral("Cannot load image. %1 not supported for %2 files.")
                              .arg(QStringLiteral("The compression scheme is"), FormatName));
    }
    const bool ccitt = p.Compression == ctFaxRLE || p.Compression == ctFaxRLEW || p.Compression == ctFax3;
    // A decoder must know how many packed bytes each strip has, so without byte counts the file is
    // refused as broken.
    if (byteCounts.empty() && decoder)
        RaiseBrokenPicture(Name, QStringLiteral("нет длин сжатых полос"));
    // StartUnpack runs once here and FinishUnpack once after the last strip, with Unpack called
    // for each strip in between.
    if (decoder)
        decoder->StartUnpack();

    Progress(psEnding, 0, false, QRect(), QString());
    Progress(psStarting, 0, false, QRect(), QStringLiteral("Transfering..."));
    p.CurrentRow = 0;
    p.CurrentStrip = 0;
    // StripCount is the number of offsets. The loop also stops once every row is filled, ignoring
    // surplus strips.
    p.StripCount = std::uint32_t(offsets.size());
    const qint64 fileSize = stream.size();
    std::vector<std::uint8_t> unpacked, packed;
    ProgressRect = QRect(0, 0, p.Width, 0);
    for (; p.CurrentStrip < p.StripCount && p.CurrentRow < std::uint32_t(p.Height); ++p.CurrentStrip) {
        const std::uint32_t strip = p.CurrentStrip;
        // This is the same rows-per-strip rule CheckStrips used, so each strip yields the rows
        // that were checked.
        std::uint64_t rows = p.RowsPerStrip[std::min<std::size_t>(strip, p.RowsPerStrip.size() - 1)];
        rows = std::min<std::uint64_t>(rows, std::uint64_t(p.Height) - p.CurrentRow);
        const std::size_t unpackedSize = std::size_t(rows * bytesPerLine);
        // Zero-filled each time, so bytes that a short read or the decoder leaves unwritten show
        // as zero rather than as the previous strip's data.
        unpacked.assign(unpackedSize, 0);
        // Offsets and counts of a damaged file may be negative or past the end.
        const double offset = offsets[strip];
        const bool inside = offset >= 0 && offset < double(fileSize);
        // An offset outside the file points the read at the end, leaving zero bytes available and
        // the strip's rows zero.
        const qint64 position = inside ? BasePosition + qint64(offset) : fileSize;
        const qint64 available = std::max<qint64>(0, fileSize - position);
        if (decoder) {
            const double count = strip < byteCounts.size() ? byteCounts[strip] : 0;
            // The packed size is clamped between 0 and what the file still holds, so a huge or
            // negative count cannot drive the allocation.
            packed.assign(std::size_t(std::clamp<double>(count, 0, double(available))), 0);
            if (!packed.empty() && ReadAt(stream, position, packed.data(), qint64(packed.size()))) {
                // Bits are mirrored here only for decoders that do not handle fill order
                // themselves.
                if (reversed && !ccitt)
                    ReverseBits(packed.data(), packed.size());
                const std::uint8_t* from = packed.data();
                std::uint8_t* to = unpacked.data();
                // The decoder gets the packed length and the exact byte size of the strip's rows.
                decoder->Unpack(from, to, packed.size(), unpackedSize);
            }
        } else {
            // A verbatim strip is read up to its row bytes, or less near the end of the file. Its
            // bits are mirrored for reversed fill order only when the read succeeded.
            const std::size_t size = std::min<std::size_t>(unpackedSize, std::size_t(available));
            if (size > 0 && ReadAt(stream, position, unpacked.data(), qint64(size)) && reversed)
                ReverseBits(unpacked.data(), size);
        }
        // Only whole rows are converted, and the row counter stops at the height. A strip of 32
        // rows of 30 bytes yields 32 rows from its 960 bytes.
        for (std::size_t start = 0; start + bytesPerLine <= unpackedSize && p.CurrentRow < std::uint32_t(p.Height);
             start += bytesPerLine) {
            std::uint8_t* row = unpacked.data() + start;
            // Differences are undone row by row before conversion, the routine chosen by depth and
            // sample count. A one-pixel row has no differences to undo.
            if (predict && p.Width > 1) {
                if (bits == 16)
                    Depredict16(row, std::size_t(p.Width - 1), p.SamplesPerPixel, p.Options & ioBigEndian);
                else if (p.SamplesPerPixel == 3)
                    Depredict3(row, std::size_t(p.Width - 1));
                else if (p.SamplesPerPixel == 4)
                    Depredict4(row, std::size_t(p.Width - 1));
                else
                    Depredict1(row, std::size_t(p.Width - 1) * p.SamplesPerPixel);
            }
            const void* sources[] = {row};
            // Each row is converted straight into its scan line of the bitmap, Width pixels at a
            // time.
            colors.ConvertLine(sources, ScanLine(int(p.CurrentRow)), unsigned(p.Width));
            ++p.CurrentRow;
            // The rounded percentage of rows done: row 50 of 200 reports 25. The progress
            // rectangle then moves down one row.
            Progress(psRunning, int(std::lround(p.CurrentRow * 100.0 / p.Height)), false, ProgressRect, QString());
            ProgressRect.translate(0, 1);
        }
    }
    Progress(psEnding, 100, false, QRect(), QString());
    if (decoder)
        decoder->FinishUnpack();
}
