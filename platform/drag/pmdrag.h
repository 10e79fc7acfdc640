// The direct-manipulation services over Qt's drag and drop (XDND): the drag
// messages a window receives while something is dragged over it, the drag
// information they carry, and the drag of files out of the program.
//
// A drag carries local files as text/uri-list (file:// URLs); the program
// sees them as items with an OS/2 container name (the directory, ending in a
// backslash) and a source name (the entry's own name). A drag whose source
// writes its item itself (XdndDirectSave0, pmrender.h) is one item without
// container and source name whose target name the source suggests. Anything
// else offers no "DRM_OS2FILE" rendering.
#pragma once

#include <string>
#include <vector>

#include "platform/pm/pmptr.h"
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
constexpr USHORT DO_UNKNOWN = 0xBFFF;
constexpr USHORT DO_COPY = 0x0010;
constexpr USHORT DO_MOVE = 0x0020;
constexpr USHORT DO_LINK = 0x0018;

// Operations an item allows.
constexpr USHORT DO_COPYABLE = 0x0001;
constexpr USHORT DO_MOVEABLE = 0x0002;

// Control flags of an item.
constexpr USHORT DC_OPEN = 0x0001;
constexpr USHORT DC_REF = 0x0002;
constexpr USHORT DC_GROUP = 0x0004;
constexpr USHORT DC_CONTAINER = 0x0008;
constexpr USHORT DC_PREPARE = 0x0010;
constexpr USHORT DC_REMOVEABLEMEDIA = 0x0020;

// Keys that end a drag.
constexpr USHORT VK_BUTTON1 = 0x01;
constexpr USHORT VK_BUTTON2 = 0x02;

inline MRESULT MRFROM2SHORT(USHORT s1, USHORT s2) { return MPFROM2SHORT(s1, s2); }
inline USHORT SHORT1FROMMR(MRESULT mr) { return SHORT1FROMMP(mr); }
inline USHORT SHORT2FROMMR(MRESULT mr) { return SHORT2FROMMP(mr); }

// Valid only while the message is handled.
struct DRAGINFO {
    USHORT usOperation = DO_DEFAULT;  // what the user asks for with the modifier keys
    HWND hwndSource = nullptr;        // a window of this program that started the drag, else nullptr
    LONG xDrop = 0;                   // pointer position on the screen
    LONG yDrop = 0;
    ULONG cditem = 0;                 // number of items dragged (local files)
    const QMimeData* pMimeData = nullptr;  // what the drag carries
    // What the dragging application lets the target do with the items.
    USHORT fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
    // A source that writes its item itself: its window and the file name it
    // suggests (read from the window at every drag message).
    ULONG idRenderSource = 0;
    std::string renderName;
};
using PDRAGINFO = DRAGINFO*;

// One item of a drag, as the program names it.
struct DRAGITEM {
    std::string container;   // "C:\WORK\": the directory with a trailing backslash
    std::string sourceName;  // "A.TXT"; empty for an item that its source writes
    std::string targetName;  // the name it is to have where it is dropped, as the source says
    USHORT fsControl = 0;    // DC_CONTAINER for a directory, DC_REMOVEABLEMEDIA on A: and B:
    USHORT fsSupportedOps = 0;
    // Renderable as "<DRM_OS2FILE,DRF_UNKNOWN>": a local file in the drive
    // map, or an item that its source writes into a file the target names.
    bool bOs2File = false;
    ULONG idRenderWindow = 0;  // the window of the source that writes it
    bool bData = false;        // that source also hands over its bytes
};

// The items of a drag, in the order the dragging application lists them.
// An entry that is not a local file, or lies outside every drive, is an
// item with bOs2File false. A drag that offers XdndDirectSave0 and whose
// first entry is no such file (or that has none) is its one render item.
std::vector<DRAGITEM> DrgQueryDragitems(const DRAGINFO* pdinfo);
ULONG DrgQueryDragitemCount(const DRAGINFO* pdinfo);
// Whether the item can be rendered with that mechanism and format; only
// "DRM_OS2FILE" / "DRF_UNKNOWN" exist here.
BOOL DrgVerifyRMF(const DRAGITEM& item, const std::string& mechanism, const std::string& format);

// What a drag out of the program carries: text/uri-list of the items'
// file:// URLs (percent-encoded) and text/plain of their Linux paths, one a
// line. Items whose path cannot be translated are left out.
QMimeData* DrgMakeMimeData(const std::vector<DRAGITEM>& items);

// Drags the items from hwndSource until the user releases the mouse button
// (Qt ends a drag at the release of any button; vkTerminate is accepted for
// the interface's sake) or presses Esc. The image is shown at the pointer.
// fCopy offers copy as the action proposed, else move. Returns the window
// of this program that received the drop, HWND_DESKTOP (nullptr) with
// *pfDropped true for another application, and *pfDropped false when
// nobody took the drop.
HWND DrgDrag(HWND hwndSource, const std::vector<DRAGITEM>& items, HPOINTER hptrImage,
             USHORT vkTerminate, bool fCopy, bool* pfDropped);
// The window of this program whose DrgDrag is running, else nullptr: a
// drop that arrives meanwhile is that drag coming back.
HWND DrgQueryActiveSource();

// Makes hwnd a drop target: every drag over it reaches its handler as
// DM_DRAGOVER, DM_DRAGLEAVE and DM_DROP (mp1 the DRAGINFO, mp2 0), and the
// answer to DM_DRAGOVER decides what the dragging application is told.
BOOL DrgAcceptDroppedFiles(HWND hwnd);
// The same for a control whose drags another window answers: the messages
// go to hwndTarget with idControl as mp2, and hwndTarget's answer is the
// control's (none, when hwndTarget is nullptr, refuses every drag). On a
// list box the drags over its rows are taken, and DRAGINFO's position is
// that of the pointer over them. A second call changes the target.
BOOL DrgAcceptDroppedFiles(HWND hwnd, HWND hwndTarget, USHORT idControl);

// Whether a mouse button is held now: 0x8000 when vk (VK_BUTTON1 the left,
// VK_BUTTON2 the right button) is down, else 0.
LONG WinGetKeyState(HWND hwndDesktop, LONG vk);
