// A few threads that run the jobs of one operation ahead of the thread that
// takes their results in list order (the copies of a tree, the deletes of
// its directories).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// What the pool knows of a job: whether it has run.
struct POOLJOB {
    POOLJOB() = default;
    POOLJOB(const POOLJOB& other) : bFinished(other.bFinished.load()), bFollows(other.bFollows) {}
    POOLJOB& operator=(const POOLJOB& other)
    {
        bFinished = other.bFinished.load();
        bFollows = other.bFollows;
        return *this;
    }

    std::atomic<bool> bFinished{false};
    // Set by the submitter: the job writes into the same directory as the
    // job handed over just before it. Such a row of jobs is run by one
    // thread in turn, so that the threads work in different directories:
    // four threads creating files in one directory spend much of their time
    // waiting for each other on its lock.
    bool bFollows = false;
};

// The jobs are handed over in batches (one lock and no more wakes than
// there are idle threads for a batch), and a finished job wakes the taking
// thread only when that thread is waiting for this very job: a wake of
// every waiter per job would wake the taker and the idle workers some
// thousand times a second for nothing.
class JOBPOOL {
public:
    using RUN = std::function<void(POOLJOB*)>;
    explicit JOBPOOL(RUN run) : run_(std::move(run)) {}
    // No thread: Start fails and the caller runs the jobs on its own thread.
    bool Start(unsigned nThreads);
    // Jobs not yet begun are dropped (an operation that ends early must not
    // act behind it); those running are waited for.
    ~JOBPOOL();
    JOBPOOL(const JOBPOOL&) = delete;
    JOBPOOL& operator=(const JOBPOOL&) = delete;

    // Each job stays where it is until Wait has returned for it.
    void Submit(POOLJOB* const* ppJobs, std::size_t cJobs);
    void Submit(POOLJOB* pJob) { Submit(&pJob, 1); }
    // Returns once pJob has run. Should it have to sleep for it, it sleeps
    // until pLater (a job handed over after it, or null) has run too, so
    // that one wake serves the jobs between them.
    void Wait(const POOLJOB* pJob, const POOLJOB* pLater = nullptr);

private:
    void Work();
    void Finished(POOLJOB* pJob);

    RUN run_;
    std::mutex lock_;
    std::condition_variable workAvailable_;
    // The taking thread sleeps under a lock of its own: finished jobs are
    // not held up by the workers that take new ones.
    std::mutex doneLock_;
    std::condition_variable jobDone_;
    std::deque<POOLJOB*> queue_;
    // The longest row of following jobs one thread takes at once: enough to
    // keep the threads apart, few enough that a row of small files in one
    // large directory is still shared among them.
    static constexpr std::size_t kRow = 32;
    // The jobs the taking thread sleeps on. Written under doneLock_; a worker
    // that finished a job compares it with them without the lock and takes
    // the lock only to wake the taker.
    std::atomic<const POOLJOB*> waitingFor_{nullptr};
    std::atomic<const POOLJOB*> waitingAlso_{nullptr};
    unsigned idle_ = 0;                    // workers asleep for want of a job
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// How many worker threads an operation may use: at most `most`, none on a
// single processor (SetCopyThreadsForTests overrides it).
unsigned CopyThreads(unsigned most);
// The workers of a tree copy, which hands each of them a directory's files
// in turn. Copying 20,000 files of 0-64 KiB in 1,000 directories on 15
// processors, against the kernel-only floor on four threads: four workers
// 0.93-0.98 times its time for 1.29-1.33 times the CPU time of cp -a,
// three 1.09 times its time for 1.21 times cp -a's CPU. Past three, the
// kernel's locks shared by the directories being written take in CPU time
// most of what a thread adds.
constexpr unsigned kTreeCopyThreads = 3;
// The workers of deletes and drops, which hand over one job at a time:
// with three instead of four, both take 1.1 times as long.
constexpr unsigned kJobThreads = 4;
