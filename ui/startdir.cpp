// The directory named on the command line: the tree opened down to it, the
// directory selected and listed, as if the user had clicked the way there.
#include "ui/dframe.h"

#include "fileops/progress.h"
#include "platform/filesys/dosfile.h"
#include "platform/pm/pmwin.h"

namespace {

bool IsDrivePath(const std::string& szDir)
{
    return szDir.size() >= 2 && szDir[1] == ':'
           && ((szDir[0] >= 'A' && szDir[0] <= 'Z') || (szDir[0] >= 'a' && szDir[0] <= 'z'));
}

// The drive path with the names as they are on disk: a typed drive path is
// matched without regard to case, a Linux path is taken as it stands.
APIRET DiskPathOf(const std::string& szDir, std::string* pOs2)
{
    std::string linuxPath = szDir;
    if (IsDrivePath(szDir)) {
        const APIRET rc = DosToLinuxPath(szDir, &linuxPath);
        if (rc != NO_ERROR)
            return rc;
    }
    return DosFromLinuxPath(linuxPath, pOs2);
}

// A drive that answers, or a directory (or a link to one) as its parent's
// search reports it.
bool IsDirectory(const std::string& os2Path)
{
    if (os2Path.size() == 2) {
        std::string current;
        return DosQueryCurrentDir(ULONG(os2Path[0] - 'A' + 1), &current) == NO_ERROR;
    }
    const std::string name = os2Path.substr(os2Path.rfind('\\') + 1);
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF3 found;
    bool isDirectory = false;
    // The name is the search pattern: a name holding '*' or '?' finds others too.
    APIRET rc = DosFindFirst(os2Path, &hdir, FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM | FILE_READONLY | FILE_ARCHIVED,
                             &found);
    while (rc == NO_ERROR && !isDirectory) {
        isDirectory = found.achName == name && (found.attrFile & FILE_DIRECTORY);
        rc = DosFindNext(hdir, &found);
    }
    if (hdir != HDIR_CREATE)
        DosFindClose(hdir);
    return isDirectory;
}

}  // namespace

void DFrame::OpenStartDirectory(const std::string& szDir, bool bQuiet)
{
    std::string os2Path;
    const APIRET rc = DiskPathOf(szDir, &os2Path);
    if (bQuiet && (rc != NO_ERROR || !IsDirectory(os2Path)))
        return;
    if (rc == ERROR_FILENAME_EXCED_RANGE) {
        WinMessageBox(HWND_DESKTOP, HWindow(),
                      "Path too long (more than " + std::to_string(MAX_PATH_BYTES) + " bytes): " + szDir,
                      "Path Too Long", 0, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (rc != NO_ERROR && !IsDrivePath(szDir)) {
        WinMessageBox(HWND_DESKTOP, HWindow(), "Directory " + szDir + " is not on any drive.", "Directory Not Found",
                      0, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (rc != NO_ERROR || !IsDirectory(os2Path)) {
        WinMessageBox(HWND_DESKTOP, HWindow(), "Can't find directory " + szDir + ".", "Directory Not Found", 0,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    SetWaitPointer(true);
    WinEnableWindowUpdate(pTreeLB->GetHandle(), false);
    bool shown = false;
    int row = OpenTreePath(treeRows, os2Path, bShowHiddenSystem != 0, &shown);
    if (!shown && !bShowHiddenSystem && !bQuiet) {
        // A hidden directory asked for by name (dorvant proj/.git): hidden
        // entries are shown for the rest of the run, as ticking "Show
        // System/Hidden Objects" would show them.
        bShowHiddenSystem = 1;
        RebuildTree(treeRows, true, std::string());
        row = OpenTreePath(treeRows, os2Path, true, &shown);
    }
    WinEnableWindowUpdate(pTreeLB->GetHandle(), true);
    treeRows.Invalidate();
    SetWaitPointer(false);
    if (row < 0)
        return;  // the drive stopped answering since the tree was built

    // Selecting lists the directory; a row already selected is not
    // announced again, so it is listed here.
    if (pTreeLB->GetSelIndex() == row)
        FillFileList();
    else
        pTreeLB->SetSelIndex(row);
    // Deeper than the tree goes, or gone meanwhile: the nearest folder shown
    // is listed.
    if (!shown && !bQuiet)
        WinMessageBox(HWND_DESKTOP, HWindow(), "Directory " + os2Path + " can't be shown in the tree.",
                      "Directory Not Shown", 0, MB_OK | MB_ICONEXCLAMATION);
}
