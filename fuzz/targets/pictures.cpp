// The picture readers through the registry: the input is read under every registered
// extension, as a raster underlay named so would be. A reader answers with the whole
// image or EPictureError; anything else escapes and is a finding. So is a reader that,
// refusing or accepting, takes more memory than its file could stand for: a bounded
// multiple of the file's size, plus a constant. The picture limit of the run alone hid
// headers that claimed a picture of tens of megabytes in a few dozen bytes. A Dr. Halo
// picture is read with the palette file beside it when the input carries one.
#include "FuzzRun.h"

#include "imaging/PictureRegistry.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_FUZZ_ALLOCATOR_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VELMORA_FUZZ_ALLOCATOR_HOOKS)
#define VELMORA_FUZZ_ALLOCATOR_HOOKS 1
#endif

#ifdef VELMORA_FUZZ_ALLOCATOR_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// What any picture may take whatever its size: the small pictures of a fixed size (a
// Photo CD base image, an icon), the tables and buffers of a reader.
constexpr std::int64_t AnyPictureBytes = std::int64_t(16) << 20;

// How many bytes of memory one byte of a file may stand for. Verbatim and run-length
// data expand by the longest run (two bytes for 127 or 128 points) times the bytes of a
// point in the image, the readers' buffers included; deflate packs at most 1032 bytes in
// one, and one bit may become a point of four bytes. Bitmaps' run-length codes, TIFF's
// fax codes and arithmetic-coded JPEG skip rows, end the picture or pack a blank block
// in a few bits, so a blank page of any size fits in bytes: there the picture limit
// alone holds. 0: no bound.
std::int64_t BytesPerFileByte(const QString& extension)
{
    static const QStringList unbounded = {"bmp", "rle", "dib", "ico", "tif", "tiff", "fax", "eps",
                                          "jpg", "jpe", "jpeg", "jfif"};
    if (unbounded.contains(extension))
        return 0;
    if (extension == u"png" || extension == u"psp")
        return std::int64_t(1032) * 32;
    return 1024;
}

// A Dr. Halo picture takes its colours from the ".pal" file of its name, so a damaged
// picture meets a damaged palette only when both come from one input: read as ".cut",
// the bytes before the first marker are the picture and those after it the palette.
// An input without the marker (every corpus input and finding from before it) stays
// the picture alone, read in greys.
constexpr char PaletteMarker[] = "--pal--";
constexpr std::size_t PaletteMarkerSize = sizeof(PaletteMarker) - 1;

// The input as the files of one extension: the picture's bytes and, for ".cut" with the
// marker, the palette's.
struct RPictureFiles {
    std::size_t PictureSize = 0;
    const std::uint8_t* Palette = nullptr;   // null: no palette file
    std::size_t PaletteSize = 0;
};

RPictureFiles SplitInput(const QString& extension, const std::uint8_t* data, std::size_t size)
{
    RPictureFiles files;
    files.PictureSize = size;
    if (extension != u"cut" || size < PaletteMarkerSize)
        return files;
    // memmem, not a search of our own: libFuzzer learns the needles of its calls.
    const void* found = memmem(data, size, PaletteMarker, PaletteMarkerSize);
    if (!found)
        return files;
    const auto* marker = static_cast<const std::uint8_t*>(found);
    files.PictureSize = std::size_t(marker - data);
    files.Palette = marker + PaletteMarkerSize;
    files.PaletteSize = size - files.PictureSize - PaletteMarkerSize;
    return files;
}

#ifdef VELMORA_FUZZ_ALLOCATOR_HOOKS
// The bytes held now and at most since the last reset, counted by the allocator's hooks
// over every thread.
std::atomic<std::int64_t> Held{0};
std::atomic<std::int64_t> Peak{0};

void CountMalloc(const volatile void*, std::size_t size)
{
    const std::int64_t now = Held.fetch_add(std::int64_t(size), std::memory_order_relaxed) + std::int64_t(size);
    std::int64_t peak = Peak.load(std::memory_order_relaxed);
    while (now > peak && !Peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void CountFree(const volatile void* p)
{
    if (p && __sanitizer_get_ownership(p))
        Held.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}

void StartCounting()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountMalloc, CountFree) != 0;
    if (!installed)
        FuzzFail("the allocator's hooks are not installed", QString());
    Held.store(0, std::memory_order_relaxed);
    Peak.store(0, std::memory_order_relaxed);
}

// The most held at once since StartCounting, above what was held then.
std::int64_t PeakSinceStart() { return Peak.load(std::memory_order_relaxed); }
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartRun();
    static const QStringList extensions = RegisteredPictureExtensions();
    for (const QString& ext : extensions) {
        const RPictureFiles files = SplitInput(ext, data, size);
        const QString path = FuzzWriteFile(QStringLiteral("fuzz.") + ext, data, files.PictureSize);
        QString palettePath;
        if (files.Palette)
            palettePath = FuzzWriteFile(QStringLiteral("fuzz.pal"), files.Palette, files.PaletteSize);
        const std::int64_t multiple = BytesPerFileByte(ext);
        // The palette is read whole, and no more.
        const std::int64_t bound = AnyPictureBytes + multiple * std::int64_t(files.PictureSize) +
                                   std::int64_t(files.PaletteSize);
        std::int64_t taken = 0;
#ifdef VELMORA_FUZZ_ALLOCATOR_HOOKS
        StartCounting();
#endif
        try {
            const QImage image = LoadPictureFile(path);
            if (image.isNull())
                FuzzFail("a reader returned no image without an error", ext);
            // Without the allocator's hooks the picture itself is what is counted.
            taken = std::int64_t(image.sizeInBytes());
        } catch (const EPictureError&) {
        }
#ifdef VELMORA_FUZZ_ALLOCATOR_HOOKS
        taken = std::max(taken, PeakSinceStart());
#endif
        if (multiple > 0 && taken > bound)
            FuzzFail("a reader took more memory than its file can stand for",
                     QStringLiteral("%1: %2 bytes from a file of %3 and a palette of %4 (bound %5)")
                         .arg(ext)
                         .arg(taken)
                         .arg(files.PictureSize)
                         .arg(files.PaletteSize)
                         .arg(bound));
        QFile::remove(path);
        if (!palettePath.isEmpty())
            QFile::remove(palettePath);
    }
    return 0;
}
