// Deleting files, creating and removing directories, and the attribute word.
//
// Tests and CI run as root, for whom the kernel ignores permission bits, so
// the read-only attribute is checked here wherever OS/2 refuses to change or
// delete a read-only file.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/filesys/filesys_p.h"

namespace filesys {
namespace {

std::string ParentOf(const std::string& linuxPath)
{
    std::size_t slash = linuxPath.find_last_of('/');
    return slash == 0 ? std::string("/") : linuxPath.substr(0, slash);
}

bool IsReadOnly(const struct stat& st)
{
    return !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR);
}

// The changes below go through the entry's descriptor, opened once
// without following (O_PATH | O_NOFOLLOW): its name in /proc leads to that
// inode, whatever the entry's name leads to by then. Changed by name, a
// read-only file that another user swapped for a link between the look
// and the change made the link's target writable (a root-only program
// within a few dozen tries).

// Writes hidden, system and archived into user.DOSATTRIB of the entry on
// entryFd (stat st); mode: its permission bits at this point.
APIRET SetDosAttrib(int entryFd, const struct stat& st, bool dotName, ULONG attrFile, mode_t mode)
{
    const std::string self = FdPath(entryFd, "");
    const char* lpath = self.c_str();
    // A link holds no user attributes of its own.
    const bool link = S_ISLNK(st.st_mode);
    // A leading dot hides a name whatever the attribute says, so it needs
    // no storing.
    const ULONG stored = link ? 0 : ReadDosAttrib(lpath, true);
    ULONG wanted = attrFile & (FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED);
    if (dotName)
        wanted = (wanted & ~FILE_HIDDEN) | (stored & FILE_HIDDEN);
    if (wanted == stored)
        return NO_ERROR;
    auto write = [&] {
        if (link) {
            errno = EPERM;
            return -1;
        }
        if (wanted == 0)
            return ::removexattr(lpath, kDosAttribName);
        char text[16];
        int length = std::snprintf(text, sizeof text, "0x%x", unsigned(wanted));
        return ::setxattr(lpath, kDosAttribName, text, std::size_t(length), 0);
    };
    int result = write();
    if (result != 0 && errno == EACCES && !link && !(mode & S_IWUSR)) {
        // A file that stays read-only: writable for the moment of the change
        // (only where the kernel asks for it; root is not asked).
        if (::chmod(lpath, mode | S_IWUSR) != 0)
            return ERROR_ACCESS_DENIED;
        result = write();
        const int err = errno;
        if (::chmod(lpath, mode) != 0)
            return FromErrno(errno, ERROR_ACCESS_DENIED);
        errno = err;
    }
    if (result == 0)
        return NO_ERROR;
    const int err = errno;
    // Where the attribute cannot be held (a file system without user
    // extended attributes, or a symbolic link), hidden and system fail. The
    // archive bit is a backup mark nothing here reads; failing it would make
    // every move of such a file fail, since a move sets its source to
    // archive-only before deleting.
    const bool unsupported = err == ENOTSUP || err == EPERM;
    if (unsupported && ((wanted ^ stored) & ~FILE_ARCHIVED) == 0)
        return NO_ERROR;
    return unsupported ? ERROR_EAS_NOT_SUPPORTED : FromErrno(err, ERROR_ACCESS_DENIED);
}

}  // namespace

APIRET SetAttributeWordFd(int entryFd, const struct stat& st, bool dotName, const FILESTATUS3& info)
{
    const std::string self = FdPath(entryFd, "");
    const char* lpath = self.c_str();

    // Read-only is the owner's write permission; a link has none of its own.
    const mode_t mode = st.st_mode & 07777;
    mode_t newMode = mode;
    if (!S_ISLNK(st.st_mode))
        newMode = (info.attrFile & FILE_READONLY) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    // Linux refuses user.DOSATTRIB even to the owner while the file is
    // read-only: write permission is given first and read-only taken last,
    // so that each change the owner may make works.
    const bool writableFirst = newMode != mode && (newMode & S_IWUSR);
    if (writableFirst && ::chmod(lpath, newMode) != 0)
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    const APIRET rc = SetDosAttrib(entryFd, st, dotName, info.attrFile, writableFirst ? newMode : mode);
    if (rc != NO_ERROR) {
        if (writableFirst)
            ::chmod(lpath, mode);  // all or nothing
        return rc;
    }
    if (newMode != mode && !writableFirst && ::chmod(lpath, newMode) != 0)
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    return NO_ERROR;
}

}  // namespace filesys

using namespace filesys;

APIRET DosDelete(const std::string& pszFile)
{
    RESOLVED path;
    APIRET rc = ResolvePath(pszFile, false, &path);
    if (rc != NO_ERROR)
        return rc;
    if (path.components.empty())
        return ERROR_ACCESS_DENIED;
    const struct stat& st = path.st;
    if (S_ISDIR(st.st_mode) || IsReadOnly(st))
        return ERROR_ACCESS_DENIED;
    // unlink removes a symbolic link itself, never what it points to.
    if (::unlink(path.linuxPath.c_str()) != 0)
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    NoteNameRemoved(ParentOf(path.linuxPath), path.components.back());
    return NO_ERROR;
}

APIRET DosCreateDir(const std::string& pszDir)
{
    RESOLVED path;
    APIRET rc = ResolvePath(pszDir, true, &path);
    if (rc != NO_ERROR)
        return rc;
    // An existing name, in any letter case, is not made a second time.
    if (path.components.empty() || path.lastExists)
        return ERROR_ACCESS_DENIED;
    if (::mkdir(path.linuxPath.c_str(), 0777) != 0)
        return errno == ENOENT ? ERROR_PATH_NOT_FOUND : FromErrno(errno, ERROR_ACCESS_DENIED);
    NoteNameAdded(ParentOf(path.linuxPath), path.components.back());
    return NO_ERROR;
}

APIRET DosDeleteDir(const std::string& pszDir)
{
    RESOLVED path;
    APIRET rc = ResolvePath(pszDir, false, &path);
    if (rc != NO_ERROR)
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
    if (path.components.empty())
        return ERROR_ACCESS_DENIED;  // a drive's root stays
    const struct stat& st = path.st;
    if (!S_ISDIR(st.st_mode))
        return ERROR_ACCESS_DENIED;  // a file, or a link (even to a directory)
    // Compare device and inode, not names: a case variant or a path through
    // a linked directory reaches the same directory.
    struct stat current;
    std::string currentPath = JoinLinux(DriveRoot(path.drive), CurrentDirComponents(path.drive));
    if (::stat(currentPath.c_str(), &current) == 0 && current.st_dev == st.st_dev && current.st_ino == st.st_ino)
        return ERROR_CURRENT_DIRECTORY;
    if (::rmdir(path.linuxPath.c_str()) != 0)
        return errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : FromErrno(errno, ERROR_ACCESS_DENIED);
    NoteNameRemoved(ParentOf(path.linuxPath), path.components.back());
    return NO_ERROR;
}

APIRET DosQueryPathInfo(const std::string& pszPath, ULONG ulInfoLevel, FILESTATUS3* pInfo)
{
    if (ulInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    RESOLVED path;
    APIRET rc = ResolvePath(pszPath, false, &path);
    if (rc != NO_ERROR)
        return rc;
    const struct stat& st = path.st;
    ULONG attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= FILE_DIRECTORY;
    if (IsReadOnly(st))
        attr |= FILE_READONLY;
    if (!path.components.empty() && path.components.back()[0] == '.')
        attr |= FILE_HIDDEN;
    attr |= ReadDosAttrib(path.linuxPath.c_str(), false);
    FILESTATUS3 info;
    info.attrFile = attr;
    info.cbFile = S_ISREG(st.st_mode) ? ULONGLONG(st.st_size) : 0;
    PackDateTime(st.st_mtim.tv_sec, &info.fdateLastWrite, &info.ftimeLastWrite);
    info.tLastWrite = st.st_mtim.tv_sec;
    *pInfo = info;
    return NO_ERROR;
}

APIRET DosSetPathInfo(const std::string& pszPath, ULONG ulInfoLevel, const FILESTATUS3& info)
{
    if (ulInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    RESOLVED path;
    APIRET rc = ResolvePath(pszPath, false, &path);
    if (rc != NO_ERROR)
        return rc;
    if (path.components.empty()) {
        // A drive's root: the directory the map names.
        const int fd = ::open(path.linuxPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return FromErrno(errno, ERROR_PATH_NOT_FOUND);
        FDHOLD root(fd);
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return FromErrno(errno, ERROR_PATH_NOT_FOUND);
        return SetAttributeWordFd(fd, st, false, info);
    }
    // The directories on the way are the ones the user browsed to, links
    // and all; the entry itself is never followed.
    const int dirFd = ::open(ParentOf(path.linuxPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return FromErrno(errno, ERROR_PATH_NOT_FOUND);
    FDHOLD dir(dirFd);
    const std::string& name = path.components.back();
    return SetAttributeWordAt(dirFd, name, &path.st, name[0] == '.', info);
}

APIRET filesys::SetAttributeWordAt(int dirFd, const std::string& name, const struct stat* pSeen, bool dotName,
                                   const FILESTATUS3& info)
{
    int fd = -1;
    struct stat st;
    if (APIRET rc = OpenEntry(dirFd, name, &fd, &st); rc != NO_ERROR)
        return rc;
    FDHOLD entry(fd);
    // Another entry than the one looked at (a link put in its place among
    // them) is not changed.
    if (pSeen && (st.st_dev != pSeen->st_dev || st.st_ino != pSeen->st_ino
                  || (st.st_mode & S_IFMT) != (pSeen->st_mode & S_IFMT)))
        return ERROR_FILE_CHANGED;
    return SetAttributeWordFd(fd, st, dotName, info);
}

APIRET DosCopyDirectoryAttributes(const std::string& pszSourceDir, const std::string& pszTargetDir)
{
    int fds[2] = {-1, -1};
    APIRET rc = NO_ERROR;
    const std::string* paths[2] = {&pszSourceDir, &pszTargetDir};
    for (int i = 0; i < 2 && rc == NO_ERROR; ++i) {
        RESOLVED path;
        rc = ResolvePath(*paths[i], false, &path);
        if (rc == ERROR_FILE_NOT_FOUND || (rc == NO_ERROR && !S_ISDIR(path.st.st_mode)))
            rc = ERROR_PATH_NOT_FOUND;
        if (rc != NO_ERROR)
            break;
        // O_NOFOLLOW: a link put in the directory's place meanwhile is not
        // followed.
        fds[i] = ::open(path.linuxPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fds[i] < 0)
            rc = errno == ENOENT || errno == ELOOP || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                                      : FromErrno(errno, ERROR_ACCESS_DENIED);
    }
    if (rc == NO_ERROR)
        rc = CopyDirectoryAttributes(fds[0], fds[1]);
    for (int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
    return rc;
}
