// The questions whose «Да» (or «Готово») destroys data, asked through the user's own
// paths with the real windows: «Нет» holds the default and the focus, or, where the
// window has no «Нет», no confirming button does, so Enter keeps the data.
#include "FixtureSetup.h"
#include "SurfaceTestSupport.h"

#include "controls/TextListBox.h"
#include "dialogs/DialogsTestSupport.h"
#include "dialogs/general/InputDialogs.h"
#include "dialogs/lists/UnitListWindows.h"
#include "dialogs/objects/ObjectWindows.h"
#include "dialogs/objects/UnitLineProp.h"
#include "dialogs/objects/UnitPointProp.h"
#include "dialogs/objects/UnitPolygonProp.h"
#include "editors/classifier/TabRows.h"
#include "editors/classifier/UnitSemDialog.h"
#include "editors/signs/UnitSymPointProp.h"
#include "editors/signs/UnitSymbolManager.h"
#include "foundation/ProgramDialogs.h"
#include "mainwindow/modes/EditGeometry.h"
#include "platform/CodePage.h"
#include "semantics/codec/SemCodec.h"
#include "support/ModalScript.h"
#include "support/TestHelpers.h"
#include "ui/ServDialogsWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The real windows for the destructive questions; the plain question and input, whose
// default confirms, fail the test when one of these reaches them.
class TRealDestructiveQuestions {
public:
    TRealDestructiveQuestions()
    {
        TDialogHooks hooks = DialogHooks();
        {
            const TScopedDialogHooks real;
            InstallDialogWindows();
            hooks.ShowQNo = DialogHooks().ShowQNo;
            hooks.InpStrNo = DialogHooks().InpStrNo;
            hooks.QDelObjects = DialogHooks().QDelObjects;
        }
        hooks.ShowQ = [](const QString& caption, const QString&) {
            ADD_FAILURE() << "asked with «Да» as the default: " << caption.toStdString();
            return mrNo;
        };
        hooks.InpStr = [](QString&, const QString& caption, const QString&) {
            ADD_FAILURE() << "asked with «Готово» as the default: " << caption.toStdString();
            return mrCancel;
        };
        Scope = std::make_unique<TScopedDialogHooks>(hooks);
    }

private:
    std::unique_ptr<TScopedDialogHooks> Scope;
};

// Expects the question window with «Нет» as its default and focus (a window without «Нет»:
// no default button and no button focused), and presses Enter. The window's caption and
// the texts it shows are kept.
void ExpectNoByDefaultAndPressEnter(TModalScript& script, const char* window, QString& caption, QString& said)
{
    script.Then(window, [&caption, &said](QWidget* w) {
        caption = w->windowTitle();
        for (const QLabel* label : w->findChildren<QLabel*>())
            said += label->text() + u'\n';
        for (const QTextEdit* memo : w->findChildren<QTextEdit*>())
            said += memo->toPlainText() + u'\n';
        const QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
        QPushButton* no = nullptr;
        for (QPushButton* b : buttons)
            if (b->text() == QStringLiteral("Нет"))
                no = b;
        for (QPushButton* b : buttons)
            EXPECT_EQ(b->isDefault(), b == no) << b->text().toStdString();
        if (no)
            EXPECT_EQ(w->focusWidget(), no);
        else
            EXPECT_EQ(qobject_cast<QPushButton*>(w->focusWidget()), nullptr);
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

// The sheets, then the objects of the first layer with the nodes, holes and autotext
// settings of the first of each: a «Нет» may rewrite an object as it was, never take
// anything away.
QByteArray PlanCounts()
{
    QByteArray counts = QByteArray::number(MainMap->Pages.GetCount());
    RGPage* page = MainMap->Pages.At(0);
    RGLayer* layer = page ? page->Layers.At(0) : nullptr;
    if (!layer)
        return counts;
    const auto number = [&counts](const char* what, int n) {
        counts += ' ' + QByteArray(what) + ' ' + QByteArray::number(n);
    };
    number("points", layer->Points.GetCount());
    number("lines", layer->Lines.GetCount());
    number("polygons", layer->Polygons.GetCount());
    if (RGPoint* point = layer->Points.At(0))
        number("autotexts", point->UserTexts.GetCount());
    if (RGLine* line = layer->Lines.At(0))
        number("line nodes", line->Nodes.GetCount());
    if (RGPolygon* polygon = layer->Polygons.At(0)) {
        number("polygon nodes", polygon->Nodes.GetCount());
        number("holes", polygon->Holes.GetCount());
    }
    return counts;
}

void Press(QWidget* window, const char* name)
{
    if (auto* control = Control(window, name))
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier,
                          QPoint(std::min(10, control->width() / 2), control->height() / 2));
}

void ClickLine(QListWidget* list, int row)
{
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
}

void Trigger(TFormMap& form, const char* item)
{
    if (auto* action = Control<QAction>(&form, item))
        action->trigger();
}

// Opens a modal window through open and acts on it; the question comes from act.
void InWindow(const char* window, const std::function<void(QWidget*)>& act,
              const std::function<void()>& open)
{
    TModalScript script;
    script.Then(window, act);
    open();
    EXPECT_TRUE(script.Done());
}

void InClassifier(int mode, const std::function<void(TFormSemDialog*)>& act)
{
    InWindow("TFormSemDialog", [&act](QWidget* w) { act(static_cast<TFormSemDialog*>(w)); },
             [mode] {
                 TLmode lm = lmPoint;
                 QString sem;
                 FormSemDialog()->Execute(mode, lm, sem);
             });
}

TSemCodec& Classifier() { return FormSemDialog()->Codec(); }

const QString Punkt = QStringLiteral("Пункт съемочного обоснования");

}  // namespace

// Guards Enter destroying what the user made: writing a plan that did not open whole over
// its own file (33 bytes over 487), deleting an object, an inner contour, nodes, holes, autotext
// settings, sheets, objects found or listed, a sign file, a classifier entry, writing a
// sign over its file, and saving value lists whose codes move.
TEST(DestructiveQuestions, NoIsTheDefaultAndEnterKeepsTheData)
{
    struct Case {
        const char* name;
        const char* window;    // the question's window class
        const char* caption;
        std::function<void(TMainWindowRun&)> prepare;
        // What must stay as it was.
        std::function<QByteArray(TMainWindowRun&)> kept;
        // The user's path to the question.
        std::function<void(TMainWindowRun&)> ask;
        // What the question says, where its caption is another question's too.
        const char* text = nullptr;
    };
    const auto plan = [](TMainWindowRun&) { return PlanCounts(); };
    const QString damaged = QStringLiteral("повреждённый.500");
    const QString signs = QStringLiteral("Условные знаки/500/Точечные/");
    const Case cases[] = {
        {"save as onto a plan that did not open whole", "TFormShowQDialog", "План открыт не полностью",
         [&damaged](TMainWindowRun& run) {
             // The plan re-encoded as UTF-8 opens only in part.
             const QString file = run.Folder() + damaged;
             const QString text =
                 DecodeCodePage(FileBytes(QStringLiteral(VELMORA_TEST_FIXTURES "/plans/full.500")));
             WriteBytes(file, text.toUtf8());
             run.Form().LoadFile(file);
             EXPECT_TRUE(run.Form().DataFileDamaged);
             run.SaveAsName = file;
         },
         [&damaged](TMainWindowRun& run) { return FileBytes(run.Folder() + damaged); },
         [](TMainWindowRun& run) { EXPECT_FALSE(run.Form().SaveAs()); }},
        {"a line's last node but one", "TFormShowQDialog", "Удаление линейного объекта",
         [](TMainWindowRun& run) {
             NewSheetAndLayer();
             MainMap->StrToComm(QStringLiteral(
                 "mcNewLine=<0><0><ЛЭП><><0><0><2><><[{100}{100}{0}{-1}{0}{-1}{0}{0}]"
                 "[{130}{140}{0}{-1}{0}{-1}{0}{0}]>"));
             ChooseAt(run.Form(), 100, 100);
         },
         plan,
         [](TMainWindowRun& run) {
             TFormMap& form = run.Form();
             form.SelectedPart = 1;
             form.SelectedIndex = 1;
             form.EditLineObject(leDeleteNode);
         }},
        {"a polygon's last node but two", "TFormShowQDialog", "Удаление площадного объекта",
         [](TMainWindowRun& run) {
             NewSheetAndLayer();
             MainMap->StrToComm(QStringLiteral("mcNewPolygon=<0><0><ЗДН><[{100}{100}{0}{-1}{0}{-1}{0}{0}]"
                                               "[{100}{160}{0}{-1}{0}{-1}{0}{0}]"
                                               "[{160}{130}{0}{-1}{0}{-1}{0}{0}]><2><><0><0><><-1>"));
             ChooseAt(run.Form(), 120, 130);
         },
         plan,
         [](TMainWindowRun& run) {
             TFormMap& form = run.Form();
             form.SelectedPart = 1;
             form.SelectedContour = 0;
             form.SelectedIndex = 1;
             form.EditPolygonObject(peDeleteNode);
         }},
        {"an inner contour's last node but two", "TFormShowQDialog", "Удаление площадного объекта",
         [](TMainWindowRun& run) {
             NewSheetAndLayer();
             MainMap->StrToComm(QStringLiteral(
                 "mcNewPolygon=<0><0><ЗДН><[{100}{100}{-1}{0}{0}{0}{0}][{180}{100}{-1}{0}{0}{0}{0}]"
                 "[{180}{180}{-1}{0}{0}{0}{0}][{100}{180}{-1}{0}{0}{0}{0}]><2><><0><0>"
                 "<([{150}{150}{-1}{0}{0}][{170}{150}{-1}{0}{0}][{170}{170}{-1}{0}{0}])><-1>"));
             ChooseAt(run.Form(), 110, 110);
         },
         plan,
         [](TMainWindowRun& run) {
             TFormMap& form = run.Form();
             form.SelectedPart = 1;
             form.SelectedContour = 1;   // the first inner contour
             form.SelectedIndex = 1;
             form.EditPolygonObject(peDeleteNode);
         },
         "В выбранном контуре останется менее 3 узлов; удалить контур?"},
        {"a node in the line window", "TFormShowQDialog", "Удаление узлов линейного объекта",
         [](TMainWindowRun&) {
             NewSheetAndLayer();
             MainMap->StrToComm(QStringLiteral("mcNewLine=<0><0><ЛИН><><0><0><2><><[{0}{0}{0}{-1}{0}{-1}{0}{0}]"
                                               "[{1}{0}{0}{-1}{0}{-1}{0}{0}][{2}{0}{0}{-1}{0}{-1}{0}{0}]>"));
         },
         plan,
         [](TMainWindowRun&) {
             InWindow(
                 "TFormLineProp",
                 [](QWidget* w) {
                     ClickLine(Control<TTextListBox>(w, "TLBNodes"), 1);
                     Press(w, "btNodesDel");
                     Press(w, "BitBtn1");
                 },
                 [] {
                     int page = 0, layer = 0, index = 0;
                     LinePropDlg(page, layer, index, false);
                 });
         }},
        {"a hole in the polygon window", "TFormShowQDialog", "Удаление отверстий полигона",
         [](TMainWindowRun&) {
             NewSheetAndLayer();
             MainMap->StrToComm(QStringLiteral(
                 "mcNewPolygon=<0><0><ЗДН><[{0}{0}{-1}{0}{0}{0}{0}][{10}{0}{-1}{0}{0}{0}{0}]"
                 "[{10}{10}{-1}{0}{0}{0}{0}][{0}{10}{-1}{0}{0}{0}{0}]><2><><0><0>"
                 "<([{2}{2}{-1}{0}{0}][{4}{2}{-1}{0}{0}][{4}{4}{-1}{0}{0}])><-1>"));
         },
         plan,
         [](TMainWindowRun&) {
             InWindow(
                 "TFormPolygonProp",
                 [](QWidget* w) {
                     ClickLine(Control<TTextListBox>(w, "TLBIntrPolygons"), 0);
                     Press(w, "btDelIntrPolygon");
                     Press(w, "BitBtn1");
                 },
                 [] {
                     int page = 0, layer = 0, index = 0;
                     PolygonPropDlg(page, layer, index, false);
                 });
         }},
        {"an autotext setting in the point window", "TFormShowQDialog",
         "Удаление пользовательских настроек автотекста",
         [](TMainWindowRun&) {
             NewSheetAndLayer();
             MainMap->StrToComm(QStringLiteral(
                 "mcNewPoint=<0><0><ТОЧ><1><2><2><0><[{1}{0}{0}{1}{0}][{2}{0}{0}{1}{0}]><0><0>"));
         },
         plan,
         [](TMainWindowRun&) {
             InWindow(
                 "TFormPointProp",
                 [](QWidget* w) {
                     ClickLine(Control<TTextListBox>(w, "lbAutoTexts"), 0);
                     Press(w, "btDel");
                     Press(w, "BitBtn1");
                 },
                 [] {
                     int page = 0, layer = 0, index = 0;
                     PointPropDlg(page, layer, index, false);
                 });
         }},
        {"a sheet in the sheets window", "TFormShowQDialog", "Удаление листа",
         [](TMainWindowRun&) { NewSheetAndLayer(); }, plan,
         [](TMainWindowRun& run) {
             InWindow(
                 "TFormPages",
                 [](QWidget* w) {
                     auto* list = static_cast<TFormPages*>(w);
                     ClickLine(list->LB, 0);
                     QTest::mouseClick(list->btDel, Qt::LeftButton);
                     Esc(w);
                 },
                 [&run] { Trigger(run.Form(), "NPages"); });
         }},
        {"points in the points window", "TFormShowQDialog", "Удаление точечных объектов",
         [](TMainWindowRun&) {
             NewSheetAndLayer();
             MainMap->StrToComm(QStringLiteral("mcNewPoint=<0><0><ТОЧ><1><2><2><0><><0><0>"));
         },
         plan,
         [](TMainWindowRun& run) {
             InWindow(
                 "TFormPoints",
                 [](QWidget* w) {
                     auto* list = static_cast<TFormPoints*>(w);
                     ClickLine(list->LB, 0);
                     QTest::mouseClick(list->btDel, Qt::LeftButton);
                     Esc(w);
                 },
                 [&run] { Trigger(run.Form(), "NPoints"); });
         }},
        {"objects found by their semantics", "TFormQDelObjectsDialog", "Удалить найденные объекты?",
         [](TMainWindowRun&) {
             NewSheetAndLayer();
             MainMap->StrToComm(QStringLiteral("mcNewPoint=<0><0><ТОЧ><1><2><2><0><><0><0>"));
         },
         plan,
         [](TMainWindowRun& run) {
             ProgramDialogHooks().DelObjects = [](TDelObjectsChoice& choice) {
                 choice.Pages = {0};
                 choice.Kind = 0;
                 choice.Text = QStringLiteral("ТОЧ");
                 return mrOk;
             };
             Trigger(run.Form(), "N41");
         }},
        {"a sign file in the sign manager", "TFormShowQDialog", "Удаление", nullptr,
         [&signs](TMainWindowRun& run) { return FileBytes(run.Folder() + signs + QStringLiteral("ТОЧ-Ф500.wri")); },
         [](TMainWindowRun&) {
             InWindow(
                 "TFormSymbolManager",
                 [](QWidget* w) {
                     auto* manager = static_cast<TFormSymbolManager*>(w);
                     int row = 0;
                     while (row < manager->RowCount() && manager->RowName(row) != QStringLiteral("ТОЧ-Ф500"))
                         ++row;
                     ASSERT_LT(row, manager->RowCount());
                     QTableView* table = manager->DrawGrid1;
                     const QModelIndex cell = table->model()->index(row, 1);
                     table->scrollTo(cell);
                     QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
                     ASSERT_EQ(manager->SelectedRow(), row);
                     QTest::mouseClick(manager->SpeedButton1, Qt::LeftButton);
                     QTest::mouseClick(manager->BitBtn1, Qt::LeftButton);
                 },
                 [] { TFormSymbolManager::Execute(500); });
         }},
        {"a changed sign written over its file", "TFormInpStrDialog", "Файл уже существует!", nullptr,
         [&signs](TMainWindowRun& run) { return FileBytes(run.Folder() + signs + QStringLiteral("ПКТ.wri")); },
         [&signs](TMainWindowRun& run) {
             InWindow(
                 "TFormSymPointProp",
                 [](QWidget* w) {
                     auto* sign = static_cast<TFormSymPointProp*>(w);
                     QTest::mouseClick(sign->chbLine, Qt::LeftButton, {}, QPoint(8, sign->chbLine->height() / 2));
                     QTest::mouseClick(sign->BitBtn3, Qt::LeftButton);
                 },
                 [&] { SymPointPropDlg(run.Folder() + signs + QStringLiteral("ПКТ.wri"), 500); });
         }},
        {"a standard object of the classifier", "TFormShowQDialog", "Объект будет удален!", nullptr,
         [](TMainWindowRun&) { return QByteArray::number(Classifier().SemStandarts.GetCount()); },
         [](TMainWindowRun&) {
             InClassifier(3, [](TFormSemDialog* w) {
                 w->cbEdtStdObj->setCurrentIndex(w->cbEdtStdObj->findText(Punkt));
                 w->sbDelStdObj->click();
                 Esc(w);
             });
         }},
        {"a property of a standard object", "TFormShowQDialog", "Свойство будет удалено!", nullptr,
         [](TMainWindowRun&) {
             EXPECT_TRUE(Classifier().findObj(QStringLiteral("ПУН")));
             return QByteArray::number(Classifier().SemStandarts.Item->NList.GetCount());
         },
         [](TMainWindowRun&) {
             InClassifier(3, [](TFormSemDialog* w) {
                 w->cbEdtStdObj->setCurrentIndex(w->cbEdtStdObj->findText(Punkt));
                 ClickLine(w->lbEdtStdN, 1);
                 w->sbDelSemStd->click();
                 Esc(w);
             });
         }},
        {"a work object of the classifier", "TFormShowQDialog", "Подтверждение", nullptr,
         [](TMainWindowRun&) { return QByteArray::number(Classifier().SemWorks[lmPoint].GetCount()); },
         [](TMainWindowRun&) {
             InClassifier(2, [](TFormSemDialog* w) {
                 w->cbObj->setCurrentIndex(w->cbObj->findText(QStringLiteral("Пикет")));
                 w->sbDelWrkObj->click();
                 Esc(w);
             });
         }},
        {"materials reordered in the value lists", "TFormShowQDialog", "Коды значений изменятся!", nullptr,
         [](TMainWindowRun& run) {
             return FileBytes(run.Folder() + QStringLiteral("Семантика/М.wri")) + '|' +
                    Classifier().SL[seM].join(u'|').toUtf8();
         },
         [](TMainWindowRun&) {
             InClassifier(4, [](TFormSemDialog* w) {
                 w->pcSelExt->setCurrentIndex(seM);
                 QStringList materials = Classifier().SL[seM].mid(1);
                 materials.swapItemsAt(0, 1);
                 w->mExt->setPlainText(materials.join(u'\n'));
                 w->sbSaveExt->click();
                 // The edit left unsaved on closing: not saved either.
                 DialogHooks().ShowMsg = [](const QString&, const QString&) { return mrCancel; };
                 Esc(w);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMainWindowRun run(MessagesKept());
        run.Start();
        AddExactView(run.Form());
        run.Form().SetMouseMode(mmSelectObject, 0, true);
        const TScopedProgramDialogHooks programWindows;
        InstallProgramDialogWindows();
        InstallObjectWindows();
        if (c.prepare)
            c.prepare(run);
        const TRealDestructiveQuestions question;
        const QByteArray before = c.kept(run);
        TModalScript script;
        QString caption, said;
        ExpectNoByDefaultAndPressEnter(script, c.window, caption, said);
        c.ask(run);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        if (c.text)
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.text))) << said.toStdString();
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
