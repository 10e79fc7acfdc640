/*
 * Applies one attribute word to a selection by reading each entry's status, exchanging its
 * attribute bits and writing the record back, through the held directory if there is one and else
 * by full path.
 */
#include "fileops/attributes.h"

#include "platform/asker.h"
#include "fileops/filetool_p.h"
#include "fileops/opprogress.h"
#include "model/fileentry.h"
#include "platform/filesys/dosfile.h"

bool SetSelectionAttributes(const std::vector<FILEENTRY*>& selection, const std::string& dir, ULONG attributes,
                            ASKER* pAsker, OPPROGRESS* pProgress, const HHELD& hDir)
{
    OPPROGRESS* progress = pProgress;
    if (progress) {
        progress->SetLine("Changing attributes...");
        progress->cFilesTotal = selection.size();
    }
    for (const FILEENTRY* entry : selection) {
        if (progress && progress->Cancelled())
            break;
        // Counted before the work, so null entries and failures count too and a full run ends at
        // cFilesTotal.
        if (progress)
            progress->cFilesDone.fetch_add(1, std::memory_order_relaxed);
        if (!entry)
            continue;
        const std::string rel = "\\" + entry->name;
        FILESTATUS3 info;
        ClearFileError();
        APIRET rc = hDir ? DosQueryPathInfoAt(hDir, rel, &info) : DosQueryPathInfo(dir + rel, FIL_STANDARD, &info);
        if (rc == NO_ERROR) {
            // The directory bit is the file system's, not the user's to set.
            info.attrFile = (attributes & ~FILE_DIRECTORY) | (info.attrFile & FILE_DIRECTORY);
            // Only attrFile differs from what was read, so the other fields go back unchanged. A
            // directory (0x10) given read-only (0x01) is written as 0x11.
            rc = hDir ? DosSetPathInfoAt(hDir, rel, info) : DosSetPathInfo(dir + rel, FIL_STANDARD, info);
        }
        if (rc == NO_ERROR)
            continue;
        if (!pAsker)
            break;
        const ULONG answer =
            Ask(*pAsker,
                WithReason("Can't set attributes for file: " + entry->name + ". Continue anyway?", FailureError(rc)),
                "Can't Set Properties", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer != MBID_YES)
            break;
    }
    // Each break above lands here too, so the progress line is emptied however the loop ended.
    if (progress)
        progress->SetLine("");
    return true;
}
