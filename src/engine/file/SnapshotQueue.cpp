// The queue's one thread: snapshot files written in turn, replaced plans freed. Nothing
// here touches a plan or the error trail, which belong to the window's thread.
#include "engine/file/SnapshotQueue.h"

#include "foundation/ErrorTrail.h"
#include "foundation/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace {

// The snapshot writes handed to any queue and not yet done or dropped, for the crash
// handler; and whether this thread is a queue's (a crash there has nothing to wait for).
std::atomic<int> WritesPending{0};
thread_local bool OnQueueThread = false;

void WaitForWritesThenCrash(int signal)
{
    // Only what is safe in a signal handler: the queue's thread goes on writing while
    // this one sleeps. A heap broken by the crash may stop it: the wait is bounded.
    if (!OnQueueThread) {
        constexpr int Tries = 500;                     // 10 ms each
        const timespec pause{0, 10 * 1000 * 1000};
        for (int i = 0; i < Tries && WritesPending.load() > 0; ++i)
            nanosleep(&pause, nullptr);
    }
    // The handler was reset to the default on entry: the process ends as it would have.
    raise(signal);
}

}  // namespace

void TSnapshotQueue::FinishWritesOnCrash()
{
    struct sigaction action {};
    action.sa_handler = WaitForWritesThenCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
}

TSnapshotQueue::TSnapshotQueue(std::function<void()> failed) : Failed(std::move(failed)) {}

TSnapshotQueue::~TSnapshotQueue()
{
    {
        std::unique_lock<std::mutex> hold(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    if (Worker.joinable())
        Worker.join();
}

void TSnapshotQueue::Write(const QString& path, QByteArray bytes, std::int32_t step)
{
    {
        std::unique_lock<std::mutex> hold(Lock);
        Changed.wait(hold, [this] {
            for (const RJob& job : Jobs)
                if (!job.Path.isEmpty())
                    return false;
            return true;
        });
    }
    WritesPending.fetch_add(1);
    Push({path, std::move(bytes), step, {}});
}

void TSnapshotQueue::Run(std::function<void()> job) { Push({QString(), QByteArray(), 0, std::move(job)}); }

void TSnapshotQueue::Push(RJob job)
{
    {
        std::unique_lock<std::mutex> hold(Lock);
        Jobs.push_back(std::move(job));
        if (!Worker.joinable())
            Worker = std::thread([this] { Loop(); });
    }
    Changed.notify_all();
}

void TSnapshotQueue::Wait()
{
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait(hold, [this] { return Jobs.empty() && !Running; });
}

void TSnapshotQueue::WaitUnless(const std::function<bool(const QString& path, std::int32_t step)>& mayGoOn)
{
    if (!mayGoOn) {
        Wait();
        return;
    }
    const auto goesOn = [&](const QString& path, std::int32_t step) { return !path.isEmpty() && mayGoOn(path, step); };
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait(hold, [&] {
        if (Running && !goesOn(RunningPath, RunningStep))
            return false;
        for (const RJob& job : Jobs)
            if (!goesOn(job.Path, job.Step))
                return false;
        return true;
    });
}

std::optional<TSnapshotQueue::RFailure> TSnapshotQueue::TakeFailure()
{
    std::unique_lock<std::mutex> hold(Lock);
    if (!Failure)
        return std::nullopt;
    // The writes still waiting were made after the one that failed.
    WritesPending.fetch_sub(int(std::erase_if(Jobs, [](const RJob& job) { return !job.Path.isEmpty(); })));
    std::optional<RFailure> taken = std::move(Failure);
    Failure.reset();
    Changed.notify_all();
    return taken;
}

void TSnapshotQueue::Loop()
{
    OnQueueThread = true;
    std::unique_lock<std::mutex> hold(Lock);
    for (;;) {
        Changed.wait(hold, [this] { return Stopping || !Jobs.empty(); });
        if (Jobs.empty())
            return;   // stopping, and nothing is left to do
        RJob job = std::move(Jobs.front());
        Jobs.pop_front();
        const bool dropped = !job.Path.isEmpty() && Failure.has_value();
        const std::int32_t step = job.Step;
        Running = true;
        RunningPath = job.Path;
        RunningStep = step;
        hold.unlock();
        QString failed;
        QString folder;
        if (!job.Path.isEmpty() && !dropped) {
            try {
                WriteFile(job);
            } catch (const Exception& e) {
                failed = e.Message;
            } catch (const std::exception& e) {
                failed = QString::fromUtf8(e.what());
            }
            if (!failed.isEmpty())
                folder = QFileInfo(job.Path).absolutePath();
        } else if (job.Work) {
            job.Work();
        }
        if (!job.Path.isEmpty())
            WritesPending.fetch_sub(1);
        job = RJob();   // the bytes go before the next job is waited for
        hold.lock();
        Running = false;
        RunningPath.clear();
        if (!failed.isEmpty() && !Failure) {
            Failure = RFailure{step, failed, folder};
            if (Failed && QCoreApplication::instance())
                QMetaObject::invokeMethod(&Home, [failed = Failed] { failed(); }, Qt::QueuedConnection);
        }
        Changed.notify_all();
    }
}

void TSnapshotQueue::WriteFile(const RJob& job)
{
    const QString folder = QFileInfo(job.Path).absolutePath();
    // An import makes no snapshot folder; without this every later command would fail.
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Не удается создать папку снимков плана \"%1\"").arg(folder));
    QSaveFile file(job.Path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Не удается записать снимок плана \"%1\": %2")
                            .arg(job.Path, FileErrorReason(errno, file.errorString())));
    WriteAllBytes(file, job.Bytes.constData(), job.Bytes.size(),
                  QStringLiteral("Не удается записать снимок плана \"%1\"").arg(job.Path));
    errno = 0;
    if (!file.commit())
        throw Exception(QStringLiteral("Не удается записать снимок плана \"%1\": %2")
                            .arg(job.Path, FileErrorReason(errno, file.errorString())));
    SyncFolderOf(job.Path);
}
