// The TIFF reader against files libtiff's tools wrote (tests/fixtures/imaging/tiff,
// make_tiffs.sh): every compression, photometric, depth, byte order, predictor and strip
// layout the reader decodes, the layouts it refuses, and damaged files.
#include "DecoderTestSupport.h"
#include "ImagingTestSupport.h"

#include "imaging/TiffReader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

QString TiffFixture(const char* name)
{
    return QStringLiteral(VELMORA_TEST_FIXTURES "/imaging/tiff/") + QLatin1String(name);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct RMatrixCase {
    const char* Name;
    int Tolerance;   // JPEG is lossy; every other scheme must give the pixels exactly
};

class TiffMatrix : public ::testing::TestWithParam<RMatrixCase> {};

TEST_P(TiffMatrix, LoadsTheExpectedPixels)
{
    const RMatrixCase c = GetParam();
    const QByteArray expected = ReadAll(TiffFixture(c.Name) + QStringLiteral(".rgb"));
    ASSERT_GT(expected.size(), 4);
    const auto* e = reinterpret_cast<const uchar*>(expected.constData());
    const int width = e[0] | e[1] << 8;
    const int height = e[2] | e[3] << 8;
    ASSERT_EQ(expected.size(), 4 + 3 * width * height);

    QImage image;
    ASSERT_NO_THROW(image = LoadPictureFile(TiffFixture(c.Name) + QStringLiteral(".tif")));
    ASSERT_EQ(image.size(), QSize(width, height));
    image = image.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uchar* p = e + 4 + 3 * (y * width + x);
            const QRgb got = image.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(got) - p[0]), std::abs(qGreen(got) - p[1]),
                              std::abs(qBlue(got) - p[2])});
            if (worst > c.Tolerance)
                FAIL() << "pixel " << x << "," << y << " is " << qRed(got) << "," << qGreen(got) << ","
                       << qBlue(got) << ", expected " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TiffMatrix,
    ::testing::Values(RMatrixCase{"rgb8_none_be_strips", 0}, RMatrixCase{"rgb8_lzw_pred_be", 0},
                      RMatrixCase{"rgb8_lzw_le", 0}, RMatrixCase{"rgb8_zip_pred_le", 0},
                      RMatrixCase{"rgb8_packbits_be", 0}, RMatrixCase{"rgb8_jpeg_ycbcr", 12},
                      RMatrixCase{"rgb8_jpeg_rgb", 12}, RMatrixCase{"rgba8_lzw_be", 0},
                      RMatrixCase{"grey8_zip_be", 0}, RMatrixCase{"grey8_jpeg", 8},
                      RMatrixCase{"white8_packbits_le", 0}, RMatrixCase{"grey16_lzw_pred_be", 0},
                      RMatrixCase{"grey16_lzw_pred_le", 0}, RMatrixCase{"grey4_packbits_be", 0},
                      RMatrixCase{"grey2_lzw_le", 0}, RMatrixCase{"bilevel_g3_le", 0},
                      RMatrixCase{"bilevel_g3_fill_be", 0}, RMatrixCase{"bilevel_g3_lsb", 0},
                      RMatrixCase{"bilevel_packbits_lsb_be", 0}, RMatrixCase{"palette8_lzw_be", 0},
                      RMatrixCase{"palette4_none_le", 0}, RMatrixCase{"grey8_cm", 0}),
    [](const ::testing::TestParamInfo<RMatrixCase>& info) { return std::string(info.param.Name); });

TEST(TiffReader, KeepsTheFileDepthAndReadsResolutionInCentimetres)
{
    struct RCase {
        const char* Name;
        TPixelFormat Format;
    } cases[] = {{"bilevel_g3_le.tif", pf1bit}, {"grey2_lzw_le.tif", pf4bit}, {"palette4_none_le.tif", pf4bit},
                 {"grey16_lzw_pred_be.tif", pf8bit}, {"rgb8_lzw_le.tif", pf24bit}, {"rgba8_lzw_be.tif", pf32bit},
                 {"grey8_jpeg.tif", pf8bit}};
    for (const RCase& c : cases) {
        TTIFFGraphic graphic;
        graphic.LoadFromFile(TiffFixture(c.Name));
        EXPECT_EQ(graphic.PixelFormat(), c.Format) << c.Name;
    }
    TTIFFGraphic graphic;
    graphic.LoadFromFile(TiffFixture("grey8_cm.tif"));
    EXPECT_FLOAT_EQ(graphic.ImageProperties.XResolution, 254.0f);
    EXPECT_FLOAT_EQ(graphic.ImageProperties.YResolution, 127.0f);
    EXPECT_TRUE(graphic.ProbeFile(TiffFixture("grey8_cm.tif")));
    EXPECT_FALSE(graphic.ProbeFile(TiffFixture("grey8_cm.rgb")));
}

TEST(TiffReader, RefusesWhatItCannotDecodeByName)
{
    struct RCase {
        const char* Name;
        const char* Text;
    } cases[] = {
        {"refused_tiled.tif", "рисунок, разбитый на плитки, не поддерживается"},
        {"refused_planar.tif", "хранение цветов отдельными плоскостями не поддерживается"},
        {"refused_g3_2d.tif", "двумерное сжатие CCITT Group 3 не поддерживается"},
        // horizontal 2, vertical 1: the pair keeps its order in a big-endian file
        {"refused_ycbcr_be.tif", "цвет YCbCr с прореживанием 2x1 не поддерживается"},
        {"refused_g4.tif", "The compression scheme is not supported for TIF/TIFF files."},
    };
    for (const RCase& c : cases)
        EXPECT_TRUE(PictureErrorOf(TiffFixture(c.Name)).contains(QString::fromUtf8(c.Text)))
            << c.Name << ": " << PictureErrorOf(TiffFixture(c.Name)).toStdString();
}

// The file with the directory entry of tag renamed to a tag no reader knows, as if the
// writer had left it out.
QString WithoutTag(const QTemporaryDir& dir, const char* name, std::uint16_t tag)
{
    QByteArray bytes = ReadAll(TiffFixture(name));
    const bool big = bytes.startsWith("MM");
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const auto u16 = [&](int at) { return big ? d[at] << 8 | d[at + 1] : d[at + 1] << 8 | d[at]; };
    const auto u32 = [&](int at) { return std::uint32_t(u16(big ? at : at + 2)) << 16 | u16(big ? at + 2 : at); };
    const int ifd = int(u32(4));
    for (int i = 0; i < u16(ifd); ++i) {
        const int at = ifd + 2 + 12 * i;
        if (u16(at) == tag) {
            bytes[at] = char(0xFD);
            bytes[at + 1] = char(0xFD);
        }
    }
    const QString path = dir.path() + QLatin1Char('/') + QLatin1String(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

TEST(TiffReader, MissingStripTagsFallBackOrRefuse)
{
    QTemporaryDir dir;
    // Without RowsPerStrip the strips are one of the whole height; uncompressed strips
    // written back to back still give the picture.
    const QImage oneStrip = LoadPictureFile(WithoutTag(dir, "rgb8_none_be_strips.tif", 278));
    const QImage strips = LoadPictureFile(TiffFixture("rgb8_none_be_strips.tif"));
    EXPECT_EQ(oneStrip.convertToFormat(QImage::Format_RGB32), strips.convertToFormat(QImage::Format_RGB32));
    // Without StripByteCounts an uncompressed strip's size is computed ...
    const QImage computed = LoadPictureFile(WithoutTag(dir, "grey8_cm.tif", 279));
    EXPECT_EQ(computed.convertToFormat(QImage::Format_RGB32),
              LoadPictureFile(TiffFixture("grey8_cm.tif")).convertToFormat(QImage::Format_RGB32));
    // ... and a compressed one, whose end nothing tells, is refused.
    EXPECT_TRUE(PictureErrorOf(WithoutTag(dir, "grey8_zip_be.tif", 279)).contains(QStringLiteral("нет длин сжатых полос")));
}

// Guards against reads past a strip, a directory or a value list of a damaged file:
// every cut and a run of bit flips give an error or a picture, never a crash.
TEST(TiffReader, DamagedFilesGiveAnErrorOrAPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/damaged.tif");
    const auto attempt = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        try {
            LoadPictureFile(path);
        } catch (const EPictureError&) {
        }
    };
    for (const char* name : {"bilevel_g3_le.tif", "rgb8_lzw_pred_be.tif"}) {
        const QByteArray whole = ReadAll(TiffFixture(name));
        ASSERT_FALSE(whole.isEmpty());
        for (int cut = 0; cut < whole.size(); ++cut)
            attempt(whole.left(cut));
        std::uint32_t x = 12345;
        for (int flip = 0; flip < 400; ++flip) {
            QByteArray bytes = whole;
            for (int k = 0; k < 3; ++k) {
                x = x * 1103515245u + 12345u;
                const int at = int((x >> 8) % std::uint32_t(bytes.size()));
                bytes[at] = char(bytes[at] ^ (1 << (x >> 28 & 7)));
            }
            attempt(bytes);
        }
    }
}

// A directory entry of a test file: the value bytes as stored, little-endian.
struct RTiffEntry {
    std::uint16_t Tag;
    std::uint16_t Type;
    std::uint32_t Count;
    QByteArray Value;
};

QByteArray Le16(int v) { return ByteList({v & 0xFF, (v >> 8) & 0xFF}); }
QByteArray Le32(std::int64_t v)
{
    return ByteList({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int((v >> 24) & 0xFF)});
}

// A grey picture of 2 × 1 points, uncompressed, little-endian; an entry of entries
// stands in for the one of its tag, or is added. Values longer than four bytes follow
// the directory.
QByteArray GreyTiffWith(const std::vector<RTiffEntry>& entries)
{
    std::vector<RTiffEntry> all = {{256, 4, 1, Le32(2)}, {257, 4, 1, Le32(1)},  {258, 3, 1, Le16(8)},
                                   {259, 3, 1, Le16(1)}, {262, 3, 1, Le16(1)},  {273, 4, 1, Le32(8)},
                                   {277, 3, 1, Le16(1)}, {278, 4, 1, Le32(1)},  {279, 4, 1, Le32(2)}};
    for (const RTiffEntry& e : entries) {
        const auto same = std::find_if(all.begin(), all.end(), [&](const RTiffEntry& a) { return a.Tag == e.Tag; });
        if (same != all.end())
            *same = e;
        else
            all.push_back(e);
    }
    QByteArray b("II\x2A\0", 4);
    b += Le32(10);
    b += ByteList({0x40, 0xC0});   // the strip
    b += Le16(int(all.size()));
    QByteArray beyond;
    const int beyondAt = 10 + 2 + 12 * int(all.size()) + 4;
    for (const RTiffEntry& e : all) {
        b += Le16(e.Tag) + Le16(e.Type) + Le32(e.Count);
        if (e.Value.size() <= 4) {
            b += e.Value + QByteArray(4 - e.Value.size(), '\0');
        } else {
            b += Le32(beyondAt + beyond.size());
            beyond += e.Value;
        }
    }
    b += Le32(0);
    return b + beyond;
}

// Guards the tags read as one number: a negative SSHORT or SLONG (or a rational) was
// converted to an unsigned number, undefined behaviour that let a wrapped compression,
// tile width or planar configuration through. Each tag is read with its type and a value
// outside the range of the tag's own type is refused by name; a type the tag does not
// take gives its default.
TEST(TiffReader, ATagValueOutsideItsRangeIsRefusedByName)
{
    constexpr std::uint16_t slong = 9, sshort = 8, rational = 5, srational = 10, flt = 11, shortType = 3,
                            longType = 4;
    struct Case {
        const char* Name;
        std::vector<RTiffEntry> Entries;
        const char* Said;   // "" : the picture reads
    };
    const Case cases[] = {
        {"negative SSHORT planar configuration", {{284, sshort, 1, Le16(-1)}},
         "значение -1 тега PlanarConfiguration (284) вне допустимых пределов от 0 до 65535"},
        {"negative SLONG tile width", {{322, slong, 1, Le32(-5)}, {323, longType, 1, Le32(16)}},
         "значение -5 тега TileWidth (322) вне допустимых пределов от 0 до 4294967295"},
        {"negative SSHORT compression", {{259, sshort, 1, Le16(-1)}}, "тега Compression (259)"},
        {"negative SSHORT photometric", {{262, sshort, 1, Le16(-2)}}, "тега PhotometricInterpretation (262)"},
        {"negative SLONG predictor", {{317, slong, 1, Le32(-1)}}, "тега Predictor (317)"},
        {"negative SLONG fax options", {{292, slong, 1, Le32(-7)}}, "тега T4Options (292)"},
        {"negative SSHORT resolution unit", {{296, sshort, 1, Le16(-3)}}, "тега ResolutionUnit (296)"},
        {"negative SSHORT width", {{256, sshort, 1, Le16(-2)}}, "тега ImageWidth (256)"},
        {"negative SSHORT bits", {{258, sshort, 1, Le16(-8)}}, "тега BitsPerSample (258)"},
        {"a LONG beyond a SHORT tag", {{284, longType, 1, Le32(65536)}},
         "значение 65536 тега PlanarConfiguration (284) вне допустимых пределов от 0 до 65535"},
        // In range whatever the type's sign.
        {"SSHORT planar configuration 1", {{284, sshort, 1, Le16(1)}}, ""},
        {"SHORT planar configuration 65535", {{284, shortType, 1, Le16(65535)}}, ""},
        {"SLONG width", {{256, slong, 1, Le32(2)}}, ""},
        // Not a type a single number is read from: the default.
        {"SRATIONAL tile size", {{322, srational, 1, Le32(-1) + Le32(1)}, {323, srational, 1, Le32(-1) + Le32(1)}}, ""},
        {"FLOAT planar configuration", {{284, flt, 1, Le32(0xF149F2CA)}}, ""},   // -1e30
        {"RATIONAL fill order", {{266, rational, 1, Le32(2) + Le32(1)}}, ""},
        {"negative SRATIONAL resolution", {{282, srational, 1, Le32(-300) + Le32(1)}}, ""},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.tif"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(GreyTiffWith(c.Entries));
        file.close();
        const QString said = PictureErrorOf(path);
        if (*c.Said == 0) {
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            continue;
        }
        EXPECT_TRUE(said.startsWith(QStringLiteral("Файл рисунка \"%1\" поврежден: ").arg(path))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.Said))) << said.toStdString();
    }
}

QByteArray Bytes(const TBytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// What libtiff itself reads from the file: the file made uncompressed by tiffcp, read
// back by our reader; null when libtiff's tools are missing.
QImage AsLibtiffReadsIt(const QString& path)
{
    const QString tiffcp = QStandardPaths::findExecutable(QStringLiteral("tiffcp"));
    if (tiffcp.isEmpty())
        return QImage();
    const QString plain = path + QStringLiteral(".plain.tif");
    QProcess p;
    p.start(tiffcp, {QStringLiteral("-c"), QStringLiteral("none"), path, plain});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return LoadPictureFile(plain).convertToFormat(QImage::Format_RGB32);
}

// Two layouts were shown wrong without a word: LZW of the writers before TIFF 5.0 (codes
// lowest bit first) as stray bytes on black, and a Group 3 fax whose rows carry no
// end-of-line codes as a white page.
TEST(TiffReader, OldLzwAndFaxRowsWithoutEndOfLineAreThePicture)
{
    std::vector<std::pair<unsigned, int>> codes{{256, 9}};
    const int grey[] = {0, 0, 0, 0, 0, 0, 200, 0, 90, 0, 0, 0};
    for (const int g : grey)
        codes.push_back({unsigned(g), 9});
    codes.push_back({257, 9});
    struct Case {
        const char* Name;
        QByteArray File;
        std::vector<int> Expected;   // grey of each pixel, top row first
        bool LibtiffReads;           // libtiff wants an end-of-line code before every fax row
    };
    const Case cases[] = {
        {"LZW, lowest bit first", OneStripTiff(4, 3, 8, 5, 1, Bytes(PackBitsLsbFirst(codes))),
         std::vector<int>(std::begin(grey), std::end(grey)), true},
        // white 2, black 6; again; white 0, black 8 (black is 1: white is zero)
        {"Group 3 rows without end-of-line codes",
         OneStripTiff(8, 3, 1, 3, 0, Bytes(BitText("0111 0010 0111 0010 00110101 000101"))),
         {255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(QStringLiteral("scan.tif"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.File);
        file.close();
        QImage image;
        ASSERT_NO_THROW(image = LoadPictureFile(path));
        image = image.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.width() * image.height(), int(c.Expected.size()));
        for (int i = 0; i < int(c.Expected.size()); ++i)
            EXPECT_EQ(qGray(image.pixel(i % image.width(), i / image.width())), c.Expected[std::size_t(i)])
                << "pixel " << i;
        if (!c.LibtiffReads)
            continue;
        const QImage libtiff = AsLibtiffReadsIt(path);
        if (!libtiff.isNull())
            EXPECT_EQ(libtiff, image);
    }
}

}  // namespace
