#include "fileops/filecommands.h"

#include <string>
#include <utility>

#include "fileops/confirm.h"
#include "fileops/dconfirmdlg.h"
#include "fileops/dfilechangedlg.h"
#include "mainwnd/dmainwnd.h"
#include "mainwnd/routing.h"
#include "model/treemodel.h"
#include "platform/filesys/dosfile.h"
#include "platform/toolkit/tlistbox.h"
#include "resources/cmids.h"

namespace {

void RunFileChangeDialog(DMainWindow& win, int nFileOp)
{
    HHELD hListed = win.HoldListedDirectory();
    if (!hListed)
        return;
    {
        DFileChangeDlg dlg(&win.Window(), win.CurrentDir(), nFileOp, SelectionList, szViewMask, win.Confirmation(),
                           std::move(hListed));
        dlg.Execute();
    }
    // Whatever happened in the dialog: the list shows the directory as it is now.
    win.FillFileList();
}

void RunCopyOrMove(DMainWindow& win, int nFileOp)
{
    if (win.CollectSelection() == 0)
        return;
    RunFileChangeDialog(win, nFileOp);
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
void RemoveDirectoryRow(DMainWindow& win, int row)
{
    TreeRows& rows = win.TreeRowsOf();
    TListBox* pTree = win.TreePane();
    TREENODE* node = rows.NodeAt(row);
    if (row <= 0 || !node) {
        win.RefreshAllFolders();
        return;
    }
    const LONG level = node->level;
    // Selecting the row above lists its directory.
    pTree->SetSelIndex(row - 1);
    TREENODE* above = rows.NodeAt(row - 1);
    if (!above) {
        win.RefreshAllFolders();
        return;
    }
    DeleteNodeRow(rows, row);
    if (above->level >= level) {
        win.RefreshAllFolders();
        return;
    }

    std::string parentPath;
    if (!NodePath(rows, row - 1, &parentPath)) {
        win.RefreshAllFolders();
        return;
    }
    if (!HasSubdirectories(parentPath, bShowHiddenSystem != 0)
        && (above->expansionState == NODE_COLLAPSED || above->expansionState == NODE_EXPANDED)) {
        above->expansionState = NODE_NO_CHILDREN;
        if (!ReplaceNodeRow(rows, row - 1)) {
            win.RefreshAllFolders();
            return;
        }
    }
    pTree->SetSelIndex(row - 1);
    rows.Invalidate();
}

// Delete in a directory that lists nothing: offers to remove the directory
// itself. Never offered for a drive root.
void RemoveEmptyDirectory(DMainWindow& win)
{
    const int row = win.TreePane()->GetSelIndex();
    if (row < 0)
        return;
    if (!win.HoldListedDirectory())
        return;
    const std::string dir = win.CurrentDir();
    if (WinMessageBox(HWND_DESKTOP, win.HWindow(), "Remove empty directory " + dir, "Confirm Delete", 0,
                      MB_YESNOCANCEL)
        != MBID_YES)
        return;

    // A directory that is current on its drive cannot be removed.
    DosSetCurrentDir(dir.substr(0, 2) + "\\");
    if (DosDeleteDir(dir) != NO_ERROR) {
        WinMessageBox(HWND_DESKTOP, win.HWindow(), "Unable to remove this directory.", "Can't Remove Directory", 0,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // The tree is edited by the selected row; should that row not name the
    // directory just removed, editing it would drop the wrong one.
    std::string selectedPath;
    if (!NodePath(win.TreeRowsOf(), row, &selectedPath) || selectedPath != dir) {
        win.RefreshAllFolders();
        return;
    }
    RemoveDirectoryRow(win, row);
}

void CmMove(DMainWindow& win)
{
    RunCopyOrMove(win, CM_MOVE);
}

void CmCopy(DMainWindow& win)
{
    RunCopyOrMove(win, CM_COPY);
}

void CmDelete(DMainWindow& win)
{
    if (win.FileListEmpty() && win.CurrentDir().size() > 2) {
        RemoveEmptyDirectory(win);
        return;
    }
    if (win.CollectSelection() == 0)
        return;
    RunFileChangeDialog(win, CM_DELETE);
}

// Delete moves to the trash, or deletes for good: the menu item's check mark
// says which, and the choice is kept in the profile at exit.
void CmDeleteToTrash(DMainWindow& win)
{
    bDeleteToTrash = bDeleteToTrash ? 0 : 1;
    win.SetMenuCheck(CM_DELETETOTRASH, bDeleteToTrash != 0);
}

void CmConfirmation(DMainWindow& win)
{
    CONFIRMFLAGS& flags = win.Confirmation();
    DConfirmDlg dlg(&win.Window(), &flags.bConfirmDeleteMove, &flags.bConfirmOverwrite, &flags.bConfirmCopy,
                    &flags.bConfirmAll);
    dlg.Execute();
}

}  // namespace

void RegisterFileCommands(ROUTINGTABLE& table)
{
    table.commands[CM_MOVE] = CmMove;
    table.commands[CM_COPY] = CmCopy;
    table.commands[CM_DELETE] = CmDelete;
    table.commands[CM_CONFIRMATION] = CmConfirmation;
    table.commands[CM_DELETETOTRASH] = CmDeleteToTrash;
}
