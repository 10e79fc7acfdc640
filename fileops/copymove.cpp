#include "fileops/copymove.h"

#include <unordered_map>
#include <unordered_set>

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

int CopyMoveOne(HWND owner, const std::string& target, const std::string& source, bool bCopy,
                ProgressLine* pProgress, FreshDirectories* pFresh = nullptr,
                bool bKnownPlain = false)
{
    const bool mayExist = !pFresh || pFresh->MayExist(target);
    if (pFresh)
        pFresh->AddName(target);
    if (mayExist && FoundByNormalLookup(target)) {
        if (!FoundByNormalLookup(source)) {
            if (pProgress)
                pProgress->Flush();
            FiletoolBox(owner, "Unexpected error. Source file doesn't exist.",
                        "Source File Not Found", MB_OK | MB_ICONEXCLAMATION);
            return COPYMOVE_NOT_DONE;
        }
        if (OverwriteQuestionDue()) {
            if (pProgress)
                pProgress->Flush();
            const ULONG answer = FiletoolBox(
                owner,
                "Replace file: " + target + " (" + SizeAndDate(target) + ")\n    With file: "
                    + source + " (" + SizeAndDate(source) + ")?",
                "Confirm Overwrite", MB_YESNOCANCEL | MB_NOICON);
            if (answer == MBID_CANCEL)
                return COPYMOVE_CANCELLED;
            if (answer != MBID_YES)
                return COPYMOVE_NOT_DONE;
        }
    }

    // The copy service refuses a copy onto the same file (device and
    // inode), so a move onto itself never reaches the delete below.
    const APIRET rc = DosCopy(source, target, DCPY_EXISTING | DCPY_FAILEAS);
    if (rc != NO_ERROR) {
        if (pProgress)
            pProgress->Flush();
        ShowCopyError(owner, bCopy, rc, source, target);
        return COPYMOVE_NOT_DONE;
    }
    if (bCopy)
        return COPYMOVE_DONE;

    // A source the listing saw as plain needs no attribute change first;
    // should its delete fail, the attributes are cleared and it is tried again.
    const bool removed = (bKnownPlain && DosDelete(source) == NO_ERROR)
        || (ClearProtection(source) == NO_ERROR && DosDelete(source) == NO_ERROR);
    if (!removed) {
        if (pProgress)
            pProgress->Flush();
        FiletoolBox(owner,
                    "Can't remove file on source: " + source
                        + ".  This file may be in use by another process.",
                    "Can't Remove Source File", MB_OK | MB_ICONEXCLAMATION);
        return COPYMOVE_NOT_DONE;
    }
    return COPYMOVE_DONE;
}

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
    return CopyMoveOne(hwndOwner, targetPath, sourcePath, bCopy, nullptr);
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

    const bool bRename = !op.renamePattern.empty();
    const char* verb = bCopy ? "Copying to file " : "Moving file to ";
    for (std::size_t i = 0; i < OpFileList.size(); ++i) {
        const std::string& entry = OpFileList[i];
        const std::string sourcePath = source + entry;
        std::string targetPath = target + entry;
        if (bRename) {
            std::string renamed;
            std::string error;
            if (!MakeTargetName(targetPath, op.renamePattern, &renamed, &error)) {
                progress.Flush();
                const ULONG answer = FiletoolBox(
                    owner, "Can't make new target filename (Error = " + error + ") Continue?",
                    "Bad Filename", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
                if (answer == MBID_YES)
                    continue;
                break;
            }
            targetPath = std::move(renamed);
        }
        progress.Show(verb + targetPath + "...");
        if (CopyMoveOne(owner, targetPath, sourcePath, bCopy, &progress, &fresh,
                        i < OpFileAttributes.size() && IsPlainFile(OpFileAttributes[i]))
            == COPYMOVE_CANCELLED)
            return false;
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
