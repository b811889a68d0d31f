// The list of unknown signs ("неизвестные знаки.wri"): the input replaces the list of a
// small library (one sign of each kind), which is loaded, asked for signs under the
// first keys read and for the objects those keys name, then loaded again, which writes
// the list first. The list comes back as it was: nothing read is lost on the way.
#include "FuzzRun.h"

#include "platform/CodePage.h"
#include "semantics/signs/Symbols.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int Scale = 9;

// A library of scale 9 holding each kind's fall-back sign of scale 500.
void MakeLibrary()
{
    for (TLmode lm = lmPoint; lm <= lmPolygon; ++lm) {
        const QString from = TSymbols::KindFolder(500, lm);
        const QString to = TSymbols::KindFolder(Scale, lm);
        if (!QDir().mkpath(to))
            FuzzFail("cannot make the library", to);
        const QString name = QStringLiteral("неопределенный.wri");
        if (!QFile::exists(to + name) && !QFile::copy(from + name, to + name))
            FuzzFail("cannot copy the fall-back sign", from + name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartRun();
    static const bool made = (MakeLibrary(), true);
    (void)made;
    FuzzWriteFile(TSymbols::SignFolder(Scale) + QStringLiteral("неизвестные знаки.wri"), data, size);
    TSymbols symbols;
    symbols.AskUnknownSymbol = 1;
    try {
        symbols.LoadSymbols(Scale);
        const QStringList keys = symbols.UnknownSymbols.mid(0, 8);
        for (const QString& key : keys)
            for (TLmode lm = lmPoint; lm <= lmPolygon; ++lm)
                symbols.SelectSymbol(key, lm);
        const QStringList before = symbols.UnknownSymbols;
        symbols.LoadSymbols(Scale);
        // A list holding what code page 1251 cannot is refused by its writer, and said.
        if (IsEncodable(before.join(QString())) && symbols.UnknownSymbols != before)
            FuzzFail("the list of unknown signs did not come back as written",
                     before.join(u'\n') + QStringLiteral("\n--\n") + symbols.UnknownSymbols.join(u'\n'));
    } catch (const std::exception&) {
    }
    return 0;
}
