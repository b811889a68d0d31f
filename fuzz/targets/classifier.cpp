// The classifier files (standard classifier, value lists, work semantics, synonyms,
// exclusions): the first byte chooses which file of "Семантика" the rest replaces, and
// the classifier is opened as its window does. Semantics are then decoded against the
// tables read: the first work records of each kind, and an item of every value list at
// its first, last and one-past-last index. The file is put back afterwards.
#include "FuzzRun.h"

#include "semantics/codec/SemServices.h"

#include <QDir>
#include <QFile>

namespace {

// The semantics the tables give to decode.
QStringList SemanticsToDecode(const TSemCodec& codec)
{
    QStringList list;
    for (TLmode lm = lmPoint; lm <= lmPolygon; ++lm) {
        int n = 0;
        for (const auto& work : codec.SemWorks[lm]) {
            if (++n > 16)
                break;
            list << work->Semantics;
        }
    }
    for (int kind = 0; kind < TSemCodec::slTopoCodes; ++kind) {
        const QString name = TSemCodec::ValueListFileName(kind).chopped(4);
        const qsizetype lines = codec.SL[std::size_t(kind)].size();
        for (const qsizetype index : {qsizetype(1), lines - 1, lines}) {
            if (index < 0 || index > 99)
                continue;
            QString item;
            if (name.size() == 1)   // materials have three digits, states two
                item = name + QString::number(index).rightJustified(name == u"М" ? 3 : 2, u'0');
            else
                item = name + QStringLiteral("x:") + QString::number(index).rightJustified(2, u'0');
            list << QStringLiteral("ПКТ/Ф001;") + item + u';';
        }
    }
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartRun();
    if (size < 1)
        return 0;
    const QString folder = FuzzProgramFolder() + QStringLiteral("Семантика/");
    static const QStringList files = QDir(folder).entryList({QStringLiteral("*.wri")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        FuzzFail("no classifier files", folder);
    const QString name = files[data[0] % files.size()];
    QFile original(folder + name);
    if (!original.open(QIODevice::ReadOnly))
        FuzzFail("cannot read the classifier file", name);
    const QByteArray kept = original.readAll();
    original.close();

    FuzzWriteFile(folder + name, data + 1, size - 1);
    {
        TSemServices semantics;   // the instance the plain routines use while it lives
        try {
            semantics.Open();
        } catch (const std::exception&) {
        }
        // Whatever was read, in whole or in part, decodes or refuses with a message.
        for (const QString& sem : SemanticsToDecode(semantics.Codec)) {
            for (TLmode lm = lmPoint; lm <= lmPolygon; ++lm) {
                QString text;
                try {
                    semantics.decode2(lm, sem, text);
                    semantics.decode3(lm, sem, text);
                } catch (const std::exception&) {
                }
            }
        }
    }
    FuzzWriteFile(folder + name, reinterpret_cast<const std::uint8_t*>(kept.constData()), std::size_t(kept.size()));
    return 0;
}
