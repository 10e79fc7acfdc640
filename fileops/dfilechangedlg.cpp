#include "fileops/dfilechangedlg.h"

#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/deltree.h"
#include "fileops/filetool_p.h"
#include "fileops/leftout.h"
#include "fileops/oplists.h"
#include "fileops/pathmask.h"
#include "fileops/progress.h"
#include "fileops/trashtree.h"
#include "model/fileentry.h"
#include "platform/filesys/typedpath.h"
#include "resources/cmids.h"
#include "resources/dlgids.h"

namespace {

// The whole destination is read: a path cut short and acted on would name
// another directory.
constexpr LONG kFieldLimit = 4096;

}  // namespace

DFileChangeDlg::DFileChangeDlg(TWindow* parent, const std::string& currentDir, int nOperation,
                               const std::vector<FILEENTRY*>& entries, const std::string& viewMask)
    : TDialog(parent, IDD_FILECHANGE),
      szCurrentDir(currentDir),
      nFileOp(nOperation),
      selection(entries),
      szViewMask(viewMask)
{
    ui.setupUi(Dialog());
}

ULONG DFileChangeDlg::Box(const std::string& text, const char* caption, ULONG style)
{
    return WinMessageBox(HWND_DESKTOP, HWindow(), text, caption, 0, style);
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
        Box("Bad command in DFileChangeDlg::SetupWindow()!", "Error", MB_OK | MB_ICONHAND);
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
    if (nFileOp == CM_DELETE && bDeleteToTrash) {
        const int result = MoveToTrash();
        ClearOperationLists();
        CloseWindow(result);
        return;
    }

    std::string targetDir;
    std::string pattern;
    SplitDestination(GetItemText(IDC_TO, kFieldLimit), szCurrentDir, &targetDir, &pattern);

    SetWaitPointer(true);
    SetItemText(IDC_STATUS, "Computing total size...");
    WinUpdateWindow(HWindow());
    // A move that asks no question needs no count: what it renames whole is
    // never read.
    const bool bDefer = nFileOp == CM_MOVE && !DialogMoveQuestionDue();
    const ULONG nFiles = bDefer ? ULONG(BuildOperationListsDeferred(selection, szCurrentDir, szViewMask, szCurrentDir))
                                : BuildOperationLists(selection, szCurrentDir, szViewMask, szCurrentDir);
    // The arrow comes back before the box too: the pointer must not stay
    // busy over a dialog that has closed.
    SetWaitPointer(false);
    if (!AskAboutLeftOut(HWindow())) {
        ClearOperationLists();
        CloseWindow(DID_CANCEL);
        return;
    }
    if (nFiles == 0) {
        Box("Select some files first!", "No Files Selected", MB_OK | MB_ICONEXCLAMATION);
        ClearOperationLists();
        CloseWindow(RESULT_FAILED);
        return;
    }
    SetItemText(IDC_STATUS, "");

    // The dialog owns the engine's boxes and is repainted with each progress
    // line: it stands above the main window while it runs, and repainting
    // the main window would not show the line in 105.
    FillRequest(targetDir, pattern);

    int result = RESULT_FAILED;
    if (nFileOp == CM_COPY || nFileOp == CM_MOVE)
        result = CopyOrMove(nFiles, targetDir);
    else if (nFileOp == CM_DELETE)
        result = Delete(nFiles, targetDir);
    ClearOperationLists();
    CloseWindow(result);
}

void DFileChangeDlg::FillRequest(const std::string& targetDir, const std::string& pattern)
{
    fileOp = FILEOPBLOCK{};
    fileOp.nFileOp = nFileOp;
    fileOp.pStatusGadget = nullptr;
    fileOp.hwndStatus = GetItem(IDC_STATUS);
    fileOp.hwndOwner = HWindow();
    fileOp.sourceDir = szCurrentDir;
    fileOp.targetDir = targetDir;
    fileOp.renamePattern = pattern;
}

int DFileChangeDlg::CopyOrMove(ULONG nFiles, std::string targetDir)
{
    const bool bMove = nFileOp == CM_MOVE;
    // The question names the target as split, before it is completed.
    if (bMove ? DialogMoveQuestionDue() : CopyQuestionDue()) {
        if (Box(CopyMoveQuestionText(bMove, nFiles, OpTotalBytes, targetDir),
                CopyMoveQuestionCaption(bMove), MB_YESNOCANCEL) != MBID_YES)
            return DID_CANCEL;
    }

    const TargetState state = CompleteTargetDirectory(&targetDir, szCurrentDir);
    // A target no path can name is refused before the question to create it.
    if (targetDir.size() > MAX_PATH_BYTES) {
        ShowPathOverLimit(HWindow(), targetDir);
        return RESULT_FAILED;
    }
    switch (state) {
    case TargetState::BadDrive:
        Box("Invalid drive " + targetDir, "Invalid Target Directory", MB_OK);
        return RESULT_FAILED;
    case TargetState::NotOnDrive:
        Box(NotOnDriveText(targetDir), "Invalid Target Directory", MB_OK | MB_ICONEXCLAMATION);
        return RESULT_FAILED;
    case TargetState::Ambiguous:
        Box(AmbiguousPathText(targetDir, CaseVariantsOf(targetDir)), "Ambiguous Name", MB_OK | MB_ICONEXCLAMATION);
        return RESULT_FAILED;
    case TargetState::Missing:
        // The engine makes every missing level.
        if (Box("Destination directory " + targetDir + " does not exist. Create?", "Confirm Directory Create",
                MB_YESNOCANCEL) != MBID_YES)
            return DID_CANCEL;
        break;
    case TargetState::Exists:
        break;
    }

    fileOp.targetDir = targetDir;
    if (!CopyMoveTree(fileOp)) {
        Box(bMove ? "Can't move files!" : "Can't copy files!", "Copy Files Failed", MB_OK | MB_ICONHAND);
        return RESULT_FAILED;
    }
    return RESULT_DONE;
}

int DFileChangeDlg::Delete(ULONG nFiles, const std::string& targetDir)
{
    if (DeleteQuestionDue()) {
        if (Box(DeleteQuestionText(nFiles, OpTotalBytes, targetDir), DeleteQuestionCaption(), MB_YESNOCANCEL)
            != MBID_YES)
            return DID_CANCEL;
    }
    if (!DeleteTree(fileOp)) {
        Box("Can't delete files!", "Delete Failed", MB_OK | MB_ICONHAND);
        return RESULT_FAILED;
    }
    return RESULT_DONE;
}

int DFileChangeDlg::MoveToTrash()
{
    // The selected entries themselves go, a directory whole with whatever
    // the view mask hides in it, so the question counts the entries and
    // the size of everything in them; a selection of empty directories is
    // as good as any.
    std::vector<std::string> entries;
    for (const FILEENTRY* entry : selection)
        entries.push_back("\\" + entry->name);
    if (DeleteQuestionDue()) {
        SetWaitPointer(true);
        SetItemText(IDC_STATUS, "Computing total size...");
        WinUpdateWindow(HWindow());
        BuildOperationLists(selection, szCurrentDir, "*", szCurrentDir);
        SetWaitPointer(false);
        SetItemText(IDC_STATUS, "");
        if (Box(DeleteQuestionText(ULONG(entries.size()), OpTotalBytes, szCurrentDir, true),
                DeleteQuestionCaption(), MB_YESNOCANCEL)
            != MBID_YES)
            return DID_CANCEL;
    }
    FillRequest(szCurrentDir, "");
    if (!TrashTree(fileOp, entries)) {
        Box("Can't delete files!", "Delete Failed", MB_OK | MB_ICONHAND);
        return RESULT_FAILED;
    }
    return RESULT_DONE;
}
