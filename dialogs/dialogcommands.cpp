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
#include "model/textcompare.h"
#include "platform/pm/pmmenu.h"
#include "platform/toolkit/tdecoratedframe.h"
#include "platform/toolkit/ttextgadget.h"
#include "resources/cmids.h"
#include "ui/dframe.h"

void RunPropertiesCommand(DFrame& frame)
{
    if (frame.CollectSelection() == 0)
        return;
    SELECTIONCONTEXT context;
    context.hwndOwner = frame.HWindow();
    context.setWaitPointer = SetWaitPointer;
    context.setStatusText = [&frame](const std::string& text) {
        if (TTextGadget* gadget = frame.StatusGadget())
            gadget->SetText(text);
    };
    {
        DFilePropertiesDlg dlg(&frame, frame.szCurrentDir, SelectionList, context);
        dlg.Execute();
    }
    // Cancelled or not, the list shows the attributes as they are now.
    frame.FillFileList();
}

void RunRunCommand(DFrame& frame)
{
    frame.CollectSelection();
    const std::string initialCommand = SelectionList.empty() ? std::string() : SelectionList.front()->name;
    DRunCmdDlg dlg(&frame, frame.szCurrentDir, initialCommand);
    dlg.Execute();
}

void RunAssociateCommand(DFrame& frame)
{
    DAssociationsDlg dlg(&frame, &Associations, "");
    dlg.Execute();
}

void RunCreateDirCommand(DFrame& frame)
{
    {
        DCreateDirDlg dlg(&frame, frame.szCurrentDir);
        dlg.Execute();
    }
    // Whatever the result: a new subdirectory of the shown one appears.
    frame.FillFileList();
}

void RunSelectFilesCommand(DFrame& frame)
{
    if (frame.szCurrentDir.empty())
        return;
    int result;
    {
        DSelFilesDlg dlg(&frame, &szSelectMask);
        result = dlg.Execute();
    }
    if (result != 1 && result != DSelFilesDlg::DESELECT)
        return;
    const bool bSelect = result != DSelFilesDlg::DESELECT;

    SetProgramCompareIgnoreCase();
    SetWaitPointer(true);
    CustomListBox* pLB = frame.FilePane();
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
    frame.SetFileRowsSelected(matching, bSelect);
    SetWaitPointer(false);
}

void RunPartialDetailsCommand(DFrame& frame)
{
    int result;
    {
        DFileDetailsDlg dlg(&frame, &frame.bShowDate, &frame.bShowAttributes, &frame.bShowSize);
        result = dlg.Execute();
    }
    if (result != 1)
        return;
    // The mark moves to Partial Details whatever columns were chosen.
    if (const HWND hwndMenu = frame.Frame() ? frame.Frame()->GetMenuWindow() : nullptr) {
        frame.hwndMenu = hwndMenu;
        WinCheckMenuItem(hwndMenu, CM_VIEWNAME, false);
        WinCheckMenuItem(hwndMenu, CM_VIEWALLDETAILS, false);
        WinCheckMenuItem(hwndMenu, CM_VIEWPARTIALDETAILS, true);
    }
    if (frame.FilePane())
        WinInvalidateRect(frame.FilePane()->GetHandle(), nullptr, false);
}

void RunShowFileTypesCommand(DFrame& frame)
{
    int result;
    {
        DFileMaskDlg dlg(&frame, &szViewMask, &bShowHiddenSystem);
        result = dlg.Execute();
    }
    if (result == 1)
        frame.FillFileList();
}
