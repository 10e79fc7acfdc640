// DosCopy: one regular file (or symbolic link) onto a target path.
//
// The copy goes into a temporary file in the target's directory, which is
// renamed over the target only when every byte is written and the file is
// closed: a failure at any point leaves an existing target whole and no
// partial file behind.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/filesys/faultinject.h"
#include "platform/filesys/filesys_p.h"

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
    return err == ENOSPC || err == EDQUOT ? ERROR_DISK_FULL : FromErrno(err, ERROR_WRITE_FAULT);
}

APIRET ReadError(int err)
{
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

APIRET CopyData(int in, int out, const FAULT& readFault, const FAULT& writeFault)
{
    // copy_file_range lets the kernel (and reflinks) do the work; file
    // systems and kernels that refuse it get the plain loop.
    bool kernelCopy = true;
    std::uint64_t done = 0;
    std::vector<char> buffer;
    for (;;) {
        APIRET rc = NO_ERROR;
        std::size_t want = LimitForFaults(std::size_t(1) << 30, done, readFault, writeFault, &rc);
        if (rc != NO_ERROR)
            return rc;
        if (kernelCopy) {
            ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && done == 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF)) {
                kernelCopy = false;
                continue;
            }
            if (n < 0)
                return WriteError(errno);
            if (n == 0) {
                // Some file systems report no data through copy_file_range
                // for files whose size they do not know; read them plainly.
                if (done != 0)
                    return NO_ERROR;
                kernelCopy = false;
                continue;
            }
            done += std::uint64_t(n);
            continue;
        }
        if (buffer.empty())
            buffer.resize(std::size_t(1) << 20);
        ssize_t n = ::read(in, buffer.data(), std::min(want, buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadError(errno);
        if (n == 0)
            return NO_ERROR;
        for (ssize_t written = 0; written < n;) {
            ssize_t w = ::write(out, buffer.data() + written, std::size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return WriteError(errno);
            written += w;
        }
        done += std::uint64_t(n);
    }
}

// Copies the user extended attributes; where the target cannot hold them
// they are dropped when the caller allows it (DCPY_FAILEAS), else the copy
// fails.
APIRET CopyUserXattrs(int in, int out, ULONG option)
{
    ssize_t length = ::flistxattr(in, nullptr, 0);
    if (length <= 0)
        return NO_ERROR;
    std::vector<char> names(std::size_t(length) + 1);
    length = ::flistxattr(in, names.data(), names.size());
    if (length <= 0)
        return NO_ERROR;
    std::vector<char> value;
    for (ssize_t pos = 0; pos < length;) {
        const char* name = names.data() + pos;
        pos += ssize_t(std::strlen(name)) + 1;
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        ssize_t size = ::fgetxattr(in, name, nullptr, 0);
        if (size < 0)
            continue;
        value.resize(std::size_t(size) + 1);
        size = ::fgetxattr(in, name, value.data(), value.size());
        if (size < 0)
            continue;
        if (::fsetxattr(out, name, value.data(), std::size_t(size), 0) != 0) {
            if (errno == ENOSPC || errno == EDQUOT)
                return ERROR_DISK_FULL;
            if (option & DCPY_FAILEAS)
                return NO_ERROR;
            return ERROR_EAS_NOT_SUPPORTED;
        }
    }
    return NO_ERROR;
}

std::string TempName()
{
    static std::atomic<unsigned> counter{0};
    static const int pid = int(::getpid());  // clashes are retried anyway
    char name[64];
    std::snprintf(name, sizeof name, ".dorvant-copy-%d-%u-%lx", pid, counter++,
                  static_cast<unsigned long>(std::time(nullptr)));
    return name;
}

}  // namespace
}  // namespace filesys

using namespace filesys;

void DosInjectWriteFault(int err, std::uint64_t afterBytes)
{
    std::lock_guard guard(g_faultLock);
    g_writeFault = {true, err, afterBytes};
}

void DosInjectReadFault(int err, std::uint64_t afterBytes)
{
    std::lock_guard guard(g_faultLock);
    g_readFault = {true, err, afterBytes};
}

void DosClearInjectedFaults()
{
    std::lock_guard guard(g_faultLock);
    g_writeFault = {};
    g_readFault = {};
}

APIRET DosCopy(const std::string& pszSource, const std::string& pszTarget, ULONG option)
{
    FAULT readFault, writeFault;
    {
        std::lock_guard guard(g_faultLock);
        std::swap(readFault, g_readFault);
        std::swap(writeFault, g_writeFault);
    }
    // Appending is not offered: the program replaces whole files only.
    if (option & ~(DCPY_EXISTING | DCPY_FAILEAS))
        return ERROR_INVALID_PARAMETER;

    RESOLVED source, target;
    APIRET rc = ResolvePath(pszSource, false, &source);
    if (rc != NO_ERROR)
        return rc;
    rc = ResolvePath(pszTarget, true, &target);
    if (rc != NO_ERROR)
        return rc;
    if (target.components.empty())
        return ERROR_ACCESS_DENIED;

    const struct stat& src = source.st;
    // Only regular files are copied by content: a FIFO, socket or device
    // would block or read forever, so it is never opened.
    if (!S_ISREG(src.st_mode) && !S_ISLNK(src.st_mode))
        return ERROR_ACCESS_DENIED;

    const bool targetExists = target.lastExists;
    const struct stat& dst = target.st;
    if (targetExists) {
        // Compare device and inode, not names: a hard link, a case variant
        // or a path through a linked directory reaches the same file, and
        // replacing it would destroy the only copy of the data.
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)
            return ERROR_ACCESS_DENIED;
        struct stat reached;
        if (S_ISLNK(src.st_mode) && ::stat(source.linuxPath.c_str(), &reached) == 0 &&
            reached.st_dev == dst.st_dev && reached.st_ino == dst.st_ino)
            return ERROR_ACCESS_DENIED;  // the link would replace what it points to
        if (S_ISDIR(dst.st_mode) || !(option & DCPY_EXISTING))
            return ERROR_ACCESS_DENIED;
        if (!S_ISLNK(dst.st_mode) && !(dst.st_mode & S_IWUSR))
            return ERROR_ACCESS_DENIED;  // read-only, whatever root may do
    }

    const std::string& targetName = target.components.back();
    std::string targetDir = target.linuxPath.substr(0, target.linuxPath.size() - targetName.size());
    if (targetDir.size() > 1)
        targetDir.pop_back();
    FileDescriptor dir(::open(targetDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return errno == ENOENT ? ERROR_PATH_NOT_FOUND : FromErrno(errno, ERROR_PATH_NOT_FOUND);

    std::string temp;
    if (S_ISLNK(src.st_mode)) {
        // A link is copied as a link: what it points to is not touched.
        std::vector<char> text(std::size_t(src.st_size > 0 ? src.st_size : 255) + 1);
        ssize_t length = ::readlink(source.linuxPath.c_str(), text.data(), text.size());
        if (length < 0 || std::size_t(length) >= text.size())
            return ERROR_ACCESS_DENIED;
        std::string linkText(text.data(), std::size_t(length));
        for (int attempt = 0;; ++attempt) {
            temp = TempName();
            if (::symlinkat(linkText.c_str(), dir.get(), temp.c_str()) == 0)
                break;
            if (errno != EEXIST || attempt > 100)
                return WriteError(errno);
        }
        const timespec times[2] = {src.st_atim, src.st_mtim};
        (void)::utimensat(dir.get(), temp.c_str(), times, AT_SYMLINK_NOFOLLOW);
    } else {
        FileDescriptor in(::open(source.linuxPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (in.get() < 0)
            return FromErrno(errno, ERROR_ACCESS_DENIED);
        struct stat opened;
        if (::fstat(in.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != src.st_dev ||
            opened.st_ino != src.st_ino)
            return ERROR_ACCESS_DENIED;  // replaced between the look and the open
        FileDescriptor out;
        for (int attempt = 0;; ++attempt) {
            temp = TempName();
            out.reset(::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (out.get() >= 0)
                break;
            if (errno != EEXIST || attempt > 100)
                return WriteError(errno);
        }
        rc = CopyData(in.get(), out.get(), readFault, writeFault);
        if (rc == NO_ERROR)
            rc = CopyUserXattrs(in.get(), out.get(), option);
        if (rc == NO_ERROR && ::fchmod(out.get(), opened.st_mode & 0777) != 0)
            rc = WriteError(errno);
        const timespec times[2] = {opened.st_atim, opened.st_mtim};
        if (rc == NO_ERROR && ::futimens(out.get(), times) != 0)
            rc = WriteError(errno);
        if (out.close() != 0 && rc == NO_ERROR)
            rc = WriteError(errno);
        if (rc != NO_ERROR) {
            ::unlinkat(dir.get(), temp.c_str(), 0);
            return rc;
        }
    }

    int renamed;
    if (targetExists) {
        renamed = ::renameat(dir.get(), temp.c_str(), dir.get(), targetName.c_str());
    } else {
        // Without DCPY_EXISTING a file that appeared meanwhile is kept.
        renamed = ::renameat2(dir.get(), temp.c_str(), dir.get(), targetName.c_str(),
                              (option & DCPY_EXISTING) ? 0 : RENAME_NOREPLACE);
    }
    if (renamed != 0) {
        const int err = errno;
        ::unlinkat(dir.get(), temp.c_str(), 0);
        return err == EEXIST ? ERROR_ACCESS_DENIED : WriteError(err);
    }
    NoteNameAdded(targetDir, targetName);
    return NO_ERROR;
}
