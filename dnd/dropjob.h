// A drop: the job its copy thread works on (named files) or the render
// path has done (items that their source writes), the thread, and the end
// of the conversation when the job has finished.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileops/agreedcopy.h"
#include "fileops/opworker.h"
#include "platform/drag/pmdrag.h"

// Posted by a drop's copy thread to the window of its job when it has
// finished (mp1: the job).
constexpr ULONG WM_DROPDONE = WM_USER + 8;

// What one drop asks for. The thread reads what was agreed and writes only
// the failure lists; the main window reads those after it has joined the
// thread.
struct DROPJOB {
    std::vector<DRAGITEM> items;
    HWND hwnd = nullptr;          // receives WM_DROPDONE
    USHORT usOperation = 0;       // DO_COPY or DO_MOVE
    std::string targetDir;        // the main window's current directory
    // What the user agreed to before the thread started, one copy or move
    // per directory the items came from.
    std::vector<AGREEDCOPY> agreed;
    std::vector<std::string> notCopied;   // names whose copy failed: nothing changed for them
    std::vector<std::string> notRemoved;  // moves whose copy succeeded but whose source could not be removed
    std::vector<std::string> changed;     // moves whose source changed after its copy: both stay
    std::vector<std::string> notWritten;  // items their source was to write: name and reason
    // Left out of the copy, told before it and named again at the end.
    std::vector<std::string> unreadableDirs;
    std::vector<std::string> unusableNames;
    OPWORKER worker;
};

// Runs what the job agreed (RunAgreedCopyMove: for a move, each source is
// deleted only after its copy succeeded) on the job's thread, which then
// posts WM_DROPDONE with the job to the job's window. Touches no window.
void DropCopyThread(DROPJOB* pJob);

// Starts a thread for the job and keeps the job until its WM_DROPDONE. A
// thread that can not be started copies nothing: the job is then done at
// once, with every item it was to copy or move among the items not copied.
DROPJOB* StartDropJob(std::unique_ptr<DROPJOB> job);
// Keeps a job that is done already and posts its WM_DROPDONE.
DROPJOB* EndDropJob(std::unique_ptr<DROPJOB> job);
// Joins the job's thread and hands the job back; nullptr for a pointer that
// names no running job.
std::unique_ptr<DROPJOB> FinishDropJob(const DROPJOB* pJob);
// Jobs whose WM_DROPDONE has not been handled yet.
int RunningDropJobs();
// Joins every job's thread and drops the jobs unread, when their window
// goes; the number of jobs there were.
int FinishAllDropJobs();

// A directory with one trailing backslash removed, as drops name their
// targets ("C:\WORK\" becomes "C:\WORK").
std::string WithoutTrailingBackslash(std::string path);

// The message that names the items a drop could not copy or move and what
// it left out, empty when every item arrived whole.
std::string DropFailureText(const DROPJOB& job);
const char* DropFailureCaption(const DROPJOB& job);
