#include "fileops/progress.h"

#include "fileops/fileopblock.h"
#include "platform/pm/pmptr.h"
#include "platform/toolkit/ttextgadget.h"

namespace {
constexpr std::chrono::milliseconds kRepaintInterval{50};
}

void SetWaitPointer(bool bWait)
{
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, bWait ? SPTR_WAIT : SPTR_ARROW, false));
}

void ProgressLine::Show(std::string text)
{
    pending_ = std::move(text);
    hasPending_ = true;
    if (!op_.pStatusGadget && !op_.hwndStatus)
        return;
    if (std::chrono::steady_clock::now() - lastPaint_ >= kRepaintInterval)
        Paint();
}

void ProgressLine::Flush()
{
    if (hasPending_)
        Paint();
}

void ProgressLine::Paint()
{
    hasPending_ = false;
    if (op_.pStatusGadget)
        op_.pStatusGadget->SetText(pending_);
    if (op_.hwndStatus)
        WinSetWindowText(op_.hwndStatus, pending_);
    if (op_.hwndOwner)
        WinUpdateWindow(op_.hwndOwner);
    lastPaint_ = std::chrono::steady_clock::now();
}
