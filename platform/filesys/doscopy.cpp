// DosCopy: one regular file (or symbolic link) onto a target path.
//
// The copy is written as a new file (newfile.h) that is given the target's
// name only when every byte, the attributes and the times are written: a
// failure at any point, even a crash, leaves an existing target whole and
// no partial file behind.
//
// read/write instead of copy_file_range for files of 0-64 KiB measured the
// same (20,000 files, 1.04 s), so the kernel copy stays, reflinks included.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/filesys/faultinject.h"
#include "platform/filesys/filesys_p.h"
#include "platform/filesys/newfile.h"

namespace filesys {
namespace {

struct FAULT {
    bool armed = false;
    int err = 0;
    std::uint64_t after = 0;
};

std::mutex g_faultLock;
FAULT g_writeFault;
FAULT g_readFault;
int g_fallbacks = 0;  // COPY_NO_* of the next copy
std::function<void(const std::string&)> g_afterCopy;  // tests: after the data of each copy
// Whether any of the above is set: the copies of an operation's workers
// then need not take the lock in turn.
std::atomic<bool> g_faultsArmed{false};

void RunAfterCopyHook(const std::string& sourceName)
{
    if (!g_faultsArmed.load(std::memory_order_acquire))
        return;
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard guard(g_faultLock);
        hook = g_afterCopy;
    }
    if (hook)
        hook(sourceName);
}

// Closes a descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Close and report the result: a full disk on network file systems
    // may only show here.
    int close()
    {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

APIRET WriteError(int err)
{
    NoteFileError(err);
    return err == ENOSPC || err == EDQUOT ? ERROR_DISK_FULL : FromErrno(err, ERROR_WRITE_FAULT);
}

APIRET ReadError(int err)
{
    NoteFileError(err);
    return err == EIO ? ERROR_READ_FAULT : FromErrno(err, ERROR_READ_FAULT);
}

// The length of the next transfer, cut at an injected fault; a non-zero
// *pRc when the fault fires now.
std::size_t LimitForFaults(std::size_t want, std::uint64_t done, const FAULT& read, const FAULT& write, APIRET* pRc)
{
    for (const FAULT* fault : {&read, &write}) {
        if (!fault->armed)
            continue;
        if (done >= fault->after) {
            *pRc = fault == &read ? ReadError(fault->err) : WriteError(fault->err);
            return 0;
        }
        want = std::size_t(std::min<std::uint64_t>(want, fault->after - done));
    }
    return want;
}

// A copy of file data in stretches, with what the stretches share: whether
// the kernel still copies, the bytes done (which the injected faults count),
// the buffer of the plain loop, and the caller's watch.
struct DATACOPY {
    bool kernelCopy;
    const FAULT& readFault;
    const FAULT& writeFault;
    const COPYWATCH* watch = nullptr;
    std::uint64_t done = 0;
    std::unique_ptr<char[]> buffer;
};

// After each chunk: the bytes go to the watch's count, and a Cancel stops
// the copy there.
APIRET ChunkDone(DATACOPY* pCopy, std::uint64_t n)
{
    pCopy->done += n;
    if (!pCopy->watch)
        return NO_ERROR;
    if (pCopy->watch->pcbInFlight)
        pCopy->watch->pcbInFlight->fetch_add(n, std::memory_order_relaxed);
    if (pCopy->watch->pfCancel && pCopy->watch->pfCancel->load(std::memory_order_relaxed))
        return ERROR_INTERRUPT;
    return NO_ERROR;
}

// Copies from the current offsets of in and out until length bytes are
// copied or in ends.
APIRET CopyStretch(int in, int out, std::uint64_t length, DATACOPY* pCopy)
{
    // copy_file_range lets the kernel (and reflinks) do the work; file
    // systems and kernels that refuse it get the plain loop. Either way in
    // chunks of COPY_CHUNK_BYTES, so that Cancel stops a copy of gigabytes
    // within a fraction of a second.
    constexpr std::size_t kBuffer = std::size_t(1) << 20;
    static_assert(kBuffer <= COPY_CHUNK_BYTES);
    for (std::uint64_t copied = 0; copied < length;) {
        APIRET rc = NO_ERROR;
        const std::size_t most = std::size_t(std::min<std::uint64_t>(length - copied, COPY_CHUNK_BYTES));
        const std::size_t want = LimitForFaults(most, pCopy->done, pCopy->readFault, pCopy->writeFault, &rc);
        if (rc != NO_ERROR)
            return rc;
        if (pCopy->kernelCopy) {
            ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && pCopy->done == 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF)) {
                pCopy->kernelCopy = false;
                continue;
            }
            if (n < 0)
                return WriteError(errno);
            if (n == 0) {
                // Some file systems report no data through copy_file_range
                // for files whose size they do not know; read them plainly.
                if (pCopy->done != 0)
                    return NO_ERROR;
                pCopy->kernelCopy = false;
                continue;
            }
            copied += std::uint64_t(n);
            if (const APIRET stop = ChunkDone(pCopy, std::uint64_t(n)); stop != NO_ERROR)
                return stop;
            continue;
        }
        if (!pCopy->buffer)
            pCopy->buffer.reset(new char[kBuffer]);
        char* buffer = pCopy->buffer.get();
        ssize_t n = ::read(in, buffer, std::min(want, kBuffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadError(errno);
        if (n == 0)
            return NO_ERROR;
        for (ssize_t written = 0; written < n;) {
            ssize_t w = ::write(out, buffer + written, std::size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return WriteError(errno);
            written += w;
        }
        copied += std::uint64_t(n);
        if (const APIRET stop = ChunkDone(pCopy, std::uint64_t(n)); stop != NO_ERROR)
            return stop;
    }
    return NO_ERROR;
}

// The data extents of a file that may have holes, each at its offset; the
// holes stay holes and the size is set at the end, so a 2 GiB file holding
// 4 KiB of data takes 4 KiB on the target, as with cp -a.
APIRET CopyExtents(int in, int out, DATACOPY* pCopy)
{
    constexpr std::uint64_t kToTheEnd = ~std::uint64_t(0);
    for (off_t pos = 0;;) {
        const off_t data = ::lseek(in, pos, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break;  // no data after pos: a hole up to the end
        if (data < 0 && pos == 0)
            return CopyStretch(in, out, kToTheEnd, pCopy);  // the file system cannot tell: all of it
        if (data < 0)
            return ReadError(errno);
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0 || ::lseek(in, data, SEEK_SET) < 0)
            return ReadError(errno);
        if (::lseek(out, data, SEEK_SET) < 0)
            return WriteError(errno);
        APIRET rc = CopyStretch(in, out, std::uint64_t(hole - data), pCopy);
        if (rc != NO_ERROR)
            return rc;
        pos = hole;
    }
    // The size the source has now: a file that changed meanwhile is not cut
    // short or lengthened by the size seen before.
    const off_t end = ::lseek(in, 0, SEEK_END);
    if (end < 0)
        return ReadError(errno);
    return ::ftruncate(out, end) == 0 ? NO_ERROR : WriteError(errno);
}

APIRET CopyData(int in, int out, const struct stat& st, bool kernelCopyAllowed, const FAULT& readFault,
                const FAULT& writeFault, const COPYWATCH* watch = nullptr)
{
    // A file that is empty by its size is read plainly at once: one read
    // finds its end, and files of /proc and /sys that show size 0 still
    // have their data read.
    DATACOPY copy{kernelCopyAllowed && st.st_size > 0, readFault, writeFault, watch, 0, nullptr};
    // Fewer blocks than its size needs (the test cp makes): the file may
    // have holes. A file written in full costs no call for finding them.
    const APIRET rc = st.st_size > 0 && st.st_blocks < st.st_size / 512 ? CopyExtents(in, out, &copy)
                                                                        : CopyStretch(in, out, ~std::uint64_t(0), &copy);
    if (watch && watch->pcbInFlight && copy.done)
        watch->pcbInFlight->fetch_sub(copy.done, std::memory_order_relaxed);
    return rc;
}

}  // namespace

APIRET CopyFileData(int in, int out)
{
    struct stat st;
    if (::fstat(in, &st) != 0)
        return ReadError(errno);
    const FAULT none;
    return CopyData(in, out, st, true, none, none);
}

APIRET CopyUserXattrs(int in, int out, ULONG option)
{
    std::vector<char> names;
    ssize_t length = 0;
    for (;;) {
        length = ::flistxattr(in, nullptr, 0);
        if (length < 0 && errno == ENOTSUP)
            return NO_ERROR;  // a source file system without them
        if (length < 0)
            return ReadError(errno);
        if (length == 0)
            return NO_ERROR;
        names.resize(std::size_t(length));
        length = ::flistxattr(in, names.data(), names.size());
        if (length >= 0)
            break;
        if (errno != ERANGE)  // ERANGE: one was added meanwhile
            return ReadError(errno);
    }
    std::vector<char> value;
    for (ssize_t pos = 0; pos < length;) {
        const char* name = names.data() + pos;
        pos += ssize_t(std::strlen(name)) + 1;
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        ssize_t size = 0;
        do {
            size = ::fgetxattr(in, name, nullptr, 0);
            if (size > 0) {
                value.resize(std::size_t(size));
                size = ::fgetxattr(in, name, value.data(), value.size());
            }
        } while (size < 0 && errno == ERANGE);  // it grew meanwhile
        if (size < 0 && errno == ENODATA)
            continue;  // removed meanwhile
        if (size < 0)
            return ReadError(errno);
        if (::fsetxattr(out, name, value.data(), std::size_t(size), 0) == 0)
            continue;
        const int err = errno;
        // ENOTSUP: the file system holds none; E2BIG and ERANGE: none of
        // that size. ext4 tells a value larger than its attribute block by
        // ENOSPC, also where blocks are free: only no free block is a full
        // disk.
        struct statvfs fs;
        const bool full = (err == ENOSPC && (::fstatvfs(out, &fs) != 0 || fs.f_bavail == 0)) || err == EDQUOT;
        if (full)
            return ERROR_DISK_FULL;
        if (err == ENOTSUP || err == E2BIG || err == ERANGE || err == ENOSPC) {
            if (option & DCPY_FAILEAS)
                continue;
            return ERROR_EAS_NOT_SUPPORTED;
        }
        return FromErrno(err, ERROR_WRITE_FAULT);
    }
    return NO_ERROR;
}

namespace {

// Gives the copy the source's owner and group through chown, a call that
// may fail for want of the right (root and CAP_CHOWN have it; others may
// only give a group they belong to). Where it may not, the copy keeps the
// copier's own, as with cp -a; only a failure of another kind is one.
template <typename CHOWN>
APIRET GiveOwner(const struct stat& source, const struct stat& given, CHOWN chown)
{
    if (given.st_uid == source.st_uid && given.st_gid == source.st_gid)
        return NO_ERROR;
    if (chown(source.st_uid, source.st_gid) == 0)
        return NO_ERROR;
    int err = errno;
    if (err == EPERM && given.st_uid != source.st_uid && given.st_gid != source.st_gid) {
        if (chown(uid_t(-1), source.st_gid) == 0)
            return NO_ERROR;
        err = errno;
    }
    if (err == EPERM || err == EINVAL || err == EACCES || err == ENOTSUP)
        return NO_ERROR;  // EINVAL: an id the file system or the mount cannot hold
    return WriteError(err);
}

}  // namespace

APIRET KeepOwner(int fd, const struct stat& source, const struct stat& given)
{
    return GiveOwner(source, given, [fd](uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); });
}

APIRET KeepLinkOwnerAndTimes(int dirFd, const char* name, const struct stat& source)
{
    // Through a descriptor of the link itself, checked to be one: the name
    // may have been given to something else since the link was made.
    int fd = -1;
    struct stat given;
    if (APIRET rc = OpenEntry(dirFd, name, &fd, &given); rc != NO_ERROR)
        return rc;
    FDHOLD link(fd);
    if (!S_ISLNK(given.st_mode))
        return ERROR_FILE_CHANGED;
    const APIRET rc = GiveOwner(source, given, [fd](uid_t uid, gid_t gid) {
        return ::fchownat(fd, "", uid, gid, AT_EMPTY_PATH);
    });
    if (rc != NO_ERROR)
        return rc;
    // The descriptor's name in /proc leads to the link itself, not to what
    // it points to. A time that cannot be set is no reason to fail.
    const timespec times[2] = {source.st_atim, source.st_mtim};
    (void)::utimensat(AT_FDCWD, FdPath(fd, "").c_str(), times, 0);
    return NO_ERROR;
}

namespace {

// Write permission for the owner; given is updated.
APIRET LetOwnerWrite(int fd, struct stat* pGiven)
{
    const mode_t mode = (pGiven->st_mode & 07777) | S_IWUSR;
    if (::fchmod(fd, mode) != 0)
        return WriteError(errno);
    pGiven->st_mode = (pGiven->st_mode & ~mode_t(07777)) | mode;
    return NO_ERROR;
}

}  // namespace

// The last-write time comes last: the other changes change only the
// change time. The mode asked for at the open may have been changed by the
// umask or a default ACL, so a look tells whether to change it.
APIRET CopyMetadata(int in, int out, const struct stat& source, mode_t mode, ULONG option, bool modeAsked)
{
    struct stat given;
    if (::fstat(out, &given) != 0)
        return WriteError(errno);
    APIRET rc = CopyUserXattrs(in, out, option);
    // Linux refuses user.* attributes on a file its owner cannot write,
    // even through a descriptor open for writing (root may): the file is
    // made writable for them only where that is refused, and the read-only
    // mode comes after them.
    if (rc == ERROR_ACCESS_DENIED && !(given.st_mode & S_IWUSR)) {
        rc = LetOwnerWrite(out, &given);
        if (rc == NO_ERROR)
            rc = CopyUserXattrs(in, out, option);
    }
    if (rc == NO_ERROR)
        rc = KeepOwner(out, source, given);
    if (rc != NO_ERROR)
        return rc;
    // A look at the mode is cheaper than a change of it (which writes the
    // inode), and the mode asked for mostly is the mode given.
    if ((!modeAsked || (given.st_mode & 07777) != mode) && ::fchmod(out, mode) != 0)
        return WriteError(errno);
    const timespec times[2] = {source.st_atim, source.st_mtim};
    return ::futimens(out, times) == 0 ? NO_ERROR : WriteError(errno);
}

APIRET CopyDirectoryAttributes(int srcDirFd, int dstDirFd, const timespec* pTimes)
{
    struct stat source;
    if (::fstat(srcDirFd, &source) != 0)
        return ReadError(errno);
    if (pTimes) {
        source.st_atim = pTimes[0];
        source.st_mtim = pTimes[1];
    }
    // Set-group-ID and sticky bits of a directory are kept (the group its
    // new files get, and who may remove them); set-user-ID means nothing on
    // a directory here.
    return CopyMetadata(srcDirFd, dstDirFd, source, source.st_mode & 03777, DCPY_FAILEAS, true);
}

namespace {

// The open source and what the copy must do with it.
struct COPYSOURCE {
    int fd;
    const struct stat& st;
    ULONG option;
    const FAULT& readFault;
    const FAULT& writeFault;
    bool kernelCopyAllowed = true;
    const COPYWATCH* watch = nullptr;
};

// Data, user extended attributes, owner, permission bits and times,
// through the descriptors; out was made with the source's permission bits.
APIRET CopyContents(const COPYSOURCE& from, int out)
{
    APIRET rc = CopyData(from.fd, out, from.st, from.kernelCopyAllowed, from.readFault, from.writeFault, from.watch);
    if (rc != NO_ERROR)
        return rc;
    // Set-user-ID and set-group-ID bits are not copied.
    return CopyMetadata(from.fd, out, from.st, from.st.st_mode & 0777, from.option, true);
}

// Where a copy goes: a name in an open directory, and how it may take it
// (NEWFILE_*: an existing target, or under DCPY_EXISTING one that came
// meanwhile, is replaced on the terms of any target).
struct COPYTARGET {
    int dirFd = -1;
    std::string name;  // its name on disk
    ULONG flCommit = 0;
};

// The copy of a regular file.
APIRET CopyIntoNewFile(const COPYSOURCE& from, const COPYTARGET& out, int fallbacks)
{
    NEWFILE file;
    APIRET rc = file.Begin(out.dirFd, out.name, from.st.st_mode & 0777, fallbacks);
    if (rc == NO_ERROR)
        rc = CopyContents(from, file.Fd());
    if (rc == NO_ERROR)
        rc = file.Commit(out.flCommit, &from.st);
    return rc;
}

// A link is copied as a link: what it points to is not touched.
APIRET CopyLink(int sourceDir, const std::string& sourceName, const struct stat& src, const COPYTARGET& out)
{
    std::vector<char> text(std::size_t(src.st_size > 0 ? src.st_size : 255) + 1);
    ssize_t length = ::readlinkat(sourceDir, sourceName.c_str(), text.data(), text.size());
    if (length < 0 || std::size_t(length) >= text.size())
        return ERROR_ACCESS_DENIED;
    const std::string linkText(text.data(), std::size_t(length));
    TEMPNAME temp;
    const int err = temp.Make(out.dirFd, [&](const char* name) {
        return ::symlinkat(linkText.c_str(), out.dirFd, name) == 0 ? 0 : errno;
    });
    if (err != 0)
        return err == ENOENT ? ERROR_PATH_NOT_FOUND : WriteError(err);
    if (const APIRET rc = KeepLinkOwnerAndTimes(out.dirFd, temp.Name(), src); rc != NO_ERROR)
        return rc;
    return PlaceTemp(temp, out.name, out.flCommit, &src);
}

// Makes the target a further name of the copy made earlier of the same
// file. False where it cannot (the copy has gone, the file system refuses):
// the caller then copies the data instead.
bool LinkToEarlierCopy(const FDREF& earlierDir, const std::string& earlierName, const COPYTARGET& out,
                       const struct stat& src)
{
    if (!(out.flCommit & NEWFILE_EXISTS)
        && ::linkat(earlierDir->fd, earlierName.c_str(), out.dirFd, out.name.c_str(), 0) == 0)
        return true;
    if (!(out.flCommit & NEWFILE_EXISTS) && errno != EEXIST)
        return false;
    // Replacing: linked under a temporary name, then renamed over the target.
    TEMPNAME temp;
    const int err = temp.Make(out.dirFd, [&](const char* name) {
        return ::linkat(earlierDir->fd, earlierName.c_str(), out.dirFd, name, 0) == 0 ? 0 : errno;
    });
    return err == 0 && PlaceTemp(temp, out.name, out.flCommit, &src) == NO_ERROR;
}

}  // namespace
}  // namespace filesys

// The copies made so far of files that have further names, by device and
// inode of the source. A name whose file is being copied by another thread
// waits for that copy, so that every further name becomes a link to it.
struct DOSLINKS::IMPL {
    struct COPIED {
        bool done = false;
        filesys::FDREF dir;
        std::string name;
        FILESTAMP copied;  // of the source, as that copy saw it
    };
    std::mutex lock;
    std::condition_variable settled;
    std::map<std::pair<dev_t, ino_t>, COPIED> copies;
};

DOSLINKS::DOSLINKS() : pImpl(std::make_unique<IMPL>()) {}
DOSLINKS::~DOSLINKS() = default;

namespace filesys {

void StampOf(const struct stat& st, FILESTAMP* pStamp)
{
    pStamp->fValid = true;
    pStamp->device = ULONGLONG(st.st_dev);
    pStamp->inode = ULONGLONG(st.st_ino);
    pStamp->size = ULONGLONG(st.st_size);
    pStamp->links = ULONGLONG(st.st_nlink);
    pStamp->modified = st.st_mtim;
    pStamp->changed = st.st_ctim;
}

APIRET CopyEntry(const FDREF& sourceDir, const std::string& sourceName, const FDREF& targetDir,
                 const std::string& targetName, ULONG option, DOSLINKS* pLinks, FILESTAMP* pCopied,
                 const COPYWATCH* pWatch)
{
    // Without a caller for the source's state, the look at the source after
    // the copy is spared.
    const bool stampWanted = pCopied != nullptr;
    FILESTAMP unused;
    if (!pCopied)
        pCopied = &unused;
    *pCopied = FILESTAMP();
    FAULT readFault, writeFault;
    int fallbacks = 0;
    if (g_faultsArmed.load(std::memory_order_acquire)) {
        std::lock_guard guard(g_faultLock);
        std::swap(readFault, g_readFault);
        std::swap(writeFault, g_writeFault);
        std::swap(fallbacks, g_fallbacks);
        g_faultsArmed = bool(g_afterCopy);
    }
    // Appending is not offered: the program replaces whole files only.
    if (option & ~(DCPY_EXISTING | DCPY_FAILEAS | DCPY_NEW_TARGET))
        return ERROR_INVALID_PARAMETER;
    if (option & DCPY_NEW_TARGET)
        option &= ~DCPY_EXISTING;

    struct stat src;
    if (::fstatat(sourceDir->fd, sourceName.c_str(), &src, AT_SYMLINK_NOFOLLOW) != 0)
        return FromErrno(errno, ERROR_FILE_NOT_FOUND);
    // Only regular files are copied by content: a FIFO, socket or device
    // would block or read forever, so it is never opened.
    if (!S_ISREG(src.st_mode) && !S_ISLNK(src.st_mode))
        return ERROR_ACCESS_DENIED;

    // A target known to be new is not looked up: whatever takes its name
    // meanwhile makes the new file's naming fail, and nothing is replaced,
    // so the refusal of a copy onto itself holds without the look.
    struct stat dst;
    const bool targetExists =
        !(option & DCPY_NEW_TARGET) && ::fstatat(targetDir->fd, targetName.c_str(), &dst, AT_SYMLINK_NOFOLLOW) == 0;
    if (!targetExists && !(option & DCPY_NEW_TARGET) && errno != ENOENT)
        return FromErrno(errno, ERROR_PATH_NOT_FOUND);
    if (targetExists) {
        // Compare device and inode, not names: a hard link, a case variant
        // or a path through a linked directory reaches the same file, and
        // replacing it would destroy the only copy of the data.
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)
            return ERROR_ACCESS_DENIED;
        struct stat reached;
        if (S_ISLNK(src.st_mode) && ::fstatat(sourceDir->fd, sourceName.c_str(), &reached, 0) == 0 &&
            reached.st_dev == dst.st_dev && reached.st_ino == dst.st_ino)
            return ERROR_ACCESS_DENIED;  // the link would replace what it points to
        if (S_ISDIR(dst.st_mode) || !(option & DCPY_EXISTING))
            return ERROR_ACCESS_DENIED;
        if (!S_ISLNK(dst.st_mode) && !(dst.st_mode & S_IWUSR))
            return ERROR_ACCESS_DENIED;  // read-only, whatever root may do
    }

    COPYTARGET out;
    out.dirFd = targetDir->fd;
    out.name = targetName;
    out.flCommit = (targetExists ? NEWFILE_EXISTS : 0) | ((option & DCPY_EXISTING) ? NEWFILE_REPLACE : 0);

    if (S_ISLNK(src.st_mode)) {
        const APIRET rc = CopyLink(sourceDir->fd, sourceName, src, out);
        if (rc == NO_ERROR)
            StampOf(src, pCopied);
        return rc;
    }

    FileDescriptor in(::openat(sourceDir->fd, sourceName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0)
        return FromErrno(errno, ERROR_ACCESS_DENIED);
    struct stat opened;
    if (::fstat(in.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != src.st_dev ||
        opened.st_ino != src.st_ino)
        return ERROR_ACCESS_DENIED;  // replaced between the look and the open

    // A file with further names: the first of them copied in this
    // operation is copied, the others become links to that copy. The copies
    // made are looked up whatever the count of names says now: a move
    // across file systems has removed the names it moved already.
    DOSLINKS::IMPL* links = pLinks ? pLinks->pImpl.get() : nullptr;
    const std::pair<dev_t, ino_t> key{opened.st_dev, opened.st_ino};
    if (links) {
        std::unique_lock guard(links->lock);
        auto it = links->copies.find(key);
        links->settled.wait(guard, [&] {
            it = links->copies.find(key);
            return it == links->copies.end() || it->second.done;
        });
        if (it != links->copies.end()) {
            const DOSLINKS::IMPL::COPIED earlier = it->second;
            guard.unlock();
            if (LinkToEarlierCopy(earlier.dir, earlier.name, out, opened)) {
                // The data is that of the earlier copy: the source is what
                // it was then.
                *pCopied = earlier.copied;
                return NO_ERROR;
            }
            links = nullptr;  // copied on its own
        } else if (opened.st_nlink > 1) {
            links->copies[key] = {};
        } else {
            links = nullptr;
        }
    }

    const COPYSOURCE from = {in.get(), opened, option, readFault, writeFault,
                             (fallbacks & COPY_NO_KERNEL_COPY) == 0, pWatch};
    const APIRET rc = CopyIntoNewFile(from, out, fallbacks & ~COPY_NO_KERNEL_COPY);
    if (rc == NO_ERROR) {
        RunAfterCopyHook(sourceName);
        StampOf(opened, pCopied);
        // A source written to while it was copied: the copy may hold some
        // of each version, so the source is not the file that was copied.
        struct stat after;
        if (stampWanted
            && (::fstat(in.get(), &after) != 0 || after.st_size != opened.st_size
                || after.st_mtim.tv_sec != opened.st_mtim.tv_sec || after.st_mtim.tv_nsec != opened.st_mtim.tv_nsec
                || after.st_ctim.tv_sec != opened.st_ctim.tv_sec || after.st_ctim.tv_nsec != opened.st_ctim.tv_nsec))
            pCopied->fValid = false;
    }

    if (links) {
        std::lock_guard guard(links->lock);
        if (rc == NO_ERROR)
            links->copies[key] = {true, targetDir, targetName, *pCopied};
        else
            links->copies.erase(key);
        links->settled.notify_all();
    }
    return rc;
}

}  // namespace filesys

using namespace filesys;

void DosInjectWriteFault(int err, std::uint64_t afterBytes)
{
    std::lock_guard guard(g_faultLock);
    g_writeFault = {true, err, afterBytes};
    g_faultsArmed = true;
}

void DosInjectReadFault(int err, std::uint64_t afterBytes)
{
    std::lock_guard guard(g_faultLock);
    g_readFault = {true, err, afterBytes};
    g_faultsArmed = true;
}

void DosInjectCopyFallbacks(int fallbacks)
{
    std::lock_guard guard(g_faultLock);
    g_fallbacks = fallbacks;
    g_faultsArmed = true;
}

void DosInjectAfterEachCopy(std::function<void(const std::string&)> fn)
{
    std::lock_guard guard(g_faultLock);
    g_afterCopy = std::move(fn);
    g_faultsArmed = true;
}

void DosClearInjectedFaults()
{
    std::function<void(const std::string&)> hook;
    std::lock_guard guard(g_faultLock);
    g_writeFault = {};
    g_readFault = {};
    g_fallbacks = 0;
    std::swap(hook, g_afterCopy);
    g_faultsArmed = false;
}

APIRET DosCopy(const std::string& pszSource, const std::string& pszTarget, ULONG option)
{
    if (option & ~(DCPY_EXISTING | DCPY_FAILEAS))
        return ERROR_INVALID_PARAMETER;
    RESOLVED source, target;
    APIRET rc = ResolvePath(pszSource, false, &source);
    if (rc != NO_ERROR)
        return rc;
    rc = ResolvePath(pszTarget, true, &target);
    if (rc != NO_ERROR)
        return rc;
    if (source.components.empty() || target.components.empty())
        return ERROR_ACCESS_DENIED;

    // The names are resolved; the copy itself works in the two directories
    // opened here, by the names found on disk.
    auto openParent = [](const RESOLVED& path, FDREF* pDir) {
        const std::string& name = path.components.back();
        std::string dir = path.linuxPath.substr(0, path.linuxPath.size() - name.size());
        if (dir.size() > 1)
            dir.pop_back();
        const int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : FromErrno(errno, ERROR_PATH_NOT_FOUND);
        *pDir = std::make_shared<const FDHOLD>(fd);
        return NO_ERROR;
    };
    FDREF sourceDir, targetDir;
    if ((rc = openParent(source, &sourceDir)) != NO_ERROR || (rc = openParent(target, &targetDir)) != NO_ERROR)
        return rc;
    rc = CopyEntry(sourceDir, source.components.back(), targetDir, target.components.back(), option, nullptr,
                   nullptr);
    if (rc != NO_ERROR)
        return rc;
    std::string targetParent = target.linuxPath.substr(0, target.linuxPath.size() - target.components.back().size());
    if (targetParent.size() > 1)
        targetParent.pop_back();
    NoteNameAdded(targetParent, target.components.back());
    return NO_ERROR;
}
