// System values, system colours and the alarm.
#pragma once

#include "platform/pm/pmwin.h"

constexpr LONG SV_CXBORDER = 26;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CXICON = 38;
constexpr LONG SV_CYICON = 39;

// Taken from the Qt style in force; 0 for an index not listed above.
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

// The entry-field background, from the application palette. Read anew at
// each call, so a change of the colour scheme shows at the next paint.
constexpr LONG SYSCLR_ENTRYFIELD = -47;
// Colour as 0xRRGGBB; -1 for an index not listed above.
LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

constexpr ULONG WA_WARNING = 0;
constexpr ULONG WA_NOTE = 1;
constexpr ULONG WA_ERROR = 2;
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);
