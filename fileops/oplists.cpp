#include "fileops/oplists.h"

#include <algorithm>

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

namespace {

bool SortsBefore(const std::string& a, const std::string& b)
{
    return CompareProgramText(a, b) < 0;
}

// The lists as they are met, before sorting.
struct MET {
    std::vector<std::pair<std::string, ULONG>> files;
    std::vector<std::pair<std::string, bool>> dirs;  // with "whole"
};

void NoteOverLimit(const std::string& path)
{
    if (OpPathOverLimit.empty())
        OpPathOverLimit = path;
}

// The directory rel below the held base (already in the lists as
// met.dirs[index]). Returns whether everything below it is in the lists.
bool ScanSubtree(const std::string& base, const std::string& rel, std::size_t index, const std::string& mask,
                 MET* pMet)
{
    std::vector<FILEFINDBUF3> entries;
    std::vector<std::string> unusable;
    const APIRET rc = DosReadDirectoryAt(OpSourceDir, rel, &entries, &unusable);
    if (rc == ERROR_FILENAME_EXCED_RANGE) {
        NoteOverLimit(base + rel);
        return false;
    }
    if (rc == ERROR_PATH_NOT_FOUND || rc == ERROR_FILE_NOT_FOUND)
        return true;  // gone, or now a link: there is nothing below it to act on
    if (rc != NO_ERROR) {
        // Never copied empty nor removed: its contents are not known.
        OpUnreadableDirs.push_back(base + rel);
        pMet->dirs.erase(pMet->dirs.begin() + std::ptrdiff_t(index));
        return false;
    }
    bool whole = unusable.empty();
    for (const std::string& name : unusable)
        OpUnusableNames.push_back(base + rel + "\\" + name);

    std::vector<std::string> subdirs;  // relative paths
    for (const FILEFINDBUF3& entry : entries) {
        std::string path = rel + "\\" + entry.achName;
        if (base.size() + path.size() > MAX_PATH_BYTES) {
            NoteOverLimit(base + path);
            whole = false;
            continue;
        }
        if (entry.attrFile & FILE_DIRECTORY) {
            subdirs.push_back(std::move(path));
            continue;
        }
        // Files of every attribute, and links as themselves, wherever
        // they point: hidden and dot-files are part of the directory.
        if (!DosWildcardMatch(entry.achName, mask)) {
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
        pMet->dirs.emplace_back(sub, true);
        const std::size_t at = pMet->dirs.size() - 1;
        const bool subWhole = ScanSubtree(base, sub, at, mask, pMet);
        if (at < pMet->dirs.size() && pMet->dirs[at].first == sub)
            pMet->dirs[at].second = subWhole;
        whole = whole && subWhole;
    }
    return whole;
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
    OpSourceDir.reset();
}

ULONG BuildOperationLists(const std::vector<FILEENTRY*>& selection, const std::string& sourceDir,
                          const std::string& fileMask, const std::string& baseDir)
{
    ClearOperationLists();
    OpTotalBytes = 0;
    // The relative paths start where baseDir ends; callers pass the source
    // directory as base, and other bases are taken the same way.
    std::string prefix;
    if (sourceDir.size() > baseDir.size() && sourceDir.compare(0, baseDir.size(), baseDir) == 0)
        prefix = sourceDir.substr(baseDir.size());
    // The names of the selection were read from the disk: held exactly.
    if (DosHoldDirectory(baseDir, HOLD_EXACT, &OpSourceDir) != NO_ERROR)
        OpSourceDir.reset();

    MET met;
    for (const FILEENTRY* entry : selection) {
        if (!entry)
            continue;
        const std::string rel = prefix + "\\" + entry->name;
        if (baseDir.size() + rel.size() > MAX_PATH_BYTES) {
            NoteOverLimit(baseDir + rel);
            continue;
        }
        if (entry->kind == KIND_DIRECTORY && !entry->isLink) {
            met.dirs.emplace_back(rel, true);
            if (OpSourceDir) {
                const std::size_t at = met.dirs.size() - 1;
                const bool whole = ScanSubtree(baseDir, rel, at, fileMask, &met);
                if (at < met.dirs.size() && met.dirs[at].first == rel)
                    met.dirs[at].second = whole;
            }
        } else {
            if (entry->kind != KIND_DIRECTORY)
                OpTotalBytes += entry->size;
            met.files.emplace_back(rel, entry->isLink ? OPATTR_UNKNOWN : entry->attributes);
        }
    }
    // A stable sort of the strings in the order they were met gives exactly
    // the order of inserting each behind every string that does not sort
    // after it, in O(n log n) instead of a shift per insertion.
    auto byPath = [](const auto& a, const auto& b) { return SortsBefore(a.first, b.first); };
    std::stable_sort(met.files.begin(), met.files.end(), byPath);
    std::stable_sort(met.dirs.begin(), met.dirs.end(), byPath);
    OpFileList.reserve(met.files.size());
    OpFileAttributes.reserve(met.files.size());
    for (auto& [path, attributes] : met.files) {
        OpFileList.push_back(std::move(path));
        OpFileAttributes.push_back(attributes);
    }
    for (auto& [path, whole] : met.dirs) {
        OpDirList.push_back(std::move(path));
        OpDirWhole.push_back(whole);
    }
    return ULONG(OpFileList.size());
}
