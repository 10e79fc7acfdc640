#include "fileops/deltree.h"

#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/leftout.h"
#include "fileops/oplists.h"
#include "fileops/progress.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"

namespace {

// Each question's Cancel ends the whole delete.
bool Cancelled(ULONG answer)
{
    if (answer != MBID_CANCEL)
        return false;
    ClearOperationLists();
    return true;
}

}  // namespace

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

    // Everything is deleted beneath the directory the lists were read from,
    // never through a link that another program put in place meanwhile.
    HHELD hDir = OpSourceDir && DosHeldPath(OpSourceDir) == dir ? OpSourceDir : HHELD();
    if (!hDir && DosHoldDirectory(dir, HOLD_EXACT, &hDir) != NO_ERROR)
        hDir.reset();

    ProgressLine progress(op);
    for (std::size_t i = 0; i < OpFileList.size(); ++i) {
        const std::string& rel = OpFileList[i];
        const std::string path = dir + rel;
        bool bProtected = false;
        progress.Show("Deleting file " + path + "...");

        // A file the listing saw as plain is deleted at once: the look-up
        // below would only find it plain again, and it costs as much as the
        // delete. Should the delete fail, the file is looked at as usual.
        if (hDir && i < OpFileAttributes.size() && IsPlainFile(OpFileAttributes[i])
            && DosDeleteAt(hDir, rel) == NO_ERROR)
            continue;

        // The exact name: a file another program removed is not found, even
        // where a case variant of it stands beside it. Hidden and system
        // files of the lists are found like any other, and asked about.
        FILESTATUS3 info;
        const bool found = hDir && DosQueryPathInfoAt(hDir, rel, &info) == NO_ERROR
            && !(info.attrFile & FILE_DIRECTORY);
        if (!found) {
            progress.Flush();
            const ULONG answer = FiletoolBox(owner, "Can't find file " + path + ". Continue anyway?",
                                             "File Not Found", MB_YESNOCANCEL | MB_NOICON);
            if (Cancelled(answer))
                return false;
            if (answer == MBID_YES)
                continue;
        } else if (info.attrFile & (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM)) {
            bProtected = true;
            progress.Flush();
            const ULONG answer = FiletoolBox(
                owner, "This is a hidden/read-only/or system file. Delete " + path + " anyway?",
                "Confirm Delete", MB_YESNOCANCEL | MB_NOICON);
            if (Cancelled(answer))
                return false;
            if (answer != MBID_YES)
                continue;
        }

        bool deleted = false;
        if (hDir && (!bProtected || ClearProtectionAt(hDir, rel) == NO_ERROR))
            deleted = DosDeleteAt(hDir, rel) == NO_ERROR;
        if (!deleted) {
            progress.Flush();
            const ULONG answer = FiletoolBox(
                owner,
                "Unable to delete file " + path + ". (It may be in-use by another application,) Continue?",
                "Can't Delete", MB_YESNOCANCEL | MB_NOICON);
            if (Cancelled(answer))
                return false;
        }
    }

    if (hDir && !OpDirList.empty()) {
        progress.Show("Cleaning-up directories...");
        progress.Flush();
        DosSetCurrentDir(dir);
        for (auto it = OpDirList.rbegin(); it != OpDirList.rend(); ++it)
            DosDeleteDirAt(hDir, *it);
    }
    ReportLeftOut(owner);
    return true;
}
