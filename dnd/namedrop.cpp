#include "dnd/namedrop.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "dnd/dragconv.h"
#include "dnd/dropjob.h"
#include "dnd/droptarget.h"
#include "fileops/agreedcopy.h"
#include "fileops/copymove.h"
#include "fileops/leftout.h"
#include "fileops/oplists.h"
#include "fileops/progress.h"
#include "fileops/safety.h"
#include "platform/pm/windowasker.h"
#include "mainwnd/dmainwnd.h"
#include "model/fileentry.h"
#include "platform/filesys/doswrite.h"

namespace {

// A drop lays every subtree open: the view mask of the file list has no
// say over what another application hands over.
constexpr const char* kEveryName = "*";

// The items' names by the directory they come from, in the order the
// directories first appear; a name dropped twice counts once.
std::vector<std::pair<std::string, std::vector<std::string>>> ByContainer(const std::vector<DRAGITEM>& items)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    std::set<std::pair<std::string, std::string>> seen;
    for (const DRAGITEM& item : items) {
        if (item.sourceName.empty() || item.container.empty())
            continue;
        const std::string container = WithoutTrailingBackslash(item.container);
        if (!seen.emplace(container, item.sourceName).second)
            continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == container; });
        if (it == groups.end())
            it = groups.insert(groups.end(), {container, {}});
        it->second.push_back(item.sourceName);
    }
    return groups;
}

void Append(std::vector<std::string>* pTo, const std::vector<std::string>& names)
{
    pTo->insert(pTo->end(), names.begin(), names.end());
}

// The selection of the names in sourceDir, as the file list would show
// them; a name that has gone meanwhile goes to *pGone.
std::vector<FILEENTRY> EntriesOf(const std::string& sourceDir, const std::vector<std::string>& names,
                                 std::vector<std::string>* pGone)
{
    std::vector<FILEENTRY> entries;
    for (const std::string& name : names) {
        FILEFINDBUF3 found;
        if (DosQueryEntryInfo(sourceDir, name, &found) != NO_ERROR) {
            pGone->push_back(name);
            continue;
        }
        const bool isDirectory = (found.attrFile & FILE_DIRECTORY) != 0;
        entries.push_back(MakeFileEntry(std::move(found), isDirectory));
    }
    return entries;
}

}  // namespace

bool AgreeDrop(HWND hwndOwner, const CONFIRMFLAGS& flags, DROPJOB* pJob)
{
    // The questions come before the drop's thread starts, on the window
    // thread, as boxes of the main window.
    WINDOWASKER asker(hwndOwner, hwndOwner);
    if (pJob->usOperation != DO_COPY && pJob->usOperation != DO_MOVE)
        return true;
    const bool bCopy = pJob->usOperation == DO_COPY;
    const std::vector<std::pair<std::string, std::vector<std::string>>> groups = ByContainer(pJob->items);
    // Both sides are named by what was read from the disk: held exactly, so
    // that a dropped "makefile" never replaces a "Makefile" beside it.
    const std::string target = WithoutTrailingBackslash(pJob->targetDir);
    HHELD hTarget;
    if (DosHoldDirectory(target, HOLD_EXACT, &hTarget) != NO_ERROR) {
        for (const auto& [sourceDir, names] : groups)
            Append(&pJob->notCopied, names);
        return true;
    }
    for (const auto& [sourceDir, names] : groups) {
        // Dropped where they are: each would be its own target.
        if (IsSameDirectory(sourceDir, target)) {
            Append(&pJob->notCopied, names);
            continue;
        }
        std::vector<FILEENTRY> entries = EntriesOf(sourceDir, names, &pJob->notCopied);
        std::vector<FILEENTRY*> selection;
        for (FILEENTRY& entry : entries)
            selection.push_back(&entry);
        if (selection.empty())
            continue;
        OPLISTS lists;
        SetWaitPointer(true);
        BuildOperationLists(lists, selection, sourceDir, kEveryName, sourceDir);
        SetWaitPointer(false);
        if (!lists.OpSourceDir) {
            for (const FILEENTRY& entry : entries)
                pJob->notCopied.push_back(entry.name);
            continue;
        }
        if (!AskAboutLeftOut(asker, lists))
            return false;
        Append(&pJob->unreadableDirs, lists.OpUnreadableDirs);
        Append(&pJob->unusableNames, lists.OpUnusableNames);
        AGREEDCOPY agreed;
        if (AgreeCopyMove(asker, flags, bCopy, lists, hTarget, &agreed) != COPYMOVE_DONE)
            return false;
        pJob->agreed.push_back(std::move(agreed));
    }
    return true;
}

void NamedFilesDrop(DMainWindow& win, const std::vector<DRAGITEM>& items)
{
    auto job = std::make_unique<DROPJOB>();
    job->items = items;
    job->hwnd = win.HWindow();
    job->usOperation = usDropOperation;
    job->targetDir = win.CurrentDir();
    // The questions run nested message loops inside the drop; the frame
    // must not close under them.
    ++DragConversations;
    UpdateCloseItem(win.HWindow());
    if (AgreeDrop(win.HWindow(), win.Confirmation(), job.get())) {
        StartDropJob(std::move(job));
        return;
    }
    // Cancelled or refused: nothing is done, and nothing is named at the end.
    job->agreed.clear();
    job->notCopied.clear();
    job->unreadableDirs.clear();
    job->unusableNames.clear();
    EndDropJob(std::move(job));
}
