// The queue's one thread: snapshot files written in turn, replaced plans freed. Nothing
// here touches a plan or the error trail, which belong to the window's thread.
#include "engine/file/SnapshotQueue.h"

#include "foundation/ErrorTrail.h"
#include "foundation/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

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

std::optional<TSnapshotQueue::RFailure> TSnapshotQueue::TakeFailure()
{
    std::unique_lock<std::mutex> hold(Lock);
    if (!Failure)
        return std::nullopt;
    // The writes still waiting were made after the one that failed.
    std::erase_if(Jobs, [](const RJob& job) { return !job.Path.isEmpty(); });
    std::optional<RFailure> taken = std::move(Failure);
    Failure.reset();
    Changed.notify_all();
    return taken;
}

void TSnapshotQueue::Loop()
{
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
        hold.unlock();
        QString failed;
        if (!job.Path.isEmpty() && !dropped) {
            try {
                WriteFile(job);
            } catch (const Exception& e) {
                failed = e.Message;
            } catch (const std::exception& e) {
                failed = QString::fromUtf8(e.what());
            }
        } else if (job.Work) {
            job.Work();
        }
        job = RJob();   // the bytes go before the next job is waited for
        hold.lock();
        Running = false;
        if (!failed.isEmpty() && !Failure) {
            Failure = RFailure{step, failed};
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
