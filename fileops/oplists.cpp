#include "fileops/oplists.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <system_error>
#include <thread>

#include "model/fileentry.h"
#include "model/textcompare.h"

namespace {

bool SortsBefore(const std::string& a, const std::string& b)
{
    return CompareProgramText(a, b) < 0;
}

// A file as it is met: its path, attribute word and size.
struct METFILE {
    std::string path;
    ULONG attributes;
    ULONGLONG bytes;
};

// The entries as they are met, before sorting.
struct MET {
    std::vector<METFILE> files;
    std::vector<std::pair<std::string, bool>> dirs;  // with "whole"
};

void NoteOverLimit(OPLISTS& lists, const std::string& path)
{
    if (lists.OpPathOverLimit.empty())
        lists.OpPathOverLimit = path;
}

bool BuildCancelled(const OPLISTS& lists)
{
    return lists.pfCancel && lists.pfCancel->load(std::memory_order_relaxed);
}

enum class SCAN {
    WHOLE,       // everything below is in the lists
    PARTIAL,     // something below is left out (the mask, a name, a path)
    UNREADABLE,  // the directory itself can not be read
};

// What the reading of one subtree gathers, kept apart from the lists so
// that subtrees can be read at the same time and joined in the order one
// reader would have met them: the lists come out the same either way.
struct SCANNED {
    MET met;
    std::vector<std::string> unreadable;
    std::vector<std::string> unusable;
    std::string overLimit;  // the first path met over the limit
    ULONGLONG bytes = 0;

    void NoteOverLimit(const std::string& path)
    {
        if (overLimit.empty())
            overLimit = path;
    }
    // Appends what was met after everything already here.
    void Append(SCANNED&& later)
    {
        std::move(later.met.files.begin(), later.met.files.end(), std::back_inserter(met.files));
        std::move(later.met.dirs.begin(), later.met.dirs.end(), std::back_inserter(met.dirs));
        std::move(later.unreadable.begin(), later.unreadable.end(), std::back_inserter(unreadable));
        std::move(later.unusable.begin(), later.unusable.end(), std::back_inserter(unusable));
        NoteOverLimit(later.overLimit);
        bytes += later.bytes;
    }
};

// Subdirectories of one directory that are read at the same time, each
// with everything below it. Reading is a stat and an attribute read per
// entry, bound by system calls, not by the disk's order; eight threads
// read a tree of 20,000 files in a quarter of the time one takes.
constexpr std::size_t kScanThreads = 8;

SCAN ScanSubtree(const OPLISTS& lists, const std::string& rel, SCANNED* pOut, bool bMayFork);

// Reads the subtrees subdirs (relative paths) into pOut in their order;
// each directory is met after everything below it.
bool ScanSubdirectories(const OPLISTS& lists, std::vector<std::string>& subdirs, SCANNED* pOut, bool bMayFork)
{
    const std::size_t count = subdirs.size();
    std::vector<SCANNED> parts(count);
    std::vector<SCAN> results(count, SCAN::WHOLE);
    const std::size_t threads = bMayFork && count > 1 ? std::min(kScanThreads, count) : 1;
    if (threads > 1) {
        // Only the first level that branches is shared out: below it each
        // thread reads its subtrees alone.
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i; (i = next.fetch_add(1)) < count;)
                results[i] = ScanSubtree(lists, subdirs[i], &parts[i], false);
        };
        std::vector<std::thread> workers;
        for (std::size_t t = 1; t < threads; ++t) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // the others and this thread take its share
            }
        }
        work();
        for (std::thread& worker : workers)
            worker.join();
    } else {
        for (std::size_t i = 0; i < count; ++i)
            results[i] = ScanSubtree(lists, subdirs[i], &parts[i], bMayFork);
    }
    bool whole = true;
    for (std::size_t i = 0; i < count; ++i) {
        pOut->Append(std::move(parts[i]));
        if (results[i] != SCAN::UNREADABLE)
            pOut->met.dirs.emplace_back(std::move(subdirs[i]), results[i] == SCAN::WHOLE);
        whole = whole && results[i] == SCAN::WHOLE;
    }
    return whole;
}

// Reads the directory rel below the held base into pOut, with everything
// below it. The entry of rel itself is the caller's.
SCAN ScanSubtree(const OPLISTS& lists, const std::string& rel, SCANNED* pOut, bool bMayFork)
{
    if (BuildCancelled(lists))
        return SCAN::PARTIAL;
    const std::string& base = lists.szBase;
    std::vector<FILEFINDBUF3> entries;
    std::vector<std::string> unusable;
    const APIRET rc = DosReadDirectoryAt(lists.OpSourceDir, rel, &entries, &unusable, lists.bAttributeWords);
    if (rc == ERROR_FILENAME_EXCED_RANGE) {
        pOut->NoteOverLimit(base + rel);
        return SCAN::PARTIAL;
    }
    if (rc == ERROR_PATH_NOT_FOUND || rc == ERROR_FILE_NOT_FOUND)
        return SCAN::WHOLE;  // gone, or now a link: there is nothing below it to act on
    if (rc != NO_ERROR) {
        // Never copied empty nor removed: its contents are not known.
        pOut->unreadable.push_back(base + rel);
        return SCAN::UNREADABLE;
    }
    bool whole = unusable.empty();
    for (const std::string& name : unusable)
        pOut->unusable.push_back(base + rel + "\\" + name);

    std::vector<std::string> subdirs;  // relative paths
    for (const FILEFINDBUF3& entry : entries) {
        std::string path = rel + "\\" + entry.achName;
        if (base.size() + path.size() > MAX_PATH_BYTES) {
            pOut->NoteOverLimit(base + path);
            whole = false;
            continue;
        }
        if (entry.attrFile & FILE_DIRECTORY) {
            subdirs.push_back(std::move(path));
            continue;
        }
        // Files of every attribute, and links as themselves, wherever
        // they point: hidden and dot-files are part of the directory.
        if (!DosWildcardMatch(entry.achName, lists.szMask)) {
            whole = false;
            continue;
        }
        const ULONGLONG bytes = entry.fLink ? 0 : entry.cbFile;
        pOut->bytes += bytes;
        const ULONG attributes = entry.fLink || !lists.bAttributeWords ? OPATTR_UNKNOWN : entry.attrFile;
        pOut->met.files.push_back({std::move(path), attributes, bytes});
    }
    entries.clear();
    entries.shrink_to_fit();
    std::stable_sort(subdirs.begin(), subdirs.end(), SortsBefore);
    whole = ScanSubdirectories(lists, subdirs, pOut, bMayFork) && whole;
    return whole ? SCAN::WHOLE : SCAN::PARTIAL;
}

// Reads the subtree rel into met and what else it found into the lists.
SCAN ScanInto(OPLISTS& lists, const std::string& rel, MET* pMet)
{
    if (!lists.OpSourceDir)
        return SCAN::WHOLE;
    SCANNED scanned;
    scanned.met = std::move(*pMet);
    const SCAN below = ScanSubtree(lists, rel, &scanned, true);
    *pMet = std::move(scanned.met);
    std::move(scanned.unreadable.begin(), scanned.unreadable.end(), std::back_inserter(lists.OpUnreadableDirs));
    std::move(scanned.unusable.begin(), scanned.unusable.end(), std::back_inserter(lists.OpUnusableNames));
    if (!scanned.overLimit.empty())
        NoteOverLimit(lists, scanned.overLimit);
    lists.OpTotalBytes += scanned.bytes;
    return below;
}

// A stable sort of the strings in the order they were met gives exactly
// the order of inserting each behind every string that does not sort after
// it, in O(n log n) instead of a shift per insertion. Entries read later
// join the lists the same way.
void MergeIntoLists(OPLISTS& lists, MET&& met)
{
    std::vector<METFILE> files;
    files.reserve(lists.OpFileList.size() + met.files.size());
    for (std::size_t i = 0; i < lists.OpFileList.size(); ++i)
        files.push_back({std::move(lists.OpFileList[i]), lists.OpFileAttributes[i], lists.OpFileBytes[i]});
    std::move(met.files.begin(), met.files.end(), std::back_inserter(files));
    met.files = {};
    std::stable_sort(files.begin(), files.end(),
                     [](const METFILE& a, const METFILE& b) { return SortsBefore(a.path, b.path); });
    lists.OpFileList.clear();
    lists.OpFileAttributes.clear();
    lists.OpFileBytes.clear();
    lists.OpFileList.reserve(files.size());
    lists.OpFileAttributes.reserve(files.size());
    lists.OpFileBytes.reserve(files.size());
    for (METFILE& file : files) {
        lists.OpFileList.push_back(std::move(file.path));
        lists.OpFileAttributes.push_back(file.attributes);
        lists.OpFileBytes.push_back(file.bytes);
    }

    std::vector<std::pair<std::string, bool>> dirs;
    dirs.reserve(lists.OpDirList.size() + met.dirs.size());
    for (std::size_t i = 0; i < lists.OpDirList.size(); ++i)
        dirs.emplace_back(std::move(lists.OpDirList[i]), lists.OpDirWhole[i]);
    std::move(met.dirs.begin(), met.dirs.end(), std::back_inserter(dirs));
    std::stable_sort(dirs.begin(), dirs.end(), [](const auto& a, const auto& b) { return SortsBefore(a.first, b.first); });
    lists.OpDirList.clear();
    lists.OpDirWhole.clear();
    for (auto& [path, whole] : dirs) {
        lists.OpDirList.push_back(std::move(path));
        lists.OpDirWhole.push_back(whole);
    }
}

// The lists of a selection below the held base; directories read at once
// or left deferred.
bool Build(OPLISTS& lists, const std::vector<FILEENTRY*>& selection, const HHELD& hBase,
           const std::string& sourceDir, const std::string& fileMask, const std::string& baseDir, bool bDefer)
{
    ClearOperationLists(lists);
    lists.szBase = baseDir;
    lists.szMask = fileMask;
    // The relative paths start where baseDir ends; callers pass the source
    // directory as base, and other bases are taken the same way.
    std::string prefix;
    if (sourceDir.size() > baseDir.size() && sourceDir.compare(0, baseDir.size(), baseDir) == 0)
        prefix = sourceDir.substr(baseDir.size());
    lists.OpSourceDir = hBase;

    MET met;
    bool holdsFile = false;
    for (const FILEENTRY* entry : selection) {
        if (!entry)
            continue;
        std::string rel = prefix + "\\" + entry->name;
        if (baseDir.size() + rel.size() > MAX_PATH_BYTES) {
            NoteOverLimit(lists, baseDir + rel);
            continue;
        }
        if (entry->kind == KIND_DIRECTORY && !entry->isLink) {
            if (bDefer) {
                holdsFile = holdsFile || DosSubtreeHasFileAt(lists.OpSourceDir, rel, lists.szMask);
                lists.OpDeferredDirs.push_back(rel);
                met.dirs.emplace_back(std::move(rel), true);
                continue;
            }
            const SCAN below = ScanInto(lists, rel, &met);
            if (below != SCAN::UNREADABLE)
                met.dirs.emplace_back(std::move(rel), below == SCAN::WHOLE);
        } else {
            const ULONGLONG bytes = entry->kind != KIND_DIRECTORY ? entry->size : 0;
            lists.OpTotalBytes += bytes;
            met.files.push_back({std::move(rel), entry->isLink ? OPATTR_UNKNOWN : entry->attributes, bytes});
            holdsFile = true;
        }
    }
    MergeIntoLists(lists, std::move(met));
    return holdsFile;
}

}  // namespace

void ClearOperationLists(OPLISTS& lists)
{
    const std::atomic<bool>* pfCancel = lists.pfCancel;
    const bool bAttributeWords = lists.bAttributeWords;
    lists = OPLISTS{};
    lists.pfCancel = pfCancel;
    lists.bAttributeWords = bAttributeWords;
}

namespace {

// The names of the selection were read from the disk: held exactly.
HHELD HoldBase(const std::string& baseDir)
{
    HHELD hBase;
    if (DosHoldDirectory(baseDir, HOLD_EXACT, &hBase) != NO_ERROR)
        hBase.reset();
    return hBase;
}

}  // namespace

ULONG BuildOperationLists(OPLISTS& lists, const std::vector<FILEENTRY*>& selection, const std::string& sourceDir,
                          const std::string& fileMask, const std::string& baseDir)
{
    Build(lists, selection, HoldBase(baseDir), sourceDir, fileMask, baseDir, false);
    return ULONG(lists.OpFileList.size());
}

ULONG BuildOperationListsAt(OPLISTS& lists, const std::vector<FILEENTRY*>& selection, const HHELD& hSource,
                            const std::string& fileMask)
{
    const std::string& dir = DosHeldPath(hSource);
    Build(lists, selection, hSource, dir, fileMask, dir, false);
    return ULONG(lists.OpFileList.size());
}

bool BuildOperationListsDeferred(OPLISTS& lists, const std::vector<FILEENTRY*>& selection,
                                 const std::string& sourceDir, const std::string& fileMask,
                                 const std::string& baseDir)
{
    return Build(lists, selection, HoldBase(baseDir), sourceDir, fileMask, baseDir, true);
}

bool BuildOperationListsDeferredAt(OPLISTS& lists, const std::vector<FILEENTRY*>& selection,
                                   const HHELD& hSource, const std::string& fileMask)
{
    const std::string& dir = DosHeldPath(hSource);
    return Build(lists, selection, hSource, dir, fileMask, dir, true);
}

void ExpandDeferredDirectory(OPLISTS& lists, const std::string& rel)
{
    const auto it = std::find(lists.OpDeferredDirs.begin(), lists.OpDeferredDirs.end(), rel);
    if (it == lists.OpDeferredDirs.end())
        return;
    lists.OpDeferredDirs.erase(it);
    MET met;
    const SCAN below = ScanInto(lists, rel, &met);
    const auto at = std::find(lists.OpDirList.begin(), lists.OpDirList.end(), rel);
    if (at != lists.OpDirList.end()) {
        const std::size_t i = std::size_t(at - lists.OpDirList.begin());
        if (below == SCAN::UNREADABLE) {
            lists.OpDirList.erase(at);
            lists.OpDirWhole.erase(lists.OpDirWhole.begin() + std::ptrdiff_t(i));
        } else {
            lists.OpDirWhole[i] = below == SCAN::WHOLE;
        }
    }
    MergeIntoLists(lists, std::move(met));
}

void ExpandOperationLists(OPLISTS& lists)
{
    while (!lists.OpDeferredDirs.empty())
        ExpandDeferredDirectory(lists, std::string(lists.OpDeferredDirs.front()));
}

bool OpMaskTakesEverything(const OPLISTS& lists)
{
    return lists.szMask == "*" || lists.szMask == "*.*";
}
