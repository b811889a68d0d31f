// «Справка» → «Общие сведения» on a desktop that cannot show the page: the user is told,
// with the file to open by other means, instead of nothing happening.
#include "FixtureSetup.h"

#include "mainwindow/MapHooks.h"
#include "support/TestHelpers.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void ChooseGeneralHelp(TFormMap& form)
{
    for (QAction* a : form.NHelp->actions())
        if (a->objectName() == QLatin1String("N50"))
            return a->trigger();
    ADD_FAILURE() << "no «Общие сведения»";
}

// PATH and BROWSER for the span of a test.
class TScopedSearchPath {
public:
    TScopedSearchPath(const QString& path, const QByteArray& browser)
        : SavedPath(qgetenv("PATH")), SavedBrowser(qgetenv("BROWSER")), HadBrowser(qEnvironmentVariableIsSet("BROWSER"))
    {
        qputenv("PATH", QFile::encodeName(path));
        if (browser.isNull())
            qunsetenv("BROWSER");
        else
            qputenv("BROWSER", browser);
    }
    ~TScopedSearchPath()
    {
        qputenv("PATH", SavedPath);
        if (HadBrowser)
            qputenv("BROWSER", SavedBrowser);
        else
            qunsetenv("BROWSER");
    }

private:
    QByteArray SavedPath, SavedBrowser;
    bool HadBrowser;
};

void MakeProgram(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

// Guards the help item that did nothing visible (only a line on the terminal) on a
// desktop without a browser.
TEST(HelpPage, NoProgramToShowThePageIsSaidWithTheFile)
{
    TMainWindowRun run(MessagesKept());
    run.Start();
    TFormMap& form = run.Form();
    const QString page = ProgramFolder + QStringLiteral("Помощь/общие сведения.html");
    MapHooks().Launch = [](const QString&, const QString&, const QString&, int) { return false; };
    ChooseGeneralHelp(form);
    ASSERT_EQ(run.Messages.size(), 1u);
    EXPECT_TRUE(run.Messages[0].startsWith(QStringLiteral("Общие сведения: Нет программы для просмотра страниц HTML")))
        << run.Messages[0].toStdString();
    EXPECT_TRUE(run.Messages[0].contains(QDir::toNativeSeparators(page))) << run.Messages[0].toStdString();

    // A page gone from the program folder is named as missing.
    ASSERT_TRUE(QFile::remove(page));
    run.Messages.clear();
    MapHooks().Launch = [](const QString&, const QString&, const QString&, int) {
        ADD_FAILURE() << "a missing page is not opened";
        return true;
    };
    ChooseGeneralHelp(form);
    ASSERT_EQ(run.Messages.size(), 1u);
    EXPECT_EQ(run.Messages[0], QStringLiteral("Общие сведения: Не найден файл справки \"%1\"")
                                   .arg(QDir::toNativeSeparators(page)));
}

TEST(HelpPage, AViewerIsFoundByTheDesktopsDefaultBrowserOrTheUsualCommands)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    {
        const TScopedSearchPath none(bin.path(), QByteArray());
        EXPECT_FALSE(HtmlViewerFound()) << "nothing on the path, no $BROWSER";
    }
    {
        MakeProgram(bin.path() + QStringLiteral("/мой-обозреватель"));
        const TScopedSearchPath named(bin.path(), QByteArray("мой-обозреватель --new-window"));
        EXPECT_TRUE(HtmlViewerFound()) << "$BROWSER names it";
    }
    {
        MakeProgram(bin.path() + QStringLiteral("/x-www-browser"));
        const TScopedSearchPath usual(bin.path(), QByteArray());
        EXPECT_TRUE(HtmlViewerFound()) << "the Debian alternative";
    }
}
