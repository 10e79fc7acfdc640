// Menus and accelerator tables.
//
// A menu is built from a template table (the program's resources hold them)
// into a menu bar; each item carries its id. Choosing an item posts
// WM_COMMAND (id, CMDSRC_MENU) to the menu's owner; before a pull-down opens
// the owner is sent WM_INITMENU (pull-down id, pull-down menu window), so it
// can enable or disable the items.
#pragma once

#include <vector>

#include "platform/pm/pmwin.h"

// Item attributes.
constexpr USHORT MIA_CHECKED = 0x2000;
constexpr USHORT MIA_DISABLED = 0x4000;

// One item of a menu template: a command item (text with "~" before the
// mnemonic letter and "\t" before the shortcut text), a separator ({}: id 0,
// no text) or a pull-down (text and its items; pull-downs have no command).
struct MENUITEMTEMPLATE {
    USHORT id = 0;
    const char* text = nullptr;
    USHORT afAttribute = 0;  // MIA_CHECKED, MIA_DISABLED
    std::vector<MENUITEMTEMPLATE> items;  // a pull-down's items
};
struct MENUTEMPLATE {
    USHORT idMenu = 0;
    std::vector<MENUITEMTEMPLATE> pulldowns;
};

// Builds the menu bar of the frame hwndFrame (a window of the toolkit's
// decorated frame, or any top-level widget) from the template. Its owner,
// which receives the commands, is hwndOwner. Returns the menu window.
HWND WinLoadMenu(HWND hwndFrame, HWND hwndOwner, const MENUTEMPLATE& mt);

// Pops up a menu of the template's items (a pull-down's) at (x, y) of
// hwndParent's client area, and returns at once: the menu closes when an
// item is chosen or the user clicks elsewhere or presses Escape. The owner
// is sent WM_INITMENU (idMenu, the menu window) first, to enable the items,
// and a chosen item posts WM_COMMAND (id, CMDSRC_MENU) to it, as the menu
// bar's items do.
BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, const MENUITEMTEMPLATE& menu, LONG x, LONG y);

// Menu messages, sent with WinSendMsg to a menu window; both search the
// pull-downs for the item id.
//   MM_SETITEMATTR: mp1 = MPFROM2SHORT(id, TRUE), mp2 = MPFROM2SHORT(mask, values)
//   MM_QUERYITEMATTR: mp1 = MPFROM2SHORT(id, TRUE), mp2 = MPFROMSHORT(mask);
//     answers the attribute bits under the mask
constexpr ULONG MM_SETITEMATTR = 0x0192;
constexpr ULONG MM_QUERYITEMATTR = 0x0193;

// The usual forms of those messages.
inline BOOL WinCheckMenuItem(HWND hwndMenu, USHORT id, BOOL fCheck)
{
    return LONGFROMMR(WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(id, 1),
                                 MPFROM2SHORT(MIA_CHECKED, fCheck ? MIA_CHECKED : 0)));
}
inline BOOL WinEnableMenuItem(HWND hwndMenu, USHORT id, BOOL fEnable)
{
    return LONGFROMMR(WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(id, 1),
                                 MPFROM2SHORT(MIA_DISABLED, fEnable ? 0 : MIA_DISABLED)));
}
inline BOOL WinIsMenuItemChecked(HWND hwndMenu, USHORT id)
{
    return LONGFROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, 1), MPFROMSHORT(MIA_CHECKED))) != 0;
}
inline BOOL WinIsMenuItemEnabled(HWND hwndMenu, USHORT id)
{
    return LONGFROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, 1), MPFROMSHORT(MIA_DISABLED))) == 0;
}
// The ids of the command items of one pull-down menu window (WM_INITMENU's mp2).
std::vector<USHORT> WinQueryMenuItemIds(HWND hwndPulldown);
// The text of an item as Qt shows it ("&" mnemonics, "\t" shortcut text).
std::string WinQueryMenuItemText(HWND hwndMenu, USHORT id);

// ---------------------------------------------------------------- accelerators

// Virtual keys the program's accelerators use.
constexpr USHORT VK_DELETE = 0x1B;
constexpr USHORT VK_F1 = 0x20;
constexpr USHORT VK_F5 = 0x24;
constexpr USHORT VK_F7 = 0x26;
constexpr USHORT VK_F8 = 0x27;

constexpr USHORT AF_VIRTUALKEY = 0x0002;
constexpr USHORT AF_SHIFT = 0x0008;
constexpr USHORT AF_CONTROL = 0x0010;
constexpr USHORT AF_ALT = 0x0020;

struct ACCEL {
    USHORT fs = AF_VIRTUALKEY;
    USHORT key = 0;
    USHORT cmd = 0;
};
struct ACCELTABLE {
    USHORT idAccelTable = 0;
    std::vector<ACCEL> aaccel;
};

// Makes the keys of the table post WM_COMMAND (cmd, CMDSRC_ACCELERATOR) to
// hwnd while hwnd's top-level window is active. A second call replaces the
// keys of the first.
BOOL WinSetAccelTable(HWND hwnd, const ACCELTABLE& table);
