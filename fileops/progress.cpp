/*
 * Sets the pointer without counting calls: one false undoes several trues.
 */
#include "fileops/progress.h"

#include "platform/pm/pmptr.h"

void SetWaitPointer(bool bWait)
{
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, bWait ? SPTR_WAIT : SPTR_ARROW, false));
}
