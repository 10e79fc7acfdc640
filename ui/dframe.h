// The main window: the client window of the frame. It holds the directory
// tree (IDC_TREE) on the left and the file list (IDC_FILES) on the right,
// draws the captions above them and every row inside them, and owns the
// view settings, the drawing tools, the layout and the drag state.
//
// The work is split by concern: dframe.cpp (state, set-up, teardown),
// treepane.cpp, filepane.cpp, commands.cpp (routing, enable rules,
// handlers), openentry.cpp, rowpaint.cpp and framepaint.cpp (painting,
// layout). The commands and events that other folders carry out reach
// them through the routing table, which the program fills.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileops/confirm.h"
#include "mainwnd/dmainwnd.h"
#include "mainwnd/routing.h"
#include "model/fileentry.h"
#include "model/listdir.h"
#include "model/treemodel.h"
#include "platform/toolkit/tlistbox.h"
#include "platform/toolkit/twindow.h"
#include "ui/customlistbox.h"
#include "ui/panestate.h"

class DirectoryWatch;
class TDecoratedFrame;
class TStatusBar;
class TTextGadget;

// Program-wide references.
class DFrame;
extern DFrame* pMainWindow;
extern TStatusBar* pStatusBar;
extern TTextGadget* pStatusTextGadget;

// Posted by the start-up with the directory to show first (mp1: a
// std::string that lives as long as the run): the one the command line
// names, or else the user's home directory (mp2: 1), which is shown where
// it can be and else left out without a word.
constexpr ULONG WM_OPENSTARTDIR = WM_USER + 9;
// Posted when the window is made, so that the box naming the mounts left
// without a drive letter shows over the window.
constexpr ULONG WM_NAMEUNLETTERED = WM_USER + 10;

// The tree pane as the tree model sees it: rows carry heap TREENODEs.
class TreePaneRows final : public TreeRows {
public:
    explicit TreePaneRows(DFrame& frame) : frame_(frame) {}
    int RowCount() const override;
    TREENODE* NodeAt(int row) const override;
    int SelectedRow() const override;
    int InsertNode(const TREENODE& prepared, int pos) override;
    void RemoveRow(int row) override;
    void RemoveAllRows() override;
    void Invalidate() override;

private:
    DFrame& frame_;
};

class DFrame final : public TWindow,
                     public DMainWindow,
                     public TListBoxOwner,
                     public CustomListBoxParent {
public:
    DFrame(TWindow* parent = nullptr, const char* title = nullptr);
    ~DFrame() override;

    // Given by the start-up once the frame and its status bar exist.
    void SetStatusGadget(TTextGadget* gadget) { pStatusGadget = gadget; }
    void SetFrame(TDecoratedFrame* frame) { pFrame = frame; }
    // The commands, messages and mouse handling that other folders carry
    // out; the start-up fills it before the window is created.
    ROUTINGTABLE& Routes() { return routes; }

    using TWindow::HWindow;

    // ---- tree pane
    void FillFileList() override;
    void ToggleNode() override;
    void RefreshAllFolders() override;
    // The directory named on the command line (a Linux path, absolute, or a
    // drive path): its drive expanded down to it, the directory selected and
    // listed. One that is not there, or hidden from the tree, is a message
    // box; a hidden one lists its nearest shown ancestor. bQuiet: no box,
    // and nothing selected for a directory that is not there.
    void OpenStartDirectory(const std::string& szDir, bool bQuiet = false);
    // Names in one box the mounts that got no drive letter (all 26 taken)
    // and were not named before: at the start, and after F5.
    void NameMountsWithoutLetter();
    // ---- what the panes show, across a re-read of their rows
    // The expanded rows from first up to last (-1: the end of the tree),
    // the selected one and the first visible one.
    TREEVIEW SaveTreeView(int first = 0, int last = -1) const;
    // Expands the rows again that still exist and scrolls to the first
    // visible one. The selection is the caller's.
    void RestoreTreeView(const TREEVIEW& shown);
    FILEVIEW SaveFileView() const;
    void RestoreFileView(const FILEVIEW& shown);

    // ---- watched directories
    // The directories the panes show are watched: the listed one and every
    // expanded tree row's. Called whenever they change.
    void WatchShownDirectories();
    // The watch's handler: the tree rows and the listing of the directories
    // in which something changed are read again, the view kept. False
    // (try later) while a drag is on: its rows must stay.
    bool DirectoriesChanged(const std::vector<std::string>& dirs);
    // Lists the file list's directory again, with cursor, selection and
    // scroll position on the same names.
    void RelistFiles();
    // Reads the subdirectories of the expanded row again, keeping what is
    // expanded and selected below it.
    void RereadTreeRow(int row);
    // How often a change on disk re-listed the file list (tests and the
    // benchmark count them).
    ULONG nRelists = 0;
    const DirectoryWatch* Watch() const { return pWatch.get(); }

    // ---- file pane and status text
    bool FillFileRows(const std::string& path, const std::string& mask, bool includeHiddenSystem,
                      LONG sortKey);
    void ClearFileRows();
    // Adds a row to either pane at position (LIT_END: at the end); the row
    // index, or -1 when the pane refused it (the user has been told). The
    // tree form inserts a heap copy of the node; the file form the record
    // itself, which the row then owns.
    int AddListViewItem(CustomListBox* pLB, const TREENODE& node, int position);
    int AddListViewItem(CustomListBox* pLB, FILEENTRY* pEntry, int position);
    void UpdateSelectionStatus(int changedRow = -1);
    LONG CollectSelection() override;
    LONG CountSelectedFiles() override;
    LONG ItemUnderPointer();
    void DrawFileCaption(const std::string* text = nullptr);
    void ResortFileRows(LONG newKey);
    // Selects or deselects many file rows in one go (Select All, Select
    // Files): each change still reaches the selection notification, but the
    // status text is shown once, at the end.
    void SetFileRowsSelected(const std::vector<int>& rows, bool select) override;

    // ---- painting
    int DrawImage(HPS hps, LONG index, LONG x, LONG y, bool selectImageBrush);

    // ---- what the other parts of the program read and change
    CustomListBox* TreePane() const override { return pTreeLB; }
    CustomListBox* FilePane() const override { return pFilesLB; }
    TreePaneRows& TreeRowsOf() override { return treeRows; }
    TDecoratedFrame* Frame() const { return pFrame; }
    TTextGadget* StatusGadget() const override { return pStatusGadget; }
    void SetMenuCheck(USHORT id, bool checked) override;
    void SetDragTracking(LONG fTracking) override;
    void SetTreePaneWidth(LONG cx) override;
    TWindow& Window() override { return *this; }
    const std::string& CurrentDir() const override { return current.szCurrentDir; }
    bool FileListEmpty() const override { return current.bFileListEmpty != 0; }
    HHELD HoldListedDirectory() override;
    VIEWSETTINGS& View() override { return view; }
    DRAGSTATE& DragState() override { return drag; }
    const LAYOUTVALUES& Layout() const override { return layout; }
    const DRAWTOOLS& Tools() const override { return tools; }
    CONFIRMFLAGS& Confirmation() override { return confirm; }

    // ---- the state, by concern (mainwnd/framestate.h); the other folders
    // reach it through DMainWindow alone
    VIEWSETTINGS view;
    CURRENTSTATE current;
    LAYOUTVALUES layout;
    DRAGSTATE drag;
    DRAWTOOLS tools;
    CONFIRMFLAGS confirm;  // the defaults at every start, never stored

    MRESULT WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2) override;

protected:
    void SetupWindow() override;
    void EvCommand(USHORT id) override;
    void EvCommandEnable(TCommandEnabler& ce) override;
    void Paint(HPS hps, const RECTL& rclUpdate) override;
    void EvSize(LONG cx, LONG cy) override;
    void EvButtonDown(int button, const POINTL& ptl, USHORT fsKeys) override;
    void EvButtonUp(int button, const POINTL& ptl, USHORT fsKeys) override;
    void EvMouseMove(const POINTL& ptl, USHORT fsKeys) override;

    // Pane notifications and owner drawing.
    void LbNotify(int id, int code, int row) override;
    int LbMeasureItem(int id) override;
    bool LbDrawItem(int id, OWNERITEM& item) override;
    const std::string* LbItemName(int id, int row) override;
    void LbItemInfo(int id, int row, LBITEMINFO& info) override;
    bool LbVirtualKey(int id, USHORT vk) override;
    void LbFocus(int id, bool fFocus) override;
    void LbContextMenu(int id, int row) override;
    // Mouse events over a pane are the main window's own mouse events.
    void PaneMouseMove(int idPane, const POINTL& ptl, USHORT fsKeys) override;
    void PaneButtonDown(int idPane, int button, const POINTL& ptl, USHORT fsKeys) override;
    void PaneButtonUp(int idPane, int button, const POINTL& ptl, USHORT fsKeys) override;

private:
    void LayoutPanes(LONG cx, LONG cy);
    // Left and Right on the tree's selected row; true when used.
    bool TreeCursorKey(USHORT vk);
    // The row of the parent directory of the tree's row, -1 for a drive.
    int ParentRow(int row) const;
    // Backspace in either pane: the parent of the listed directory is
    // selected and listed, with the cursor on the directory left.
    void SelectParentDirectory();
    // A dotted frame round the pane that has the keyboard focus.
    void DrawFocusMark(HPS hps);
    // The pop-up menu of a pane for its row (-1: none) at ptl, in the main
    // window's client coordinates. A file row that is not selected becomes
    // the selection alone (no row: nothing is selected); a tree row is
    // selected, which lists it. The items are the File pull-down's commands.
    void PopupMenu(int idPane, int row, const POINTL& ptl);
    // The release of button 2 over a pane (or over the window that captured
    // it for a file drag): the menu opens when the pointer has not moved
    // since the press, otherwise it was a drag.
    void RightButtonReleased();
    bool DrawTreeRow(OWNERITEM& item);
    bool DrawFileRow(OWNERITEM& item);
    std::string FileRowDetails(const FILEENTRY& entry) const;
    void MeasureColumns(HPS hps);
    void DrawCaption(HPS hps, const std::string& text, const RECTL& rcl);
    void ShowStatusText(const std::string& text);
    // The common part of both AddListViewItem forms: the row holding pData,
    // or -1 after telling the user the pane is full.
    int InsertListViewRow(CustomListBox* pLB, void* pData, int position);
    // The handler the routing table holds for msg, if any.
    bool RouteMessage(ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* pResult);

    // Command handlers of this window.
    void OpenEntry();
    void CmExit();
    void CmSelectAll(bool select);
    void CmViewName();
    void CmViewAllDetails();
    void CmSort(USHORT id, LONG key);
    void CmDragLeftButton();
    void CmViewTypeIcons();
    void CmAbout();

    TTextGadget* pStatusGadget = nullptr;
    TDecoratedFrame* pFrame = nullptr;
    CustomListBox* pTreeLB = nullptr;
    CustomListBox* pFilesLB = nullptr;
    TreePaneRows treeRows{*this};
    ROUTINGTABLE routes;
    // The records the file rows point at, one list per fill, let go of
    // together when the rows go.
    std::vector<FILEENTRYLIST> fileRecords;
    // The directory the rows were read from, whatever its path leads to
    // now (not valid while the list shows nothing read).
    DIRIDENTITY listedDir;

    // The selection as last counted, kept up to date row by row so that
    // selecting every row in turn costs one step per row.
    LONG nCountedSel = 0;
    ULONGLONG cbCountedSel = 0;
    bool bBatchSelection = false;  // Select All / Clear Selections running
    int idFocusPane = 0;           // the pane with the keyboard focus, 0: neither
    int idRightPress = 0;          // the pane button 2 was pressed over, 0: none
    POINTL ptlRightPress;          // where, on the screen
    // A tree row selected again after its rows were made anew: the file list
    // already shows it, and refilling it would lose its selection.
    bool bKeepFileList = false;
    std::unique_ptr<DirectoryWatch> pWatch;
};
