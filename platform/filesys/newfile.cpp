// New files that take their names only when complete, and the temporary
// names they (and the copies of links) go by meanwhile.
//
// Measured on a tree of 20,000 files of 0-64 KiB (ext4): a temporary file
// renamed onto the target 1.13 s, an unnamed file linked by its descriptor
// 1.04 s, linked through /proc/self/fd 1.09 s, a plain create of the target
// (no protection) 0.89 s. So the unnamed file comes first.

#include "platform/filesys/newfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>

#include "platform/filesys/faultinject.h"
#include "platform/filesys/filesys_p.h"

namespace filesys {
namespace {

std::atomic<int> g_testFallbacks{0};

// How an unnamed file is given its name in this process, learnt at the
// first commit: by its descriptor (linkat AT_EMPTY_PATH, which kernels
// before 6.10 allow only with CAP_DAC_READ_SEARCH), through /proc/self/fd,
// or not at all (neither works; named temporary files from then on).
enum LINKWAY { LINK_UNKNOWN, LINK_BY_FD, LINK_BY_PROC, LINK_NONE };
std::atomic<int> g_linkWay{LINK_UNKNOWN};

APIRET WriteError(int err)
{
    return err == ENOSPC || err == EDQUOT ? ERROR_DISK_FULL : FromErrno(err, ERROR_WRITE_FAULT);
}

// An open failure in the target's directory: a directory that has gone
// meanwhile is a path not found.
APIRET CreateError(int err)
{
    return err == ENOENT ? ERROR_PATH_NOT_FOUND : WriteError(err);
}

// ---------------------------------------------------------------- names

constexpr const char* kTempPrefix = ".dorvant-tmp-";

// ---------------------------------------------------------------- signals

// The named temporary files alive now, for the signal handler, which may
// use neither locks nor the heap: fixed slots, claimed and released with
// atomics. A slot's state is 0 free, 1 being filled, 2 live.
struct TEMPSLOT {
    std::atomic<int> state{0};
    int dirFd = -1;
    char name[48] = {};
};
constexpr int kTempSlots = 256;
TEMPSLOT g_tempSlots[kTempSlots];

void RemoveTempsAndEnd(int sig)
{
    const int saved = errno;
    for (TEMPSLOT& slot : g_tempSlots) {
        if (slot.state.load(std::memory_order_acquire) == 2)
            ::unlinkat(slot.dirFd, slot.name, 0);
    }
    errno = saved;
    // The handler was reset to the default on entry: the signal now ends
    // the process as it would have.
    ::raise(sig);
}

// Installed with the first named temporary file, for the signals that end
// the program by default; a signal the program ignores or handles itself
// is left as it is.
void InstallSignalHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old = {};
            if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction action = {};
            action.sa_handler = RemoveTempsAndEnd;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND | SA_NODEFER;
            ::sigaction(sig, &action, nullptr);
        }
    });
}

int ClaimSlot(int dirFd, const char* name)
{
    InstallSignalHandlers();
    for (int i = 0; i < kTempSlots; ++i) {
        int expected = 0;
        if (!g_tempSlots[i].state.compare_exchange_strong(expected, 1))
            continue;
        g_tempSlots[i].dirFd = dirFd;
        std::snprintf(g_tempSlots[i].name, sizeof g_tempSlots[i].name, "%s", name);
        g_tempSlots[i].state.store(2, std::memory_order_release);
        return i;
    }
    return -1;  // more at once than there are slots: removed on the usual ways only
}

void ReleaseSlot(int slot)
{
    if (slot >= 0)
        g_tempSlots[slot].state.store(0, std::memory_order_release);
}

// ---------------------------------------------------------------- stale ones

// The directories swept in this run, by device, inode and birth time (an
// inode number comes back once its directory has gone).
std::mutex g_sweptLock;
std::set<std::tuple<dev_t, ino_t, long long>> g_swept;
constexpr std::size_t kMaxSwept = 65536;

bool FirstTimeHere(int dirFd)
{
    struct statx stx = {};
    if (::statx(dirFd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &stx) != 0)
        return false;
    const long long born = (stx.stx_mask & STATX_BTIME) ? (long long)stx.stx_btime.tv_sec * 1000000000 + stx.stx_btime.tv_nsec : 0;
    const auto key = std::make_tuple(makedev(stx.stx_dev_major, stx.stx_dev_minor), ino_t(stx.stx_ino), born);
    std::lock_guard guard(g_sweptLock);
    if (g_swept.size() >= kMaxSwept)
        g_swept.clear();
    return g_swept.insert(key).second;
}

// The process number in a temporary name of this machine, 0 for any other
// name.
pid_t PidInTempName(const char* name)
{
    const std::size_t prefix = std::strlen(kTempPrefix);
    if (std::strncmp(name, kTempPrefix, prefix) != 0)
        return 0;
    const std::string& host = HostTag();
    name += prefix;
    if (std::strncmp(name, host.c_str(), host.size()) != 0 || name[host.size()] != '-')
        return 0;
    name += host.size() + 1;
    char* end = nullptr;
    const long pid = std::strtol(name, &end, 10);
    return pid > 0 && end != name && *end == '-' ? pid_t(pid) : 0;
}

// The process number in a name that earlier builds of this routine gave
// their temporary files (".dorvant-new-<pid>-...", ".dorvant-copy-<pid>-..."),
// which say no machine; 0 for any other name.
pid_t PidInEarlierTempName(const char* name)
{
    for (const char* prefix : {".dorvant-new-", ".dorvant-copy-"}) {
        const std::size_t length = std::strlen(prefix);
        if (std::strncmp(name, prefix, length) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name + length, &end, 10);
        return pid > 0 && end != name + length && *end == '-' ? pid_t(pid) : 0;
    }
    return 0;
}

// Only a process number that no process has now counts as gone; one in use
// by another process keeps its files until a later look.
bool ProcessGone(long pid)
{
    return pid > 0 && pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// ---------------------------------------------------------------- naming

// Gives the unnamed file on fd the name name in dirFd, which must be free.
// Returns 0 or an errno value; -1 where this process has no way to name
// such a file.
int LinkUnnamed(int fd, int dirFd, const char* name, int fallbacks)
{
    // A file that pretends to lack a way (tests) neither uses nor teaches
    // what the process has learnt.
    const int way = fallbacks ? LINK_UNKNOWN : g_linkWay.load(std::memory_order_relaxed);
    if (way != LINK_BY_PROC) {
        int err = 0;
        if ((fallbacks & COPY_NO_LINK_BY_FD) != 0)
            err = ENOENT;
        else if (::linkat(fd, "", dirFd, name, AT_EMPTY_PATH) != 0)
            err = errno;
        if (err == 0 && way == LINK_UNKNOWN && !fallbacks)
            g_linkWay = LINK_BY_FD;
        // Refused for want of the capability shows as ENOENT.
        if (err == 0 || way == LINK_BY_FD || (err != ENOENT && err != EPERM))
            return err;
    }
    int err = 0;
    if ((fallbacks & COPY_NO_LINK_BY_PROC) != 0)
        err = ENOENT;
    else if (::linkat(AT_FDCWD, FdPath(fd, "").c_str(), dirFd, name, AT_SYMLINK_FOLLOW) != 0)
        err = errno;
    if (err == 0 && way == LINK_UNKNOWN && !fallbacks)
        g_linkWay = LINK_BY_PROC;
    if (err == 0 || way == LINK_BY_PROC || (err != ENOENT && err != EPERM && err != EACCES))
        return err;
    // Both refused: the directory may have gone, else neither way works here.
    struct stat st;
    if (::fstat(dirFd, &st) != 0 || st.st_nlink == 0)
        return ENOENT;
    if (!fallbacks)
        g_linkWay = LINK_NONE;
    return -1;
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

// The data of from, and what a copy keeps besides, into to (both at their
// start): for an unnamed file that turned out impossible to name.
APIRET Transfer(int from, int to)
{
    struct stat st;
    if (::fstat(from, &st) != 0 || ::lseek(from, 0, SEEK_SET) != 0)
        return FromErrno(errno, ERROR_READ_FAULT);
    APIRET rc = CopyFileData(from, to);
    if (rc == NO_ERROR)
        rc = CopyMetadata(from, to, st, st.st_mode & 07777, DCPY_FAILEAS, false);
    return rc;
}

// The file has its name: under NEWFILE_SYNC the name reaches the disk
// too. The directory's descriptor may be one for paths alone (O_PATH),
// which cannot be synced, so it is opened for that.
APIRET Named(int dirFd, ULONG flCommit)
{
    if (flCommit & NEWFILE_SYNC) {
        const int dir = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return NO_ERROR;
}

}  // namespace

void SweepStaleTemps(int dirFd, bool fEveryTime, const std::function<long(const std::string&)>& pidOf)
{
    if (!fEveryTime && !FirstTimeHere(dirFd))
        return;
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    FDHOLD reading(fd);
    // Names of this routine on this machine: its files and the links it
    // copies. Other names (an earlier build's, a caller's): files alone.
    std::vector<std::pair<std::string, bool>> stale;
    VisitDirectoryNames(fd, [&](const char* name) {
        if (ProcessGone(PidInTempName(name)))
            stale.emplace_back(name, true);
        else if (ProcessGone(PidInEarlierTempName(name)) || (pidOf && ProcessGone(pidOf(name))))
            stale.emplace_back(name, false);
        return true;
    });
    const uid_t user = ::geteuid();
    for (const auto& [name, linkToo] : stale) {
        struct stat st;
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == user
            && (S_ISREG(st.st_mode) || (linkToo && S_ISLNK(st.st_mode))))
            ::unlinkat(fd, name.c_str(), 0);
    }
}

const std::string& HostTag()
{
    static const std::string tag = [] {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0)
            std::strcpy(host, "localhost");
        std::uint32_t hash = 2166136261u;  // FNV-1a
        for (const char* p = host; *p; ++p)
            hash = (hash ^ std::uint8_t(*p)) * 16777619u;
        char text[16];
        std::snprintf(text, sizeof text, "%08x", unsigned(hash));
        return std::string(text);
    }();
    return tag;
}

std::string TempNameOf(long pid, unsigned number)
{
    return kTempPrefix + HostTag() + "-" + std::to_string(pid) + "-" + std::to_string(number);
}

int TEMPNAME::Make(int dirFd, const std::function<int(const char*)>& make)
{
    Remove();
    SweepStaleTemps(dirFd, false, {});
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt <= 100; ++attempt) {
        const std::string name = TempNameOf(long(::getpid()), counter++);
        // Claimed before it is made: a signal between the two finds no
        // file of that name, which does no harm; the other way round it
        // would miss one.
        std::snprintf(name_, sizeof name_, "%s", name.c_str());
        dirFd_ = dirFd;
        slot_ = ClaimSlot(dirFd, name_);
        const int err = make(name_);
        if (err == 0)
            return 0;
        Forget();
        if (err != EEXIST)
            return err;
    }
    return EEXIST;
}

void TEMPNAME::Forget()
{
    ReleaseSlot(slot_);
    slot_ = -1;
    dirFd_ = -1;
    name_[0] = '\0';
}

void TEMPNAME::Remove()
{
    if (dirFd_ >= 0)
        ::unlinkat(dirFd_, name_, 0);
    Forget();
}

bool MayReplace(const struct stat& st, ULONG flCommit, const struct stat* pKeep)
{
    if (!(flCommit & NEWFILE_REPLACE) || S_ISDIR(st.st_mode))
        return false;
    if (pKeep && st.st_dev == pKeep->st_dev && st.st_ino == pKeep->st_ino)
        return false;
    if (S_ISLNK(st.st_mode))
        return !(flCommit & NEWFILE_NO_LINK);
    return (st.st_mode & S_IWUSR) != 0;  // read-only, whatever root may do
}

APIRET PlaceTemp(TEMPNAME& temp, const std::string& name, ULONG flCommit, const struct stat* pKeep)
{
    const int dirFd = temp.DirFd();
    struct stat st;
    int renamed = -1;
    if (flCommit & NEWFILE_EXISTS) {
        // Looked at again just before: the entry may have changed since.
        const bool taken = ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (taken && !MayReplace(st, flCommit, pKeep)) {
            temp.Remove();
            return ERROR_ACCESS_DENIED;
        }
        renamed = ::renameat(dirFd, temp.Name(), dirFd, name.c_str());
    } else {
        renamed = ::renameat2(dirFd, temp.Name(), dirFd, name.c_str(), RENAME_NOREPLACE);
        // A newcomer under the name, or a file system without
        // RENAME_NOREPLACE (EINVAL): replaced only on the terms above.
        if (renamed != 0 && (errno == EEXIST || errno == EINVAL)) {
            const bool taken = ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (taken && !MayReplace(st, flCommit, pKeep)) {
                temp.Remove();
                return ERROR_ACCESS_DENIED;
            }
            renamed = ::renameat(dirFd, temp.Name(), dirFd, name.c_str());
        }
    }
    if (renamed != 0) {
        const int err = errno;
        temp.Remove();
        return err == EEXIST ? ERROR_ACCESS_DENIED : CreateError(err);
    }
    temp.Forget();
    return NO_ERROR;
}

}  // namespace filesys

using namespace filesys;

struct NEWFILE::IMPL {
    ~IMPL()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int dirFd = -1;
    std::string name;
    int fd = -1;
    TEMPNAME temp;  // made where the file has a temporary name
    int fallbacks = 0;
};

NEWFILE::NEWFILE() = default;
NEWFILE::~NEWFILE() = default;

APIRET NEWFILE::Begin(int dirFd, const std::string& name, mode_t mode, int fallbacks)
{
    pImpl = std::make_unique<IMPL>();
    IMPL& f = *pImpl;
    f.dirFd = dirFd;
    f.name = name;
    f.fallbacks = fallbacks | g_testFallbacks.load();
    const bool unnamedPossible =
        !(f.fallbacks & COPY_NO_UNNAMED_FILE) && (f.fallbacks || g_linkWay.load() != LINK_NONE);
    if (unnamedPossible) {
        // Readable too: should the file turn out impossible to name, its
        // data is read back into a named one.
        f.fd = ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (f.fd >= 0)
            return NO_ERROR;
        // EOPNOTSUPP from file systems without them (vfat, NFS, FUSE),
        // EISDIR from kernels that do not know the flag.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return CreateError(errno);
    }
    const int err = f.temp.Make(dirFd, [&f, mode](const char* temp) {
        f.fd = ::openat(f.dirFd, temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        return f.fd >= 0 ? 0 : errno;
    });
    return err == 0 ? NO_ERROR : err == EEXIST ? ERROR_CANNOT_MAKE : CreateError(err);
}

int NEWFILE::Fd() const
{
    return pImpl ? pImpl->fd : -1;
}

APIRET NEWFILE::Write(const void* pData, std::size_t cbData)
{
    if (!pImpl || pImpl->fd < 0)
        return ERROR_INVALID_HANDLE;
    return WriteAll(pImpl->fd, static_cast<const char*>(pData), cbData);
}

APIRET NEWFILE::Commit(ULONG flCommit, const struct stat* pKeep)
{
    if (!pImpl || pImpl->fd < 0)
        return ERROR_INVALID_HANDLE;
    // Whatever happens below, nothing of a failed file stays.
    std::unique_ptr<IMPL> owned = std::move(pImpl);
    IMPL& f = *owned;
    if ((flCommit & NEWFILE_SYNC) && ::fsync(f.fd) != 0)
        return WriteError(errno);

    if (!f.temp.Made()) {
        // A new name is taken at once; the link fails should an entry of
        // that name have appeared meanwhile. Replacing one needs the file
        // under a temporary name first, renamed over it.
        int err = EEXIST;
        if (!(flCommit & NEWFILE_EXISTS))
            err = LinkUnnamed(f.fd, f.dirFd, f.name.c_str(), f.fallbacks);
        if (err == EEXIST && !(flCommit & NEWFILE_REPLACE))
            return ERROR_ACCESS_DENIED;
        if (err == EEXIST)
            err = f.temp.Make(f.dirFd, [&f](const char* temp) { return LinkUnnamed(f.fd, f.dirFd, temp, f.fallbacks); });
        if (err == -1) {
            // No way to name it here: its data goes into a named file.
            const int unnamed = f.fd;
            f.fd = -1;
            const int made = f.temp.Make(f.dirFd, [&f](const char* temp) {
                f.fd = ::openat(f.dirFd, temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                return f.fd >= 0 ? 0 : errno;
            });
            APIRET rc = made == 0 ? Transfer(unnamed, f.fd) : CreateError(made);
            ::close(unnamed);
            if (rc == NO_ERROR && (flCommit & NEWFILE_SYNC) && ::fsync(f.fd) != 0)
                rc = WriteError(errno);
            if (rc != NO_ERROR)
                return rc;
        } else if (err != 0) {
            return err == EEXIST ? ERROR_ACCESS_DENIED : CreateError(err);
        } else if (!f.temp.Made()) {
            // Named at once: a failure at the close takes the name back.
            const int closed = ::close(f.fd);
            f.fd = -1;
            if (closed != 0) {
                const int closeErr = errno;
                ::unlinkat(f.dirFd, f.name.c_str(), 0);
                return WriteError(closeErr);
            }
            return Named(f.dirFd, flCommit);
        }
    }
    // A full disk on a network file system may show only at the close.
    const int closed = ::close(f.fd);
    f.fd = -1;
    if (closed != 0)
        return WriteError(errno);
    const APIRET rc = PlaceTemp(f.temp, f.name, flCommit, pKeep);
    return rc == NO_ERROR ? Named(f.dirFd, flCommit) : rc;
}

void SetNewFileFallbacksForTests(int fallbacks)
{
    g_testFallbacks = fallbacks;
}
