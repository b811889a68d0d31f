// The drawing's worker threads: parts handed out by one counter, failures carried back
// to the thread that runs the job.
#include "engine/draw/WorkerPool.h"

#include <algorithm>
#include <utility>

TWorkerPool::TWorkerPool(int count)
{
    for (int i = 0; i < std::max(count, 1); ++i)
        Threads.emplace_back([this] { Work(); });
}

TWorkerPool::~TWorkerPool()
{
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_all();
    for (std::thread& t : Threads)
        t.join();
}

void TWorkerPool::Run(int parts, const std::function<void(int)>& job, const std::function<void()>& meanwhile,
                      const std::function<void()>& done)
{
    std::unique_lock lock(Mutex);
    Job = &job;
    Finish = done ? &done : nullptr;
    Parts = parts;
    Failed = nullptr;
    Next.store(0);
    Busy = int(Threads.size());
    ++Generation;
    Wake.notify_all();
    std::exception_ptr failed;
    if (meanwhile) {
        lock.unlock();
        try {
            meanwhile();
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
    }
    WaitForWorkers(lock);
    Job = nullptr;
    Finish = nullptr;
    if (Failed)
        failed = std::exchange(Failed, nullptr);
    if (failed)
        std::rethrow_exception(failed);
}

namespace {

// The waiting call and the thread that set it, under WaitingLock.
std::mutex WaitingLock;
std::function<void()> Waiting;
std::thread::id WaitingThread;

// The waiting call when the calling thread is the one that set it, else none.
std::function<void()> WaitingHere()
{
    std::lock_guard lock(WaitingLock);
    return Waiting && WaitingThread == std::this_thread::get_id() ? Waiting : std::function<void()>();
}

}  // namespace

void TWorkerPool::SetWaiting(std::function<void()> waiting)
{
    std::lock_guard lock(WaitingLock);
    Waiting = std::move(waiting);
    WaitingThread = std::this_thread::get_id();
}

void TWorkerPool::WaitForWorkers(std::unique_lock<std::mutex>& lock)
{
    const std::function<void()> waiting = WaitingHere();
    if (!waiting) {
        Done.wait(lock, [this] { return Busy == 0; });
        return;
    }
    // The waiting call may throw: the workers are waited for all the same, then it is
    // thrown after whatever the job threw.
    std::exception_ptr failed;
    while (!Done.wait_for(lock, WaitingSlice, [this] { return Busy == 0; })) {
        lock.unlock();
        try {
            waiting();
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
        }
        lock.lock();
    }
    if (failed && !Failed)
        Failed = failed;
}

void TWorkerPool::Work()
{
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* job = nullptr;
        const std::function<void()>* finish = nullptr;
        int parts = 0;
        {
            std::unique_lock lock(Mutex);
            Wake.wait(lock, [&] { return Stopping || Generation != seen; });
            if (Stopping)
                return;
            seen = Generation;
            job = Job;
            finish = Finish;
            parts = Parts;
        }
        // Caught here, never let out of the thread (that would end the process): kept for
        // the caller, and the parts still untaken are left to nobody.
        std::exception_ptr failed;
        try {
            for (int k = Next.fetch_add(1); k < parts; k = Next.fetch_add(1))
                (*job)(k);
        } catch (...) {
            failed = std::current_exception();
            Next.store(parts);
        }
        try {
            if (finish)
                (*finish)();
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
        }
        std::lock_guard lock(Mutex);
        if (failed && !Failed)
            Failed = failed;
        if (--Busy == 0)
            Done.notify_all();
    }
}
