/*
 * Wraps one std::thread, which runs the body and then the end notice.
 */
#include "fileops/opworker.h"

#include <system_error>

OPWORKER::~OPWORKER()
{
    Join();
}

bool OPWORKER::Start(std::function<void()> body, std::function<void()> ended)
{
    // A thread that has finished but is not joined still counts as started; assigning over it
    // would terminate the program.
    if (thread_.joinable())
        return false;
    try {
        thread_ = std::thread([body = std::move(body), ended = std::move(ended)] {
            body();
            if (ended)
                ended();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void OPWORKER::Join()
{
    if (thread_.joinable())
        thread_.join();
}
