// Services beneath held directories: the copy, move and delete engines
// resolve every path of an operation from descriptors opened once, never by
// path text from the root and never through a symbolic link.
//
// Why: an operation asks questions before and while it works, and another
// program may change the tree meanwhile. Resolved by path text, a
// directory of the selection swapped for a link to another directory while
// "Are you sure" is open would have been followed, and the delete would
// have removed the other directory's files; a link standing in a target
// tree would have been written through. Resolved through the case-
// insensitive lookup that typed text needs, "makefile" would have stood for
// "Makefile" and replaced it.

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "platform/filesys/faultinject.h"
#include "platform/filesys/filesys_p.h"

struct HELDDIR {
    std::string os2Path;
    char drive = 0;
    filesys::FDREF root;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string lastName;  // of the held directory itself, for its attributes
    // Directories below it opened lately: a copy walks the files of one
    // directory after another, so one open per directory serves all its
    // files. The workers of an operation find them at once, under a shared
    // lock (an exclusive lock for every look-up puts them to sleep in
    // turn); the one least lately used makes room for a new one.
    struct RECENT {
        std::string rel;
        filesys::FDREF dir;
        std::atomic<std::uint64_t> used{0};
    };
    static constexpr std::size_t kRecentDirs = 16;
    std::shared_mutex lock;
    std::array<RECENT, kRecentDirs> recent;
    std::size_t cRecent = 0;
    std::atomic<std::uint64_t> useClock{0};
};

namespace filesys {
namespace {

std::atomic<bool> g_noOpenat2{false};        // the kernel or a sandbox refuses it
std::atomic<bool> g_testNoOpenat2{false};    // tests: the walk one name at a time
std::atomic<bool> g_testNoRecentDirs{false}; // tests: every open resolves its names again

APIRET CheckName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos
        || name.find('\0') != std::string_view::npos)
        return ERROR_INVALID_NAME;
    return NO_ERROR;
}

// An open failure on the way down. A link met where a directory should be
// (ELOOP, or ENOTDIR for O_NOFOLLOW with O_DIRECTORY) means what lies below
// is not there for this operation.
APIRET WalkError(int err)
{
    switch (err) {
    case ELOOP:
    case ENOTDIR:
    case ENOENT:
    case EXDEV:
        return ERROR_PATH_NOT_FOUND;
    default:
        return FromErrno(err, ERROR_PATH_NOT_FOUND);
    }
}

// "\A\B" as "A/B", each name checked.
APIRET RelativeToLinux(const std::string& relDir, std::string* pLinux)
{
    std::string linux;
    std::size_t pos = 0;
    while (pos < relDir.size()) {
        if (relDir[pos] != '\\')
            return ERROR_INVALID_NAME;
        std::size_t end = relDir.find('\\', pos + 1);
        if (end == std::string::npos)
            end = relDir.size();
        const std::string_view name(relDir.data() + pos + 1, end - pos - 1);
        if (APIRET rc = CheckName(name); rc != NO_ERROR)
            return rc;
        if (!linux.empty())
            linux += '/';
        linux += name;
        pos = end;
    }
    *pLinux = std::move(linux);
    return NO_ERROR;
}

// Opens a relative Linux path below dirFd, one name at a time or in one
// call where the kernel resolves with RESOLVE_NO_SYMLINKS.
int OpenBeneath(int dirFd, const std::string& linuxRel)
{
    if (!g_noOpenat2.load(std::memory_order_relaxed) && !g_testNoOpenat2.load(std::memory_order_relaxed)) {
        open_how how = {};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
        const long fd = ::syscall(SYS_openat2, dirFd, linuxRel.c_str(), &how, sizeof how);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != E2BIG))
            return int(fd);
        // Kernels before 5.6, and sandboxes that filter the call.
        g_noOpenat2 = true;
    }
    int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    std::size_t pos = 0;
    while (fd >= 0 && pos < linuxRel.size()) {
        std::size_t end = linuxRel.find('/', pos);
        if (end == std::string::npos)
            end = linuxRel.size();
        const std::string name = linuxRel.substr(pos, end - pos);
        const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int err = errno;
        ::close(fd);
        fd = next;
        errno = err;
        pos = end + 1;
    }
    return fd;
}

}  // namespace

APIRET OpenHeldDir(HELDDIR& held, const std::string& relDir, FDREF* pDir)
{
    if (relDir.empty()) {
        *pDir = held.root;
        return NO_ERROR;
    }
    const bool useRecent = !g_testNoRecentDirs.load(std::memory_order_relaxed);
    if (useRecent) {
        std::shared_lock guard(held.lock);
        for (std::size_t i = 0; i < held.cRecent; ++i) {
            HELDDIR::RECENT& recent = held.recent[i];
            if (recent.rel == relDir) {
                recent.used.store(held.useClock.fetch_add(1, std::memory_order_relaxed) + 1,
                                  std::memory_order_relaxed);
                *pDir = recent.dir;
                return NO_ERROR;
            }
        }
    }
    std::string linuxRel;
    if (APIRET rc = RelativeToLinux(relDir, &linuxRel); rc != NO_ERROR)
        return rc;
    const int fd = OpenBeneath(held.root->fd, linuxRel);
    if (fd < 0)
        return WalkError(errno);
    FDREF dir = std::make_shared<const FDHOLD>(fd);
    FDREF evicted;  // closed after the lock is given back
    if (useRecent) {
        std::lock_guard guard(held.lock);
        std::size_t slot = held.cRecent;
        if (slot == HELDDIR::kRecentDirs) {
            slot = 0;
            for (std::size_t i = 1; i < HELDDIR::kRecentDirs; ++i) {
                if (held.recent[i].used.load(std::memory_order_relaxed)
                    < held.recent[slot].used.load(std::memory_order_relaxed))
                    slot = i;
            }
        } else {
            ++held.cRecent;
        }
        held.recent[slot].rel = relDir;
        evicted = std::exchange(held.recent[slot].dir, dir);
        held.recent[slot].used.store(held.useClock.fetch_add(1, std::memory_order_relaxed) + 1,
                                     std::memory_order_relaxed);
    }
    *pDir = std::move(dir);
    return NO_ERROR;
}

APIRET OpenHeldParent(HELDDIR& held, const std::string& rel, FDREF* pDir, std::string* pName)
{
    const std::size_t slash = rel.rfind('\\');
    if (slash == std::string::npos)
        return ERROR_INVALID_NAME;
    std::string name = rel.substr(slash + 1);
    if (APIRET rc = CheckName(name); rc != NO_ERROR)
        return rc;
    if (APIRET rc = OpenHeldDir(held, rel.substr(0, slash), pDir); rc != NO_ERROR)
        return rc;
    *pName = std::move(name);
    return NO_ERROR;
}

APIRET OpenHeldDirForReading(HELDDIR& held, const std::string& relDir, int* pFd)
{
    FDREF dir;
    if (APIRET rc = OpenHeldDir(held, relDir, &dir); rc != NO_ERROR)
        return rc;
    // The held descriptor only finds the directory; reading it needs one
    // that may read it, and opening that is where an unreadable one shows.
    *pFd = ::openat(dir->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return *pFd < 0 ? FromErrno(errno, ERROR_PATH_NOT_FOUND) : NO_ERROR;
}

std::string PathWhileSame(int dirFd)
{
    const std::string proc = FdPath(dirFd, "");
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(proc.c_str(), buffer, sizeof buffer);
    struct stat held, reached;
    if (length <= 0 || std::size_t(length) >= sizeof buffer || buffer[0] != '/' || ::fstat(dirFd, &held) != 0)
        return proc;
    const std::string path(buffer, std::size_t(length));
    if (::stat(path.c_str(), &reached) != 0 || reached.st_dev != held.st_dev || reached.st_ino != held.st_ino)
        return proc;
    return path;
}

ULONG AttributeWord(const struct stat& st, int dirFd, const std::string& name)
{
    ULONG attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= FILE_DIRECTORY;
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))
        attr |= FILE_READONLY;
    if (!name.empty() && name[0] == '.')
        attr |= FILE_HIDDEN;
    // An empty name is the directory itself: its /proc name must be followed.
    return attr | ReadDosAttrib(FdPath(dirFd, name).c_str(), name.empty());
}

}  // namespace filesys

using namespace filesys;

APIRET DosHoldDirectory(const std::string& pszDir, ULONG flHold, HHELD* phHeld)
{
    phHeld->reset();
    RESOLVED dir;
    APIRET rc = (flHold & HOLD_TYPED) ? ResolvePath(pszDir, false, &dir) : ResolveExact(pszDir, &dir);
    if (rc != NO_ERROR)
        return rc == ERROR_FILENAME_EXCED_RANGE ? rc : ERROR_PATH_NOT_FOUND;
    const int fd = ::open(dir.linuxPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ERROR_PATH_NOT_FOUND;
    auto held = std::make_shared<HELDDIR>();
    held->root = std::make_shared<const FDHOLD>(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return ERROR_PATH_NOT_FOUND;
    held->dev = st.st_dev;
    held->ino = st.st_ino;
    held->os2Path = pszDir;
    held->drive = dir.drive;
    if (!dir.components.empty())
        held->lastName = dir.components.back();
    *phHeld = std::move(held);
    return NO_ERROR;
}

const std::string& DosHeldPath(const HHELD& hDir)
{
    return hDir->os2Path;
}

DIRIDENTITY DosHeldIdentity(const HHELD& hDir)
{
    return {true, ULONGLONG(hDir->dev), ULONGLONG(hDir->ino)};
}

bool DosHeldOnOneDevice(const HHELD& hA, const HHELD& hB)
{
    return hA && hB && hA->dev == hB->dev;
}

APIRET DosReadDirectoryAt(const HHELD& hDir, const std::string& rel, std::vector<FILEFINDBUF3>* pEntries,
                          std::vector<std::string>* pUnusable, bool bDosAttributes)
{
    pEntries->clear();
    if (pUnusable)
        pUnusable->clear();
    int fd = -1;
    if (APIRET rc = OpenHeldDirForReading(*hDir, rel, &fd); rc != NO_ERROR)
        return rc;
    FDHOLD reading(fd);
    std::vector<std::string> names;
    APIRET rc = ReadNames(fd, &names, pUnusable);
    if (rc != NO_ERROR)
        return rc;
    std::erase_if(names, [](const std::string& name) { return name == "." || name == ".."; });
    // The extended attributes are read relative to the descriptor where
    // the kernel can (getxattrat), else by path: the directory's own path
    // serves while it still leads to this directory; the descriptor's name
    // in /proc, which always does, costs a longer walk per entry (10% of a
    // tree delete measured).
    const std::string path = FillEntriesUsePath(names.size(), bDosAttributes) ? PathWhileSame(fd) : std::string();
    FillEntries(fd, path, names, pEntries, bDosAttributes);
    // An entry is what it is here: a link is never reported as the
    // directory it points to.
    for (FILEFINDBUF3& entry : *pEntries)
        if (entry.fLink)
            entry.attrFile &= ~FILE_DIRECTORY;
    return NO_ERROR;
}

namespace {

// The entry rel below a held directory, looked at without following it:
// its directory, its name and its stat. A missing entry is notFound.
struct ENTRYAT {
    FDREF dir;
    std::string name;
    struct stat st;
};

APIRET LookAt(const HHELD& hDir, const std::string& rel, APIRET notFound, ENTRYAT* pEntry)
{
    if (APIRET rc = OpenHeldParent(*hDir, rel, &pEntry->dir, &pEntry->name); rc != NO_ERROR)
        return rc;
    if (::fstatat(pEntry->dir->fd, pEntry->name.c_str(), &pEntry->st, AT_SYMLINK_NOFOLLOW) != 0)
        return notFound == ERROR_FILE_NOT_FOUND ? FromErrno(errno, notFound) : notFound;
    return NO_ERROR;
}

}  // namespace

APIRET DosQueryPathInfoAt(const HHELD& hDir, const std::string& rel, FILESTATUS3* pInfo)
{
    struct stat st;
    if (rel.empty()) {
        // The held directory itself: its descriptor, and its extended
        // attributes through the descriptor's name in /proc.
        if (::fstat(hDir->root->fd, &st) != 0)
            return FromErrno(errno, ERROR_PATH_NOT_FOUND);
        FILESTATUS3 info;
        info.attrFile = AttributeWord(st, hDir->root->fd, "");
        if (!hDir->lastName.empty() && hDir->lastName[0] == '.')
            info.attrFile |= FILE_HIDDEN;
        PackDateTime(st.st_mtim.tv_sec, &info.fdateLastWrite, &info.ftimeLastWrite);
        info.tLastWrite = st.st_mtim.tv_sec;
        *pInfo = info;
        return NO_ERROR;
    }
    ENTRYAT entry;
    if (APIRET rc = LookAt(hDir, rel, ERROR_FILE_NOT_FOUND, &entry); rc != NO_ERROR)
        return rc;
    st = entry.st;
    FILESTATUS3 info;
    info.attrFile = AttributeWord(st, entry.dir->fd, entry.name);
    info.cbFile = S_ISREG(st.st_mode) ? ULONGLONG(st.st_size) : 0;
    PackDateTime(st.st_mtim.tv_sec, &info.fdateLastWrite, &info.ftimeLastWrite);
    info.tLastWrite = st.st_mtim.tv_sec;
    *pInfo = info;
    return NO_ERROR;
}

APIRET DosSetPathInfoAt(const HHELD& hDir, const std::string& rel, const FILESTATUS3& info)
{
    FDREF dir;
    std::string name;
    if (APIRET rc = OpenHeldParent(*hDir, rel, &dir, &name); rc != NO_ERROR)
        return rc;
    return SetAttributeWordAt(dir->fd, name, nullptr, name[0] == '.', info);
}

namespace {

// Read-only is refused here whatever root may do.
bool Deletable(const struct stat& st)
{
    return !S_ISDIR(st.st_mode) && (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR));
}

APIRET Unlinked(int dirFd, const std::string& name)
{
    if (::unlinkat(dirFd, name.c_str(), 0) != 0)
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    return NO_ERROR;
}

}  // namespace

APIRET DosDeleteAt(const HHELD& hDir, const std::string& rel)
{
    ENTRYAT entry;
    if (APIRET rc = LookAt(hDir, rel, ERROR_FILE_NOT_FOUND, &entry); rc != NO_ERROR)
        return rc;
    if (!Deletable(entry.st))
        return ERROR_ACCESS_DENIED;
    return Unlinked(entry.dir->fd, entry.name);
}

APIRET DosCheckDeleteAt(const HHELD& hDir, const std::string& rel)
{
    ENTRYAT entry;
    if (APIRET rc = LookAt(hDir, rel, ERROR_FILE_NOT_FOUND, &entry); rc != NO_ERROR)
        return rc;
    return Deletable(entry.st) ? NO_ERROR : ERROR_ACCESS_DENIED;
}

APIRET DosRemoveCheckedAt(const HHELD& hDir, const std::string& rel)
{
    FDREF dir;
    std::string name;
    if (APIRET rc = OpenHeldParent(*hDir, rel, &dir, &name); rc != NO_ERROR)
        return rc;
    return Unlinked(dir->fd, name);
}

APIRET DosDeleteDirAt(const HHELD& hDir, const std::string& rel)
{
    ENTRYAT entry;
    if (APIRET rc = LookAt(hDir, rel, ERROR_PATH_NOT_FOUND, &entry); rc != NO_ERROR)
        return rc;
    const struct stat& st = entry.st;
    if (!S_ISDIR(st.st_mode))
        return ERROR_ACCESS_DENIED;  // a file, or a link (even to a directory)
    struct stat current;
    const std::string currentPath = JoinLinux(DriveRoot(hDir->drive), CurrentDirComponents(hDir->drive));
    if (::stat(currentPath.c_str(), &current) == 0 && current.st_dev == st.st_dev && current.st_ino == st.st_ino)
        return ERROR_CURRENT_DIRECTORY;
    if (::unlinkat(entry.dir->fd, entry.name.c_str(), AT_REMOVEDIR) != 0)
        return errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : FromErrno(errno, ERROR_ACCESS_DENIED);
    return NO_ERROR;
}

APIRET DosCreateDirAt(const HHELD& hDir, const std::string& rel, bool* pfCreated)
{
    *pfCreated = false;
    FDREF dir;
    std::string name;
    if (APIRET rc = OpenHeldParent(*hDir, rel, &dir, &name); rc != NO_ERROR)
        return rc;
    if (::mkdirat(dir->fd, name.c_str(), 0777) == 0) {
        *pfCreated = true;
        return NO_ERROR;
    }
    if (errno != EEXIST)
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    struct stat st;
    if (::fstatat(dir->fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return ERROR_PATH_NOT_FOUND;
    if (S_ISLNK(st.st_mode))
        return ERROR_DIRECTORY;
    return S_ISDIR(st.st_mode) ? NO_ERROR : ERROR_ACCESS_DENIED;
}

namespace {

// The directories and names of a source and a target. A source whose
// directory is not there is a source not found.
struct BOTHENDS {
    FDREF sourceDir, targetDir;
    std::string sourceName, targetName;
};

APIRET OpenBothEnds(const HHELD& hSource, const std::string& relSource, const HHELD& hTarget,
                    const std::string& relTarget, BOTHENDS* pEnds)
{
    if (APIRET rc = OpenHeldParent(*hSource, relSource, &pEnds->sourceDir, &pEnds->sourceName); rc != NO_ERROR)
        return rc == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : rc;
    return OpenHeldParent(*hTarget, relTarget, &pEnds->targetDir, &pEnds->targetName);
}

}  // namespace

APIRET DosCopyAt(const HHELD& hSource, const std::string& relSource, const HHELD& hTarget,
                 const std::string& relTarget, ULONG option, DOSLINKS* pLinks, FILESTAMP* pCopied,
                 const COPYWATCH* pWatch)
{
    if (pCopied)
        *pCopied = FILESTAMP();
    BOTHENDS ends;
    if (APIRET rc = OpenBothEnds(hSource, relSource, hTarget, relTarget, &ends); rc != NO_ERROR)
        return rc;
    return CopyEntry(ends.sourceDir, ends.sourceName, ends.targetDir, ends.targetName, option, pLinks, pCopied, pWatch);
}

namespace {

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A move copies a file and removes it after: a program that saved a new
// version by rename meanwhile (1 of 1,137 rewritten files in a test) lost
// it when the name alone was removed.
bool InCopiedState(const struct stat& st, const FILESTAMP& copied)
{
    if (!copied.fValid || ULONGLONG(st.st_dev) != copied.device || ULONGLONG(st.st_ino) != copied.inode
        || ULONGLONG(st.st_size) != copied.size || !SameTime(st.st_mtim, copied.modified))
        return false;
    // Removing another name of the file moves its change time on.
    return SameTime(st.st_ctim, copied.changed) || ULONGLONG(st.st_nlink) < copied.links;
}

}  // namespace

APIRET DeleteIfUnchangedAt(const HHELD& hDir, const std::string& rel, const FILESTAMP& copied, ULONG flDelete)
{
    FDREF dir;
    std::string name;
    if (APIRET rc = OpenHeldParent(*hDir, rel, &dir, &name); rc != NO_ERROR)
        return rc;
    int fd = -1;
    struct stat st;
    if (APIRET rc = OpenEntry(dir->fd, name, &fd, &st); rc != NO_ERROR)
        return rc;
    FDHOLD entry(fd);
    if (!InCopiedState(st, copied))
        return ERROR_FILE_CHANGED;
    if (S_ISDIR(st.st_mode))
        return ERROR_ACCESS_DENIED;
    const bool link = S_ISLNK(st.st_mode);
    if (flDelete & DELETE_CLEAR_PROTECTION) {
        ULONG attr = link ? 0 : ReadDosAttrib(FdPath(fd, "").c_str(), true);
        if (!link && !(st.st_mode & S_IWUSR))
            attr |= FILE_READONLY;
        if (attr & (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM)) {
            const bool dotName = name[0] == '.';
            FILESTATUS3 info;
            info.attrFile = FILE_ARCHIVED;
            APIRET rc = SetAttributeWordFd(fd, st, dotName, info);
            // Hidden and system do not keep a file from being deleted; only
            // read-only does.
            if (rc != NO_ERROR && (attr & FILE_READONLY)) {
                info.attrFile = attr & ~FILE_READONLY;
                rc = SetAttributeWordFd(fd, st, dotName, info);
            }
            if (rc != NO_ERROR && (attr & FILE_READONLY))
                return rc;
            if (::fstat(fd, &st) != 0)
                return FromErrno(errno, ERROR_FILE_NOT_FOUND);
        }
    }
    if (!link && !(st.st_mode & S_IWUSR))
        return ERROR_ACCESS_DENIED;  // read-only, whatever root may do
    // The name still leads to the entry compared: looked at once more just
    // before it goes.
    struct stat named;
    if (::fstatat(dir->fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return FromErrno(errno, ERROR_FILE_NOT_FOUND);
    if (named.st_dev != st.st_dev || named.st_ino != st.st_ino)
        return ERROR_FILE_CHANGED;
    if (::unlinkat(dir->fd, name.c_str(), 0) != 0)
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    return NO_ERROR;
}

APIRET DosMoveAt(const HHELD& hSource, const std::string& relSource, const HHELD& hTarget,
                 const std::string& relTarget, ULONG flMove)
{
    BOTHENDS ends;
    if (APIRET rc = OpenBothEnds(hSource, relSource, hTarget, relTarget, &ends); rc != NO_ERROR)
        return rc;
    const FDREF& sourceDir = ends.sourceDir;
    const FDREF& targetDir = ends.targetDir;
    const std::string& sourceName = ends.sourceName;
    const std::string& targetName = ends.targetName;
    struct stat src;
    if (::fstatat(sourceDir->fd, sourceName.c_str(), &src, AT_SYMLINK_NOFOLLOW) != 0)
        return FromErrno(errno, ERROR_FILE_NOT_FOUND);

    int renamed;
    struct stat dst;
    if ((flMove & MOVE_REPLACE)
        && ::fstatat(targetDir->fd, targetName.c_str(), &dst, AT_SYMLINK_NOFOLLOW) == 0) {
        // The terms of a copy onto an existing target: never a directory,
        // a read-only file or the source itself (by device and inode).
        if (S_ISDIR(src.st_mode) || S_ISDIR(dst.st_mode))
            return ERROR_ACCESS_DENIED;
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)
            return ERROR_ACCESS_DENIED;
        struct stat reached;
        if (S_ISLNK(src.st_mode) && ::fstatat(sourceDir->fd, sourceName.c_str(), &reached, 0) == 0
            && reached.st_dev == dst.st_dev && reached.st_ino == dst.st_ino)
            return ERROR_ACCESS_DENIED;
        if (!S_ISLNK(dst.st_mode) && !(dst.st_mode & S_IWUSR))
            return ERROR_ACCESS_DENIED;
        renamed = ::renameat(sourceDir->fd, sourceName.c_str(), targetDir->fd, targetName.c_str());
    } else {
        renamed = ::renameat2(sourceDir->fd, sourceName.c_str(), targetDir->fd, targetName.c_str(),
                              RENAME_NOREPLACE);
    }
    if (renamed == 0)
        return NO_ERROR;
    switch (errno) {
    case EEXIST:
    case ENOTEMPTY:
        return ERROR_FILE_EXISTS;
    // Another file system, a file system without RENAME_NOREPLACE, a mount
    // point: the caller copies instead.
    case EXDEV:
    case EINVAL:
    case EBUSY:
    case ENOSYS:
    case EOPNOTSUPP:
        return ERROR_NOT_SAME_DEVICE;
    default:
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    }
}

APIRET DosQueryDirTimesAt(const HHELD& hDir, const std::string& rel, DOSDIRTIMES* pTimes)
{
    FDREF dir;
    if (APIRET rc = OpenHeldDir(*hDir, rel, &dir); rc != NO_ERROR)
        return rc;
    struct stat st;
    if (::fstat(dir->fd, &st) != 0)
        return FromErrno(errno, ERROR_PATH_NOT_FOUND);
    pTimes->atime = st.st_atim;
    pTimes->mtime = st.st_mtim;
    return NO_ERROR;
}

APIRET DosCopyDirAttributesAt(const HHELD& hSource, const std::string& relSource, const HHELD& hTarget,
                              const std::string& relTarget, const DOSDIRTIMES* pTimesBefore)
{
    // Extended attributes are reached only through descriptors that open
    // the directories.
    int from = -1, to = -1;
    if (APIRET rc = OpenHeldDirForReading(*hSource, relSource, &from); rc != NO_ERROR)
        return rc;
    FDHOLD holdFrom(from);
    if (APIRET rc = OpenHeldDirForReading(*hTarget, relTarget, &to); rc != NO_ERROR)
        return rc;
    FDHOLD holdTo(to);
    if (!pTimesBefore)
        return CopyDirectoryAttributes(from, to);
    const timespec times[2] = {pTimesBefore->atime, pTimesBefore->mtime};
    return CopyDirectoryAttributes(from, to, times);
}

void DosHeldOpenat2ForTests(bool fUse)
{
    g_testNoOpenat2 = !fUse;
}

void DosHeldRecentDirsForTests(bool fUse)
{
    g_testNoRecentDirs = !fUse;
}
