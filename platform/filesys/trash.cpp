#include "platform/filesys/trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/filesys/filesys_p.h"

using namespace filesys;

namespace {

constexpr const char* kInfoSuffix = ".trashinfo";
// NAME.9999.trashinfo must stay a name the file system can hold.
constexpr std::size_t kMaxBaseName = NAME_MAX - 15;
constexpr int kMaxNameTries = 9999;

std::string Reason(int err)
{
    return std::generic_category().message(err);
}

// The mount a directory lies on. Two directories of one file system may
// still lie on two mounts (a bind mount), and rename does not cross mounts,
// so the mount decides, where the kernel names it; the device otherwise.
struct MOUNTID {
    dev_t dev = 0;
    ino_t ino = 0;
    unsigned long long mountId = 0;
    bool hasMountId = false;

    bool SameMount(const MOUNTID& other) const
    {
        if (hasMountId && other.hasMountId)
            return mountId == other.mountId;
        return dev == other.dev;
    }
};

bool QueryMount(int dirFd, const char* name, int flags, MOUNTID* pId)
{
    struct statx stx;
    if (::statx(dirFd, name, flags, STATX_INO | STATX_MNT_ID, &stx) != 0)
        return false;
    pId->dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    pId->ino = stx.stx_ino;
    pId->hasMountId = (stx.stx_mask & STATX_MNT_ID) != 0;
    pId->mountId = stx.stx_mnt_id;
    return true;
}

// The path the kernel keeps for an open directory.
bool FdLinuxPath(int dirFd, std::string* pPath)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(FdPath(dirFd, "").c_str(), buffer, sizeof buffer);
    if (length <= 0 || std::size_t(length) >= sizeof buffer || buffer[0] != '/')
        return false;
    *pPath = std::string(buffer, std::size_t(length));
    return true;
}

std::string Join(const std::string& dir, const std::string& name)
{
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// Makes the directory name in dirFd for the user alone unless it stands
// there, and opens it without following a link.
int OpenOrMakeDir(int dirFd, const char* name)
{
    if (::mkdirat(dirFd, name, 0700) != 0 && errno != EEXIST)
        return -1;
    return ::openat(dirFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A trash directory in a top directory must be the user's own and no one
// else's to write: another user could otherwise read, swap or remove what
// is trashed there.
bool IsOwnPrivateDir(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A trash directory found or made, with its two parts open.
struct TRASHDIR {
    std::string path;
    FDREF dir, files, info;
    // A trash in a top directory: that directory, below which its info
    // files name the paths. Empty for the home trash, whose info files
    // name absolute paths.
    std::string topPath;
};

bool OpenParts(TRASHDIR* pTrash, std::string* pReason)
{
    for (auto [name, part] : {std::pair{"files", &pTrash->files}, std::pair{"info", &pTrash->info}}) {
        const int fd = OpenOrMakeDir(pTrash->dir->fd, name);
        if (fd < 0) {
            *pReason = Join(pTrash->path, name) + ": " + Reason(errno);
            return false;
        }
        *part = std::make_shared<const FDHOLD>(fd);
    }
    return true;
}

// Makes every missing directory of an absolute path, for the user alone.
bool MakeDirectories(const std::string& path, std::string* pReason)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            *pReason = prefix + ": " + Reason(errno);
            return false;
        }
        if (slash == std::string::npos)
            return true;
    }
}

// The home trash, when it lies on the entry's mount. Where it does not
// exist yet, its nearest existing ancestor tells the mount it would lie on,
// and it is made only once it is the one that takes the entry.
bool OpenHomeTrash(const MOUNTID& entryMount, TRASHDIR* pTrash, std::string* pReason, bool* pfOnMount)
{
    *pfOnMount = false;
    const std::string home = HomeTrashDir();
    if (home.empty())
        return false;
    std::string probe = home;
    MOUNTID mount;
    while (!QueryMount(AT_FDCWD, probe.c_str(), 0, &mount)) {
        if (errno != ENOENT || probe == "/")
            return false;
        const std::size_t slash = probe.rfind('/');
        probe = slash == 0 ? "/" : probe.substr(0, slash);
    }
    if (!mount.SameMount(entryMount))
        return false;
    *pfOnMount = true;
    if (!MakeDirectories(home, pReason))
        return false;
    // The home trash is the user's own: a link there is the user's choice.
    const int fd = ::open(home.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *pReason = home + ": " + Reason(errno);
        return false;
    }
    pTrash->path = home;
    pTrash->dir = std::make_shared<const FDHOLD>(fd);
    return OpenParts(pTrash, pReason);
}

// The top directory of the mount the directory dirFd lies on, found by
// climbing "..", which is never a link, until the mount changes. *pLevels:
// how many directories were climbed.
FDREF TopDirectory(int dirFd, const MOUNTID& mount, int* pLevels)
{
    *pLevels = 0;
    FDREF current = std::make_shared<const FDHOLD>(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
    if (current->fd < 0)
        return nullptr;
    MOUNTID here = mount;
    while (true) {
        const int up = ::openat(current->fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (up < 0)
            return current;
        FDREF parent = std::make_shared<const FDHOLD>(up);
        MOUNTID above;
        if (!QueryMount(up, "", AT_EMPTY_PATH, &above) || !above.SameMount(mount)
            || (above.dev == here.dev && above.ino == here.ino))
            return current;
        current = std::move(parent);
        here = above;
        ++*pLevels;
    }
}

// $topdir/.Trash/$uid, when an administrator made $topdir/.Trash for it.
bool OpenSharedTrash(const FDREF& top, const std::string& topPath, TRASHDIR* pTrash)
{
    struct stat st;
    if (::fstatat(top->fd, ".Trash", &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)
        || !(st.st_mode & S_ISVTX))
        return false;
    const int shared = ::openat(top->fd, ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (shared < 0)
        return false;
    FDHOLD holdShared(shared);
    const std::string uid = std::to_string(::geteuid());
    const int fd = OpenOrMakeDir(shared, uid.c_str());
    if (fd < 0)
        return false;
    pTrash->dir = std::make_shared<const FDHOLD>(fd);
    pTrash->path = Join(Join(topPath, ".Trash"), uid);
    return IsOwnPrivateDir(fd);
}

bool OpenTopTrash(int entryDirFd, const std::string& entryDirPath, const MOUNTID& mount, TRASHDIR* pTrash,
                  std::string* pReason)
{
    int levels = 0;
    const FDREF top = TopDirectory(entryDirFd, mount, &levels);
    if (!top) {
        *pReason = Reason(errno);
        return false;
    }
    // The top directory's path is the entry's directory less the levels climbed.
    std::string topPath = entryDirPath;
    for (int i = 0; i < levels; ++i) {
        const std::size_t slash = topPath.rfind('/');
        topPath = slash == 0 ? "/" : topPath.substr(0, slash);
    }
    pTrash->topPath = topPath;
    std::string ignored;
    if (OpenSharedTrash(top, topPath, pTrash) && OpenParts(pTrash, &ignored))
        return true;

    const std::string name = ".Trash-" + std::to_string(::geteuid());
    pTrash->path = Join(topPath, name);
    const int fd = OpenOrMakeDir(top->fd, name.c_str());
    if (fd < 0) {
        *pReason = "no trash can be made on the file system of " + topPath + " (" + pTrash->path + ": "
            + Reason(errno) + ")";
        return false;
    }
    pTrash->dir = std::make_shared<const FDHOLD>(fd);
    if (!IsOwnPrivateDir(fd)) {
        *pReason = "the trash " + pTrash->path + " is not a directory of your own";
        return false;
    }
    return OpenParts(pTrash, pReason);
}

// The name trashed entries of this name get: the name itself where it fits
// beside the suffixes, else cut at a character boundary.
std::string BaseName(const std::string& name)
{
    if (name.size() <= kMaxBaseName)
        return name;
    std::size_t end = kMaxBaseName;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// Writes the info file of one name; EEXIST when the name is taken.
int WriteInfo(int infoFd, const std::string& infoName, const std::string& text)
{
    const int fd = ::openat(infoFd, infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int err = WriteAll(fd, text) ? 0 : (errno ? errno : EIO);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        ::unlinkat(infoFd, infoName.c_str(), 0);
    return err;
}

// Renames without replacing; a file system that cannot promise that in
// one step is asked whether the target is free first (within the user's
// own trash, where only the user's programs write).
int RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to)
{
    if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat st;
    if (::fstatat(toDir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0 ? 0 : errno;
}

std::string RenameReason(int err)
{
    switch (err) {
    case EXDEV: return "the trash lies on another file system";
    case EBUSY: return "it is a mount point or in use";
    case EINVAL: return "the trash lies inside it";
    default: return Reason(err);
    }
}

}  // namespace

std::string HomeTrashDir()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return Join(data, "Trash");
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
        home = env;
    } else {
        struct passwd pw, *found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && pw.pw_dir
            && pw.pw_dir[0] == '/')
            home = pw.pw_dir;
    }
    if (home.empty())
        return {};
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return Join(home, ".local/share/Trash");
}

std::string TrashEscapePath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(path.size());
    for (const char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || std::string_view("-_.!~*'()/").find(c) != std::string_view::npos;
        if (unreserved) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[u >> 4];
            escaped += kHex[u & 0xF];
        }
    }
    return escaped;
}

std::string TrashInfoText(const std::string& path, std::time_t deletionTime)
{
    std::tm local{};
    ::localtime_r(&deletionTime, &local);
    char date[64];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return "[Trash Info]\nPath=" + TrashEscapePath(path) + "\nDeletionDate=" + date + "\n";
}

APIRET MoveToTrashAt(const HHELD& hDir, const std::string& rel, TRASHED* pTrashed, std::string* pReason)
{
    pReason->clear();
    FDREF parent;
    std::string name;
    if (APIRET rc = OpenHeldParent(*hDir, rel, &parent, &name); rc != NO_ERROR) {
        if (rc == ERROR_PATH_NOT_FOUND)
            return ERROR_FILE_NOT_FOUND;
        *pReason = "its name can not be reached";
        return rc;
    }
    struct stat st;
    if (::fstatat(parent->fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return ERROR_FILE_NOT_FOUND;
        *pReason = Reason(errno);
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    }
    std::string parentPath;
    MOUNTID mount;
    if (!FdLinuxPath(parent->fd, &parentPath) || !QueryMount(parent->fd, "", AT_EMPTY_PATH, &mount)) {
        *pReason = "its directory can not be named";
        return ERROR_PATH_NOT_FOUND;
    }
    const std::string original = Join(parentPath, name);

    TRASHDIR trash;
    bool onHomeMount = false;
    if (!OpenHomeTrash(mount, &trash, pReason, &onHomeMount)) {
        if (onHomeMount)
            return ERROR_ACCESS_DENIED;
        trash = TRASHDIR{};
        if (!OpenTopTrash(parent->fd, parentPath, mount, &trash, pReason))
            return ERROR_ACCESS_DENIED;
    }
    std::string infoPath = original;
    if (!trash.topPath.empty()) {
        const std::string prefix = trash.topPath == "/" ? "/" : trash.topPath + "/";
        if (original.compare(0, prefix.size(), prefix) == 0)
            infoPath = original.substr(prefix.size());
    }
    const std::string text = TrashInfoText(infoPath, std::time(nullptr));

    const std::string base = BaseName(name);
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const std::string candidate = n == 1 ? base : base + "." + std::to_string(n);
        const std::string infoName = candidate + kInfoSuffix;
        if (const int err = WriteInfo(trash.info->fd, infoName, text); err == EEXIST) {
            continue;
        } else if (err != 0) {
            *pReason = Join(Join(trash.path, "info"), infoName) + ": " + Reason(err);
            return err == ENOSPC || err == EDQUOT ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED;
        }
        const int err = RenameNoReplace(parent->fd, name, trash.files->fd, candidate);
        if (err == 0) {
            if (pTrashed)
                *pTrashed = TRASHED{trash.path, candidate};
            return NO_ERROR;
        }
        // The info file goes again: an info file without its entry would
        // show in the desktop's trash as a file that is not there.
        ::unlinkat(trash.info->fd, infoName.c_str(), 0);
        if (err == EEXIST || err == ENOTEMPTY)
            continue;
        if (err == ENOENT)
            return ERROR_FILE_NOT_FOUND;
        *pReason = RenameReason(err);
        return err == EXDEV ? ERROR_NOT_SAME_DEVICE : FromErrno(err, ERROR_ACCESS_DENIED);
    }
    *pReason = "no free name for it in the trash " + trash.path;
    return ERROR_ACCESS_DENIED;
}
