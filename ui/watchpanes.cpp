// The directories the panes show are watched: what another program (or
// this one) creates, deletes or renames there shows without F5, and the
// user's place in both panes stays where it was.
#include "ui/dframe.h"

#include <set>

#include "platform/watch/dirwatch.h"

void DFrame::WatchShownDirectories()
{
    if (!pTreeLB || !pFilesLB)
        return;
    if (!pWatch)
        pWatch = std::make_unique<DirectoryWatch>(HWindow(), [this](const std::vector<std::string>& dirs) {
            return DirectoriesChanged(dirs);
        });
    std::vector<std::string> dirs;
    std::string path;
    for (int row = 0; row < pTreeLB->GetCount(); ++row) {
        const TREENODE* node = treeRows.NodeAt(row);
        if (node && node->expansionState == NODE_EXPANDED && NodePath(treeRows, row, &path))
            dirs.push_back(path);
    }
    // The file list shows the selected row's directory once it is listed.
    if (NodePath(treeRows, -1, &path) && path == current.szCurrentDir)
        dirs.push_back(path);
    pWatch->Watch(dirs);
}

bool DFrame::DirectoriesChanged(const std::vector<std::string>& dirs)
{
    // A drag holds rows of both panes (the tree's hit-test rectangles, the
    // dragged entries).
    if (drag.bFileDrag || drag.bSplitterDrag)
        return false;
    const std::set<std::string> changed(dirs.begin(), dirs.end());
    const std::string listed = current.szCurrentDir;

    // Top-down, so that a row read again takes its changed subdirectories
    // along: its rows are read anew with it.
    std::string path;
    for (int row = 0; row < pTreeLB->GetCount(); ++row) {
        const TREENODE* node = treeRows.NodeAt(row);
        if (!node || node->expansionState != NODE_EXPANDED || !NodePath(treeRows, row, &path) || !changed.count(path))
            continue;
        RereadTreeRow(row);
        const LONG level = treeRows.NodeAt(row)->level;
        while (row + 1 < pTreeLB->GetCount() && treeRows.NodeAt(row + 1) && treeRows.NodeAt(row + 1)->level > level)
            ++row;
    }

    // The listed directory, unless the tree has just listed another (its
    // own row was removed with the directory).
    const int selected = pTreeLB->GetSelIndex();
    if (current.szCurrentDir == listed && changed.count(listed) && NodePath(treeRows, selected, &path)
        && path == listed) {
        RelistFiles();
        // Its expander shows whether it has subdirectories now. Directories
        // are listed first: without one at the top there is none to look
        // for, and a directory of a million files is not read again for it.
        TREENODE* node = treeRows.NodeAt(selected);
        const auto* first = static_cast<const FILEENTRY*>(pFilesLB->GetItemData(0));
        if (node->expansionState != NODE_EXPANDED) {
            const bool subdirectories = first && first->kind == KIND_DIRECTORY
                                        && HasSubdirectories(listed, bShowHiddenSystem != 0);
            const LONG state = subdirectories ? NODE_COLLAPSED : NODE_NO_CHILDREN;
            if (state != node->expansionState) {
                node->expansionState = state;
                treeRows.Invalidate();
            }
        }
    }
    WatchShownDirectories();
    return true;
}

void DFrame::RelistFiles()
{
    const FILEVIEW shown = SaveFileView();
    const std::string dir = current.szCurrentDir;
    ClearFileRows();
    FillFileRows(dir, szViewMask, bShowHiddenSystem != 0, view.nSortKey);
    current.bFileListEmpty = pFilesLB->GetCount() == 0 ? 1 : 0;
    RestoreFileView(shown);
    ++nRelists;
}

void DFrame::RereadTreeRow(int row)
{
    TREENODE* node = treeRows.NodeAt(row);
    std::string path;
    if (!node || node->expansionState != NODE_EXPANDED || !NodePath(treeRows, row, &path))
        return;
    int end = row + 1;
    while (end < pTreeLB->GetCount() && treeRows.NodeAt(end) && treeRows.NodeAt(end)->level > node->level)
        ++end;
    const TREEVIEW shown = SaveTreeView(row + 1, end);
    const int selected = pTreeLB->GetSelIndex();
    const bool selectedBelow = selected > row && selected < end;

    WinEnableWindowUpdate(pTreeLB->GetHandle(), false);
    CollapseNode(treeRows, node, row);
    ExpandNode(treeRows, node, row, path, bShowHiddenSystem != 0);
    WinEnableWindowUpdate(pTreeLB->GetHandle(), true);
    treeRows.Invalidate();
    RestoreTreeView(shown);

    // A selected row below it went with the old rows. Selected again it
    // lists nothing anew; where its directory is gone, the nearest one
    // still there is selected and listed.
    if (selectedBelow) {
        bool complete = false;
        const int again = OpenTreePath(treeRows, shown.selected, bShowHiddenSystem != 0, &complete);
        bKeepFileList = complete;
        pTreeLB->SetSelIndex(again);
        bKeepFileList = false;
    }
}
