// The polygon editor, its outer-node window and the inner-contour windows as a user
// drives them: area and perimeter as the contours change, the absolute rotation, the
// holes with their selection rule, curve flags kept, a new polygon, a polygon of fewer
// than three nodes refused.
#include "ObjectWindowsSupport.h"

#include "controls/ExSlider.h"
#include "controls/TextListBox.h"
#include "dialogs/objects/UnitIntrPolygonProp.h"
#include "dialogs/objects/UnitPolygonProp.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <tuple>

namespace {

// Reads every line of the named list. The null check makes a missing list give an empty result
// instead of a crash.
QStringList ListLines(QWidget* w, const char* name)
{
    auto* list = Control<TTextListBox>(w, name);
    QStringList lines;
    for (int i = 0; list && i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

void ClickLine(QWidget* w, const char* name, int i, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    auto* list = Control<TTextListBox>(w, name);
    const QRect rect = list->visualItemRect(list->item(i));
    // Without modifiers the click replaces the selection; with Ctrl it adds to it where the list
    // allows several lines.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, rect.center());
}

// A click on line i, then the second press of a double click as the system gives it.
void DoubleClickLine(QWidget* w, const char* name, int i)
{
    // The first click supplies the press and release. The double-click event and a second release
    // are then sent directly, completing the sequence Qt delivers for a real double click. The
    // global position is mapped from the viewport because QMouseEvent takes both positions.
    ClickLine(w, name, i);
    auto* list = Control<TTextListBox>(w, name);
    const QPoint at = list->visualItemRect(list->item(i)).center();
    const QPoint global = list->viewport()->mapToGlobal(at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &twice);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &up);
}

QString Area(QWidget* w)
{
    // Label9 holds the area, hectares and outer perimeter line that the tests compare.
    return Control<QLabel>(w, "Label9")->text();
}

// A 10 by 10 square with seven fields per node, as a command carries it: area 100, perimeter 40.
// SquareSent is the same square as the window sends it, with two decimals and an eighth field per
// node.
const char* const Square = "<[{0}{0}{-1}{0}{0}{0}{0}][{10}{0}{-1}{0}{0}{0}{0}][{10}{10}{-1}{0}{0}{0}{0}][{0}{10}{-1}{0}{0}{0}{0}]>";
const char* const SquareSent = "<[{0,00}{0,00}{-1,00}{0}{0}{0}{0}{0}][{10,00}{0,00}{-1,00}{0}{0}{0}{0}{0}]"
                               "[{10,00}{10,00}{-1,00}{0}{0}{0}{0}{0}][{0,00}{10,00}{-1,00}{0}{0}{0}{0}{0}]>";

class PolygonWindow : public ObjectWindows {
protected:
    void SetUp() override
    {
        ObjectWindows::SetUp();
        Cmd({"mcNewPage=<Лист 1>", "mcNewLayer=<0><Здания>"});
    }

    // Page and layer are locals fixed at 0, and the index is passed by value, so changes the
    // dialog makes to them are not seen here.
    TModalResult Edit(int index, const std::function<void(QWidget*)>& step, bool isNew = false)
    {
        int page = 0, layer = 0;
        TModalScript script;
        script.Then("TFormPolygonProp", step);
        const TModalResult result = PolygonPropDlg(page, layer, index, isNew);
        EXPECT_TRUE(script.Done());
        return result;
    }

    // The square with holes (the field as the command carries it) and a caption angle.
    void SquareWith(const QString& holes, int angle)
    {
        // The holes text fills the holes field and the angle fills the last field. In the tests
        // 450 shows as 45,00 with "rbUsr" ticked, and -1 stays -1.
        Map->StrToComm(QStringLiteral("mcNewPolygon=<0><0><ЗДН>%1<2><><0><0><%2><%3>")
                           .arg(QString::fromUtf8(Square), holes)
                           .arg(angle));
    }
};

}  // namespace

TEST_F(PolygonWindow, AreaAndPerimeterFollowTheContours)
{
    // A 2 by 2 hole inside the square gives area 100 - 4 = 96 square metres, or 0,010 ha (0.0096
    // rounded to three decimals). The perimeter covers the outer contour only: 40.
    SquareWith(QStringLiteral("([{2}{2}{-1}{0}{0}][{4}{2}{-1}{0}{0}][{4}{4}{-1}{0}{0}][{2}{4}{-1}{0}{0}])"), 450);
    // A second polygon with no nodes and offsets 1,5 and -2, opened at the end as index 1.
    Map->StrToComm(QString::fromUtf8("mcNewPolygon=<0><0><ЗДН><><2><><1,5><-2><><-1>"));
    const int mark = JournalMark();
    EXPECT_EQ(Edit(0, [](QWidget* w) {
                  EXPECT_EQ(w->windowTitle(), QStringLiteral("Площадной объект"));
                  EXPECT_TRUE(Control<QPushButton>(w, "sbChangePageLayer")->isVisible());
                  EXPECT_EQ(Area(w), QStringLiteral("Площадь полигона=96,000кв.м.; 0,010га; периметр, внешний контур=40,000м"));
                  EXPECT_EQ(ListLines(w, "TLBIntrPolygons"), QStringList{QStringLiteral("0   (число узлов: 4) ")});
                  // A -1 in a node's third field is listed as "сдвиг знака нет".
                  EXPECT_EQ(ListLines(w, "TLBNodes")[1],
                            QStringLiteral("1   (   10,00     0,00) сдвиг знака нет; тип сегмента основной; "
                                           "стиль сегмента основной; линия к узлу вкл; рисунок в узле вкл"));
                  EXPECT_TRUE(Control<QRadioButton>(w, "rbUsr")->isChecked());
                  EXPECT_EQ(Control<QLineEdit>(w, "neAbsAngle")->text(), QStringLiteral("45,00"));
                  // An empty hole adds nothing and is sent as "()".
                  Click(w, "btAddIntrPolygon");
                  EXPECT_EQ(ListLines(w, "TLBIntrPolygons")[1], QStringLiteral("1   (число узлов: 0) "));
                  EXPECT_TRUE(Area(w).startsWith(QStringLiteral("Площадь полигона=96,000кв.м.")));
                  // A node moved through "Свойства": the figures follow at once.
                  TModalScript node;
                  node.Then("TFormPolygonNodeProp", [](QWidget* n) {
                      TypeInto(n, "neY", QStringLiteral("20"));
                      Click(n, "BitBtn1");
                  });
                  // Node 2, (10,10), becomes (10,20). The contour is then a trapezoid of width 10
                  // with sides 10 and 20: 150 minus the hole's 4 gives 146, or 0,015 ha. The
                  // perimeter is 10 + 20 + 14,142 + 10 = 54,142.
                  ClickLine(w, "TLBNodes", 2);
                  Click(w, "btNodesProp");
                  EXPECT_TRUE(node.Done());
                  EXPECT_EQ(Area(w), QStringLiteral("Площадь полигона=146,000кв.м.; 0,015га; "
                                                    "периметр, внешний контур=54,142м"));
                  SaveReviewPicture(*w, QStringLiteral("polygon-window"));
                  Click(w, "BitBtn1");
              }),
              mrOk);
    // Outer nodes go out with eight fields and hole nodes with six. The empty hole follows as "()"
    // and the angle 450 is kept.
    EXPECT_EQ(JournalSince(mark),
              QStringList{QStringLiteral("mcSetPolygonProp=<0><0><0><ЗДН><[{0,00}{0,00}{-1,00}{0}{0}{0}{0}{0}]"
                                         "[{10,00}{0,00}{-1,00}{0}{0}{0}{0}{0}][{10,00}{20,00}{-1,00}{0}{0}{0}{0}{0}]"
                                         "[{0,00}{10,00}{-1,00}{0}{0}{0}{0}{0}]><2><><0,00><0,00>"
                                         "<([{2,00}{2,00}{-1,00}{0}{0}{0}][{4,00}{2,00}{-1,00}{0}{0}{0}]"
                                         "[{4,00}{4,00}{-1,00}{0}{0}{0}][{2,00}{4,00}{-1,00}{0}{0}{0}])()><450>")});
    Edit(1, [](QWidget* w) {
        // A polygon without nodes shows zero for every figure.
        EXPECT_EQ(Area(w), QStringLiteral("Площадь полигона=0,000кв.м.; 0,000га; периметр, внешний контур=0,000м"));
        EXPECT_TRUE(Control<QRadioButton>(w, "rbNo")->isChecked());
        // "rbNo" disables the angle edit.
        EXPECT_FALSE(Control<QLineEdit>(w, "neAbsAngle")->isEnabled());
        EXPECT_EQ(Control<QLineEdit>(w, "neDxZ")->text(), QStringLiteral("1,50"));
        EXPECT_EQ(Control<QLineEdit>(w, "neDyZ")->text(), QStringLiteral("-2,00"));
        CloseBox(w);
    });
}

TEST_F(PolygonWindow, TheAbsoluteRotation)
{
    SquareWith(QString(), -1);
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        const char* angle;
    };
    // The angle goes out in tenths. The cases expect 90,00 under "есть" to go out as 0 and 45 as
    // 450, while "нет" sends -1. A negative typed under "есть" is replaced by 90,00 and so also
    // goes out as 0.
    const Case cases[] = {
        {"есть at 90 sends east", [](QWidget* w) { Click(w, "rbUsr"); }, "0"},
        {"есть, then нет", [](QWidget* w) {
             Click(w, "rbUsr");
             Click(w, "rbNo");
             EXPECT_EQ(Control<QLineEdit>(w, "neAbsAngle")->text(), QStringLiteral("-1,00"));
         },
         "-1"},
        {"a typed angle", [](QWidget* w) {
             Click(w, "rbUsr");
             TypeInto(w, "neAbsAngle", QStringLiteral("45"));
         },
         "450"},
        {"a negative angle under есть becomes 90", [](QWidget* w) {
             Click(w, "rbUsr");
             TypeInto(w, "neAbsAngle", QStringLiteral("-3"));
             EXPECT_EQ(Control<QLineEdit>(w, "neAbsAngle")->text(), QStringLiteral("90,00"));
         },
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int mark = JournalMark();
        Edit(0, [&c](QWidget* w) {
            c.act(w);
            Click(w, "BitBtn1");
        });
        const QStringList sent = JournalSince(mark);
        ASSERT_EQ(sent.size(), 1);
        // Only the last field, the rotation, is checked for each case.
        EXPECT_TRUE(sent[0].endsWith(QStringLiteral("<") + QString::fromUtf8(c.angle) + QStringLiteral(">")))
            << sent[0].toStdString();
        // The polygon is reset with rotation -1 after every case, so each case opens the window
        // from the same state.
        Cmd("mcSetPolygonProp=<0><0><0><ЗДН><[{0}{0}{-1}{0}{0}{0}{0}][{10}{0}{-1}{0}{0}{0}{0}][{10}{10}{-1}{0}{0}{0}{0}]"
            "[{0}{10}{-1}{0}{0}{0}{0}]><2><><0><0><><-1>");
    }
}

// The polygon window used to send its nodes without their curve flags: an OK turned
// every curve straight.
TEST_F(PolygonWindow, CurveFlagsSurviveGotovo)
{
    // The last field of each outer node and the sixth of the first hole node carry the curve flag.
    // Nodes 0 and 2 and hole node 0 have it set.
    Cmd("mcNewPolygon=<0><0><ОЗР><[{0}{0}{-1}{0}{0}{0}{0}{1}][{10}{0}{2}{1}{2}{1}{1}{0}][{10}{10}{-1}{0}{0}{0}{0}{1}]><2><><0><0>"
        "<([{2}{2}{-1}{0}{0}{1}][{4}{2}{-1}{0}{0}][{4}{4}{-1}{0}{0}])><-1>");
    const int mark = JournalMark();
    Edit(0, [](QWidget* w) { Click(w, "BitBtn1"); });
    EXPECT_EQ(JournalSince(mark),
              QStringList{QStringLiteral("mcSetPolygonProp=<0><0><0><ОЗР><[{0,00}{0,00}{-1,00}{0}{0}{0}{0}{1}]"
                                         "[{10,00}{0,00}{2,00}{1}{2}{1}{1}{0}][{10,00}{10,00}{-1,00}{0}{0}{0}{0}{1}]><2><>"
                                         "<0,00><0,00><([{2,00}{2,00}{-1,00}{0}{0}{1}][{4,00}{2,00}{-1,00}{0}{0}{0}]"
                                         "[{4,00}{4,00}{-1,00}{0}{0}{0}])><-1>")});
    // The map itself is read as well as the journal, to confirm that the stored nodes still carry
    // Curve 1 after the OK.
    const RGPolygon* p = Map->Pages.At(0)->Layers.At(0)->Polygons.At(0);
    EXPECT_EQ(std::make_tuple(p->Nodes.At(0)->Curve, p->Nodes.At(2)->Curve, p->Holes.At(0)->Nodes.At(0)->Curve),
              std::make_tuple(std::uint8_t(1), std::uint8_t(1), std::uint8_t(1)));
}

TEST_F(PolygonWindow, ANewPolygonNeedsThreeNodesAndSendsTheRotationZero)
{
    const int mark = JournalMark();
    TModalScript nodes;
    // One node-window step per "Добавить". Each new node starts with automatic picture position
    // and the corner line ticked. The node typed as Y 10 gets X 5, giving (0,0), (5,10), (0,20).
    for (const char* y : {"0", "10", "20"})
        nodes.Then("TFormPolygonNodeProp", [y](QWidget* n) {
            EXPECT_TRUE(Control<QCheckBox>(n, "cbPicPosAuto")->isChecked());
            EXPECT_TRUE(Control<QCheckBox>(n, "cbCornerLine")->isChecked());
            TypeInto(n, "neY", QString::fromUtf8(y));
            TypeInto(n, "neX", QString::fromUtf8(y[0] == '1' ? "5" : "0"));
            Click(n, "BitBtn1");
        });
    EXPECT_EQ(Edit(0,
                   [this](QWidget* w) {
                       EXPECT_FALSE(Control<QPushButton>(w, "sbChangePageLayer")->isVisible());
                       EXPECT_TRUE(Control<QRadioButton>(w, "rbUsr")->isChecked());
                       EXPECT_EQ(Control<QLineEdit>(w, "neAbsAngle")->text(), QStringLiteral("90,00"));
                       TypeInto(w, "eText", QStringLiteral("ОЗР"));
                       Click(w, "btNodesAdd");
                       Click(w, "btNodesAdd");
                       // With only two nodes, OK is refused with a message and the window stays
                       // open.
                       Click(w, "BitBtn1");
                       EXPECT_TRUE(w->isVisible());
                       EXPECT_EQ(Messages, QStringList{QStringLiteral(
                                               "Площадной объект: Для площадного объекта нужно не менее 3 узлов")});
                       Click(w, "btNodesAdd");
                       // With the third node the triangle's area is 10 * 20 / 2 / 2 = 50: base 20
                       // along Y and height 5.
                       EXPECT_EQ(Area(w).section(QLatin1Char(';'), 0, 0), QStringLiteral("Площадь полигона=50,000кв.м."));
                       Click(w, "BitBtn1");
                   },
                   true),
              mrOk);
    EXPECT_TRUE(nodes.Done());
    // A new polygon goes out as mcNewPolygon with an empty holes field. The default 90,00 under
    // "есть" goes out as rotation 0.
    EXPECT_EQ(JournalSince(mark),
              QStringList{QStringLiteral("mcNewPolygon=<0><0><ОЗР><[{0,00}{0,00}{-1,00}{0}{0}{0}{0}{0}]"
                                         "[{5,00}{10,00}{-1,00}{0}{0}{0}{0}{0}][{0,00}{20,00}{-1,00}{0}{0}{0}{0}{0}]>"
                                         "<2><><0,00><0,00><><0>")});
}

TEST_F(PolygonWindow, HolesAreAddedOpenedAndDeletedByTheirRule)
{
    // Hole 0 is a triangle and holes 1 and 2 are empty. The first deletion is declined.
    SquareWith(QStringLiteral("([{2}{2}{-1}{0}{0}][{4}{2}{-1}{0}{0}][{4}{4}{-1}{0}{0}])()()"), -1);
    const int mark = JournalMark();
    QuestionAnswer = mrNo;
    TModalScript contour;
    // "Добавить" in an empty contour: (0, 0), a fixed shift of 0.
    contour.Then("TFormIntrPolygonProp", [](QWidget* c) {
        EXPECT_EQ(c->windowTitle(), QStringLiteral("Свойство отверстия в полигоне"));
        TModalScript node;
        node.Then("TFormIntrPolygonNodeProp", [](QWidget* n) {
            EXPECT_EQ(n->windowTitle(), QStringLiteral("Узел площадного объекта"));
            // In an empty contour the new node starts at (0,00, 0,00) with a fixed picture shift
            // of 0,00, so the shift edit is enabled.
            EXPECT_EQ(Control<QLineEdit>(n, "neX")->text(), QStringLiteral("0,00"));
            EXPECT_EQ(Control<QLineEdit>(n, "nePicPos")->text(), QStringLiteral("0,00"));
            EXPECT_FALSE(Control<QCheckBox>(n, "cbPicPosAuto")->isChecked());
            EXPECT_TRUE(Control<QLineEdit>(n, "nePicPos")->isEnabled());
            TypeInto(n, "neX", QStringLiteral("7"));
            Click(n, "rbSegmStyleHide");
            Click(n, "cbCornerPic");
            SaveReviewPicture(*n, QStringLiteral("hole-node-window"));
            // The close box still keeps the node: the contour lists it afterwards.
            CloseBox(n);
        });
        Click(c, "btNodesAdd");
        EXPECT_TRUE(node.Done());
        EXPECT_EQ(ListLines(c, "TLB"), QStringList{QStringLiteral(
                                           "0   (    7,00     0,00) сдвиг знака 0,00; стиль сегмента скрытый; рисунок в узле выкл")});
        CloseBox(c);
    });
    Edit(0, [this, &contour](QWidget* w) {
        // With no hole selected both buttons are disabled.
        EXPECT_FALSE(Control<QPushButton>(w, "btPropIntrPolygon")->isEnabled());
        EXPECT_FALSE(Control<QPushButton>(w, "btDelIntrPolygon")->isEnabled());
        ClickLine(w, "TLBIntrPolygons", 1);
        EXPECT_TRUE(Control<QPushButton>(w, "btPropIntrPolygon")->isEnabled());
        Click(w, "btPropIntrPolygon");
        EXPECT_EQ(ListLines(w, "TLBIntrPolygons")[1], QStringLiteral("1   (число узлов: 1) "));
        ClickLine(w, "TLBIntrPolygons", 2);
        // Hole 2, then hole 0 with Ctrl: two holes are selected, so Properties is off and Delete
        // is on. The declined delete keeps all three.
        ClickLine(w, "TLBIntrPolygons", 0, Qt::ControlModifier);
        EXPECT_FALSE(Control<QPushButton>(w, "btPropIntrPolygon")->isEnabled());
        EXPECT_TRUE(Control<QPushButton>(w, "btDelIntrPolygon")->isEnabled());
        Click(w, "btDelIntrPolygon");   // declined
        EXPECT_EQ(ListLines(w, "TLBIntrPolygons").size(), 3);
        EXPECT_TRUE(contour.Done());
        QuestionAnswer = mrYes;
        TModalScript emptied;
        // Deleting every node of the first hole leaves it empty.
        emptied.Then("TFormIntrPolygonProp", [](QWidget* c) {
            for (int i = 0; i < 3; ++i) {
                ClickLine(c, "TLB", 0);
                Click(c, "btNodesDel");
            }
            EXPECT_TRUE(ListLines(c, "TLB").isEmpty());
            Click(c, "BitBtn1");
        });
        // A double click on a hole opens its contour window, as "Свойства" does.
        DoubleClickLine(w, "TLBIntrPolygons", 0);
        EXPECT_TRUE(emptied.Done());
        EXPECT_EQ(ListLines(w, "TLBIntrPolygons")[0], QStringLiteral("0   (число узлов: 0) "));
        // With hole 0 emptied the area returns to the full 100.
        EXPECT_TRUE(Area(w).startsWith(QStringLiteral("Площадь полигона=100,000кв.м.")));
        // A plain click selects only hole 2. Deleting it leaves hole 0 empty and hole 1 with the
        // node added earlier.
        ClickLine(w, "TLBIntrPolygons", 2);
        Click(w, "btDelIntrPolygon");
        Click(w, "BitBtn1");
    });
    // The messages come in order: the declined two-hole deletion, three node deletions, then the
    // final one-hole deletion.
    EXPECT_EQ(Messages, (QStringList{QStringLiteral("Удаление отверстий полигона: будет удалено: 2"),
                                     QStringLiteral("Удаление узлов отверстия полигона: узлов будет удалено: 1"),
                                     QStringLiteral("Удаление узлов отверстия полигона: узлов будет удалено: 1"),
                                     QStringLiteral("Удаление узлов отверстия полигона: узлов будет удалено: 1"),
                                     QStringLiteral("Удаление отверстий полигона: будет удалено: 1")}));
    EXPECT_EQ(JournalSince(mark),
              QStringList{QStringLiteral("mcSetPolygonProp=<0><0><0><ЗДН>") + QString::fromUtf8(SquareSent) +
                          QStringLiteral("<2><><0,00><0,00><()([{7,00}{0,00}{0,00}{2}{1}{0}])><-1>")});
}

TEST_F(PolygonWindow, TheOuterNodeWindowWritesBackWhateverCloseIt)
{
    Extended x = 1, y = 2, shift = 2.5L;
    std::uint8_t type = 2, style = 1, line = 1, picture = 0;
    TModalScript script;
    script.Then("TFormPolygonNodeProp", [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Узел площадного объекта"));
        EXPECT_EQ(Control<QLineEdit>(w, "neX")->text(), QStringLiteral("1,0"));
        EXPECT_EQ(Control<QLineEdit>(w, "nePicPos")->text(), QStringLiteral("2,50"));
        EXPECT_TRUE(Control<QRadioButton>(w, "rbSegmTypeSpecial2")->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(w, "rbSegmStyleSpecial")->isChecked());
        EXPECT_FALSE(Control<QCheckBox>(w, "cbCornerLine")->isChecked());
        EXPECT_TRUE(Control<QCheckBox>(w, "cbCornerPic")->isChecked());
        SaveReviewPicture(*w, QStringLiteral("polygon-node-window"));
        // Ticking automatic position disables the shift edit and makes the shift come back as -1.
        Click(w, "cbPicPosAuto");
        EXPECT_FALSE(Control<QLineEdit>(w, "nePicPos")->isEnabled());
        Click(w, "rbSegmTypeMain");
        Click(w, "rbSegmStyleHide");
        Click(w, "cbCornerLine");
        Click(w, "cbCornerPic");
        CloseBox(w);
    });
    EXPECT_EQ(PolygonNodePropDlg(1, x, y, shift, type, style, line, picture), mrCancel);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(std::make_tuple(x, y, shift, int(type), int(style), int(line), int(picture)),
              std::make_tuple(Extended(1), Extended(2), Extended(-1), 0, 2, 0, 1));
}

TEST_F(PolygonWindow, TheContourWindowRunsTheNodeOperations)
{
    // Five nodes with X 0 to 4, so the final order shows which nodes moved.
    ArrPolygonNodes contour(5);
    for (int i = 0; i < 5; ++i)
        contour[i].Position = GeoPoint(i, 0);
    TModalScript script;
    script.Then("TFormIntrPolygonProp", [](QWidget* w) {
        EXPECT_FALSE(Control<QPushButton>(w, "btNodesGoFirst")->isEnabled());
        ClickLine(w, "TLB", 3);
        // In this list Ctrl does not add a line: one line stays selected and "btNodesGoFirst"
        // stays enabled.
        ClickLine(w, "TLB", 1, Qt::ControlModifier);   // one line at a time here
        EXPECT_TRUE(Control<QPushButton>(w, "btNodesGoFirst")->isEnabled());
        ClickLine(w, "TLB", 3);
        // The expected order 3, 1, 2, 0, 4 shows the selected node 3 swapping places with node 0,
        // the others staying put.
        Click(w, "btNodesGoFirst");
        SaveReviewPicture(*w, QStringLiteral("hole-window"));
        CloseBox(w);
    });
    // The contour is edited in place through the reference, and the new order is kept even though
    // the close box ended the window.
    IntrPolygonPropDlg(1, contour);
    EXPECT_TRUE(script.Done());
    std::vector<Extended> xs;
    for (const RGPolygonNode& n : contour)
        xs.push_back(n.Position.X);
    EXPECT_EQ(xs, (std::vector<Extended>{3, 1, 2, 0, 4}));
}
