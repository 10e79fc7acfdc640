#include "fileops/trashtree.h"

#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/oplists.h"
#include "fileops/opprogress.h"
#include "platform/filesys/dosfile.h"
#include "platform/filesys/trash.h"
#include "resources/cmids.h"

bool TrashTree(const FILEOPBLOCK& op, const std::vector<std::string>& entries)
{
    FILETOOL_ASSERT(op.nFileOp == CM_DELETE);
    FILETOOL_ASSERT(op.pAsker != nullptr);
    const std::string& dir = op.sourceDir;

    // The directory the selection was read from, even when another program
    // renamed it or put a link in its place meanwhile.
    const HHELD& listed = op.lists.OpSourceDir;
    HHELD hDir = listed && DosHeldPath(listed) == dir ? listed : HHELD();
    if (!hDir && DosHoldDirectory(dir, HOLD_EXACT, &hDir) != NO_ERROR)
        hDir.reset();

    if (op.pProgress)
        op.pProgress->cFilesTotal = entries.size();
    for (const std::string& rel : entries) {
        if (CancelPressed(op))
            return false;
        if (op.pProgress && &rel != &entries.front())
            op.pProgress->cFilesDone.fetch_add(1, std::memory_order_relaxed);
        const std::string path = dir + rel;
        ShowProgress(op, "Moving " + path + " to the Trash...");
        std::string reason;
        const APIRET rc = hDir ? MoveToTrashAt(hDir, rel, nullptr, &reason) : ERROR_FILE_NOT_FOUND;
        if (rc == NO_ERROR)
            continue;
        // No answer but Cancel does anything more: an entry the trash did
        // not take is never deleted instead.
        const ULONG answer = rc == ERROR_FILE_NOT_FOUND
            ? AskUser(op, "Can't find file " + path + ". Continue anyway?", "File Not Found",
                          MB_YESNOCANCEL | MB_NOICON)
            : AskUser(op, "Unable to move " + path + " to the Trash (" + reason + ").  Continue?",
                          "Can't Delete", MB_YESNOCANCEL | MB_NOICON);
        if (answer == MBID_CANCEL)
            return false;
    }
    return true;
}
