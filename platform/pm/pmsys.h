// System values, system colours and the alarm.
#pragma once

#include "platform/pm/pmwin.h"

constexpr LONG SV_CXBORDER = 26;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CXICON = 38;
constexpr LONG SV_CYICON = 39;
// The part of the screen a window may take: the screen less the desktop's
// panels (of the screen the pointer is on, at the start that is where the
// first window opens).
constexpr LONG SV_CXFULLSCREEN = 24;
constexpr LONG SV_CYFULLSCREEN = 25;
// How far the pointer moves with a button down before a drag begins.
constexpr LONG SV_CXMOTIONSTART = 56;
constexpr LONG SV_CYMOTIONSTART = 57;

// Taken from the Qt style in force; 0 for an index not listed above.
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

// The colours of the desktop's scheme, from the application palette. Read
// anew at each call, so a change of the scheme (a dark or high-contrast
// one) shows at the next paint.
constexpr LONG SYSCLR_ENTRYFIELD = -47;        // background of entry fields and lists
constexpr LONG SYSCLR_WINDOWTEXT = -17;        // text on that background
constexpr LONG SYSCLR_HILITEBACKGROUND = -32;  // background of selected text
constexpr LONG SYSCLR_HILITEFOREGROUND = -33;  // selected text
// Lines and outlines drawn on the background: halfway between the text and
// the background, so the grey 128 of black on white, and as plain on a
// dark or high-contrast scheme.
constexpr LONG SYSCLR_SHADOW = -36;
// Colour as 0xRRGGBB; -1 for an index not listed above.
LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

constexpr ULONG WA_WARNING = 0;
constexpr ULONG WA_NOTE = 1;
constexpr ULONG WA_ERROR = 2;
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);
