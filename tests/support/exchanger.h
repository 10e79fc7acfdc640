// Another user racing the program: two names of one directory swapped for
// each other again and again (renameat2 with RENAME_EXCHANGE), so that
// whatever the program looks at under one name may be the other by the
// time it acts.
#pragma once

#include <atomic>
#include <string>
#include <thread>

class Exchanger {
public:
    // Starts swapping nameA and nameB in the directory linuxDir at once.
    Exchanger(const std::string& linuxDir, const std::string& nameA, const std::string& nameB);
    // Stops and waits for the last swap.
    ~Exchanger();
    Exchanger(const Exchanger&) = delete;
    Exchanger& operator=(const Exchanger&) = delete;

    // Swaps done so far: a race test that swapped nothing tested nothing.
    unsigned long Swaps() const { return swaps_.load(); }
    // Waits (a few seconds at most) until the thread is swapping, so that
    // what the test runs next meets the race from its start.
    bool WaitUntilSwapping() const;

private:
    std::atomic<bool> stop_{false};
    std::atomic<unsigned long> swaps_{0};
    std::thread thread_;
};
