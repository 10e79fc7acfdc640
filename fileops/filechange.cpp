#include "fileops/filechange.h"

#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/deltree.h"
#include "fileops/filetool_p.h"
#include "fileops/leftout.h"
#include "fileops/opprogress.h"
#include "fileops/pathmask.h"
#include "fileops/trashtree.h"
#include "platform/filesys/typedpath.h"
#include "resources/cmids.h"

namespace {

// The result of the engine that ran: a failure is told, a Cancel in the
// progress is not (the user knows, and nothing failed).
int EngineResult(FILEOPBLOCK& op, bool ok)
{
    if (ok)
        return FILECHANGE_DONE;
    if (CancelPressed(op))
        return FILECHANGE_CANCELLED;
    op.pAsker->Ask(FileChangeFailed(op.nFileOp));
    return FILECHANGE_FAILED;
}

int CopyOrMove(FILEOPBLOCK& op, ULONG nFiles, std::string targetDir)
{
    const bool bMove = op.nFileOp == CM_MOVE;
    // The question names the target as split, before it is completed.
    if (bMove ? DialogMoveQuestionDue(op.confirm) : CopyQuestionDue(op.confirm)) {
        if (AskUser(op, CopyMoveQuestionText(bMove, nFiles, op.lists.OpTotalBytes, targetDir),
                        CopyMoveQuestionCaption(bMove), MB_YESNOCANCEL)
            != MBID_YES)
            return FILECHANGE_CANCELLED;
    }

    const TargetState state = CompleteTargetDirectory(&targetDir, op.sourceDir);
    // A target no path can name is refused before the question to create it.
    if (targetDir.size() > MAX_PATH_BYTES) {
        ShowPathOverLimit(*op.pAsker, targetDir);
        return FILECHANGE_FAILED;
    }
    switch (state) {
    case TargetState::BadDrive:
        AskUser(op, "Invalid drive " + targetDir, "Invalid Target Directory", MB_OK);
        return FILECHANGE_FAILED;
    case TargetState::NotOnDrive:
        AskUser(op, NotOnDriveText(targetDir), "Invalid Target Directory", MB_OK | MB_ICONEXCLAMATION);
        return FILECHANGE_FAILED;
    case TargetState::Ambiguous:
        AskUser(op, AmbiguousPathText(targetDir, CaseVariantsOf(targetDir)), "Ambiguous Name",
                    MB_OK | MB_ICONEXCLAMATION);
        return FILECHANGE_FAILED;
    case TargetState::Missing:
        // The engine makes every missing level.
        if (AskUser(op, "Destination directory " + targetDir + " does not exist. Create?",
                        "Confirm Directory Create", MB_YESNOCANCEL)
            != MBID_YES)
            return FILECHANGE_CANCELLED;
        break;
    case TargetState::Exists:
        break;
    }

    op.targetDir = targetDir;
    return EngineResult(op, CopyMoveTree(op));
}

int Delete(FILEOPBLOCK& op, ULONG nFiles)
{
    if (DeleteQuestionDue(op.confirm)) {
        if (AskUser(op, DeleteQuestionText(nFiles, op.lists.OpTotalBytes, op.targetDir), DeleteQuestionCaption(),
                        MB_YESNOCANCEL)
            != MBID_YES)
            return FILECHANGE_CANCELLED;
    }
    return EngineResult(op, DeleteTree(op));
}

// Delete with Delete to Trash on: the selection goes to the trash.
int MoveToTrash(FILECHANGE& change, const std::vector<FILEENTRY*>& selection)
{
    FILEOPBLOCK& op = change.op;
    // The selected entries themselves go, a directory whole with whatever
    // the view mask hides in it, so the question counts the entries and
    // the size of everything in them; a selection of empty directories is
    // as good as any.
    std::vector<std::string> entries;
    for (const FILEENTRY* entry : selection)
        entries.push_back("\\" + entry->name);
    if (DeleteQuestionDue(op.confirm)) {
        ShowProgress(op, "Computing total size...");
        BuildChangeLists(change, selection, "*", false);
        ShowProgress(op, "");
        if (CancelPressed(op))
            return FILECHANGE_CANCELLED;
        if (AskUser(op, DeleteQuestionText(ULONG(entries.size()), op.lists.OpTotalBytes, op.sourceDir, true),
                        DeleteQuestionCaption(), MB_YESNOCANCEL)
            != MBID_YES)
            return FILECHANGE_CANCELLED;
    }
    op.targetDir = op.sourceDir;
    if (!op.lists.OpSourceDir)
        op.lists.OpSourceDir = change.hSourceDir;
    return EngineResult(op, TrashTree(op, entries));
}

}  // namespace

QUESTION FileChangeFailed(int nFileOp)
{
    if (nFileOp == CM_DELETE)
        return {"Delete Failed", "Can't delete files!", MB_OK | MB_ICONHAND};
    return {"Copy Files Failed", nFileOp == CM_MOVE ? "Can't move files!" : "Can't copy files!", MB_OK | MB_ICONHAND};
}

ULONG BuildChangeLists(FILECHANGE& change, const std::vector<FILEENTRY*>& selection, const std::string& mask,
                       bool bDefer)
{
    OPLISTS& lists = change.op.lists;
    lists.bAttributeWords = WantsAttributeWords(change.op.nFileOp);
    const std::string& dir = change.op.sourceDir;
    if (change.hSourceDir) {
        FILETOOL_ASSERT(DosHeldPath(change.hSourceDir) == dir);
        return bDefer ? ULONG(BuildOperationListsDeferredAt(lists, selection, change.hSourceDir, mask))
                      : BuildOperationListsAt(lists, selection, change.hSourceDir, mask);
    }
    return bDefer ? ULONG(BuildOperationListsDeferred(lists, selection, dir, mask, dir))
                  : BuildOperationLists(lists, selection, dir, mask, dir);
}

int PerformFileChange(FILECHANGE& change)
{
    FILEOPBLOCK& op = change.op;
    FILETOOL_ASSERT(op.pAsker != nullptr);
    std::vector<FILEENTRY*> selection;
    selection.reserve(change.selection.size());
    for (FILEENTRY& entry : change.selection)
        selection.push_back(&entry);
    if (op.pProgress)
        op.lists.pfCancel = &op.pProgress->fCancel;
    if (op.nFileOp == CM_DELETE && change.bToTrash) {
        const int result = MoveToTrash(change, selection);
        ClearOperationLists(op.lists);
        return result;
    }

    std::string targetDir;
    std::string pattern;
    SplitDestination(change.destination, op.sourceDir, &targetDir, &pattern);
    ShowProgress(op, "Computing total size...");
    // A move that asks no question needs no count: what it renames whole is
    // never read.
    const bool bDefer = op.nFileOp == CM_MOVE && !DialogMoveQuestionDue(op.confirm);
    const ULONG nFiles = BuildChangeLists(change, selection, change.viewMask, bDefer);
    int result = FILECHANGE_FAILED;
    if (CancelPressed(op)) {
        result = FILECHANGE_CANCELLED;
    } else if (!AskAboutLeftOut(*op.pAsker, op.lists)) {
        result = FILECHANGE_CANCELLED;
    } else if (nFiles == 0) {
        AskUser(op, "Select some files first!", "No Files Selected", MB_OK | MB_ICONEXCLAMATION);
    } else {
        ShowProgress(op, "");
        op.renamePattern = pattern;
        op.targetDir = targetDir;
        if (op.nFileOp == CM_COPY || op.nFileOp == CM_MOVE)
            result = CopyOrMove(op, nFiles, targetDir);
        else if (op.nFileOp == CM_DELETE)
            result = Delete(op, nFiles);
    }
    ClearOperationLists(op.lists);
    return result;
}
