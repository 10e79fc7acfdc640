// A few threads that run the jobs of one operation ahead of the thread that
// takes their results in list order (the copies of a tree, the deletes of
// its directories).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// What the pool knows of a job: whether it has run. Read and written under
// the pool's lock only.
struct POOLJOB {
    bool bFinished = false;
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

    RUN run_;
    std::mutex lock_;
    std::condition_variable workAvailable_;
    std::condition_variable jobDone_;
    std::deque<POOLJOB*> queue_;
    const POOLJOB* waitingFor_ = nullptr;  // the jobs the taking thread sleeps on
    const POOLJOB* waitingAlso_ = nullptr;
    unsigned idle_ = 0;                    // workers asleep for want of a job
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// How many worker threads an operation may use (SetCopyThreadsForTests).
unsigned CopyThreads();
