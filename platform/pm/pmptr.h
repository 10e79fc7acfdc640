// Mouse pointers: the system's and those of the program's resources.
//
// The pointer set with WinSetPointer shows over all of the program's windows
// until another is set; setting SPTR_ARROW gives every window its own pointer
// back (an entry field its text cursor).
#pragma once

#include "platform/pm/pmwin.h"

struct HPOINTER__;
using HPOINTER = HPOINTER__*;

constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_TEXT = 2;
constexpr LONG SPTR_WAIT = 3;
constexpr LONG SPTR_SIZEWE = 7;
constexpr LONG SPTR_FILE = 19;
constexpr LONG SPTR_FOLDER = 20;
constexpr LONG SPTR_MULTFILE = 21;

// A system pointer; the handle stays valid for the whole run (fCopy is
// accepted and ignored: system pointers are never destroyed).
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fCopy);
// Pointer idPointer of the program's resources (":/pointers/<id>.xpm"), or
// NULLHANDLE when there is none. Free it with WinDestroyPointer.
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idPointer);
BOOL WinDestroyPointer(HPOINTER hptr);

BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptr);
// The pointer last set (SPTR_ARROW's handle when none is set).
HPOINTER WinQueryPointer(HWND hwndDesktop);
