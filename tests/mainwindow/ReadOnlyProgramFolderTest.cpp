// A program folder that takes no writes, as an installed program's does for an ordinary
// user. Root writes everywhere, so a file where the user tree's first folder would go
// stands for the closed folder: it fails the same way for every user.
#include "FixtureSetup.h"

#include "editors/classifier/UnitSemDialog.h"
#include "foundation/TextFiles.h"
#include "semantics/codec/SemCodec.h"
#include "support/CopyTree.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// Replaces a folder by a file of the same name: nothing can be made below it.
void Block(const QString& path)
{
    QDir(path).removeRecursively();
    QFile blocker(path);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
}

QString DataHome() { return QFile::decodeName(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/velmora6/"); }

// Every file below folder with its bytes.
std::map<QString, QByteArray> Files(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = FileBytes(path);
    }
    return files;
}

TMainWindowRun::TOptions ClosedProgramFolder(bool dataHomeClosed = false)
{
    TMainWindowRun::TOptions options = MessagesKept();
    options.Prepare = [dataHomeClosed](const QString& program) {
        Block(program + QStringLiteral("Пользователи"));
        if (dataHomeClosed)
            Block(DataHome().chopped(1));
    };
    return options;
}

}  // namespace

// Guards «Ошибка запуска» "Классификатор: Не удается записать файл …/Семантика/шрифт.wri"
// at every exit of an installed program although nothing in the classifier changed, and
// the notice of the moved user data that was made but never shown.
TEST(ReadOnlyProgramFolder, AnExitThatChangedNothingWritesNothingThereAndTheMoveIsSaidOnce)
{
    TMainWindowRun run(ClosedProgramFolder());
    const QString classifier = run.Folder() + QStringLiteral("Семантика");
    const auto before = Files(classifier);
    run.Start();
    ASSERT_EQ(DataRootFolder, DataHome());
    ASSERT_EQ(run.Messages.size(), 1u);
    EXPECT_TRUE(run.Messages[0].contains(DataHome())) << run.Messages[0].toStdString();
    EXPECT_TRUE(run.Form().close());
    run.Finish();
    EXPECT_EQ(run.Messages.size(), 1u) << run.Messages.back().toStdString();
    EXPECT_EQ(Files(classifier), before);
    EXPECT_FALSE(QFileInfo::exists(DataHome() + QStringLiteral("Семантика")));
    EXPECT_TRUE(QFileInfo::exists(UserFolder + QStringLiteral("/Настройки.wri")));
}

// Guards the notice of the moved user data said at every start: once the first start has
// made the user's folders in the data folder, the next start there says nothing.
TEST(ReadOnlyProgramFolder, TheMoveIsSaidOnTheFirstStartAndNotOnTheNext)
{
    const QTemporaryDir kept;   // the user's data folder as the first run left it
    ASSERT_TRUE(kept.isValid());
    {
        TMainWindowRun run(ClosedProgramFolder());
        run.Start();
        ASSERT_EQ(DataRootFolder, DataHome());
        ASSERT_EQ(run.Messages.size(), 1u);
        EXPECT_TRUE(run.Messages[0].contains(QStringLiteral("закрыта для записи"))) << run.Messages[0].toStdString();
        EXPECT_TRUE(run.Form().close());
        run.Finish();
        EXPECT_EQ(run.Messages.size(), 1u) << run.Messages.back().toStdString();
        ASSERT_TRUE(CopyTree(DataHome(), kept.path() + QStringLiteral("/velmora6")));
    }
    TMainWindowRun::TOptions next = ClosedProgramFolder();
    next.Now = next.Now.addDays(1);
    next.Prepare = [close = next.Prepare, &kept](const QString& program) {
        close(program);
        ASSERT_TRUE(CopyTree(kept.path() + QStringLiteral("/velmora6"), DataHome()));
    };
    TMainWindowRun run(next);
    run.Start();
    ASSERT_EQ(DataRootFolder, DataHome());
    EXPECT_EQ(run.LicenceShown, 0) << "the user is known there";
    EXPECT_TRUE(run.Messages.empty()) << run.Messages.front().toStdString();
    EXPECT_TRUE(run.Form().close());
    run.Finish();
    EXPECT_TRUE(run.Messages.empty()) << run.Messages.front().toStdString();
}

TEST(ReadOnlyProgramFolder, AChangedClassifierGoesToTheUsersDataFolderAndIsReadFromThere)
{
    TMainWindowRun run(ClosedProgramFolder());
    const QString classifier = run.Folder() + QStringLiteral("Семантика");
    const auto before = Files(classifier);
    run.Start();
    ASSERT_NE(FormSemDialog(), nullptr);
    QStringList& excludes = FormSemDialog()->Codec().SL[TSemCodec::slExcludes];
    excludes << QStringLiteral("ТОЧ/Ф999");
    const QStringList changed = excludes;
    EXPECT_TRUE(run.Form().close());
    const QString own = DataHome() + QStringLiteral("Семантика/") + TSemCodec::ExcludeFileNames[0];
    ASSERT_TRUE(QFileInfo::exists(own));
    EXPECT_EQ(ReadTextFileLines(own), changed);
    EXPECT_EQ(Files(classifier), before) << "the program folder is never written";
    // The user's copy comes first; a file the user has none of comes from the program.
    EXPECT_EQ(TSemCodec::ClassifierPath(TSemCodec::ExcludeFileNames[0]), own);
    EXPECT_TRUE(TSemCodec::ClassifierPath(QStringLiteral("ФКН.wri")).startsWith(classifier));
    run.Finish();
    EXPECT_EQ(run.Messages.size(), 1u) << run.Messages.back().toStdString();
}

// Guards seven windows, one a file, when neither folder takes a write.
TEST(ReadOnlyProgramFolder, BothFoldersClosedMakeOneMessageAtStartAndOneAtExit)
{
    TMainWindowRun run(ClosedProgramFolder(true));
    run.Start();
    ASSERT_EQ(DataRootFolder, run.Folder());
    const size_t atStart = run.Messages.size();
    ASSERT_EQ(atStart, 1u) << (atStart > 1 ? run.Messages[1].toStdString() : std::string());
    EXPECT_TRUE(run.Messages[0].contains(QStringLiteral("Не удалось создать папку")))
        << run.Messages[0].toStdString();
    EXPECT_TRUE(run.Form().close());
    run.Finish();
    ASSERT_EQ(run.Messages.size(), atStart + 1);
    const QString exit = run.Messages.back();
    EXPECT_TRUE(exit.startsWith(QStringLiteral("Файлы программы не записаны: "))) << exit.toStdString();
    EXPECT_TRUE(exit.contains(QStringLiteral("\rНастройки: "))) << exit.toStdString();
    EXPECT_TRUE(exit.contains(QStringLiteral("\rПоследний штамп: "))) << exit.toStdString();
}
