/*
 * Runs a thread that keeps swapping two directory entries until the destructor sets stop_ and
 * joins it; swaps_ counts the successful swaps, which WaitUntilSwapping polls.
 */
#include "tests/support/exchanger.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>

Exchanger::Exchanger(const std::string& linuxDir, const std::string& nameA, const std::string& nameB)
{
    // The descriptor holds on to the directory itself, so swapping continues there even if its
    // path is renamed. The thread closes it.
    const int dirFd = ::open(linuxDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    thread_ = std::thread([this, dirFd, nameA, nameB] {
        while (!stop_.load(std::memory_order_relaxed)) {
            if (::renameat2(dirFd, nameA.c_str(), dirFd, nameB.c_str(), RENAME_EXCHANGE) == 0)
                swaps_.fetch_add(1, std::memory_order_relaxed);
        }
        if (dirFd >= 0)
            ::close(dirFd);
    });
}

Exchanger::~Exchanger()
{
    stop_ = true;
    thread_.join();
}

bool Exchanger::WaitUntilSwapping() const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Swaps() < 2) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}
