#include "platform/filesys/staging.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/filesys/filesys_p.h"

struct STAGINGDIR::IMPL {
    ~IMPL();
    std::string linuxDir;  // of the directory, for its name index
    int targetFd = -1;
    int outerFd = -1;
    int innerFd = -1;
    std::string outerName;
    std::string innerName;
    std::string os2Path;  // of the inner directory
    struct stat outer = {};
    struct stat inner = {};
};

namespace filesys {
namespace {

// What the other program left, removed beneath the open directory dirFd
// and never through a link. A tree deeper than this is left as it is.
constexpr int kMaxDepth = 64;

void RemoveContents(int dirFd, int depth)
{
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    FDHOLD reading(fd);
    std::vector<std::string> names, unusable;
    if (ReadNames(fd, &names, &unusable) != NO_ERROR)
        return;
    names.insert(names.end(), unusable.begin(), unusable.end());
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth >= kMaxDepth)
                continue;
            const int sub = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                continue;
            RemoveContents(sub, depth + 1);
            ::close(sub);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
}

// A directory just made under name in dirFd, opened without following and
// checked to be the one made: the caller's own, empty. Another user who
// may write dirFd could have put their own in its place meanwhile.
APIRET OpenMadeDir(int dirFd, const std::string& name, int* pFd, struct stat* pSt)
{
    *pFd = ::openat(dirFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (*pFd < 0)
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    if (::fstat(*pFd, pSt) != 0 || !S_ISDIR(pSt->st_mode) || pSt->st_uid != ::geteuid() || pSt->st_nlink != 2)
        return ERROR_ACCESS_DENIED;
    // The umask may have taken the owner's bits away.
    if ((pSt->st_mode & 07777) != 0700 && ::chmod(FdPath(*pFd, "").c_str(), 0700) != 0)
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    return NO_ERROR;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace
}  // namespace filesys

using namespace filesys;

STAGINGDIR::IMPL::~IMPL()
{
    if (innerFd >= 0) {
        RemoveContents(innerFd, 0);
        ::unlinkat(outerFd, innerName.c_str(), AT_REMOVEDIR);
        ::close(innerFd);
    }
    if (outerFd >= 0) {
        // Only while the name still leads to the directory made here.
        struct stat st;
        if (::fstatat(targetFd, outerName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, outer))
            ::unlinkat(targetFd, outerName.c_str(), AT_REMOVEDIR);
        ::close(outerFd);
    }
    if (targetFd >= 0)
        ::close(targetFd);
}

STAGINGDIR::STAGINGDIR() = default;
STAGINGDIR::~STAGINGDIR() = default;

APIRET STAGINGDIR::Make(const std::string& pszDir)
{
    pImpl = std::make_unique<IMPL>();
    IMPL& s = *pImpl;
    if (APIRET rc = DosToLinuxPath(pszDir, &s.linuxDir); rc != NO_ERROR)
        return rc;
    s.targetFd = ::open(s.linuxDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (s.targetFd < 0)
        return FromErrno(errno, ERROR_PATH_NOT_FOUND);

    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        s.outerName = ".dorvant-drop-" + HostTag() + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        if (::mkdirat(s.targetFd, s.outerName.c_str(), 0700) == 0)
            break;
        if (errno != EEXIST || attempt >= 100) {
            s.outerName.clear();
            return FromErrno(errno, ERROR_CANNOT_MAKE);
        }
    }
    if (APIRET rc = OpenMadeDir(s.targetFd, s.outerName, &s.outerFd, &s.outer); rc != NO_ERROR)
        return rc;

    // The inner name is what nobody else may know.
    unsigned char random[8];
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
        return ERROR_CANNOT_MAKE;
    char inner[2 * sizeof random + 1];
    for (std::size_t i = 0; i < sizeof random; ++i)
        std::snprintf(inner + 2 * i, 3, "%02x", random[i]);
    s.innerName = inner;
    if (::mkdirat(s.outerFd, s.innerName.c_str(), 0700) != 0) {
        s.innerName.clear();
        return FromErrno(errno, ERROR_CANNOT_MAKE);
    }
    if (APIRET rc = OpenMadeDir(s.outerFd, s.innerName, &s.innerFd, &s.inner); rc != NO_ERROR)
        return rc;

    std::string dir = pszDir;
    if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    s.os2Path = dir + "\\" + s.outerName + "\\" + s.innerName;
    return NO_ERROR;
}

const std::string& STAGINGDIR::Os2Path() const
{
    static const std::string none;
    return pImpl ? pImpl->os2Path : none;
}

bool STAGINGDIR::StillLeadsHere() const
{
    std::string linux;
    if (!pImpl || pImpl->innerFd < 0 || DosToLinuxPath(pImpl->os2Path, &linux) != NO_ERROR)
        return false;
    // As the other program will: following whatever is on the way.
    struct stat st;
    return ::stat(linux.c_str(), &st) == 0 && SameFile(st, pImpl->inner);
}

APIRET STAGINGDIR::Place(const std::string& name, bool fReplace)
{
    if (!pImpl || pImpl->innerFd < 0)
        return ERROR_INVALID_HANDLE;
    IMPL& s = *pImpl;
    struct stat written;
    if (::fstatat(s.innerFd, name.c_str(), &written, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : FromErrno(errno, ERROR_FILE_NOT_FOUND);
    if (!S_ISREG(written.st_mode) && !S_ISDIR(written.st_mode))
        return ERROR_FILE_NOT_FOUND;  // a link or a device is no file that arrived
    struct stat there;
    const bool taken = ::fstatat(s.targetFd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    int renamed = -1;
    if (taken) {
        // Looked at again: what the user agreed to replace may have been
        // swapped for a link, a directory or a read-only file since.
        if (!fReplace || !S_ISREG(written.st_mode) || !S_ISREG(there.st_mode) || !(there.st_mode & S_IWUSR))
            return ERROR_ACCESS_DENIED;
        renamed = ::renameat(s.innerFd, name.c_str(), s.targetFd, name.c_str());
    } else {
        renamed = ::renameat2(s.innerFd, name.c_str(), s.targetFd, name.c_str(), RENAME_NOREPLACE);
        if (renamed != 0 && errno == EINVAL  // a file system without RENAME_NOREPLACE
            && ::fstatat(s.targetFd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
            renamed = ::renameat(s.innerFd, name.c_str(), s.targetFd, name.c_str());
    }
    if (renamed != 0)
        return errno == EEXIST || errno == EINVAL || errno == ENOTEMPTY ? ERROR_ACCESS_DENIED
                                                                         : FromErrno(errno, ERROR_ACCESS_DENIED);
    NoteNameAdded(s.linuxDir, name);
    return NO_ERROR;
}
