// The few texts of Qt's dialogs its Russian catalogue has no entry for, looked up by
// their context and source text.
#include "ui/QtRussianTexts.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstring>

namespace {

struct RText {
    const char* Context;
    const char* Source;
    const char* Russian;
};

// The file dialog's type column and its list of places, asked for under the icon
// provider's context: Qt's Russian catalogue has them only under the file dialog's own,
// with these very words.
constexpr RText Texts[] = {
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "File", "Файл"},
    {"QAbstractFileIconProvider", "%1 File", "Файл %1"},
};

class TQtRussianTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (!context || !sourceText)
            return {};
        for (const RText& t : Texts)
            if (std::strcmp(t.Context, context) == 0 && std::strcmp(t.Source, sourceText) == 0)
                return QString::fromUtf8(t.Russian);
        return {};
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

void InstallQtRussianTexts()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    QCoreApplication::installTranslator(new TQtRussianTexts(QCoreApplication::instance()));   // the application's
    installed = true;
}
