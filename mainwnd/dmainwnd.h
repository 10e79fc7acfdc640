// The main window as the folders that carry out its commands and its drags
// see it: what they read and change of it, and nothing of how it is built.
// The main window (DFrame) implements it and hands itself to the handlers
// it finds in its routing table (mainwnd/routing.h).
#pragma once

#include <string>
#include <vector>

#include "mainwnd/framestate.h"
#include "platform/filesys/dosfile.h"
#include "platform/pm/pmwin.h"

class TListBox;
class TTextGadget;
struct CONFIRMFLAGS;
class TWindow;
class TreeRows;

class DMainWindow {
public:
    // Every row of both panes.
    static constexpr int ROW_HEIGHT = 18;

    // The window itself: the parent of the handlers' dialogs and the owner
    // of their message boxes.
    virtual TWindow& Window() = 0;
    HWND HWindow();

    // What the file list shows. The detail columns change through View();
    // the caller repaints or refills.
    virtual const std::string& CurrentDir() const = 0;
    virtual bool FileListEmpty() const = 0;
    virtual VIEWSETTINGS& View() = 0;
    // The directory the file list shows, held, for an operation that starts
    // from the list: every one holds it first and works beneath what it
    // returns. When the path no longer leads to the directory the list was
    // read from (a file system was mounted or unmounted there, another
    // directory took its place), the user is told, the list is read again,
    // and the result is null: nothing may be done, the selection is gone.
    virtual HHELD HoldListedDirectory() = 0;

    // The selection: CollectSelection rebuilds SelectionList from the file
    // list and returns its size; CountSelectedFiles takes the pane's count
    // of selected rows as the selected-file count.
    virtual LONG CollectSelection() = 0;
    virtual LONG CountSelectedFiles() = 0;
    virtual void SetFileRowsSelected(const std::vector<int>& rows, bool select) = 0;

    // Refilling: the file list from the tree's selected directory, the tree
    // from the drives; expanding or collapsing the tree's selected row.
    virtual void FillFileList() = 0;
    virtual void RefreshAllFolders() = 0;
    virtual void ToggleNode() = 0;

    // The panes (nullptr before the window is set up), and the tree's rows
    // as the tree model edits them.
    virtual TListBox* TreePane() const = 0;
    virtual TListBox* FilePane() const = 0;
    virtual TreeRows& TreeRowsOf() = 0;
    // Both panes pass their mouse moves on while it is 1.
    virtual void SetDragTracking(LONG fTracking) = 0;

    // Where the handlers show passing texts; the main window's own status
    // text comes back at its next paint.
    virtual TTextGadget* StatusGadget() const = 0;
    // Sets or clears the check mark of a menu item of the frame.
    virtual void SetMenuCheck(USHORT id, bool checked) = 0;

    // The drag handling's own state, the client area's geometry, and the
    // new width of the tree pane after a splitter drag (the panes are laid
    // out again for the current client size).
    virtual DRAGSTATE& DragState() = 0;
    virtual const LAYOUTVALUES& Layout() const = 0;
    virtual void SetTreePaneWidth(LONG cx) = 0;
    virtual const DRAWTOOLS& Tools() const = 0;

    // The confirmation switches, kept for the whole run: each operation
    // takes a copy of them when it starts.
    virtual CONFIRMFLAGS& Confirmation() = 0;

protected:
    DMainWindow() = default;
    ~DMainWindow() = default;
    DMainWindow(const DMainWindow&) = delete;
    DMainWindow& operator=(const DMainWindow&) = delete;
};
