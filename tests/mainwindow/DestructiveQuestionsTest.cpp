// The questions whose «Да» destroys data, asked through the user's own paths with the
// real question window: «Нет» holds the default and the focus, so Enter keeps the data.
#include "FixtureSetup.h"
#include "SurfaceTestSupport.h"

#include "ui/ServDialogsWindows.h"
#include "mainwindow/modes/EditGeometry.h"
#include "platform/CodePage.h"
#include "support/ModalScript.h"
#include "support/TestHelpers.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The real window for the destructive question; the plain question, whose default is
// «Да», fails the test when one of these reaches it.
class TRealDestructiveQuestion {
public:
    TRealDestructiveQuestion()
    {
        TDialogHooks hooks = DialogHooks();
        {
            const TScopedDialogHooks real;
            InstallDialogWindows();
            hooks.ShowQNo = DialogHooks().ShowQNo;
        }
        hooks.ShowQ = [](const QString& caption, const QString&) {
            ADD_FAILURE() << "asked with «Да» as the default: " << caption.toStdString();
            return mrNo;
        };
        Scope = std::make_unique<TScopedDialogHooks>(hooks);
    }

private:
    std::unique_ptr<TScopedDialogHooks> Scope;
};

// Expects the question window with «Нет» as its default and focus, and presses Enter.
void ExpectNoByDefaultAndPressEnter(TModalScript& script, QString& caption)
{
    script.Then("TFormShowQDialog", [&caption](QWidget* w) {
        auto& q = static_cast<TFormShowQDialog&>(*w);
        caption = q.windowTitle();
        EXPECT_TRUE(q.ButtonNo->isDefault());
        EXPECT_FALSE(q.ButtonYes->isDefault());
        EXPECT_EQ(q.focusWidget(), q.ButtonNo);
        Enter(w);
    });
}

void ChooseAt(TFormMap& form, Extended x, Extended y)
{
    const QSize size = form.DisplaySurf->size();
    MainMap->Draw(size.width(), size.height(), 3, ddScreen);
    const QPoint p = TSurfaceDriver(form).At(x, y);
    QMouseEvent move(QEvent::MouseMove, QPointF(p), form.DisplaySurf->mapToGlobal(QPointF(p)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.DisplaySurf, &move);
    QTest::mousePress(form.DisplaySurf, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(form.DisplaySurf, Qt::LeftButton, Qt::NoModifier, p);
    ASSERT_EQ(form.FoundCount->text(), QStringLiteral("1"));
}

void NewSheetAndLayer()
{
    for (const char* c : {"mcNewPage=<1>", "mcNewLayer=<0><Общий>"})
        MainMap->StrToComm(QString::fromUtf8(c));
}

}  // namespace

// Guards Enter writing a plan that did not open whole over its own file (33 bytes over
// 487), and Enter deleting an object or a contour with its last node but two.
TEST(DestructiveQuestions, NoIsTheDefaultAndEnterKeepsTheData)
{
    struct Case {
        const char* name;
        const char* caption;
        // Asks the question through the user's path; returns what must stay as it was.
        std::function<QByteArray(TMainWindowRun&)> ask;
        std::function<QByteArray(TMainWindowRun&)> kept;
    };
    // The objects of the first sheet and layer: a «Нет» may rewrite the object as it was,
    // never take it away.
    const auto plan = [](TMainWindowRun&) {
        return QByteArray::number(MainMap->GetLinesCount(0, 0)) + ' ' +
               QByteArray::number(MainMap->GetPolygonsCount(0, 0));
    };
    const QString damaged = QStringLiteral("повреждённый.500");
    const Case cases[] = {
        {"save as onto a plan that did not open whole", "План открыт не полностью",
         [&damaged](TMainWindowRun& run) {
             // The plan re-encoded as UTF-8 opens only in part.
             const QString file = run.Folder() + damaged;
             const QString text =
                 DecodeCodePage(FileBytes(QStringLiteral(VELMORA_TEST_FIXTURES "/plans/full.500")));
             WriteBytes(file, text.toUtf8());
             run.Form().LoadFile(file);
             EXPECT_TRUE(run.Form().DataFileDamaged);
             run.SaveAsName = file;
             const QByteArray before = FileBytes(file);
             EXPECT_FALSE(run.Form().SaveAs());
             return before;
         },
         [&damaged](TMainWindowRun& run) { return FileBytes(run.Folder() + damaged); }},
        {"a line's last node but one", "Удаление линейного объекта",
         [&plan](TMainWindowRun& run) {
             TFormMap& form = run.Form();
             NewSheetAndLayer();
             MainMap->StrToComm(QStringLiteral(
                 "mcNewLine=<0><0><ЛЭП><><0><0><2><><[{100}{100}{0}{-1}{0}{-1}{0}{0}]"
                 "[{130}{140}{0}{-1}{0}{-1}{0}{0}]>"));
             ChooseAt(form, 100, 100);
             const QByteArray before = plan(run);
             form.SelectedPart = 1;
             form.SelectedIndex = 1;
             form.EditLineObject(leDeleteNode);
             return before;
         },
         plan},
        {"a polygon's last node but two", "Удаление площадного объекта",
         [&plan](TMainWindowRun& run) {
             TFormMap& form = run.Form();
             NewSheetAndLayer();
             MainMap->StrToComm(QStringLiteral("mcNewPolygon=<0><0><ЗДН><[{100}{100}{0}{-1}{0}{-1}{0}{0}]"
                                               "[{100}{160}{0}{-1}{0}{-1}{0}{0}]"
                                               "[{160}{130}{0}{-1}{0}{-1}{0}{0}]><2><><0><0><><-1>"));
             ChooseAt(form, 120, 130);
             const QByteArray before = plan(run);
             form.SelectedPart = 1;
             form.SelectedContour = 0;
             form.SelectedIndex = 1;
             form.EditPolygonObject(peDeleteNode);
             return before;
         },
         plan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMainWindowRun run(MessagesKept());
        run.Start();
        AddExactView(run.Form());
        run.Form().SetMouseMode(mmSelectObject, 0, true);
        const TRealDestructiveQuestion question;
        TModalScript script;
        QString caption;
        ExpectNoByDefaultAndPressEnter(script, caption);
        const QByteArray before = c.ask(run);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(c.kept(run), before);
    }
}

TEST(DestructiveQuestions, ThePlainQuestionKeepsYesAsItsDefault)
{
    struct Case {
        bool defaultNo;
        TModalResult enter;
    };
    const Case cases[] = {{false, mrYes}, {true, mrNo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultNo);
        TFormShowQDialog q(QStringLiteral("Вопрос"), QStringLiteral("Продолжить?"), nullptr, c.defaultNo);
        TModalScript script;
        script.Then("TFormShowQDialog", Enter);
        EXPECT_EQ(q.ShowModal(), c.enter);
        EXPECT_TRUE(script.Done());
        // Esc is «Нет» either way.
        TModalScript esc;
        esc.Then("TFormShowQDialog", Esc);
        EXPECT_EQ(q.ShowModal(), mrNo);
    }
}
