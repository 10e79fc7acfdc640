// Translation of OS/2 paths to the Linux paths behind them.
//
// OS/2 names compare without regard to case, Linux names exactly. A path is
// tried exactly first; a component that does not exist exactly is matched
// without regard to ASCII case, and only a unique match counts, so a typed
// "c:\data\sub" finds "/data/Sub" but never picks one of "Sub" and "SUB".

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

#include "platform/filesys/filesys_p.h"

namespace filesys {
namespace {

std::string Fold(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Names of recently searched directories by their folded form. Copying
// many files into one directory asks for each new target name whether a
// case variant exists; a scan of the whole directory per file would make
// that quadratic. An index is used only while the directory's inode and
// modification time are those it was built at; our own changes update it.
// Where the kernel keeps coarse timestamps, a name another program adds in
// the same clock tick can be missed: a lookup then finds no case variant
// and a copy makes a second name beside it, never replacing another file.
struct NAMEINDEX {
    std::string dirPath;  // the path it was built for, to find it before a stat
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime = {};
    std::unordered_multimap<std::string, std::string> names;
};

std::mutex g_indexLock;
std::list<NAMEINDEX> g_indexes;  // most recently used first
constexpr std::size_t kMaxIndexes = 4;
constexpr std::size_t kMaxIndexedNames = 20000;

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Caller holds g_indexLock. Returns the valid index of the directory, or
// null when there is none.
NAMEINDEX* FindIndexLocked(const struct stat& st)
{
    for (auto it = g_indexes.begin(); it != g_indexes.end(); ++it) {
        if (it->dev == st.st_dev && it->ino == st.st_ino) {
            if (!SameTime(it->mtime, st.st_mtim)) {
                g_indexes.erase(it);
                return nullptr;
            }
            g_indexes.splice(g_indexes.begin(), g_indexes, it);
            return &g_indexes.front();
        }
    }
    return nullptr;
}

void NoteChange(const std::string& dirPath, const std::string& name, bool added)
{
    std::lock_guard guard(g_indexLock);
    if (g_indexes.empty())
        return;
    struct stat st;
    if (::stat(dirPath.c_str(), &st) != 0)
        return;
    for (auto it = g_indexes.begin(); it != g_indexes.end(); ++it) {
        if (it->dev != st.st_dev || it->ino != st.st_ino)
            continue;
        std::string key = Fold(name);
        auto range = it->names.equal_range(key);
        auto known = range.first;
        while (known != range.second && known->second != name)
            ++known;
        if (added && known == range.second)
            it->names.emplace(key, name);
        else if (!added && known != range.second)
            it->names.erase(known);
        it->mtime = st.st_mtim;
        return;
    }
}

// What a valid index of the directory says about name: 0 no such name, 1
// there (*pActual the name on disk, the exact one before a case variant),
// 2 several case variants and none exact, -1 no valid index.
int LookupNameIndex(const struct stat& dirStat, const std::string& name, std::string* pActual)
{
    std::lock_guard guard(g_indexLock);
    NAMEINDEX* index = FindIndexLocked(dirStat);
    if (!index)
        return -1;
    auto range = index->names.equal_range(Fold(name));
    if (range.first == range.second)
        return 0;
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == name) {
            *pActual = name;
            return 1;
        }
    }
    if (std::next(range.first) != range.second)
        return 2;
    *pActual = range.first->second;
    return 1;
}

// Whether an index was built for this path: only then is a look at the
// directory before the name worth it.
bool HasIndexFor(const std::string& dirPath)
{
    std::lock_guard guard(g_indexLock);
    for (const NAMEINDEX& index : g_indexes)
        if (index.dirPath == dirPath)
            return true;
    return false;
}

}  // namespace

std::string JoinLinux(const std::string& root, const std::vector<std::string>& components)
{
    std::size_t length = root.size();
    for (const std::string& name : components)
        length += name.size() + 1;
    std::string path;
    path.reserve(length);
    path = root;
    for (const std::string& name : components) {
        if (path.empty() || path.back() != '/')
            path += '/';
        path += name;
    }
    return path;
}

APIRET FindNameIgnoreCase(const std::string& dirPath, const std::string& name, std::string* pActual,
                          const struct stat* pDirStat)
{
    struct stat st;
    if (pDirStat)
        st = *pDirStat;
    else if (::stat(dirPath.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : FromErrno(errno, ERROR_PATH_NOT_FOUND);
    if (!S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    std::lock_guard guard(g_indexLock);
    NAMEINDEX* index = FindIndexLocked(st);
    if (!index) {
        int fd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return FromErrno(errno, ERROR_PATH_NOT_FOUND);
        // The names are read once: kept as an index for the next look-ups
        // while the directory is small, only compared where it is large (an
        // index of a million names would hold some 145 MB for the run).
        NAMEINDEX fresh;
        fresh.dirPath = dirPath;
        const std::string folded = Fold(name);
        std::vector<std::string> matches;
        std::size_t count = 0;
        APIRET rc = ::fstat(fd, &st) == 0 ? NO_ERROR : ERROR_PATH_NOT_FOUND;
        if (rc == NO_ERROR) {
            rc = VisitDirectoryNames(fd, [&](const char* entry) {
                if (std::strcmp(entry, ".") == 0 || std::strcmp(entry, "..") == 0)
                    return true;
                std::string key = Fold(entry);
                if (key == folded && matches.size() < 2)
                    matches.emplace_back(entry);
                if (++count <= kMaxIndexedNames)
                    fresh.names.emplace(std::move(key), entry);
                return true;
            });
        }
        ::close(fd);
        if (rc != NO_ERROR)
            return rc;
        if (count <= kMaxIndexedNames) {
            fresh.dev = st.st_dev;
            fresh.ino = st.st_ino;
            fresh.mtime = st.st_mtim;
            g_indexes.push_front(std::move(fresh));
            if (g_indexes.size() > kMaxIndexes)
                g_indexes.pop_back();
        }
        if (matches.empty())
            return ERROR_FILE_NOT_FOUND;
        if (matches.size() > 1)
            return ERROR_ACCESS_DENIED;
        *pActual = matches.front();
        return NO_ERROR;
    }
    auto range = index->names.equal_range(Fold(name));
    if (range.first == range.second)
        return ERROR_FILE_NOT_FOUND;
    if (std::next(range.first) != range.second)
        return ERROR_ACCESS_DENIED;
    *pActual = range.first->second;
    return NO_ERROR;
}

void NoteNameAdded(const std::string& dirPath, const std::string& name)
{
    NoteChange(dirPath, name, true);
}

void NoteNameRemoved(const std::string& dirPath, const std::string& name)
{
    NoteChange(dirPath, name, false);
}

APIRET ParseOs2Path(const std::string& os2Path, OS2PATH* pPath)
{
    if (os2Path.size() > MAX_PATH_BYTES)
        return ERROR_FILENAME_EXCED_RANGE;
    if (os2Path.empty())
        return ERROR_PATH_NOT_FOUND;
    // A NUL would end the Linux path early and name another file.
    if (os2Path.find('\0') != std::string::npos)
        return ERROR_INVALID_NAME;
    OS2PATH path;
    std::size_t pos = 0;
    bool absolute = false;
    if (os2Path.size() >= 2 && os2Path[1] == ':') {
        char letter = os2Path[0];
        if (letter >= 'a' && letter <= 'z')
            letter = char(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z')
            return ERROR_INVALID_DRIVE;
        path.drive = letter;
        pos = 2;
        // The program writes a drive root as "C:".
        absolute = os2Path.size() == 2 || IsSeparator(os2Path[2]);
    } else {
        path.drive = CurrentDriveLetter();
        absolute = IsSeparator(os2Path[0]);
    }
    if (!absolute)
        path.components = CurrentDirComponents(path.drive);
    while (pos < os2Path.size()) {
        std::size_t end = pos;
        while (end < os2Path.size() && !IsSeparator(os2Path[end]))
            ++end;
        const std::string_view name(os2Path.data() + pos, end - pos);
        if (name == "..") {
            if (!path.components.empty())
                path.components.pop_back();
        } else if (!name.empty() && name != ".") {
            path.components.emplace_back(name);
        }
        pos = end + 1;
    }
    *pPath = std::move(path);
    return NO_ERROR;
}

namespace {

// The Linux path of a parsed path as written: drive, components and path
// filled in, nothing looked at yet.
APIRET PlaceOnDrive(OS2PATH path, RESOLVED* pOut, std::string* pRoot)
{
    pOut->drive = path.drive;
    *pRoot = DriveRoot(path.drive);
    if (pRoot->empty())
        return ERROR_INVALID_DRIVE;
    pOut->components = std::move(path.components);
    pOut->linuxPath = JoinLinux(*pRoot, pOut->components);
    return pOut->linuxPath.size() > MAX_PATH_BYTES ? ERROR_FILENAME_EXCED_RANGE : NO_ERROR;
}

}  // namespace

APIRET ResolveParsed(OS2PATH path, bool allowMissingLast, RESOLVED* pOut)
{
    RESOLVED out;
    std::string root;
    if (APIRET rc = PlaceOnDrive(std::move(path), &out, &root); rc != NO_ERROR)
        return rc;
    // A copy into one directory asks for one new name after another. Where
    // the parent has a valid name index, one look at the parent tells
    // whether the name or a case variant is there, and the failing lookup
    // of the new name, which walks the whole path once more, is spared.
    if (allowMissingLast && !out.components.empty()) {
        const std::string name = out.components.back();
        std::string parent = out.linuxPath.substr(0, out.linuxPath.size() - name.size());
        if (parent.size() > 1)
            parent.pop_back();
        struct stat parentStat;
        std::string actual;
        const int known = HasIndexFor(parent) && ::stat(parent.c_str(), &parentStat) == 0 && S_ISDIR(parentStat.st_mode)
            ? LookupNameIndex(parentStat, name, &actual) : -1;
        if (known == 0) {
            out.lastExists = false;
            *pOut = std::move(out);
            return NO_ERROR;
        }
        if (known == 2)
            return ERROR_ACCESS_DENIED;  // the name does not say which one is meant
        if (known == 1) {
            std::string linuxPath = JoinLinux(parent, {actual});
            if (::lstat(linuxPath.c_str(), &out.st) == 0) {
                out.components.back() = actual;
                out.linuxPath = std::move(linuxPath);
                out.lastExists = true;
                *pOut = std::move(out);
                return NO_ERROR;
            }
            // Gone meanwhile: the full resolution below decides.
        }
    }
    // A drive's root may be mapped through a link; it is the drive itself.
    const int found = out.components.empty() ? ::stat(out.linuxPath.c_str(), &out.st)
                                             : ::lstat(out.linuxPath.c_str(), &out.st);
    if (found == 0) {
        out.lastExists = true;
        *pOut = std::move(out);
        return NO_ERROR;
    }
    const int exactErr = errno;
    if (exactErr == ENAMETOOLONG)
        return ERROR_FILENAME_EXCED_RANGE;
    if (out.components.empty())
        return ERROR_PATH_NOT_FOUND;  // the drive's root itself is missing

    // Mostly only the last name differs (or is new): when the parent exists
    // as written, start there instead of at the root.
    std::size_t first = 0;
    std::string dir = root;
    struct stat parentStat;
    if (exactErr == ENOENT && out.components.size() > 1) {
        std::string parent = out.linuxPath.substr(0, out.linuxPath.size() - out.components.back().size() - 1);
        if (::stat(parent.c_str(), &parentStat) == 0 && S_ISDIR(parentStat.st_mode)) {
            first = out.components.size() - 1;
            dir = std::move(parent);
        }
    }
    for (std::size_t i = first; i < out.components.size(); ++i) {
        const bool last = i + 1 == out.components.size();
        std::string& name = out.components[i];
        std::string candidate = JoinLinux(dir, {name});
        // Started at the parent: the exact look at the whole path has
        // already failed for this last name.
        int err = 0;
        if (first > 0 && i == first)
            err = ENOENT;
        else if (::lstat(candidate.c_str(), &out.st) != 0)
            err = errno;
        if (err != 0) {
            if (err != ENOENT)
                return err == ENOTDIR ? ERROR_PATH_NOT_FOUND : FromErrno(err, ERROR_PATH_NOT_FOUND);
            std::string actual;
            // The parent was just looked at: its stat validates the name index.
            APIRET rc = FindNameIgnoreCase(dir, name, &actual, first > 0 && i == first ? &parentStat : nullptr);
            if (rc == NO_ERROR) {
                name = actual;
                candidate = JoinLinux(dir, {name});
                if (::lstat(candidate.c_str(), &out.st) != 0)
                    return last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;  // gone meanwhile
            } else if (rc == ERROR_FILE_NOT_FOUND && last) {
                if (!allowMissingLast)
                    return ERROR_FILE_NOT_FOUND;
                out.linuxPath = candidate;
                out.lastExists = false;
                out.st = {};
                *pOut = std::move(out);
                return NO_ERROR;
            } else if (rc == ERROR_FILE_NOT_FOUND || !last) {
                return ERROR_PATH_NOT_FOUND;
            } else {
                return rc;
            }
        }
        dir = std::move(candidate);
    }
    out.linuxPath = dir;
    out.lastExists = true;
    *pOut = std::move(out);
    return NO_ERROR;
}

APIRET ResolveExact(const std::string& os2Path, RESOLVED* pOut)
{
    OS2PATH path;
    APIRET rc = ParseOs2Path(os2Path, &path);
    if (rc != NO_ERROR)
        return rc;
    RESOLVED out;
    std::string root;
    if (APIRET rc2 = PlaceOnDrive(std::move(path), &out, &root); rc2 != NO_ERROR)
        return rc2;
    // A drive's root may be mapped through a link; it is the drive itself.
    const int found = out.components.empty() ? ::stat(out.linuxPath.c_str(), &out.st)
                                             : ::lstat(out.linuxPath.c_str(), &out.st);
    if (found != 0)
        return errno == ENAMETOOLONG ? ERROR_FILENAME_EXCED_RANGE
             : out.components.empty() ? ERROR_PATH_NOT_FOUND : FromErrno(errno, ERROR_FILE_NOT_FOUND);
    out.lastExists = true;
    *pOut = std::move(out);
    return NO_ERROR;
}

APIRET ResolvePath(const std::string& os2Path, bool allowMissingLast, RESOLVED* pOut)
{
    OS2PATH path;
    APIRET rc = ParseOs2Path(os2Path, &path);
    return rc != NO_ERROR ? rc : ResolveParsed(std::move(path), allowMissingLast, pOut);
}

namespace {
thread_local int t_lastFileError = 0;
}  // namespace

void NoteFileError(int err)
{
    t_lastFileError = err;
}

APIRET FromErrno(int err, APIRET fallback)
{
    NoteFileError(err);
    switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOMEDIUM:
    case ENODEV: return ERROR_NOT_READY;
    case ENOTSUP: return ERROR_EAS_NOT_SUPPORTED;
    default: return fallback;
    }
}

}  // namespace filesys

using namespace filesys;

void ClearFileError()
{
    t_lastFileError = 0;
}

int LastFileError()
{
    return t_lastFileError;
}

std::string FileErrorText(int err)
{
    if (err == 0)
        return {};
    char buffer[256];
    // The GNU strerror_r: thread-safe, and it may return a text of its own.
    return ::strerror_r(err, buffer, sizeof buffer);
}

APIRET DosToLinuxPath(const std::string& os2Path, std::string* pLinux)
{
    pLinux->clear();
    RESOLVED path;
    APIRET rc = ResolvePath(os2Path, true, &path);
    if (rc == NO_ERROR)
        *pLinux = path.linuxPath;
    return rc;
}
