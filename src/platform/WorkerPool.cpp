// The worker threads: parts handed out by one counter or one to each worker, failures
// carried back to the thread that runs the job.
#include "platform/WorkerPool.h"

#include <algorithm>
#include <utility>

TWorkerPool::TWorkerPool(int count, TWaiting waiting) : Waiting(waiting) { Grow(std::max(count, 1)); }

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

int TWorkerPool::Count() const
{
    std::lock_guard lock(Mutex);
    return int(Threads.size());
}

void TWorkerPool::Grow(int count)
{
    std::lock_guard lock(Mutex);
    while (int(Threads.size()) < count)
        Threads.emplace_back([this, index = Threads.size(), seen = Generation] { Work(index, seen); });
}

void TWorkerPool::Run(int parts, const std::function<void(int)>& job, const std::function<void()>& meanwhile,
                      const std::function<void()>& done)
{
    Start(parts, false, job, meanwhile, done);
}

void TWorkerPool::RunOnEach(int parts, const std::function<void(int)>& job)
{
    Start(parts, true, job, [&job] { job(0); }, nullptr);
}

void TWorkerPool::Start(int parts, bool onEach, const std::function<void(int)>& job,
                        const std::function<void()>& meanwhile, const std::function<void()>& done)
{
    std::unique_lock lock(Mutex);
    Job = &job;
    Finish = done ? &done : nullptr;
    Parts = parts;
    OnEach = onEach;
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
std::function<void()> WaitingCall;
std::thread::id WaitingThread;

// The waiting call when the calling thread is the one that set it, else none.
std::function<void()> WaitingHere()
{
    std::lock_guard lock(WaitingLock);
    return WaitingCall && WaitingThread == std::this_thread::get_id() ? WaitingCall : std::function<void()>();
}

}  // namespace

void TWorkerPool::SetWaiting(std::function<void()> waiting)
{
    std::lock_guard lock(WaitingLock);
    WaitingCall = std::move(waiting);
    WaitingThread = std::this_thread::get_id();
}

void TWorkerPool::CallWaiting()
{
    if (const std::function<void()> waiting = WaitingHere())
        waiting();
}

void TWorkerPool::WaitForWorkers(std::unique_lock<std::mutex>& lock)
{
    const std::function<void()> waiting = Waiting == TWaiting::Answer ? WaitingHere() : std::function<void()>();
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

void TWorkerPool::Work(std::size_t index, std::uint64_t seen)
{
    for (;;) {
        const std::function<void(int)>* job = nullptr;
        const std::function<void()>* finish = nullptr;
        int parts = 0;
        bool onEach = false;
        {
            std::unique_lock lock(Mutex);
            Wake.wait(lock, [&] { return Stopping || Generation != seen; });
            if (Stopping)
                return;
            seen = Generation;
            job = Job;
            finish = Finish;
            parts = Parts;
            onEach = OnEach;
        }
        // Caught here, never let out of the thread (that would end the process): kept for
        // the caller, and the parts still untaken are left to nobody.
        std::exception_ptr failed;
        try {
            if (onEach) {
                if (int(index) + 1 < parts)
                    (*job)(int(index) + 1);
            } else {
                for (int k = Next.fetch_add(1); k < parts; k = Next.fetch_add(1))
                    (*job)(k);
            }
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
