#include "dnd/internaldrag.h"

#include "dnd/dragout.h"
#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/fileopblock.h"
#include "fileops/leftout.h"
#include "fileops/oplists.h"
#include "fileops/safety.h"
#include "platform/drag/pmdrag.h"
#include "platform/pm/pmptr.h"
#include "platform/toolkit/ttextgadget.h"
#include "resources/cmids.h"
#include "ui/dframe.h"
#include "ui/lbhittest.h"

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

void SetStatus(DFrame& frame, const std::string& text)
{
    if (frame.StatusGadget())
        frame.StatusGadget()->SetText(text);
}

void Tell(DFrame& frame, const char* text, const char* caption, ULONG icon)
{
    WinMessageBox(HWND_DESKTOP, frame.HWindow(), text, caption, 0, MB_OK | icon);
}

// The splitter's tracking bar, a filled black box in the invert mix: drawn
// a second time it is gone.
void DrawTrackingBar(DFrame& frame)
{
    HPS hps = WinGetPS(frame.HWindow());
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

void SetTrackingBar(DFrame& frame, LONG x)
{
    rclTrackingBar = {x - 3, frame.layout.rclSplitter.yTop, x + 6 * frame.cxBorder,
                      frame.layout.rclSplitter.yBottom};
}

LONG ClampBarX(const DFrame& frame, LONG x)
{
    const LONG low = frame.cyTitleBar;
    const LONG high = frame.cxClient - 2 * frame.cyTitleBar;
    return x < low ? low : (x > high ? high : x);
}

// The outline of a tree row in the drag pen, hollow, in the invert mix.
void DrawHighlight(DFrame& frame, const RECTL& rcl)
{
    HPS hps = WinGetPS(frame.TreePane()->GetHandle());
    GpiSetMix(hps, FM_INVERT);
    const AREABUNDLE hollow{RGB_BLACK, PATSYM_NOSHADE};
    GpiSetAttrs(hps, PRIM_LINE, LBB_COLOR | LBB_TYPE | LBB_WIDTH, 0, &frame.lbDragPen);
    GpiSetAttrs(hps, PRIM_AREA, ABB_COLOR | ABB_SYMBOL, 0, &hollow);
    // The row's right and bottom edges lie outside it; boxes include both
    // corners.
    const POINTL from{rcl.xLeft, rcl.yTop};
    const POINTL to{rcl.xRight - 1, rcl.yBottom - 1};
    GpiMove(hps, &from);
    GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
    WinReleasePS(hps);
}

void EraseHighlight(DFrame& frame)
{
    if (!IsNone(frame.rclDrag))
        DrawHighlight(frame, frame.rclDrag);
    frame.rclDrag = NO_RECT;
}

POINTL PointerInTree(DFrame& frame)
{
    POINTL ptl;
    WinQueryPointerPos(HWND_DESKTOP, &ptl);
    const QPoint pt = frame.TreePane()->MapToClient(QPoint(ptl.x, ptl.y));
    return POINTL{pt.x(), pt.y()};
}

// Press on the expander box of a tree row: select the row and expand or
// collapse it.
void PressOnTree(DFrame& frame)
{
    CustomListBox* tree = frame.TreePane();
    const POINTL pt = PointerInTree(frame);
    const int top = tree->GetTopIndex();
    for (int row = top, k = 0; row < tree->GetCount(); ++row, ++k) {
        const TREENODE* node = frame.TreeRowsOf().NodeAt(row);
        if (!node || node->expansionState == NODE_NO_CHILDREN)
            continue;
        const LONG c = node->level <= 1 ? 9 : 9 + 20 * (node->level - 1);
        const LONG ym = DFrame::ROW_HEIGHT * k + 9;
        if (InRect(RECTL{c - 4, ym - 4, c + 7, ym + 7}, pt.x, pt.y)) {
            tree->SetSelIndex(row);
            frame.ToggleNode();
            return;
        }
    }
}

// The pointer has left the main window during a file drag: the selection
// goes on as a platform drag, to other applications.
void HandOver(DFrame& frame)
{
    EraseHighlight(frame);
    frame.nDragTargetRow = -1;
    if (frame.CollectSelection() == 0)
        return;
    const ULONG files = BuildOperationLists(SelectionList, frame.szCurrentDir, szViewMask, frame.szCurrentDir);
    ClearOperationLists();
    if (files == 0) {
        Tell(frame, "Select some files first!", "No Files Selected", MB_ICONEXCLAMATION);
        return;
    }
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    const bool dropped = DragFilesOut(nullptr, frame.HWindow(), static_cast<ULONG>(frame.nSelectedFiles),
                                      frame.hptrFile, frame.hptrFolder, frame.hptrMultFile, frame.szCurrentDir);
    // Qt's drag ends at the release of the button, dropped or not, and takes
    // that release for itself: no release handling follows. The drag ends
    // here as a release would end it; otherwise the button mark and the
    // panes' tracking stayed set, so that the next press of the other
    // button started a file drag, and with the button up the next move out
    // of the window would start a drag that no button holds.
    const bool buttonHeld = WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) || WinGetKeyState(HWND_DESKTOP, VK_BUTTON2);
    if (dropped || !buttonHeld) {
        frame.bFileDrag = 0;
        frame.bButton2Drag = 0;
        HitTestArray.Clear();
        frame.TreePane()->SetDragTracking(0);
        frame.FilePane()->SetDragTracking(0);
        if (dropped)
            frame.FillFileList();
        ShowPointer(SPTR_ARROW);
        return;
    }
    WinSetCapture(HWND_DESKTOP, frame.HWindow());
}

// The release of a file drag over a row of the tree.
bool DropOnTree(DFrame& frame)
{
    if (frame.nDragTargetRow == -1)
        return false;
    std::string target;
    if (!NodePath(frame.TreeRowsOf(), frame.nDragTargetRow, &target) || target.empty())
        return false;
    if (frame.CollectSelection() == 0)
        return false;
    const bool copy = bCopyFiles != 0;
    // Names from the disk compare exactly: "Sub" and "SUB" are two
    // directories, and a linked directory is the one it points to.
    if (target == frame.szCurrentDir || IsSameDirectory(target, frame.szCurrentDir)) {
        Tell(frame, "Source and target directories are the same.",
             copy ? "Can't Copy Files" : "Can't Move Files", MB_ICONEXCLAMATION);
        return false;
    }
    const std::size_t star = target.find("*.*");
    if (star != std::string::npos)
        target.erase(star == 0 ? 0 : star - 1);

    ShowPointer(SPTR_WAIT);
    SetStatus(frame, "Computing total size...");
    // A move that asks no question needs no count: what it renames whole is
    // never read.
    const bool bDefer = !copy && !DropMoveQuestionDue();
    const ULONG files = bDefer
        ? ULONG(BuildOperationListsDeferred(SelectionList, frame.szCurrentDir, szViewMask, frame.szCurrentDir))
        : BuildOperationLists(SelectionList, frame.szCurrentDir, szViewMask, frame.szCurrentDir);
    ShowPointer(SPTR_ARROW);
    SetStatus(frame, "");
    if (!AskAboutLeftOut(frame.HWindow())) {
        ClearOperationLists();
        return false;
    }
    if (files == 0) {
        Tell(frame, "Select some files first!", "No Files Selected", MB_ICONEXCLAMATION);
        ClearOperationLists();
        return false;
    }

    FILEOPBLOCK op;
    op.nFileOp = copy ? CM_COPY : CM_MOVE;
    op.pStatusGadget = frame.StatusGadget();
    op.hwndStatus = nullptr;
    op.hwndOwner = frame.HWindow();
    op.sourceDir = frame.szCurrentDir;
    op.targetDir = target;
    if (copy ? CopyQuestionDue() : DropMoveQuestionDue()) {
        const ULONG answer = WinMessageBox(HWND_DESKTOP, frame.HWindow(),
                                           CopyMoveQuestionText(!copy, files, OpTotalBytes, target),
                                           CopyMoveQuestionCaption(!copy), 0, MB_YESNOCANCEL);
        if (answer != MBID_YES) {
            ClearOperationLists();
            return false;
        }
    }
    if (!CopyMoveTree(op))
        Tell(frame, copy ? "Can't copy files!" : "Can't move files!", "File Operation Failed", MB_ICONHAND);
    ClearOperationLists();
    SetStatus(frame, "");
    return true;
}

}  // namespace

void DragButtonDownHandling(DFrame& frame, const POINTL& ptl, USHORT fsKeys)
{
    if (InRect(frame.layout.rclSplitter, ptl.x, ptl.y)) {
        WinSetCapture(HWND_DESKTOP, frame.HWindow());
        frame.bSplitterDrag = 1;
        bSizePointerShown = 0;
        SetTrackingBar(frame, ClampBarX(frame, ptl.x));
        DrawTrackingBar(frame);
        return;
    }

    const POINTL pt = PointerIn(frame.HWindow());
    frame.nSelectedFiles = frame.FilePane()->GetSelCount();

    if (frame.nSelectedFiles > 0 && InRect(frame.layout.rclFilePane, pt.x, pt.y)) {
        if (frame.bButton2Drag == 0) {
            frame.bButton2Drag = 2;
            frame.TreePane()->SetDragTracking(1);
            frame.FilePane()->SetDragTracking(1);
        }
        // With the option off only button 2 drags, with it on only button 1.
        if ((bDragLeftButton == 1 && frame.bButton2Drag == 1) || (bDragLeftButton == 0 && frame.bButton2Drag == 2)) {
            frame.bButton2Drag = 0;
            return;
        }
        bCopyFiles = (fsKeys & KC_CTRL) ? 1 : 0;
        WinSetCapture(HWND_DESKTOP, frame.HWindow());
        frame.bFileDrag = 1;
        HitTestArray.Fill(*frame.TreePane());
        frame.nDragTargetRow = -1;
        frame.rclDrag = NO_RECT;
        return;
    }

    if (InRect(frame.layout.rclTreePane, pt.x, pt.y))
        PressOnTree(frame);
}

void DragMouseMoveHandling(DFrame& frame, const POINTL& ptl, USHORT fsKeys)
{
    if (!frame.bFileDrag) {
        const bool inSplitter = InRect(frame.layout.rclSplitter, ptl.x, ptl.y);
        // Once a splitter press has started, the bar follows every move: the
        // first move after the press may already lie outside the zone.
        if (!bSizePointerShown && !frame.bSplitterDrag) {
            if (inSplitter) {
                ShowPointer(SPTR_SIZEWE);
                bSizePointerShown = 1;
            }
        } else if (frame.bSplitterDrag) {
            ShowPointer(SPTR_SIZEWE);
            DrawTrackingBar(frame);
            const LONG x = PointerIn(frame.HWindow()).x < 0 ? frame.cyTitleBar : ClampBarX(frame, ptl.x);
            SetTrackingBar(frame, x);
            DrawTrackingBar(frame);
        } else if (inSplitter) {
            ShowPointer(SPTR_SIZEWE);
        } else {
            ShowPointer(SPTR_ARROW);
            bSizePointerShown = 0;
        }
        return;
    }

    bCopyFiles = (fsKeys & KC_CTRL) ? 1 : 0;
    const POINTL pt = PointerIn(frame.HWindow());
    RECTL rclMain;
    WinQueryWindowRect(frame.HWindow(), &rclMain);
    if (!InRect(rclMain, pt.x, pt.y)) {
        HandOver(frame);
        return;
    }

    ShowDragPointer(bCopyFiles != 0);
    frame.nDragTargetRow = -1;
    EraseHighlight(frame);
    const POINTL ptTree = PointerInTree(frame);
    if (const LBHITTEST* hit = HitTestArray.Find(ptTree.x, ptTree.y)) {
        frame.rclDrag = {hit->left, hit->top, hit->right, hit->bottom};
        DrawHighlight(frame, frame.rclDrag);
        frame.nDragTargetRow = hit->nIndex;
    }
}

bool DragButtonUpHandling(DFrame& frame, const POINTL&, USHORT)
{
    bool relayout = false;
    if (frame.bSplitterDrag) {
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        frame.bSplitterDrag = 0;
        bSizePointerShown = 0;
        DrawTrackingBar(frame);
        frame.cxTreePane = rclTrackingBar.xLeft + 5;
        relayout = true;
    } else if (frame.bFileDrag) {
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        ShowPointer(SPTR_ARROW);
        frame.bFileDrag = 0;
        HitTestArray.Clear();
        const bool ran = DropOnTree(frame);
        EraseHighlight(frame);
        frame.nDragTargetRow = -1;
        if (ran)
            frame.FillFileList();
    } else {
        frame.bSplitterDrag = 0;
        bSizePointerShown = 0;
    }
    frame.bButton2Drag = 0;
    return relayout;
}
