#include "fileops/copymove.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fileops/confirm.h"
#include "fileops/fileopblock.h"
#include "fileops/filetool_p.h"
#include "fileops/formats.h"
#include "fileops/oplists.h"
#include "fileops/pathmask.h"
#include "fileops/progress.h"
#include "fileops/safety.h"
#include "model/textcompare.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"

namespace {

// What a normal search would find: not hidden, system or a directory. The
// path is taken literally, so a name holding "*" is that one file.
bool FoundByNormalLookup(const std::string& path)
{
    FILESTATUS3 info;
    return DosQueryPathInfo(path, FIL_STANDARD, &info) == NO_ERROR
        && !(info.attrFile & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY));
}

std::string SizeAndDate(const std::string& path)
{
    ULONGLONG size = 0;
    std::string date;
    FileSizeAndDate(path, &size, &date);
    return SizeText(size) + ", " + date;
}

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

void ShowCopyError(HWND owner, bool bCopy, APIRET rc, const std::string& source,
                   const std::string& target)
{
    FiletoolBox(owner, CopyErrorPrefix(bCopy, rc) + source + "\n to " + target + ".",
                bCopy ? "Can't Copy File" : "Can't Move File", MB_OK | MB_ICONEXCLAMATION);
}

// The names this operation has put into the directories it created itself.
// A directory made empty by the operation can only hold what the operation
// copied into it, so the lookup of a target there needs no file-system call
// unless the name was used already (two files renamed to one name, or names
// that differ only in case). The lookup of a not-yet-existing path is the
// dearest call of a copy: it walks every level of the path.
class FreshDirectories {
public:
    void AddDirectory(const std::string& dir) { names_[dir]; }
    // False only when the target certainly does not exist.
    bool MayExist(const std::string& path) const
    {
        const std::size_t slash = path.rfind('\\');
        const auto it = names_.find(path.substr(0, slash));
        return it == names_.end() || it->second.count(UpperCaseAscii(path.substr(slash + 1)));
    }
    void AddName(const std::string& path)
    {
        const std::size_t slash = path.rfind('\\');
        const auto it = names_.find(path.substr(0, slash));
        if (it != names_.end())
            it->second.insert(UpperCaseAscii(path.substr(slash + 1)));
    }

private:
    std::unordered_map<std::string, std::unordered_set<std::string>> names_;
};

// Whether the copy may go ahead: the questions about an existing target.
// mayExist false: the target is known not to exist, nothing is looked up.
int AskBeforeCopy(HWND owner, const std::string& target, const std::string& source, bool mayExist,
                  ProgressLine* pProgress)
{
    if (!mayExist || !FoundByNormalLookup(target))
        return COPYMOVE_DONE;
    if (!FoundByNormalLookup(source)) {
        if (pProgress)
            pProgress->Flush();
        FiletoolBox(owner, "Unexpected error. Source file doesn't exist.", "Source File Not Found",
                    MB_OK | MB_ICONEXCLAMATION);
        return COPYMOVE_NOT_DONE;
    }
    if (OverwriteQuestionDue()) {
        if (pProgress)
            pProgress->Flush();
        const ULONG answer = FiletoolBox(
            owner,
            "Replace file: " + target + " (" + SizeAndDate(target) + ")\n    With file: " + source
                + " (" + SizeAndDate(source) + ")?",
            "Confirm Overwrite", MB_YESNOCANCEL | MB_NOICON);
        if (answer == MBID_CANCEL)
            return COPYMOVE_CANCELLED;
        if (answer != MBID_YES)
            return COPYMOVE_NOT_DONE;
    }
    return COPYMOVE_DONE;
}

// The file-system work of one file, free of windows so that it may run on
// a worker thread: the copy and, for a move, the removal of the source.
struct COPYJOB {
    std::string source;
    std::string target;
    bool bCopy = true;
    bool bKnownPlain = false;  // the listing saw the source as a plain file
    APIRET rc = NO_ERROR;      // of the copy
    bool removed = false;      // the source of a move is gone
};

void RunCopyJob(COPYJOB* pJob)
{
    // The copy service refuses a copy onto the same file (device and
    // inode), so a move onto itself never reaches the delete below.
    pJob->rc = DosCopy(pJob->source, pJob->target, DCPY_EXISTING | DCPY_FAILEAS);
    if (pJob->rc != NO_ERROR || pJob->bCopy)
        return;
    // A source the listing saw as plain needs no attribute change first;
    // should its delete fail, the attributes are cleared and it is tried again.
    pJob->removed = (pJob->bKnownPlain && DosDelete(pJob->source) == NO_ERROR)
        || (ClearProtection(pJob->source) == NO_ERROR && DosDelete(pJob->source) == NO_ERROR);
}

// Shows what went wrong with a finished job, on the window thread.
int ReportCopyJob(HWND owner, const COPYJOB& job, ProgressLine* pProgress)
{
    if (job.rc != NO_ERROR) {
        if (pProgress)
            pProgress->Flush();
        ShowCopyError(owner, job.bCopy, job.rc, job.source, job.target);
        return COPYMOVE_NOT_DONE;
    }
    if (!job.bCopy && !job.removed) {
        if (pProgress)
            pProgress->Flush();
        FiletoolBox(owner,
                    "Can't remove file on source: " + job.source
                        + ".  This file may be in use by another process.",
                    "Can't Remove Source File", MB_OK | MB_ICONEXCLAMATION);
        return COPYMOVE_NOT_DONE;
    }
    return COPYMOVE_DONE;
}

int CopyMoveOne(HWND owner, const std::string& target, const std::string& source, bool bCopy,
                bool mayExist, ProgressLine* pProgress, bool bKnownPlain = false)
{
    const int asked = AskBeforeCopy(owner, target, source, mayExist, pProgress);
    if (asked != COPYMOVE_DONE)
        return asked;
    COPYJOB job{source, target, bCopy, bKnownPlain};
    RunCopyJob(&job);
    return ReportCopyJob(owner, job, pProgress);
}

// A few threads that run copy jobs ahead of the window thread. Copying a
// tree of small files is per-file kernel work (create, copy, link, close);
// run one at a time, 20,000 files of 0-64 KiB took 1.10 times as long as
// cp -a. The window thread still takes every file in list order: it shows
// the progress line, waits for that file's job and shows its boxes, so the
// user sees exactly what a copy one file at a time shows. Only files that
// can raise no question are handed over.
class COPYPOOL {
public:
    // No thread: Start fails and the caller copies on its own thread.
    bool Start(unsigned nThreads)
    {
        try {
            for (unsigned i = 0; i < nThreads; ++i)
                threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
        }
        return !threads_.empty();
    }
    ~COPYPOOL()
    {
        {
            std::lock_guard guard(lock_);
            stop_ = true;
        }
        workAvailable_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // The job stays where it is until Wait has returned for it.
    void Submit(COPYJOB* pJob)
    {
        {
            std::lock_guard guard(lock_);
            queue_.push_back(pJob);
        }
        workAvailable_.notify_one();
    }
    void Wait(const COPYJOB* pJob)
    {
        std::unique_lock guard(lock_);
        jobDone_.wait(guard, [&] { return done_.count(pJob) != 0; });
        done_.erase(pJob);
    }

private:
    void Work()
    {
        std::unique_lock guard(lock_);
        for (;;) {
            workAvailable_.wait(guard, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            COPYJOB* pJob = queue_.front();
            queue_.pop_front();
            guard.unlock();
            RunCopyJob(pJob);
            guard.lock();
            done_.insert(pJob);
            jobDone_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable workAvailable_;
    std::condition_variable jobDone_;
    std::deque<COPYJOB*> queue_;
    std::unordered_set<const COPYJOB*> done_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

bool CreateTargetDirectory(HWND owner, const std::string& path, bool parentExists,
                           FreshDirectories* pFresh)
{
    // The parent of every OpDirList entry is made before it, so one level
    // is enough unless the directory is there already.
    if (parentExists && DosCreateDir(path) == NO_ERROR) {
        pFresh->AddDirectory(path);
        return true;
    }
    const bool existed = IsExistingDirectory(path);
    if (MakePath(path)) {
        if (!existed)
            pFresh->AddDirectory(path);
        return true;
    }
    FiletoolBox(owner, "Unable to create " + path, "Can't Create Directory", MB_OK | MB_ICONHAND);
    ClearOperationLists();
    return false;
}

// The longest path the operation would form on either side, to refuse it
// before anything is created.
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

}  // namespace

int CopyMoveFile(HWND hwndOwner, const std::string& targetPath, const std::string& sourcePath,
                 bool bCopy)
{
    return CopyMoveOne(hwndOwner, targetPath, sourcePath, bCopy, true, nullptr);
}

bool CopyMoveTree(const FILEOPBLOCK& op)
{
    if (op.nFileOp != CM_COPY && op.nFileOp != CM_MOVE)
        return false;
    const bool bCopy = op.nFileOp == CM_COPY;
    const HWND owner = op.hwndOwner;
    const std::string& source = op.sourceDir;
    const std::string& target = op.targetDir;

    const std::string overLimit = FirstPathOverLimit(op);
    if (!overLimit.empty()) {
        ShowPathOverLimit(owner, overLimit);
        ClearOperationLists();
        return false;
    }
    // Refused before anything is created: the copy would land inside what
    // it copies, and a move would remove the directories it copied into.
    const std::string holder = SourceDirectoryHoldingTarget(target, source, OpDirList);
    if (!holder.empty()) {
        ShowCopyError(owner, bCopy, ERROR_CIRCULARITY_REQUESTED, holder, target);
        ClearOperationLists();
        return false;
    }

    ProgressLine progress(op);
    progress.Show("Creating subdirectories...");
    FreshDirectories fresh;
    if (!CreateTargetDirectory(owner, target, false, &fresh))
        return false;
    for (const std::string& entry : OpDirList) {
        if (!CreateTargetDirectory(owner, target + entry, true, &fresh))
            return false;
    }

    // Each file is planned once, in list order, a bounded window ahead of
    // the window thread: its target name and whether its target may exist.
    // Planning stops at a file that may raise a question (a bad target
    // name, a target that may exist) until the window thread has dealt
    // with it, so no job runs past a question or a Cancel.
    struct PLAN {
        COPYJOB job;
        std::string renameError;
        bool bRenameFailed = false;
        bool bMayExist = true;
        bool bSubmitted = false;
    };
    const std::size_t nFiles = OpFileList.size();
    std::deque<PLAN> plans;  // the files from the one in hand on
    const bool bRename = !op.renamePattern.empty();
    auto plan = [&](std::size_t i) {
        PLAN& p = plans.emplace_back();
        p.job.source = source + OpFileList[i];
        p.job.target = target + OpFileList[i];
        p.job.bCopy = bCopy;
        p.job.bKnownPlain = i < OpFileAttributes.size() && IsPlainFile(OpFileAttributes[i]);
        if (bRename) {
            std::string renamed;
            if (!MakeTargetName(p.job.target, op.renamePattern, &renamed, &p.renameError)) {
                p.bRenameFailed = true;
                return;
            }
            p.job.target = std::move(renamed);
        }
        p.bMayExist = fresh.MayExist(p.job.target);
        fresh.AddName(p.job.target);
    };

    COPYPOOL pool;
    // Copying 20,000 files of 0-64 KiB on 15 processors: 2 threads 0.90 times cp -a, 4
    // threads 0.79, 6 threads 0.75, 8 threads 0.84; past four the kernel's
    // locks on the target directories take what the threads add.
    const unsigned nThreads = std::min(4u, std::thread::hardware_concurrency());
    const bool bParallel = nFiles > 1 && nThreads > 1 && pool.Start(nThreads);
    constexpr std::size_t kWindow = 64;

    const char* verb = bCopy ? "Copying to file " : "Moving file to ";
    for (std::size_t i = 0; i < nFiles; ++i) {
        if (plans.empty())
            plan(i);
        while (bParallel && i + plans.size() < nFiles && plans.size() < kWindow) {
            const PLAN& last = plans.back();
            if (last.bRenameFailed || last.bMayExist)
                break;
            plan(i + plans.size());
        }
        if (bParallel) {
            for (PLAN& p : plans) {
                if (p.bRenameFailed || p.bMayExist)
                    break;
                if (!p.bSubmitted) {
                    pool.Submit(&p.job);
                    p.bSubmitted = true;
                }
            }
        }

        PLAN& p = plans.front();
        if (p.bRenameFailed) {
            progress.Flush();
            const ULONG answer = FiletoolBox(
                owner, "Can't make new target filename (Error = " + p.renameError + ") Continue?",
                "Bad Filename", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
            if (answer != MBID_YES)
                break;
        } else {
            progress.Show(verb + p.job.target + "...");
            if (p.bSubmitted) {
                pool.Wait(&p.job);
                ReportCopyJob(owner, p.job, &progress);
            } else if (CopyMoveOne(owner, p.job.target, p.job.source, bCopy, p.bMayExist, &progress,
                                   p.job.bKnownPlain)
                       == COPYMOVE_CANCELLED) {
                return false;
            }
        }
        plans.pop_front();
    }

    if (!bCopy && !OpDirList.empty()) {
        progress.Show("Cleaning-up directories...");
        progress.Flush();
        DosSetCurrentDir(source);
        for (auto it = OpDirList.rbegin(); it != OpDirList.rend(); ++it) {
            // A directory that is its own target (moved onto itself, or
            // reached through a link) holds what was moved: it stays.
            if (IsSameDirectory(source + *it, target + *it))
                continue;
            DosDeleteDir(source + *it);
        }
    }
    return true;
}
