// Identity of files by device and inode: whether two paths reach the same
// directory, and whether a path lies inside a directory. Names can not
// answer either: a case variant, a linked directory or a bind mount reaches
// the same directory under another name.

#include <sys/stat.h>

#include <cstdlib>

#include "platform/filesys/filesys_p.h"

using namespace filesys;

namespace {

// The directory an OS/2 path names, a link followed to its target.
bool StatDirectory(const std::string& os2Path, struct stat* pSt)
{
    RESOLVED resolved;
    return ResolvePath(os2Path, false, &resolved) == NO_ERROR && ::stat(resolved.linuxPath.c_str(), pSt) == 0
           && S_ISDIR(pSt->st_mode);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string LinuxParent(const std::string& linuxPath)
{
    const std::size_t slash = linuxPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : linuxPath.substr(0, slash);
}

}  // namespace

bool DosSameDirectory(const std::string& pszA, const std::string& pszB)
{
    struct stat a, b;
    return StatDirectory(pszA, &a) && StatDirectory(pszB, &b) && SameFile(a, b);
}

bool DosIsInsideDirectory(const std::string& pszPath, const std::string& pszDir)
{
    struct stat dir;
    if (!StatDirectory(pszDir, &dir))
        return false;
    OS2PATH path;
    if (ParseOs2Path(pszPath, &path) != NO_ERROR)
        return false;
    // Levels that do not exist yet are dropped: whatever is made there lies
    // where their nearest existing ancestor lies.
    RESOLVED existing;
    while (ResolveParsed(path, false, &existing) != NO_ERROR) {
        if (path.components.empty())
            return false;
        path.components.pop_back();
    }
    // Every link on the way resolved, the parents of the path are the ones
    // on disk, so walking up meets the directory wherever the written path
    // went through.
    std::string physical = existing.linuxPath;
    char* real = ::realpath(physical.c_str(), nullptr);
    while (!real) {
        // A dangling link is no directory: the directory holding it decides.
        if (physical == "/")
            return false;
        physical = LinuxParent(physical);
        real = ::realpath(physical.c_str(), nullptr);
    }
    std::string p = real;
    std::free(real);
    for (;; p = LinuxParent(p)) {
        struct stat st;
        if (::stat(p.c_str(), &st) == 0 && SameFile(st, dir))
            return true;
        if (p == "/")
            return false;
    }
}
