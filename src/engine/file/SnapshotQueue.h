// The undo snapshots written off the window's thread: a command formats its snapshot
// into memory (the plan may change right after it), and one thread of this queue writes,
// syncs and renames each into place, in the order given, one at a time. The same thread
// frees the plans an open replaces, which otherwise hold the window as long as a read.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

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

    // Writes bytes as the file path (its folder made when missing) through a temporary
    // file, synced, renamed into place and the folder synced, after every job queued
    // before. Waits first while another write still waits for its turn, so that no more
    // than two snapshots are held in memory.
    void Write(const QString& path, QByteArray bytes, std::int32_t step);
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
    // follow one that is missing.
    std::optional<RFailure> TakeFailure();

private:
    struct RJob {
        QString Path;                   // empty: Work alone
        QByteArray Bytes;
        std::int32_t Step = 0;
        std::function<void()> Work;
    };

    void Push(RJob job);
    void Loop();
    // Raises the message the user reads.
    static void WriteFile(const RJob& job);

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<RJob> Jobs;
    bool Running = false;               // a job taken off Jobs is being done
    QString RunningPath;                // the file it writes, empty for other jobs
    std::int32_t RunningStep = 0;
    bool Stopping = false;
    std::optional<RFailure> Failure;
    std::function<void()> Failed;
    QObject Home;                       // the thread failed is run on
    std::thread Worker;                 // started with the first job
};
