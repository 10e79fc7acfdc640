#include "fileops/copymove.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fileops/confirm.h"
#include "fileops/copyjob_p.h"
#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/formats.h"
#include "fileops/leftout.h"
#include "fileops/oplists.h"
#include "fileops/opprogress.h"
#include "fileops/overwrite.h"
#include "fileops/pathmask.h"
#include "fileops/safety.h"
#include "model/textcompare.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"

namespace {

// Tells what went wrong with a finished job, in list order. Its Cancel
// stops the whole operation, as does the Cancel that interrupted the copy.
// A moved source that changed since its copy is kept for the report at
// the end: nothing failed, and one box names them all.
int ReportCopyJob(const FILEOPBLOCK& op, HELDPAIR& held, const COPYJOB& job)
{
    const std::string source = held.sourceDir + job.relSource;
    if (job.rc == ERROR_INTERRUPT)
        return COPYMOVE_CANCELLED;
    if (job.rc != NO_ERROR) {
        const ULONG answer =
            AskUser(op, CopyErrorText(job.bCopy, job.rc, job.err, source, held.targetDir + job.relTarget),
                        CopyErrorCaption(job.bCopy), FILE_ERROR_STYLE);
        return answer == MBID_CANCEL ? COPYMOVE_CANCELLED : COPYMOVE_NOT_DONE;
    }
    if (!job.bCopy && job.bSourceChanged) {
        held.changedSources.push_back(source);
        return COPYMOVE_NOT_DONE;
    }
    if (!job.bCopy && !job.removed) {
        const ULONG answer = AskUser(
            op,
            WithReason("Can't remove file on source: " + source + ".  This file may be in use by another process.",
                       job.removeErr),
            "Can't Remove Source File", FILE_ERROR_STYLE);
        return answer == MBID_CANCEL ? COPYMOVE_CANCELLED : COPYMOVE_NOT_DONE;
    }
    return COPYMOVE_DONE;
}

// One file on the operation's own thread: the questions, then a rename
// where the move stays on one file system, else the copy (and the
// source's removal).
int CopyMoveOne(const FILEOPBLOCK& op, HELDPAIR& held, COPYJOB job, bool mayExist)
{
    bool exists = false;
    const int asked = AskBeforeCopy(*op.pAsker, op.confirm, held, job, mayExist, &exists);
    if (asked != COPYMOVE_DONE)
        return asked;
    // A rename that fails for any reason (another file system, a newcomer
    // under the target's name, no right to remove the source) leaves both
    // sides as they were; the copy then decides and reports as usual.
    if (!job.bCopy && held.bRenames && held.hSource
        && DosMoveAt(held.hSource, job.relSource, held.hTarget, job.relTarget, exists ? MOVE_REPLACE : 0)
               == NO_ERROR)
        return COPYMOVE_DONE;
    RunCopyJob(held, &job);
    return ReportCopyJob(op, held, job);
}

// A tree copy or move over the operation lists, in the steps the user sees:
// the target directories, the files in list order with their questions,
// the directories' own attributes, and for a move the clean-up.
class TREEOP {
public:
    TREEOP(FILEOPBLOCK& op, HELDPAIR& held)
        : op_(op), lists_(op.lists), held_(held), bCopy_(op.nFileOp == CM_COPY)
    {
    }

    bool Run();

private:
    // What becomes of each directory of OpDirList at the target.
    enum DIRSTATE {
        DIR_MADE,     // made or found at the target; its files are copied one by one
        DIR_WHOLE,    // to be renamed as a whole when its turn comes
        DIR_RENAMED,  // renamed as a whole: nothing below it is left to do
        DIR_REFUSED,  // a link or a file stands in its place: nothing below it is touched
        DIR_BELOW,    // lies below a DIR_WHOLE, DIR_RENAMED or DIR_REFUSED directory
    };
    struct DIRPLAN {
        DIRSTATE state = DIR_MADE;
        std::size_t top = 0;  // for DIR_BELOW: the directory that decides
        bool created = false; // made by this operation: its attributes follow the source's
        bool bTimesKnown = false;
        DOSDIRTIMES before;   // the source's times when it was made, before its files left
    };

    void PlanWholeRenames();
    bool MakeDirectory(std::size_t i);
    bool MakeDirectories(const std::vector<std::size_t>& which);
    // The directory that decides for entries of the directory rel ("" for
    // the top level), or npos when each is taken on its own.
    std::size_t DecidingDirectory(const std::string& relDir) const;
    // A whole directory's turn: renamed, or made after all, with what lies
    // below (read now if it was deferred).
    bool MoveWholeDirectory(std::size_t i);
    void MarkBelow(std::size_t i, DIRSTATE state);
    // Where each whole directory gets its turn: before the first file that
    // sorts from its own path on, which is its first file where it has one.
    std::vector<std::pair<std::size_t, std::size_t>> WholeTurns() const;
    // The plans again after OpDirList changed: each kept by its path, new
    // entries to be made. Returns the indices of the new entries.
    std::vector<std::size_t> ReplanDirectories(const std::vector<std::string>& before);
    // The files in list order: planned a window ahead, handed to the
    // workers where no question can arise, and taken on this thread with
    // their questions and results.
    struct PLAN {
        COPYJOB job;
        std::string renameError;
        bool bRenameFailed = false;
        bool bKeepsName = false;  // the pattern gives it its own name: left alone
        bool bMayExist = true;
        bool bSubmitted = false;
        std::size_t deciding = std::string::npos;
    };
    struct TURNS {
        std::vector<std::pair<std::size_t, std::size_t>> order;  // (file index, directory index)
        std::size_t next = 0;
    };
    enum NEXT { NEXT_FILE, NEXT_STOP, NEXT_CANCELLED };
    PLAN PlanFile(std::size_t i);
    void PlanAhead(std::deque<PLAN>* pPlans, std::size_t i, COPYPOOL* pPool);
    // A job handed over after the one in hand that the wait for it may
    // take in too, or null.
    const COPYJOB* LaterJob(const std::deque<PLAN>& plans, std::size_t i) const;
    NEXT TakeFile(PLAN& p, const COPYJOB* pLater, COPYPOOL* pPool);
    bool TakeTurns(std::size_t i, TURNS* pTurns);
    // The counts the window shows, for the lists as they stand now.
    void CountTotals();
    void CountTaken(std::size_t i);
    bool RunFiles();
    void FinishDirectories();
    void CleanUp();

    FILEOPBLOCK& op_;
    OPLISTS& lists_;
    HELDPAIR& held_;
    const bool bCopy_;
    std::vector<DIRPLAN> dirs_;
    std::unordered_map<std::string, std::size_t> dirIndex_;  // OpDirList entry -> index
    // Names this operation put into directories it made itself. Such a
    // directory can only hold what the operation copied into it, so the
    // look-up of a target there is spared unless the name was used already
    // (two files renamed to one name).
    std::unordered_map<std::string, std::unordered_set<std::string>> freshNames_;
};

void TREEOP::MarkBelow(std::size_t i, DIRSTATE state)
{
    dirs_[i].state = state;
    const std::string prefix = lists_.OpDirList[i] + "\\";
    for (std::size_t j = 0; j < lists_.OpDirList.size(); ++j) {
        if (j != i && lists_.OpDirList[j].compare(0, prefix.size(), prefix) == 0) {
            dirs_[j].state = DIR_BELOW;
            dirs_[j].top = i;
        }
    }
}

void TREEOP::PlanWholeRenames()
{
    // A directory whose target does not exist can raise no question below
    // it, so a move within one file system renames it in one step. Only
    // when the lists hold all of it (the view mask or anything left out
    // would otherwise move what the user did not choose) and no rename
    // pattern changes the names below it.
    if (bCopy_ || !held_.bRenames || !held_.hSource || !op_.renamePattern.empty())
        return;
    for (std::size_t i = 0; i < lists_.OpDirList.size(); ++i) {
        if (dirs_[i].state != DIR_MADE || !lists_.OpDirWhole[i])
            continue;
        FILESTATUS3 info;
        if (DosQueryPathInfoAt(held_.hTarget, lists_.OpDirList[i], &info) != NO_ERROR)
            MarkBelow(i, DIR_WHOLE);
    }
}

bool TREEOP::MakeDirectory(std::size_t i)
{
    const std::string& rel = lists_.OpDirList[i];
    bool created = false;
    ClearFileError();
    const APIRET rc = DosCreateDirAt(held_.hTarget, rel, &created);
    if (rc == NO_ERROR) {
        dirs_[i].created = created;
        // A move takes the files out of the source directory, which changes
        // its last-write time: the time it had now is the one to keep. A
        // copy leaves it as it is, so its times are read at the end.
        dirs_[i].bTimesKnown = created && !bCopy_ && held_.hSource
            && DosQueryDirTimesAt(held_.hSource, rel, &dirs_[i].before) == NO_ERROR;
        if (created)
            freshNames_[rel];
        return true;
    }
    // A link in the target tree is never entered: what would have gone
    // below it is left where it is, and the rest goes on unless the user
    // cancels. Any other failure ends the operation.
    const bool goesOn = rc == ERROR_DIRECTORY;
    const ULONG answer = AskUser(op_, WithReason("Unable to create " + held_.targetDir + rel, FailureError(rc)),
                                     "Can't Create Directory", goesOn ? MB_OKCANCEL | MB_ICONHAND : MB_OK | MB_ICONHAND);
    if (goesOn && answer != MBID_CANCEL) {
        MarkBelow(i, DIR_REFUSED);
        return true;
    }
    ClearOperationLists(lists_);
    return false;
}

bool TREEOP::MakeDirectories(const std::vector<std::size_t>& which)
{
    for (std::size_t i : which) {
        if (dirs_[i].state == DIR_MADE && !MakeDirectory(i))
            return false;
    }
    return true;
}

std::vector<std::size_t> TREEOP::ReplanDirectories(const std::vector<std::string>& before)
{
    std::unordered_map<std::string, DIRPLAN> kept;
    std::unordered_map<std::string, std::string> topOf;  // of DIR_BELOW entries, by path
    for (std::size_t i = 0; i < before.size(); ++i) {
        kept.emplace(before[i], dirs_[i]);
        if (dirs_[i].state == DIR_BELOW)
            topOf.emplace(before[i], before[dirs_[i].top]);
    }
    dirs_.assign(lists_.OpDirList.size(), DIRPLAN{});
    dirIndex_.clear();
    std::vector<std::size_t> added;
    for (std::size_t i = 0; i < lists_.OpDirList.size(); ++i) {
        dirIndex_.emplace(lists_.OpDirList[i], i);
        const auto it = kept.find(lists_.OpDirList[i]);
        if (it == kept.end())
            added.push_back(i);
        else
            dirs_[i] = it->second;
    }
    for (std::size_t i = 0; i < lists_.OpDirList.size(); ++i) {
        if (dirs_[i].state == DIR_BELOW)
            dirs_[i].top = dirIndex_.at(topOf.at(lists_.OpDirList[i]));
    }
    return added;
}

std::vector<std::pair<std::size_t, std::size_t>> TREEOP::WholeTurns() const
{
    std::vector<std::pair<std::size_t, std::size_t>> turns;
    for (std::size_t i = 0; i < lists_.OpDirList.size(); ++i) {
        if (dirs_[i].state != DIR_WHOLE)
            continue;
        const auto first = std::lower_bound(lists_.OpFileList.begin(), lists_.OpFileList.end(), lists_.OpDirList[i] + "\\",
                                            [](const std::string& a, const std::string& b) {
                                                return CompareProgramText(a, b) < 0;
                                            });
        turns.emplace_back(std::size_t(first - lists_.OpFileList.begin()), i);
    }
    std::stable_sort(turns.begin(), turns.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return turns;
}

std::size_t TREEOP::DecidingDirectory(const std::string& relDir) const
{
    if (relDir.empty())
        return std::string::npos;
    const auto it = dirIndex_.find(relDir);
    if (it == dirIndex_.end())
        return std::string::npos;
    const DIRPLAN& plan = dirs_[it->second];
    if (plan.state == DIR_BELOW)
        return plan.top;
    return plan.state == DIR_MADE ? std::string::npos : it->second;
}

bool TREEOP::MoveWholeDirectory(std::size_t i)
{
    const std::string rel = lists_.OpDirList[i];
    ShowProgress(op_, "Moving file to " + held_.targetDir + rel + "...");
    if (DosMoveAt(held_.hSource, rel, held_.hTarget, rel, 0) == NO_ERROR) {
        dirs_[i].state = DIR_RENAMED;
        return true;
    }
    // Not renamed (another file system below it, a newcomer at the target):
    // it is moved file by file like any other, read first if it was not.
    std::vector<std::size_t> make;
    if (std::find(lists_.OpDeferredDirs.begin(), lists_.OpDeferredDirs.end(), rel) != lists_.OpDeferredDirs.end()) {
        const std::vector<std::string> before = lists_.OpDirList;
        ExpandDeferredDirectory(lists_, rel);
        make = ReplanDirectories(before);
        const auto it = dirIndex_.find(rel);
        if (it == dirIndex_.end())
            return true;  // it can not be read: left where it is, and told at the end
        i = it->second;
    }
    dirs_[i].state = DIR_MADE;
    make.push_back(i);
    for (std::size_t j = 0; j < lists_.OpDirList.size(); ++j) {
        if (dirs_[j].state == DIR_BELOW && dirs_[j].top == i) {
            dirs_[j].state = DIR_MADE;
            make.push_back(j);
        }
    }
    std::sort(make.begin(), make.end());  // parents before their children
    return MakeDirectories(make);
}

TREEOP::PLAN TREEOP::PlanFile(std::size_t i)
{
    PLAN p;
    const std::string& rel = lists_.OpFileList[i];
    p.job.relSource = rel;
    p.job.relTarget = rel;
    p.job.bCopy = bCopy_;
    p.job.bKnownPlain = i < lists_.OpFileAttributes.size() && IsPlainFile(lists_.OpFileAttributes[i]);
    const std::string relDir = ParentOf(rel);
    p.deciding = DecidingDirectory(relDir);
    if (p.deciding != std::string::npos)
        return p;
    if (!op_.renamePattern.empty()) {
        std::string renamed;
        if (!MakeTargetName(held_.targetDir + rel, op_.renamePattern, &renamed, &p.renameError)) {
            p.bRenameFailed = true;
            return p;
        }
        p.job.relTarget = relDir + renamed.substr(renamed.rfind('\\'));
        p.bKeepsName = RenameKeepsFile(held_.sourceDir + rel, held_.targetDir + p.job.relTarget);
    }
    const std::string name = p.job.relTarget.substr(p.job.relTarget.rfind('\\') + 1);
    const auto fresh = freshNames_.find(ParentOf(p.job.relTarget));
    p.bMayExist = fresh == freshNames_.end() || !fresh->second.insert(name).second;
    p.job.bFreshTarget = !p.bMayExist;
    return p;
}

void TREEOP::PlanAhead(std::deque<PLAN>* pPlans, std::size_t i, COPYPOOL* pPool)
{
    // Each file is planned once, in list order, a bounded window ahead of
    // the window thread. Planning stops at a file that may raise a question
    // (a bad target name, a target that may exist) until the window thread
    // has dealt with it, so no job runs past a question or a Cancel.
    // The window is filled again only once half of it is taken, and what
    // was planned goes to the workers in one batch.
    constexpr std::size_t kWindow = 256;
    auto submittable = [](const PLAN& p) {
        return !p.bRenameFailed && !p.bKeepsName && !p.bMayExist && p.deciding == std::string::npos;
    };
    if (pPlans->empty())
        pPlans->push_back(PlanFile(i));
    if (!pPool || (pPlans->size() > kWindow / 2 && pPlans->front().bSubmitted))
        return;
    while (i + pPlans->size() < lists_.OpFileList.size() && pPlans->size() < kWindow && submittable(pPlans->back()))
        pPlans->push_back(PlanFile(i + pPlans->size()));
    std::vector<COPYJOB*> batch;
    const PLAN* pBefore = nullptr;
    for (PLAN& p : *pPlans) {
        if (!submittable(p))
            break;
        if (!p.bSubmitted) {
            p.job.bFollows = pBefore && SameParent(pBefore->job.relTarget, p.job.relTarget);
            batch.push_back(&p.job);
            p.bSubmitted = true;
        }
        pBefore = &p;
    }
    pPool->Submit(batch.data(), batch.size());
}

const COPYJOB* TREEOP::LaterJob(const std::deque<PLAN>& plans, std::size_t i) const
{
    // Small files of up to 4 MiB together: the question or the progress
    // line of the file in hand must not wait for a long copy behind it.
    constexpr std::size_t kAhead = 64;
    constexpr ULONGLONG kBytesAhead = ULONGLONG(4) << 20;
    const COPYJOB* later = nullptr;
    ULONGLONG bytes = 0;
    for (std::size_t k = 1; k < kAhead && k < plans.size() && plans[k].bSubmitted; ++k) {
        bytes += i + k < lists_.OpFileBytes.size() ? lists_.OpFileBytes[i + k] : kBytesAhead;
        if (bytes >= kBytesAhead)
            break;
        later = &plans[k].job;
    }
    return later;
}

TREEOP::NEXT TREEOP::TakeFile(PLAN& p, const COPYJOB* pLater, COPYPOOL* pPool)
{
    // Below a directory renamed whole or refused, or given its own name by
    // the pattern: nothing to do for the file itself, and nothing to ask.
    if (p.deciding != std::string::npos || p.bKeepsName)
        return NEXT_FILE;
    if (p.bRenameFailed) {
        const ULONG answer = AskUser(op_, "Can't make new target filename (Error = " + p.renameError + ") Continue?",
                                         "Bad Filename", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        return answer == MBID_YES ? NEXT_FILE : NEXT_STOP;
    }
    ShowProgress(op_, (bCopy_ ? "Copying to file " : "Moving file to ") + held_.targetDir + p.job.relTarget + "...");
    int result;
    if (p.bSubmitted) {
        pPool->Wait(&p.job, pLater);
        result = ReportCopyJob(op_, held_, p.job);
    } else {
        result = CopyMoveOne(op_, held_, p.job, p.bMayExist);
    }
    return result == COPYMOVE_CANCELLED ? NEXT_CANCELLED : NEXT_FILE;
}

bool TREEOP::TakeTurns(std::size_t i, TURNS* pTurns)
{
    while (pTurns->next < pTurns->order.size() && pTurns->order[pTurns->next].first <= i) {
        const std::size_t d = pTurns->order[pTurns->next++].second;
        if (dirs_[d].state != DIR_WHOLE)
            continue;
        const std::size_t before = lists_.OpFileList.size();
        if (!MoveWholeDirectory(d))
            return false;
        if (lists_.OpFileList.size() != before || lists_.OpDirList.size() != dirs_.size()) {
            // Read after all: its files now stand from i on.
            pTurns->order = WholeTurns();
            pTurns->next = 0;
        }
    }
    return true;
}

void TREEOP::CountTotals()
{
    if (!op_.pProgress)
        return;
    op_.pProgress->cFilesTotal = lists_.OpFileList.size();
    op_.pProgress->cbTotal = lists_.OpTotalBytes;
}

void TREEOP::CountTaken(std::size_t i)
{
    if (!op_.pProgress)
        return;
    op_.pProgress->cFilesDone.fetch_add(1, std::memory_order_relaxed);
    if (i < lists_.OpFileBytes.size())
        op_.pProgress->cbDone.fetch_add(lists_.OpFileBytes[i], std::memory_order_relaxed);
}

bool TREEOP::RunFiles()
{
    // Renames are done at once on this thread; the workers copy. Whole
    // directories exist only where the move renames, so no plan is in hand
    // ahead when a directory's turn comes.
    // The plans hold the jobs the workers write into: they go after the
    // pool, which waits for its workers (a Cancel returns with jobs of
    // files ahead still running).
    std::deque<PLAN> plans;  // the files from the one in hand on
    COPYPOOL pool(held_);
    const unsigned nThreads = held_.bRenames ? 0 : CopyThreads(kTreeCopyThreads);
    COPYPOOL* pPool = lists_.OpFileList.size() > 1 && nThreads > 0 && pool.Start(nThreads) ? &pool : nullptr;
    TURNS turns{WholeTurns(), 0};
    for (std::size_t i = 0;; ++i) {
        // Cancel ends the operation where Cancel in the overwrite question
        // would: between two files, nothing more is started.
        if (CancelPressed(op_))
            return false;
        const std::size_t listed = lists_.OpFileList.size();
        if (!TakeTurns(i, &turns))
            return false;
        if (lists_.OpFileList.size() != listed)
            CountTotals();
        if (i >= lists_.OpFileList.size())
            return true;
        PlanAhead(&plans, i, pPool);
        switch (TakeFile(plans.front(), pPool ? LaterJob(plans, i) : nullptr, pPool)) {
        case NEXT_FILE:
            plans.pop_front();
            CountTaken(i);
            break;
        case NEXT_STOP:
            return true;
        case NEXT_CANCELLED:
            return false;
        }
    }
}

void TREEOP::FinishDirectories()
{
    // Only what this operation made takes the source's attributes. The
    // files are all in place now, and the attributes of one directory
    // change nothing of another (its parent's times included), so the
    // workers set them in any order, in runs of directories.
    if (!held_.hSource)
        return;
    auto finish = [this](std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count; ++i) {
            if (dirs_[i].state == DIR_MADE && dirs_[i].created)
                DosCopyDirAttributesAt(held_.hSource, lists_.OpDirList[i], held_.hTarget, lists_.OpDirList[i],
                                       dirs_[i].bTimesKnown ? &dirs_[i].before : nullptr);
        }
    };
    struct DIRRUN : POOLJOB {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    constexpr std::size_t kRun = 32;
    const std::size_t nDirs = lists_.OpDirList.size();
    const unsigned nThreads = nDirs > kRun ? CopyThreads(kTreeCopyThreads) : 0;
    std::vector<DIRRUN> runs((nDirs + kRun - 1) / kRun);  // outlive the pool
    JOBPOOL pool([&finish](POOLJOB* pJob) {
        const auto* pRun = static_cast<const DIRRUN*>(pJob);
        finish(pRun->first, pRun->count);
    });
    if (nThreads == 0 || !pool.Start(nThreads))
        return finish(0, nDirs);
    std::vector<POOLJOB*> jobs;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        runs[r].first = r * kRun;
        runs[r].count = std::min(kRun, nDirs - runs[r].first);
        jobs.push_back(&runs[r]);
    }
    pool.Submit(jobs.data(), jobs.size());
    for (const DIRRUN& run : runs)
        pool.Wait(&run);
}

void TREEOP::CleanUp()
{
    ShowProgress(op_, "Cleaning-up directories...");
    DosSetCurrentDir(op_.sourceDir);
    for (std::size_t i = lists_.OpDirList.size(); i-- > 0;) {
        const std::string& rel = lists_.OpDirList[i];
        // Renamed away, or never touched: nothing to remove.
        if (dirs_[i].state != DIR_MADE)
            continue;
        // A directory that is its own target (moved onto itself, or
        // reached through a link) holds what was moved: it stays.
        if (!held_.hSource || IsSameDirectory(op_.sourceDir + rel, op_.targetDir + rel))
            continue;
        DosDeleteDirAt(held_.hSource, rel);
    }
}

bool TREEOP::Run()
{
    dirs_.assign(lists_.OpDirList.size(), DIRPLAN{});
    for (std::size_t i = 0; i < lists_.OpDirList.size(); ++i)
        dirIndex_.emplace(lists_.OpDirList[i], i);
    PlanWholeRenames();

    ShowProgress(op_, "Creating subdirectories...");
    CountTotals();
    std::vector<std::size_t> all(lists_.OpDirList.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    if (!MakeDirectories(all))
        return false;
    if (!RunFiles())
        return false;
    FinishDirectories();
    if (!bCopy_ && !lists_.OpDirList.empty())
        CleanUp();
    return true;
}

// Holds the source (where the lists were read from) and the target of an
// operation. False, with the message shown, when the target can not be
// made or held.
bool HoldBoth(const FILEOPBLOCK& op, HELDPAIR* pHeld)
{
    const bool bCopy = op.nFileOp == CM_COPY;
    const HHELD& listed = op.lists.OpSourceDir;
    pHeld->sourceDir = op.sourceDir;
    pHeld->targetDir = op.targetDir;
    if (listed && DosHeldPath(listed) == op.sourceDir)
        pHeld->hSource = listed;
    else if (DosHoldDirectory(op.sourceDir, HOLD_EXACT, &pHeld->hSource) != NO_ERROR)
        pHeld->hSource.reset();
    // The target was typed: its missing levels are made as typed, and
    // existing ones may be found in another letter case.
    ClearFileError();
    if (!MakePath(op.targetDir) || DosHoldDirectory(op.targetDir, HOLD_TYPED, &pHeld->hTarget) != NO_ERROR) {
        AskUser(op, WithReason("Unable to create " + op.targetDir, LastFileError()), "Can't Create Directory",
                    MB_OK | MB_ICONHAND);
        return false;
    }
    pHeld->bRenames = !bCopy && DosHeldOnOneDevice(pHeld->hSource, pHeld->hTarget);
    if (op.pProgress)
        pHeld->watch = COPYWATCH{&op.pProgress->fCancel, &op.pProgress->cbInFlight};
    return true;
}

// A move within one file system renames a directory whose target does not
// exist as a whole, when nothing below it could be left out or renamed.
bool RenamesWhole(const FILEOPBLOCK& op, const HELDPAIR& held, const std::string& rel)
{
    FILESTATUS3 info;
    return op.nFileOp == CM_MOVE && held.bRenames && held.hSource && op.renamePattern.empty()
        && OpMaskTakesEverything(op.lists) && DosQueryPathInfoAt(held.hTarget, rel, &info) != NO_ERROR;
}

// Reads the deferred directories that will not be renamed whole, and asks
// about what that leaves out before anything is done.
bool ReadDeferredDirectories(FILEOPBLOCK& op, const HELDPAIR& held)
{
    OPLISTS& lists = op.lists;
    if (lists.OpDeferredDirs.empty())
        return true;
    const std::size_t leftOut = lists.OpUnreadableDirs.size() + lists.OpUnusableNames.size();
    const std::vector<std::string> deferred = lists.OpDeferredDirs;
    for (const std::string& rel : deferred) {
        if (!RenamesWhole(op, held, rel))
            ExpandDeferredDirectory(lists, rel);
    }
    if (CancelPressed(op))
        return false;
    const std::string overLimit = FirstPathOverLimit(op.lists, op.sourceDir, op.targetDir);
    if (!overLimit.empty()) {
        ShowPathOverLimit(*op.pAsker, overLimit);
        ClearOperationLists(lists);
        return false;
    }
    if (lists.OpUnreadableDirs.size() + lists.OpUnusableNames.size() > leftOut
        && !AskAboutLeftOut(*op.pAsker, lists)) {
        ClearOperationLists(lists);
        return false;
    }
    return true;
}

}  // namespace

int CopyMoveFile(ASKER& asker, const CONFIRMFLAGS& flags, const std::string& targetPath,
                 const std::string& sourcePath, bool bCopy)
{
    const std::size_t sourceSlash = sourcePath.rfind('\\');
    const std::size_t targetSlash = targetPath.rfind('\\');
    if (sourceSlash == std::string::npos || targetSlash == std::string::npos)
        return COPYMOVE_NOT_DONE;
    FILEOPBLOCK op;
    op.nFileOp = bCopy ? CM_COPY : CM_MOVE;
    op.pAsker = &asker;
    op.confirm = flags;
    op.sourceDir = sourcePath.substr(0, sourceSlash);
    op.targetDir = targetPath.substr(0, targetSlash);
    HELDPAIR held;
    if (!HoldBoth(op, &held))
        return COPYMOVE_NOT_DONE;
    COPYJOB job;
    job.relSource = sourcePath.substr(sourceSlash);
    job.relTarget = targetPath.substr(targetSlash);
    job.bCopy = bCopy;
    const int result = CopyMoveOne(op, held, job, true);
    ReportChangedSources(asker, held.changedSources);
    return result;
}

bool CopyMoveTree(FILEOPBLOCK& op)
{
    if (op.nFileOp != CM_COPY && op.nFileOp != CM_MOVE)
        return false;
    FILETOOL_ASSERT(op.pAsker != nullptr);
    const bool bCopy = op.nFileOp == CM_COPY;
    OPLISTS& lists = op.lists;

    const std::string overLimit = FirstPathOverLimit(op.lists, op.sourceDir, op.targetDir);
    if (!overLimit.empty()) {
        ShowPathOverLimit(*op.pAsker, overLimit);
        ClearOperationLists(lists);
        return false;
    }
    // Refused before anything is created: the copy would land inside what
    // it copies, and a move would remove the directories it copied into.
    const std::string holder = SourceDirectoryHoldingTarget(op.targetDir, op.sourceDir, lists.OpDirList);
    if (!holder.empty()) {
        AskUser(op, CopyErrorText(bCopy, ERROR_CIRCULARITY_REQUESTED, 0, holder, op.targetDir),
                    CopyErrorCaption(bCopy), MB_OK | MB_ICONEXCLAMATION);
        ClearOperationLists(lists);
        return false;
    }

    HELDPAIR held;
    if (!HoldBoth(op, &held)) {
        ClearOperationLists(lists);
        return false;
    }
    if (!ReadDeferredDirectories(op, held))
        return false;
    TREEOP tree(op, held);
    // Told however the operation ended: both the source and its copy stay.
    const bool ran = tree.Run();
    ReportChangedSources(*op.pAsker, held.changedSources);
    if (!ran)
        return false;
    ReportLeftOut(*op.pAsker, lists);
    return true;
}
