#include "dnd/internaldrag.h"

#include "dnd/dragout.h"
#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/dprogressdlg.h"
#include "fileops/filechange.h"
#include "fileops/leftout.h"
#include "fileops/oplists.h"
#include "fileops/opprogress.h"
#include "fileops/safety.h"
#include "mainwnd/dmainwnd.h"
#include "mainwnd/lbhittest.h"
#include "model/treemodel.h"
#include "platform/drag/pmdrag.h"
#include "platform/pm/pmptr.h"
#include "platform/toolkit/tlistbox.h"
#include "platform/toolkit/ttextgadget.h"
#include "resources/cmids.h"

int bCopyFiles = 0;
int bSizePointerShown = 0;
RECTL rclTrackingBar{-1, -1, -1, -1};

namespace {

constexpr ULONG ID_PTR_MOVE = 2100;
constexpr ULONG ID_PTR_COPY = 2200;
constexpr RECTL NO_RECT{-1, -1, -1, -1};

bool InRect(const RECTL& rcl, LONG x, LONG y)
{
    return x >= rcl.xLeft && x < rcl.xRight && y >= rcl.yTop && y < rcl.yBottom;
}

bool IsNone(const RECTL& rcl)
{
    return rcl.xLeft == -1 && rcl.yTop == -1 && rcl.xRight == -1 && rcl.yBottom == -1;
}

void ShowPointer(LONG iptr)
{
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, iptr, false));
}

// The program's drag pointers, loaded at first use and kept for the run.
void ShowDragPointer(bool copy)
{
    static HPOINTER hptrMove = WinLoadPointer(HWND_DESKTOP, 0, ID_PTR_MOVE);
    static HPOINTER hptrCopy = WinLoadPointer(HWND_DESKTOP, 0, ID_PTR_COPY);
    WinSetPointer(HWND_DESKTOP, copy ? hptrCopy : hptrMove);
}

POINTL PointerIn(HWND hwnd)
{
    POINTL ptl;
    WinQueryPointerPos(HWND_DESKTOP, &ptl);
    WinMapWindowPoints(HWND_DESKTOP, hwnd, &ptl, 1);
    return ptl;
}

void SetStatus(DMainWindow& win, const std::string& text)
{
    if (win.StatusGadget())
        win.StatusGadget()->SetText(text);
}

void Tell(DMainWindow& win, const char* text, const char* caption, ULONG icon)
{
    WinMessageBox(HWND_DESKTOP, win.HWindow(), text, caption, 0, MB_OK | icon);
}

// The splitter's tracking bar, a filled black box in the invert mix: drawn
// a second time it is gone.
void DrawTrackingBar(DMainWindow& win)
{
    HPS hps = WinGetPS(win.HWindow());
    GpiSetMix(hps, FM_INVERT);
    const LINEBUNDLE pen{RGB_BLACK, LINETYPE_SOLID, 1};
    const AREABUNDLE brush{RGB_BLACK, PATSYM_SOLID};
    GpiSetAttrs(hps, PRIM_LINE, LBB_COLOR | LBB_TYPE | LBB_WIDTH, 0, &pen);
    GpiSetAttrs(hps, PRIM_AREA, ABB_COLOR | ABB_SYMBOL, 0, &brush);
    const POINTL from{rclTrackingBar.xLeft, rclTrackingBar.yTop};
    const POINTL to{rclTrackingBar.xRight, rclTrackingBar.yBottom};
    GpiMove(hps, &from);
    GpiBox(hps, DRO_OUTLINEFILL, &to, 0, 0);
    WinReleasePS(hps);
}

void SetTrackingBar(const LAYOUTVALUES& layout, LONG x)
{
    rclTrackingBar = {x - 3, layout.rclSplitter.yTop, x + 6 * layout.cxBorder, layout.rclSplitter.yBottom};
}

LONG ClampBarX(const LAYOUTVALUES& layout, LONG x)
{
    const LONG low = layout.cyTitleBar;
    const LONG high = layout.cxClient - 2 * layout.cyTitleBar;
    return x < low ? low : (x > high ? high : x);
}

// The outline of a tree row in the drag pen, hollow, in the invert mix.
void DrawHighlight(DMainWindow& win, const RECTL& rcl)
{
    HPS hps = WinGetPS(win.TreePane()->GetHandle());
    GpiSetMix(hps, FM_INVERT);
    const AREABUNDLE hollow{RGB_BLACK, PATSYM_NOSHADE};
    GpiSetAttrs(hps, PRIM_LINE, LBB_COLOR | LBB_TYPE | LBB_WIDTH, 0, &win.Tools().lbDragPen);
    GpiSetAttrs(hps, PRIM_AREA, ABB_COLOR | ABB_SYMBOL, 0, &hollow);
    // The row's right and bottom edges lie outside it; boxes include both
    // corners.
    const POINTL from{rcl.xLeft, rcl.yTop};
    const POINTL to{rcl.xRight - 1, rcl.yBottom - 1};
    GpiMove(hps, &from);
    GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
    WinReleasePS(hps);
}

void EraseHighlight(DMainWindow& win)
{
    DRAGSTATE& drag = win.DragState();
    if (!IsNone(drag.rclDrag))
        DrawHighlight(win, drag.rclDrag);
    drag.rclDrag = NO_RECT;
}

POINTL PointerInTree(DMainWindow& win)
{
    POINTL ptl;
    WinQueryPointerPos(HWND_DESKTOP, &ptl);
    const QPoint pt = win.TreePane()->MapToClient(QPoint(ptl.x, ptl.y));
    return POINTL{pt.x(), pt.y()};
}

// Press on the expander box of a tree row: select the row and expand or
// collapse it.
void PressOnTree(DMainWindow& win)
{
    TListBox* tree = win.TreePane();
    const POINTL pt = PointerInTree(win);
    const int top = tree->GetTopIndex();
    for (int row = top, k = 0; row < tree->GetCount(); ++row, ++k) {
        const TREENODE* node = win.TreeRowsOf().NodeAt(row);
        if (!node || node->expansionState == NODE_NO_CHILDREN)
            continue;
        const LONG c = node->level <= 1 ? 9 : 9 + 20 * (node->level - 1);
        const LONG ym = DMainWindow::ROW_HEIGHT * k + 9;
        if (InRect(RECTL{c - 4, ym - 4, c + 7, ym + 7}, pt.x, pt.y)) {
            tree->SetSelIndex(row);
            win.ToggleNode();
            return;
        }
    }
}

// The pointer has left the main window during a file drag: the selection
// goes on as a platform drag, to other applications.
void HandOver(DMainWindow& win)
{
    EraseHighlight(win);
    DRAGSTATE& drag = win.DragState();
    drag.nDragTargetRow = -1;
    const LONG nSelected = win.CollectSelection();
    if (nSelected == 0)
        return;
    // The other application is handed paths: they must still name what
    // the list shows.
    const HHELD hListed = win.HoldListedDirectory();
    if (!hListed)
        return;
    OPLISTS lists;
    const ULONG files = BuildOperationListsAt(lists, SelectionList, hListed, szViewMask);
    ClearOperationLists(lists);
    if (files == 0) {
        Tell(win, "Select some files first!", "No Files Selected", MB_ICONEXCLAMATION);
        return;
    }
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    const DRAWTOOLS& tools = win.Tools();
    const bool dropped = DragFilesOut(nullptr, win.HWindow(), static_cast<ULONG>(nSelected), tools.hptrFile,
                                      tools.hptrFolder, tools.hptrMultFile, win.CurrentDir());
    // Qt's drag ends at the release of the button, dropped or not, and takes
    // that release for itself: no release handling follows. The drag ends
    // here as a release would end it; otherwise the button mark and the
    // panes' tracking stayed set, so that the next press of the other
    // button started a file drag, and with the button up the next move out
    // of the window would start a drag that no button holds.
    const bool buttonHeld = WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) || WinGetKeyState(HWND_DESKTOP, VK_BUTTON2);
    if (dropped || !buttonHeld) {
        drag.bFileDrag = 0;
        drag.bButton2Drag = 0;
        HitTestArray.Clear();
        win.SetDragTracking(0);
        if (dropped)
            win.FillFileList();
        ShowPointer(SPTR_ARROW);
        return;
    }
    WinSetCapture(HWND_DESKTOP, win.HWindow());
}

// What a drop on a tree row does once its target is known, on the
// operation's worker thread: the lists, the operation's question, the
// engine. 1 when the operation ran (the file list is refilled), else 0.
int PerformTreeDrop(FILECHANGE& drop)
{
    FILEOPBLOCK& op = drop.op;
    ASKER& asker = *op.pAsker;
    OPPROGRESS& progress = *op.pProgress;
    const bool copy = op.nFileOp == CM_COPY;
    OPLISTS& lists = op.lists;
    lists.pfCancel = &progress.fCancel;
    progress.SetLine("Computing total size...");
    std::vector<FILEENTRY*> selection;
    for (FILEENTRY& entry : drop.selection)
        selection.push_back(&entry);
    // A move that asks no question needs no count: what it renames whole is
    // never read.
    const bool bDefer = !copy && !DropMoveQuestionDue(op.confirm);
    const ULONG files = BuildChangeLists(drop, selection, drop.viewMask, bDefer);
    progress.SetLine("");
    if (progress.Cancelled() || !AskAboutLeftOut(asker, lists))
        return 0;
    if (files == 0) {
        Ask(asker, "Select some files first!", "No Files Selected", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if ((copy ? CopyQuestionDue(op.confirm) : DropMoveQuestionDue(op.confirm))
        && Ask(asker, CopyMoveQuestionText(!copy, files, lists.OpTotalBytes, op.targetDir),
               CopyMoveQuestionCaption(!copy), MB_YESNOCANCEL)
               != MBID_YES)
        return 0;
    // Cancel in the progress window stops it without a failure to tell.
    if (!CopyMoveTree(op) && !progress.Cancelled())
        Ask(asker, copy ? "Can't copy files!" : "Can't move files!", "File Operation Failed", MB_OK | MB_ICONHAND);
    progress.SetLine("");
    return 1;
}

// The release of a file drag over a row of the tree.
bool DropOnTree(DMainWindow& win)
{
    const LONG nTargetRow = win.DragState().nDragTargetRow;
    if (nTargetRow == -1)
        return false;
    std::string target;
    if (!NodePath(win.TreeRowsOf(), nTargetRow, &target) || target.empty())
        return false;
    if (win.CollectSelection() == 0)
        return false;
    HHELD hListed = win.HoldListedDirectory();
    if (!hListed)
        return false;
    const bool copy = bCopyFiles != 0;
    // Names from the disk compare exactly: "Sub" and "SUB" are two
    // directories, and a linked directory is the one it points to.
    if (target == win.CurrentDir() || IsSameDirectory(target, win.CurrentDir())) {
        Tell(win, "Source and target directories are the same.",
             copy ? "Can't Copy Files" : "Can't Move Files", MB_ICONEXCLAMATION);
        return false;
    }
    const std::size_t star = target.find("*.*");
    if (star != std::string::npos)
        target.erase(star == 0 ? 0 : star - 1);

    // The rest runs on the operation's worker thread, in a progress window
    // that holds the main window's input meanwhile; the main window owns
    // the boxes.
    FILECHANGE drop;
    drop.op.nFileOp = copy ? CM_COPY : CM_MOVE;
    drop.op.sourceDir = win.CurrentDir();
    drop.hSourceDir = std::move(hListed);
    drop.op.targetDir = target;
    drop.op.confirm = win.Confirmation();
    for (const FILEENTRY* entry : SelectionList)
        drop.selection.push_back(*entry);
    drop.viewMask = szViewMask;
    DProgressDlg progress(&win.Window(), copy ? "Copy" : "Move", win.HWindow(), win.StatusGadget(),
                          [&drop](ASKER& asker, OPPROGRESS& line) {
                              drop.op.pAsker = &asker;
                              drop.op.pProgress = &line;
                              return PerformTreeDrop(drop);
                          });
    const bool ran = progress.Execute() == 1;
    SetStatus(win, "");
    return ran;
}

}  // namespace

void DragButtonDownHandling(DMainWindow& win, const POINTL& ptl, USHORT fsKeys)
{
    const LAYOUTVALUES& layout = win.Layout();
    DRAGSTATE& drag = win.DragState();
    if (InRect(layout.rclSplitter, ptl.x, ptl.y)) {
        WinSetCapture(HWND_DESKTOP, win.HWindow());
        drag.bSplitterDrag = 1;
        bSizePointerShown = 0;
        SetTrackingBar(layout, ClampBarX(layout, ptl.x));
        DrawTrackingBar(win);
        return;
    }

    const POINTL pt = PointerIn(win.HWindow());
    const LONG nSelected = win.CountSelectedFiles();

    if (nSelected > 0 && InRect(layout.rclFilePane, pt.x, pt.y)) {
        if (drag.bButton2Drag == 0) {
            drag.bButton2Drag = 2;
            win.SetDragTracking(1);
        }
        // With the option off only button 2 drags, with it on only button 1.
        if ((bDragLeftButton == 1 && drag.bButton2Drag == 1) || (bDragLeftButton == 0 && drag.bButton2Drag == 2)) {
            drag.bButton2Drag = 0;
            return;
        }
        bCopyFiles = (fsKeys & KC_CTRL) ? 1 : 0;
        WinSetCapture(HWND_DESKTOP, win.HWindow());
        drag.bFileDrag = 1;
        HitTestArray.Fill(*win.TreePane());
        drag.nDragTargetRow = -1;
        drag.rclDrag = NO_RECT;
        return;
    }

    if (InRect(layout.rclTreePane, pt.x, pt.y))
        PressOnTree(win);
}

void DragMouseMoveHandling(DMainWindow& win, const POINTL& ptl, USHORT fsKeys)
{
    const LAYOUTVALUES& layout = win.Layout();
    DRAGSTATE& drag = win.DragState();
    if (!drag.bFileDrag) {
        const bool inSplitter = InRect(layout.rclSplitter, ptl.x, ptl.y);
        // Once a splitter press has started, the bar follows every move: the
        // first move after the press may already lie outside the zone.
        if (!bSizePointerShown && !drag.bSplitterDrag) {
            if (inSplitter) {
                ShowPointer(SPTR_SIZEWE);
                bSizePointerShown = 1;
            }
        } else if (drag.bSplitterDrag) {
            ShowPointer(SPTR_SIZEWE);
            DrawTrackingBar(win);
            const LONG x = PointerIn(win.HWindow()).x < 0 ? layout.cyTitleBar : ClampBarX(layout, ptl.x);
            SetTrackingBar(layout, x);
            DrawTrackingBar(win);
        } else if (inSplitter) {
            ShowPointer(SPTR_SIZEWE);
        } else {
            ShowPointer(SPTR_ARROW);
            bSizePointerShown = 0;
        }
        return;
    }

    bCopyFiles = (fsKeys & KC_CTRL) ? 1 : 0;
    const POINTL pt = PointerIn(win.HWindow());
    RECTL rclMain;
    WinQueryWindowRect(win.HWindow(), &rclMain);
    if (!InRect(rclMain, pt.x, pt.y)) {
        HandOver(win);
        return;
    }

    ShowDragPointer(bCopyFiles != 0);
    drag.nDragTargetRow = -1;
    EraseHighlight(win);
    const POINTL ptTree = PointerInTree(win);
    if (const LBHITTEST* hit = HitTestArray.Find(ptTree.x, ptTree.y)) {
        drag.rclDrag = {hit->left, hit->top, hit->right, hit->bottom};
        DrawHighlight(win, drag.rclDrag);
        drag.nDragTargetRow = hit->nIndex;
    }
}

void DragButtonUpHandling(DMainWindow& win, const POINTL&, USHORT)
{
    DRAGSTATE& drag = win.DragState();
    if (drag.bSplitterDrag) {
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        drag.bSplitterDrag = 0;
        bSizePointerShown = 0;
        DrawTrackingBar(win);
        win.SetTreePaneWidth(rclTrackingBar.xLeft + 5);
    } else if (drag.bFileDrag) {
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        ShowPointer(SPTR_ARROW);
        drag.bFileDrag = 0;
        HitTestArray.Clear();
        const bool ran = DropOnTree(win);
        EraseHighlight(win);
        drag.nDragTargetRow = -1;
        if (ran)
            win.FillFileList();
    } else {
        drag.bSplitterDrag = 0;
        bSizePointerShown = 0;
    }
    drag.bButton2Drag = 0;
}
