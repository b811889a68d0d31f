// Fixed worker threads that run one job at a time, each worker taking the job's parts by
// number until none is left. A part that throws does not end the process: the failure
// is caught on its worker, the parts not yet taken are left, and the caller of Run gets
// the exception on its own thread once every worker is idle again.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TWorkerPool {
public:
    // count workers (at least one), started now; they stay until the pool goes.
    explicit TWorkerPool(int count);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    int Count() const { return int(Threads.size()); }

    // What the thread that set it does while a job it runs waits for the workers: called
    // on that thread about every WaitingSlice, between looks at the workers, never while
    // a part of the job runs there (the main window answers the window system in it,
    // holding the user's input). Process-wide; none (empty) by default. waiting must not
    // run a job on a pool or touch what the job reads.
    static void SetWaiting(std::function<void()> waiting);
    static constexpr std::chrono::milliseconds WaitingSlice{40};

    // Runs job(k) for every k in 0..parts-1 across the workers, and meanwhile (when set)
    // on the calling thread; returns when all are done. done, when set, runs on every
    // worker once it finds no part left (after a failure too). Throws, once every worker
    // is idle: the first exception of a part or of done (the parts after it left
    // undone), else the waiting call's (SetWaiting), else meanwhile's. One Run at a time.
    void Run(int parts, const std::function<void(int)>& job, const std::function<void()>& meanwhile = nullptr,
             const std::function<void()>& done = nullptr);

private:
    void Work();
    // Under lock: until every worker is idle, with the waiting call now and then.
    void WaitForWorkers(std::unique_lock<std::mutex>& lock);

    // Plain threads, joined when the pool goes: a join is a synchronisation the thread
    // sanitizer sees (QThread::wait ends on Qt's own futex, which it does not).
    std::vector<std::thread> Threads;
    std::mutex Mutex;
    std::condition_variable Wake, Done;
    const std::function<void(int)>* Job = nullptr;   // link, not owned; set during Run
    const std::function<void()>* Finish = nullptr;   // link, not owned; set during Run, or none
    int Parts = 0;
    int Busy = 0;
    std::uint64_t Generation = 0;
    bool Stopping = false;
    std::exception_ptr Failed;   // under Mutex: the first failure of this Run's workers
    std::atomic<int> Next{0};
};
