// The profile's file: read whole up to its limit, written through the
// safe-new-file routine beneath its held directory; and profiles found in
// the start directory, judged as ssh judges its files.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/doswrite.h"
#include "platform/profile/prf.h"
#include "platform/profile/prf_p.h"
#include "platform/profile/sha256.h"

using prf::IsEmpty;
using prf::NewProfile;
using prf::Serialize;

PRFPLACE::~PRFPLACE()
{
    if (dirFd >= 0)
        ::close(dirFd);
}

namespace {

// A descriptor closed when it goes out of scope.
struct FD {
    explicit FD(int f) : fd(f) {}
    ~FD()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FD(const FD&) = delete;
    FD& operator=(const FD&) = delete;
    int fd;
};

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads the open file whole, unless it is larger than MAX_PROFILE_BYTES: a
// size that fstat does not tell (or that grows meanwhile) still stops the
// read one byte past the limit.
PRFTRUST ReadBounded(int fd, const struct stat& st, std::string* pText)
{
    if (std::uint64_t(st.st_size) > MAX_PROFILE_BYTES)
        return PRFTRUST_TOO_LARGE;
    pText->clear();
    pText->reserve(std::size_t(st.st_size));
    char buf[65536];
    for (;;) {
        const std::size_t room = MAX_PROFILE_BYTES + 1 - pText->size();
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, room));
        if (n == 0)
            return PRFTRUST_OWN;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return PRFTRUST_UNREADABLE;
        }
        pText->append(buf, std::size_t(n));
        if (pText->size() > MAX_PROFILE_BYTES)
            return PRFTRUST_TOO_LARGE;
    }
}

PRFTRUST OpenError(int err)
{
    switch (err) {
    case ENOENT: return PRFTRUST_MISSING;
    case ELOOP: return PRFTRUST_LINK;
    case ENXIO:
    case ENODEV:
    case EOPNOTSUPP: return PRFTRUST_NOT_FILE;
    default: return PRFTRUST_UNREADABLE;
    }
}

// Opens name beneath the directory without following a link and without
// waiting on a FIFO. What is no regular file is turned away before it is
// opened (opening a device may act on it), and again by the descriptor.
PRFTRUST OpenFileAt(int dirFd, const std::string& name, int* pFd, struct stat* pSt)
{
    struct stat before;
    if (::fstatat(dirFd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0)
        return OpenError(errno);
    if (S_ISLNK(before.st_mode))
        return PRFTRUST_LINK;
    if (!S_ISREG(before.st_mode))
        return PRFTRUST_NOT_FILE;
    *pFd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (*pFd < 0)
        return OpenError(errno);
    if (::fstat(*pFd, pSt) != 0 || !S_ISREG(pSt->st_mode)) {
        ::close(*pFd);
        *pFd = -1;
        return PRFTRUST_NOT_FILE;
    }
    return PRFTRUST_OWN;
}

// Reads the profile at its place; a file that is not there is an empty
// profile, a directory not made yet too.
HINI ReadProfileAt(const HPRFPLACE& place, PRFTRUST* pWhy)
{
    PRFTRUST why = PRFTRUST_OWN;
    HINI hini = nullptr;
    if (place->dirFd < 0) {
        hini = NewProfile(place, nullptr);
    } else {
        int fd = -1;
        struct stat st;
        why = OpenFileAt(place->dirFd, place->name, &fd, &st);
        FD guard(fd);
        std::string text;
        if (why == PRFTRUST_OWN)
            why = ReadBounded(fd, st, &text);
        if (why == PRFTRUST_MISSING) {
            why = PRFTRUST_OWN;
            hini = NewProfile(place, nullptr);
        } else if (why == PRFTRUST_OWN) {
            hini = NewProfile(place, &text);
        }
    }
    if (pWhy)
        *pWhy = why;
    return hini;
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the directories missing on the way to dir, each readable by the
// user alone (the desktop's rule for configuration directories).
bool MakeDirs(const std::string& dir)
{
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string prefix = dir.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

int HoldDirectory(const std::string& dir)
{
    return ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool EnsureDirectory(PRFPLACE* place)
{
    if (place->dirFd >= 0)
        return true;
    if (!place->fMakeDirs || !MakeDirs(place->dirPath))
        return false;
    place->dirFd = HoldDirectory(place->dirPath);
    return place->dirFd >= 0;
}

// The process id in the name ".DORVANT.INI.new<pid>-<n>" that earlier saves
// of the profile gave their temporary file; 0 for any other name.
long EarlierTempPid(const std::string& name, const std::string& profileName)
{
    const std::string prefix = "." + profileName + ".new";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    long pid = 0;
    std::size_t i = prefix.size();
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 1L << 30; ++i)
        pid = pid * 10 + (name[i] - '0');
    if (i == prefix.size() || i >= name.size() || name[i] != '-' || i + 1 == name.size())
        return 0;
    for (std::size_t j = i + 1; j < name.size(); ++j) {
        if (name[j] < '0' || name[j] > '9')
            return 0;
    }
    return pid;
}

// Every write of a profile goes here: the data becomes the file only once it
// is whole, through the one safe-new-file routine, beneath the held
// directory. A link in the file's place is refused: renaming over it would
// be safe, but the profile the user has is not the one that would be
// written. The new file keeps the old one's mode and owner (a profile of
// 0600 stays unreadable to others).
bool ReplaceFileAt(PRFPLACE* place, const std::string& data)
{
    if (!EnsureDirectory(place))
        return false;
    const std::string profileName = place->name;
    RemoveStaleTemporaries(place->dirFd, [&](const std::string& name) { return EarlierTempPid(name, profileName); });
    struct stat old;
    const bool existed = ::fstatat(place->dirFd, place->name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && S_ISLNK(old.st_mode))
        return false;
    HNEWFILE hf = nullptr;
    if (OpenNewFileAt(place->dirFd, place->name, DCPY_EXISTING | NEWFILE_DURABLE,
                      existed && S_ISREG(old.st_mode) ? &old : nullptr, &hf)
        != NO_ERROR)
        return false;
    APIRET rc = NO_ERROR;
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    for (std::size_t done = 0; rc == NO_ERROR && done < data.size(); done += kPiece)
        rc = DosWriteNewFile(hf, data.data() + done, ULONG(std::min(kPiece, data.size() - done)));
    const APIRET closed = DosCloseNewFile(hf, rc == NO_ERROR);
    return rc == NO_ERROR && closed == NO_ERROR;
}

// Removes the profile that was emptied, on the terms of a delete: a
// read-only file stays (the kernel would let root remove it), and so does a
// link.
bool RemoveFileAt(const PRFPLACE* place)
{
    if (place->dirFd < 0)
        return true;
    struct stat st;
    if (::fstatat(place->dirFd, place->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))
        return false;
    return ::unlinkat(place->dirFd, place->name.c_str(), 0) == 0 || errno == ENOENT;
}

bool IsDrivePath(const std::string& p)
{
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

bool LinuxPathOf(const std::string& os2Path, std::string* pLinux)
{
    if (os2Path.empty() || os2Path.find('\0') != std::string::npos)
        return false;
    if (!IsDrivePath(os2Path)) {
        *pLinux = os2Path;
        return true;
    }
    // "C:\\DORVANT.INI" (the root directory's form) names C:\DORVANT.INI.
    std::string collapsed;
    for (char c : os2Path) {
        if (c == '\\' && !collapsed.empty() && collapsed.back() == '\\')
            continue;
        collapsed += c;
    }
    return DosToLinuxPath(collapsed, pLinux) == NO_ERROR && !pLinux->empty();
}

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    std::string dir = home && home[0] == '/' ? home : "";
    if (dir.empty()) {
        if (const struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
            dir = pw->pw_dir;
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// ssh's rule for the directories of a file it trusts: each one, from the
// file's own up to the home directory (or / for a file outside it), is owned
// by the user or root and writable by neither group nor others. A writable
// directory anywhere on the way lets another user swap what lies below it.
// The walk goes up through ".." from the held directory, so it judges the
// directories that hold it now, not those a path named a moment ago; dir is
// its path, for naming the one refused.
PRFTRUST JudgeDirectories(int dirFd, std::string dir, std::string* pWhere)
{
    const uid_t uid = ::geteuid();
    struct stat home;
    const std::string homeDir = HomeDirectory();
    const bool haveHome = !homeDir.empty() && ::stat(homeDir.c_str(), &home) == 0;
    FD current(::openat(dirFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (bool first = true;; first = false) {
        struct stat st;
        if (current.fd < 0 || ::fstat(current.fd, &st) != 0) {
            *pWhere = dir;
            return first ? PRFTRUST_MISSING : PRFTRUST_ABOVE_UNSEEN;
        }
        if (st.st_uid != uid && st.st_uid != 0) {
            *pWhere = dir;
            return first ? PRFTRUST_DIR_OTHER_OWNER : PRFTRUST_ABOVE_OTHER_OWNER;
        }
        if (st.st_mode & (S_IWGRP | S_IWOTH)) {
            *pWhere = dir;
            return first ? PRFTRUST_DIR_WRITABLE : PRFTRUST_ABOVE_WRITABLE;
        }
        if (haveHome && SameFile(st, home))
            return PRFTRUST_OWN;
        FD parent(::openat(current.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat up;
        if (parent.fd >= 0 && ::fstat(parent.fd, &up) == 0 && SameFile(up, st))
            return PRFTRUST_OWN;  // the root
        std::swap(current.fd, parent.fd);
        dir = DirectoryOf(dir);
    }
}

// The working directory as the kernel names it (no link on the way).
std::string WorkingDirectory()
{
    std::vector<char> buf(PATH_MAX);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return ".";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

}  // namespace

// ---------------------------------------------------------------- services

HINI OpenProfile(const std::string& pszFileName, PRFTRUST* pWhy)
{
    PRFTRUST why = PRFTRUST_MISSING;
    if (!pWhy)
        pWhy = &why;
    std::string path;
    if (!LinuxPathOf(pszFileName, &path)) {
        *pWhy = PRFTRUST_MISSING;
        return nullptr;
    }
    // A link is followed here, once: the profile is what it points to, and
    // is written there.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    auto place = std::make_shared<PRFPLACE>();
    place->dirPath = DirectoryOf(path);
    place->name = BaseOf(path);
    place->fMakeDirs = !IsDrivePath(pszFileName) && pszFileName.front() == '/';
    place->dirFd = HoldDirectory(place->dirPath);
    if (place->dirFd < 0 && errno != ENOENT) {
        *pWhy = errno == ENOTDIR ? PRFTRUST_NOT_FILE : PRFTRUST_UNREADABLE;
        return nullptr;
    }
    return ReadProfileAt(place, pWhy);
}

HINI PrfOpenProfile(HAB, const std::string& pszFileName)
{
    return OpenProfile(pszFileName, nullptr);
}

BOOL CloseProfile(HINI hini, std::string* pDigest)
{
    if (!hini)
        return false;
    bool ok = true;
    std::string digest = hini->digest;
    if (hini->fChanged) {
        if (IsEmpty(hini)) {
            ok = RemoveFileAt(hini->place.get());
            digest.clear();
        } else {
            const std::string data = Serialize(hini);
            ok = ReplaceFileAt(hini->place.get(), data);
            digest = Sha256Hex(data);
        }
    }
    if (pDigest)
        *pDigest = ok ? digest : hini->digest;
    delete hini;
    return ok;
}

BOOL PrfCloseProfile(HINI hini)
{
    return CloseProfile(hini, nullptr);
}

std::string QueryUserDirectory(const char* xdgVariable, const char* belowHome)
{
    std::string dir;
    if (const char* xdg = std::getenv(xdgVariable); xdg && xdg[0] == '/') {
        dir = xdg;
    } else {
        dir = HomeDirectory();
        if (dir.empty())
            return {};
        if (dir != "/")
            dir += '/';
        dir += belowHome;
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string PrfQueryUserProfile(const std::string& szDirectory, const std::string& szFile)
{
    const std::string config = QueryUserDirectory("XDG_CONFIG_HOME", ".config");
    return config.empty() ? std::string() : config + "/" + szDirectory + "/" + szFile;
}

// ---------------------------------------------------------------- found profiles

PRFFOUND FindStartProfile(const std::string& pszFileName)
{
    PRFFOUND found;
    std::string text;
    if (!LinuxPathOf(pszFileName, &text))
        return found;
    const std::string cwd = WorkingDirectory();
    const std::string name = BaseOf(IsDrivePath(pszFileName) ? pszFileName.substr(pszFileName.rfind('\\') + 1) : text);
    found.linuxPath = !text.empty() && text.front() == '/' ? text : cwd + (cwd == "/" ? "" : "/") + name;
    if (name.empty() || name == "." || name == "..")
        return found;

    // Where the working directory lies on a drive it is the drive's
    // current directory, and it is held as itself: its name may lead
    // elsewhere by now. Outside every drive the run starts in the current
    // drive's directory, which only the path names.
    std::string os2;
    const bool onDrive = DosFromLinuxPath(cwd, &os2) == NO_ERROR;
    auto place = std::make_shared<PRFPLACE>();
    place->name = name;
    place->dirFd = HoldDirectory(onDrive ? "." : DirectoryOf(text));
    if (place->dirFd < 0)
        return found;
    place->dirPath = onDrive ? cwd : DirectoryOf(found.linuxPath);
    if (!onDrive) {
        if (char* real = ::realpath(place->dirPath.c_str(), nullptr)) {
            place->dirPath = real;
            std::free(real);
        }
    }

    // The file's kind first, without opening it; then the directories, so
    // that nothing in a directory others may change is opened at all; then
    // the file itself by its descriptor, which is the one read.
    struct stat st;
    if (::fstatat(place->dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        found.trust = errno == ENOENT ? PRFTRUST_MISSING : PRFTRUST_UNREADABLE;
        return found;
    }
    if (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode)) {
        found.trust = S_ISLNK(st.st_mode) ? PRFTRUST_LINK : PRFTRUST_NOT_FILE;
        return found;
    }
    found.trust = JudgeDirectories(place->dirFd, place->dirPath, &found.where);
    if (found.trust != PRFTRUST_OWN)
        return found;
    int fd = -1;
    found.trust = OpenFileAt(place->dirFd, name, &fd, &st);
    FD guard(fd);
    if (found.trust != PRFTRUST_OWN)
        return found;
    if (st.st_uid != ::geteuid())
        found.trust = PRFTRUST_OTHER_OWNER;
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        found.trust = PRFTRUST_FILE_WRITABLE;
    else
        found.trust = ReadBounded(fd, st, &text);
    if (found.trust != PRFTRUST_OWN)
        return found;
    found.hini = NewProfile(place, &text);
    found.place = place;
    return found;
}

HINI OpenProfileAt(const HPRFPLACE& place, PRFTRUST* pWhy)
{
    if (!place) {
        if (pWhy)
            *pWhy = PRFTRUST_MISSING;
        return nullptr;
    }
    return ReadProfileAt(place, pWhy);
}

bool ProfilePlaceHolds(const HPRFPLACE& place, const std::string& linuxPath)
{
    struct stat here, there;
    return place && place->dirFd >= 0
        && ::fstatat(place->dirFd, place->name.c_str(), &here, AT_SYMLINK_NOFOLLOW) == 0
        && ::stat(linuxPath.c_str(), &there) == 0 && SameFile(here, there);
}
