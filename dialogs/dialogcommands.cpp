#include "dialogs/dialogcommands.h"

#include <vector>

#include "assoc/dassociationsdlg.h"
#include "assoc/druncmddlg.h"
#include "dialogs/dcreatedirdlg.h"
#include "dialogs/dfiledetailsdlg.h"
#include "dialogs/dfilemaskdlg.h"
#include "dialogs/dfilepropertiesdlg.h"
#include "dialogs/dselfilesdlg.h"
#include "fileops/pathmask.h"
#include "fileops/progress.h"
#include "mainwnd/dmainwnd.h"
#include "mainwnd/routing.h"
#include "model/fileentry.h"
#include "model/textcompare.h"
#include "model/treemodel.h"
#include "platform/toolkit/tlistbox.h"
#include "platform/toolkit/ttextgadget.h"
#include "resources/cmids.h"

namespace {

void CmProperties(DMainWindow& win)
{
    if (win.CollectSelection() == 0)
        return;
    SELECTIONCONTEXT context;
    context.hwndOwner = win.HWindow();
    context.pStatusGadget = win.StatusGadget();
    context.hListedDir = win.HoldListedDirectory();
    if (!context.hListedDir)
        return;
    {
        DFilePropertiesDlg dlg(&win.Window(), win.CurrentDir(), SelectionList, context);
        dlg.Execute();
    }
    // Cancelled or not, the list shows the attributes as they are now.
    win.FillFileList();
}

void CmRun(DMainWindow& win)
{
    // A selected name becomes the command: it must still name what the
    // list shows.
    if (win.CollectSelection() > 0 && !win.HoldListedDirectory())
        return;
    const std::string initialCommand = SelectionList.empty() ? std::string() : SelectionList.front()->name;
    DRunCmdDlg dlg(&win.Window(), win.CurrentDir(), initialCommand);
    dlg.Execute();
}

void CmAssociate(DMainWindow& win)
{
    DAssociationsDlg dlg(&win.Window(), &Associations, "");
    dlg.Execute();
}

void CmCreateDir(DMainWindow& win)
{
    {
        DCreateDirDlg dlg(&win.Window(), win.CurrentDir());
        dlg.Execute();
    }
    // Whatever the result: a new subdirectory of the shown one appears.
    win.FillFileList();
}

void CmSelectFiles(DMainWindow& win)
{
    if (win.CurrentDir().empty())
        return;
    int result;
    {
        DSelFilesDlg dlg(&win.Window(), &szSelectMask);
        result = dlg.Execute();
    }
    if (result != 1 && result != DSelFilesDlg::DESELECT)
        return;
    const bool bSelect = result != DSelFilesDlg::DESELECT;

    SetProgramCompareIgnoreCase();
    SetWaitPointer(true);
    const TListBox* pLB = win.FilePane();
    const int count = pLB->GetCount();
    std::vector<int> matching;
    for (int row = 0; row < count; ++row) {
        const auto* entry = static_cast<const FILEENTRY*>(pLB->GetItemData(row));
        if (!entry || entry->kind == KIND_DIRECTORY)
            continue;
        if (NameMatchesMask(entry->name, szSelectMask))
            matching.push_back(row);
    }
    // Each change still reaches the main window as the pane's selection
    // notification, which keeps the count; the text is shown once.
    win.SetFileRowsSelected(matching, bSelect);
    SetWaitPointer(false);
}

void CmViewPartialDetails(DMainWindow& win)
{
    VIEWSETTINGS& view = win.View();
    int result;
    {
        DFileDetailsDlg dlg(&win.Window(), &view.bShowDate, &view.bShowAttributes, &view.bShowSize);
        result = dlg.Execute();
    }
    if (result != 1)
        return;
    // The mark moves to Partial Details whatever columns were chosen.
    win.SetMenuCheck(CM_VIEWNAME, false);
    win.SetMenuCheck(CM_VIEWALLDETAILS, false);
    win.SetMenuCheck(CM_VIEWPARTIALDETAILS, true);
    if (win.FilePane())
        WinInvalidateRect(win.FilePane()->GetHandle(), nullptr, false);
}

void CmShowFileTypes(DMainWindow& win)
{
    const int bWasShowingHidden = bShowHiddenSystem;
    int result;
    {
        DFileMaskDlg dlg(&win.Window(), &szViewMask, &bShowHiddenSystem);
        result = dlg.Execute();
    }
    if (result != 1)
        return;
    TListBox* pTree = win.TreePane();
    if (!pTree || !bWasShowingHidden == !bShowHiddenSystem) {
        win.FillFileList();
        return;
    }
    // The tree shows hidden directories now, or no longer: it is read
    // again with what was open, and the listed directory (or its nearest
    // folder still shown) stays selected.
    std::string selected;
    NodePath(win.TreeRowsOf(), -1, &selected);
    SetWaitPointer(true);
    WinEnableWindowUpdate(pTree->GetHandle(), false);
    const int row = RebuildTree(win.TreeRowsOf(), bShowHiddenSystem != 0, selected);
    WinEnableWindowUpdate(pTree->GetHandle(), true);
    win.TreeRowsOf().Invalidate();
    SetWaitPointer(false);
    // Selecting lists the directory, but a row already selected is not
    // announced again.
    if (row < 0 || pTree->GetSelIndex() == row)
        win.FillFileList();
    else
        pTree->SetSelIndex(row);
}

}  // namespace

void RegisterDialogCommands(ROUTINGTABLE& table)
{
    table.commands[CM_PROPERTIES] = CmProperties;
    table.commands[CM_RUN] = CmRun;
    table.commands[CM_ASSOCIATE] = CmAssociate;
    table.commands[CM_CREATEDIR] = CmCreateDir;
    table.commands[CM_SELECTFILES] = CmSelectFiles;
    table.commands[CM_VIEWPARTIALDETAILS] = CmViewPartialDetails;
    table.commands[CM_SHOWFILETYPES] = CmShowFileTypes;
}
