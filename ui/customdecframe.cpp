/*
 * Looks at paint messages ahead of the toolkit to match the status bar's visibility to the frame's
 * size, measured against the icon size read once at construction.
 */
#include "ui/customdecframe.h"

#include "platform/pm/pmsys.h"
#include "platform/toolkit/tstatusbar.h"
#include "ui/dframe.h"

CustomDecFrame::CustomDecFrame(TWindow* parent, const char* title, TWindow* client, bool trackMenuSelection)
    : TDecoratedFrame(parent, title, client, trackMenuSelection),
      cxIcon(WinQuerySysValue(HWND_DESKTOP, SV_CXICON)),
      cyIcon(WinQuerySysValue(HWND_DESKTOP, SV_CYICON))
{
}

bool CustomDecFrame::PreProcessMsg(QMSG& msg)
{
    if (msg.msg == WM_PAINT) {
        RECTL rcl;
        WinQueryWindowRect(HWindow(), &rcl);
        const LONG cx = rcl.xRight - rcl.xLeft;
        const LONG cy = rcl.yBottom - rcl.yTop;
        // Both sides must fit: with a 32 by 32 icon, a 32 by 32 frame hides the bar, a 200 by 32
        // one does not.
        if (cx <= cxIcon && cy <= cyIcon) {
            if (pStatusBar)
                WinShowWindow(pStatusBar->HWindow(), false);
        } else {
            // Shown again once the frame is restored; the toolkit would not.
            if (pStatusBar && !WinIsWindowVisible(pStatusBar->HWindow()))
                WinShowWindow(pStatusBar->HWindow(), true);
            // Shown on each such paint, without the visibility test the status bar gets.
            if (pMainWindow)
                WinShowWindow(pMainWindow->HWindow(), true);
        }
    }
    return TDecoratedFrame::PreProcessMsg(msg);
}
