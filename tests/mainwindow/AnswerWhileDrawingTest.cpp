// The main window while the plan's engine draws: the window system is answered in the
// middle of the drawing (what is posted to the window's thread is handled then), and the
// user's input given meanwhile waits for the picture, then is handled once, in order.
#include "FixtureSetup.h"
#include "MainWindowFixture.h"

#include "controls/ExSpeedButton.h"
#include "engine/GeoMap.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/FormNavigator.h"
#include "semantics/codec/SemDialogs.h"
#include "support/TestHelpers.h"
#include "support/WidgetEvents.h"

#include <QComboBox>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stands for the window system: an event posted to it is handled at the next turn of the
// event loop, which notes whether the plan was in the middle of a drawing then.
class TProbe : public QObject {
public:
    static constexpr QEvent::Type Ping = QEvent::Type(QEvent::User + 71);
    std::vector<int> DrawBusyAtPing;   // MainMap->DrawBusy at each ping handled

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != Ping)
            return QObject::event(e);
        DrawBusyAtPing.push_back(MainMap ? MainMap->DrawBusy : -1);
        return true;
    }
};

class AnswerWhileDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drawings of the small fixture plan are short: the window answers in them
        // from their start.
        TFormMap::AnswerAfterMs = 0;
        Run.Start();
        TFormMap& form = Run.Form();
        const QString plan = Run.Folder() + QStringLiteral("signs.500");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_TEST_FIXTURES "/plans/signs.500"), plan));
        form.LoadFile(plan);
        ASSERT_GT(MainMap->GetPagesCount(), 0);
        FixDestination(form, QStringLiteral("Точки"));
        MainMap->LinkToNodes = 0;
        TSemDialogHooks classifier;
        classifier.SemDlg = [this](int, int&, QString& chosen) {
            ClassifierAskedWhileDrawing.push_back(MainMap->DrawBusy != 0);
            chosen = QStringLiteral("ТОЧ");
            return mrOk;
        };
        SemScope = std::make_unique<TScopedSemDialogHooks>(classifier);
    }

    // A click of the left button on the drawing surface at pixel p, posted as the window
    // system hands the user's click to the window.
    void PostClick(QPoint p)
    {
        TFormMap& form = Run.Form();
        const QPointF global = form.DisplaySurf->mapToGlobal(QPointF(p));
        QCoreApplication::postEvent(form.DisplaySurf, new QMouseEvent(QEvent::MouseMove, QPointF(p), global,
                                                                      Qt::NoButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(form.DisplaySurf,
                                    new QMouseEvent(QEvent::MouseButtonPress, QPointF(p), global, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(form.DisplaySurf,
                                    new QMouseEvent(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
    }

    // The journal's point commands from line from on.
    static QStringList NewPoints(qsizetype from)
    {
        QStringList made;
        for (const QString& line : CommandLog->mid(from))
            if (line.startsWith(QStringLiteral("mcNewPoint=")))
                made << line;
        return made;
    }

    void TearDown() override { TFormMap::AnswerAfterMs = KeptAnswerAfterMs; }

    const qint64 KeptAnswerAfterMs = TFormMap::AnswerAfterMs;
    TMainWindowRun Run;
    TSeparatorScope Separator{u'.'};
    std::unique_ptr<TScopedSemDialogHooks> SemScope;
    std::vector<bool> ClassifierAskedWhileDrawing;
};

}  // namespace

// Guards the window that did not answer while it drew (greyed out as "not responding" on
// a large plan): a ping posted before a zoom of the navigator is handled during the
// drawing, while a click on the surface given at the same moment waits for the picture:
// its point is made once, after the drawing, never inside it.
TEST_F(AnswerWhileDrawing, APingIsAnsweredDuringTheDrawingAndAClickWaitsForThePicture)
{
    TFormMap& form = Run.Form();
    form.SetMouseMode(mmCreatePoint, 0, true);
    ClickMiddle(form.FormInstr1->sbNavigatorShow);
    ASSERT_NE(FormNavigator, nullptr);
    const qsizetype journal = CommandLog->size();
    const int views = MainMap->MapViews.GetCount();

    // The window answers at most once in AnswerEveryMs: the last answer is let go by.
    QTest::qWait(int(TFormMap::AnswerEveryMs) + 10);
    TProbe probe;
    QCoreApplication::postEvent(&probe, new QEvent(TProbe::Ping));
    PostClick(QPoint(120, 90));
    ClickMiddle(FormNavigator->btIn);

    EXPECT_EQ(MainMap->MapViews.GetCount(), views + 1) << "the zoom drew its view";
    ASSERT_EQ(probe.DrawBusyAtPing.size(), 1u) << "the ping was handled by the time the zoom returned";
    EXPECT_EQ(probe.DrawBusyAtPing[0], 1) << "the window answered in the middle of the drawing";
    EXPECT_TRUE(NewPoints(journal).isEmpty()) << "the click ran inside the drawing";

    // The click comes after the picture, once, on the view the zoom drew.
    Extended x = 0, y = 0;
    MainMap->ScrToGeo(form.DisplaySurf->height(), 120, 90, x, y);
    QTest::qWait(50);
    const QStringList made = NewPoints(journal);
    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char('\n')).toStdString();
    const QStringList fields = made[0].split(QStringLiteral("><"));
    ASSERT_GE(fields.size(), 5) << made[0].toStdString();
    EXPECT_EQ(fields[2], QStringLiteral("ТОЧ"));
    EXPECT_NEAR(fields[3].toDouble(), double(x), 0.006) << made[0].toStdString();
    EXPECT_NEAR(fields[4].toDouble(), double(y), 0.006) << made[0].toStdString();
    EXPECT_EQ(ClassifierAskedWhileDrawing, std::vector<bool>{false});
    EXPECT_EQ(MainMap->DrawBusy, 0);
}

// A message of the plan's that comes from the event loop in the middle of a drawing (a
// snapshot that could not be written, said from its writer's thread) is shown once the
// picture is drawn: a window asking the user in the middle of the drawing would run the
// window's timers and input inside it.
TEST_F(AnswerWhileDrawing, AMessageArrivingInTheDrawingIsShownAfterIt)
{
    TFormMap& form = Run.Form();
    std::vector<int> busyWhenShown;
    TDialogHooks hooks = DialogHooks();
    hooks.ShowMsg = [&](const QString&, const QString&) {
        busyWhenShown.push_back(MainMap->DrawBusy);
        return mrOk;
    };
    const TScopedDialogHooks messages(hooks);
    QTest::qWait(int(TFormMap::AnswerEveryMs) + 10);
    QMetaObject::invokeMethod(
        &form, [&form] { form.ShowMsg(QStringLiteral("Снимок плана не записан"), QStringLiteral("диск полон")); },
        Qt::QueuedConnection);
    const QSize size = form.SurfaceSize();
    MainMap->Draw(size.width(), size.height(), 2, ddScreen);
    EXPECT_TRUE(busyWhenShown.empty()) << "shown inside the drawing";
    QTest::qWait(50);
    EXPECT_EQ(busyWhenShown, std::vector<int>{0});
}

// A resize that arrives while the plan is drawn is drawn once the drawing is over: the
// picture fits the surface as it is, not as it was.
TEST_F(AnswerWhileDrawing, AResizeDuringTheDrawingIsDrawnAfterIt)
{
    TFormMap& form = Run.Form();
    const QSize before = form.size();
    QTest::qWait(int(TFormMap::AnswerEveryMs) + 10);
    QMetaObject::invokeMethod(
        &form, [&form, before] { form.resize(before - QSize(60, 40)); }, Qt::QueuedConnection);
    const QSize size = form.SurfaceSize();
    MainMap->Draw(size.width(), size.height(), 2, ddScreen);
    QTest::qWait(50);
    const QSize now = form.SurfaceSize();
    EXPECT_NE(now, size) << "the window took the resize";
    EXPECT_EQ(MainMap->Bitmap.size(), QSize(3 * now.width(), 3 * now.height()));
}
