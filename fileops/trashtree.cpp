#include "fileops/trashtree.h"

#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/oplists.h"
#include "fileops/progress.h"
#include "platform/filesys/dosfile.h"
#include "platform/filesys/trash.h"
#include "resources/cmids.h"

bool TrashTree(const FILEOPBLOCK& op, const std::vector<std::string>& entries)
{
    FILETOOL_ASSERT(op.nFileOp == CM_DELETE);
    const HWND owner = op.hwndOwner;
    const std::string& dir = op.sourceDir;

    // The directory the selection was read from, even when another program
    // renamed it or put a link in its place meanwhile.
    HHELD hDir = OpSourceDir && DosHeldPath(OpSourceDir) == dir ? OpSourceDir : HHELD();
    if (!hDir && DosHoldDirectory(dir, HOLD_EXACT, &hDir) != NO_ERROR)
        hDir.reset();

    ProgressLine progress(op);
    for (const std::string& rel : entries) {
        const std::string path = dir + rel;
        progress.Show("Moving " + path + " to the Trash...");
        std::string reason;
        const APIRET rc = hDir ? MoveToTrashAt(hDir, rel, nullptr, &reason) : ERROR_FILE_NOT_FOUND;
        if (rc == NO_ERROR)
            continue;
        progress.Flush();
        // No answer but Cancel does anything more: an entry the trash did
        // not take is never deleted instead.
        const ULONG answer = rc == ERROR_FILE_NOT_FOUND
            ? FiletoolBox(owner, "Can't find file " + path + ". Continue anyway?", "File Not Found",
                          MB_YESNOCANCEL | MB_NOICON)
            : FiletoolBox(owner, "Unable to move " + path + " to the Trash (" + reason + ").  Continue?",
                          "Can't Delete", MB_YESNOCANCEL | MB_NOICON);
        if (answer == MBID_CANCEL)
            return false;
    }
    return true;
}
