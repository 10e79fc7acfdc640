/*
 * Carries out one file's copy or move beneath two held directories, with the question before it,
 * the error text after it and the pool that runs jobs ahead. Results travel in the COPYJOB:
 * RunCopyJob fills in rc, err and the removal fields, to be read once the job is over. Jobs on
 * several threads share one HELDPAIR, so nothing here touches its changedSources.
 */
#include "fileops/copyjob_p.h"

#include <atomic>
#include <vector>

#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/oplists.h"
#include "fileops/overwrite.h"

bool FoundFile(const HHELD& hDir, const std::string& rel, FILESTATUS3* pInfo)
{
    // An empty handle counts as not found without a query. The caller may rely on *pInfo only
    // after true.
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

std::string CopyErrorText(bool bCopy, APIRET rc, int err, const std::string& source, const std::string& target)
{
    return WithReason(CopyErrorPrefix(bCopy, rc) + source + "\n to " + target + ".", err);
}

void RunCopyJob(HELDPAIR& held, COPYJOB* pJob)
{
    if (!held.hSource) {
        pJob->rc = ERROR_FILE_NOT_FOUND;
        return;
    }
    // The copy service refuses a copy onto the same file (device and
    // inode), so a move onto itself never reaches the delete below.
    ClearFileError();
    // Only a move needs the state of the source the copy holds.
    const ULONG option = pJob->bFreshTarget ? DCPY_NEW_TARGET : pJob->bReplace ? DCPY_EXISTING : 0;
    // bFreshTarget wins over bReplace, which is on by default, so a target taken to be new is
    // never opened to replacement. The source's state is requested for a move or with
    // bRemovedLater, since RemoveMovedSource compares against it.
    pJob->rc = DosCopyAt(held.hSource, pJob->relSource, held.hTarget, pJob->relTarget, option | DCPY_FAILEAS,
                         &held.links, pJob->bCopy && !pJob->bRemovedLater ? nullptr : &pJob->copied, &held.watch);
    pJob->err = pJob->rc == NO_ERROR ? 0 : FailureError(pJob->rc);
    if (pJob->rc != NO_ERROR || pJob->bCopy)
        return;
    const APIRET rc = RemoveMovedSource(held, *pJob, &pJob->removeErr);
    pJob->removed = rc == NO_ERROR;
    pJob->bSourceChanged = rc == ERROR_FILE_CHANGED;
}

APIRET RemoveMovedSource(const HELDPAIR& held, const COPYJOB& job, int* pErr)
{
    // A source the listing saw as plain needs no attribute change first;
    // should its delete fail, the attributes are cleared and it is tried
    // again. One that changed since it was copied stays either way.
    ClearFileError();
    // Starting as a failure sends a source not known to be plain straight to the second attempt,
    // which clears protection.
    APIRET rc = ERROR_ACCESS_DENIED;
    if (job.bKnownPlain)
        rc = DeleteIfUnchangedAt(held.hSource, job.relSource, job.copied, 0);
    if (rc != NO_ERROR && rc != ERROR_FILE_CHANGED) {
        ClearFileError();
        rc = DeleteIfUnchangedAt(held.hSource, job.relSource, job.copied, DELETE_CLEAR_PROTECTION);
    }
    // *pErr is written only for a real failure, so the caller has to initialise it.
    if (rc != NO_ERROR && rc != ERROR_FILE_CHANGED && pErr)
        *pErr = FailureError(rc);
    return rc;
}

int AskBeforeCopy(ASKER& asker, const CONFIRMFLAGS& flags, const HELDPAIR& held, const COPYJOB& job, bool mayExist,
                  bool* pExists)
{
    *pExists = false;
    FILESTATUS3 target, source;
    if (!mayExist || !FoundFile(held.hTarget, job.relTarget, &target))
        return COPYMOVE_DONE;
    *pExists = true;
    // *pExists is already true here and stays so when the answer is no, so it means consent only
    // together with COPYMOVE_DONE.
    if (!FoundFile(held.hSource, job.relSource, &source)) {
        const ULONG answer =
            Ask(asker, "Unexpected error. Source file doesn't exist.", "Source File Not Found", FILE_ERROR_STYLE);
        return answer == MBID_CANCEL ? COPYMOVE_CANCELLED : COPYMOVE_NOT_DONE;
    }
    return AskOverwriteText(asker, flags, OverwriteFileText(held.targetDir + job.relTarget, target),
                            OverwriteFileText(held.sourceDir + job.relSource, source));
}

std::string FirstPathOverLimit(const OPLISTS& lists, const std::string& sourceDir, const std::string& targetDir)
{
    if (!lists.OpPathOverLimit.empty())
        return lists.OpPathOverLimit;
    for (const auto* list : {&lists.OpDirList, &lists.OpFileList}) {
        for (const std::string& entry : *list) {
            // Entries start with a backslash, so the sizes simply add up: 20 and 30 bytes make a
            // path of 50. A path of exactly MAX_PATH_BYTES passes.
            if (sourceDir.size() + entry.size() > MAX_PATH_BYTES)
                return sourceDir + entry;
            if (targetDir.size() + entry.size() > MAX_PATH_BYTES)
                return targetDir + entry;
        }
    }
    return {};
}

std::string ParentOf(const std::string& rel)
{
    const std::size_t slash = rel.rfind('\\');
    // For "\A.TXT" the backslash is at 0, which gives "" just as a name without one does.
    return slash == std::string::npos ? std::string() : rel.substr(0, slash);
}

bool SameParent(const std::string& a, const std::string& b)
{
    const std::size_t end = a.rfind('\\');
    // "\SUB\A" and "\SUB\B" both end their parent at 4 and agree in those 4 bytes. The comparison
    // is by byte, so letter case counts.
    return end == b.rfind('\\') && (end == std::string::npos || a.compare(0, end, b, 0, end) == 0);
}

// The workers keep a reference to held, which must outlive the pool. The cast holds because Submit
// accepts nothing but COPYJOB pointers.
COPYPOOL::COPYPOOL(HELDPAIR& held)
    : pool_([&held](POOLJOB* pJob) {
          auto* pCopy = static_cast<COPYJOB*>(pJob);
          if (held.watch.pfCancel && held.watch.pfCancel->load(std::memory_order_relaxed))
              pCopy->rc = ERROR_INTERRUPT;
          else
              RunCopyJob(held, pCopy);
      })
{
}

void COPYPOOL::Submit(COPYJOB* const* ppJobs, std::size_t cJobs)
{
    // An array of COPYJOB pointers can't be passed as one of POOLJOB pointers, so each is
    // converted. The jobs themselves aren't copied and must stay in place until they are done.
    std::vector<POOLJOB*> jobs(ppJobs, ppJobs + cJobs);
    pool_.Submit(jobs.data(), jobs.size());
}
