// The palette file of a Dr. Halo picture: the input is the ".pal" beside a sound
// picture, which is read with it. Whatever the palette, the picture reads.
#include "FuzzRun.h"

#include "imaging/PictureRegistry.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartRun();
    static const QByteArray picture = [] {
        QFile f(QStringLiteral(VELMORA_TEST_FIXTURES "/imaging/formats/cut_image.cut"));
        if (!f.open(QIODevice::ReadOnly))
            FuzzFail("cannot read the picture", f.fileName());
        return f.readAll();
    }();
    const QString path = FuzzWriteFile(QStringLiteral("fuzz.cut"),
                                       reinterpret_cast<const std::uint8_t*>(picture.constData()),
                                       std::size_t(picture.size()));
    FuzzWriteFile(QStringLiteral("fuzz.pal"), data, size);
    try {
        if (LoadPictureFile(path).isNull())
            FuzzFail("the picture read as nothing", path);
    } catch (const EPictureError& e) {
        FuzzFail("a palette made the picture fail", e.Message);
    }
    return 0;
}
