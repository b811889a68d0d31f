// The bytes of a picture file as the readers that take the whole file get them: the
// file's bytes and no more, and under AddressSanitizer a read past the end is reported.
#include "ImagingTestSupport.h"

#include "imaging/PictureReaders.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VELMORA_TEST_ADDRESS_SANITIZER)
#define VELMORA_TEST_ADDRESS_SANITIZER 1
#endif

namespace {

class PictureFileBytes : public PictureFiles {};

// A reader that takes one byte too many: the last byte of the file and the one after it.
int ReadOnePastTheEnd(const QString& path)
{
    const TPictureFileBytes file(path);
    const volatile uchar* bytes = file.Data();
    return bytes[file.Size() - 1] + bytes[file.Size()];
}

}  // namespace

TEST_F(PictureFileBytes, HoldTheWholeFile)
{
    // Empty, one byte, a whole page and a page and a bit.
    for (const int size : {0, 1, 4096, 5000}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + 3);
        const TPictureFileBytes file(Write(QStringLiteral("bytes.bmp"), bytes));
        ASSERT_EQ(file.Size(), size);
        if (size > 0)
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(file.Data()), size), bytes);
    }
}

// Guards the fuzzing of the picture readers: the file came to them as a mapping, which
// is padded to a whole page, so a read a few bytes past the file's end went unseen.
TEST_F(PictureFileBytes, AReadPastTheEndIsReportedUnderAddressSanitizer)
{
#ifndef VELMORA_TEST_ADDRESS_SANITIZER
    GTEST_SKIP() << "only AddressSanitizer sees the read";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = Write(QStringLiteral("short.bmp"), QByteArray(100, 'B'));
    EXPECT_EQ(TPictureFileBytes(path).Size(), 100);
    EXPECT_DEATH(ReadOnePastTheEnd(path), "heap-buffer-overflow");
#endif
}
