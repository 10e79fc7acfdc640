#include "fileops/oplists.h"

#include <algorithm>
#include <iterator>

#include "model/fileentry.h"
#include "model/textcompare.h"

std::vector<std::string> OpFileList;
std::vector<std::string> OpDirList;
std::vector<ULONG> OpFileAttributes;
std::vector<bool> OpDirWhole;
ULONGLONG OpTotalBytes = 0;
std::string OpPathOverLimit;
std::vector<std::string> OpUnreadableDirs;
std::vector<std::string> OpUnusableNames;
HHELD OpSourceDir;
std::vector<std::string> OpDeferredDirs;

namespace {

bool SortsBefore(const std::string& a, const std::string& b)
{
    return CompareProgramText(a, b) < 0;
}

// What the lists were built with, for the directories read later.
std::string g_base;
std::string g_mask;

// The entries as they are met, before sorting.
struct MET {
    std::vector<std::pair<std::string, ULONG>> files;
    std::vector<std::pair<std::string, bool>> dirs;  // with "whole"
};

void NoteOverLimit(const std::string& path)
{
    if (OpPathOverLimit.empty())
        OpPathOverLimit = path;
}

enum class SCAN {
    WHOLE,       // everything below is in the lists
    PARTIAL,     // something below is left out (the mask, a name, a path)
    UNREADABLE,  // the directory itself can not be read
};

// Reads the directory rel below the held base into met, with everything
// below it. The entry of rel itself is the caller's.
SCAN ScanSubtree(const std::string& rel, MET* pMet)
{
    std::vector<FILEFINDBUF3> entries;
    std::vector<std::string> unusable;
    const APIRET rc = DosReadDirectoryAt(OpSourceDir, rel, &entries, &unusable);
    if (rc == ERROR_FILENAME_EXCED_RANGE) {
        NoteOverLimit(g_base + rel);
        return SCAN::PARTIAL;
    }
    if (rc == ERROR_PATH_NOT_FOUND || rc == ERROR_FILE_NOT_FOUND)
        return SCAN::WHOLE;  // gone, or now a link: there is nothing below it to act on
    if (rc != NO_ERROR) {
        // Never copied empty nor removed: its contents are not known.
        OpUnreadableDirs.push_back(g_base + rel);
        return SCAN::UNREADABLE;
    }
    bool whole = unusable.empty();
    for (const std::string& name : unusable)
        OpUnusableNames.push_back(g_base + rel + "\\" + name);

    std::vector<std::string> subdirs;  // relative paths
    for (const FILEFINDBUF3& entry : entries) {
        std::string path = rel + "\\" + entry.achName;
        if (g_base.size() + path.size() > MAX_PATH_BYTES) {
            NoteOverLimit(g_base + path);
            whole = false;
            continue;
        }
        if (entry.attrFile & FILE_DIRECTORY) {
            subdirs.push_back(std::move(path));
            continue;
        }
        // Files of every attribute, and links as themselves, wherever
        // they point: hidden and dot-files are part of the directory.
        if (!DosWildcardMatch(entry.achName, g_mask)) {
            whole = false;
            continue;
        }
        if (!entry.fLink)
            OpTotalBytes += entry.cbFile;
        pMet->files.emplace_back(std::move(path), entry.fLink ? OPATTR_UNKNOWN : entry.attrFile);
    }
    entries.clear();
    entries.shrink_to_fit();
    std::stable_sort(subdirs.begin(), subdirs.end(), SortsBefore);
    for (std::string& sub : subdirs) {
        const SCAN below = ScanSubtree(sub, pMet);
        if (below != SCAN::UNREADABLE)
            pMet->dirs.emplace_back(std::move(sub), below == SCAN::WHOLE);
        whole = whole && below == SCAN::WHOLE;
    }
    return whole ? SCAN::WHOLE : SCAN::PARTIAL;
}

// A stable sort of the strings in the order they were met gives exactly
// the order of inserting each behind every string that does not sort after
// it, in O(n log n) instead of a shift per insertion. Entries read later
// join the lists the same way.
void MergeIntoLists(MET&& met)
{
    auto byPath = [](const auto& a, const auto& b) { return SortsBefore(a.first, b.first); };
    std::vector<std::pair<std::string, ULONG>> files;
    files.reserve(OpFileList.size() + met.files.size());
    for (std::size_t i = 0; i < OpFileList.size(); ++i)
        files.emplace_back(std::move(OpFileList[i]), OpFileAttributes[i]);
    std::move(met.files.begin(), met.files.end(), std::back_inserter(files));
    met.files = {};
    std::stable_sort(files.begin(), files.end(), byPath);
    OpFileList.clear();
    OpFileAttributes.clear();
    OpFileList.reserve(files.size());
    OpFileAttributes.reserve(files.size());
    for (auto& [path, attributes] : files) {
        OpFileList.push_back(std::move(path));
        OpFileAttributes.push_back(attributes);
    }

    std::vector<std::pair<std::string, bool>> dirs;
    dirs.reserve(OpDirList.size() + met.dirs.size());
    for (std::size_t i = 0; i < OpDirList.size(); ++i)
        dirs.emplace_back(std::move(OpDirList[i]), OpDirWhole[i]);
    std::move(met.dirs.begin(), met.dirs.end(), std::back_inserter(dirs));
    std::stable_sort(dirs.begin(), dirs.end(), byPath);
    OpDirList.clear();
    OpDirWhole.clear();
    for (auto& [path, whole] : dirs) {
        OpDirList.push_back(std::move(path));
        OpDirWhole.push_back(whole);
    }
}

// The lists of a selection; directories read at once or left deferred.
bool Build(const std::vector<FILEENTRY*>& selection, const std::string& sourceDir, const std::string& fileMask,
           const std::string& baseDir, bool bDefer)
{
    ClearOperationLists();
    OpTotalBytes = 0;
    g_base = baseDir;
    g_mask = fileMask;
    // The relative paths start where baseDir ends; callers pass the source
    // directory as base, and other bases are taken the same way.
    std::string prefix;
    if (sourceDir.size() > baseDir.size() && sourceDir.compare(0, baseDir.size(), baseDir) == 0)
        prefix = sourceDir.substr(baseDir.size());
    // The names of the selection were read from the disk: held exactly.
    if (DosHoldDirectory(baseDir, HOLD_EXACT, &OpSourceDir) != NO_ERROR)
        OpSourceDir.reset();

    MET met;
    bool holdsFile = false;
    for (const FILEENTRY* entry : selection) {
        if (!entry)
            continue;
        std::string rel = prefix + "\\" + entry->name;
        if (baseDir.size() + rel.size() > MAX_PATH_BYTES) {
            NoteOverLimit(baseDir + rel);
            continue;
        }
        if (entry->kind == KIND_DIRECTORY && !entry->isLink) {
            if (bDefer) {
                holdsFile = holdsFile || DosSubtreeHasFileAt(OpSourceDir, rel, g_mask);
                OpDeferredDirs.push_back(rel);
                met.dirs.emplace_back(std::move(rel), true);
                continue;
            }
            const SCAN below = OpSourceDir ? ScanSubtree(rel, &met) : SCAN::WHOLE;
            if (below != SCAN::UNREADABLE)
                met.dirs.emplace_back(std::move(rel), below == SCAN::WHOLE);
        } else {
            if (entry->kind != KIND_DIRECTORY)
                OpTotalBytes += entry->size;
            met.files.emplace_back(std::move(rel), entry->isLink ? OPATTR_UNKNOWN : entry->attributes);
            holdsFile = true;
        }
    }
    MergeIntoLists(std::move(met));
    return holdsFile;
}

}  // namespace

void ClearOperationLists()
{
    OpFileList.clear();
    OpFileAttributes.clear();
    OpDirList.clear();
    OpDirWhole.clear();
    OpPathOverLimit.clear();
    OpUnreadableDirs.clear();
    OpUnusableNames.clear();
    OpDeferredDirs.clear();
    OpSourceDir.reset();
}

ULONG BuildOperationLists(const std::vector<FILEENTRY*>& selection, const std::string& sourceDir,
                          const std::string& fileMask, const std::string& baseDir)
{
    Build(selection, sourceDir, fileMask, baseDir, false);
    return ULONG(OpFileList.size());
}

bool BuildOperationListsDeferred(const std::vector<FILEENTRY*>& selection, const std::string& sourceDir,
                                 const std::string& fileMask, const std::string& baseDir)
{
    return Build(selection, sourceDir, fileMask, baseDir, true);
}

void ExpandDeferredDirectory(const std::string& rel)
{
    const auto it = std::find(OpDeferredDirs.begin(), OpDeferredDirs.end(), rel);
    if (it == OpDeferredDirs.end())
        return;
    OpDeferredDirs.erase(it);
    MET met;
    const SCAN below = OpSourceDir ? ScanSubtree(rel, &met) : SCAN::WHOLE;
    const auto at = std::find(OpDirList.begin(), OpDirList.end(), rel);
    if (at != OpDirList.end()) {
        const std::size_t i = std::size_t(at - OpDirList.begin());
        if (below == SCAN::UNREADABLE) {
            OpDirList.erase(at);
            OpDirWhole.erase(OpDirWhole.begin() + std::ptrdiff_t(i));
        } else {
            OpDirWhole[i] = below == SCAN::WHOLE;
        }
    }
    MergeIntoLists(std::move(met));
}

void ExpandOperationLists()
{
    while (!OpDeferredDirs.empty())
        ExpandDeferredDirectory(std::string(OpDeferredDirs.front()));
}

bool OpMaskTakesEverything()
{
    return g_mask == "*" || g_mask == "*.*";
}
