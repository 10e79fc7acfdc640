#include "fileops/deltree.h"

#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/leftout.h"
#include "fileops/oplists.h"
#include "fileops/opprogress.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"

namespace {

// Each question's Cancel ends the whole delete.
bool Cancelled(OPLISTS& lists, ULONG answer)
{
    if (answer != MBID_CANCEL)
        return false;
    ClearOperationLists(lists);
    return true;
}

// "\SUB\NAME" lies inside a selected directory; "\NAME" was selected.
bool InsideSelectedDirectory(const std::string& rel)
{
    return rel.find('\\', 1) != std::string::npos;
}

}  // namespace

bool DeleteTree(FILEOPBLOCK& op)
{
    const int nFileOp = op.nFileOp;
    FILETOOL_ASSERT(nFileOp == CM_DELETE);
    FILETOOL_ASSERT(op.pAsker != nullptr);
    OPLISTS& lists = op.lists;
    const std::string& dir = op.sourceDir;

    std::string overLimit = lists.OpPathOverLimit;
    for (auto it = lists.OpFileList.begin(); overLimit.empty() && it != lists.OpFileList.end(); ++it) {
        if (dir.size() + it->size() > MAX_PATH_BYTES)
            overLimit = dir + *it;
    }
    if (!overLimit.empty()) {
        ShowPathOverLimit(*op.pAsker, overLimit);
        ClearOperationLists(lists);
        return false;
    }

    // Everything is deleted beneath the directory the lists were read from,
    // never through a link that another program put in place meanwhile.
    HHELD hDir = lists.OpSourceDir && DosHeldPath(lists.OpSourceDir) == dir ? lists.OpSourceDir : HHELD();
    if (!hDir && DosHoldDirectory(dir, HOLD_EXACT, &hDir) != NO_ERROR)
        hDir.reset();

    if (op.pProgress) {
        op.pProgress->cFilesTotal = lists.OpFileList.size();
        op.pProgress->cbTotal = lists.OpTotalBytes;
    }
    // All was answered for a protected file inside a selected directory.
    bool bProtectedInsideAgreed = false;
    for (std::size_t i = 0; i < lists.OpFileList.size(); ++i) {
        if (CancelPressed(op))
            return false;
        if (op.pProgress) {
            op.pProgress->cFilesDone.store(i, std::memory_order_relaxed);
            if (i > 0 && i - 1 < lists.OpFileBytes.size())
                op.pProgress->cbDone.fetch_add(lists.OpFileBytes[i - 1], std::memory_order_relaxed);
        }
        const std::string& rel = lists.OpFileList[i];
        const std::string path = dir + rel;
        bool bProtected = false;
        ShowProgress(op, "Deleting file " + path + "...");

        // A file the listing saw as plain is deleted at once: the look-up
        // below would only find it plain again, and it costs as much as the
        // delete. Should the delete fail, the file is looked at as usual.
        if (hDir && i < lists.OpFileAttributes.size() && IsPlainFile(lists.OpFileAttributes[i])
            && DosDeleteAt(hDir, rel) == NO_ERROR)
            continue;

        // The exact name: a file another program removed is not found, even
        // where a case variant of it stands beside it. Hidden and system
        // files of the lists are found like any other, and asked about.
        FILESTATUS3 info;
        const bool found = hDir && DosQueryPathInfoAt(hDir, rel, &info) == NO_ERROR
            && !(info.attrFile & FILE_DIRECTORY);
        if (!found) {
            const ULONG answer = AskUser(op, "Can't find file " + path + ". Continue anyway?", "File Not Found",
                                             MB_YESNOCANCEL | MB_NOICON);
            if (Cancelled(lists, answer))
                return false;
            if (answer == MBID_YES)
                continue;
        } else if (info.attrFile & (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM)) {
            bProtected = true;
            const bool inside = InsideSelectedDirectory(rel);
            if (!(inside && bProtectedInsideAgreed)) {
                const ULONG answer =
                    AskUser(op, "This is a hidden/read-only/or system file. Delete " + path + " anyway?",
                                "Confirm Delete", (inside ? MB_YESALLNOCANCEL : MB_YESNOCANCEL) | MB_NOICON);
                if (Cancelled(lists, answer))
                    return false;
                if (answer == MBID_ALL && inside)
                    bProtectedInsideAgreed = true;
                else if (answer != MBID_YES)
                    continue;
            }
        }

        ClearFileError();
        APIRET rc = hDir ? NO_ERROR : ERROR_PATH_NOT_FOUND;
        if (rc == NO_ERROR && bProtected)
            rc = ClearProtectionAt(hDir, rel);
        if (rc == NO_ERROR)
            rc = DosDeleteAt(hDir, rel);
        if (rc != NO_ERROR) {
            const ULONG answer = AskUser(
                op,
                WithReason("Unable to delete file " + path + ". (It may be in-use by another application,) Continue?",
                           FailureError(rc)),
                "Can't Delete", MB_YESNOCANCEL | MB_NOICON);
            if (Cancelled(lists, answer))
                return false;
        }
    }
    if (op.pProgress) {
        op.pProgress->cFilesDone = lists.OpFileList.size();
        op.pProgress->cbDone = lists.OpTotalBytes;
    }

    if (hDir && !lists.OpDirList.empty()) {
        ShowProgress(op, "Cleaning-up directories...");
        DosSetCurrentDir(dir);
        for (auto it = lists.OpDirList.rbegin(); it != lists.OpDirList.rend(); ++it)
            DosDeleteDirAt(hDir, *it);
    }
    ReportLeftOut(*op.pAsker, lists);
    return true;
}
