// New files from handed-over data: an unnamed file (O_TMPFILE) in the
// target's directory, named when complete; where the file system has no
// unnamed files, a named temporary file renamed onto the target.
//
// Everything happens beneath the directory opened once: the name is looked
// up, made and replaced there, so a directory swapped for a link while the
// data arrives does not move the file elsewhere.

#include "platform/filesys/doswrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "platform/filesys/faultinject.h"
#include "platform/filesys/filesys_p.h"

struct NEWFILE {
    ~NEWFILE()
    {
        if (fd >= 0)
            ::close(fd);
        if (!tempName.empty())
            ::unlinkat(dirFd, tempName.c_str(), 0);
        if (dirFd >= 0)
            ::close(dirFd);
    }

    int dirFd = -1;
    std::string dirPath;   // the directory's Linux path, for the name index
    std::string name;
    int fd = -1;
    std::string tempName;  // the file's name while it has a temporary one
    bool replace = false;  // DCPY_EXISTING
    bool durable = false;  // NEWFILE_DURABLE
    std::optional<struct stat> like;  // the file replaced, whose mode and owner the new one takes
    int fallbacks = 0;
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

APIRET WriteError(int err)
{
    return err == ENOSPC || err == EDQUOT ? ERROR_DISK_FULL : FromErrno(err, ERROR_WRITE_FAULT);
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

// What may be replaced: a file or a link, never a directory or a read-only
// file (whatever root may do).
bool Replaceable(const struct stat& st)
{
    return !S_ISDIR(st.st_mode) && (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR));
}

constexpr char kTempPrefix[] = ".dorvant-new-";

std::string TempName()
{
    static std::atomic<unsigned> counter{0};
    char name[64];
    std::snprintf(name, sizeof name, "%s%d-%u-%lx", kTempPrefix, int(::getpid()), counter++,
                  static_cast<unsigned long>(std::time(nullptr)));
    return name;
}

// The process id that a name made by TempName says; 0 for other names.
long TempNamePid(const std::string& name)
{
    const std::size_t prefix = sizeof kTempPrefix - 1;
    if (name.compare(0, prefix, kTempPrefix) != 0)
        return 0;
    long pid = 0;
    std::size_t i = prefix;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 1L << 30; ++i)
        pid = pid * 10 + (name[i] - '0');
    return i > prefix && i < name.size() && name[i] == '-' ? pid : 0;
}

bool ProcessGone(long pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// The file replaced lends the new one its owner and mode. Owner first:
// chown clears the set-id bits.
APIRET TakeModeOfReplaced(const NEWFILE* f)
{
    if (!f->like)
        return NO_ERROR;
    struct stat given;
    if (::fstat(f->fd, &given) != 0)
        return WriteError(errno);
    const APIRET rc = KeepOwner(f->fd, *f->like, given);
    if (rc != NO_ERROR)
        return rc;
    return ::fchmod(f->fd, f->like->st_mode & 07777) == 0 ? NO_ERROR : WriteError(errno);
}

APIRET CreateNamedTemp(NEWFILE* f)
{
    for (int attempt = 0; attempt <= 100; ++attempt) {
        const std::string temp = TempName();
        f->fd = ::openat(f->dirFd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (f->fd >= 0) {
            f->tempName = temp;
            return TakeModeOfReplaced(f);
        }
        if (errno != EEXIST)
            return WriteError(errno);
    }
    return ERROR_CANNOT_MAKE;
}

APIRET WriteAll(int fd, const char* p, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return WriteError(errno);
        p += n;
        size -= std::size_t(n);
    }
    return NO_ERROR;
}

// Gives the unnamed file a temporary name: by its descriptor, which kernels
// before 6.10 allow only with CAP_DAC_READ_SEARCH, else through /proc.
// Returns 0 or an errno value.
int LinkUnnamed(NEWFILE* f)
{
    for (int attempt = 0; attempt <= 100; ++attempt) {
        const std::string temp = TempName();
        int err = ENOENT;
        if (!(f->fallbacks & COPY_NO_LINK_BY_FD))
            err = ::linkat(f->fd, "", f->dirFd, temp.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
        if (err == ENOENT || err == EPERM) {
            char proc[40];
            std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", f->fd);
            err = ENOENT;
            if (!(f->fallbacks & COPY_NO_LINK_BY_PROC))
                err = ::linkat(AT_FDCWD, proc, f->dirFd, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        }
        if (err == 0)
            f->tempName = temp;
        if (err != EEXIST)
            return err;
    }
    return EEXIST;
}

// Where the unnamed file cannot be named at all, its data goes into a named
// temporary file: the data came from another program and cannot be asked
// for again.
APIRET CopyIntoNamedTemp(NEWFILE* f)
{
    const int unnamed = f->fd;
    f->fd = -1;
    APIRET rc = CreateNamedTemp(f);
    if (rc == NO_ERROR && ::lseek(unnamed, 0, SEEK_SET) != 0)
        rc = FromErrno(errno, ERROR_READ_FAULT);
    char buffer[65536];
    while (rc == NO_ERROR) {
        const ssize_t n = ::read(unnamed, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            rc = FromErrno(errno, ERROR_READ_FAULT);
        if (n <= 0)
            break;
        rc = WriteAll(f->fd, buffer, std::size_t(n));
    }
    ::close(unnamed);
    return rc;
}

// Moves the complete temporary file onto the name. A file that took the
// name after the open is replaced only on the terms of an existing target.
APIRET RenameOntoName(NEWFILE* f)
{
    const char* temp = f->tempName.c_str();
    const char* name = f->name.c_str();
    int renamed = ::renameat2(f->dirFd, temp, f->dirFd, name, RENAME_NOREPLACE);
    if (renamed != 0 && (errno == EEXIST || errno == EINVAL)) {
        // EINVAL: a file system without RENAME_NOREPLACE.
        struct stat st;
        const bool taken = ::fstatat(f->dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (taken && (!f->replace || !Replaceable(st)))
            return ERROR_ACCESS_DENIED;
        renamed = ::renameat(f->dirFd, temp, f->dirFd, name);
    }
    if (renamed != 0)
        return WriteError(errno);
    f->tempName.clear();
    NoteNameAdded(f->dirPath, f->name);
    if (f->durable) {
        // The directory descriptor may be one for paths alone (O_PATH),
        // which cannot be synced.
        const int dir = ::openat(f->dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return NO_ERROR;
}

// Everything of DosOpenNewFile after its directory is open.
APIRET StartNewFile(std::unique_ptr<NEWFILE> f, const std::string& pszName, ULONG option, HNEWFILE* phf)
{
    if (f->dirPath.size() + 1 + pszName.size() > MAX_PATH_BYTES)
        return ERROR_FILENAME_EXCED_RANGE;
    f->name = pszName;
    f->replace = (option & DCPY_EXISTING) != 0;
    f->durable = (option & NEWFILE_DURABLE) != 0;
    struct stat st;
    if (::fstatat(f->dirFd, pszName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && (!f->replace || !Replaceable(st)))
        return ERROR_ACCESS_DENIED;

    // Readable too: should the file turn out impossible to name, its data
    // is read back into a named one.
    if (!(f->fallbacks & COPY_NO_UNNAMED_FILE))
        f->fd = ::openat(f->dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (f->fd < 0) {
        // EOPNOTSUPP from file systems without them (vfat, NFS), EISDIR
        // from kernels that do not know the flag.
        const bool unavailable = (f->fallbacks & COPY_NO_UNNAMED_FILE) || errno == EOPNOTSUPP
            || errno == EISDIR || errno == EINVAL;
        if (!unavailable)
            return WriteError(errno);
        const APIRET rc = CreateNamedTemp(f.get());
        if (rc != NO_ERROR)
            return rc;
    } else if (const APIRET rc = TakeModeOfReplaced(f.get()); rc != NO_ERROR) {
        return rc;
    }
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
    NEWFILE dir;
    APIRET rc = OpenDirectory(pszDir, &dir.dirPath, &dir.dirFd);
    if (rc != NO_ERROR)
        return rc;
    return FillEntry(dir.dirFd, dir.dirPath, pszName.c_str(), pBuf) ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}

APIRET DosOpenNewFile(const std::string& pszDir, const std::string& pszName, ULONG option, HNEWFILE* phf)
{
    *phf = nullptr;
    auto f = std::make_unique<NEWFILE>();
    f->fallbacks = g_newFileFallbacks.exchange(0);
    if (option & ~(DCPY_EXISTING | DCPY_FAILEAS))
        return ERROR_INVALID_PARAMETER;
    if (!IsOneComponent(pszName))
        return ERROR_INVALID_NAME;
    APIRET rc = OpenDirectory(pszDir, &f->dirPath, &f->dirFd);
    if (rc != NO_ERROR)
        return rc;
    return StartNewFile(std::move(f), pszName, option, phf);
}

APIRET OpenNewFileAt(int dirFd, const std::string& pszName, ULONG option, const struct stat* pLike, HNEWFILE* phf)
{
    *phf = nullptr;
    auto f = std::make_unique<NEWFILE>();
    f->fallbacks = g_newFileFallbacks.exchange(0);
    if (option & ~(DCPY_EXISTING | DCPY_FAILEAS | NEWFILE_DURABLE))
        return ERROR_INVALID_PARAMETER;
    if (!IsOneComponent(pszName))
        return ERROR_INVALID_NAME;
    f->dirFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (f->dirFd < 0)
        return ERROR_INVALID_HANDLE;
    f->dirPath = PathWhileSame(f->dirFd);
    if (pLike)
        f->like = *pLike;
    return StartNewFile(std::move(f), pszName, option, phf);
}

void RemoveStaleTemporaries(int dirFd, const std::function<long(const std::string&)>& pidOf)
{
    const int readable = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return;
    DIR* dir = ::fdopendir(readable);
    if (!dir) {
        ::close(readable);
        return;
    }
    std::vector<std::string> stale;
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        long pid = TempNamePid(name);
        if (!pid && pidOf)
            pid = pidOf(name);
        if (ProcessGone(pid))
            stale.push_back(name);
    }
    ::closedir(dir);
    const uid_t uid = ::geteuid();
    for (const std::string& name : stale) {
        struct stat st;
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == uid)
            ::unlinkat(dirFd, name.c_str(), 0);
    }
}

APIRET DosWriteNewFile(HNEWFILE hf, const void* pBuffer, ULONG cbBuffer)
{
    if (!hf)
        return ERROR_INVALID_HANDLE;
    if (hf->error == NO_ERROR)
        hf->error = WriteAll(hf->fd, static_cast<const char*>(pBuffer), cbBuffer);
    return hf->error;
}

APIRET DosCloseNewFile(HNEWFILE hf, BOOL fKeep)
{
    // Whatever happens below, the destructor closes the file and removes
    // any temporary name it still has.
    std::unique_ptr<NEWFILE> f(hf);
    if (!f)
        return ERROR_INVALID_HANDLE;
    if (!fKeep)
        return NO_ERROR;
    if (f->error != NO_ERROR)
        return f->error;
    if (f->tempName.empty()) {
        const int err = LinkUnnamed(f.get());
        if (err == ENOENT || err == EPERM || err == EACCES) {
            const APIRET rc = CopyIntoNamedTemp(f.get());
            if (rc != NO_ERROR)
                return rc;
        } else if (err != 0) {
            return WriteError(err);
        }
    }
    if (f->durable && ::fsync(f->fd) != 0)
        return WriteError(errno);
    // A full disk on a network file system may show only here.
    const int closed = ::close(f->fd);
    f->fd = -1;
    if (closed != 0)
        return WriteError(errno);
    return RenameOntoName(f.get());
}

void DosInjectNewFileFallbacks(int fallbacks)
{
    g_newFileFallbacks = fallbacks;
}
