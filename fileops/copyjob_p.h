// The copy and move of one file and the threads that run them ahead,
// shared inside the engine by the tree operation, which asks its questions
// as it goes, and by agreed copies, which ask them all before and then run
// without a window.
#pragma once

#include <cstddef>
#include <string>

#include "platform/asker.h"
#include "fileops/confirm.h"
#include "fileops/jobpool_p.h"
#include "platform/filesys/dosfile.h"

struct FILEOPBLOCK;
struct OPLISTS;

// The two directories an operation works beneath, and what the paths of
// its lists are shown as. A source directory that has gone leaves hSource
// empty: each of its files is then reported as not found.
struct HELDPAIR {
    HHELD hSource;
    HHELD hTarget;
    std::string sourceDir;  // OS/2 paths, for the messages
    std::string targetDir;
    bool bRenames = false;  // a move within one file system renames
    DOSLINKS links;         // hard links among the copied files stay linked
    COPYWATCH watch;        // the operation's Cancel flag and count of bytes
    // Sources of a move that changed after their copy was made and so stay
    // beside it (OS/2 paths), to be named once at the end. Only the
    // operation's own thread adds to it.
    std::vector<std::string> changedSources;
};

// One file of the operation: where it comes from and goes to, below the
// held directories and as shown.
struct COPYJOB : POOLJOB {
    std::string relSource;
    std::string relTarget;
    bool bCopy = true;
    // A copy whose source the caller removes afterwards (a move that copies
    // everything first): the state of the source it holds is wanted.
    bool bRemovedLater = false;
    bool bKnownPlain = false;  // the listing saw the source as a plain file
    // An existing target may be replaced. Off where nobody was asked: a
    // file that takes the target's name meanwhile is then never replaced.
    bool bReplace = true;
    // The target lies in a directory this operation made, under a name it
    // has not used there: it is not looked up, and an entry that takes the
    // name meanwhile is never replaced.
    bool bFreshTarget = false;
    APIRET rc = NO_ERROR;      // of the copy; ERROR_INTERRUPT when Cancel stopped it
    int err = 0;               // the system's error behind rc, for the reason shown
    FILESTAMP copied;          // the source as the copy saw it: a move removes only that
    bool removed = false;      // the source of a move is gone
    bool bSourceChanged = false;  // it stays because it changed since it was copied
    int removeErr = 0;         // the system's error when it is not, for another reason
};

// An entry that exists as anything but a directory. Hidden, system and
// dot-files are found like any other: an existing target is an existing
// target whatever its attributes.
bool FoundFile(const HHELD& hDir, const std::string& rel, FILESTATUS3* pInfo);

// The message of a failed copy or move of source to target, with the
// system's reason err where there is one, and its caption.
std::string CopyErrorText(bool bCopy, APIRET rc, int err, const std::string& source, const std::string& target);
inline const char* CopyErrorCaption(bool bCopy) { return bCopy ? "Can't Copy File" : "Can't Move File"; }
// The per-file errors of an operation offer Cancel, which stops all of it.
constexpr ULONG FILE_ERROR_STYLE = MB_OKCANCEL | MB_ICONEXCLAMATION;

// The file-system work of one file, free of windows so that it may run on
// a worker thread: the copy and, for a move, the removal of the source.
void RunCopyJob(HELDPAIR& held, COPYJOB* pJob);

// The removal of the source of a move whose copy succeeded, only while it
// is still the file that was copied: NO_ERROR when it is gone,
// ERROR_FILE_CHANGED when it changed since and stays, else the failure,
// with the system's error in *pErr.
APIRET RemoveMovedSource(const HELDPAIR& held, const COPYJOB& job, int* pErr = nullptr);

// Whether the copy may go ahead: the questions about an existing target.
// mayExist false: the target is known not to exist, nothing is looked up.
// *pExists: the target was found (and the user agreed to replace it).
int AskBeforeCopy(ASKER& asker, const CONFIRMFLAGS& flags, const HELDPAIR& held, const COPYJOB& job, bool mayExist,
                  bool* pExists);

// The longest path the operation would form on either side, to refuse it
// before anything is created.
std::string FirstPathOverLimit(const OPLISTS& lists, const std::string& sourceDir, const std::string& targetDir);

// "\SUB" of "\SUB\NAME"; "" for a name at the top.
std::string ParentOf(const std::string& rel);
// Whether two entries lie in the same directory.
bool SameParent(const std::string& a, const std::string& b);

// A few threads that run copy jobs ahead of the thread that takes them.
// Copying a tree of small files is per-file kernel work (create, copy,
// link, close); run one at a time, 20,000 files of 0-64 KiB took 1.10 times
// as long as cp -a. The taking thread still takes every file in list order:
// the tree operation shows the progress line, waits for that file's job and
// shows its boxes, so the user sees exactly what a copy one file at a time
// shows. The tree operation hands over only files that can raise no
// question. After Cancel a job not begun is not begun at all
// (ERROR_INTERRUPT).
class COPYPOOL {
public:
    explicit COPYPOOL(HELDPAIR& held);
    bool Start(unsigned nThreads) { return pool_.Start(nThreads); }
    void Submit(COPYJOB* const* ppJobs, std::size_t cJobs);
    void Submit(COPYJOB* pJob) { Submit(&pJob, 1); }
    void Wait(const COPYJOB* pJob, const COPYJOB* pLater = nullptr) { pool_.Wait(pJob, pLater); }

private:
    JOBPOOL pool_;
};
