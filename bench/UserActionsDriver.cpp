// The run's side of the user-action benchmark: the program started as from the command
// line, then driven as a user drives it, with keys and clicks on the real widgets: the
// navigator opened from the tool palette, its scale list (1:2000, then 1:1000), its
// arrows (one pan, then five in one direction), F1 and a click on the plan with the
// classifier answered (a new point), the undo button. For each action it prints the
// longest stall of the main event loop (a ping posted through the event queue from a
// second thread, by its delay) and the time until the picture was complete: the input
// handled, its effect shown, no drawing running, the program's wait cursor down, and the
// event loop answering promptly from then on.
#include "UserActions.h"

#include "controls/ExSpeedButton.h"
#include "engine/GeoMap.h"
#include "foundation/AppGlobalVar.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/FormNavigator.h"
#include "mainwindow/UnitMap.h"
#include "platform/ProgramFolder.h"
#include "semantics/signs/ParallelRender.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <sys/resource.h>
#include <time.h>

std::int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

QString ActionLine(const RUserAction& a)
{
    const auto n = [](double v) { return QString::number(v, 'f', 3); };
    return QStringLiteral("ACTION\t") + a.Name + u'\t' + n(a.StallMs) + u'\t' + n(a.CompleteMs) + u'\t' +
           n(a.MainCpuMs) + u'\t' + n(a.CpuMs) + u'\t' + n(a.Faults);
}

bool ParseActionLine(const QString& line, RUserAction& a)
{
    const QStringList f = line.split(u'\t');
    if (f.size() != 7 || f[0] != QStringLiteral("ACTION"))
        return false;
    double v[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = f[i + 2].toDouble(&ok);
        if (!ok)
            return false;
    }
    a = {f[1], v[0], v[1], v[2], v[3], v[4]};
    return true;
}

namespace {

std::int64_t CpuNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double Ms(std::int64_t ns) { return double(ns) / 1e6; }

// The clocks at one moment, read on the main thread.
struct TMoment {
    std::int64_t At = 0;
    std::int64_t MainCpu = 0;
    std::int64_t Cpu = 0;
    long Faults = 0;

    static TMoment Now()
    {
        return {MonotonicNs(), CpuNs(CLOCK_THREAD_CPUTIME_ID), CpuNs(CLOCK_PROCESS_CPUTIME_ID), MinorFaults()};
    }
};

// A second thread posts a ping into the main thread's event queue every PingMs; the
// delay of each from its posting to its delivery is how long the event loop left the
// window unanswered.
class THeartbeat : public QObject {
public:
    static constexpr int PingMs = 10;

    THeartbeat() : Thread([this] { Beat(); }) {}
    ~THeartbeat() override
    {
        Stop = true;
        Thread.join();
    }

    // The longest delay of the pings posted in [from, to); 0 when none was delivered.
    double LongestMs(std::int64_t from, std::int64_t to) const
    {
        std::int64_t longest = 0;
        for (const RPing& p : Pings)
            if (p.Posted >= from && p.Posted < to)
                longest = std::max(longest, p.Delivered - p.Posted);
        return Ms(longest);
    }

    // Each delay over ms, with the time it was posted, on standard error.
    void TraceLong(double ms, std::int64_t since) const
    {
        for (const RPing& p : Pings)
            if (Ms(p.Delivered - p.Posted) > ms)
                std::fprintf(stderr, "ping posted at %.3f s waited %.3f s\n", Ms(p.Posted - since) / 1000,
                             Ms(p.Delivered - p.Posted) / 1000);
    }

    // Whether every ping posted in [from, from + span) was delivered within limit (ns);
    // none while one of them is still on its way.
    std::optional<bool> AnsweredWithin(std::int64_t from, std::int64_t span, std::int64_t limit) const
    {
        if (Pings.empty() || Pings.back().Posted < from + span)
            return std::nullopt;
        for (auto p = Pings.rbegin(); p != Pings.rend() && p->Posted >= from; ++p)
            if (p->Posted < from + span && p->Delivered - p->Posted > limit)
                return false;
        return true;
    }

    // Whether every ping posted before t has been delivered.
    bool DeliveredBefore(std::int64_t t) const { return !Pings.empty() && Pings.back().Posted >= t; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != PingType())
            return QObject::event(e);
        Pings.push_back({static_cast<TPing*>(e)->Posted, MonotonicNs()});
        return true;
    }

private:
    static QEvent::Type PingType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    struct TPing : QEvent {
        explicit TPing(std::int64_t posted) : QEvent(PingType()), Posted(posted) {}
        std::int64_t Posted;
    };
    struct RPing {
        std::int64_t Posted;
        std::int64_t Delivered;
    };

    void Beat()
    {
        while (!Stop) {
            QCoreApplication::postEvent(this, new TPing(MonotonicNs()));
            std::this_thread::sleep_for(std::chrono::milliseconds(PingMs));
        }
    }

    std::vector<RPing> Pings;   // the main thread's alone
    std::atomic<bool> Stop{false};
    std::thread Thread;
};

int TotalPoints()
{
    int n = 0;
    if (MainMap)
        for (const auto& page : MainMap->Pages)
            for (const auto& layer : page->Layers)
                n += layer->Points.GetCount();
    return n;
}

// What the completion waits on, for a failure's message.
QString State()
{
    if (!FormMap || !MainMap)
        return QStringLiteral("no main window");
    return QStringLiteral("first show pending %1, sheets %2, drawing %3, wait cursors %4, modal window %5")
        .arg(FormMap->FirstShowPending)
        .arg(MainMap->Pages.GetCount())
        .arg(MainMap->DrawBusy)
        .arg(FormMap->ProgressText.Depth)
        .arg(QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle() : QStringLiteral("none"));
}

// Nothing is being drawn and the program has no wait cursor up.
bool Idle() { return FormMap && MainMap && MainMap->DrawBusy == 0 && FormMap->ProgressText.Depth == 0; }

// One step of the session: an input, then what shows that its effect is complete.
struct RStep {
    QString Name;                      // empty: a step that is not reported
    std::function<void()> Input;       // empty: the input comes from elsewhere (the open,
                                       // the classifier's Enter)
    std::function<bool()> Done;
    int PauseAfterMs = 0;              // the user's pause before the next step's input
    bool InsideInput = false;          // complete while its input is still being handled
                                       // (the click that opens a modal window)
};

// The session as a list of steps, run from a timer of the event loop and never from a
// loop of its own: the driver may be called inside any of the program's event loops (the
// splash's, a modal window's, a drawing's) and must never hold the program's work below
// it on the stack.
class TUserDriver : public QObject {
public:
    explicit TUserDriver(const RUserRun& run);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct RDone {
        QString Name;
        TMoment Start, End;
        bool Stall = true;   // the main loop's stall is measured over the action
    };
    enum class TPhase { Pausing, Waiting, Ending };

    void BuildSteps();
    void Tick();
    // The classifier answered as the user answers it (a look, its first work object,
    // Enter); any other modal window fails the run.
    void AnswerModal();
    void Fail(const QString& why);
    void Finish(int code);
    // Every action measured, on standard output.
    void Report(std::int64_t end);

    const RUserRun Run;
    THeartbeat Beat;
    QTimer Poll, PollInside;
    std::vector<RStep> Steps;
    std::size_t Current = 0;
    TPhase Phase = TPhase::Waiting;
    std::int64_t PauseEnd = 0;
    TMoment StepStart;
    TMoment Settled;                    // since when the current step's effect has shown
    static constexpr std::int64_t SettleNs = 100000000;   // the loop answers for 100 ms …
    static constexpr std::int64_t PromptNs = 50000000;    // … each ping within 50 ms
    bool Busy = false;                  // inside a step's input
    std::int64_t FirstPaint = 0;
    std::vector<RDone> Done;
    QStringList Info;
    int Code = 0;
    std::int64_t EndAt = 0;
    QString PanelBefore;                // the drawing's timings as the step began
    // The last measured action whose picture had parts beyond the window owed when it was
    // complete, and its input: told once the idle work has drawn them.
    QString OwedAction;
    TMoment OwedFrom;

    // What the steps share.
    Extended ViewX = 0, ViewY = 0;      // the view's corner before a pan
    int Points = -1;                    // the plan's points before the new one
    QPoint SurfacePoint;                // where the new point goes
    bool ClassifierWanted = false;
    TMoment ClassifierSeen;
    std::int64_t DownSentAt = 0;
    TMoment EnterSent;
};

TUserDriver::TUserDriver(const RUserRun& run) : Run(run)
{
    qApp->installEventFilter(this);
    BuildSteps();
    StepStart.At = Run.StartNs;   // the open is timed from the process's start
    // Qt never fires a timer again while its handler runs: the second one ticks while the
    // first is inside a step's input (a modal window's loop, a drawing's).
    for (QTimer* poll : {&Poll, &PollInside}) {
        poll->setTimerType(Qt::PreciseTimer);
        poll->setInterval(5);
        connect(poll, &QTimer::timeout, this, [this] { Tick(); });
        poll->start();
    }
}

bool TUserDriver::eventFilter(QObject* watched, QEvent* e)
{
    if (FirstPaint == 0 && e->type() == QEvent::Paint && watched->isWidgetType() &&
        qobject_cast<TFormMap*>(static_cast<QWidget*>(watched)->window()))
        FirstPaint = MonotonicNs();
    return false;
}

void TUserDriver::BuildSteps()
{
    const int pause = Run.PauseMs;
    // ---- The open: the program reads the plan named on its command line ----
    Steps.push_back({QStringLiteral("open: plan drawn"), nullptr, [this] {
                         // Painted, and the picture drawn for the plan area as it is now.
                         const QSize area = FormMap->DisplaySurf->size();
                         return FirstPaint != 0 && FormMap->FirstShowPending == 0 && MainMap->Pages.GetCount() > 0 &&
                                MainMap->Bitmap.size() == QSize(3 * area.width(), 3 * area.height());
                     }});
    Steps.push_back({QString(), nullptr, [] { return FormMap->FormInstr1 && FormMap->FormInstr1->isVisible(); },
                     pause});

    // ---- The navigator, from the palette ----
    Steps.push_back({QStringLiteral("navigator shown (palette)"),
                     [] { QTest::mouseClick(FormMap->FormInstr1->sbNavigatorShow, Qt::LeftButton); },
                     [] { return FormNavigator && FormNavigator->isVisible(); }, pause});

    // ---- Its scale list: the arrow clicked, the item found and clicked ----
    for (const int scale : {2000, 1000}) {
        Steps.push_back({QString(),
                         [] {
                             QComboBox* box = FormNavigator->MapScale;
                             QStyleOptionComboBox option;
                             option.initFrom(box);
                             option.editable = box->isEditable();
                             option.subControls = QStyle::SC_All;
                             const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                              QStyle::SC_ComboBoxArrow, box);
                             QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, arrow.center());
                         },
                         [] { return FormNavigator->MapScale->view()->isVisible(); },
                         // A release soon after the opening press is ignored by the list.
                         std::max(pause / 2, 500)});
        Steps.push_back({QStringLiteral("zoom to 1:") + QString::number(scale),
                         [this, scale] {
                             QComboBox* box = FormNavigator->MapScale;
                             QAbstractItemView* view = box->view();
                             const int index = box->findText(QString::number(scale));
                             if (index < 0)
                                 return Fail(QStringLiteral("no %1 in the scale list").arg(scale));
                             const QModelIndex item = view->model()->index(index, box->modelColumn());
                             view->scrollTo(item);
                             const QPoint at = view->visualRect(item).center();
                             QWidget* port = view->viewport();
                             QMouseEvent move(QEvent::MouseMove, QPointF(at), port->mapToGlobal(QPointF(at)),
                                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                             QCoreApplication::sendEvent(port, &move);
                             QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at);
                         },
                         [scale] {
                             return MainMap->OutputScale == scale && !FormNavigator->MapScale->view()->isVisible();
                         },
                         pause});
    }

    // ---- Its arrows: one pan, then five in one direction ----
    const auto pan = [this](const QString& name, TExSpeedButton* TFormNavigator::*arrow, int pauseAfter) {
        Steps.push_back({name,
                         [this, arrow] {
                             ViewX = MainMap->ViewXMin;
                             ViewY = MainMap->ViewYMin;
                             QTest::mouseClick(FormNavigator->*arrow, Qt::LeftButton);
                         },
                         [this] { return MainMap->ViewXMin != ViewX || MainMap->ViewYMin != ViewY; }, pauseAfter});
    };
    pan(QStringLiteral("pan right"), &TFormNavigator::PlanMoveRight, pause);
    for (int i = 1; i <= 5; ++i)
        pan(QStringLiteral("pan down %1/5").arg(i), &TFormNavigator::PlanMoveDown, i < 5 ? Run.PanPauseMs : pause);

    // ---- A new point: F1, a click on the plan, the classifier answered ----
    Steps.push_back({QStringLiteral("point mode (F1)"), [] { QTest::keyClick(FormMap->DisplaySurf, Qt::Key_F1); },
                     [] { return FormMap->MouseMode == mmCreatePoint; }, 0});
    Steps.push_back({QString(),
                     [this] {
                         QWidget* surface = FormMap->DisplaySurf;
                         SurfacePoint = surface->rect().center();
                         QMouseEvent move(QEvent::MouseMove, QPointF(SurfacePoint),
                                          surface->mapToGlobal(QPointF(SurfacePoint)), Qt::NoButton, Qt::NoButton,
                                          Qt::NoModifier);
                         QCoreApplication::sendEvent(surface, &move);
                     },
                     [] { return true; }, pause});
    Steps.push_back({QStringLiteral("click on the plan: classifier shown"),
                     [this] {
                         Points = TotalPoints();
                         ClassifierWanted = true;
                         QTest::mouseClick(FormMap->DisplaySurf, Qt::LeftButton, Qt::NoModifier, SurfacePoint);
                     },
                     [this] { return ClassifierSeen.At != 0; }, 0, true});
    Steps.push_back({QStringLiteral("new point (Enter in the classifier)"), nullptr,
                     [this] { return EnterSent.At != 0 && TotalPoints() == Points + 1; }, pause});

    // ---- The undo button ----
    Steps.push_back({QStringLiteral("undo"), [] { QTest::mouseClick(FormMap->UndoButton, Qt::LeftButton); },
                     [this] { return TotalPoints() == Points; }, pause});
}

void TUserDriver::AnswerModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (!ClassifierWanted || qstrcmp(modal->metaObject()->className(), "TFormSemDialog") != 0) {
        const QString what = QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(" «") +
                             modal->windowTitle() + QStringLiteral("»");
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        return Fail(QStringLiteral("an unexpected window: ") + what);
    }
    const std::int64_t now = MonotonicNs();
    auto* works = modal->findChild<QComboBox*>(QStringLiteral("cbWorkSemObj"));
    QWidget* target = works ? static_cast<QWidget*>(works) : modal;
    if (ClassifierSeen.At == 0) {
        ClassifierSeen = TMoment::Now();
    } else if (DownSentAt == 0 && now >= ClassifierSeen.At + std::int64_t(Run.PauseMs) * 1000000) {
        DownSentAt = now;
        QTest::keyClick(target, Qt::Key_Down);
    } else if (DownSentAt != 0 && now >= DownSentAt + std::int64_t(Run.PanPauseMs) * 1000000) {
        ClassifierWanted = false;
        EnterSent = TMoment::Now();
        QTest::keyClick(target, Qt::Key_Return);
    }
}

void TUserDriver::Fail(const QString& why)
{
    if (Code != 0)
        return;
    std::fprintf(stderr, "velmora_useractions: %s\n", why.toLocal8Bit().constData());
    Finish(3);
}

void TUserDriver::Finish(int code)
{
    Code = code;
    Phase = TPhase::Ending;
    EndAt = MonotonicNs();
}

void TUserDriver::Tick()
{
    if (Phase != TPhase::Ending)
        AnswerModal();
    const std::int64_t now = MonotonicNs();
    if (!OwedAction.isEmpty() && MainMap && !MainMap->PictureOnHand.HasOwed()) {
        Info << OwedAction + QStringLiteral(": the picture beyond the window drawn %1 s after the input")
                                 .arg(Ms(now - OwedFrom.At) / 1000, 0, 'f', 2);
        OwedAction.clear();
    }
    switch (Phase) {
    case TPhase::Ending:
        // Every ping posted before the end delivered, so that the last stall is whole.
        if (Beat.DeliveredBefore(EndAt) || now > EndAt + std::int64_t(10000) * 1000000) {
            Poll.stop();
            PollInside.stop();
            Report(EndAt);
            QCoreApplication::exit(Code);
        }
        return;
    case TPhase::Pausing: {
        // A step whose input comes from elsewhere may start inside another's input.
        if ((Busy && Steps[Current].Input) || now < PauseEnd)
            return;
        Phase = TPhase::Waiting;
        const RStep& step = Steps[Current];
        StepStart = TMoment::Now();
        if (Run.Trace)
            std::fprintf(stderr, "step %zu %s\n", Current, step.Name.toUtf8().constData());
        if (step.Input) {
            if (!OwedAction.isEmpty()) {
                Info << OwedAction + QStringLiteral(": parts beyond the window still owed at the next input");
                OwedAction.clear();
            }
            Busy = true;
            step.Input();
            Busy = false;
        }
        if (Phase != TPhase::Waiting)
            return;
        break;
    }
    case TPhase::Waiting:
        break;
    }
    const RStep& step = Steps[Current];
    if (!step.Input && step.Name.startsWith(QStringLiteral("new point")))
        StepStart = EnterSent;   // the classifier's Enter is this step's input
    const bool done = (step.InsideInput || !Busy) && FormMap && MainMap && step.Done() &&
                      (step.InsideInput || Idle());
    if (!done) {
        Settled = TMoment();
        if (now > StepStart.At + std::int64_t(Run.TimeoutMs) * 1000000 && StepStart.At != 0)
            Fail((step.Name.isEmpty() ? QStringLiteral("a step") : step.Name) + QStringLiteral(": not complete after ") +
                 QString::number(Run.TimeoutMs / 1000) + QStringLiteral(" s: ") + State());
        return;
    }
    // The step is complete from the moment its effect shows, once the event loop has
    // answered promptly for a while after it: the timers that check it fire inside the
    // program's own loops too, where more of the same action may still be on its way (a
    // redraw for the window's final size, a repaint).
    if (Settled.At == 0) {
        Settled = TMoment::Now();
        return;
    }
    const std::optional<bool> answered = Beat.AnsweredWithin(Settled.At, SettleNs, PromptNs);
    if (!answered)
        return;
    if (!*answered) {
        Settled = TMoment::Now();
        return;
    }
    TMoment end = Settled;
    Settled = TMoment();
    if (step.InsideInput)
        end = ClassifierSeen;
    if (Current == 0) {
        if (FirstPaint != 0) {
            TMoment painted;
            painted.At = FirstPaint;
            Done.push_back({QStringLiteral("open: window painted"), StepStart, painted, false});
        }
    }
    if (!step.Name.isEmpty()) {
        Done.push_back({step.Name, StepStart, end});
        if (MainMap->PictureOnHand.HasOwed()) {
            OwedAction = step.Name;
            OwedFrom = StepStart;
        }
        // The program's own account of its last drawing, when the step drew.
        const QString timings = FormMap->StatusPanels[4] ? FormMap->StatusPanels[4]->text() : QString();
        if (timings != PanelBefore && timings.contains(QStringLiteral("вывод изображения")))
            Info << step.Name + QStringLiteral(": ") + timings;
    }
    PanelBefore = FormMap->StatusPanels[4] ? FormMap->StatusPanels[4]->text() : QString();
    if (Current == 1) {
        const QScreen* screen = FormMap->screen();
        Info.prepend(QStringLiteral("platform %1, screen %2 x %3, window %4 x %5, plan area %6 x %7, %8 render workers")
                    .arg(QGuiApplication::platformName())
                    .arg(screen ? screen->size().width() : 0)
                    .arg(screen ? screen->size().height() : 0)
                    .arg(FormMap->width())
                    .arg(FormMap->height())
                    .arg(FormMap->DisplaySurf->width())
                    .arg(FormMap->DisplaySurf->height())
                    .arg(RenderWorkerCount()));
    }
    if (step.Name.startsWith(QStringLiteral("new point")) && CommandLog)
        Info << QStringLiteral("new point: ") + CommandLog->filter(QStringLiteral("mcNewPoint=")).value(0);
    PauseEnd = now + std::int64_t(step.PauseAfterMs) * 1000000;
    if (++Current == Steps.size()) {
        Phase = TPhase::Pausing;
        Finish(0);
        EndAt = PauseEnd;
        return;
    }
    Phase = TPhase::Pausing;
}

void TUserDriver::Report(std::int64_t end)
{
    if (Run.Trace) {
        Beat.TraceLong(50, Run.StartNs);
        for (const RDone& d : Done)
            std::fprintf(stderr, "%s: %.3f s to %.3f s\n", d.Name.toUtf8().constData(),
                         Ms(d.Start.At - Run.StartNs) / 1000, Ms(d.End.At - Run.StartNs) / 1000);
        std::fprintf(stderr, "first paint %.3f s\n", FirstPaint ? Ms(FirstPaint - Run.StartNs) / 1000 : -1.0);
    }
    for (const QString& line : Info)
        std::printf("INFO\t%s\n", line.toUtf8().constData());
    for (std::size_t i = 0; i < Done.size(); ++i) {
        const RDone& d = Done[i];
        RUserAction a;
        a.Name = d.Name;
        a.CompleteMs = Ms(d.End.At - d.Start.At);
        if (d.End.MainCpu != 0) {
            a.MainCpuMs = Ms(d.End.MainCpu - d.Start.MainCpu);
            a.CpuMs = Ms(d.End.Cpu - d.Start.Cpu);
            a.Faults = double(d.End.Faults - d.Start.Faults);
        }
        if (d.Stall) {
            // Up to the next measured action's input: what an action leaves running after
            // its picture is complete still holds the user's next input.
            std::int64_t to = end;
            for (std::size_t j = i + 1; j < Done.size(); ++j)
                if (Done[j].Stall) {
                    to = Done[j].Start.At;
                    break;
                }
            a.StallMs = Beat.LongestMs(d.Start.At, to);
        }
        std::printf("%s\n", ActionLine(a).toUtf8().constData());
    }
    std::fflush(stdout);
}

const RUserRun* RunToDrive = nullptr;
TUserDriver* Driver = nullptr;   // made with the application, owned by it

// Runs inside the application's constructor: the heartbeat starts with the event queue.
void StartDriver()
{
    Driver = new TUserDriver(*RunToDrive);
    Driver->setParent(qApp);
}

}  // namespace

int RunUserActions(const RUserRun& run, const char* argv0)
{
    SetProgramFolder(run.ProgramFolder);
    RunEnvironment.UserName = [] { return QString::fromLatin1(BenchUserName); };
    RunEnvironment.ComputerName = [] { return QString::fromLatin1(BenchComputerName); };
    RunToDrive = &run;
    qAddPreRoutine(&StartDriver);
    QByteArray program(argv0);
    QByteArray plan = run.Plan.toLocal8Bit();
    char* argv[] = {program.data(), plan.data(), nullptr};
    int argc = 2;
    return VelmoraProgramMain(argc, argv);
}
