// The Close item of a frame: while it is disabled, the frame refuses every
// request to close (the window manager's close button, Alt+F4, File/Exit)
// and, where the window manager reads the frame's hints, it offers no close
// button.
#pragma once

#include "platform/pm/pmwin.h"

// hwnd: the frame or any window inside it.
BOOL WinEnableCloseItem(HWND hwnd, BOOL fEnable);
BOOL WinIsCloseItemEnabled(HWND hwnd);
