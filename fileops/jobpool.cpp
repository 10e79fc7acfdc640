#include "fileops/jobpool_p.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>

#include "fileops/copymove.h"

namespace {

std::atomic<int> g_copyThreads{-1};

}  // namespace

bool JOBPOOL::Start(unsigned nThreads)
{
    try {
        for (unsigned i = 0; i < nThreads; ++i)
            threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
    return !threads_.empty();
}

JOBPOOL::~JOBPOOL()
{
    {
        std::lock_guard guard(lock_);
        stop_ = true;
        queue_.clear();
    }
    workAvailable_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void JOBPOOL::Submit(POOLJOB* const* ppJobs, std::size_t cJobs)
{
    if (cJobs == 0)
        return;
    unsigned wake = 0;
    {
        std::lock_guard guard(lock_);
        queue_.insert(queue_.end(), ppJobs, ppJobs + cJobs);
        wake = unsigned(std::min<std::size_t>(idle_, cJobs));
    }
    if (wake > 1)
        workAvailable_.notify_all();
    else if (wake == 1)
        workAvailable_.notify_one();
}

void JOBPOOL::Wait(const POOLJOB* pJob, const POOLJOB* pLater)
{
    if (pJob->bFinished)
        return;
    if (!pLater)
        pLater = pJob;
    std::unique_lock guard(doneLock_);
    // Published before the jobs are looked at: a worker finishing one of
    // them after the look sees them and wakes this thread.
    waitingFor_ = pJob;
    waitingAlso_ = pLater;
    jobDone_.wait(guard, [pJob, pLater] { return pJob->bFinished && pLater->bFinished; });
    waitingFor_ = nullptr;
    waitingAlso_ = nullptr;
}

void JOBPOOL::Finished(POOLJOB* pJob)
{
    pJob->bFinished = true;
    if (pJob != waitingFor_ && pJob != waitingAlso_)
        return;
    // Under the lock the taker is either asleep or yet to look, and the jobs
    // it waits on stay where they are. It is woken once the lock is given
    // back, so that it does not wake only to wait for the lock.
    bool wake;
    {
        std::lock_guard guard(doneLock_);
        const POOLJOB* pFor = waitingFor_;
        const POOLJOB* pAlso = waitingAlso_;
        wake = (pJob == pFor || pJob == pAlso) && pFor->bFinished && pAlso->bFinished;
    }
    if (wake)
        jobDone_.notify_one();
}

void JOBPOOL::Work()
{
    std::vector<POOLJOB*> row;
    for (;;) {
        {
            std::unique_lock guard(lock_);
            if (queue_.empty() && !stop_) {
                ++idle_;
                workAvailable_.wait(guard, [this] { return stop_ || !queue_.empty(); });
                --idle_;
            }
            if (queue_.empty())
                return;
            row.clear();
            do {
                row.push_back(queue_.front());
                queue_.pop_front();
            } while (!queue_.empty() && queue_.front()->bFollows && row.size() < kRow);
        }
        for (POOLJOB* pJob : row) {
            // A job of the row not begun when the pool stops is dropped
            // like one still queued.
            if (stop_)
                break;
            run_(pJob);
            Finished(pJob);
        }
    }
}

void SetCopyThreadsForTests(int nThreads)
{
    g_copyThreads = nThreads;
}

// The processors this process may run on, not those of the machine (a
// process pinned to one processor copies faster alone than with four
// threads taking turns on it).
unsigned CopyThreads(unsigned most)
{
    const int forced = g_copyThreads.load();
    if (forced >= 0)
        return unsigned(forced);
    cpu_set_t set;
    CPU_ZERO(&set);
    const unsigned usable = sched_getaffinity(0, sizeof set, &set) == 0 ? unsigned(CPU_COUNT(&set))
                                                                         : std::thread::hardware_concurrency();
    return usable > 1 ? std::min(most, usable) : 0u;
}
