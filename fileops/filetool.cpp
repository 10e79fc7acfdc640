#include "fileops/filetool_p.h"

#include <cstdio>
#include <cstdlib>

#include "fileops/oplists.h"
#include "platform/filesys/dosfile.h"

void FiletoolAssertFailed(const char* expression, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, module FILETOOL, line %d\n", expression, line);
    std::abort();
}

ULONG FiletoolBox(HWND owner, const std::string& text, const char* caption, ULONG style)
{
    return WinMessageBox(HWND_DESKTOP, owner, text, caption, 0, style);
}

APIRET ClearProtectionAt(const HHELD& hDir, const std::string& rel)
{
    constexpr ULONG kProtection = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM;
    FILESTATUS3 info;
    APIRET rc = DosQueryPathInfoAt(hDir, rel, &info);
    if (rc != NO_ERROR)
        return rc;
    if (!(info.attrFile & kProtection))
        return NO_ERROR;
    const ULONG previous = info.attrFile;
    info.attrFile = FILE_ARCHIVED;
    if (DosSetPathInfoAt(hDir, rel, info) == NO_ERROR)
        return NO_ERROR;
    // Hidden and system do not keep the delete service from deleting; only
    // read-only does.
    if (!(previous & FILE_READONLY))
        return NO_ERROR;
    info.attrFile = previous & ~(FILE_READONLY | FILE_DIRECTORY);
    return DosSetPathInfoAt(hDir, rel, info);
}

bool IsPlainFile(ULONG attributes)
{
    return attributes != OPATTR_UNKNOWN
        && !(attributes & (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY));
}

void ShowPathOverLimit(HWND owner, const std::string& path)
{
    FiletoolBox(owner,
                "Path too long (more than " + std::to_string(MAX_PATH_BYTES)
                    + " bytes), nothing was changed: " + path,
                "Path Too Long", MB_OK | MB_ICONHAND);
}
