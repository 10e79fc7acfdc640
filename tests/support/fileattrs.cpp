/*
 * Reads and makes the file features a copy test compares, by direct system calls. A failed call
 * shows in the result: an attribute that can't be read is left out, and a file that can't be
 * completed gives false. A process with no second group gives 0.
 */
#include "tests/support/fileattrs.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>

std::map<std::string, std::string> UserXattrs(const std::string& path)
{
    std::map<std::string, std::string> result;
    std::vector<char> names(65536);
    const ssize_t length = ::llistxattr(path.c_str(), names.data(), names.size());
    std::vector<char> value(65536);
    // llistxattr packs the names as NUL-ended strings, so "user.a" moves pos on by 7; a length of
    // -1 skips the loop.
    for (ssize_t pos = 0; pos < length; pos += ssize_t(std::strlen(names.data() + pos)) + 1) {
        const char* name = names.data() + pos;
        const ssize_t size = ::lgetxattr(path.c_str(), name, value.data(), value.size());
        if (std::strncmp(name, "user.", 5) == 0 && size >= 0)
            result[name] = std::string(value.data(), std::size_t(size));
    }
    return result;
}

bool CreateSparseFile(const std::string& path, off_t size, const std::vector<off_t>& dataOffsets)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, size) == 0;
    const std::string block(4096, 'd');
    for (off_t offset : dataOffsets)
        ok = ok && ::pwrite(fd, block.data(), block.size(), offset) == ssize_t(block.size());
    // close comes first so that it runs even after a failed write.
    return ::close(fd) == 0 && ok;
}

gid_t OtherGroupOfProcess()
{
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i) {
        if (groups[i] != ::getegid())
            return groups[i];
    }
    return 0;
}
