#include "fileops/deltree.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>

#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/jobpool_p.h"
#include "fileops/leftout.h"
#include "fileops/oplists.h"
#include "fileops/opprogress.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"

namespace {

// "\SUB\NAME" lies inside a selected directory; "\NAME" was selected.
bool InsideSelectedDirectory(const std::string& rel)
{
    return rel.find('\\', 1) != std::string::npos;
}

// "\SUB" of "\SUB\NAME".
std::string_view DirectoryOf(const std::string& rel)
{
    return std::string_view(rel).substr(0, rel.rfind('\\'));
}

// Files of one directory that the listing saw as plain, in list order,
// deleted by a worker: files of different directories are deleted at the
// same time without taking each other's directory lock.
struct DELETERUN : POOLJOB {
    std::size_t seq = 0;       // of the runs handed over, in list order
    std::size_t first = 0;     // in OpFileList
    std::size_t count = 0;
    std::size_t cDeleted = 0;  // the first cDeleted are gone; the next one failed or was not begun
    bool bTaken = false;       // the engine has waited for it
};

// The delete over the operation lists. The workers take only files that
// can raise no question, and never past one that may: a file protected by
// the listing stops the planning, and a run removes nothing until every
// file of its own and of all runs before it has been found deletable. So a
// file that was protected or removed since the listing stops the workers
// before anything behind it goes, and this thread asks about it in list
// order, where a Cancel leaves every later file. Only a removal the kernel
// refuses after the look (an immutable file, a directory without write
// permission) may come after later runs have begun removing.
class DELETEOP {
public:
    DELETEOP(FILEOPBLOCK& op, const HHELD& hDir) : op_(op), lists_(op.lists), hDir_(hDir) {}
    ~DELETEOP() { StopWorkers(); }
    bool Run();

private:
    enum NEXT { NEXT_FILE, NEXT_CANCELLED };
    void StartWorkers();
    // A run not begun is dropped: those behind it must not wait for it.
    void StopWorkers()
    {
        Halt();
        pool_.reset();
    }
    bool Plain(std::size_t i) const
    {
        return i < lists_.OpFileAttributes.size() && IsPlainFile(lists_.OpFileAttributes[i]);
    }
    void PlanRuns(std::size_t i);
    // Whether a worker deleted file i.
    bool DeletedAhead(std::size_t i);
    NEXT DeleteOne(std::size_t i);
    bool Cancelled(ULONG answer);
    void DeleteRun(DELETERUN* pRun);
    bool Stopped() const;
    void Halt();

    FILEOPBLOCK& op_;
    OPLISTS& lists_;
    const HHELD& hDir_;
    bool bProtectedInsideAgreed_ = false;  // All was answered for a protected file inside a selected directory
    // The runs from the file in hand on; they outlive the pool, which waits
    // for its workers.
    std::deque<DELETERUN> runs_;
    std::size_t next_ = 0;                 // the first file not planned
    std::size_t cRuns_ = 0;                // runs handed over
    // The runs through the look at their files, in list order. A run that
    // finds a file it may not delete, or is cancelled, halts the others.
    std::mutex gateLock_;
    std::condition_variable gateOpen_;
    std::size_t cCleared_ = 0;
    std::atomic<bool> fHalted_{false};
    std::unique_ptr<JOBPOOL> pool_;
};

bool DELETEOP::Stopped() const
{
    return (op_.pProgress && op_.pProgress->fCancel.load(std::memory_order_relaxed))
        || fHalted_.load(std::memory_order_relaxed);
}

void DELETEOP::Halt()
{
    {
        std::lock_guard guard(gateLock_);
        fHalted_ = true;
    }
    gateOpen_.notify_all();
}

void DELETEOP::DeleteRun(DELETERUN* pRun)
{
    const std::string* files = lists_.OpFileList.data() + pRun->first;
    for (std::size_t k = 0; k < pRun->count; ++k) {
        if (Stopped() || DosCheckDeleteAt(hDir_, files[k]) != NO_ERROR)
            return Halt();
    }
    {
        std::unique_lock guard(gateLock_);
        gateOpen_.wait(guard, [&] { return cCleared_ == pRun->seq || fHalted_; });
        if (fHalted_)
            return;
        ++cCleared_;
    }
    gateOpen_.notify_all();
    for (; pRun->cDeleted < pRun->count; ++pRun->cDeleted) {
        if (Stopped() || DosRemoveCheckedAt(hDir_, files[pRun->cDeleted]) != NO_ERROR)
            return Halt();
    }
}

void DELETEOP::StartWorkers()
{
    const unsigned nThreads = CopyThreads(kJobThreads);
    if (!hDir_ || nThreads == 0 || lists_.OpFileList.size() < 2)
        return;
    pool_ = std::make_unique<JOBPOOL>([this](POOLJOB* pJob) { DeleteRun(static_cast<DELETERUN*>(pJob)); });
    if (!pool_->Start(nThreads))
        pool_.reset();
}

void DELETEOP::PlanRuns(std::size_t i)
{
    // A bounded window ahead, handed over in one batch. After a worker's
    // failure the files already handed over that it did not begin are
    // deleted here one by one; only when they are all taken do the workers
    // get more.
    constexpr std::size_t kRunFiles = 256;
    constexpr std::size_t kRuns = 8;
    if (!pool_)
        return;
    if (fHalted_.load()) {
        if (!runs_.empty())
            return;
        std::lock_guard guard(gateLock_);  // no worker holds a run now
        fHalted_ = false;
        cCleared_ = cRuns_;
    }
    if (next_ < i)
        next_ = i;
    if (runs_.size() > kRuns / 2)
        return;
    const std::vector<std::string>& files = lists_.OpFileList;
    std::vector<POOLJOB*> batch;
    while (runs_.size() < kRuns && next_ < files.size() && Plain(next_)) {
        DELETERUN& run = runs_.emplace_back();
        run.seq = cRuns_++;
        run.first = next_;
        const std::string_view dir = DirectoryOf(files[next_]);
        while (next_ < files.size() && run.count < kRunFiles && Plain(next_) && DirectoryOf(files[next_]) == dir) {
            ++run.count;
            ++next_;
        }
        batch.push_back(&run);
    }
    pool_->Submit(batch.data(), batch.size());
}

bool DELETEOP::DeletedAhead(std::size_t i)
{
    if (runs_.empty() || i < runs_.front().first)
        return false;
    DELETERUN& run = runs_.front();
    if (!run.bTaken) {
        pool_->Wait(&run);
        run.bTaken = true;
    }
    const bool deleted = i - run.first < run.cDeleted;
    if (i + 1 == run.first + run.count)
        runs_.pop_front();
    return deleted;
}

// Each question's Cancel ends the whole delete.
bool DELETEOP::Cancelled(ULONG answer)
{
    if (answer != MBID_CANCEL)
        return false;
    StopWorkers();  // they read the lists
    ClearOperationLists(lists_);
    return true;
}

DELETEOP::NEXT DELETEOP::DeleteOne(std::size_t i)
{
    const std::string& rel = lists_.OpFileList[i];
    const std::string path = op_.sourceDir + rel;
    bool bProtected = false;

    // A file the listing saw as plain is deleted at once: the look-up
    // below would only find it plain again, and it costs as much as the
    // delete. Should the delete fail, the file is looked at as usual.
    if (hDir_ && Plain(i) && DosDeleteAt(hDir_, rel) == NO_ERROR)
        return NEXT_FILE;

    // The exact name: a file another program removed is not found, even
    // where a case variant of it stands beside it. Hidden and system
    // files of the lists are found like any other, and asked about.
    FILESTATUS3 info;
    const bool found = hDir_ && DosQueryPathInfoAt(hDir_, rel, &info) == NO_ERROR && !(info.attrFile & FILE_DIRECTORY);
    if (!found) {
        const ULONG answer = AskUser(op_, "Can't find file " + path + ". Continue anyway?", "File Not Found",
                                     MB_YESNOCANCEL | MB_NOICON);
        if (Cancelled(answer))
            return NEXT_CANCELLED;
        if (answer == MBID_YES)
            return NEXT_FILE;
    } else if (info.attrFile & (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM)) {
        bProtected = true;
        const bool inside = InsideSelectedDirectory(rel);
        if (!(inside && bProtectedInsideAgreed_)) {
            const ULONG answer =
                AskUser(op_, "This is a hidden/read-only/or system file. Delete " + path + " anyway?",
                        "Confirm Delete", (inside ? MB_YESALLNOCANCEL : MB_YESNOCANCEL) | MB_NOICON);
            if (Cancelled(answer))
                return NEXT_CANCELLED;
            if (answer == MBID_ALL && inside)
                bProtectedInsideAgreed_ = true;
            else if (answer != MBID_YES)
                return NEXT_FILE;
        }
    }

    ClearFileError();
    APIRET rc = hDir_ ? NO_ERROR : ERROR_PATH_NOT_FOUND;
    if (rc == NO_ERROR && bProtected)
        rc = ClearProtectionAt(hDir_, rel);
    if (rc == NO_ERROR)
        rc = DosDeleteAt(hDir_, rel);
    if (rc != NO_ERROR) {
        const ULONG answer = AskUser(
            op_,
            WithReason("Unable to delete file " + path + ". (It may be in-use by another application,) Continue?",
                       FailureError(rc)),
            "Can't Delete", MB_YESNOCANCEL | MB_NOICON);
        if (Cancelled(answer))
            return NEXT_CANCELLED;
    }
    return NEXT_FILE;
}

bool DELETEOP::Run()
{
    if (op_.pProgress) {
        op_.pProgress->cFilesTotal = lists_.OpFileList.size();
        op_.pProgress->cbTotal = lists_.OpTotalBytes;
    }
    StartWorkers();
    for (std::size_t i = 0; i < lists_.OpFileList.size(); ++i) {
        if (CancelPressed(op_))
            return false;
        if (op_.pProgress) {
            op_.pProgress->cFilesDone.store(i, std::memory_order_relaxed);
            if (i > 0 && i - 1 < lists_.OpFileBytes.size())
                op_.pProgress->cbDone.fetch_add(lists_.OpFileBytes[i - 1], std::memory_order_relaxed);
        }
        ShowProgress(op_, "Deleting file " + op_.sourceDir + lists_.OpFileList[i] + "...");
        PlanRuns(i);
        if (DeletedAhead(i))
            continue;
        if (DeleteOne(i) == NEXT_CANCELLED)
            return false;
    }
    StopWorkers();
    if (op_.pProgress) {
        op_.pProgress->cFilesDone = lists_.OpFileList.size();
        op_.pProgress->cbDone = lists_.OpTotalBytes;
    }

    if (hDir_ && !lists_.OpDirList.empty()) {
        ShowProgress(op_, "Cleaning-up directories...");
        DosSetCurrentDir(op_.sourceDir);
        for (auto it = lists_.OpDirList.rbegin(); it != lists_.OpDirList.rend(); ++it)
            DosDeleteDirAt(hDir_, *it);
    }
    return true;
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

    DELETEOP deleter(op, hDir);
    if (!deleter.Run())
        return false;
    ReportLeftOut(*op.pAsker, lists);
    return true;
}
