// The survey tools of the plan menu on the real main window: contour tracing between
// height marks, height interpolation, staking out and coordinate sampling. The journal,
// the result lists and the saved plan are the oracle; the windows are scripted.
#include "FixtureSetup.h"
#include "MainWindowFixture.h"
#include "SurfaceTestSupport.h"

#include "controls/ExSpeedButton.h"
#include "controls/TextListBox.h"
#include "dialogs/general/InputDialogs.h"
#include "foundation/GeoServ.h"
#include "foundation/ProgramDialogs.h"
#include "mainwindow/FormInstr1.h"
#include "platform/CodePage.h"
#include "semantics/codec/SemDialogs.h"
#include "support/ModalScript.h"
#include "support/TestHelpers.h"
#include "survey/StakingOut.h"
#include "survey/SurveyDialogs.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The action named name anywhere in the menu bar.
QAction* MenuItem(TFormMap& form, const char* name)
{
    // findChild searches every descendant of the form by object name, so items inside submenus are
    // found too; a missing name fails the test with that name in the message and null is returned.
    QAction* a = form.findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

// Each test gets a fresh main window, a classifier and a name question answered by script, and a
// journal mark taken after start-up, so Take sees only the commands the test itself causes.
class SurveyTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // MessagesKept() makes the run collect the program's messages in Run->Messages, which
        // Messages() reads and tests clear between cases.
        Run = std::make_unique<TMainWindowRun>(MessagesKept());
        Run->Start();
        TFormMap& form = Run->Form();
        FixDestination(form, QStringLiteral("Рельеф"));
        // The snap switch starts off, so clicks give the cursor's own coordinates; the contour
        // test turns it on, and the Esc test checks it is still 0 afterwards.
        MainMap->LinkToNodes = 0;
        // The classifier confirms the code it is shown.
        SemDialogHooks().SemDlg = [this](int, int&, QString& sem) {
            // Every semantics string shown to the classifier is recorded, and mrOk with sem
            // untouched keeps the code the tool proposed.
            Classified << sem;
            return mrOk;
        };
        // Point names come from here: each question is answered "т" plus the number of questions
        // asked so far, so the first point is "т1" and the second "т2", as the staking-out and
        // sampling lists expect.
        DialogHooks().InpStr = [this](QString& value, const QString& caption, const QString&) {
            Asked << caption;
            value = QStringLiteral("т") + QString::number(Asked.size());
            return mrOk;
        };
        // Journal lines written during start-up lie before this index and are never seen by Take.
        Before = int(CommandLog->size());
    }

    // The journal lines of command since the last call.
    QStringList Take(const char* command)
    {
        QStringList made;
        // The prefix includes '=', so for example "mcNewLine" matches "mcNewLine=<…>" but not a
        // longer command name that begins the same way.
        const QString prefix = QString::fromUtf8(command) + u'=';
        // Only lines after the last mark are scanned.
        for (const QString& line : CommandLog->mid(Before))
            if (line.startsWith(prefix))
                made << line;
        // The mark moves to the end, so lines of other commands seen here are dropped as well, and
        // the next call returns only newer lines.
        Before = int(CommandLog->size());
        return made;
    }

    QStringList Messages() const { return QStringList(Run->Messages.begin(), Run->Messages.end()); }

    // This sets the two height marks that tracing and interpolation read, without going through
    // the mouse.
    void Marks(TGeoPoint p1, Extended h1, TGeoPoint p2, Extended h2)
    {
        TFormMap& form = Run->Form();
        form.MarkPoint1 = p1;
        form.MarkHeight1 = h1;
        form.MarkPoint2 = p2;
        form.MarkHeight2 = h2;
    }

    // The sheet, layer, semantics, X and Y fields of a point command.
    static QStringList PointFields(const QString& line)
    {
        // For "mcNewPoint=<0><0><ОТА/ИВ100;><100><100><2>…>", body starts at "0><0><…" and loses
        // its last '>'. Splitting on "><" gives ["0","0","ОТА/ИВ100;","100","100","2",…], and
        // mid(2, 3) keeps the semantics, X and Y.
        const QString body = line.mid(line.indexOf(u'<') + 1);
        return body.left(body.size() - 1).split(QStringLiteral("><")).mid(2, 3);
    }

    std::unique_ptr<TMainWindowRun> Run;
    // A '.' decimal separator holds for the whole test; the contour-code test opens an inner ','
    // scope on top of it.
    TSeparatorScope Separator{u'.'};
    TScopedProgramDialogHooks ProgramScope;
    QStringList Classified;
    QStringList Asked;
    // This is the journal index Take reads from. SetUp places it after start-up, and each Take
    // moves it to the end.
    int Before = 0;
};

} // namespace

// The node sits where the contour height falls linearly between the marks. For H1 102, H2 100 and
// contour 101.5, the share from mark 1 is (101.5−102)/(100−102) = 0.25, so Y = 0.25·40 = 10. Equal
// heights or a height outside [H1, H2] give no node and one message.
TEST_F(SurveyTools, ContourNodeLiesWhereTheHeightFallsBetweenTheMarks)
{
    TFormMap& form = Run->Form();
    struct Case {
        Extended H1, H2, Contour;
        bool Made;
        Extended X, Y;   // the node
    };
    // Mark 1 at (0, 0), mark 2 at (0, 40).
    const Case cases[] = {
        {100, 102, 101, true, 0, 20},    // the midpoint
        {100, 102, 100, true, 0, 0},     // the first mark itself
        {100, 102, 102, true, 0, 40},    // the second
        {102, 100, 101.5L, true, 0, 10}, // 0.75 of the way from the second towards the first
        {100, 102, 103, false, 0, 0},    // outside both
        {100, 100, 101, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(double(c.Contour));
        // Nodes and messages are emptied first, so each case counts only what its own
        // AddTracePoint produced.
        form.CreateNodes.clear();
        Run->Messages.clear();
        Marks({0, 0}, c.H1, {0, 40}, c.H2);
        form.ContourHeight = c.Contour;
        // One call turns the current pair of marks into at most one node.
        form.AddTracePoint();
        if (!c.Made) {
            EXPECT_TRUE(form.CreateNodes.empty());
            EXPECT_EQ(Messages(), QStringList(QStringLiteral(
                                      "Горизонтали нет: Прокладываемая горизонталь не проходит между выбранными точками")));
            continue;
        }
        ASSERT_EQ(form.CreateNodes.size(), 1u);
        EXPECT_NEAR(double(form.CreateNodes[0].Point.X), double(c.X), 1e-9);
        EXPECT_NEAR(double(form.CreateNodes[0].Point.Y), double(c.Y), 1e-9);
        // A traced node is never a curve node.
        EXPECT_EQ(form.CreateNodes[0].Curve, 0);
        EXPECT_TRUE(Messages().isEmpty());
    }
}

// The ',' scope shows the separator reaching both the height in the code ("120,5") and the node
// coordinates ("10,00"). A height of 120 gets Ф021 and no decimals, while 121 and 120.5 get Ф011
// and one decimal.
TEST_F(SurveyTools, AFinishedContourIsACurvedLineWithTheCodeOfItsHeight)
{
    TFormMap& form = Run->Form();
    const TSeparatorScope comma(u',');
    struct Case {
        Extended Height;
        const char* Code;
    };
    for (const Case& c : {Case{120, "ГОР/Ф021;ИВ120"}, Case{121, "ГОР/Ф011;ИВ121,0"},
                          Case{120.5L, "ГОР/Ф011;ИВ120,5"}}) {
        SCOPED_TRACE(c.Code);
        form.SetMouseMode(mmTraceContour, 0, true);
        form.ContourHeight = c.Height;
        // The two nodes are set directly, so FinishTracedContour builds a line from them alone.
        form.CreateNodes.assign(2, RCreateNode());
        form.CreateNodes[0].Point = {10, 20};
        form.CreateNodes[1].Point = {30, 40};
        form.FinishTracedContour();
        const QStringList made = Take("mcNewLine");
        ASSERT_EQ(made.size(), 1);
        EXPECT_TRUE(made[0].contains(QStringLiteral("<") + QString::fromUtf8(c.Code) + QStringLiteral(">")))
            << made[0].toStdString();
        EXPECT_TRUE(made[0].endsWith(QStringLiteral("<[{10,00}{20,00}{0}{-1,00}{0}{-1}{1}{0}]"
                                                    "[{30,00}{40,00}{0}{-1,00}{0}{-1}{1}{0}]>")))
            << made[0].toStdString();
        // Finishing returns the form to object selection and keeps the code as LineCode for the
        // next line.
        EXPECT_EQ(form.MouseMode, mmSelectObject);
        EXPECT_EQ(form.LineCode, QString::fromUtf8(c.Code));
    }
    // One node makes no line, and it is not left over for the next line drawn.
    form.SetMouseMode(mmTraceContour, 0, true);
    // A single node is below what a line needs: no command is issued, the array is still emptied,
    // and the mode still returns to selection.
    form.CreateNodes.assign(1, RCreateNode());
    form.FinishTracedContour();
    EXPECT_TRUE(Take("mcNewLine").isEmpty());
    EXPECT_TRUE(form.CreateNodes.empty());
    EXPECT_EQ(form.MouseMode, mmSelectObject);
}

// Height points are clicked in pairs across the contour of 101. For (100,100) at h100 to (100,200)
// at h102, Y = 150. For 102.5 down to 99, the share is 1.5/3.5, so Y = 142.857. For 104 down to
// 100, the share is 0.75, so Y = 100 + 0.75·200 = 250.
TEST_F(SurveyTools, AContourTracedWithTheMouseReachesTheJournalAndThePlanFile)
{
    TFormMap& form = Run->Form();
    RunCommands({"mcNewPage=<1>", "mcNewLayer=<0><Общий>",
                 "mcNewPoint=<0><0><ОТА/ИВ100;><100><100><2><0><><0><0>",
                 "mcNewPoint=<0><0><ОТА/ИВ102;><100><200><2><0><><0><0>",
                 "mcNewPoint=<0><0><ОТА/ИВ102.5;><200><100><2><0><><0><0>",
                 "mcNewPoint=<0><0><ОТА/ИВ99;><200><200><2><0><><0><0>",
                 "mcNewPoint=<0><0><ОТА/ИВ104;><300><100><2><0><><0><0>",
                 "mcNewPoint=<0><0><ОТА/ИВ100;><300><300><2><0><><0><0>"});
    // The snap switch on, as the palette's snap button leaves it once pressed.
    MainMap->LinkToNodes = 1;
    ExactView(form, 1);
    // This is the contour height the height question will be answered with.
    std::vector<Extended> typed{101};
    ProgramDialogHooks().InpFlt = [&](Extended& value, const QString& caption, const QString& text) {
        EXPECT_EQ(caption + u'|' + text, QStringLiteral("Ввод высоты|введите высоту горизонтали"));
        value = typed.front();
        return mrOk;
    };
    // The menu item asks the height first and only then enters tracing mode.
    MenuItem(form, "NTraceGorizontal")->trigger();
    EXPECT_EQ(form.MouseMode, mmTraceContour);

    const TPixelMouse mouse{form};
    const TSurfaceDriver at(form);
    // Across the southern pair, the middle one (102.5 down to 99), the northern one.
    for (const TGeoPoint& p : {TGeoPoint(100, 100), TGeoPoint(100, 200), TGeoPoint(200, 100),
                               TGeoPoint(200, 200), TGeoPoint(300, 100), TGeoPoint(300, 300)})
        mouse.Click(at.At(p.X, p.Y) + QPoint(3, -2));
    ASSERT_EQ(form.CreateNodes.size(), 3u);
    EXPECT_NEAR(double(form.CreateNodes[0].Point.Y), 150.0, 1e-9);
    EXPECT_NEAR(double(form.CreateNodes[1].Point.Y), 100 + 100 * 1.5 / 3.5, 1e-9);
    EXPECT_NEAR(double(form.CreateNodes[2].Point.Y), 250.0, 1e-9);
    SaveImage(form.DisplaySurf->Canvas, QStringLiteral("contour-tracing"));

    // A right click ends tracing and issues the line from the three nodes gathered.
    QTest::mouseClick(form.DisplaySurf, Qt::RightButton, Qt::NoModifier, at.At(150, 150));
    const QStringList made = Take("mcNewLine");
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made[0].contains(QStringLiteral("<ГОР/Ф011;ИВ101.0>"))) << made[0].toStdString();
    // Coordinates are written with two decimals, so 142.857 becomes 142.86 in the journal and in
    // the saved file.
    EXPECT_TRUE(made[0].endsWith(QStringLiteral("<[{100.00}{150.00}{0}{-1.00}{0}{-1}{1}{0}]"
                                                "[{200.00}{142.86}{0}{-1.00}{0}{-1}{1}{0}]"
                                                "[{300.00}{250.00}{0}{-1.00}{0}{-1}{1}{0}]>")))
        << made[0].toStdString();
    EXPECT_EQ(Classified.last(), QStringLiteral("ГОР/Ф011;ИВ101.0"));
    EXPECT_EQ(form.MouseMode, mmSelectObject);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    SaveImage(PictureOnly(form), QStringLiteral("contour-traced"));

    // The plan is saved in the program's own format, then decoded from its code page, so the code
    // and the rounded coordinate can be looked for as text.
    Run->SaveAsName = Run->Folder() + QStringLiteral("горизонталь.500");
    ASSERT_TRUE(form.SaveAs());
    QFile file(Run->SaveAsName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = DecodeCodePage(file.readAll());
    EXPECT_TRUE(saved.contains(QStringLiteral("ГОР/Ф011;ИВ101.0"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("142.86"))) << saved.toStdString();
}

// A positive count divides the span into count+1 equal parts: 40 m with count 3 gives marks at 10,
// 20 and 30 with heights 1, 2 and 3. A count of −1 takes the step instead, and a count of 0 makes
// nothing. The scatter hook fails the test if any scatter is drawn with the default zero scatter.
TEST_F(SurveyTools, InterpolatedMarksByCountAndByStep)
{
    TFormMap& form = Run->Form();
    form.SetMouseMode(mmInterpolateHeights, 0, true);
    form.ScatterRandom = [](int) -> int {
        ADD_FAILURE() << "no scatter asked for";
        return 0;
    };
    struct Case {
        int Count;
        Extended Step, H2, Y2;
        QStringList Marks;   // semantics|X|Y
    };
    const Case cases[] = {
        {3, 0, 4, 40,
         {"ОТА/ИВ1.00;|    0.00|   10.00", "ОТА/ИВ2.00;|    0.00|   20.00", "ОТА/ИВ3.00;|    0.00|   30.00"}},
        // 34 m by at most 10 m: k = 3 gives 11.33 m, so k = 4 and three marks 8.5 m apart.
        {-1, 10, 3.4L, 34,
         {"ОТА/ИВ0.85;|    0.00|    8.50", "ОТА/ИВ1.70;|    0.00|   17.00", "ОТА/ИВ2.55;|    0.00|   25.50"}},
        // One step: the midpoint.
        {-1, 10, 2, 12, {"ОТА/ИВ1.00;|    0.00|    6.00"}},
        {0, 10, 2, 12, {}},
    };
    // Each case reuses the form, and Take clears the journal between cases, so each case's marks
    // are compared alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Count);
        form.InterpolationCount = c.Count;
        form.InterpolationStep = c.Step;
        Marks({0, 0}, 0, {0, c.Y2}, c.H2);
        form.AddInterpolatedPoints();
        QStringList marks;
        for (const QString& line : Take("mcNewPoint"))
            marks << PointFields(line).join(u'|');
        EXPECT_EQ(marks, c.Marks);
    }
    EXPECT_TRUE(Messages().isEmpty());
}

// Each drawn value is taken from the range and shifted down by half of it, in centimetres. A plan
// range of 10 with a draw of 0 gives X −0.05. A draw of 9 gives Y 10 + 0.04 = 10.04. A height
// range of 20 with a draw of 19 gives 1.00 + 0.09 = 1.09. The draws come in the order X, Y,
// height.
TEST_F(SurveyTools, ScatterIsWholeCentimetresFromTheRandomSource)
{
    TFormMap& form = Run->Form();
    form.SetMouseMode(mmInterpolateHeights, 0, true);
    QList<int> ranges;
    int next = 0;
    const int drawn[] = {0, 9, 19};
    form.ScatterRandom = [&](int range) {
        ranges << range;
        return drawn[next++ % 3];
    };
    form.ScatterInPlan = 0.05L;    // 10 centimetres to choose from: -5 .. 4
    form.ScatterInHeight = 0.1L;   // -10 .. 9
    form.InterpolationCount = 1;
    Marks({0, 0}, 0, {0, 20}, 2);
    form.AddInterpolatedPoints();
    const QStringList made = Take("mcNewPoint");
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(PointFields(made[0]).join(u'|'), QStringLiteral("ОТА/ИВ1.09;|   -0.05|   10.04"));
    EXPECT_EQ(ranges, (QList<int>{10, 10, 20}));
}

TEST_F(SurveyTools, AStepOfZeroIsRefusedAndMarksCloserThanHalfAStepGetNone)
{
    TFormMap& form = Run->Form();
    ProgramDialogHooks().InpFlt = [](Extended& value, const QString&, const QString&) {
        value = 0;
        return mrOk;
    };
    form.InterpolationCount = 2;
    form.InterpolationStep = 5;
    // Answering 0 to the step question keeps the old step and count and gives one message, but the
    // form still enters interpolation mode.
    MenuItem(form, "N36")->trigger();
    EXPECT_EQ(form.InterpolationCount, 2);
    EXPECT_EQ(double(form.InterpolationStep), 5.0);
    EXPECT_EQ(form.MouseMode, mmInterpolateHeights);
    EXPECT_EQ(Messages(), QStringList(QStringLiteral("Ввод расстояния между точками интерполирования: "
                                                     "Расстояние между точками должно быть больше 0")));

    // 4 m apart by a step of 10 m, 5 m (half a step rounds to the even 0) and two marks on
    // one place: no mark, said once each.
    Run->Messages.clear();
    form.SetMouseMode(mmInterpolateHeights, 0, true);
    // A count of −1 makes the step decide the number of marks.
    form.InterpolationCount = -1;
    form.InterpolationStep = 10;
    // 4 m is under half of the 10 m step, 5 m is exactly half, and 0 is two marks on one place.
    // Each gives no mark and one message, three in all.
    for (const Extended y : {4.0L, 5.0L, 0.0L}) {
        Marks({0, 0}, 0, {0, y}, 1);
        form.AddInterpolatedPoints();
    }
    EXPECT_TRUE(Take("mcNewPoint").isEmpty());
    EXPECT_EQ(Messages().size(), 3);

    // A millimetre step over a kilometre, or a count typed a thousand times too big, would
    // issue a million commands: refused at once, nothing made.
    Run->Messages.clear();
    // 1000 m at 0.001 m is a million marks by step, and the count case asks for a million
    // outright. Both are refused before any command, with one message each.
    Marks({0, 0}, 0, {0, 1000}, 1);
    form.InterpolationStep = 0.001L;
    form.AddInterpolatedPoints();
    form.InterpolationCount = 1000000;
    form.AddInterpolatedPoints();
    EXPECT_TRUE(Take("mcNewPoint").isEmpty());
    EXPECT_EQ(Messages().size(), 2);
}

// The survey dialog hook first checks the station and orientation it is given all start at zero,
// then returns the entered values. result lets the last case cancel.
TEST_F(SurveyTools, StakingOutGivesDistanceAndAngleFromTheOrientation)
{
    TFormMap& form = Run->Form();
    ExactView(form, 1);
    std::array<Extended, 4> entered{0, 0, 100, 0};
    int result = mrOk;
    TSurveyDialogHooks survey;
    survey.InpOGZDialog = [&](Extended& x0, Extended& y0, Extended& orX, Extended& orY) {
        EXPECT_EQ(double(x0) + double(y0) + double(orX) + double(orY), 0.0);
        x0 = entered[0];
        y0 = entered[1];
        orX = entered[2];
        orY = entered[3];
        return result;
    };
    const TScopedSurveyDialogHooks scope(survey);
    MenuItem(form, "NOGZ")->trigger();
    EXPECT_EQ(form.MouseMode, mmOGZ);
    TFormOGZList* first = FormOGZList();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Решение обратной геодезической задачи"));

    TSurfaceDriver driver(form);
    // From station (0, 0) oriented on (100, 0), the click at (0, 100) lies 100 m away at 90°, and
    // its name "т1" comes from the fixture's name answer.
    driver.Click(0, 100);
    ASSERT_EQ(first->tlb->count(), 1);
    EXPECT_EQ(first->tlb->item(0)->text(), QStringLiteral("N=т1  X=   0.000  Y= 100.000  D= 100.000  A=90 0 0"));
    EXPECT_EQ(Asked, QStringList(QStringLiteral("Определите название точки")));

    // A second run: a second list; the lines go to the newer one.
    entered = {100, 100, 0, 100};   // the orientation due south: its own direction is 360
    // A second run opens a new list and only the new list receives lines; the first keeps its
    // single line.
    MenuItem(form, "NOGZ")->trigger();
    TFormOGZList* second = FormOGZList();
    ASSERT_NE(second, first);
    driver.Click(50, 100);
    EXPECT_EQ(first->tlb->count(), 1);
    ASSERT_EQ(second->tlb->count(), 1);
    // A point along a due-south orientation reads A=360.
    EXPECT_EQ(second->tlb->item(0)->text(), QStringLiteral("N=т2  X=  50.000  Y= 100.000  D=  50.000  A=360 0 0"));
    SaveGrab(*second, QStringLiteral("stakeout-list"));

    // Due north from the station with the orientation due north: 0, not 360.
    form.StakeoutOrientation = {200, 100};
    // With the orientation due north, a point due north reads A=0, not 360.
    driver.Click(150, 100);
    EXPECT_EQ(second->tlb->item(1)->text(), QStringLiteral("N=т3  X= 150.000  Y= 100.000  D=  50.000  A=0 0 0"));

    // Seconds are cut: 30° 0' 59.9".
    form.StakeoutStation = {0, 0};
    form.StakeoutOrientation = {100, 0};
    // The point is placed 10 m from the station at 30° 0' 59.9". The listed angle shows 59
    // seconds, not a rounded-up minute.
    form.Points.Down.Plan = PGZ(TGeoPoint(0, 0), 10, fGMS_GG(30, 0, 59.9L));
    form.AddStakeoutPoint();
    EXPECT_TRUE(second->tlb->item(2)->text().endsWith(QStringLiteral("D=  10.000  A=30 0 59")))
        << second->tlb->item(2)->text().toStdString();

    // With the snap switch on and a point found, the point's coordinates are taken.
    MainMap->LinkToNodes = 1;
    form.Snapped = true;
    form.SnapPoint = {0, 25.5L};
    form.AddStakeoutPoint();
    EXPECT_TRUE(second->tlb->item(3)->text().contains(QStringLiteral("X=   0.000  Y=  25.500  D=  25.500")))
        << second->tlb->item(3)->text().toStdString();
    form.Snapped = false;
    MainMap->LinkToNodes = 0;

    // Cancelled: no mode, no list, but the station takes what the window showed.
    form.SetMouseMode(mmSelectObject, 0, true);
    entered = {5, 6, 7, 8};
    result = mrCancel;
    // After a cancel the mode and the open list stay as they were, yet the station and orientation
    // hold the values the dialog showed.
    MenuItem(form, "NOGZ")->trigger();
    EXPECT_EQ(form.MouseMode, mmSelectObject);
    EXPECT_EQ(FormOGZList(), second);
    EXPECT_EQ(double(form.StakeoutStation.X), 5.0);
    EXPECT_EQ(double(form.StakeoutOrientation.Y), 8.0);
}

// Sampling lists each click with a generated name and two decimals, and it adds no point to the
// plan.
TEST_F(SurveyTools, SamplingListsTheClickedCoordinates)
{
    TFormMap& form = Run->Form();
    ExactView(form, 1);
    MenuItem(form, "N57")->trigger();
    EXPECT_EQ(form.MouseMode, mmSampleCoords);
    TFormOGZList* list = FormOGZList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Выборка координат с плана"));
    TSurfaceDriver driver(form);
    driver.Click(120, 45);
    driver.Click(30, 300);
    ASSERT_EQ(list->tlb->count(), 2);
    EXPECT_EQ(list->tlb->item(0)->text(), QStringLiteral("т1  120.00  45.00"));
    EXPECT_EQ(list->tlb->item(1)->text(), QStringLiteral("т2  30.00  300.00"));
    EXPECT_TRUE(Take("mcNewPoint").isEmpty());
}

TEST_F(SurveyTools, TheMenusReachTheirTools)
{
    TFormMap& form = Run->Form();
    // The plan menu: the survey items after the conversions, before the object removal.
    QStringList plan;
    // Separators show as "-", so the expected text pins where the survey items sit against the
    // separator before object removal.
    for (QAction* a : form.NPlan->actions())
        plan << (a->isSeparator() ? QStringLiteral("-") : a->text());
    const QString items = plan.join(u'|');
    EXPECT_TRUE(items.contains(QStringLiteral("Преобразования|Расчеты|Прокладка горизонтали|Высотная интерполяция|"
                                              "Построение окружности|-|Удаление объектов")))
        << items.toStdString();
    QMenu* calculations = form.findChild<QAction*>(QStringLiteral("NCalculations"))->menu();
    calculations->adjustSize();
    SaveGrab(*calculations, QStringLiteral("survey-calculations-menu"));
    form.NPlan->adjustSize();
    SaveGrab(*form.NPlan, QStringLiteral("survey-plan-menu"));
    QStringList opened;
    TSurveyDialogHooks survey;
    // The hook receives coordinates that all start at zero, so their sum is shown as "OGZ 0".
    survey.OGZDialog = [&](Extended&, Extended&, Extended x1, Extended y1, Extended x2, Extended y2) {
        opened << QStringLiteral("OGZ %1").arg(double(x1 + y1 + x2 + y2));
        return mrOk;
    };
    // The comma operator records the call and then returns mrOk.
    survey.NextDirAngleDlg = [&] { return opened << QStringLiteral("NextDirAngle"), mrOk; };
    survey.PGZDialog = [&] { return opened << QStringLiteral("PGZ"), mrOk; };
    survey.TheodolitDlg = [&] { return opened << QStringLiteral("Theodolit"), mrOk; };
    survey.InputTaheoDlg = [&] { return opened << QStringLiteral("Taheo"), mrOk; };
    const TScopedSurveyDialogHooks scope(survey);
    // The five items must open their dialogs in this order.
    for (const char* name : {"N39", "N45", "N46", "N47", "N48"})
        MenuItem(form, name)->trigger();
    EXPECT_EQ(opened.join(u'|'), QStringLiteral("OGZ 0|NextDirAngle|PGZ|Theodolit|Taheo"));

    QStringList asked;
    Extended answer = 0.2L;
    int result = mrOk;
    // Every float and integer question records its caption and gets the current answer and result,
    // so asked holds the full order of questions.
    ProgramDialogHooks().InpFlt = [&](Extended& value, const QString& caption, const QString&) {
        asked << caption;
        value = answer;
        return result;
    };
    ProgramDialogHooks().InpInt = [&](int& value, const QString& caption, const QString&) {
        asked << caption;
        value = 4;
        return result;
    };
    // The circle tool asks its tolerance (0.2) before entering its mode.
    MenuItem(form, "NCreateCircle")->trigger();
    EXPECT_EQ(form.MouseMode, mmCreateCircle);
    EXPECT_EQ(double(form.CircleTolerance), 0.2);
    MenuItem(form, "N35")->trigger();
    EXPECT_EQ(form.MouseMode, mmInterpolateHeights);
    EXPECT_EQ(form.InterpolationCount, 4);
    answer = 0.03L;
    // N38 asks both the plan and the height scatter, and both take 0.03.
    MenuItem(form, "N38")->trigger();
    EXPECT_EQ(double(form.ScatterInPlan), 0.03);
    EXPECT_EQ(double(form.ScatterInHeight), 0.03);
    // Neither N84 nor the palette's "." button asks anything; both enter height checking.
    MenuItem(form, "N84")->trigger();
    EXPECT_EQ(form.MouseMode, mmCheckHeights);
    form.SetMouseMode(mmSelectObject, 0, true);
    form.PanelButtons.value(QStringLiteral("."))->click();
    EXPECT_EQ(form.MouseMode, mmCheckHeights);
    MenuItem(form, "N71")->trigger();
    EXPECT_EQ(form.MouseMode, mmCreateCircle);
    // A cancelled height starts no tracing.
    result = mrCancel;
    // With the cancelled height question, N70 leaves the circle mode in place; its caption "Ввод
    // высоты" is the last entry of asked.
    MenuItem(form, "N70")->trigger();
    EXPECT_EQ(form.MouseMode, mmCreateCircle);
    EXPECT_EQ(asked.join(u'|'),
              QStringLiteral("Точность построения|Ввод числа точек интерполирования|разброса в плане, +-м|"
                             "разброса по высоте, +-м|Точность построения|Ввод высоты"));
}

// Guards Esc on «Ввод расстояния между точками интерполирования», which still switched to
// the interpolation mode and pressed «Привязка по точкам». The input window before a mode
// is the user's way in: Esc on it, and on the question before a stamp's place, leaves the
// mode and the snap switch as they were.
TEST_F(SurveyTools, EscOnTheWindowBeforeAModeLeavesTheModeAndTheSnapSwitch)
{
    TFormMap& form = Run->Form();
    // A page whose name starts with "^штамп" gives the stamp button something to ask about.
    MainMap->DoCommand(mcNewPage, TCommandParams().Text(QStringLiteral("^штамп1")));   // a stamp to ask about
    const TScopedProgramDialogHooks windows;
    // With the hooks reset, the input questions open as real windows, which TModalScript finds by
    // class.
    InstallProgramDialogWindows();
    struct Case {
        const char* Item;     // a menu item, or the palette button of that hint
        const char* Window;   // the window's class
        const char* Caption;
    };
    const Case cases[] = {
        {"N36", "TFormInpFltDialog", "Ввод расстояния между точками интерполирования"},
        {"N35", "TFormInpIntDialog", "Ввод числа точек интерполирования"},
        {"NTraceGorizontal", "TFormInpFltDialog", "Ввод высоты"},
        {"NCreateCircle", "TFormInpFltDialog", "Точность построения"},
        {"Штамп", "TForm2WayDialog", "Выберете действие"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        form.SetMouseMode(mmSelectObject, 0, true);
        // Each case starts in selection mode with the snap button up, and records the step and
        // count to compare after Esc.
        ASSERT_FALSE(form.FormInstr1->btLink->Down());
        const Extended step = form.InterpolationStep;
        const int count = form.InterpolationCount;
        QString caption;
        TModalScript script;
        // When the window of the expected class opens, its title is recorded and it is closed with
        // Esc.
        script.Then(c.Window, [&caption](QWidget* w) {
            caption = w->windowTitle();
            Esc(w);
        });
        // The menu item is looked up by object name; if there is none, the palette button is
        // looked up by its hint, as for "Штамп".
        if (QAction* item = form.findChild<QAction*>(QLatin1String(c.Item)))
            item->trigger();
        else
            form.PanelButtons.value(QString::fromUtf8(c.Item))->click();
        // Done confirms the scripted window really opened, so the checks below are not passing on
        // a path that never asked.
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(caption, QString::fromUtf8(c.Caption));
        EXPECT_EQ(form.MouseMode, mmSelectObject);
        // Esc must leave the snap button, the snap switch, the mode, the step and the count as
        // they were before the question.
        EXPECT_FALSE(form.FormInstr1->btLink->Down());
        EXPECT_EQ(MainMap->LinkToNodes, 0);
        EXPECT_EQ(double(form.InterpolationStep), double(step));
        EXPECT_EQ(form.InterpolationCount, count);
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
}
