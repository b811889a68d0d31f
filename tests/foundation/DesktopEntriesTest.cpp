// The program's files on a freedesktop.org desktop, written into a home of the test's
// own: the plan MIME types, the application entry, the default applications list and
// the desktop shortcut.
#include "foundation/DesktopEntries.h"

#include "support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// HOME and XDG_* in a temporary folder for the span of a test; the desktop tools recorded.
class DesktopEntries : public ::testing::Test {
protected:
    // Every path the code under test resolves from HOME, XDG_DATA_HOME or XDG_CONFIG_HOME now
    // lands under Dir, so tests never touch the real user's files. The old values are kept in
    // Saved for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Saved = {qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME")};
        qputenv("HOME", Dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", (Dir.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (Dir.path() + QStringLiteral("/config")).toUtf8());
        // Tool runs are recorded instead of executed, as the file name and the arguments joined by
        // spaces. For example, "/usr/bin/gio" with {"set", p, "metadata::trusted", "true"} becomes
        // "gio set p metadata::trusted true". The tests compare Tools against strings of exactly
        // this form.
        DesktopToolRunner() = [this](const QString& program, const QStringList& arguments) {
            Tools << QFileInfo(program).fileName() + u' ' + arguments.join(u' ');
        };
    }
    void TearDown() override
    {
        // The lambda captures this, so it must be cleared before the fixture goes away; clearing
        // it also lets later code run the real tools.
        DesktopToolRunner() = nullptr;
        qputenv("HOME", Saved[0]);
        qputenv("XDG_DATA_HOME", Saved[1]);
        qputenv("XDG_CONFIG_HOME", Saved[2]);
    }

    // Relative paths such as "data/..." and "config/..." line up with the XDG_DATA_HOME and
    // XDG_CONFIG_HOME values set in SetUp.
    QString Text(const QString& relative) const
    {
        return QString::fromUtf8(FileBytes(Dir.path() + u'/' + relative));
    }
    QString Entry() const { return Text(QStringLiteral("data/applications/velmora6.desktop")); }
    // Expectations about recorded tool runs follow what PATH actually offers on the machine, so
    // the same test passes with or without the desktop tools.
    static bool Has(const char* tool) { return !QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty(); }

    QTemporaryDir Dir;
    std::array<QByteArray, 3> Saved;
    QStringList Tools;
    // Both paths contain a space, so every written Exec line has to quote the program.
    const TDesktopProgram Program{QStringLiteral("/opt/velmora 6/velmora6"),
                                  QStringLiteral("/opt/velmora 6/velmora.png")};
};

}  // namespace

TEST_F(DesktopEntries, APlanScaleBecomesATypeOpenedByTheProgram)
{
    // A scale "500" yields the package file velmora6-plan-500.xml, the type
    // application/x-velmora6-plan-500 and the glob *.500.
    RegisterPlanMimeType(QStringLiteral("500"), Program);

    const QString package = Text(QStringLiteral("data/mime/packages/velmora6-plan-500.xml"));
    EXPECT_TRUE(package.contains(QStringLiteral("<mime-type type=\"application/x-velmora6-plan-500\">")))
        << package.toStdString();
    EXPECT_TRUE(package.contains(
        QStringLiteral("<comment>Файл плана масштаба 1:500 формата Велмора 6</comment>")));
    EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"*.500\"/>")));

    const QString entry = Entry();
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/velmora 6/velmora6\" %f\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=application/x-velmora6-plan-500;\n")));
    // Reading the types back from the application entry must give exactly the one type just
    // registered.
    EXPECT_EQ(RegisteredPlanMimeTypes(), QStringList{QStringLiteral("application/x-velmora6-plan-500")});

    // With no earlier mimeapps.list, the file holds only the Default Applications group with the
    // single mapping.
    EXPECT_EQ(Text(QStringLiteral("config/mimeapps.list")),
              QStringLiteral("[Default Applications]\napplication/x-velmora6-plan-500=velmora6.desktop\n"));
    // The user's databases are rebuilt where the system has the tools.
    QStringList rebuilt;
    // The expected order is the MIME database first, then the desktop database; each is expected
    // only if its tool is found.
    if (Has("update-mime-database"))
        rebuilt << QStringLiteral("update-mime-database ") + Dir.path() + QStringLiteral("/data/mime");
    if (Has("update-desktop-database"))
        rebuilt << QStringLiteral("update-desktop-database ") + Dir.path() + QStringLiteral("/data/applications");
    EXPECT_EQ(Tools, rebuilt);
}

TEST_F(DesktopEntries, EveryScaleEndsInOneEntryOnceAndOtherDefaultsStay)
{
    QDir().mkpath(Dir.path() + QStringLiteral("/config"));
    // A list the user already has: other groups, a default for another type, and a competing
    // default for the -500 type.
    WriteBytes(Dir.path() + QStringLiteral("/config/mimeapps.list"),
               "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
               "[Default Applications]\ntext/plain=gedit.desktop\n"
               "application/x-velmora6-plan-500=other.desktop\n\n[Removed Associations]\n");
    const QStringList scales = {QStringLiteral("100"),  QStringLiteral("200"),  QStringLiteral("500"),
                                QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("5000"),
                                QStringLiteral("10000"), QStringLiteral("25000")};
    QStringList types;
    for (const QString& s : scales)
        types << PlanMimeType(s);
    RegisterPlanMimeTypes(scales, Program);
    // The desktop's databases are rebuilt once for the eight.
    EXPECT_EQ(Tools.size(), int(Has("update-mime-database")) + int(Has("update-desktop-database")));
    // Registering a scale that is already present must neither duplicate the type nor add a second
    // MimeType line.
    RegisterPlanMimeType(QStringLiteral("500"), Program);   // again: listed once
    EXPECT_EQ(RegisteredPlanMimeTypes(), types);
    EXPECT_EQ(Entry().count(QStringLiteral("MimeType=")), 1);

    const QString defaults = Text(QStringLiteral("config/mimeapps.list"));
    // The -500 line is rewritten in place to point at the program. The seven other types are
    // appended after it, in scale order, at the end of the Default Applications group. The other
    // groups and the text/plain default stay byte for byte.
    QString expected = QStringLiteral("[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                                      "[Default Applications]\ntext/plain=gedit.desktop\n"
                                      "application/x-velmora6-plan-500=velmora6.desktop\n");
    for (const QString& type : types)
        if (!type.endsWith(QStringLiteral("-500")))
            expected += type + QStringLiteral("=velmora6.desktop\n");
    expected += QStringLiteral("\n[Removed Associations]\n");
    EXPECT_EQ(defaults, expected);

    // The menu entry written afterwards keeps the types.
    WriteApplicationEntry(Program);
    // Rewriting the entry afterwards reads the existing types and writes them back, rather than
    // resetting the list.
    EXPECT_EQ(RegisteredPlanMimeTypes(), types);
}

TEST_F(DesktopEntries, TheDesktopShortcutIsAnExecutableLauncher)
{
    WriteDesktopShortcut(Program);
    // The shortcut lands in HOME/Desktop, named after the program's display name.
    const QString path = Dir.path() + QStringLiteral("/Desktop/Велмора 6.desktop");
    ASSERT_TRUE(QFileInfo::exists(path));
    const QString text = Text(QStringLiteral("Desktop/Велмора 6.desktop"));
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Велмора 6\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nComment=Велмора 6 -цифровые топопланы\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/velmora 6/velmora6\" %f\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=/opt/velmora 6/velmora.png\n")));
    // A shortcut only launches the program; the file types stay with the application entry.
    EXPECT_FALSE(text.contains(QStringLiteral("MimeType")));
    // Desktops refuse to launch a .desktop file without the executable bit.
    EXPECT_TRUE(QFileInfo(path).isExecutable());
    // Trusted as well where the desktop has gio to say so.
    if (Has("gio"))
        EXPECT_EQ(Tools, QStringList{QStringLiteral("gio set ") + path + QStringLiteral(" metadata::trusted true")});
    else
        EXPECT_TRUE(Tools.isEmpty());
}

TEST_F(DesktopEntries, TheProgramNameIsQuotedAsTheEntryRulesAsk)
{
    struct Case {
        const char* Program;
        const char* Exec;
    };
    const Case cases[] = {
        {"/usr/bin/velmora6", R"("/usr/bin/velmora6" %f)"},
        {"/home/a b/velmora6", R"("/home/a b/velmora6" %f)"},
        // Inside the quotes ", `, $ and \ take a backslash, and the value's own escaping
        // doubles every backslash; "%" is doubled.
        {R"(/x/"q"/v)", R"("/x/\\"q\\"/v" %f)"},
        {"/x/$HOME/`v`", R"("/x/\\$HOME/\\`v\\`" %f)"},
        {R"(/x\y/v)", R"("/x\\\\y/v" %f)"},
        {"/x/100%/v", R"("/x/100%%/v" %f)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Program);
        EXPECT_EQ(DesktopExecLine(QString::fromUtf8(c.Program)), QString::fromUtf8(c.Exec));
    }
    // A newline cannot be written inside a single entry line, so it is refused with an exception
    // rather than escaped.
    EXPECT_FALSE(RaisedBy([] { DesktopExecLine(QStringLiteral("/x/a\nb")); }).isEmpty());
}

TEST_F(DesktopEntries, BadScalesAndUnwritableFoldersAreRefusedAndWriteNothing)
{
    // A scale must be plain digits: an empty string, letters, a path part, a sign and a trailing
    // space are each refused.
    for (const char* scale : {"", "5x0", "../500", "-500", "500 "}) {
        SCOPED_TRACE(scale);
        const QString said = RaisedBy([&] { RegisterPlanMimeType(QString::fromUtf8(scale), Program); });
        EXPECT_TRUE(said.contains(QStringLiteral("не является целым числом"))) << said.toStdString();
    }
    // One bad scale among good ones refuses them all.
    EXPECT_FALSE(RaisedBy([&] { RegisterPlanMimeTypes({QStringLiteral("500"), QStringLiteral("1:500")}, Program); })
                     .isEmpty());
    // The whole batch is checked before anything is written, so not even the data folder is
    // created.
    EXPECT_FALSE(QFileInfo::exists(Dir.path() + QStringLiteral("/data")));

    // An application entry that exists stays whole when the package cannot be written.
    WriteApplicationEntry(Program);
    const QString entry = Entry();
    // Only tool runs caused by the failing call should count.
    Tools.clear();
    QDir().mkpath(Dir.path() + QStringLiteral("/data/mime"));
    // A plain file where the packages folder should be makes writing the package fail.
    WriteBytes(Dir.path() + QStringLiteral("/data/mime/packages"), "not a folder");
    const QString said = RaisedBy([&] { RegisterPlanMimeType(QStringLiteral("500"), Program); });
    // The error names the path that could not be written. Afterwards the entry, the defaults list
    // and the databases are all left as they were.
    EXPECT_TRUE(said.contains(Dir.path() + QStringLiteral("/data/mime/packages"))) << said.toStdString();
    EXPECT_EQ(Entry(), entry);
    EXPECT_FALSE(QFileInfo::exists(Dir.path() + QStringLiteral("/config/mimeapps.list")));
    EXPECT_TRUE(Tools.isEmpty());
}

// Guards plans that a file manager would not open with the program after the first
// start: the real tools rebuild the user's databases, and the desktop's own query
// finds the program as the default of the plan type.
TEST_F(DesktopEntries, TheDesktopOpensPlansWithTheProgram)
{
    QStringList missing;
    for (const char* tool : {"xdg-mime", "update-mime-database", "update-desktop-database"})
        if (!Has(tool))
            missing << QString::fromUtf8(tool);
    if (!missing.isEmpty())
        GTEST_SKIP() << "not installed: " << missing.join(u' ').toStdString() << " (scripts/deps.sh installs them)";
    // Here the real update tools must run, because xdg-mime reads the databases they build.
    DesktopToolRunner() = nullptr;
    RegisterPlanMimeTypes({QStringLiteral("500"), QStringLiteral("2000")}, Program);

    // The databases the desktop reads, rebuilt from the files just written.
    EXPECT_TRUE(Text(QStringLiteral("data/mime/globs2")).contains(QStringLiteral("application/x-velmora6-plan-500:*.500")));
    EXPECT_TRUE(Text(QStringLiteral("data/applications/mimeinfo.cache"))
                    .contains(QStringLiteral("application/x-velmora6-plan-500=velmora6.desktop;")));
    for (const char* scale : {"500", "2000"}) {
        SCOPED_TRACE(scale);
        // The generic desktop's answer, whatever desktop the test runs under.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these variables xdg-mime takes its generic path, which reads mimeapps.list under
        // XDG_CONFIG_HOME instead of asking a particular desktop's own tool.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            env.remove(QString::fromUtf8(name));
        QProcess query;
        query.setProcessEnvironment(env);
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                 PlanMimeType(QString::fromUtf8(scale))});
        // If the query has not finished within 30 seconds, the test stops here instead of reading
        // partial output.
        ASSERT_TRUE(query.waitForFinished(30000));
        EXPECT_EQ(query.exitCode(), 0) << query.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), ApplicationEntryName);
    }
}
