/*
 * Runs one operation on a worker thread and brings its progress and result back to the dialog's
 * window thread. Start hands the body to the worker, which stores result_ and posts
 * WM_OPERATIONDONE; Message turns that into Ended, which joins the thread, shows the final state
 * and calls done_. Meanwhile a timer drives Show, which reads progress_ through its lock and
 * atomics. The host must pass its messages to Message, or questions stay unanswered and the end
 * goes unnoticed.
 */
#include "fileops/oprun.h"

#include <cstdio>

#include "fileops/formats.h"
#include "platform/toolkit/tdialog.h"
#include "platform/toolkit/ttextgadget.h"
#include "resources/dlgids.h"

namespace {

constexpr ULONG ID_PROGRESSTIMER = 0x4F01;
// Four times a second: often enough to look alive, seldom enough to cost
// the copy nothing.
constexpr ULONG kTickMs = 250;
// The speed is taken over this long and shown anew twice a second.
constexpr std::chrono::seconds kSpeedWindow{3};
constexpr std::chrono::milliseconds kSpeedEvery{500};

constexpr ULONG kMeterIds[] = {IDC_PROGRESSBAR, IDC_PROGRESSFILES, IDC_PROGRESSBYTES, IDC_PROGRESSSPEED};

}  // namespace

OperationRun::OperationRun(TDialog& host, HWND hwndOwner, PROGRESSVIEW view)
    : host_(host), view_(view), asker_(host.HWindow(), hwndOwner)
{
    asker_.SetBeforeBox([this] { Show(); });
}

OperationRun::~OperationRun()
{
    if (!running_)
        return;
    // The flag and Abandon come before Join: a worker waiting for an answer would otherwise never
    // end, since this thread is the one that answers. done_ is not called on this path.
    progress_.fCancel = true;
    asker_.Abandon();
    worker_.Join();
    WinStopTimer(NULLHAB, host_.HWindow(), ID_PROGRESSTIMER);
}

bool OperationRun::Start(BODY body, std::function<void(int)> done)
{
    if (running_)
        return false;
    body_ = std::move(body);
    done_ = std::move(done);
    const HWND hwndHost = host_.HWindow();
    // The posted message is handled by this same thread once it is back in its event loop, so even
    // a body that returns at once cannot reach Ended before running_ is set.
    running_ = worker_.Start([this] { result_ = body_(asker_, progress_); },
                             [hwndHost] { WinPostMsg(hwndHost, WM_OPERATIONDONE, nullptr, nullptr); });
    if (!running_)
        return false;
    host_.SetBusy(true);
    if (view_.bMeter) {
        for (ULONG id : kMeterIds) {
            host_.SetItemText(id, "");
            host_.ShowItem(id, true);
        }
        host_.SetItemProgress(IDC_PROGRESSBAR, 0);
    }
    WinStartTimer(NULLHAB, hwndHost, ID_PROGRESSTIMER, kTickMs);
    return true;
}

void OperationRun::Cancel()
{
    progress_.fCancel = true;
}

bool OperationRun::Message(ULONG msg, MPARAM mp1, MPARAM)
{
    switch (msg) {
    case WM_ASKQUESTION:
        asker_.AnswerPosted(mp1);
        return true;
    case WM_OPERATIONDONE:
        if (running_)
            Ended();
        return true;
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) != static_cast<USHORT>(ID_PROGRESSTIMER))
            return false;
        Show();
        return true;
    default:
        return false;
    }
}

void OperationRun::Ended()
{
    // Joined before result_ is read, so the worker's write to it is complete and visible here.
    // running_ is cleared before done_, so the callback finds the run over.
    worker_.Join();
    running_ = false;
    WinStopTimer(NULLHAB, host_.HWindow(), ID_PROGRESSTIMER);
    // The last line of an operation is always shown.
    Show();
    host_.SetBusy(false);
    if (done_)
        done_(result_);
}

void OperationRun::Show()
{
    const std::string line = progress_.Line();
    if (line != shownLine_) {
        shownLine_ = line;
        if (view_.idStatus)
            host_.SetItemText(view_.idStatus, line);
        if (view_.pStatusGadget)
            view_.pStatusGadget->SetText(line);
    }
    if (!view_.bMeter)
        return;
    const ULONGLONG filesTotal = progress_.cFilesTotal.load(std::memory_order_relaxed);
    const ULONGLONG filesDone = progress_.cFilesDone.load(std::memory_order_relaxed);
    const ULONGLONG bytesTotal = progress_.cbTotal.load(std::memory_order_relaxed);
    // Held to the total, as a file may have grown since the lists were built; bytesTotal -
    // bytesDone below would otherwise wrap around.
    const ULONGLONG bytesDone = std::min(progress_.BytesDone(), bytesTotal);
    // Over the bytes; a delete, or files all empty, over the files.
    ULONG permille = 0;
    // In thousandths: 512 of 2048 bytes gives 250.
    if (bytesTotal > 0)
        permille = ULONG(double(bytesDone) * 1000.0 / double(bytesTotal));
    else if (filesTotal > 0)
        permille = ULONG(double(filesDone) * 1000.0 / double(filesTotal));
    host_.SetItemProgress(IDC_PROGRESSBAR, permille);
    if (filesTotal > 0) {
        host_.SetItemText(IDC_PROGRESSFILES, FilesText(filesDone, filesTotal));
        host_.SetItemText(IDC_PROGRESSBYTES, BytesText(bytesDone, bytesTotal));
    }

    const auto now = std::chrono::steady_clock::now();
    samples_.emplace_back(now, bytesDone);
    // Two samples stay however late the timer comes, so there is still a span to measure; the
    // speed is the average from the oldest one kept until now.
    while (samples_.size() > 2 && now - samples_.front().first > kSpeedWindow)
        samples_.pop_front();
    if (now - lastSpeed_ < kSpeedEvery || samples_.size() < 2 || bytesTotal == 0)
        return;
    lastSpeed_ = now;
    const double seconds = std::chrono::duration<double>(now - samples_.front().first).count();
    const double speed = seconds > 0 ? double(bytesDone - samples_.front().second) / seconds : 0.0;
    host_.SetItemText(IDC_PROGRESSSPEED, SpeedText(speed, bytesTotal - bytesDone));
}

std::string OperationRun::FilesText(ULONGLONG done, ULONGLONG total)
{
    return std::to_string(done) + " of " + std::to_string(total) + (total == 1 ? " file" : " files");
}

std::string OperationRun::BytesText(ULONGLONG done, ULONGLONG total)
{
    return SizeText(done) + " of " + SizeText(total);
}

std::string OperationRun::SpeedText(double bytesPerSecond, ULONGLONG bytesLeft)
{
    char text[96];
    if (bytesPerSecond >= 1e6)
        std::snprintf(text, sizeof text, "%.1f MB/s", bytesPerSecond / 1e6);
    else
        std::snprintf(text, sizeof text, "%.0f KB/s", bytesPerSecond / 1e3);
    std::string result = text;
    // Below one byte a second no time is given, which also keeps a zero speed out of the division.
    if (bytesPerSecond < 1.0)
        return result;
    // Rounded to the nearest second: 7,450,000,000 bytes at 2,000,000 a second are 3725 seconds,
    // shown as ", 1:02:05 left".
    const auto left = static_cast<unsigned long long>(double(bytesLeft) / bytesPerSecond + 0.5);
    if (left >= 3600)
        std::snprintf(text, sizeof text, ", %llu:%02llu:%02llu left", left / 3600, left / 60 % 60, left % 60);
    else
        std::snprintf(text, sizeof text, ", %llu:%02llu left", left / 60, left % 60);
    return result + text;
}
