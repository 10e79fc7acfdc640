// The pop-up menus of the panes: a right click that does not move, the menu
// key or Shift+F10 opens the menu of the row under the pointer or at the
// keyboard cursor. A right-button drag stays a drag.
#include "ui/dframe.h"

#include <cstdlib>

#include "platform/pm/pmsys.h"
#include "resources/cmids.h"
#include "resources/menu1000.h"

void DFrame::RightButtonReleased()
{
    const int idPane = idRightPress;
    idRightPress = 0;
    if (idPane != IDC_TREE && idPane != IDC_FILES)
        return;
    POINTL ptl;
    WinQueryPointerPos(HWND_DESKTOP, &ptl);
    if (std::abs(ptl.x - ptlRightPress.x) > WinQuerySysValue(HWND_DESKTOP, SV_CXMOTIONSTART)
        || std::abs(ptl.y - ptlRightPress.y) > WinQuerySysValue(HWND_DESKTOP, SV_CYMOTIONSTART))
        return;
    const CustomListBox* pane = idPane == IDC_TREE ? pTreeLB : pFilesLB;
    const int row = pane->RowAt(pane->MapToClient(QPoint(ptl.x, ptl.y)));
    WinMapWindowPoints(HWND_DESKTOP, HWindow(), &ptl, 1);
    PopupMenu(idPane, row, ptl);
}

// At the row's name, below it, where the keyboard cursor is.
void DFrame::LbContextMenu(int id, int row)
{
    const CustomListBox* pane = id == IDC_TREE ? pTreeLB : id == IDC_FILES ? pFilesLB : nullptr;
    if (!pane)
        return;
    POINTL ptl{0, 0};
    if (row >= 0) {
        const RECTL rcl = pane->GetItemRect(row);
        ptl = POINTL{rcl.xLeft + 2 * ROW_HEIGHT, rcl.yBottom};
    }
    WinMapWindowPoints(pane->GetHandle(), HWindow(), &ptl, 1);
    PopupMenu(id, row, ptl);
}

void DFrame::PopupMenu(int idPane, int row, const POINTL& ptl)
{
    if (idPane == IDC_TREE) {
        if (row >= 0 && row != pTreeLB->GetSelIndex())
            pTreeLB->SetSelIndex(row);
        WinPopupMenu(HWindow(), HWindow(), TreePopupMenu(), ptl.x, ptl.y);
        return;
    }
    if (row < 0 || pFilesLB->GetSel(row) != 1) {
        pFilesLB->SetSel(LIT_NONE, false);
        if (row >= 0) {
            pFilesLB->SetCaretIndex(row);
            pFilesLB->SetSel(row, true);
        }
    }
    WinPopupMenu(HWindow(), HWindow(), FileListPopupMenu(), ptl.x, ptl.y);
}
