// Every way a plan leaves the program as a file, met with a folder that takes no file and
// with a full disk, as the user meets them from the main window: Save As to DXF, BMP, JPEG
// and TIFF, a rectangle of the plan, a raster sheet, chosen sheets to a file and to a
// folder, and a page printed to PDF. Each ends in one plain message naming the file, the
// cause and what to do, with the program's own crash reporter in place and no report
// written, and no file left behind. The questions of an open given up with Esc say nothing.
#include "FixtureSetup.h"

#include "controls/TextListBox.h"
#include "dialogs/file/UnitMultiSelectPage.h"
#include "engine/export/ExportTarget.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ProgramDialogs.h"
#include "foundation/TextFiles.h"
#include "mainwindow/file/FileDialogs.h"
#include "platform/CodePage.h"
#include "support/ModalScript.h"
#include "ui/GsCatcher.h"
#include "ui/ServDialogsWindows.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString Fixture = QStringLiteral(VELMORA_TEST_FIXTURES "/plans/signs.500");

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The run with the signs plan open, its windows answered: the raster export window at
// 25.4 dpi (one pixel a paper millimetre, a small picture), the sheet code "033А01", the
// print scale 1:1000, the first sheet chosen where sheets are chosen.
class ExportRefusals : public ::testing::Test {
public:   // the table's steps take the fixture
    ExportRefusals() : Run(MessagesKept()) {}

    void SetUp() override
    {
        Run.Start();
        Plan = Run.Folder() + QStringLiteral("план.500");
        ASSERT_TRUE(QFile::copy(Fixture, Plan));
        Run.Form().LoadFile(Plan);
        ASSERT_EQ(DataFileName, QFileInfo(Plan).absoluteFilePath());
        ASSERT_TRUE(Run.Messages.empty());
        TProgramDialogHooks hooks;
        hooks.SaveRastr = [](int&, Extended& dpi, TPixelDepth&, Extended, Extended, Extended, Extended) {
            dpi = 25.4L;
            return mrOk;
        };
        hooks.InpMaskStr = [](QString& value, const QString&, const QString&) {
            value = QStringLiteral("033А01");
            return mrOk;
        };
        hooks.PrintScale = [](int& scale, TPixelDepth&, Extended&, Extended&) {
            scale = 1000;
            return mrOk;
        };
        Hooks = std::make_unique<TScopedProgramDialogHooks>(hooks);
        Catcher.SetEnabled(true);   // the program's own reporter, as its start installs it
    }

    void TearDown() override
    {
        FreeBytesSeam() = nullptr;
        FileWriteFault() = nullptr;
        FileDialogHooks().SelectFolder = nullptr;
        ProgramPrinter().setOutputFileName(QString());
    }

    TFormMap& Form() { return Run.Form(); }

    TMainWindowRun Run;
    QString Plan;
    std::unique_ptr<TScopedProgramDialogHooks> Hooks;
    TgsCatcher Catcher;
};

// The sheet window answered with the first sheet and "Готово".
void FirstSheet(TModalScript& script)
{
    script.Then("TFormMultiSelectPage", [](QWidget* w) {
        auto* window = static_cast<TFormMultiSelectPage*>(w);
        window->TextListBox1->item(0)->setSelected(true);
        window->btDone->click();
    });
}

}  // namespace

// Guards the exports that opened the crash-report window «Ошибка» with procedure names and
// wrote report files for a folder the user cannot write or a disk without room: "Не
// удается создать файл DXF … Доступ запрещён", a picture writer's "Cannot create file".
TEST_F(ExportRefusals, EveryExportIntoAFolderThatTakesNoFileOrOntoAFullDiskIsAPlainMessage)
{
    struct RPath {
        const char* Name;
        const char* File;      // the target's name in the folder
        const char* Said;      // how the message starts; the file is named after it
        std::function<void(ExportRefusals&, const QString& target)> Export;
    };
    const auto saveAs = [](ExportRefusals& t, const QString& target) {
        t.Run.SaveAsName = target;
        t.Form().findChild<QAction*>(QStringLiteral("NSavePlanAs"))->trigger();
    };
    const RPath paths[] = {
        {"Save As DXF", "план.dxf", "Экспорт в DXF: Файл DXF \"", saveAs},
        {"Save As BMP", "план.bmp", "Сохранение в растровом формате: Файл BMP \"", saveAs},
        {"Save As JPEG", "план.jpg", "Сохранение в растровом формате: Файл JPEG \"", saveAs},
        {"Save As TIFF", "план.tif", "Сохранение в растровом формате: Файл TIFF \"", saveAs},
        {"a rectangle of the plan", "участок.bmp", "Сохранение в растровом формате: Файл BMP \"",
         [](ExportRefusals& t, const QString& target) {
             t.Run.SaveAsName = target;
             t.Form().btSaveRegionAsClick();
             TSurfaceDriver at(t.Form());
             at.Press(1000, 2000);
             at.Move(1100, 2100, Qt::LeftButton);
             at.Release(1100, 2100);
         }},
        {"a raster sheet", "033А01.bmp", "Сохранить растровый планшет: Файл BMP \"",
         [](ExportRefusals& t, const QString& target) {
             t.Run.SaveAsName = target;
             t.Form().SaveRPlanClick();
         }},
        {"sheets to a file", "листы.500", "Листы не сохранены: ",
         [](ExportRefusals& t, const QString& target) {
             t.Run.SaveAsName = target;
             TModalScript script;
             FirstSheet(script);
             t.Form().findChild<QAction*>(QStringLiteral("NSaveToFile"))->trigger();
             EXPECT_TRUE(script.Done());
         }},
        {"sheets to a folder", "", "Листы не сохранены: ",
         [](ExportRefusals& t, const QString& target) {
             FileDialogHooks().SelectFolder = [target](const QString&, QString& folder) {
                 folder = target;
                 return true;
             };
             TModalScript script;
             FirstSheet(script);
             t.Form().findChild<QAction*>(QStringLiteral("N59"))->trigger();
             EXPECT_TRUE(script.Done());
         }},
        {"a page printed to PDF", "лист.pdf", "Печать: Файл PDF \"",
         [](ExportRefusals& t, const QString& target) {
             MapHooks().PrintDialog = [target](QPrinter& printer, QWidget*) {
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(target);
                 printer.setPageSize(QPageSize(QPageSize::A5));
                 return true;
             };
             t.Form().findChild<QAction*>(QStringLiteral("NPrintPlan"))->trigger();
             if (t.Form().MouseMode == mmPrintArea)
                 TSurfaceDriver(t.Form()).Click(1300, 1900);
             MapHooks().PrintDialog = [](QPrinter&, QWidget*) { return false; };
         }},
    };
    struct RSituation {
        const char* Name;
        std::function<QString(ExportRefusals&)> Folder;   // made ready; the folder the target goes to
        QStringList Causes;                               // one of them is said
    };
    const RSituation situations[] = {
        // A file where the folder should be: no file can be made there, whoever runs the test.
        {"a file for a folder",
         [](ExportRefusals& t) {
             const QString file = t.Run.Folder() + QStringLiteral("не папка.txt");
             WriteBytes(file, "текст");
             return file;
         },
         {QStringLiteral(": папка не найдена")}},
        {"a full disk",
         [](ExportRefusals& t) {
             const QString folder = t.Run.Folder() + QStringLiteral("полный диск");
             QDir().mkpath(folder);
             FreeBytesSeam() = [](const QString&) { return qint64(0); };
             FileWriteFault() = [](qint64, qint64&) { return ENOSPC; };
             return folder;
         },
         {QStringLiteral(", а в папке"), QStringLiteral(": на диске нет свободного места")}},
    };
    for (const RSituation& s : situations) {
        for (const RPath& p : paths) {
            SCOPED_TRACE(std::string(s.Name) + ", " + p.Name);
            const QString folder = s.Folder(*this);
            const QString target = *p.File ? folder + u'/' + QString::fromUtf8(p.File)
                                           : folder;   // the sheets' folder itself
            const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            const TMouseMode mode = Form().MouseMode;
            Run.Messages.clear();
            p.Export(*this, target);
            FreeBytesSeam() = nullptr;
            FileWriteFault() = nullptr;

            ASSERT_EQ(Run.Messages.size(), 1u);
            const QString& said = Run.Messages[0];
            EXPECT_TRUE(said.startsWith(QString::fromUtf8(p.Said))) << said.toStdString();
            EXPECT_TRUE(said.contains(u'"' + folder + u'/')) << said.toStdString();
            EXPECT_TRUE(std::any_of(s.Causes.begin(), s.Causes.end(),
                                    [&](const QString& cause) { return said.contains(cause); }))
                << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("procedure"))) << said.toStdString();
            EXPECT_FALSE(QFileInfo::exists(SessionFolder + QStringLiteral("/Errors"))) << "a report was written";
            EXPECT_TRUE(ErrorInfo->isEmpty()) << ErrorInfo->join(u'|').toStdString();
            if (QFileInfo(folder).isDir())
                EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before) << "a file was left";
            EXPECT_EQ(Form().MouseMode, mode) << "the mode before the export is back";
            // The message as the user reads it, for a look at the window.
            const qsizetype colon = said.indexOf(QStringLiteral(": "));
            TFormShowMsgDialog box(said.left(colon), said.mid(colon + 2));
            box.show();
            SaveGrab(box, QStringLiteral("export-refused-%1-%2")
                              .arg(&s - situations)
                              .arg(&p - paths));
        }
    }
    // The program goes on: the same export to a folder that takes it is written.
    Run.Messages.clear();
    Run.SaveAsName = Run.Folder() + QStringLiteral("план.dxf");
    Form().findChild<QAction*>(QStringLiteral("NSavePlanAs"))->trigger();
    EXPECT_TRUE(Run.Messages.empty()) << Run.Messages.front().toStdString();
    EXPECT_TRUE(QFileInfo::exists(Run.SaveAsName));
}

// Guards Esc on «Лист уже существует!» while opening a plan with two sheets of one name:
// it opened the crash-report window with "План не открыт: чтение файла … прервано". The
// user gave the open or the merge up at its question: nothing is said, and the plan shown
// stays as it was.
TEST_F(ExportRefusals, AnOpenOrAMergeGivenUpAtItsQuestionSaysNothing)
{
    struct Case {
        const char* Name;
        const char* Lines;   // the file, its lines joined by "|" for "\r\n"
        bool Merge;          // taken by «Добавить файл», else opened
        const char* Asked;
    };
    const Case cases[] = {
        {"two sheets of one name", "FREE VELMORANT|{ЛСТ|/имя/А|}ЛСТ|{ЛСТ|/имя/А|}ЛСТ", false,
         "Лист уже существует!"},
        {"two layers of one name", "FREE VELMORANT|{ЛСТ|/имя/А|{СЛО|/имя/Л|}СЛО|{СЛО|/имя/Л|}СЛО|}ЛСТ",
         false, "Слой уже существует!"},
        {"a sheet the plan has", "FREE VELMORANT|{ЛСТ|/имя/Знаки|}ЛСТ", true, "Лист уже существует!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Run.Folder() + QStringLiteral("вопрос.500");
        const QString lines = QString::fromUtf8(c.Lines).replace(u'|', QStringLiteral("\r\n")).replace(u'/', u'|');
        WriteBytes(file, EncodeCodePage(lines + QStringLiteral("\r\n")));
        QStringList asked;
        DialogHooks().DublicateItem = [&asked](QString&, const QString& caption, const QString&) {
            asked << caption;
            return mrCancel;   // Esc
        };
        FileDialogHooks().OpenFileName = [file](const QString&, const QString&, QString& fileName) {
            fileName = file;
            return true;
        };
        const QByteArray before = [] {
            QBuffer plan;
            plan.open(QIODevice::WriteOnly);
            MainMap->WriteDataToDevice(plan);
            return plan.data();
        }();
        Run.Messages.clear();
        if (c.Merge)
            Form().findChild<QAction*>(QStringLiteral("NAddFile"))->trigger();
        else
            Form().LoadFile(file);   // as «Открыть план» does for a plan not yet opened
        FileDialogHooks().OpenFileName = nullptr;
        DialogHooks().DublicateItem = nullptr;

        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.Asked)});
        EXPECT_TRUE(Run.Messages.empty()) << Run.Messages.front().toStdString();
        EXPECT_FALSE(QFileInfo::exists(SessionFolder + QStringLiteral("/Errors")));
        EXPECT_TRUE(ErrorInfo->isEmpty());
        EXPECT_EQ(DataFileName, QFileInfo(Plan).absoluteFilePath());
        QBuffer after;
        after.open(QIODevice::WriteOnly);
        MainMap->WriteDataToDevice(after);
        EXPECT_TRUE(after.data() == before) << "the plan shown is as it was";
    }
}
