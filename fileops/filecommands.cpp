#include "fileops/filecommands.h"

#include <string>

#include "fileops/confirm.h"
#include "fileops/dconfirmdlg.h"
#include "fileops/dfilechangedlg.h"
#include "model/treemodel.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"
#include "ui/dframe.h"

namespace {

void RunFileChangeDialog(DFrame& frame, int nFileOp)
{
    {
        DFileChangeDlg dlg(&frame, frame.szCurrentDir, nFileOp, SelectionList, szViewMask);
        dlg.Execute();
    }
    // Whatever happened in the dialog: the list shows the directory as it is now.
    frame.FillFileList();
}

void RunCopyOrMove(DFrame& frame, int nFileOp)
{
    if (frame.CollectSelection() == 0)
        return;
    RunFileChangeDialog(frame, nFileOp);
}

// Deletes the row of a node together with any rows still shown below it
// (subdirectories removed from the disk by another program since), so that
// no row is left pointing at a freed parent.
void DeleteNodeRow(TreeRows& rows, int row)
{
    TREENODE* node = rows.NodeAt(row);
    if (node && row + 1 < rows.RowCount() && rows.NodeAt(row + 1) && rows.NodeAt(row + 1)->level > node->level)
        CollapseNode(rows, node, row);
    rows.RemoveRow(row);
    delete node;
}

// Deletes the row and inserts it again at the same place, so that it is
// drawn anew. The row's record is a new copy: the rows whose parent it is
// are pointed at the copy before the old one is freed. False when the pane
// refused the new row.
bool ReplaceNodeRow(TreeRows& rows, int row)
{
    TREENODE* old = rows.NodeAt(row);
    rows.RemoveRow(row);
    const int at = rows.InsertNode(*old, row);
    TREENODE* fresh = at >= 0 ? rows.NodeAt(at) : nullptr;
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (TREENODE* node = rows.NodeAt(r); node && node->parent == old)
            node->parent = fresh;
    }
    delete old;
    return fresh != nullptr;
}

// The tree after the directory of the selected row was removed: its row goes,
// and its parent loses the expander when it has no subdirectory left. Where
// the rows around it do not show the parent, the tree is rebuilt instead.
void RemoveDirectoryRow(DFrame& frame, int row)
{
    TreeRows& rows = frame.TreeRowsOf();
    CustomListBox* pTree = frame.TreePane();
    TREENODE* node = rows.NodeAt(row);
    if (row <= 0 || !node) {
        frame.RefreshAllFolders();
        return;
    }
    const LONG level = node->level;
    // Selecting the row above lists its directory.
    pTree->SetSelIndex(row - 1);
    TREENODE* above = rows.NodeAt(row - 1);
    if (!above) {
        frame.RefreshAllFolders();
        return;
    }
    DeleteNodeRow(rows, row);
    if (above->level >= level) {
        frame.RefreshAllFolders();
        return;
    }

    std::string parentPath;
    if (!NodePath(rows, row - 1, &parentPath)) {
        frame.RefreshAllFolders();
        return;
    }
    if (!HasSubdirectories(parentPath)
        && (above->expansionState == NODE_COLLAPSED || above->expansionState == NODE_EXPANDED)) {
        above->expansionState = NODE_NO_CHILDREN;
        if (!ReplaceNodeRow(rows, row - 1)) {
            frame.RefreshAllFolders();
            return;
        }
    }
    pTree->SetSelIndex(row - 1);
    rows.Invalidate();
}

// Delete in a directory that lists nothing: offers to remove the directory
// itself. Never offered for a drive root.
void RemoveEmptyDirectory(DFrame& frame)
{
    const int row = frame.TreePane()->GetSelIndex();
    if (row < 0)
        return;
    const std::string dir = frame.szCurrentDir;
    if (WinMessageBox(HWND_DESKTOP, frame.HWindow(), "Remove empty directory " + dir, "Confirm Delete", 0,
                      MB_YESNOCANCEL)
        != MBID_YES)
        return;

    // A directory that is current on its drive cannot be removed.
    DosSetCurrentDir(dir.substr(0, 2) + "\\");
    if (DosDeleteDir(dir) != NO_ERROR) {
        WinMessageBox(HWND_DESKTOP, frame.HWindow(), "Unable to remove this directory.", "Can't Remove Directory", 0,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // The tree is edited by the selected row; should that row not name the
    // directory just removed, editing it would drop the wrong one.
    std::string selectedPath;
    if (!NodePath(frame.TreeRowsOf(), row, &selectedPath) || selectedPath != dir) {
        frame.RefreshAllFolders();
        return;
    }
    RemoveDirectoryRow(frame, row);
}

}  // namespace

void RunMoveCommand(DFrame& frame)
{
    RunCopyOrMove(frame, CM_MOVE);
}

void RunCopyCommand(DFrame& frame)
{
    RunCopyOrMove(frame, CM_COPY);
}

void RunDeleteCommand(DFrame& frame)
{
    if (frame.bFileListEmpty && frame.szCurrentDir.size() > 2) {
        RemoveEmptyDirectory(frame);
        return;
    }
    if (frame.CollectSelection() == 0)
        return;
    RunFileChangeDialog(frame, CM_DELETE);
}

void RunConfirmationCommand(DFrame& frame)
{
    DConfirmDlg dlg(&frame, &bConfirmDeleteMove, &bConfirmOverwrite, &bConfirmCopy, &bConfirmAll);
    dlg.Execute();
}
