// An operation of a modal dialog, run on a worker thread while the dialog
// stays open: the window thread keeps its event loop (it repaints, answers
// the window manager's ping, moves and resizes), the dialog holds the
// input of the main window, the operation's questions travel to the window
// thread and come back answered, and a timer shows the progress a few
// times a second. Cancel (the dialog's Cancel button, Escape, Close) sets
// the operation's Cancel flag.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include "fileops/opprogress.h"
#include "fileops/opworker.h"
#include "platform/pm/windowasker.h"

class TDialog;
class TTextGadget;

// Posted by the worker to the dialog when the operation has ended.
constexpr ULONG WM_OPERATIONDONE = WM_USER + 21;

// Where the progress shows. The line goes to the dialog's status field
// and to the status bar's field, where given; the meter (a bar over the
// bytes, files and bytes done of the totals, speed and time left) to the
// fields IDC_PROGRESSBAR to IDC_PROGRESSSPEED of the dialog, shown while
// the operation runs.
struct PROGRESSVIEW {
    ULONG idStatus = 0;
    TTextGadget* pStatusGadget = nullptr;
    bool bMeter = false;
};

class OperationRun {
public:
    using BODY = std::function<int(ASKER& asker, OPPROGRESS& progress)>;

    // host: the dialog the operation belongs to, which passes its messages
    // to Message and its Cancel to Cancel. hwndOwner owns the boxes.
    OperationRun(TDialog& host, HWND hwndOwner, PROGRESSVIEW view);
    // An operation still running is cancelled, its questions answered
    // Cancel, and waited for.
    ~OperationRun();
    OperationRun(const OperationRun&) = delete;
    OperationRun& operator=(const OperationRun&) = delete;

    // Starts body on a worker thread; done(result) runs on the window
    // thread once the worker has ended. False when no thread can be started
    // (nothing ran).
    bool Start(BODY body, std::function<void(int result)> done);
    bool Running() const { return running_; }
    void Cancel();
    // The run's messages (its questions, its end, its timer), from the
    // host's window procedure: true when msg was one of them.
    bool Message(ULONG msg, MPARAM mp1, MPARAM mp2);

    // The texts of the meter.
    static std::string FilesText(ULONGLONG done, ULONGLONG total);
    static std::string BytesText(ULONGLONG done, ULONGLONG total);
    static std::string SpeedText(double bytesPerSecond, ULONGLONG bytesLeft);

private:
    void Show();
    void Ended();

    TDialog& host_;
    PROGRESSVIEW view_;
    OPPROGRESS progress_;
    WINDOWASKER asker_;
    OPWORKER worker_;
    BODY body_;
    std::function<void(int)> done_;
    int result_ = 0;
    bool running_ = false;
    std::string shownLine_;
    // Bytes done over the last seconds, for the speed.
    std::deque<std::pair<std::chrono::steady_clock::time_point, ULONGLONG>> samples_;
    std::chrono::steady_clock::time_point lastSpeed_{};
};
