// The window answering the window system while the plan's engine reads or draws: the
// events handled in the middle of the work, the user's input and the plan's messages kept
// until it is over, and what the work let pass done after it.
#include "mainwindow/UnitMap.h"

#include "engine/GeoMap.h"
#include "foundation/ServDialogs.h"
#include "mainwindow/VclTimer.h"
#include "ui/StartMark.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWindow>

bool TFormMap::IsUserInput(const QEvent& e)
{
    switch (e.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return true;
    default:
        return false;
    }
}

void TFormMap::AnswerWindowSystem()
{
    if (Answering.Inside || QThread::currentThread() != thread())
        return;
    Answering.Inside = true;
    struct TOut {
        RAnswering& A;
        ~TOut()
        {
            A.Inside = false;
            A.Last = ProgressClock();
        }
    } out{Answering};
    // The window system's own input stays queued for after the work; input that reaches
    // the window another way is kept by the event filter.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

void TFormMap::KeepAnswering()
{
    // A short work answers nothing: it is over before the window system would miss it.
    const qint64 now = ProgressClock();
    // The owed parts are drawn while the user looks: the window answers as promptly as
    // when it waits for nothing.
    if (Destroyed || now - Answering.Last < (Answering.Background ? AnswerOwedEveryMs : AnswerEveryMs))
        return;
    if (!Answering.Background && (ProgressText.Depth == 0 || now - ProgressText.Since < AnswerAfterMs))
        return;
    AnswerWindowSystem();
}

void TFormMap::PictureOwed()
{
    if (!OwedWork) {
        OwedWork = new QTimer(this);
        OwedWork->setSingleShot(true);
        connect(OwedWork, &QTimer::timeout, this, [this] { DrawOwedPart(); });
    }
    // After the picture on the surface is painted.
    if (!OwedWork->isActive())
        OwedWork->start(OwedFirstMs);
}

void TFormMap::DrawOwedPart()
{
    if (Destroyed || !MainMap)
        return;
    // Never inside another work of the plan, nor under a window that asks: a little later.
    if (MainMap->DrawBusy || ProgressText.Depth > 0 || Answering.Inside || QApplication::activeModalWidget()) {
        OwedWork->start(OwedRetryMs);
        return;
    }
    struct TPart {
        TFormMap& Form;
        bool Done = false;
        ~TPart()
        {
            Form.Answering.Background = false;
            // A part that failed is not drawn: the picture is drawn whole next time.
            if (!Done && MainMap)
                MainMap->PictureOnHand.Forget();
            Form.WorkOver();
        }
    } part{*this};
    Answering.Background = true;
    Answering.Last = ProgressClock();
    const QSize size = SurfaceSize();
    const bool more = MainMap->DrawOwed(size.width(), size.height());
    part.Done = true;
    if (more)
        OwedWork->start(0);
}

int TFormMap::ShowMsg(const QString& caption, const QString& text)
{
    if (Answering.Inside) {
        Answering.Messages.emplace_back(caption, text);
        return mrOk;
    }
    return TEngineServices::ShowMsg(caption, text);
}

void TFormMap::WorkOver()
{
    // Posted, they come after this work's own end, in the order they were given.
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> input;
    input.swap(Answering.Input);
    for (auto& [receiver, event] : input)
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
    if (!Answering.Messages.empty())
        QTimer::singleShot(0, this, [this, messages = std::exchange(Answering.Messages, {})] {
            for (const auto& [caption, text] : messages)
                ShowMsg(caption, text);
        });
    if (std::exchange(Answering.ResizeMissed, false))
        QTimer::singleShot(0, this, [this] { FormResize(); });
}

void TFormMap::ShowBeforeTheRead()
{
    // The start timer's work, unless it is done: the window opaque, the splash closed,
    // the palette up.
    if (TimerCloseStart->Enabled() || StartMark1->Mark())
        TimerCloseStartTimer();
    // The window manager maps and sizes the window after it is shown: its answers are
    // waited for (a second at most), then every widget painted at once.
    if (!IsHeadless()) {
        QElapsedTimer clock;
        clock.start();
        while (windowHandle() && !windowHandle()->isExposed() && clock.elapsed() < 1000) {
            AnswerWindowSystem();
            QThread::msleep(10);
        }
        AnswerWindowSystem();
    }
    repaint();
}
