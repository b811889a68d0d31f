// A plan named on the command line, as a file association opens it: the window is up,
// opaque and painted, the splash gone and the tool palette there, before the plan is read.
#include "MainWindowFixture.h"

#include "engine/GeoMap.h"
#include "foundation/ServDialogs.h"
#include "platform/CodePage.h"
#include "support/TestHelpers.h"
#include "ui/StartMark.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A plan of two sheets of one name: its read asks for a new name of the second, which
// shows what the user sees in the middle of the read.
void WriteTwinSheetsPlan(const QString& path)
{
    const QStringList lines = {
        QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|6.07.11.08"),
        QStringLiteral("{ЛСТ"),           QStringLiteral("|имя|Съёмка"),
        QStringLiteral("{СЛО"),           QStringLiteral("|имя|Точки"),
        QStringLiteral("{ТОЧ"),           QStringLiteral("@ТОЧ"),
        QStringLiteral("$1000,00 2000,00"), QStringLiteral("#"),
        QStringLiteral("}ТОЧ"),           QStringLiteral("}СЛО"),
        QStringLiteral("}ЛСТ"),           QStringLiteral("{ЛСТ"),
        QStringLiteral("|имя|Съёмка"),    QStringLiteral("}ЛСТ")};
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

struct RSeen {
    bool Asked = false;
    bool SplashUp = true;
    bool PaletteUp = false;
    bool WindowShown = false;
};

}  // namespace

// Guards the black window behind the splash «Загрузка настроек...» for the seconds of a
// large plan's read and drawing: the start's end came only once the whole open was over.
TEST(OpenFromCommandLine, TheWindowIsUpBeforeThePlanIsRead)
{
    QTemporaryDir plans;
    ASSERT_TRUE(plans.isValid());
    const QString plan = plans.filePath(QStringLiteral("двойной.500"));
    WriteTwinSheetsPlan(plan);
    TMainWindowRun::TOptions options;
    options.Arguments = {plan};
    TMainWindowRun run(options);
    RSeen seen;
    TDialogHooks hooks = DialogHooks();
    hooks.DublicateItem = [&](QString& name, const QString&, const QString&) {
        TFormMap& form = run.Form();
        seen.Asked = true;
        seen.SplashUp = form.StartMark1->Mark() != nullptr;
        seen.PaletteUp = form.FormInstr1 != nullptr;
        seen.WindowShown = form.isVisible();
        name = QStringLiteral("Съёмка 2");
        return TModalResult(mrYes);
    };
    const TScopedDialogHooks scope(hooks);
    // The start timer is held: the open must end the start itself.
    run.Start(false);
    ASSERT_TRUE(seen.Asked) << "the plan was not read";
    EXPECT_FALSE(seen.SplashUp);
    EXPECT_TRUE(seen.PaletteUp);
    EXPECT_TRUE(seen.WindowShown);
    EXPECT_EQ(MainMap->GetPagesCount(), 2);
}
