#include "fileops/agreedcopy.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "fileops/copyjob_p.h"
#include "fileops/copymove.h"
#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/opprogress.h"
#include "fileops/safety.h"
#include "resources/cmids.h"

namespace {

// "SUB\A.TXT" for "\SUB\A.TXT": what the caller's report names.
std::string Named(const std::string& rel)
{
    return rel.substr(1);
}

bool BelowAny(const std::unordered_set<std::string>& dirs, std::string rel)
{
    for (rel = ParentOf(rel); !rel.empty(); rel = ParentOf(rel)) {
        if (dirs.count(rel))
            return true;
    }
    return false;
}

}  // namespace

int AgreeCopyMove(ASKER& asker, const CONFIRMFLAGS& flags, bool bCopy, const OPLISTS& lists, const HHELD& hTarget,
                  AGREEDCOPY* pAgreed)
{
    const std::vector<std::string>& OpDirList = lists.OpDirList;
    const std::vector<std::string>& OpFileList = lists.OpFileList;
    const std::vector<bool>& OpDirWhole = lists.OpDirWhole;
    const std::vector<ULONG>& OpFileAttributes = lists.OpFileAttributes;
    AGREEDCOPY agreed;
    agreed.bCopy = bCopy;
    agreed.hSource = lists.OpSourceDir;
    agreed.hTarget = hTarget;
    agreed.sourceDir = lists.OpSourceDir ? DosHeldPath(lists.OpSourceDir) : std::string();
    agreed.targetDir = DosHeldPath(hTarget);
    agreed.bRenames = !bCopy && lists.OpSourceDir && DosHeldOnOneDevice(lists.OpSourceDir, hTarget);

    FILEOPBLOCK op;
    op.nFileOp = bCopy ? CM_COPY : CM_MOVE;
    op.pAsker = &asker;
    op.sourceDir = agreed.sourceDir;
    op.targetDir = agreed.targetDir;
    const std::string overLimit = FirstPathOverLimit(lists, op.sourceDir, op.targetDir);
    if (!overLimit.empty()) {
        ShowPathOverLimit(asker, overLimit);
        return COPYMOVE_NOT_DONE;
    }
    // The copy would land inside what it copies, and a move would remove
    // the directories it copied into.
    const std::string holder = SourceDirectoryHoldingTarget(op.targetDir, op.sourceDir, OpDirList);
    if (!holder.empty()) {
        Ask(asker, CopyErrorText(bCopy, ERROR_CIRCULARITY_REQUESTED, 0, holder, op.targetDir),
            CopyErrorCaption(bCopy), MB_OK | MB_ICONEXCLAMATION);
        return COPYMOVE_NOT_DONE;
    }

    // Which directories stand at the target already: below one that does
    // not, no target can exist, and nothing is looked up.
    std::unordered_map<std::string, bool> standing{{"", true}};
    std::unordered_set<std::string> renamedWhole;
    for (std::size_t i = 0; i < OpDirList.size(); ++i) {
        const std::string& rel = OpDirList[i];
        const auto parent = standing.find(ParentOf(rel));
        FILESTATUS3 info;
        const bool stands = (parent == standing.end() || parent->second)
            && DosQueryPathInfoAt(hTarget, rel, &info) == NO_ERROR;
        standing[rel] = stands;
        AGREEDDIR dir{rel, false};
        if (agreed.bRenames && !stands && OpDirWhole[i] && !BelowAny(renamedWhole, rel)) {
            dir.bRenameWhole = true;
            renamedWhole.insert(rel);
        }
        agreed.dirs.push_back(std::move(dir));
    }

    HELDPAIR held;
    held.hSource = agreed.hSource;
    held.hTarget = hTarget;
    held.sourceDir = agreed.sourceDir;
    held.targetDir = agreed.targetDir;
    for (std::size_t i = 0; i < OpFileList.size(); ++i) {
        COPYJOB job;
        job.relSource = job.relTarget = OpFileList[i];
        job.bCopy = bCopy;
        const auto parent = standing.find(ParentOf(job.relTarget));
        bool found = false;
        const int asked =
            AskBeforeCopy(asker, flags, held, job, parent == standing.end() || parent->second, &found);
        if (asked == COPYMOVE_CANCELLED)
            return COPYMOVE_CANCELLED;
        if (asked == COPYMOVE_DONE)
            agreed.files.push_back({OpFileList[i], i < OpFileAttributes.size() ? OpFileAttributes[i] : OPATTR_UNKNOWN,
                                    found});
    }
    *pAgreed = std::move(agreed);
    return COPYMOVE_DONE;
}

void RunAgreedCopyMove(const AGREEDCOPY& agreed, std::vector<std::string>* pNotCopied,
                       std::vector<std::string>* pNotRemoved, OPPROGRESS* pProgress,
                       std::vector<std::string>* pChanged)
{
    HELDPAIR held;
    held.hSource = agreed.hSource;
    held.hTarget = agreed.hTarget;
    held.sourceDir = agreed.sourceDir;
    held.targetDir = agreed.targetDir;
    held.bRenames = agreed.bRenames;
    if (pProgress)
        held.watch = COPYWATCH{&pProgress->fCancel, &pProgress->cbInFlight};
    auto cancelled = [pProgress] { return pProgress && pProgress->Cancelled(); };
    if (!held.hSource || !held.hTarget) {
        // Nothing can be read or written: every entry at the top stays.
        for (const AGREEDDIR& dir : agreed.dirs) {
            if (ParentOf(dir.rel).empty())
                pNotCopied->push_back(Named(dir.rel));
        }
        for (const AGREEDFILE& file : agreed.files) {
            if (ParentOf(file.rel).empty())
                pNotCopied->push_back(Named(file.rel));
        }
        return;
    }

    enum DIRSTATE {
        DIR_MADE,     // made or found at the target; what is below it is done one by one
        DIR_WHOLE,    // to be renamed as a whole
        DIR_RENAMED,  // renamed as a whole: nothing below it is left to do
        DIR_REFUSED,  // could not be made (a link or a file in its place): nothing below it is touched
    };
    struct DIRRUN {
        DIRSTATE state = DIR_MADE;
        bool made = false;
        bool created = false;  // by this run: it takes its source's attributes
    };
    std::vector<DIRRUN> dirs(agreed.dirs.size());
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        dirs[i].state = agreed.dirs[i].bRenameWhole ? DIR_WHOLE : DIR_MADE;
        index.emplace(agreed.dirs[i].rel, i);
    }
    // What lies in relDir is done one by one: no directory on its way was
    // renamed whole, refused, or waits for its rename.
    auto oneByOne = [&](std::string relDir) {
        for (; !relDir.empty(); relDir = ParentOf(relDir)) {
            const auto it = index.find(relDir);
            if (it != index.end() && dirs[it->second].state != DIR_MADE)
                return false;
        }
        return true;
    };
    // Parents first: the directories stand in the order of OpDirList, each
    // after its parent.
    auto makeDirectories = [&] {
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            const std::string& rel = agreed.dirs[i].rel;
            if (dirs[i].made || dirs[i].state != DIR_MADE || !oneByOne(ParentOf(rel)))
                continue;
            if (DosCreateDirAt(held.hTarget, rel, &dirs[i].created) == NO_ERROR) {
                dirs[i].made = true;
            } else {
                dirs[i].state = DIR_REFUSED;
                pNotCopied->push_back(Named(rel));
            }
        }
    };

    makeDirectories();
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        const std::string& rel = agreed.dirs[i].rel;
        if (dirs[i].state != DIR_WHOLE || !oneByOne(ParentOf(rel)))
            continue;
        if (DosMoveAt(held.hSource, rel, held.hTarget, rel, 0) == NO_ERROR) {
            dirs[i].state = DIR_RENAMED;
            continue;
        }
        // Not renamed (another file system below it, a newcomer at the
        // target): moved file by file like any other.
        dirs[i].state = DIR_MADE;
        makeDirectories();
    }

    // A move that can not rename copies everything first and deletes the
    // sources after the directories have taken their attributes: each
    // deletion changes its directory's time, which the copy is to keep.
    std::vector<std::pair<std::size_t, FILESTAMP>> copiedSources;  // in agreed.files, as copied
    auto jobOf = [&](std::size_t i) {
        COPYJOB job;
        job.relSource = job.relTarget = agreed.files[i].rel;
        job.bKnownPlain = IsPlainFile(agreed.files[i].attributes);
        job.bReplace = agreed.files[i].bReplace;
        job.bRemovedLater = !agreed.bCopy;
        return job;
    };
    // Renames are done at once on this thread; the workers copy, a bounded
    // window ahead, and their results are taken in list order.
    // The jobs the workers write into outlive the pool, which waits for them.
    std::deque<std::pair<std::size_t, COPYJOB>> running;
    COPYPOOL pool(held);
    const unsigned nThreads = held.bRenames ? 0 : CopyThreads(kJobThreads);
    const bool bParallel = agreed.files.size() > 1 && nThreads > 0 && pool.Start(nThreads);
    constexpr std::size_t kWindow = 64;
    auto takeOne = [&] {
        auto& [i, job] = running.front();
        if (bParallel)
            pool.Wait(&job);
        if (pProgress)
            pProgress->cFilesDone.fetch_add(1, std::memory_order_relaxed);
        if (job.rc != NO_ERROR)
            pNotCopied->push_back(Named(job.relSource));
        else if (!agreed.bCopy)
            copiedSources.emplace_back(i, job.copied);
        running.pop_front();
    };
    for (std::size_t i = 0; i < agreed.files.size(); ++i) {
        const AGREEDFILE& file = agreed.files[i];
        if (!oneByOne(ParentOf(file.rel)))
            continue;
        if (cancelled()) {
            pNotCopied->push_back(Named(file.rel));
            continue;
        }
        // A rename that fails for any reason (another file system, a
        // newcomer under the target's name) leaves both sides as they
        // were; the copy then decides.
        if (!agreed.bCopy && held.bRenames
            && DosMoveAt(held.hSource, file.rel, held.hTarget, file.rel, file.bReplace ? MOVE_REPLACE : 0)
                   == NO_ERROR)
            continue;
        COPYJOB& job = running.emplace_back(i, jobOf(i)).second;
        if (bParallel)
            pool.Submit(&job);
        else
            RunCopyJob(held, &job);
        if (!bParallel || running.size() >= kWindow)
            takeOne();
    }
    while (!running.empty())
        takeOne();

    // Children first, so that the time of a parent is set after its last
    // change; only what this run made takes the source's attributes.
    for (std::size_t i = dirs.size(); i-- > 0;) {
        if (dirs[i].made && dirs[i].created)
            DosCopyDirAttributesAt(held.hSource, agreed.dirs[i].rel, held.hTarget, agreed.dirs[i].rel);
    }
    for (const auto& [i, copied] : copiedSources) {
        COPYJOB job = jobOf(i);
        job.copied = copied;
        const APIRET rc = RemoveMovedSource(held, job);
        if (rc == ERROR_FILE_CHANGED && pChanged)
            pChanged->push_back(Named(agreed.files[i].rel));
        else if (rc != NO_ERROR)
            pNotRemoved->push_back(Named(agreed.files[i].rel));
    }
    if (agreed.bCopy)
        return;
    // What still holds anything (a file whose copy failed or that the user
    // kept) stays; so does a directory that is its own target.
    for (std::size_t i = dirs.size(); i-- > 0;) {
        const std::string& rel = agreed.dirs[i].rel;
        if (dirs[i].made && !IsSameDirectory(agreed.sourceDir + rel, agreed.targetDir + rel))
            DosDeleteDirAt(held.hSource, rel);
    }
}
