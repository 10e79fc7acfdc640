// Window services of the program, over Qt 6 Widgets.
//
// A window handle is an opaque pointer; only this layer turns it into the
// Qt widget behind it.
#pragma once

#include <functional>
#include <string>

#include "platform/os2types.h"

struct HWND__;
using HWND = HWND__*;
constexpr HWND HWND_DESKTOP = nullptr;
constexpr HWND NULLHANDLE = nullptr;

// ---------------------------------------------------------------- message boxes

// Button sets.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_RETRYCANCEL = 0x0002;
constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_ENTER = 0x0007;
// Icons.
constexpr ULONG MB_NOICON = 0x0000;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ICONHAND = 0x0040;
// Modality and frame.
constexpr ULONG MB_APPLMODAL = 0x0000;
constexpr ULONG MB_SYSTEMMODAL = 0x1000;
constexpr ULONG MB_MOVEABLE = 0x4000;

// Answers.
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_ABORT = 3;
constexpr ULONG MBID_RETRY = 4;
constexpr ULONG MBID_IGNORE = 5;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ENTER = 9;
constexpr ULONG MBID_ERROR = 0xFFFF;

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
