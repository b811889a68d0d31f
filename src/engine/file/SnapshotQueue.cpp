// The queue's one thread: snapshot files written in turn, replaced plans freed. Nothing
// here touches a plan or the error trail, which belong to the window's thread.
#include "engine/file/SnapshotQueue.h"

#include "foundation/ErrorTrail.h"
#include "foundation/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The snapshot writes handed to any queue and not yet done or dropped, for the crash
// handler; and whether this thread is a queue's (a crash there has nothing to wait for).
std::atomic<int> WritesPending{0};
thread_local bool OnQueueThread = false;

std::atomic<std::uint32_t> LastSnapshotId{0};

// A write waits while this many wait for their turn already, or while those hold more
// than this beside its own (a snapshot written whole holds the plan's text): memory stays
// bounded, and a crash has little to wait for.
constexpr int MaxWaitingWrites = 2;
constexpr std::uint64_t MaxWaitingBytes = std::uint64_t(64) << 20;

// The file of fd opened anew for reading, or -1: the same file whatever its name
// becomes, read at offsets of its own.
int ReopenForReading(int fd)
{
    if (fd < 0)
        return -1;
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    return ::open(link.constData(), O_RDONLY | O_CLOEXEC);
}

std::int64_t ModifiedNs(const struct stat& info)
{
    return std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::uint32_t NextSnapshotId()
{
    std::uint32_t id = ++LastSnapshotId;
    while (id == 0)
        id = ++LastSnapshotId;
    return id;
}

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

TSnapshotBase::TSnapshotBase(QString path, QChar separator)
    : Id(NextSnapshotId()), Path(std::move(path)), Separator(separator)
{
}

TSnapshotBase::~TSnapshotBase()
{
    if (File >= 0)
        ::close(File);
}

void TSnapshotBase::Hold(int fd, std::uint64_t size)
{
    struct stat info {};
    const bool stated = fd >= 0 && fstat(fd, &info) == 0;
    const std::lock_guard<std::mutex> hold(Lock);
    if (File >= 0)
        ::close(File);
    File = fd;
    Held = true;
    Bytes = size;
    Modified = stated ? ModifiedNs(info) : 0;
}

bool TSnapshotBase::Intact() const
{
    const std::lock_guard<std::mutex> hold(Lock);
    if (!Held)
        return true;
    struct stat info {};
    return fstat(File, &info) == 0 && std::uint64_t(info.st_size) == Bytes && ModifiedNs(info) == Modified;
}

void TSnapshotBase::Read(std::uint64_t offset, char* out, std::uint64_t size) const
{
    const auto refuse = [this](const QString& reason) {
        return Exception(QStringLiteral("Не удается прочитать снимок плана \"%1\", на котором строится "
                                        "следующий: %2")
                             .arg(Path, reason));
    };
    int file = -1;
    std::uint64_t bytes = 0;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        file = File;
        bytes = Bytes;
    }
    if (file < 0)
        throw refuse(QStringLiteral("файл снимка не открыт"));
    if (offset > bytes || size > bytes - offset)
        throw refuse(QStringLiteral("в файле нет нужных строк"));
    while (size > 0) {
        errno = 0;
        const ssize_t got = ::pread(file, out, std::size_t(size), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw refuse(got < 0 ? FileErrorReason(errno, QString()) : QStringLiteral("файл стал короче"));
        out += got;
        offset += std::uint64_t(got);
        size -= std::uint64_t(got);
    }
}

std::uint64_t TSnapshotText::BlockBytes() const
{
    std::uint64_t n = 0;
    for (const auto& block : Blocks)
        n += block.size();
    return n;
}

void TSnapshotText::WriteFile(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // An import makes no snapshot folder; without this every later command would fail.
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Не удается создать папку снимков плана \"%1\"").arg(folder));
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Не удается записать снимок плана \"%1\": %2")
                            .arg(path, FileErrorReason(errno, file.errorString())));
    const QString what = QStringLiteral("Не удается записать снимок плана \"%1\"").arg(path);
    if (From && !From->Intact())
        throw Exception(what + QStringLiteral(": снимок \"%1\", на котором он строится, изменила другая "
                                              "программа").arg(From->Path));
    constexpr std::uint64_t CopyBlock = 1 << 20;
    std::vector<char> copied;
    for (const RPiece& piece : Pieces) {
        if (piece.Block >= 0) {
            WriteAllBytes(file, Blocks[std::size_t(piece.Block)].data() + piece.Offset, qint64(piece.Size), what);
            continue;
        }
        if (!From)
            throw Exception(what + QStringLiteral(": нет снимка, из которого берутся его строки"));
        copied.resize(std::size_t(std::min(CopyBlock, piece.Size)));
        for (std::uint64_t done = 0; done < piece.Size;) {
            const std::uint64_t n = std::min<std::uint64_t>(CopyBlock, piece.Size - done);
            From->Read(piece.Offset + done, copied.data(), n);
            WriteAllBytes(file, copied.data(), qint64(n), what);
            done += n;
        }
    }
    // The next snapshot copies from this file as written, whatever later takes its name.
    struct THeld {
        int Fd = -1;
        ~THeld()
        {
            if (Fd >= 0)
                ::close(Fd);
        }
    } held;
    if (Into)
        held.Fd = ReopenForReading(file.handle());
    const int written = file.handle();
    struct stat writtenStat {};
    const bool stated = written >= 0 && fstat(written, &writtenStat) == 0;
    errno = 0;
    if (!file.commit())
        throw Exception(QStringLiteral("Не удается записать снимок плана \"%1\": %2")
                            .arg(path, FileErrorReason(errno, file.errorString())));
    SyncFolderOf(path);
    if (!Into)
        return;
    if (held.Fd < 0 && stated) {
        // No /proc: the file by its name, when it is still the one written.
        const int byName = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        struct stat named {};
        if (byName >= 0 && fstat(byName, &named) == 0 && named.st_dev == writtenStat.st_dev &&
            named.st_ino == writtenStat.st_ino)
            held.Fd = byName;
        else if (byName >= 0)
            ::close(byName);
    }
    Into->Hold(std::exchange(held.Fd, -1), Size);
}

TSnapshotQueue::TSnapshotQueue(std::function<void()> failed) : Home(Lock, std::move(failed)) {}

bool TSnapshotQueue::THome::event(QEvent* e)
{
    {
        const std::lock_guard<std::mutex> hold(QueueLock);
    }
    if (e->type() != QEvent::User)
        return QObject::event(e);
    if (Failed)
        Failed();
    return true;
}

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

std::uint64_t TSnapshotQueue::RJob::Held() const
{
    return Text ? Text->BlockBytes() : std::uint64_t(Bytes.size());
}

void TSnapshotQueue::Write(const QString& path, QByteArray bytes, std::int32_t step)
{
    RJob job;
    job.Path = path;
    job.Bytes = std::move(bytes);
    job.Step = step;
    Push(std::move(job));
}

void TSnapshotQueue::Write(const QString& path, TSnapshotText text, std::int32_t step)
{
    RJob job;
    job.Path = path;
    job.Text = std::make_unique<TSnapshotText>(std::move(text));
    job.Step = step;
    Push(std::move(job));
}

void TSnapshotQueue::Run(std::function<void()> job)
{
    RJob run;
    run.Work = std::move(job);
    Push(std::move(run));
}

void TSnapshotQueue::Push(RJob job)
{
    {
        std::unique_lock<std::mutex> hold(Lock);
        if (!job.Path.isEmpty()) {
            const std::uint64_t mine = job.Held();
            Changed.wait(hold, [&] {
                int waiting = 0;
                std::uint64_t held = 0;
                for (const RJob& queued : Jobs)
                    if (!queued.Path.isEmpty()) {
                        ++waiting;
                        held += queued.Held();
                    }
                return waiting == 0 || (waiting < MaxWaitingWrites && held + mine <= MaxWaitingBytes);
            });
            WritesPending.fetch_add(1);
        }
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
            if (Home.Failed && QCoreApplication::instance())
                QCoreApplication::postEvent(&Home, new QEvent(QEvent::User));
        }
        Changed.notify_all();
    }
}

void TSnapshotQueue::WriteFile(RJob& job)
{
    if (job.Text) {
        job.Text->WriteFile(job.Path);
        return;
    }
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
