#include "fileops/dfilechangedlg.h"

#include <utility>

#include "model/fileentry.h"
#include "resources/cmids.h"
#include "resources/dlgids.h"

namespace {

// The whole destination is read: a path cut short and acted on would name
// another directory.
constexpr LONG kFieldLimit = 4096;

}  // namespace

DFileChangeDlg::DFileChangeDlg(TWindow* parent, const std::string& currentDir, int nOperation,
                               const std::vector<FILEENTRY*>& entries, const std::string& viewMask,
                               const CONFIRMFLAGS& flags, HHELD hListedDir)
    : CustomOperationDlg(parent, IDD_FILECHANGE, nullptr, PROGRESSVIEW{IDC_STATUS, nullptr, true}),
      szCurrentDir(currentDir),
      nFileOp(nOperation),
      selection(entries),
      szViewMask(viewMask),
      confirm(flags),
      hListed(std::move(hListedDir))
{
    ui.setupUi(Dialog());
}

void DFileChangeDlg::SetupWindow()
{
    SetTextLimit(IDC_FROM, kFieldLimit);
    SetTextLimit(IDC_TO, kFieldLimit);
    switch (nFileOp) {
    case CM_MOVE:
        WinSetWindowText(HWindow(), "Move");
        EnableItem(DID_OK, false);
        break;
    case CM_COPY:
        WinSetWindowText(HWindow(), "Copy");
        EnableItem(DID_OK, false);
        break;
    case CM_DELETE:
        WinSetWindowText(HWindow(), "Delete");
        SetItemText(IDC_FROMLABEL, "Delete:");
        ShowItem(IDC_TOLABEL, false);
        ShowItem(IDC_TO, false);
        break;
    default:
        WinMessageBox(HWND_DESKTOP, HWindow(), "Bad command in DFileChangeDlg::SetupWindow()!", "Error", 0,
                      MB_OK | MB_ICONHAND);
        break;
    }
    SetItemText(IDC_CURDIR, szCurrentDir);

    // Shown only: the operation acts on the selection, not on this text.
    std::string names;
    for (const FILEENTRY* entry : selection) {
        if (!names.empty())
            names += ", ";
        names += entry->name;
    }
    SetItemText(IDC_FROM, names);

    // The focus goes where the user acts first: the destination for a copy
    // or move (101 is never read, so text typed there would be lost), OK for
    // a delete.
    if (nFileOp == CM_MOVE || nFileOp == CM_COPY)
        WinSetFocus(HWND_DESKTOP, GetItem(IDC_TO));
    else if (nFileOp == CM_DELETE)
        WinSetFocus(HWND_DESKTOP, GetItem(DID_OK));
}

void DFileChangeDlg::EvControl(USHORT id, USHORT code)
{
    if (id == IDC_TO && code == EN_CHANGE)
        EnableItem(DID_OK, !GetItemText(IDC_TO).empty());
}

void DFileChangeDlg::CmOk()
{
    if (run.Running())
        return;
    change = FILECHANGE{};
    change.op.nFileOp = nFileOp;
    change.op.sourceDir = szCurrentDir;
    change.hSourceDir = hListed;
    change.op.confirm = confirm;
    for (const FILEENTRY* entry : selection) {
        if (entry)
            change.selection.push_back(*entry);
    }
    change.viewMask = szViewMask;
    change.destination = GetItemText(IDC_TO, kFieldLimit);
    change.bToTrash = bDeleteToTrash != 0;

    // Nothing of the dialog changes the operation once it runs; Cancel
    // stays, to stop it.
    EnableItem(DID_OK, false);
    EnableItem(IDC_TO, false);
    const bool started = run.Start(
        [this](ASKER& asker, OPPROGRESS& progress) {
            change.op.pAsker = &asker;
            change.op.pProgress = &progress;
            return PerformFileChange(change);
        },
        [this](int result) { CloseWindow(result); });
    if (!started) {
        const QUESTION failed = FileChangeFailed(nFileOp);
        WinMessageBox(HWND_DESKTOP, HWindow(), failed.text, failed.caption, 0, failed.flStyle);
        CloseWindow(RESULT_FAILED);
    }
}
