#include "dnd/dropjob.h"

#include <algorithm>
#include <list>

#include "fileops/leftout.h"
#include "ui/dragmsg.h"

namespace {

// Jobs in flight, owned here from the drop to their WM_DROPDONE. Only the
// main thread changes the list; a thread sees its own job alone. Jobs still
// here when the program ends are joined then, so no thread outlives it.
struct RunningJobs {
    std::list<std::unique_ptr<DROPJOB>> jobs;
    ~RunningJobs()
    {
        for (auto& job : jobs) {
            if (job->worker.joinable())
                job->worker.join();
        }
    }
};

RunningJobs& Jobs()
{
    static RunningJobs running;
    return running;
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
        RunAgreedCopyMove(agreed, &pJob->notCopied, &pJob->notRemoved);
    // The last thing the thread does: after the post it touches nothing, and
    // the main window joins it before it reads the job.
    WinPostMsg(pJob->hwnd, WM_DROPDONE, pJob, nullptr);
}

DROPJOB* StartDropJob(std::unique_ptr<DROPJOB> job)
{
    DROPJOB* p = job.get();
    Jobs().jobs.push_back(std::move(job));
    p->worker = std::thread(DropCopyThread, p);
    return p;
}

DROPJOB* EndDropJob(std::unique_ptr<DROPJOB> job)
{
    DROPJOB* p = job.get();
    Jobs().jobs.push_back(std::move(job));
    WinPostMsg(p->hwnd, WM_DROPDONE, p, nullptr);
    return p;
}

std::unique_ptr<DROPJOB> FinishDropJob(const DROPJOB* pJob)
{
    auto& jobs = Jobs().jobs;
    auto it = std::find_if(jobs.begin(), jobs.end(), [pJob](const auto& j) { return j.get() == pJob; });
    if (it == jobs.end())
        return nullptr;
    std::unique_ptr<DROPJOB> job = std::move(*it);
    jobs.erase(it);
    if (job->worker.joinable())
        job->worker.join();
    return job;
}

int RunningDropJobs()
{
    return static_cast<int>(Jobs().jobs.size());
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
    paragraph(named("These files were not written to " + target + ":", job.notWritten));
    paragraph(LeftOutUnreadableText(job.unreadableDirs));
    paragraph(LeftOutUnusableText(job.unusableNames));
    return text;
}

const char* DropFailureCaption(const DROPJOB& job)
{
    return job.usOperation == DO_MOVE ? "Can't Move Dropped Files" : "Can't Copy Dropped Files";
}
