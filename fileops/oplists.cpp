#include "fileops/oplists.h"

#include <algorithm>

#include "model/fileentry.h"
#include "model/textcompare.h"
#include "platform/filesys/dosfile.h"

std::vector<std::string> OpFileList;
std::vector<std::string> OpDirList;
std::vector<ULONG> OpFileAttributes;
ULONGLONG OpTotalBytes = 0;
std::string OpPathOverLimit;

namespace {

bool SortsBefore(const std::string& a, const std::string& b)
{
    return CompareProgramText(a, b) < 0;
}

// A stable sort of the strings in the order they were met gives exactly the
// order of inserting each behind every string that does not sort after it,
// in O(n log n) instead of a shift per insertion.
void SortList(std::vector<std::string>* pList)
{
    std::stable_sort(pList->begin(), pList->end(), SortsBefore);
}

// The files as they are met, with their attribute words, before sorting.
std::vector<std::pair<std::string, ULONG>> gFilesMet;

void AddFile(std::string rel, ULONG attributes)
{
    gFilesMet.emplace_back(std::move(rel), attributes);
}

void NoteOverLimit(const std::string& path)
{
    if (OpPathOverLimit.empty())
        OpPathOverLimit = path;
}

// dir is the full path of a directory, rel its path relative to the base.
void ScanSubtree(const std::string& dir, const std::string& rel, const std::string& mask)
{
    std::vector<FILEFINDBUF3> entries;
    const APIRET rc = DosReadDirectory(dir, &entries);
    if (rc == ERROR_FILENAME_EXCED_RANGE)
        NoteOverLimit(dir);
    if (rc != NO_ERROR)
        return;

    std::vector<std::string> subdirs;  // relative paths
    for (const FILEFINDBUF3& entry : entries) {
        if (dir.size() + 1 + entry.achName.size() > MAX_PATH_BYTES) {
            NoteOverLimit(dir + "\\" + entry.achName);
            continue;
        }
        if (entry.fLink) {
            // A link, wherever it points, is copied and deleted as itself.
            FILEFINDBUF3 asFile = entry;
            asFile.attrFile &= ~FILE_DIRECTORY;
            if (DosEntryMatches(asFile, mask, FILE_NORMAL)) {
                if (!(entry.attrFile & FILE_DIRECTORY))
                    OpTotalBytes += entry.cbFile;
                AddFile(rel + "\\" + entry.achName, OPATTR_UNKNOWN);
            }
            continue;
        }
        if (entry.attrFile & FILE_DIRECTORY) {
            if (entry.achName[0] != '.' && DosEntryMatches(entry, "*.*", FILE_DIRECTORY)) {
                subdirs.push_back(rel + "\\" + entry.achName);
                OpDirList.push_back(subdirs.back());
            }
        } else if (DosEntryMatches(entry, mask, FILE_NORMAL)) {
            OpTotalBytes += entry.cbFile;
            AddFile(rel + "\\" + entry.achName, entry.attrFile);
        }
    }
    entries.clear();
    entries.shrink_to_fit();
    SortList(&subdirs);
    const std::string base = dir.substr(0, dir.size() - rel.size());
    for (const std::string& sub : subdirs)
        ScanSubtree(base + sub, sub, mask);
}

}  // namespace

void ClearOperationLists()
{
    OpFileList.clear();
    OpFileAttributes.clear();
    OpDirList.clear();
    OpPathOverLimit.clear();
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

    for (const FILEENTRY* entry : selection) {
        if (!entry)
            continue;
        const std::string full = sourceDir + "\\" + entry->name;
        const std::string rel = prefix + "\\" + entry->name;
        if (full.size() > MAX_PATH_BYTES) {
            NoteOverLimit(full);
            continue;
        }
        if (entry->kind == KIND_DIRECTORY && !entry->isLink) {
            OpDirList.push_back(rel);
            ScanSubtree(full, rel, fileMask);
        } else {
            if (entry->kind != KIND_DIRECTORY)
                OpTotalBytes += entry->size;
            AddFile(rel, entry->isLink ? OPATTR_UNKNOWN : entry->attributes);
        }
    }
    std::stable_sort(gFilesMet.begin(), gFilesMet.end(), [](const auto& a, const auto& b) {
        return SortsBefore(a.first, b.first);
    });
    OpFileList.reserve(gFilesMet.size());
    OpFileAttributes.reserve(gFilesMet.size());
    for (auto& [path, attributes] : gFilesMet) {
        OpFileList.push_back(std::move(path));
        OpFileAttributes.push_back(attributes);
    }
    gFilesMet.clear();
    gFilesMet.shrink_to_fit();
    SortList(&OpDirList);
    return ULONG(OpFileList.size());
}
