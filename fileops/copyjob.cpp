#include "fileops/copyjob_p.h"

#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/oplists.h"
#include "fileops/overwrite.h"
#include "fileops/progress.h"

bool FoundFile(const HHELD& hDir, const std::string& rel, FILESTATUS3* pInfo)
{
    return hDir && DosQueryPathInfoAt(hDir, rel, pInfo) == NO_ERROR && !(pInfo->attrFile & FILE_DIRECTORY);
}

namespace {

std::string CopyErrorPrefix(bool bCopy, APIRET rc)
{
    const std::string verb = bCopy ? "Error copying file" : "Error moving file";
    switch (rc) {
    case ERROR_DISK_FULL:
        return verb + " (Out of disk space?): ";
    case ERROR_CIRCULARITY_REQUESTED:
        if (!bCopy)
            return verb + " (Parent can't be moved to its own subdirectory!): ";
        return verb + " (Parent can't be copied to its own subdirectory!): ";
    case ERROR_FILENAME_EXCED_RANGE:
        return verb + " (Path too long): ";
    default:
        return verb + ": ";
    }
}

}  // namespace

void ShowCopyError(HWND owner, bool bCopy, APIRET rc, const std::string& source,
                   const std::string& target)
{
    FiletoolBox(owner, CopyErrorPrefix(bCopy, rc) + source + "\n to " + target + ".",
                bCopy ? "Can't Copy File" : "Can't Move File", MB_OK | MB_ICONEXCLAMATION);
}

void RunCopyJob(HELDPAIR& held, COPYJOB* pJob)
{
    if (!held.hSource) {
        pJob->rc = ERROR_FILE_NOT_FOUND;
        return;
    }
    // The copy service refuses a copy onto the same file (device and
    // inode), so a move onto itself never reaches the delete below.
    pJob->rc = DosCopyAt(held.hSource, pJob->relSource, held.hTarget, pJob->relTarget,
                         (pJob->bReplace ? DCPY_EXISTING : 0) | DCPY_FAILEAS, &held.links);
    if (pJob->rc != NO_ERROR || pJob->bCopy)
        return;
    pJob->removed = RemoveMovedSource(held, *pJob);
}

bool RemoveMovedSource(const HELDPAIR& held, const COPYJOB& job)
{
    // A source the listing saw as plain needs no attribute change first;
    // should its delete fail, the attributes are cleared and it is tried again.
    return (job.bKnownPlain && DosDeleteAt(held.hSource, job.relSource) == NO_ERROR)
        || (ClearProtectionAt(held.hSource, job.relSource) == NO_ERROR
            && DosDeleteAt(held.hSource, job.relSource) == NO_ERROR);
}

int AskBeforeCopy(HWND owner, const HELDPAIR& held, const COPYJOB& job, bool mayExist, bool* pExists,
                  ProgressLine* pProgress)
{
    *pExists = false;
    FILESTATUS3 target, source;
    if (!mayExist || !FoundFile(held.hTarget, job.relTarget, &target))
        return COPYMOVE_DONE;
    *pExists = true;
    if (!FoundFile(held.hSource, job.relSource, &source)) {
        if (pProgress)
            pProgress->Flush();
        FiletoolBox(owner, "Unexpected error. Source file doesn't exist.", "Source File Not Found",
                    MB_OK | MB_ICONEXCLAMATION);
        return COPYMOVE_NOT_DONE;
    }
    if (pProgress && OverwriteQuestionDue())
        pProgress->Flush();
    return AskOverwriteText(owner, OverwriteFileText(held.targetDir + job.relTarget, target),
                            OverwriteFileText(held.sourceDir + job.relSource, source));
}

std::string FirstPathOverLimit(const FILEOPBLOCK& op)
{
    if (!OpPathOverLimit.empty())
        return OpPathOverLimit;
    for (const auto* list : {&OpDirList, &OpFileList}) {
        for (const std::string& entry : *list) {
            if (op.sourceDir.size() + entry.size() > MAX_PATH_BYTES)
                return op.sourceDir + entry;
            if (op.targetDir.size() + entry.size() > MAX_PATH_BYTES)
                return op.targetDir + entry;
        }
    }
    return {};
}

std::string ParentOf(const std::string& rel)
{
    const std::size_t slash = rel.rfind('\\');
    return slash == std::string::npos ? std::string() : rel.substr(0, slash);
}
