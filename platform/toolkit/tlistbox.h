// The list box control of the panes and dialogs: rows of (text, item
// handle), one uniform row height, a selection bitmap, single selection or
// LS_MULTIPLESEL, and owner drawing of every visible row.
//
// Qt's item views keep a selection as a list of ranges, which makes
// selecting each row in turn over 100,000 rows quadratic; here a row's
// selection is one bit and the selected count is kept as rows change.
#pragma once

#include <QAbstractScrollArea>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/os2types.h"
#include "platform/pm/pmdlg.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmwin.h"
#include "platform/toolkit/twindow.h"

// Window styles the list box honours.
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;

// List box styles.
constexpr ULONG LS_MULTIPLESEL = 0x00000001;
constexpr ULONG LS_OWNERDRAW = 0x00000002;

// Results of the operations besides a row index (LIT_END and LIT_NONE,
// and the notification codes LN_SELECT and LN_ENTER, come with the dialog
// controls).
constexpr LONG LIT_MEMERROR = -2;
constexpr LONG LIT_ERROR = -3;

// One row paint request. The owner draws the whole row; when it draws the
// selection itself it sets fsState = fsStateOld (and the attribute words
// likewise), otherwise the list box inverts a selected row afterwards.
struct OWNERITEM {
    HWND hwnd = nullptr;       // the list box
    HPS hps = nullptr;         // valid only during the request
    ULONG fsState = 0;         // 1 when the row is selected
    ULONG fsStateOld = 0;      // the state the row is painted over (0: plain background)
    ULONG fsAttribute = 0;
    ULONG fsAttributeOld = 0;
    RECTL rclItem;             // the row in the list box's client area (top-down)
    LONG idItem = 0;           // row index
    void* hItem = nullptr;     // the row's item handle
};

// What a screen reader is told of a row besides its name. Owner-drawn rows
// hold none of it: their owner answers for them (LbItemInfo).
struct LBITEMINFO {
    int level = 0;            // depth in a tree, 1 for a top row; 0 in a flat list
    int expansion = 0;        // 0 nothing below the row, 1 collapsed, 2 expanded
    std::string description;  // what the row shows beside its name
};

// Keys the list box leaves to its owner (LbVirtualKey).
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_RIGHT = 0x17;

// Characters typed within this time of each other are one name to go to.
constexpr int TYPEAHEAD_MS = 1000;

// The window that owns list boxes: told of selection changes and Enter,
// asked for the row height, to paint rows and for the names of rows. It
// deletes its list boxes before it goes (a list box that goes tells it of
// the focus it loses).
class TListBoxOwner {
public:
    virtual ~TListBoxOwner() = default;

    // LN_SELECT: the selection changed; row is the row that changed, or -1
    // when many changed at once. LN_ENTER: Enter (row = the keyboard cursor
    // row) or a double click (row = the row under the pointer).
    virtual void LbNotify(int id, int code, int row) { (void)id; (void)code; (void)row; }
    // WM_MEASUREITEM: the height of every row; 0 keeps the list box's own.
    virtual int LbMeasureItem(int id) { (void)id; return 0; }
    // WM_DRAWITEM: paint one row; false lets the list box draw its text.
    virtual bool LbDrawItem(int id, OWNERITEM& item) { (void)id; (void)item; return false; }
    // The name a typed character is matched against; nullptr: the row's
    // item text. Owner-drawn rows carry a placeholder as their text, so
    // their owner names them.
    virtual const std::string* LbItemName(int id, int row) { (void)id; (void)row; return nullptr; }
    // The rest of what a screen reader reads of a row; asked only while one
    // runs, for the rows it looks at.
    virtual void LbItemInfo(int id, int row, LBITEMINFO& info) { (void)id; (void)row; (void)info; }
    // A key the list box does not act on itself (VK_LEFT, VK_RIGHT,
    // VK_BACKSPACE) goes on to the owner, as a control passes on the keys it
    // does not use; true when the owner used it.
    virtual bool LbVirtualKey(int id, USHORT vk) { (void)id; (void)vk; return false; }
    // The menu key or Shift+F10: the owner's pop-up menu for the keyboard
    // cursor's row (-1 in an empty list box). A right click is the owner's
    // to tell from a drag.
    virtual void LbContextMenu(int id, int row) { (void)id; (void)row; }
    // The list box took (true) or lost the keyboard focus.
    virtual void LbFocus(int id, bool fFocus) { (void)id; (void)fFocus; }
};

// What the list box reports to the interface through which screen readers
// read it (tlistboxaccessible.h), once Qt has made that interface. Without a
// screen reader a report sends nothing: a fill of 100,000 rows makes
// 100,000 reports, and they must cost nothing measurable.
class TListBoxObserver {
public:
    virtual ~TListBoxObserver() = default;
    // Rows inserted or removed; the selection changed (row -1: many rows at
    // once); the keyboard cursor moved; the list box took the focus or got
    // a new window text; the list box is being destroyed.
    virtual void RowsChanged() = 0;
    virtual void SelectionChanged(int row) = 0;
    virtual void CaretMoved() = 0;
    virtual void FocusIn() = 0;
    virtual void Renamed() = 0;
    virtual void ListBoxGone() = 0;
};

class TListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A child of the parent window at (x, y), w by h, in the parent's client
    // coordinates; the owner is the parent when it implements TListBoxOwner.
    // A list box made without WS_VISIBLE stays hidden until shown, even when
    // its parent is shown.
    TListBox(TWindow* parent, int id, int x, int y, int w, int h,
             ULONG style = WS_VISIBLE | WS_TABSTOP | WS_GROUP)
        : TListBox(parent ? parent->Widget() : nullptr, id, x, y, w, h, style,
                   dynamic_cast<TListBoxOwner*>(parent)) {}
    // The same on a plain widget (a dialog's, a test's), owner given.
    TListBox(QWidget* parent, int id, int x, int y, int w, int h, ULONG style,
             TListBoxOwner* owner);
    ~TListBox() override;

    int GetId() const { return nId; }
    ULONG GetStyle() const { return flStyle; }
    HWND GetHandle() const;
    HWND GetParentHandle() const;  // nullptr when made without a parent
    void SetOwner(TListBoxOwner* owner);
    TListBoxOwner* GetOwner() const { return pOwner; }

    // Rows.
    int GetCount() const { return static_cast<int>(rows.size()); }
    // Inserts before position (LIT_END appends); the new row's index, or
    // LIT_ERROR for a position past the end, LIT_MEMERROR when out of memory.
    int InsertString(const std::string& text, int position);
    int AddString(const std::string& text) { return InsertString(text, LIT_END); }
    // The number of rows left, or LIT_ERROR. Removing rows sends no LN_SELECT.
    int DeleteString(int row);
    void ClearList();
    std::string GetString(int row) const;
    // The name a row is known by: the owner's (LbItemName), else its text.
    const std::string& ItemName(int row) const;
    void* GetItemData(int row) const;        // nullptr when none or no such row
    int SetItemData(int row, void* data);    // 0, or LIT_ERROR
    void SetItemHeight(int height);
    int GetItemHeight() const { return nItemHeight; }
    // Screen readers are told the rows form a tree (with levels and
    // expansion from LbItemInfo) rather than a list. The window text
    // (WinSetWindowText) is the list box's name for them.
    void SetAccessibleTree(bool on) { bAccessibleTree = on; }
    bool IsAccessibleTree() const { return bAccessibleTree; }
    void SetObserver(TListBoxObserver* observer) { pObserver = observer; }
    TListBoxObserver* GetObserver() const { return pObserver; }

    // Selection. Every change, by the user or through these, is reported to
    // the owner as LN_SELECT; a call that changes nothing reports nothing.
    int GetSelIndex() const;                  // single selection; -1 none or multiple
    int SetSelIndex(int row);                 // single selection; -1 clears; 0 or LIT_ERROR
    int GetSelCount() const { return nSelCount; }
    int GetSel(int row) const;                // 1 selected, 0 not, LIT_ERROR no such row
    // Up to max selected rows, ascending; the number filled, -1 on a
    // single-selection list box.
    int GetSelIndexes(int* indexes, int max) const;
    // Row -1 applies to every row (on a single-selection list box only off).
    int SetSel(int row, bool on);             // 0, or -1 when refused
    int SetSelItemRange(bool on, int first, int last);

    // Scrolling by whole rows.
    int GetTopIndex() const { return nTop; }
    int SetTopIndex(int row);                 // clamped; the new top index
    int GetVisibleRowCount() const;           // rows wholly visible, at least 1
    int GetCaretIndex() const;                // keyboard cursor row, -1 when empty
    int SetCaretIndex(int row);

    // The client area (the rows' surface) and positions in it.
    QRect GetClientRect() const;
    QPoint MapToClient(const QPoint& global) const;
    // The row at a client position, -1 below the last row or outside.
    int RowAt(const QPoint& ptClient) const;
    RECTL GetItemRect(int row) const;

protected:
    // Mouse hooks for derived panes, in client coordinates, buttons and key
    // flags as TWindow has them. The base versions are the standard
    // processing; overrides call them.
    virtual void EvButtonDown(int button, const POINTL& ptl, USHORT fsKeys);
    virtual void EvButtonUp(int button, const POINTL& ptl, USHORT fsKeys);
    virtual void EvButtonDblClk(int button, const POINTL& ptl, USHORT fsKeys);
    virtual void EvMouseMove(const POINTL& ptl, USHORT fsKeys);
    // Pointer-shape request after each mouse move: the base shows the arrow.
    // Returns whether the request was answered.
    virtual bool EvControlPointer(const POINTL& ptl);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Each distinct row text is held once, with the number of rows showing
    // it: every row of the owner-drawn panes reads "NA", and a copy in each
    // row made a row 40 bytes where it is 16. The map's elements stay where
    // they are while it grows, so rows point at them.
    using TEXTPOOL = std::unordered_map<std::string, std::size_t>;
    using TEXT = TEXTPOOL::value_type;
    struct ROW {
        TEXT* text = nullptr;
        void* data = nullptr;
    };

    bool IsMultiple() const { return flStyle & LS_MULTIPLESEL; }
    bool ValidRow(int row) const { return row >= 0 && row < GetCount(); }
    // Sets one row's bit; true when it changed. No notification.
    bool ChangeSel(int row, bool on);
    void Notify(int code, int row);
    // LN_SELECT after a change of the selection (row -1: many rows), and the
    // same for a screen reader.
    void SelectionChanged(int row);
    void UpdateRow(int row);
    void RowsChanged();
    void SyncScrollBar();
    int MaxTopIndex() const;
    void MoveCaret(int row);
    // Moves the keyboard cursor as the cursor keys do: with the selection in
    // a single-selection list box, alone in a multiple-selection one.
    void MoveCursor(int row);
    // The row a typed character goes to: the characters typed so far within
    // TYPEAHEAD_MS of each other are the beginning of a name, looked for from
    // the cursor row on, round to the top; one character (or the same one
    // again and again) goes on to the next row that begins with it. -1 when
    // no row matches or the text is no character.
    int TypeAhead(const QString& typed, ULONG msTime);
    int NextRowNamed(const std::string& prefix, int from) const;
    void MeasureRows();
    void PaintRow(QPainter& painter, int row, const QRect& rc);
    TEXT* HoldText(const std::string& text);
    void ReleaseText(TEXT* text);

    int nId;
    ULONG flStyle;
    TListBoxOwner* pOwner = nullptr;
    TEXTPOOL texts;
    std::vector<ROW> rows;
    std::vector<bool> selected;
    int nSelCount = 0;
    int nSingleSel = -1;      // the selected row of a single-selection list box
    int nItemHeight = 18;
    int nTop = 0;
    int nCaret = 0;
    bool bScrollSyncPending = false;
    bool bSyncingScrollBar = false;
    std::string strTyped;   // the name typed so far
    ULONG msLastTyped = 0;  // when its last character came
    bool bAccessibleTree = false;
    TListBoxObserver* pObserver = nullptr;
};
