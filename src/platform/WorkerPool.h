// The program's worker threads: a fixed set that runs one job at a time, either its parts
// taken by number by whichever worker is free (the drawing's tiles and shares) or one part
// on each worker, the same worker for the same number at every job (the sign renderers,
// whose fonts belong to their thread). A part that throws does not end the process: the
// failure is caught on its worker, the parts not yet taken are left, and the caller of
// the job gets the exception on its own thread once every worker is idle again.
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
    // Whether the waits of a job run on the pool call the waiting call (SetWaiting).
    enum class TWaiting : std::uint8_t { Answer, Quiet };

    // count workers (at least one), started now; they stay until the pool goes.
    explicit TWorkerPool(int count, TWaiting waiting = TWaiting::Answer);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    int Count() const;
    // Adds workers until there are count, between jobs.
    void Grow(int count);

    // What the thread that set it does while a job it runs waits for the workers: called
    // on that thread about every WaitingSlice, between looks at the workers, never while
    // a part of the job runs there (the main window answers the window system in it,
    // holding the user's input). Process-wide, for the pools made with TWaiting::Answer;
    // none (empty) by default. waiting must not run a job on a pool or touch what the
    // job reads.
    static void SetWaiting(std::function<void()> waiting);
    // The waiting call, when the calling thread set it: for a long stretch of that
    // thread's own work that would otherwise go as long without it.
    static void CallWaiting();
    static constexpr std::chrono::milliseconds WaitingSlice{10};

    // Runs job(k) for every k in 0..parts-1 across the workers, and meanwhile (when set)
    // on the calling thread; returns when all are done. done, when set, runs on every
    // worker once it finds no part left (after a failure too). Throws, once every worker
    // is idle: the first exception of a part or of done (the parts after it left
    // undone), else the waiting call's (SetWaiting), else meanwhile's. One job at a time.
    void Run(int parts, const std::function<void(int)>& job, const std::function<void()>& meanwhile = nullptr,
             const std::function<void()>& done = nullptr);
    // Runs job(w) for every w in 1..parts-1, each on worker w - 1 (the same thread for
    // the same w at every such job), and job(0) on the calling thread meanwhile; returns
    // when all are done and throws as Run does (job(0)'s exception after the workers').
    // parts - 1 must not exceed Count().
    void RunOnEach(int parts, const std::function<void(int)>& job);

private:
    void Work(std::size_t index, std::uint64_t seen);
    // Hands job out and waits for it; meanwhile on the calling thread.
    void Start(int parts, bool onEach, const std::function<void(int)>& job, const std::function<void()>& meanwhile,
               const std::function<void()>& done);
    // Under lock: until every worker is idle, with the waiting call now and then.
    void WaitForWorkers(std::unique_lock<std::mutex>& lock);

    const TWaiting Waiting;
    // Plain threads, joined when the pool goes: a join is a synchronisation the thread
    // sanitizer sees (QThread::wait ends on Qt's own futex, which it does not).
    std::vector<std::thread> Threads;   // under Mutex
    mutable std::mutex Mutex;
    std::condition_variable Wake, Done;
    const std::function<void(int)>* Job = nullptr;   // link, not owned; set during a job
    const std::function<void()>* Finish = nullptr;   // link, not owned; set during Run, or none
    int Parts = 0;
    bool OnEach = false;   // the job's parts are the workers' numbers (RunOnEach)
    int Busy = 0;
    std::uint64_t Generation = 0;
    bool Stopping = false;
    std::exception_ptr Failed;   // under Mutex: the first failure of this job's workers
    std::atomic<int> Next{0};
};
