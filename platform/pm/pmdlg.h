// Controls of dialogs, addressed by dialog window and control id.
//
// Entry fields are QLineEdit, check boxes QCheckBox (or any checkable
// button), push buttons QPushButton, statics QLabel, plain list boxes
// QListWidget. Their notifications reach the dialog as WM_CONTROL
// (id, code): EN_CHANGE after every change of an entry field's text (typed
// or set), BN_CLICKED when a check box or radio button is clicked,
// LN_SELECT when a list box's selection changes, LN_ENTER on Enter or a
// double click in a list box. Push buttons send WM_COMMAND (id,
// CMDSRC_PUSHBUTTON).
#pragma once

#include <string>

#include "platform/pm/pmwin.h"

constexpr USHORT EN_CHANGE = 0x0004;
constexpr USHORT BN_CLICKED = 1;
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_ENTER = 5;

// Dialog results and the ids of the OK and Cancel buttons.
constexpr USHORT DID_OK = 1;
constexpr USHORT DID_CANCEL = 2;

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, const std::string& text);
// At most cchMax characters of the item's text (all of it for a negative cchMax).
std::string WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchMax = -1);
BOOL WinEnableControl(HWND hwndDlg, ULONG idItem, BOOL fEnable);

// Entry fields: the most characters they hold (EM_SETTEXTLIMIT).
BOOL WinSetEntryFieldTextLimit(HWND hwndDlg, ULONG idItem, LONG cchLimit);

// Check boxes: 0 unchecked, 1 checked.
BOOL WinCheckButton(HWND hwndDlg, ULONG idItem, USHORT usChkstate);
USHORT WinQueryButtonCheckstate(HWND hwndDlg, ULONG idItem);

// Plain list boxes (hwndLbox is the list box itself). Items carry a text
// and an item handle.
constexpr LONG LIT_END = -1;
constexpr LONG LIT_NONE = -1;
LONG WinInsertLboxItem(HWND hwndLbox, LONG index, const std::string& text);  // LIT_END appends; returns the index
BOOL WinDeleteLboxItem(HWND hwndLbox, LONG index);
BOOL WinDeleteAllLboxItems(HWND hwndLbox);
LONG WinQueryLboxCount(HWND hwndLbox);
std::string WinQueryLboxItemText(HWND hwndLbox, LONG index);
BOOL WinSetLboxItemHandle(HWND hwndLbox, LONG index, LONG handle);
LONG WinQueryLboxItemHandle(HWND hwndLbox, LONG index);  // 0 when the item has none
// Selects the item (index LIT_NONE with fSelect false deselects all).
BOOL WinSelectLboxItem(HWND hwndLbox, LONG index, BOOL fSelect);
LONG WinQueryLboxSelectedItem(HWND hwndLbox);  // LIT_NONE when nothing is selected
