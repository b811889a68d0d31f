// The line editor and the line node window as a user drives them: the line shown, the
// command of "Готово" by precision with every node value and origin, the strip and the
// additional lines, the node operations and their selection rule, points attached to
// nodes kept, a line of fewer than two nodes refused, "-> в txt".
#include "ObjectWindowsSupport.h"

#include "controls/ExSlider.h"
#include "controls/TextListBox.h"
#include "dialogs/objects/NodeLists.h"
#include "dialogs/objects/UnitIntrPolygonProp.h"
#include "dialogs/objects/UnitLineProp.h"
#include "dialogs/objects/UnitPolygonProp.h"
#include "ui/NumEdit.h"
#include "semantics/codec/SemDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <tuple>

namespace {

// The lines of the list box name.
QStringList ListLines(QWidget* w, const char* name)
{
    // A missing list box gives an empty result rather than a crash, because the loop condition
    // tests the pointer before asking for the count.
    auto* list = Control<TTextListBox>(w, name);
    QStringList lines;
    for (int i = 0; list && i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// The X shown by each node line, in list order.
QStringList ListXs(QWidget* w, const char* name)
{
    QStringList xs;
    // A node line such as "1   (    3,00     4,00) сдвиг…" yields "3,00": the text after the first
    // '(' is simplified to "3,00 4,00) …", and its first space-separated word is the X.
    for (const QString& line : ListLines(w, name))
        xs << line.section(QLatin1Char('('), 1).simplified().section(QLatin1Char(' '), 0, 0);
    return xs;
}

// A click on line i as the user gives it (with Ctrl to add it to the selection).
void ClickLine(QWidget* w, const char* name, int i, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    auto* list = Control<TTextListBox>(w, name);
    // The click lands on the viewport at the centre of the item's rectangle, so the list's own
    // mouse handling decides the selection. With ControlModifier it adds the item to the
    // selection, as a user's Ctrl-click does.
    const QRect rect = list->visualItemRect(list->item(i));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, rect.center());
}

// Which of the node buttons are enabled, in the order Свойства, Удалить, Вперед, Назад,
// В начало, В конец, Добавить, Вставить.
QString NodeButtons(QWidget* w)
{
    QString state;
    // Gives one character per button, '1' for enabled and '0' for disabled. For example,
    // "00000011" means only Добавить and Вставить are on, which is what the window shows with no
    // node selected.
    for (const char* name : {"btNodesProp", "btNodesDel", "btNodesGoUp", "btNodesGoDown", "btNodesGoFirst",
                             "btNodesGoLast", "btNodesAdd", "btNodesInsert"})
        state += Control<QPushButton>(w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return state;
}

class LineWindow : public ObjectWindows {
protected:
    void SetUp() override
    {
        ObjectWindows::SetUp();
        // Every test starts with one sheet holding Здания at layer 0 and Дороги at layer 1, so
        // page 0, layer 1 shows "Дороги" in the window.
        Cmd({"mcNewPage=<Лист 1>", "mcNewLayer=<0><Здания>", "mcNewLayer=<0><Дороги>"});
    }

    // The line window on line index of layer 0, step acting on it; the result.
    TModalResult Edit(int index, const std::function<void(QWidget*)>& step, bool isNew = false)
    {
        int page = 0, layer = 0;
        TModalScript script;
        // The step is queued before the modal call so it runs once TFormLineProp opens. Done
        // afterwards confirms that the window really appeared and the step ran.
        script.Then("TFormLineProp", step);
        const TModalResult result = LinePropDlg(page, layer, index, isNew);
        EXPECT_TRUE(script.Done());
        return result;
    }

    // A line of count nodes at X = 0, 1, 2 ..., Y = 0.
    void LineOf(int count)
    {
        QString nodes;
        // Each node bracket has eight fields and the first is X. For count 3 the nodes sit at X 0,
        // 1 and 2, and all the other fields are the same.
        for (int i = 0; i < count; ++i)
            nodes += QStringLiteral("[{%1}{0}{0}{-1}{0}{-1}{0}{0}]").arg(i);
        Map->StrToComm(QStringLiteral("mcNewLine=<0><0><ЛИН><><0><0><2><><%1>").arg(nodes));
    }
};

}  // namespace

TEST_F(LineWindow, TheWindowShowsTheLine)
{
    // The second node carries a shift of 2,5, type 1 and counter 3, which the list shows as "сдвиг
    // знака 2,50; тип узла специальный; счетчик текста 3". The other nodes have -1 in those fields
    // and are shown as "нет" and "авто".
    Cmd("mcNewLine=<0><1><ЛЭП><[{1,5}{-2}{125}{1,25}{2}]><1><2,5><2><{ОГР}{БРД}>"
        "<[{0}{0}{0}{-1}{0}{-1}{0}{0}][{3}{4}{1}{2,5}{2}{3}{1}{1}][{3}{0}{0}{-1}{0}{-1}{0}{0}]>");
    int page = 0, layer = 1, index = 0;
    // The mark is taken before the window opens, so the final check sees only what the window
    // itself sent.
    const int mark = JournalMark();
    TModalScript script;
    script.Then("TFormLineProp", [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Линейный объект"));
        EXPECT_EQ(Control<QLabel>(w, "LPage")->text(), QStringLiteral("Лист 1"));
        EXPECT_EQ(Control<QLabel>(w, "LLayer")->text(), QStringLiteral("Дороги"));
        EXPECT_EQ(Control<QLineEdit>(w, "eText")->text(), QStringLiteral("ЛЭП"));
        EXPECT_TRUE(Control<QCheckBox>(w, "cbLW")->isChecked());
        EXPECT_TRUE(Control<QLineEdit>(w, "neLW")->isEnabled());
        EXPECT_EQ(Control<QLineEdit>(w, "neLW")->text(), QStringLiteral("2,50"));
        EXPECT_EQ(Control<QPlainTextEdit>(w, "mOverLines")->toPlainText(), QStringLiteral("ОГР\nБРД"));
        EXPECT_EQ(ListLines(w, "TLBUserTexts"), QStringList{QStringLiteral("0    [dx=1,50 dy=-2,00 da=12,50 kSz=1,25 v=2]")});
        EXPECT_EQ(ListLines(w, "TLBNodes"),
                  (QStringList{QStringLiteral("0   (    0,00     0,00) сдвиг знака нет; тип узла    основной; счетчик текста авто"),
                               QStringLiteral("1   (    3,00     4,00) сдвиг знака 2,50; тип узла специальный; счетчик текста 3"),
                               QStringLiteral("2   (    3,00     0,00) сдвиг знака нет; тип узла    основной; счетчик текста авто")}));
        // The length is the sum of the segment lengths: 5 from (0,0) to (3,4), plus 4 down to
        // (3,0), gives 9.
        EXPECT_EQ(Control<QLabel>(w, "Label3")->text(), QStringLiteral("Длина контура=9,000м"));
        EXPECT_EQ(NodeButtons(w), QStringLiteral("00000011"));
        // The precision refills the list with its decimals.
        Control<TExSlider>(w, "ExSlider1")->SetValue(3);
        EXPECT_TRUE(ListLines(w, "TLBNodes")[1].startsWith(QStringLiteral("1   (   3,000    4,000)")));
        // The precision is set back to two decimals so that the saved picture shows the list as it
        // first opened.
        Control<TExSlider>(w, "ExSlider1")->SetValue(2);
        SaveReviewPicture(*w, QStringLiteral("line-window"));
        CloseBox(w);
    });
    // The close box gives mrCancel, and the journal check that follows shows that the window sends
    // no command on cancel.
    EXPECT_EQ(LinePropDlg(page, layer, index, false), mrCancel);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(JournalSince(mark), QStringList()) << "the close box sends nothing";
}

TEST_F(LineWindow, GotovoSendsEveryNodeValueByThePrecisionAndEachNodesOrigin)
{
    Cmd("mcNewLine=<0><0><ЛЭП><><0><0><2><><[{0,4}{0}{0}{-1}{0}{-1}{1}{1}][{3}{4,6}{1}{2,5}{2}{3}{0}{0}]>");
    struct Case { int precision; const char* sent; };
    // Each sent node gains a ninth field, the index the node had when the window opened: 0 and
    // then 1 here. At precision 0, X 0,4 becomes "0" and Y 4,6 becomes "5", but the shift stays at
    // two decimals ("2,50", "-1,00"), as does the strip width "0,00".
    const Case cases[] = {
        {2, "mcSetLineProp=<0><0><0><ЛЭП><><0><0,00><2><>"
            "<[{0,40}{0,00}{0}{-1,00}{0}{-1}{1}{1}{0}][{3,00}{4,60}{1}{2,50}{2}{3}{0}{0}{1}]>"},
        {0, "mcSetLineProp=<0><0><0><ЛЭП><><0><0,00><0><>"
            "<[{0}{0}{0}{-1,00}{0}{-1}{1}{1}{0}][{3}{5}{1}{2,50}{2}{3}{0}{0}{1}]>"},
    };
    // Both cases edit the same line in turn. The precision-2 pass sends the values unchanged, so
    // the precision-0 pass still starts from 0,4 and 4,6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.precision);
        // A fresh mark for each case keeps each journal slice to the single command that case
        // sent.
        const int mark = JournalMark();
        EXPECT_EQ(Edit(0, [&c](QWidget* w) {
                      Control<TExSlider>(w, "ExSlider1")->SetValue(c.precision);
                      Click(w, "BitBtn1");
                  }),
                  mrOk);
        EXPECT_EQ(JournalSince(mark), QStringList{QString::fromUtf8(c.sent)});
    }
    // The curve and inverted flags are still on the line.
    const RGLineNode* first = Map->Pages.At(0)->Layers.At(0)->Lines.At(0)->Nodes.At(0);
    EXPECT_EQ(std::make_tuple(first->Curve, first->InvertText), std::make_tuple(std::uint8_t(1), std::uint8_t(1)));
}

TEST_F(LineWindow, TheStripWidthAndTheAdditionalLinesAreSentAsShown)
{
    Cmd("mcNewLine=<0><0><ЛИН><><0><0><2><{СТР}><[{0}{0}{0}{-1}{0}{-1}{0}{0}][{1}{0}{0}{-1}{0}{-1}{0}{0}]>");
    QStringList chosen = {QStringLiteral("ОГР"), QStringLiteral("БРД/Ф1")};
    TSemDialogHooks sem;
    int asked = 0;
    // Every call is checked to arrive with mode 1 and an empty string. Each accepted call returns
    // the next chosen name with lmode 1.
    sem.SemDlg = [&](int smode, int& lmode, QString& s) {
        ++asked;
        EXPECT_EQ(smode, 1);
        EXPECT_TRUE(s.isEmpty());
        // The third press finds no names left and answers mrCancel, which must add no line to the
        // memo.
        if (chosen.isEmpty())
            return mrCancel;
        lmode = 1;
        s = chosen.takeFirst();
        return mrOk;
    };
    // The hooks apply only while this scope lives, so later tests get the normal semantic dialog
    // path.
    const TScopedSemDialogHooks semScope(sem);
    const int mark = JournalMark();
    Edit(0, [](QWidget* w) {
        Click(w, "cbLW");
        EXPECT_TRUE(Control<QLineEdit>(w, "neLW")->isEnabled());
        TypeInto(w, "neLW", QStringLiteral("3,25"));
        Click(w, "cbLW");
        EXPECT_FALSE(Control<QLineEdit>(w, "neLW")->isEnabled());
        // Clearing removes the line's own СТР first, so the memo ends with only the two names
        // taken from the hook.
        Click(w, "btClearOverLines");
        for (int i = 0; i < 3; ++i)
            Click(w, "btAddOverLine");   // the third is cancelled and adds nothing
        EXPECT_EQ(Control<QPlainTextEdit>(w, "mOverLines")->toPlainText(), QStringLiteral("ОГР\nБРД/Ф1"));
        Click(w, "BitBtn1");
    });
    // Three presses reach the hook: two add a name and one is cancelled.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(JournalSince(mark),
              QStringList{QStringLiteral("mcSetLineProp=<0><0><0><ЛИН><><0><3,25><2><{ОГР}{БРД/Ф1}>"
                                         "<[{0,00}{0,00}{0}{-1,00}{0}{-1}{0}{0}{0}][{1,00}{0,00}{0}{-1,00}{0}{-1}{0}{0}{1}]>")});
}

TEST_F(LineWindow, NodeOperationsFollowTheSelectionRuleAndAskBeforeDeleting)
{
    // The nodes lie at X 0, 1, 2, 3 and 4.
    LineOf(5);
    const int mark = JournalMark();
    QuestionAnswer = mrNo;
    Edit(0, [this](QWidget* w) {
        ClickLine(w, "TLBNodes", 3);
        EXPECT_EQ(NodeButtons(w), QStringLiteral("11111111"));
        // "В начало" swaps the selected node with the first one rather than shifting the others
        // down: 0,1,2,3,4 becomes 3,1,2,0,4, not 3,0,1,2,4.
        Click(w, "btNodesGoFirst");
        EXPECT_EQ(ListXs(w, "TLBNodes"),
                  (QStringList{QStringLiteral("3,00"), QStringLiteral("1,00"), QStringLiteral("2,00"),
                               QStringLiteral("0,00"), QStringLiteral("4,00")}));
        EXPECT_EQ(NodeButtons(w), QStringLiteral("00000011")) << "the refilled list has no selection";
        ClickLine(w, "TLBNodes", 0);
        Click(w, "btNodesGoUp");   // the first has no node before it
        ClickLine(w, "TLBNodes", 4);
        Click(w, "btNodesGoDown");   // nor the last one after it
        // A plain click replaces the selection and the Ctrl-click adds row 4. With two rows chosen
        // only Удалить is enabled among the selection-dependent buttons.
        ClickLine(w, "TLBNodes", 1);
        ClickLine(w, "TLBNodes", 4, Qt::ControlModifier);
        EXPECT_EQ(NodeButtons(w), QStringLiteral("01000011"));
        Click(w, "btNodesDel");   // declined: all stay
        EXPECT_EQ(ListLines(w, "TLBNodes").size(), 5);
        QuestionAnswer = mrYes;
        // The rows are chosen again before the second delete, using the same plain click followed
        // by a Ctrl-click.
        ClickLine(w, "TLBNodes", 1);
        ClickLine(w, "TLBNodes", 4, Qt::ControlModifier);
        Click(w, "btNodesDel");
        // Deleting rows 1 and 4 from 3,1,2,0,4 leaves 3,2,0. This also shows that the earlier
        // "Вперед" on the first row and "Назад" on the last changed nothing.
        EXPECT_EQ(ListXs(w, "TLBNodes"),
                  (QStringList{QStringLiteral("3,00"), QStringLiteral("2,00"), QStringLiteral("0,00")}));
        // The new length is 1 from X 3 to X 2, plus 2 from X 2 to X 0, giving 3.
        EXPECT_EQ(Control<QLabel>(w, "Label3")->text(), QStringLiteral("Длина контура=3,000м"));
        Click(w, "BitBtn1");
    });
    // Each press of Удалить asks once with the same count, so the declined press and the accepted
    // press leave two identical messages.
    EXPECT_EQ(Messages, QStringList(2, QStringLiteral("Удаление узлов линейного объекта: узлов будет удалено: 2")));
    // The trailing origins {3}{2}{0} are the indices the nodes had when the window opened, kept
    // through the swap and the deletion.
    EXPECT_EQ(JournalSince(mark),
              QStringList{QStringLiteral("mcSetLineProp=<0><0><0><ЛИН><><0><0,00><2><>"
                                         "<[{3,00}{0,00}{0}{-1,00}{0}{-1}{0}{0}{3}][{2,00}{0,00}{0}{-1,00}{0}{-1}{0}{0}{2}]"
                                         "[{0,00}{0,00}{0}{-1,00}{0}{-1}{0}{0}{0}]>")});
}

// The points attached to a node used to go on every "Готово", even with nothing changed.
TEST_F(LineWindow, PointsAttachedToNodesStayThroughGotovoAndInsert)
{
    LineOf(4);
    RGLine& line = *Map->Pages.At(0)->Layers.At(0)->Lines.At(0);
    // Node 2 gets one attached point with semantics ОПР at (2,0), set directly on the model rather
    // than through a command.
    line.Nodes.At(2)->NodePoints.AddItem();
    line.Nodes.At(2)->NodePoints.Item->Semantics = QStringLiteral("ОПР");
    line.Nodes.At(2)->NodePoints.Item->Position = GeoPoint(2, 0);
    // The native text is the reference: a Готово with nothing changed must reproduce it byte for
    // byte.
    const QString before = NativeText();
    ASSERT_TRUE(before.contains(QStringLiteral("ОПР")));
    EXPECT_EQ(Edit(0, [](QWidget* w) { Click(w, "BitBtn1"); }), mrOk);
    EXPECT_EQ(NativeText(), before);

    // "Вставить" on node 2: the copy opens in the node window and comes before it; the
    // point stays on the node it hung on.
    TModalScript node;
    // The node window opens on the copy and shows node 2's X at the line window's two decimals. It
    // is then moved to 1,5.
    node.Then("TFormlineNodeProp", [](QWidget* w) {
        EXPECT_EQ(Control<QLineEdit>(w, "neX")->text(), QStringLiteral("2,00"));
        TypeInto(w, "neX", QStringLiteral("1,5"));
        Click(w, "BitBtn1");
    });
    Edit(0, [](QWidget* w) {
        ClickLine(w, "TLBNodes", 2);
        Click(w, "btNodesInsert");
        // The new node at 1,50 takes row 2, and the original node moves to row 3.
        EXPECT_EQ(ListXs(w, "TLBNodes"), (QStringList{QStringLiteral("0,00"), QStringLiteral("1,00"), QStringLiteral("1,50"),
                                                      QStringLiteral("2,00"), QStringLiteral("3,00")}));
        Click(w, "BitBtn1");
    });
    EXPECT_TRUE(node.Done());
    QString expected = before;
    // In the native text the original node is followed by its point. The expected text inserts the
    // new node's own line just before it, with no point of its own.
    const QString third = QStringLiteral("$2,00 0,00\n[ТОЧ\n@ОПР");
    ASSERT_TRUE(expected.contains(third)) << expected.toStdString();
    expected.replace(third, QStringLiteral("$1,50 0,00\n") + third);
    EXPECT_EQ(NativeText(), expected);
    // Index 3 is now the original node, and it still holds its one point.
    EXPECT_EQ(line.Nodes.At(3)->NodePoints.GetCount(), 1);
}

TEST_F(LineWindow, ANewLineNeedsTwoNodes)
{
    const int mark = JournalMark();
    TModalScript node;
    // A new node opens with both automatic boxes checked; only Y is typed, so this node goes out
    // as (0,5).
    node.Then("TFormlineNodeProp", [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Узел линейного объекта"));
        EXPECT_TRUE(Control<QCheckBox>(w, "cbPicPosAuto")->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(w, "cbTxtCntAuto")->isChecked());
        TypeInto(w, "neY", QStringLiteral("5"));
        Click(w, "BitBtn1");
    });
    // The second node window is accepted as it opens, giving a node at (0,0).
    node.Then("TFormlineNodeProp", [](QWidget* w) { Click(w, "BitBtn1"); });
    int page = 0, layer = 1, index = 0;
    TModalScript script;
    script.Then("TFormLineProp", [this](QWidget* w) {
        // A new line cannot be moved to another sheet or layer from this window.
        EXPECT_FALSE(Control<QPushButton>(w, "sbChangePageLayer")->isEnabled());
        TypeInto(w, "eText", QStringLiteral("ЛИН"));
        Click(w, "btNodesAdd");
        Click(w, "BitBtn1");   // one node: said, and the window stays
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Messages, QStringList{QStringLiteral("Линейный объект: Для линейного объекта нужно не менее 2 узлов")});
        Click(w, "btNodesAdd");
        Click(w, "BitBtn1");
    });
    // The line goes to layer 1. mcNewLine nodes carry eight fields, without the trailing origin
    // that mcSetLineProp adds.
    EXPECT_EQ(LinePropDlg(page, layer, index, true), mrOk);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(node.Done());
    EXPECT_EQ(JournalSince(mark),
              QStringList{QStringLiteral("mcNewLine=<0><1><ЛИН><><0><0,00><2><>"
                                         "<[{0,00}{5,00}{0}{-1,00}{0}{-1}{0}{0}][{0,00}{0,00}{0}{-1,00}{0}{-1}{0}{0}]>")});
}

TEST_F(LineWindow, TheNodeWindowWritesBackWhateverCloseIt)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        std::tuple<Extended, Extended, int, Extended, int, int, int> result;   // X Y type shift segment counter inverted
    };
    // The first case closes with the close box, yet the expected tuple holds every typed value.
    // The second case shows that checking the automatic box again writes -1 in place of the typed
    // 4,5.
    const Case cases[] = {
        {"automatic boxes unchecked and typed, closed with the close box",
         [](QWidget* w) {
             Click(w, "cbPicPosAuto");
             EXPECT_TRUE(Control<QLineEdit>(w, "nePicPos")->isEnabled());
             TypeInto(w, "nePicPos", QStringLiteral("4,5"));
             Click(w, "cbTxtCntAuto");
             TypeInto(w, "neTxtCnt", QStringLiteral("7"));
             Click(w, "rbNodeSpecial");
             Click(w, "rbSegmSecond");
             Click(w, "cbInv");
             CloseBox(w);
         },
         {Extended(1.25L), Extended(2), 1, Extended(4.5L), 2, 7, 1}},
        {"Авто checked again sets -1", [](QWidget* w) {
             Click(w, "cbPicPosAuto");
             TypeInto(w, "nePicPos", QStringLiteral("4,5"));
             Click(w, "cbPicPosAuto");
             EXPECT_FALSE(Control<QLineEdit>(w, "nePicPos")->isEnabled());
             Click(w, "BitBtn1");
         },
         {Extended(1.25L), Extended(2), 0, Extended(-1), 0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same node: X 1,25, Y 2, shift and counter -1, and all three
        // flags 0.
        Extended x = 1.25L, y = 2, shift = -1;
        std::uint8_t type = 0, segment = 0, inverted = 0;
        std::int32_t counter = -1;
        TModalScript script;
        script.Then("TFormlineNodeProp", [&c](QWidget* w) {
            // X is shown with as many decimals as the dialog's first argument, 3 here, giving
            // "1,250". The shift is shown with two decimals whatever that argument is.
            EXPECT_EQ(Control<QLineEdit>(w, "neX")->text(), QStringLiteral("1,250"));
            EXPECT_EQ(Control<QLineEdit>(w, "nePicPos")->text(), QStringLiteral("-1,00"));
            EXPECT_FALSE(Control<QLineEdit>(w, "nePicPos")->isEnabled());
            EXPECT_EQ(Control<QLineEdit>(w, "neTxtCnt")->text(), QStringLiteral("-1"));
            EXPECT_TRUE(Control<QRadioButton>(w, "rbNodeMain")->isChecked());
            EXPECT_TRUE(Control<QRadioButton>(w, "rbSegmAuto")->isChecked());
            c.act(w);
        });
        LineNodePropDlg(3, x, y, type, shift, segment, counter, inverted);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(std::make_tuple(x, y, int(type), shift, int(segment), int(counter), int(inverted)), c.result);
    }
    // A node with no default values checks the other direction: every control must open reflecting
    // the values passed in.
    Extended x = 1, y = 2, shift = 3.5L;
    std::uint8_t type = 1, segment = 1, inverted = 1;
    std::int32_t counter = 4;
    TModalScript script;
    script.Then("TFormlineNodeProp", [](QWidget* w) {
        EXPECT_EQ(Control<QLineEdit>(w, "nePicPos")->text(), QStringLiteral("3,50"));
        EXPECT_FALSE(Control<QCheckBox>(w, "cbPicPosAuto")->isChecked());
        EXPECT_EQ(Control<QLineEdit>(w, "neTxtCnt")->text(), QStringLiteral("4"));
        EXPECT_TRUE(Control<QRadioButton>(w, "rbNodeSpecial")->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(w, "rbSegmFirst")->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(w, "cbInv")->isChecked());
        SaveReviewPicture(*w, QStringLiteral("line-node-window"));
        // Enter accepts like Готово, and the values come back unchanged.
        Enter(w);
    });
    EXPECT_EQ(LineNodePropDlg(2, x, y, type, shift, segment, counter, inverted), mrOk);
    EXPECT_EQ(std::make_tuple(shift, counter), std::make_tuple(Extended(3.5L), 4));
}

TEST_F(LineWindow, NodesGoToATextFile)
{
    // Line precision 1: the file shows 10,25 as "10,3" and 1234,5 as "1234,5". Each row gives the
    // node index, X and Y right-aligned, and ends with a space and CRLF.
    Cmd("mcNewLine=<0><0><ЛИН><><0><0><1><><[{10,25}{20}{0}{-1}{0}{-1}{0}{0}][{-5}{1234,5}{0}{-1}{0}{-1}{0}{0}]>");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("линия.txt"));
    // The hook names the file in place of the save dialog and returns true as the user's
    // acceptance.
    NodesSaveDialogHook = [&file](QString& name) {
        name = file;
        return true;
    };
    Edit(0, [](QWidget* w) {
        Click(w, "SpeedButton1");
        // The file has already been written when the window is closed with the close box.
        CloseBox(w);
    });
    // The hook is cleared so no later test writes to this temporary path.
    NodesSaveDialogHook = nullptr;
    EXPECT_EQ(FileBytes(file), QByteArray("0      10,3      20,0 \r\n1      -5,0    1234,5 \r\n"));
}

TEST(LineAndPolygonWindowsWithoutHooks, EveryEntryAnswersCancelAndKeepsItsArguments)
{
    // With no program dialog hooks installed, every entry below answers mrCancel.
    TScopedProgramDialogHooks none;
    int page = 1, layer = 2, index = 3;
    EXPECT_EQ(LinePropDlg(page, layer, index, false), mrCancel);
    EXPECT_EQ(PolygonPropDlg(page, layer, index, true), mrCancel);
    // The by-reference page, layer and index keep the values they had on entry.
    EXPECT_EQ(std::make_tuple(page, layer, index), std::make_tuple(1, 2, 3));
    Extended x = 1, y = 2, shift = 3;
    std::uint8_t a = 1, b = 2, c = 1, d = 1;
    std::int32_t counter = 5;
    EXPECT_EQ(LineNodePropDlg(2, x, y, a, shift, b, counter, c), mrCancel);
    EXPECT_EQ(PolygonNodePropDlg(2, x, y, shift, a, b, c, d), mrCancel);
    EXPECT_EQ(IntrPolygonNodePropDlg(2, x, y, shift, b, d), mrCancel);
    // A two-node contour must come back with its size unchanged.
    ArrPolygonNodes contour(2);
    EXPECT_EQ(IntrPolygonPropDlg(2, contour), mrCancel);
    EXPECT_EQ(std::make_tuple(x, y, shift, a, b, c, d, counter, contour.size()),
              std::make_tuple(Extended(1), Extended(2), Extended(3), std::uint8_t(1), std::uint8_t(2),
                              std::uint8_t(1), std::uint8_t(1), 5, size_t(2)));
}
