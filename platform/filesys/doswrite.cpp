// New files from handed-over data and profile saves, as newfile.h makes
// them, beneath the directory opened once: the name is looked up, made and
// replaced there, so a directory swapped for a link while the data arrives
// does not move the file elsewhere.

#include "platform/filesys/doswrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/filesys/filesys_p.h"
#include "platform/filesys/newfile.h"

struct DOSNEWFILE {
    ~DOSNEWFILE()
    {
        file.reset();  // before the directory it is made in
        if (dirFd >= 0)
            ::close(dirFd);
    }

    int dirFd = -1;
    std::string dirPath;  // the directory's Linux path, for the name index
    std::string name;
    std::unique_ptr<NEWFILE> file = std::make_unique<NEWFILE>();
    bool replace = false;     // DCPY_EXISTING
    bool durable = false;     // NEWFILE_DURABLE
    APIRET error = NO_ERROR;  // of the first failed write: such a file is never named
};

namespace filesys {
namespace {

std::atomic<int> g_newFileFallbacks{0};

bool IsOneComponent(const std::string& name)
{
    static const std::string kSeparators("/\\\0", 3);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(kSeparators) == std::string::npos;
}

APIRET OpenDirectory(const std::string& os2Dir, std::string* pLinux, int* pFd)
{
    APIRET rc = DosToLinuxPath(os2Dir, pLinux);
    if (rc != NO_ERROR)
        return rc;
    *pFd = ::open(pLinux->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (*pFd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : FromErrno(errno, ERROR_ACCESS_DENIED);
    return NO_ERROR;
}

APIRET WriteError(int err)
{
    return err == ENOSPC || err == EDQUOT ? ERROR_DISK_FULL : FromErrno(err, ERROR_WRITE_FAULT);
}

// Everything of DosOpenNewFile after its directory is open. pLike: the
// file the new one replaces lends it its owner and mode (owner first:
// chown clears the set-id bits).
APIRET StartNewFile(std::unique_ptr<DOSNEWFILE> f, const std::string& pszName, ULONG option,
                    const struct stat* pLike, HNEWFILE* phf)
{
    if (f->dirPath.size() + 1 + pszName.size() > MAX_PATH_BYTES)
        return ERROR_FILENAME_EXCED_RANGE;
    f->name = pszName;
    f->replace = (option & DCPY_EXISTING) != 0;
    f->durable = (option & NEWFILE_DURABLE) != 0;
    struct stat st;
    if (::fstatat(f->dirFd, pszName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && !MayReplace(st, f->replace ? NEWFILE_REPLACE : 0, nullptr))
        return ERROR_ACCESS_DENIED;
    APIRET rc = f->file->Begin(f->dirFd, pszName, 0666, g_newFileFallbacks.exchange(0));
    if (rc == NO_ERROR && pLike) {
        struct stat given;
        if (::fstat(f->file->Fd(), &given) != 0)
            return WriteError(errno);
        rc = KeepOwner(f->file->Fd(), *pLike, given);
        if (rc == NO_ERROR && ::fchmod(f->file->Fd(), pLike->st_mode & 07777) != 0)
            rc = WriteError(errno);
    }
    if (rc != NO_ERROR)
        return rc;
    *phf = f.release();
    return NO_ERROR;
}

}  // namespace
}  // namespace filesys

using namespace filesys;

APIRET DosQueryEntryInfo(const std::string& pszDir, const std::string& pszName, FILEFINDBUF3* pBuf)
{
    if (!IsOneComponent(pszName))
        return ERROR_INVALID_NAME;
    DOSNEWFILE dir;
    APIRET rc = OpenDirectory(pszDir, &dir.dirPath, &dir.dirFd);
    if (rc != NO_ERROR)
        return rc;
    return FillEntry(dir.dirFd, dir.dirPath, pszName.c_str(), pBuf) ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}

APIRET DosOpenNewFile(const std::string& pszDir, const std::string& pszName, ULONG option, HNEWFILE* phf)
{
    *phf = nullptr;
    auto f = std::make_unique<DOSNEWFILE>();
    if (option & ~(DCPY_EXISTING | DCPY_FAILEAS))
        return ERROR_INVALID_PARAMETER;
    if (!IsOneComponent(pszName))
        return ERROR_INVALID_NAME;
    APIRET rc = OpenDirectory(pszDir, &f->dirPath, &f->dirFd);
    if (rc != NO_ERROR)
        return rc;
    return StartNewFile(std::move(f), pszName, option, nullptr, phf);
}

APIRET OpenNewFileAt(int dirFd, const std::string& pszName, ULONG option, const struct stat* pLike, HNEWFILE* phf)
{
    *phf = nullptr;
    auto f = std::make_unique<DOSNEWFILE>();
    if (option & ~(DCPY_EXISTING | DCPY_FAILEAS | NEWFILE_DURABLE))
        return ERROR_INVALID_PARAMETER;
    if (!IsOneComponent(pszName))
        return ERROR_INVALID_NAME;
    f->dirFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (f->dirFd < 0)
        return ERROR_INVALID_HANDLE;
    f->dirPath = PathWhileSame(f->dirFd);
    return StartNewFile(std::move(f), pszName, option, pLike, phf);
}

void RemoveStaleTemporaries(int dirFd, const std::function<long(const std::string&)>& pidOf)
{
    SweepStaleTemps(dirFd, true, pidOf);
}

APIRET DosWriteNewFile(HNEWFILE hf, const void* pBuffer, ULONG cbBuffer)
{
    if (!hf)
        return ERROR_INVALID_HANDLE;
    if (hf->error == NO_ERROR)
        hf->error = hf->file->Write(pBuffer, cbBuffer);
    return hf->error;
}

APIRET DosCloseNewFile(HNEWFILE hf, BOOL fKeep)
{
    // Whatever happens below, the file is abandoned unless it is named.
    std::unique_ptr<DOSNEWFILE> f(hf);
    if (!f)
        return ERROR_INVALID_HANDLE;
    if (!fKeep)
        return NO_ERROR;
    if (f->error != NO_ERROR)
        return f->error;
    const APIRET rc = f->file->Commit((f->replace ? NEWFILE_REPLACE : 0) | (f->durable ? NEWFILE_SYNC : 0));
    if (rc == NO_ERROR)
        NoteNameAdded(f->dirPath, f->name);
    return rc;
}

void DosInjectNewFileFallbacks(int fallbacks)
{
    g_newFileFallbacks = fallbacks;
}
