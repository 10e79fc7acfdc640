// The progress line of a running operation, shown in the request's status
// gadget and status window.
#pragma once

#include <chrono>
#include <string>

struct FILEOPBLOCK;

// A long operation shows the system wait pointer (true) and restores the
// arrow afterwards (false).
void SetWaitPointer(bool bWait);

// Every line is taken at once, but the screen is repainted at most every
// 50 ms: a repaint per file of a 20,000-file tree would cost more than the
// copying. The last line given is always shown, by Flush, which runs before
// every question (the user sees what is asked about) and at the end.
class ProgressLine {
public:
    explicit ProgressLine(const FILEOPBLOCK& op) : op_(op) {}
    ~ProgressLine() { Flush(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(std::string text);
    void Flush();

private:
    void Paint();

    const FILEOPBLOCK& op_;
    std::string pending_;
    bool hasPending_ = false;
    std::chrono::steady_clock::time_point lastPaint_{};
};
