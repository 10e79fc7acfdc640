// The pool's hand-over: a row of following jobs runs on one thread in
// order, every job is waited for in list order, and a pool that stops
// drops what is not begun, inside a row too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "fileops/jobpool_p.h"

namespace {

struct TESTJOB : POOLJOB {
    std::size_t index = 0;
    std::thread::id thread;
    std::size_t order = 0;  // when it ran, among all jobs
};

TEST(JobPoolTest, FollowingJobsRunInTurnOnOneThread)
{
    // Rows of 1, 5 and 20 jobs (one directory each), several times over.
    constexpr std::size_t kRows[] = {1, 5, 20, 20, 1, 5, 20, 1};
    std::vector<TESTJOB> jobs;
    std::vector<std::size_t> rowOf;
    for (int round = 0; round < 20; ++round) {
        for (std::size_t r = 0; r < std::size(kRows); ++r) {
            for (std::size_t k = 0; k < kRows[r]; ++k) {
                jobs.emplace_back();
                jobs.back().index = jobs.size() - 1;
                jobs.back().bFollows = k > 0;
                rowOf.push_back(round * std::size(kRows) + r);
            }
        }
    }
    std::atomic<std::size_t> clock{0};
    JOBPOOL pool([&clock](POOLJOB* pJob) {
        auto* p = static_cast<TESTJOB*>(pJob);
        p->thread = std::this_thread::get_id();
        p->order = clock.fetch_add(1);
    });
    ASSERT_TRUE(pool.Start(4));
    // Handed over in batches that cut rows apart, as a window refilled
    // halfway does.
    std::vector<POOLJOB*> pointers;
    for (TESTJOB& job : jobs)
        pointers.push_back(&job);
    for (std::size_t i = 0; i < pointers.size(); i += 37)
        pool.Submit(pointers.data() + i, std::min<std::size_t>(37, pointers.size() - i));
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        pool.Wait(&jobs[i], i + 3 < jobs.size() ? &jobs[i + 3] : nullptr);
        ASSERT_TRUE(jobs[i].bFinished) << i;
    }
    for (std::size_t i = 1; i < jobs.size(); ++i) {
        // A follower handed over in the same batch as the job before it is
        // taken with it.
        if (rowOf[i] == rowOf[i - 1] && i % 37 != 0) {
            EXPECT_EQ(jobs[i].thread, jobs[i - 1].thread) << i;
            EXPECT_GT(jobs[i].order, jobs[i - 1].order) << i;
        }
    }
}

TEST(JobPoolTest, AStoppedPoolDropsTheRestOfARow)
{
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    std::vector<TESTJOB> jobs(10);
    for (std::size_t k = 1; k < jobs.size(); ++k)
        jobs[k].bFollows = true;
    std::thread releaser;
    {
        JOBPOOL pool([&](POOLJOB*) {
            if (ran.fetch_add(1) == 0) {
                started = true;
                while (!release)
                    std::this_thread::yield();
            }
        });
        ASSERT_TRUE(pool.Start(2));
        std::vector<POOLJOB*> pointers;
        for (TESTJOB& job : jobs)
            pointers.push_back(&job);
        pool.Submit(pointers.data(), pointers.size());
        while (!started)
            std::this_thread::yield();
        // The first job of the row runs on until the pool has been told to
        // stop (its destructor, below).
        releaser = std::thread([&release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            release = true;
        });
    }
    releaser.join();
    EXPECT_EQ(ran.load(), 1);
}

}  // namespace
