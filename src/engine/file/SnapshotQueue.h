// The undo snapshots written off the window's thread: a command makes its snapshot's
// text (the plan may change right after it), and one thread of this queue writes, syncs
// and renames each into place, in the order given, one at a time. The same thread frees
// the plans an open replaces, which otherwise hold the window as long as a read.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QEvent>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A snapshot file whose records the next snapshot copies: the one last written or
// reopened, held open so that it stays what it was while its name is written over.
class TSnapshotBase {
public:
    // A snapshot about to be written (or read) as path; separator is the decimal
    // separator its numbers are written with.
    TSnapshotBase(QString path, QChar separator);
    ~TSnapshotBase();
    TSnapshotBase(const TSnapshotBase&) = delete;
    TSnapshotBase& operator=(const TSnapshotBase&) = delete;

    // Distinct for every snapshot of the process: the records noted in the objects
    // (RWrittenRecord) name it.
    const std::uint32_t Id;
    const QString Path;
    const QChar Separator;

    // Takes fd, the file open for reading (closed with this), of size bytes; once, by
    // whoever writes or reads the snapshot: the queue's thread for one it writes, before
    // any job that copies from it.
    void Hold(int fd, std::uint64_t size);
    // False once the file held is no longer as it was when held (another program wrote
    // into it), or none could be held: its records are not to be copied. True while the
    // file is still being written.
    bool Intact() const;
    // Size bytes from offset into out; raises the message the user reads.
    void Read(std::uint64_t offset, char* out, std::uint64_t size) const;

private:
    mutable std::mutex Lock;    // Hold runs on the queue's thread, Intact on the window's
    int File = -1;
    bool Held = false;
    std::uint64_t Bytes = 0;
    std::int64_t Modified = 0;   // the file's time of last change when held, in ns
};

// A snapshot's text in pieces: ranges of the base's file (the records that stay) and of
// blocks of new text, in order.
struct TSnapshotText {
    struct RPiece {
        std::int32_t Block = -1;        // -1: From's file
        std::uint64_t Offset = 0;
        std::uint64_t Size = 0;
    };
    std::shared_ptr<const TSnapshotBase> From;
    std::vector<std::vector<char>> Blocks;
    std::vector<RPiece> Pieces;
    std::uint64_t Size = 0;             // of the whole text
    // This snapshot, held once written: the base of the next one. May be null.
    std::shared_ptr<TSnapshotBase> Into;

    // The bytes of the blocks, beside those copied from the base.
    std::uint64_t BlockBytes() const;
    // Writes the text as the file path (its folder made when missing) through a
    // temporary file, synced, renamed into place and the folder synced, and holds the
    // file in Into. Raises the message the user reads, nothing renamed into place.
    void WriteFile(const QString& path);
};

class TSnapshotQueue {
public:
    // A snapshot that did not reach the disk, why, as the user reads it, and the folder
    // the user has to mend.
    struct RFailure {
        std::int32_t Step = 0;
        QString Message;
        QString Folder;
    };

    // failed runs on the thread that made the queue, from its event loop, once a write
    // has failed; it is not run after the queue is gone. Without an event loop the
    // failure waits for TakeFailure.
    explicit TSnapshotQueue(std::function<void()> failed = {});
    // Waits for every job queued.
    ~TSnapshotQueue();
    TSnapshotQueue(const TSnapshotQueue&) = delete;
    TSnapshotQueue& operator=(const TSnapshotQueue&) = delete;

    // Writes bytes, or text, as the file path (its folder made when missing) through a
    // temporary file, synced, renamed into place and the folder synced, after every job
    // queued before. Waits first while the writes still waiting for their turn are many
    // or hold more than a large plan's text beside this one, so that memory stays bounded
    // and a crash has little to wait for.
    void Write(const QString& path, QByteArray bytes, std::int32_t step);
    void Write(const QString& path, TSnapshotText text, std::int32_t step);
    // Runs job on the queue's thread after every job queued before; job must not raise.
    void Run(std::function<void()> job);
    // Returns once every job queued so far has run.
    void Wait();
    // Returns once every job queued so far has run but the writes for which
    // mayGoOn(path, step) holds, which may still wait or be written: an undo reopens the
    // snapshot before the edit while the edit's own is written. A freeing job is always
    // waited for.
    void WaitUnless(const std::function<bool(const QString& path, std::int32_t step)>& mayGoOn);
    // Makes a crash of the process (a fatal signal on a thread other than a queue's) wait
    // up to a few seconds for the snapshots already queued by every queue to reach the
    // disk, then end as it would have: a command whose snapshot was handed over before
    // the crash is not lost, as it is not when the command writes its snapshot itself.
    // Once, by the program's main window.
    static void FinishWritesOnCrash();
    // The first write that failed since the last call, if any. Once a write fails, the
    // writes queued after it are dropped unwritten until this is called: their steps
    // follow one that is missing, and their text may lean on the one that failed.
    std::optional<RFailure> TakeFailure();

private:
    struct RJob {
        QString Path;                   // empty: Work alone
        QByteArray Bytes;
        std::unique_ptr<TSnapshotText> Text;   // written instead of Bytes when set
        std::int32_t Step = 0;
        std::function<void()> Work;
        std::uint64_t Held() const;     // the bytes it keeps in memory
    };

    void Push(RJob job);
    void Loop();
    // Raises the message the user reads.
    static void WriteFile(RJob& job);

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<RJob> Jobs;
    bool Running = false;               // a job taken off Jobs is being done
    QString RunningPath;                // the file it writes, empty for other jobs
    std::int32_t RunningStep = 0;
    bool Stopping = false;
    std::optional<RFailure> Failure;
    // Lives on the thread that made the queue, whose event loop runs failed when the
    // queue's thread posts it an event (under Lock, which the event's handling takes
    // first: what the queue's thread made is seen whole).
    class THome : public QObject {
    public:
        THome(std::mutex& lock, std::function<void()> failed) : QueueLock(lock), Failed(std::move(failed)) {}
        bool event(QEvent* e) override;
        std::mutex& QueueLock;
        const std::function<void()> Failed;
    };
    THome Home;
    std::thread Worker;                 // started with the first job
};
