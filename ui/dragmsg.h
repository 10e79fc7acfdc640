// The drag messages another application's drag sends to a window, and the
// drag information they carry. The panes pass them on to the main window,
// which gives the answer the dragging application sees.
#pragma once

#include "platform/pm/pmwin.h"

class QMimeData;

constexpr ULONG DM_DROP = 0x032F;
constexpr ULONG DM_DRAGOVER = 0x032E;
constexpr ULONG DM_DRAGLEAVE = 0x032D;
constexpr ULONG DM_DROPHELP = 0x032C;

// Answers to DM_DRAGOVER: MRFROM2SHORT(DOR_*, DO_*).
constexpr USHORT DOR_NODROP = 0x0000;
constexpr USHORT DOR_DROP = 0x0001;
constexpr USHORT DOR_NODROPOP = 0x0002;
constexpr USHORT DOR_NEVERDROP = 0x0003;

// Operations.
constexpr USHORT DO_DEFAULT = 0xBFFE;
constexpr USHORT DO_COPY = 0x0010;
constexpr USHORT DO_MOVE = 0x0020;
constexpr USHORT DO_LINK = 0x0018;

inline MRESULT MRFROM2SHORT(USHORT s1, USHORT s2) { return MPFROM2SHORT(s1, s2); }
inline USHORT SHORT1FROMMR(MRESULT mr) { return SHORT1FROMMP(mr); }
inline USHORT SHORT2FROMMR(MRESULT mr) { return SHORT2FROMMP(mr); }

// Valid only while the message is handled.
struct DRAGINFO {
    USHORT usOperation = DO_DEFAULT;  // what the user asks for with the modifier keys
    HWND hwndSource = nullptr;        // nullptr: another application
    LONG xDrop = 0;                   // pointer position on the screen
    LONG yDrop = 0;
    ULONG cditem = 0;                 // number of items dragged (local files)
    const QMimeData* pMimeData = nullptr;  // what the drag carries
};
using PDRAGINFO = DRAGINFO*;
