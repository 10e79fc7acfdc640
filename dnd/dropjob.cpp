#include "dnd/dropjob.h"

#include <algorithm>
#include <list>

#include "fileops/leftout.h"

namespace {

// Jobs in flight, owned here from the drop to their WM_DROPDONE. Only the
// main thread changes the list; a thread sees its own job alone. The main
// window's end joins what is left (FinishAllDropJobs): a thread still
// running when the application object goes would post to it.
std::list<std::unique_ptr<DROPJOB>> RunningJobs;

// A job whose copy never runs: every item not among its failures yet
// becomes one.
void NothingCopied(DROPJOB* pJob)
{
    for (const DRAGITEM& item : pJob->items) {
        if (item.sourceName.empty()
            || std::find(pJob->notCopied.begin(), pJob->notCopied.end(), item.sourceName) != pJob->notCopied.end())
            continue;
        pJob->notCopied.push_back(item.sourceName);
    }
    pJob->agreed.clear();
}

}  // namespace

std::string WithoutTrailingBackslash(std::string path)
{
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

void DropCopyThread(DROPJOB* pJob)
{
    for (const AGREEDCOPY& agreed : pJob->agreed)
        RunAgreedCopyMove(agreed, &pJob->notCopied, &pJob->notRemoved, nullptr, &pJob->changed);
}

DROPJOB* StartDropJob(std::unique_ptr<DROPJOB> job)
{
    DROPJOB* p = job.get();
    RunningJobs.push_back(std::move(job));
    // The post is the last thing the thread does: after it the thread
    // touches nothing, and the main window joins it before it reads the job.
    if (!p->worker.Start([p] { DropCopyThread(p); }, [p] { WinPostMsg(p->hwnd, WM_DROPDONE, p, nullptr); })) {
        // Out of threads: the drop ends as one that copied nothing, so that
        // its conversation closes and the user is told.
        NothingCopied(p);
        WinPostMsg(p->hwnd, WM_DROPDONE, p, nullptr);
    }
    return p;
}

DROPJOB* EndDropJob(std::unique_ptr<DROPJOB> job)
{
    DROPJOB* p = job.get();
    RunningJobs.push_back(std::move(job));
    WinPostMsg(p->hwnd, WM_DROPDONE, p, nullptr);
    return p;
}

std::unique_ptr<DROPJOB> FinishDropJob(const DROPJOB* pJob)
{
    auto it = std::find_if(RunningJobs.begin(), RunningJobs.end(), [pJob](const auto& j) { return j.get() == pJob; });
    if (it == RunningJobs.end())
        return nullptr;
    std::unique_ptr<DROPJOB> job = std::move(*it);
    RunningJobs.erase(it);
    job->worker.Join();
    return job;
}

int RunningDropJobs()
{
    return static_cast<int>(RunningJobs.size());
}

int FinishAllDropJobs()
{
    const int count = RunningDropJobs();
    for (const std::unique_ptr<DROPJOB>& job : RunningJobs)
        job->worker.Join();
    RunningJobs.clear();
    return count;
}

std::string DropFailureText(const DROPJOB& job)
{
    const bool move = job.usOperation == DO_MOVE;
    const std::string target = WithoutTrailingBackslash(job.targetDir);
    std::string text;
    // One paragraph per kind of failure, each naming its files one a line.
    const auto paragraph = [&text](const std::string& lines) {
        if (lines.empty())
            return;
        if (!text.empty())
            text += "\n\n";
        text += lines;
    };
    const auto named = [](const std::string& heading, const std::vector<std::string>& names) {
        std::string lines;
        if (!names.empty())
            lines = heading;
        for (const std::string& name : names)
            lines += "\n    " + name;
        return lines;
    };
    paragraph(named(std::string(move ? "These files were not moved to " : "These files were not copied to ") + target
                        + (move ? " and are still where they were:" : ":"),
                    job.notCopied));
    paragraph(named("These files were copied to " + target + ", but their originals could not be removed:",
                    job.notRemoved));
    paragraph(ChangedSourcesText(job.changed, target));
    paragraph(named("These files were not written to " + target + ":", job.notWritten));
    paragraph(LeftOutUnreadableText(job.unreadableDirs));
    paragraph(LeftOutUnusableText(job.unusableNames));
    return text;
}

const char* DropFailureCaption(const DROPJOB& job)
{
    return job.usOperation == DO_MOVE ? "Can't Move Dropped Files" : "Can't Copy Dropped Files";
}
