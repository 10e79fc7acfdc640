#include "fileops/deltree.h"

#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/oplists.h"
#include "fileops/progress.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"

bool DeleteTree(const FILEOPBLOCK& op)
{
    const int nFileOp = op.nFileOp;
    FILETOOL_ASSERT(nFileOp == CM_DELETE);
    const HWND owner = op.hwndOwner;
    const std::string& dir = op.sourceDir;

    std::string overLimit = OpPathOverLimit;
    for (auto it = OpFileList.begin(); overLimit.empty() && it != OpFileList.end(); ++it) {
        if (dir.size() + it->size() > MAX_PATH_BYTES)
            overLimit = dir + *it;
    }
    if (!overLimit.empty()) {
        ShowPathOverLimit(owner, overLimit);
        ClearOperationLists();
        return false;
    }

    ProgressLine progress(op);
    for (std::size_t i = 0; i < OpFileList.size(); ++i) {
        const std::string path = dir + OpFileList[i];
        bool bProtected = false;
        progress.Show("Deleting file " + path + "...");

        // A file the listing saw as plain is deleted at once: the look-up
        // below would only find it plain again, and it costs as much as the
        // delete. Should the delete fail, the file is looked at as usual.
        if (i < OpFileAttributes.size() && IsPlainFile(OpFileAttributes[i])
            && DosDelete(path) == NO_ERROR)
            continue;

        // Taken literally, not as a search pattern: a file named "*.*" is
        // that one file.
        FILESTATUS3 info;
        const bool found = DosQueryPathInfo(path, FIL_STANDARD, &info) == NO_ERROR
            && !(info.attrFile & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY));
        if (!found) {
            progress.Flush();
            const ULONG answer = FiletoolBox(owner, "Can't find file " + path + ". Continue anyway?",
                                             "File Not Found", MB_YESNOCANCEL | MB_NOICON);
            if (answer == MBID_CANCEL) {
                ClearOperationLists();
                return false;
            }
            if (answer == MBID_YES)
                continue;
        } else if (info.attrFile & FILE_READONLY) {
            // Hidden and system files are not found above, so read-only is
            // what is left of the protected ones here.
            bProtected = true;
            progress.Flush();
            const ULONG answer = FiletoolBox(
                owner, "This is a hidden/read-only/or system file. Delete " + path + " anyway?",
                "Confirm Delete", MB_YESNOCANCEL | MB_NOICON);
            if (answer == MBID_CANCEL) {
                ClearOperationLists();
                return false;
            }
            if (answer != MBID_YES)
                continue;
        }

        bool deleted = false;
        if (!bProtected || ClearProtection(path) == NO_ERROR)
            deleted = DosDelete(path) == NO_ERROR;
        if (!deleted) {
            progress.Flush();
            const ULONG answer = FiletoolBox(
                owner,
                "Unable to delete file " + path
                    + ". (It may be in-use by another application,) Continue?",
                "Can't Delete", MB_YESNOCANCEL | MB_NOICON);
            if (answer == MBID_CANCEL) {
                ClearOperationLists();
                return false;
            }
        }
    }

    if (!OpDirList.empty()) {
        progress.Show("Cleaning-up directories...");
        progress.Flush();
        DosSetCurrentDir(dir);
        for (auto it = OpDirList.rbegin(); it != OpDirList.rend(); ++it)
            DosDeleteDir(dir + *it);
    }
    return true;
}
