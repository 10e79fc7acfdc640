// The main window: the client window of the frame. It holds the directory
// tree (IDC_TREE) on the left and the file list (IDC_FILES) on the right,
// draws the captions above them and every row inside them, and owns the
// view settings, the drawing tools, the layout and the drag state.
//
// The work is split by concern: dframe.cpp (state, set-up, teardown),
// treepane.cpp, filepane.cpp, commands.cpp (routing, enable rules,
// handlers), commands_routed.cpp (handlers other subsystems fill in),
// rowpaint.cpp and framepaint.cpp (painting, layout).
#pragma once

#include <string>
#include <vector>

#include "model/fileentry.h"
#include "model/treemodel.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmptr.h"
#include "platform/toolkit/tlistbox.h"
#include "platform/toolkit/twindow.h"
#include "ui/customlistbox.h"
#include "ui/panelayout.h"

class TDecoratedFrame;
class TStatusBar;
class TTextGadget;

// Program-wide settings and references.
extern std::string szViewMask;    // files the list shows: "*.*"
extern std::string szSelectMask;  // last pattern of Select Files: "*.*"
extern int bShowHiddenSystem;     // hidden and system entries listed: 0
extern int bDragLeftButton;       // drags start with button 1 (else 2): 0
class DFrame;
extern DFrame* pMainWindow;

// Posted by the start-up when the command line names a directory (mp1: a
// std::string that lives as long as the run).
constexpr ULONG WM_OPENSTARTDIR = WM_USER + 9;
extern TStatusBar* pStatusBar;
extern TTextGadget* pStatusTextGadget;
// The selected entries of the file list in list order, rebuilt by
// CollectSelection before each command that acts on them. Points into the
// rows; owns nothing.
extern std::vector<FILEENTRY*> SelectionList;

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

class DFrame : public TWindow, public TListBoxOwner, public CustomListBoxParent {
public:
    static constexpr int ROW_HEIGHT = 18;

    DFrame(TWindow* parent = nullptr, const char* title = nullptr);
    ~DFrame() override;

    // Given by the start-up once the frame and its status bar exist.
    void SetStatusGadget(TTextGadget* gadget) { pStatusGadget = gadget; }
    void SetFrame(TDecoratedFrame* frame) { pFrame = frame; }

    // ---- tree pane
    void FillFileList();
    void ToggleNode();
    void RefreshAllFolders();
    // The directory named on the command line (a Linux path, absolute, or a
    // drive path): its drive expanded down to it, the directory selected and
    // listed. One that is not there, or hidden from the tree, is a message
    // box; a hidden one lists its nearest shown ancestor.
    void OpenStartDirectory(const std::string& szDir);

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
    LONG CollectSelection();
    LONG ItemUnderPointer();
    void DrawFileCaption(const std::string* text = nullptr);
    void ResortFileRows(LONG newKey);
    // Selects or deselects many file rows in one go (Select All, Select
    // Files): each change still reaches the selection notification, but the
    // status text is shown once, at the end.
    void SetFileRowsSelected(const std::vector<int>& rows, bool select);

    // ---- painting
    int DrawImage(HPS hps, LONG index, LONG x, LONG y, bool selectImageBrush);

    // ---- what the other parts of the program read and change
    CustomListBox* TreePane() const { return pTreeLB; }
    CustomListBox* FilePane() const { return pFilesLB; }
    TreePaneRows& TreeRowsOf() { return treeRows; }
    TDecoratedFrame* Frame() const { return pFrame; }
    TTextGadget* StatusGadget() const { return pStatusGadget; }

    // View settings.
    int bShowSize = 1;
    int bShowDate = 1;
    int bShowAttributes = 1;
    LONG nSortKey = 0;
    LONG nCheckedSortItem = 306;

    // Current state.
    std::string szCurrentDir;
    LONG nSelectedFiles = 0;
    int bFileListEmpty = 0;
    LONG nRowToOpen = -1;
    HWND hwndMenu = nullptr;
    std::string strTreeCaption;
    std::string strFileCaption;
    std::string strStatusText;

    // Layout.
    LONG cxBorder = 0;
    LONG cyTitleBar = 0;
    LONG cxClient = 0;
    LONG cyClient = 0;
    LONG cxTreePane = 0;
    PANELAYOUT layout{};
    LONG cxNameColumn = 0;
    LONG cxSizeColumn = 0;
    LONG cxDateColumn = 0;
    LONG cxAttrStep = 0;

    // Drag state (the drag handling reads and changes it).
    RECTL rclDrag{-1, -1, -1, -1};
    int bButton2Drag = 0;
    int bSplitterDrag = 0;
    int bFileDrag = 0;
    LONG nDragTargetRow = -1;
    HPOINTER hptrFile = nullptr;
    HPOINTER hptrFolder = nullptr;
    HPOINTER hptrMultFile = nullptr;

    // Drawing tools.
    HBITMAP ahbmImages[11] = {};  // indexed 1..10
    bool bImageSurface = false;
    HFONT hfontCaption = nullptr;
    HFONT hfontList = nullptr;
    FATTRS fatCaption;
    FATTRS fatList;
    LINEBUNDLE lbLinePen;
    LINEBUNDLE lbBoxPen;
    LINEBUNDLE lbDragPen;
    AREABUNDLE abImageBrush;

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
    bool LbVirtualKey(int id, USHORT vk) override;
    // Mouse events over a pane are the main window's own mouse events.
    void PaneMouseMove(int idPane, const POINTL& ptl, USHORT fsKeys) override;
    void PaneButtonDown(int idPane, int button, const POINTL& ptl, USHORT fsKeys) override;
    void PaneButtonUp(int idPane, int button, const POINTL& ptl, USHORT fsKeys) override;

private:
    void LayoutPanes(LONG cx, LONG cy);
    // Left and Right on the tree's selected row; true when used.
    bool TreeCursorKey(USHORT vk);
    bool DrawTreeRow(OWNERITEM& item);
    bool DrawFileRow(OWNERITEM& item);
    void MeasureColumns(HPS hps);
    void DrawCaption(HPS hps, const std::string& text, const RECTL& rcl);
    void SetMenuCheck(USHORT id, bool checked);
    void ShowStatusText(const std::string& text);
    // The common part of both AddListViewItem forms: the row holding pData,
    // or -1 after telling the user the pane is full.
    int InsertListViewRow(CustomListBox* pLB, void* pData, int position);

    // Command handlers of this window.
    void CmExit();
    void CmSelectAll(bool select);
    void CmViewName();
    void CmViewAllDetails();
    void CmSort(USHORT id, LONG key);
    void CmDragLeftButton();
    void CmAbout();

    // Handlers of the commands and events that other subsystems implement
    // (commands_routed.cpp): each is reached from the routing table.
    void OpenEntry();
    void CmMove();
    void CmCopy();
    void CmDelete();
    void CmProperties();
    void CmRun();
    void CmAssociate();
    void CmCreateDir();
    void CmSelectFiles();
    void CmViewPartialDetails();
    void CmShowFileTypes();
    void CmConfirmation();
    void DragButtonDown(int button, const POINTL& ptl, USHORT fsKeys);
    void DragButtonUp(int button, const POINTL& ptl, USHORT fsKeys);
    void DragMouseMove(const POINTL& ptl, USHORT fsKeys);
    MRESULT DragFromOtherApp(ULONG msg, MPARAM mp1, MPARAM mp2);

    TTextGadget* pStatusGadget = nullptr;
    TDecoratedFrame* pFrame = nullptr;
    CustomListBox* pTreeLB = nullptr;
    CustomListBox* pFilesLB = nullptr;
    TreePaneRows treeRows{*this};

    // The selection as last counted, kept up to date row by row so that
    // selecting every row in turn costs one step per row.
    LONG nCountedSel = 0;
    ULONGLONG cbCountedSel = 0;
    bool bBatchSelection = false;  // Select All / Clear Selections running
};
