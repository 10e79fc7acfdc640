// The main window's routing table (commands, pane notifications, mouse and
// drag messages), the enable rules of the File pull-down, and the handlers
// of the commands that change the view, the selection and the sort order.
// The file operations, the dialogs and the drags are other folders'
// handlers, found in the table the program filled (Routes()).
#include "ui/dframe.h"

#include "platform/toolkit/tdecoratedframe.h"
#include "platform/toolkit/ttextgadget.h"
#include "resources/cmids.h"
#include "ui/aboutbox.h"

// ---------------------------------------------------------------- routing

void DFrame::EvCommand(USHORT id)
{
    switch (id) {
    case CM_OPEN: {
        int first = -1;
        if (pFilesLB->GetSelIndexes(&first, 1) == 1) {
            current.nRowToOpen = first;
            OpenEntry();
        }
        current.nRowToOpen = -1;
        break;
    }
    case CM_EXIT: CmExit(); break;
    case CM_SELECTALL: CmSelectAll(true); break;
    case CM_CLEARSELECTIONS: CmSelectAll(false); break;
    case CM_VIEWNAME: CmViewName(); break;
    case CM_VIEWALLDETAILS: CmViewAllDetails(); break;
    case CM_SORTBYNAME: CmSort(id, 0); break;
    case CM_SORTBYTYPE: CmSort(id, 2); break;
    case CM_SORTBYSIZE: CmSort(id, 3); break;
    case CM_SORTBYDATE: CmSort(id, 1); break;
    case CM_REFRESHFILES: FillFileList(); break;
    case CM_REFRESHALL: RefreshAllFolders(); break;
    case CM_DRAGLEFTBUTTON: CmDragLeftButton(); break;
    case CM_VIEWTYPEICONS: CmViewTypeIcons(); break;
    case CM_OPENFOLDER: ToggleNode(); break;
    case CM_ABOUT: CmAbout(); break;
    default:
        // The file operations and the dialogs, which other folders carry out.
        if (const auto it = routes.commands.find(id); it != routes.commands.end())
            it->second(*this);
        break;
    }
}

void DFrame::EvCommandEnable(TCommandEnabler& ce)
{
    switch (ce.GetId()) {
    case CM_OPEN: ce.Enable(current.nSelectedFiles == 1); break;
    case CM_MOVE:
    case CM_COPY:
    case CM_PROPERTIES: ce.Enable(current.nSelectedFiles > 0); break;
    case CM_DELETE: ce.Enable(pTreeLB && pTreeLB->GetSelIndex() >= 0); break;
    case CM_OPENFOLDER: {
        const TREENODE* node = pTreeLB ? treeRows.NodeAt(pTreeLB->GetSelIndex()) : nullptr;
        ce.Enable(node && node->expansionState != NODE_NO_CHILDREN);
        break;
    }
    default: break;
    }
}

void DFrame::LbNotify(int id, int code, int row)
{
    if (id == IDC_TREE && code == LN_SELECT) {
        if (!bKeepFileList)
            FillFileList();
    } else if (id == IDC_TREE && code == LN_ENTER) {
        ToggleNode();
    } else if (id == IDC_FILES && code == LN_SELECT) {
        UpdateSelectionStatus(row);
    } else if (id == IDC_FILES && code == LN_ENTER) {
        // The list box names the row: the keyboard cursor's for Enter, the
        // one under the pointer for a double click. Asking where the
        // pointer is would open whatever row it happens to rest on.
        if (row >= 0) {
            current.nRowToOpen = row;
            OpenEntry();
            current.nRowToOpen = -1;
        }
    }
}

// The rows' item text is the placeholder "NA": a typed character is
// matched against the name of the directory or entry the row shows.
const std::string* DFrame::LbItemName(int id, int row)
{
    static const std::string none;
    if (id == IDC_TREE) {
        const TREENODE* node = treeRows.NodeAt(row);
        return node ? &node->name : &none;
    }
    if (id == IDC_FILES) {
        const auto* entry = static_cast<const FILEENTRY*>(pFilesLB->GetItemData(row));
        return entry ? &entry->name : &none;
    }
    return nullptr;
}

// What a screen reader reads of a row besides its name: a tree row's level
// and whether it is expanded, a file row's detail columns.
void DFrame::LbItemInfo(int id, int row, LBITEMINFO& info)
{
    if (id == IDC_TREE) {
        if (const TREENODE* node = treeRows.NodeAt(row)) {
            info.level = static_cast<int>(node->level);
            info.expansion = node->expansionState == NODE_EXPANDED ? 2
                             : node->expansionState == NODE_COLLAPSED ? 1 : 0;
        }
    } else if (id == IDC_FILES) {
        if (const auto* entry = static_cast<const FILEENTRY*>(pFilesLB->GetItemData(row)))
            info.description = FileRowDetails(*entry);
    }
}

bool DFrame::LbVirtualKey(int id, USHORT vk)
{
    if (vk == VK_BACKSPACE && (id == IDC_TREE || id == IDC_FILES)) {
        SelectParentDirectory();
        return true;
    }
    return id == IDC_TREE && TreeCursorKey(vk);
}

void DFrame::LbFocus(int id, bool fFocus)
{
    if (fFocus)
        idFocusPane = id;
    else if (idFocusPane == id)
        idFocusPane = 0;
    Invalidate();
}

bool DFrame::RouteMessage(ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* pResult)
{
    const auto it = routes.messages.find(msg);
    if (it == routes.messages.end())
        return false;
    *pResult = it->second(*this, msg, mp1, mp2);
    return true;
}

// Drag messages of other applications (own or passed on by a pane) and the
// end of a drop are the routing table's.
MRESULT DFrame::WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_OPENSTARTDIR) {
        OpenStartDirectory(*static_cast<const std::string*>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2) == 1);
        return nullptr;
    }
    if (msg == WM_NAMEUNLETTERED) {
        NameMountsWithoutLetter();
        return nullptr;
    }
    MRESULT result = nullptr;
    if (RouteMessage(msg, mp1, mp2, &result))
        return result;
    return TWindow::WindowProc(msg, mp1, mp2);
}

void DFrame::EvButtonDown(int button, const POINTL& ptl, USHORT fsKeys)
{
    idRightPress = 0;
    if (button == BUTTON2)
        drag.bButton2Drag = 1;
    if ((button == BUTTON1 || button == BUTTON2) && routes.buttonDown)
        routes.buttonDown(*this, ptl, fsKeys);
}

void DFrame::EvButtonUp(int button, const POINTL& ptl, USHORT fsKeys)
{
    if (button == BUTTON1) {
        if (routes.buttonUp)
            routes.buttonUp(*this, ptl, fsKeys);
    } else if (button == BUTTON2) {
        drag.bButton2Drag = 0;
        if (routes.buttonUp)
            routes.buttonUp(*this, ptl, fsKeys);
        SetDragTracking(0);
        RightButtonReleased();
    }
}

void DFrame::EvMouseMove(const POINTL& ptl, USHORT fsKeys)
{
    if (routes.mouseMove)
        routes.mouseMove(*this, ptl, fsKeys);
}

void DFrame::SetDragTracking(LONG fTracking)
{
    pTreeLB->SetDragTracking(fTracking);
    pFilesLB->SetDragTracking(fTracking);
}

void DFrame::PaneMouseMove(int, const POINTL& ptl, USHORT fsKeys)
{
    EvMouseMove(ptl, fsKeys);
}

void DFrame::PaneButtonDown(int idPane, int button, const POINTL& ptl, USHORT fsKeys)
{
    EvButtonDown(button, ptl, fsKeys);
    if (button == BUTTON2) {
        idRightPress = idPane;
        WinQueryPointerPos(HWND_DESKTOP, &ptlRightPress);
    }
}

void DFrame::PaneButtonUp(int, int button, const POINTL& ptl, USHORT fsKeys)
{
    EvButtonUp(button, ptl, fsKeys);
}

// ---------------------------------------------------------------- handlers

void DFrame::SetMenuCheck(USHORT id, bool checked)
{
    current.hwndMenu = pFrame ? pFrame->GetMenuWindow() : nullptr;
    if (current.hwndMenu)
        WinCheckMenuItem(current.hwndMenu, id, checked);
}

void DFrame::CmExit()
{
    if (pFrame)
        pFrame->CloseWindow(0);
}

void DFrame::CmSelectAll(bool select)
{
    std::vector<int> rows(pFilesLB->GetCount());
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        rows[row] = row;
    SetFileRowsSelected(rows, select);
}

void DFrame::SetFileRowsSelected(const std::vector<int>& rows, bool select)
{
    if (rows.empty())
        return;
    bBatchSelection = true;
    for (int row : rows)
        pFilesLB->SetSel(row, select);
    bBatchSelection = false;
    if (pStatusGadget)
        pStatusGadget->SetText(current.strStatusText);
}

void DFrame::CmViewName()
{
    SetMenuCheck(CM_VIEWNAME, true);
    SetMenuCheck(CM_VIEWALLDETAILS, false);
    SetMenuCheck(CM_VIEWPARTIALDETAILS, false);
    view.bShowSize = view.bShowDate = view.bShowAttributes = 0;
    FillFileList();
}

void DFrame::CmViewAllDetails()
{
    SetMenuCheck(CM_VIEWNAME, false);
    SetMenuCheck(CM_VIEWALLDETAILS, true);
    SetMenuCheck(CM_VIEWPARTIALDETAILS, false);
    view.bShowSize = view.bShowDate = view.bShowAttributes = 1;
    FillFileList();
}

void DFrame::CmSort(USHORT id, LONG key)
{
    if (view.nSortKey == key)
        return;
    ResortFileRows(key);
    view.nSortKey = key;
    SetMenuCheck(static_cast<USHORT>(view.nCheckedSortItem), false);
    view.nCheckedSortItem = id;
    SetMenuCheck(id, true);
    WinInvalidateRect(pFilesLB->GetHandle(), nullptr, false);
}

void DFrame::CmDragLeftButton()
{
    bDragLeftButton = bDragLeftButton ? 0 : 1;
    SetMenuCheck(CM_DRAGLEFTBUTTON, bDragLeftButton == 1);
}

void DFrame::CmViewTypeIcons()
{
    bTypeIcons = bTypeIcons ? 0 : 1;
    SetMenuCheck(CM_VIEWTYPEICONS, bTypeIcons == 1);
    WinInvalidateRect(pFilesLB->GetHandle(), nullptr, false);
}

void DFrame::CmAbout()
{
    RunAboutBox(this);
}
