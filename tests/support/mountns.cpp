/*
 * Gives a test mounts that stay in its own namespace and end with a scope.
 * EnterPrivateMountNamespace comes first, since it supplies the right to mount and cuts
 * propagation to the namespace left behind. In ScopedTmpfs a non-empty path_ means mounted, which
 * the destructor and both ways of unmounting go by.
 */
#include "tests/support/mountns.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool WriteProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

}  // namespace

std::string EnterPrivateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        // Read before the second unshare, since in a new user namespace both ids show as the
        // overflow id until the maps are written.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("unshare: ") + std::strerror(errno);
        // The kernel refuses gid_map from an unprivileged process until setgroups is denied, so
        // this order matters.
        if (!WriteProcFile("/proc/self/setgroups", "deny")
            || !WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1")
            || !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return std::string("user namespace map: ") + std::strerror(errno);
    }
    // Mounts made here must not reach the namespace the test came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
    return {};
}

ScopedTmpfs::ScopedTmpfs(const std::string& directory, const char* type)
{
    const bool tmpfs = std::strcmp(type, "tmpfs") == 0;
    if (::mount("dorvant-test", directory.c_str(), type, 0, tmpfs ? "size=1m" : nullptr) == 0)
        path_ = directory;
    else
        error_ = std::strerror(errno);
}

ScopedTmpfs::~ScopedTmpfs()
{
    if (!path_.empty())
        ::umount2(path_.c_str(), MNT_DETACH);
}

bool ScopedTmpfs::unmount()
{
    if (path_.empty())
        return true;
    // On failure path_ stays set, so the destructor still tries a lazy unmount.
    if (::umount2(path_.c_str(), 0) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    path_.clear();
    return true;
}

bool ScopedTmpfs::detach()
{
    if (path_.empty())
        return true;
    if (::umount2(path_.c_str(), MNT_DETACH) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    path_.clear();
    return true;
}
