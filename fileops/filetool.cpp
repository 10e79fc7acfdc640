/*
 * Helpers shared by the engine's steps: questions, progress, failure reasons and the attribute
 * change that precedes a delete. The request supplies the asker and the optional progress block,
 * so nothing is kept here. After a failing file service, FailureError finds the cause and
 * WithReason adds it to a message; another file service called in between could replace that
 * cause.
 */
#include "fileops/filetool_p.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "fileops/fileopblock.h"
#include "fileops/opprogress.h"
#include "fileops/oplists.h"
#include "platform/filesys/dosfile.h"

void FiletoolAssertFailed(const char* expression, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, module FILETOOL, line %d\n", expression, line);
    std::abort();
}

ULONG AskUser(const FILEOPBLOCK& op, std::string text, const char* caption, ULONG style)
{
    FILETOOL_ASSERT(op.pAsker != nullptr);
    return Ask(*op.pAsker, std::move(text), caption, style);
}

int FailureError(APIRET rc)
{
    // A recorded error wins over rc, so one left from an earlier call would be reported as the
    // reason; hence the clearing beforehand.
    if (const int err = LastFileError())
        return err;
    return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND ? ENOENT : 0;
}

std::string WithReason(std::string text, int err)
{
    const std::string reason = FileErrorText(err);
    if (!reason.empty())
        text += " (" + reason + ")";
    return text;
}

void ShowProgress(const FILEOPBLOCK& op, std::string text)
{
    if (op.pProgress)
        op.pProgress->SetLine(std::move(text));
}

bool CancelPressed(const FILEOPBLOCK& op)
{
    return op.pProgress && op.pProgress->Cancelled();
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
    // The second try keeps the other bits: read-only plus hidden goes back as hidden alone. Its
    // result is returned, and the first failure is dropped.
    info.attrFile = previous & ~(FILE_READONLY | FILE_DIRECTORY);
    return DosSetPathInfoAt(hDir, rel, info);
}

bool IsPlainFile(ULONG attributes)
{
    // Links carry the unknown marker in the lists, so they never count as plain.
    return attributes != OPATTR_UNKNOWN
        && !(attributes & (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY));
}

void ShowPathOverLimit(ASKER& asker, const std::string& path)
{
    Ask(asker,
        "Path too long (more than " + std::to_string(MAX_PATH_BYTES) + " bytes), nothing was changed: " + path,
        "Path Too Long", MB_OK | MB_ICONHAND);
}
