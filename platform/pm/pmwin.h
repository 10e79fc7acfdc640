// Window services of the program, over Qt 6 Widgets.
//
// A window handle is an opaque pointer; only this layer turns it into the
// Qt widget behind it.
//
// Coordinates are top-down everywhere: x grows to the right, y downwards,
// (0, 0) is the top-left corner of the window's client area (of the screen
// for HWND_DESKTOP). Rectangles include their left and top edges and exclude
// their right and bottom edges.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/os2msgbox.h"
#include "platform/os2types.h"

struct HWND__;
using HWND = HWND__*;
constexpr HWND HWND_DESKTOP = nullptr;
constexpr HWND NULLHANDLE = nullptr;

// The program's own module, for resources.
using HMODULE = ULONG;

struct POINTL {
    LONG x = 0;
    LONG y = 0;
};
struct SIZEL {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECTL {
    LONG xLeft = 0;
    LONG yTop = 0;
    LONG xRight = 0;
    LONG yBottom = 0;
};

// ---------------------------------------------------------------- message boxes

// Styles (MB_*) and answers (MBID_*): platform/os2msgbox.h.

// Shows a modal message box owned by hwndOwner and returns the answer.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, const std::string& text,
                    const std::string& caption, USHORT idWindow, ULONG flStyle);

// Every box goes through one responder. The default shows the real box;
// tests install their own, which sees each call and returns the scripted
// answer. Returns the responder that was in force.
struct MESSAGEBOXCALL {
    HWND hwndOwner = nullptr;
    std::string text;
    std::string caption;
    ULONG flStyle = 0;
};
using MessageBoxResponder = std::function<ULONG(const MESSAGEBOXCALL&)>;
MessageBoxResponder WinSetMessageBoxResponder(MessageBoxResponder responder);

// ---------------------------------------------------------------- windows

// Replace a window's text (a static control's text, a frame's title).
BOOL WinSetWindowText(HWND hwnd, const std::string& text);
std::string WinQueryWindowText(HWND hwnd);
// Repaint the window now, so a progress line shows while work goes on.
BOOL WinUpdateWindow(HWND hwnd);
// Holds (FALSE) or gives back (TRUE) the drawing of the window and its
// children, for changes of many rows at once; giving it back repaints.
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);

// Window behind a control id among the children (at any depth) of hwndParent:
// the control whose int property "id" is id. FID_MENU finds a frame's menu,
// FID_CLIENT its client window.
constexpr ULONG FID_MENU = 0x8005;
constexpr ULONG FID_CLIENT = 0x8008;
HWND WinWindowFromID(HWND hwndParent, ULONG id);

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwnd);

// Position and size of a child window in its parent's client coordinates.
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
// The client rectangle (0, 0, width, height). A minimized frame reports the
// size of its icon (SV_CXICON x SV_CYICON), as on the OS/2 desktop.
BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl);
// Schedule a repaint of a rectangle (nullptr: the whole window).
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
// Convert points between windows' coordinates; HWND_DESKTOP is the screen.
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, POINTL* aptl, LONG cwpt);

// The mouse: its position on the screen, and the window that receives every
// mouse event until released (NULLHANDLE releases).
BOOL WinQueryPointerPos(HWND hwndDesktop, POINTL* pptl);
// Key state carried by mouse events.
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);

// ---------------------------------------------------------------- messages
//
// Only the messages the program posts and sends exist: commands, control
// notifications, timers, menu initialisation and menu item attributes, the
// end of the main window, and the program's own WM_USER messages.

using MPARAM = void*;
using MRESULT = void*;

inline MPARAM MPFROMLONG(LONG l) { return reinterpret_cast<MPARAM>(static_cast<intptr_t>(l)); }
inline MPARAM MPFROMSHORT(USHORT s) { return MPFROMLONG(s); }
inline MPARAM MPFROM2SHORT(USHORT s1, USHORT s2) { return MPFROMLONG(static_cast<LONG>(s1 | (ULONG(s2) << 16))); }
inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
inline LONG LONGFROMMP(MPARAM mp) { return static_cast<LONG>(reinterpret_cast<intptr_t>(mp)); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) & 0xFFFF); }
inline USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>((ULONG(LONGFROMMP(mp)) >> 16) & 0xFFFF); }
inline void* PVOIDFROMMP(MPARAM mp) { return mp; }
inline MRESULT MRFROMLONG(LONG l) { return MPFROMLONG(l); }
inline LONG LONGFROMMR(MRESULT mr) { return LONGFROMMP(mr); }

constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_DESTROY = 0x0002;   // the window is going; mp1, mp2 unused
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_TIMER = 0x0024;
constexpr ULONG WM_COMMAND = 0x0020;   // mp1: SHORT1 command id; mp2: SHORT1 source
constexpr ULONG WM_CONTROL = 0x0030;   // mp1: SHORT1 control id, SHORT2 notification code
constexpr ULONG WM_INITMENU = 0x0033;  // mp1: SHORT1 id of the pull-down; mp2: its menu window
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_USER = 0x1000;

// Sources of a WM_COMMAND.
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_OTHER = 0;

// A window's message handler. Windows of the toolkit install one; a message
// for a window without a handler is dropped and answers 0.
using PFNWP = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>;
// Installs pfnwp as the handler of hwnd (nullptr removes it) and returns the
// previous one. The handler is removed when the window is destroyed.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

// Calls the window's handler now and returns its answer (main thread only;
// other threads post).
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Queues the message; it is handled later on the main thread, after every
// message posted before it. Safe to call from any thread. A message for a
// window that is destroyed before delivery is dropped. False without an
// application object.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Timers. A window's timer posts WM_TIMER (mp1 = the timer id) to it every
// msTimeout milliseconds until stopped. With hwnd NULLHANDLE the timer
// belongs to no window: its WM_TIMER is returned by WinGetMsg. Returns the
// timer id (for a window: idTimer), 0 on failure.
using HAB = void*;
constexpr HAB NULLHAB = nullptr;
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG msTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// Nested message loop. WinGetMsg dispatches every window's events while it
// waits and returns the next message that belongs to no window (a WM_TIMER
// of a window-less timer); WinDispatchMsg hands a message to its window's
// handler. WinGetMsg returns false for WM_QUIT (the application is ending).
struct QMSG {
    HWND hwnd = nullptr;
    ULONG msg = 0;
    MPARAM mp1 = nullptr;
    MPARAM mp2 = nullptr;
};
BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
MRESULT WinDispatchMsg(HAB hab, const QMSG* pqmsg);
