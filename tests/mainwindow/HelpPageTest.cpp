// «Справка» → «Общие сведения» on a desktop that cannot show the page: the user is told,
// with the file to open by other means, instead of nothing happening.
#include "FixtureSetup.h"

#include "mainwindow/MapHooks.h"
#include "support/TestHelpers.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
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

void MakeProgram(const QString& path, const QByteArray& body)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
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

// Guards the help that still showed nothing on a desktop with no program for HTML: the
// check counted "sensible-browser", a name every Debian system has, as a viewer, while
// the desktop's opener printed "no method available" to the terminal. The opener's own
// outcome decides: a failure is said with the file, a page handed on or still being
// opened (a viewer kept in the foreground) is not.
TEST(HelpPage, TheOpenersOutcomeDecidesWhetherTheUserIsTold)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(shell.isEmpty());
    ASSERT_FALSE(sleep.isEmpty());
    const QString opened = bin.path() + QStringLiteral("/opened");
    struct Case {
        const char* Name;
        QByteArray Opener;   // the body of xdg-open
        bool Told;
    };
    const Case cases[] = {
        {"no program for the page", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n", true},
        {"the page handed on", "echo \"$1\" > '" + QFile::encodeName(opened) + "'\nexit 0\n", false},
        // Longer than the program waits for the outcome.
        {"a viewer in the foreground", QFile::encodeName(sleep) + " 8\nexit 0\n", false},
    };
    int pagesHanded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMainWindowRun run(MessagesKept());
        run.Start();
        MapHooks().Launch = nullptr;   // the program's own way to the desktop
        QFile::remove(bin.path() + QStringLiteral("/xdg-open"));
        MakeProgram(bin.path() + QStringLiteral("/xdg-open"), c.Opener);
        QFile::link(shell, bin.path() + QStringLiteral("/sh"));
        // Debian's name for "some browser", there whether or not one is installed.
        MakeProgram(bin.path() + QStringLiteral("/sensible-browser"), "exit 1\n");
        // A desktop of nothing but these: no browser, no $BROWSER to fall back on.
        const TScopedSearchPath path(bin.path(), QByteArray());
        ChooseGeneralHelp(run.Form());
        const QString page = QDir::toNativeSeparators(ProgramFolder + QStringLiteral("Помощь/общие сведения.html"));
        if (c.Told) {
            ASSERT_EQ(run.Messages.size(), 1u);
            EXPECT_EQ(run.Messages[0], QStringLiteral("Общие сведения: Нет программы для просмотра страниц HTML. "
                                                      "Справку можно открыть в любом обозревателе: файл \"%1\"")
                                           .arg(page));
        } else {
            EXPECT_TRUE(run.Messages.empty()) << run.Messages.front().toStdString();
        }
        // The opener is given the page itself.
        QFile handed(opened);
        if (handed.open(QIODevice::ReadOnly)) {
            ++pagesHanded;
            EXPECT_EQ(QString::fromUtf8(handed.readAll().trimmed()), page);
            handed.remove();
        }
    }
    EXPECT_EQ(pagesHanded, 1);
}
