// One operation on a thread of its own, started by the window thread. The
// window thread keeps its event loop meanwhile (it paints, answers the
// window manager, shows the questions the operation asks); the two share
// only the operation's progress record and its question channel.
#pragma once

#include <functional>
#include <thread>

class OPWORKER {
public:
    OPWORKER() = default;
    // Waits for a thread still running: no operation outlives its starter.
    ~OPWORKER();
    OPWORKER(const OPWORKER&) = delete;
    OPWORKER& operator=(const OPWORKER&) = delete;

    // Runs body on a new thread, then ended on that thread (the window side
    // posts its completion message from there). False, with nothing run,
    // when no thread can be started.
    bool Start(std::function<void()> body, std::function<void()> ended);
    bool Started() const { return thread_.joinable(); }
    // Waits for the end of the thread.
    void Join();

private:
    std::thread thread_;
};
