// Descriptors of single entries, and their names in /proc: the ways every
// change of an entry reaches the entry itself.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/filesys/filesys_p.h"

namespace filesys {

std::string FdPath(int dirFd, const std::string& name)
{
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", dirFd);
    return name.empty() ? std::string(proc) : std::string(proc) + '/' + name;
}

APIRET OpenEntry(int dirFd, const std::string& name, int* pFd, struct stat* pSt)
{
    *pFd = ::openat(dirFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (*pFd < 0)
        return FromErrno(errno, ERROR_FILE_NOT_FOUND);
    if (::fstat(*pFd, pSt) == 0)
        return NO_ERROR;
    const int err = errno;
    ::close(*pFd);
    *pFd = -1;
    return FromErrno(err, ERROR_FILE_NOT_FOUND);
}

}  // namespace filesys
