// The tree pane: its rows for the tree model, listing the selected
// directory in the file list, expanding and collapsing, and the rebuild
// from the drives.
#include "ui/dframe.h"

#include <map>

#include "fileops/progress.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"

// ---------------------------------------------------------------- rows

int TreePaneRows::RowCount() const
{
    return frame_.TreePane() ? frame_.TreePane()->GetCount() : 0;
}

TREENODE* TreePaneRows::NodeAt(int row) const
{
    return frame_.TreePane() ? static_cast<TREENODE*>(frame_.TreePane()->GetItemData(row)) : nullptr;
}

int TreePaneRows::SelectedRow() const
{
    return frame_.TreePane() ? frame_.TreePane()->GetSelIndex() : -1;
}

int TreePaneRows::InsertNode(const TREENODE& prepared, int pos)
{
    return frame_.AddListViewItem(frame_.TreePane(), prepared, pos);
}

void TreePaneRows::RemoveRow(int row)
{
    frame_.TreePane()->DeleteString(row);
}

void TreePaneRows::RemoveAllRows()
{
    frame_.TreePane()->ClearList();
}

void TreePaneRows::Invalidate()
{
    WinInvalidateRect(frame_.TreePane()->GetHandle(), nullptr, false);
}

// ---------------------------------------------------------------- behaviour

void DFrame::FillFileList()
{
    ClearFileRows();
    std::string path;
    if (!NodePath(treeRows, -1, &path))
        return;

    SetWaitPointer(true);
    FillFileRows(path, szViewMask, bShowHiddenSystem != 0, view.nSortKey);
    const std::string caption = "Contents of '" + current.szCurrentDir + "'";
    DrawFileCaption(&caption);
    pFilesLB->SetTopIndex(0);
    WinInvalidateRect(pFilesLB->GetHandle(), nullptr, false);
    current.bFileListEmpty = pFilesLB->GetCount() == 0 ? 1 : 0;
    SetWaitPointer(false);
    WatchShownDirectories();
}

void DFrame::ToggleNode()
{
    const int row = pTreeLB->GetSelIndex();
    if (row < 0)
        return;
    TREENODE* node = treeRows.NodeAt(row);
    if (!node) {
        WinMessageBox(HWND_DESKTOP, HWindow(), "Bad tree view data.", "Tree View Error", 0,
                      MB_OK | MB_ICONHAND);
        return;
    }

    SetWaitPointer(true);
    // Redrawing is suspended rather than the pane hidden while rows come and
    // go: hiding would take the keyboard focus from the tree.
    if (node->expansionState == NODE_COLLAPSED) {
        std::string path;
        if (!NodePath(treeRows, row, &path)) {
            SetWaitPointer(false);
            return;
        }
        WinEnableWindowUpdate(pTreeLB->GetHandle(), false);
        ExpandNode(treeRows, node, row, path, bShowHiddenSystem != 0);
        WinEnableWindowUpdate(pTreeLB->GetHandle(), true);
        treeRows.Invalidate();
    } else if (node->expansionState == NODE_EXPANDED) {
        WinEnableWindowUpdate(pTreeLB->GetHandle(), false);
        CollapseNode(treeRows, node, row);
        WinEnableWindowUpdate(pTreeLB->GetHandle(), true);
        treeRows.Invalidate();
    }

    // Selecting the row that is already selected raises no notification
    // here, so the file list is not refilled and keeps its selection; the
    // count then follows the pane instead of dropping to 0, or Enter on a
    // file would open it although several rows are selected.
    if (row < pTreeLB->GetCount())
        pTreeLB->SetSelIndex(row);
    CountSelectedFiles();
    SetWaitPointer(false);
    WatchShownDirectories();
}

// The nearest row above on a lower level.
int DFrame::ParentRow(int row) const
{
    const TREENODE* node = treeRows.NodeAt(row);
    for (int above = row - 1; node && above >= 0; --above) {
        const TREENODE* candidate = treeRows.NodeAt(above);
        if (candidate && candidate->level < node->level)
            return above;
    }
    return -1;
}

// Right expands a collapsed row. Left collapses an expanded row, or else
// selects the row's parent.
bool DFrame::TreeCursorKey(USHORT vk)
{
    const int row = pTreeLB->GetSelIndex();
    const TREENODE* node = treeRows.NodeAt(row);
    if (!node || (vk != VK_LEFT && vk != VK_RIGHT))
        return false;
    if (vk == VK_RIGHT) {
        if (node->expansionState == NODE_COLLAPSED)
            ToggleNode();
    } else if (node->expansionState == NODE_EXPANDED) {
        ToggleNode();
    } else if (const int parent = ParentRow(row); parent >= 0) {
        pTreeLB->SetSelIndex(parent);
    }
    return true;
}

void DFrame::SelectParentDirectory()
{
    const int row = pTreeLB->GetSelIndex();
    const int parent = ParentRow(row);
    if (parent < 0)
        return;
    const std::string left = treeRows.NodeAt(row)->name;
    pTreeLB->SetSelIndex(parent);
    for (int file = 0; file < pFilesLB->GetCount(); ++file) {
        const auto* entry = static_cast<const FILEENTRY*>(pFilesLB->GetItemData(file));
        if (entry && entry->kind == KIND_DIRECTORY && entry->name == left) {
            pFilesLB->SetCaretIndex(file);
            break;
        }
    }
}

// The tree is built again from the drives, and opened and selected where
// it was, as far as those directories still exist on the drives they were
// on: a drive's letter may go with its file system and come back for
// another, and a mount point left behind is another directory.
void DFrame::RefreshAllFolders()
{
    const auto driveRoot = [](const std::string& path) {
        std::string root;
        return DosToLinuxPath(path.substr(0, 2), &root) == NO_ERROR ? root : std::string();
    };
    TREEVIEW shown = SaveTreeView();
    const FILEVIEW files = SaveFileView();
    const std::string listed = current.szCurrentDir;
    std::map<std::string, std::string> roots;
    for (const std::string& path : shown.expanded)
        roots.emplace(path.substr(0, 2), driveRoot(path));
    if (!shown.selected.empty())
        roots.emplace(shown.selected.substr(0, 2), driveRoot(shown.selected));

    ClearTree(treeRows);
    ClearFileRows();
    // File systems come and go while the program runs (a USB stick).
    DrvRereadMounts();
    BuildDriveRows(treeRows, bShowHiddenSystem != 0);
    treeRows.Invalidate();

    const auto moved = [&](const std::string& path) {
        const auto it = roots.find(path.substr(0, 2));
        return it == roots.end() || it->second.empty() || it->second != driveRoot(path);
    };
    std::erase_if(shown.expanded, moved);
    if (!shown.selected.empty() && moved(shown.selected))
        shown.selected.clear();
    SetWaitPointer(true);
    RestoreTreeView(shown);
    SetWaitPointer(false);
    bool complete = false;
    const int row =
        shown.selected.empty() ? -1 : OpenTreePath(treeRows, shown.selected, bShowHiddenSystem != 0, &complete);
    if (row >= 0) {
        pTreeLB->SetSelIndex(row);
        if (complete && current.szCurrentDir == listed)
            RestoreFileView(files);
    }
    WatchShownDirectories();
    NameMountsWithoutLetter();
}

void DFrame::NameMountsWithoutLetter()
{
    const std::vector<std::string> mounts = NewMountsWithoutLetter();
    if (mounts.empty())
        return;
    std::string text = "All 26 drive letters are in use. These file systems get none and are not shown:";
    for (const std::string& mount : mounts)
        text += "\n    " + mount;
    WinMessageBox(HWND_DESKTOP, HWindow(), text, "Drives Not Shown", 0, MB_OK | MB_ICONEXCLAMATION);
}
