// Directory searches: DosFindFirst/Next/Close, the one-pass directory read
// and the matching rules they share.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/filesys/filesys_p.h"

namespace filesys {
namespace {

constexpr ULONG kXattrBits = FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;
// Directories smaller than this are read by the calling thread alone.
constexpr std::size_t kParallelFrom = 2048;
constexpr std::size_t kMaxThreads = 8;
// Entries filled at a time by a streaming directory read.
constexpr std::size_t kReadBatch = 16384;

// The records getdents64 fills are laid out as the C library's dirent64:
// inode, offset, record length, type, then the name (as long as the record).
static_assert(offsetof(struct dirent64, d_name) == 19, "getdents64 records differ from dirent64");

char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool HasWildcard(const std::string& pattern)
{
    return pattern.find_first_of("*?") != std::string::npos;
}

// Bytes of one character for '?': a UTF-8 sequence counts as one.
std::size_t CharLength(const std::string& s, std::size_t i)
{
    unsigned char lead = static_cast<unsigned char>(s[i]);
    std::size_t n = 1;
    if (lead >= 0xC0)
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80 && n < 4)
            ++n;
    return n;
}

bool MatchPlain(const std::string& name, const std::string& pattern)
{
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            n += CharLength(name, n);
            ++p;
        } else if (p < pattern.size() && Upper(pattern[p]) == Upper(name[n])) {
            ++n;
            ++p;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

struct SEARCH {
    std::vector<FILEFINDBUF3> found;
    std::size_t next = 0;
};

std::mutex g_searchLock;
std::map<HDIR, SEARCH> g_searches;
HDIR g_nextHandle = 0x100;

// The directory part and the name pattern of a search. Only the
// last component is a pattern.
void SplitSpec(const std::string& fileSpec, std::string* pDir, std::string* pPattern)
{
    std::size_t sep = fileSpec.find_last_of("\\/");
    if (sep != std::string::npos) {
        *pDir = sep == 0 ? std::string("\\") : fileSpec.substr(0, sep);
        if (pDir->size() == 2 && (*pDir)[1] == ':' && sep == 2)
            *pDir += '\\';
        *pPattern = fileSpec.substr(sep + 1);
    } else if (fileSpec.size() >= 2 && fileSpec[1] == ':') {
        *pDir = fileSpec.substr(0, 2) + ".";  // "C:*.*": the current directory of C:
        *pPattern = fileSpec.substr(2);
    } else {
        *pDir = ".";
        *pPattern = fileSpec;
    }
}

}  // namespace

ULONG ParseDosAttrib(std::string_view text)
{
    // Samba and Wine write hex text ("0x22"); newer Samba follows it with a
    // NUL and a binary record, which is ignored here.
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return 0;
    ULONG value = 0;
    for (std::size_t i = 2; i < text.size() && i < 10; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            break;
        value = value * 16 + ULONG(digit);
    }
    return value & kXattrBits;
}

ULONG ReadDosAttrib(const char* linuxPath, bool followLink)
{
    char buffer[64];
    ssize_t n = followLink ? ::getxattr(linuxPath, kDosAttribName, buffer, sizeof buffer)
                           : ::lgetxattr(linuxPath, kDosAttribName, buffer, sizeof buffer);
    if (n < 0 && errno == ERANGE) {
        // A long Samba record: its hex text still comes first.
        std::vector<char> big(65536);
        n = followLink ? ::getxattr(linuxPath, kDosAttribName, big.data(), big.size())
                       : ::lgetxattr(linuxPath, kDosAttribName, big.data(), big.size());
        return n > 0 ? ParseDosAttrib(std::string_view(big.data(), std::size_t(n))) : 0;
    }
    return n > 0 ? ParseDosAttrib(std::string_view(buffer, std::size_t(n))) : 0;
}

namespace {

// localtime_r takes the time-zone lock of the C library for every call, and
// the threads of a large listing queue on it. Files of one directory share
// few minutes, so each thread keeps the local time of the last time it saw
// in each of 64 recent minutes and counts seconds on from it within that
// minute: the local minute can only change at a minute boundary (offsets
// since 1972 are whole minutes), and a leap second (tm_sec 60) never falls
// inside the counted range. Measured on 100,000 entries of 50 dates with 8
// threads: localtime_r and the waits for its lock took about a tenth of
// the listing's CPU time, with the slots almost none.
bool LocalTime(time_t t, struct tm* pLocal)
{
    struct SLOT {
        time_t time = 0;
        struct tm local = {};
        bool valid = false;
    };
    thread_local SLOT slots[64];
    SLOT& slot = slots[std::size_t(t / 60) % 64];
    if (slot.valid && t >= slot.time - slot.local.tm_sec && t - slot.time <= 59 - slot.local.tm_sec) {
        *pLocal = slot.local;
        pLocal->tm_sec = slot.local.tm_sec + int(t - slot.time);
        return true;
    }
    if (!::localtime_r(&t, pLocal))
        return false;
    slot.time = t;
    slot.local = *pLocal;
    slot.valid = t >= 0 && slot.local.tm_sec <= 59;
    return true;
}

}  // namespace

void PackDateTime(time_t t, USHORT* pDate, USHORT* pTime)
{
    struct tm local = {};
    if (!LocalTime(t, &local)) {
        *pDate = USHORT(1 | (1 << 5));
        *pTime = 0;
        return;
    }
    int year = local.tm_year + 1900;
    if (year < 1980) {
        *pDate = USHORT(1 | (1 << 5));
        *pTime = 0;
        return;
    }
    if (year > 2107) {
        *pDate = USHORT(31 | (12 << 5) | (127 << 9));
        *pTime = USHORT(29 | (59 << 5) | (23 << 11));
        return;
    }
    *pDate = USHORT(local.tm_mday | ((local.tm_mon + 1) << 5) | ((year - 1980) << 9));
    *pTime = USHORT(std::min(local.tm_sec, 59) / 2 | (local.tm_min << 5) | (local.tm_hour << 11));
}

bool FillEntry(int dirFd, const std::string& dirPath, const char* name, FILEFINDBUF3* pBuf)
{
    const std::string full = JoinLinux(dirPath, {name});
    // Without an open directory the entry is reached by its full path.
    const char* statName = dirFd == AT_FDCWD ? full.c_str() : name;
    struct stat st;
    if (::fstatat(dirFd, statName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    pBuf->fLink = S_ISLNK(st.st_mode);
    bool dangling = false;
    if (pBuf->fLink) {
        // A link shows what it points to, so that a linked directory can be
        // browsed; a dangling link is a plain empty file.
        struct stat target;
        if (::fstatat(dirFd, statName, &target, 0) == 0)
            st = target;
        else
            dangling = true;
    }
    ULONG attr = 0;
    if (dangling) {
        pBuf->cbFile = 0;
    } else {
        if (S_ISDIR(st.st_mode))
            attr |= FILE_DIRECTORY;
        if (!(st.st_mode & S_IWUSR))
            attr |= FILE_READONLY;
        pBuf->cbFile = S_ISREG(st.st_mode) ? ULONGLONG(st.st_size) : 0;
    }
    const bool dotEntry = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
    if (name[0] == '.' && !dotEntry)
        attr |= FILE_HIDDEN;
    if (!dangling)
        attr |= ReadDosAttrib(full.c_str(), true);
    pBuf->attrFile = attr;
    PackDateTime(st.st_mtim.tv_sec, &pBuf->fdateLastWrite, &pBuf->ftimeLastWrite);
    pBuf->tLastWrite = st.st_mtim.tv_sec;
    // A string made for the name holds it exactly. Assigned into the empty
    // string, a longer name gets room for at least 30 characters (twice the
    // empty string's 15): 16 bytes more for each name of 16 to 23, which
    // the records of a listing keep.
    pBuf->achName = std::string(name);
    return true;
}

namespace {

// Hands every name of an open directory, with the type getdents reports for
// it (DT_DIR, DT_REG, ..., DT_UNKNOWN where the file system does not say),
// to visit until visit returns false. Names that cannot be written in an
// OS/2 path are left out.
template <typename VISIT>
APIRET VisitNames(int dirFd, VISIT&& visit, std::vector<std::string>* pUnusable = nullptr)
{
    // One getdents pass with a large buffer: a directory of 100,000 entries
    // is read in a handful of calls.
    constexpr std::size_t kBuffer = 256 * 1024;
    std::unique_ptr<char[]> buffer(new char[kBuffer]);
    if (::lseek(dirFd, 0, SEEK_SET) < 0)
        return ERROR_PATH_NOT_FOUND;
    for (;;) {
        long n = ::syscall(SYS_getdents64, dirFd, buffer.get(), kBuffer);
        if (n < 0)
            return FromErrno(errno, ERROR_PATH_NOT_FOUND);
        if (n == 0)
            return NO_ERROR;
        for (long off = 0; off < n;) {
            auto* entry = reinterpret_cast<struct dirent64*>(buffer.get() + off);
            off += entry->d_reclen;
            // A name holding a backslash can not be written in an OS/2 path
            // and must never stand for another file: leave it out.
            if (std::strchr(entry->d_name, '\\')) {
                if (pUnusable)
                    pUnusable->emplace_back(entry->d_name);
                continue;
            }
            if (!visit(entry->d_name, entry->d_type))
                return NO_ERROR;
        }
    }
}

}  // namespace

APIRET VisitDirectoryNames(int dirFd, const std::function<bool(const char*)>& visit)
{
    return VisitNames(dirFd, [&visit](const char* name, unsigned char) { return visit(name); });
}

APIRET ReadNames(int dirFd, std::vector<std::string>* pNames, std::vector<std::string>* pUnusable)
{
    return VisitNames(
        dirFd,
        [pNames](const char* name, unsigned char) {
            pNames->emplace_back(name);
            return true;
        },
        pUnusable);
}

namespace {

// Fills slots[i] (present[i] says whether the entry was still there) for the
// names nameAt(0) .. nameAt(count - 1).
template <typename NAMEAT>
void FillSlots(int dirFd, const std::string& dirPath, std::size_t count, const NAMEAT& nameAt,
               FILEFINDBUF3* slots, char* present)
{
    // Each entry costs a stat and an extended-attribute read, and the kernel
    // answers them for different entries in parallel. Measured on 100,000
    // empty files (ext4): one thread 480 ms, four 245 ms, eight 150 ms, where
    // ls -l takes 790 ms. Each thread fills its own slots, so the order stays
    // the directory's.
    // An entry whose record can not be allocated is left out and the rest
    // goes on; out of a thread, the exception would end the program.
    auto fillOne = [&](int fd, std::size_t i) {
        try {
            present[i] = FillEntry(fd, dirPath, nameAt(i), &slots[i]);
        } catch (const std::bad_alloc&) {
            present[i] = 0;
        }
    };
    auto fillRange = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            fillOne(dirFd, i);
    };
    // Threads sharing one descriptor contend on its reference count in
    // every call (4.6% of the CPU time of a 100,000-entry listing, 1.8%
    // with a descriptor each), so each further thread opens the directory
    // for itself, as long as the path still leads to the same one.
    auto fillRangeOwnFd = [&](std::size_t begin, std::size_t end) {
        const int own = dirFd == AT_FDCWD ? -1 : ::open(dirPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat mine, shared;
        const bool same = own >= 0 && ::fstat(own, &mine) == 0 && ::fstat(dirFd, &shared) == 0 &&
                          mine.st_dev == shared.st_dev && mine.st_ino == shared.st_ino;
        const int fd = same ? own : dirFd;
        for (std::size_t i = begin; i < end; ++i)
            fillOne(fd, i);
        if (own >= 0)
            ::close(own);
    };
    const std::size_t threads =
        count < kParallelFrom ? 1 : std::min<std::size_t>(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()));
    if (threads <= 1) {
        fillRange(0, count);
    } else {
        std::vector<std::thread> workers;
        workers.reserve(threads - 1);
        const std::size_t share = (count + threads - 1) / threads;
        // A share whose thread can not be started is read by this thread.
        std::size_t startedUpTo = share;
        for (std::size_t t = 1; t < threads; ++t) {
            try {
                workers.emplace_back(fillRangeOwnFd, std::min(count, t * share), std::min(count, (t + 1) * share));
                startedUpTo = std::min(count, (t + 1) * share);
            } catch (const std::system_error&) {
                break;
            }
        }
        fillRange(0, std::min(count, share));
        fillRange(startedUpTo, count);
        for (std::thread& worker : workers)
            worker.join();
    }
}

}  // namespace

void FillEntries(int dirFd, const std::string& dirPath, const std::vector<std::string>& names,
                 std::vector<FILEFINDBUF3>* pEntries)
{
    std::vector<FILEFINDBUF3> slots(names.size());
    std::vector<char> present(names.size(), 0);
    FillSlots(dirFd, dirPath, names.size(), [&names](std::size_t i) { return names[i].c_str(); },
              slots.data(), present.data());
    // Vanished entries are squeezed out in place: a second array of the
    // results would double the largest allocation of a large search.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (present[i]) {
            if (kept != i)
                slots[kept] = std::move(slots[i]);
            ++kept;
        }
    }
    slots.resize(kept);
    if (pEntries->empty()) {
        *pEntries = std::move(slots);
    } else {
        pEntries->reserve(pEntries->size() + slots.size());
        std::move(slots.begin(), slots.end(), std::back_inserter(*pEntries));
    }
}

}  // namespace filesys

using namespace filesys;

bool DosWildcardMatch(const std::string& name, const std::string& pattern)
{
    if (MatchPlain(name, pattern))
        return true;
    // A trailing ".*" also matches a name without a dot, so "*.*" matches
    // every name and "README.*" matches README.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return MatchPlain(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

bool DosEntryMatches(const FILEFINDBUF3& entry, const std::string& pszPattern, ULONG flAttribute)
{
    // May-have rule: hidden, system and directory entries only when the mask
    // allows every one of those bits they carry.
    const ULONG restricting = entry.attrFile & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY);
    if (restricting & ~flAttribute)
        return false;
    return DosWildcardMatch(entry.achName, pszPattern);
}

APIRET DosReadDirectory(const std::string& pszDir, std::vector<FILEFINDBUF3>* pEntries)
{
    pEntries->clear();
    return DosReadDirectory(pszDir, [pEntries](FILEFINDBUF3& entry) { pEntries->push_back(std::move(entry)); });
}

APIRET DosReadDirectory(const std::string& pszDir, const std::function<void(FILEFINDBUF3&)>& visit)
{
    RESOLVED dir;
    APIRET rc = ResolvePath(pszDir, false, &dir);
    if (rc != NO_ERROR)
        return rc == ERROR_FILENAME_EXCED_RANGE ? rc : ERROR_PATH_NOT_FOUND;
    int fd = ::open(dir.linuxPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ERROR_PATH_NOT_FOUND;
    // The names one after another, each with its NUL: a million names of
    // about 17 bytes take 26 MB here and 54 MB as strings. All of them are
    // read before the first entry is handed out, so a directory that fails
    // to read hands out nothing.
    std::vector<char> nameBytes;
    std::vector<std::size_t> nameStarts;
    rc = VisitNames(fd, [&](const char* name, unsigned char) {
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
            nameStarts.push_back(nameBytes.size());
            nameBytes.insert(nameBytes.end(), name, name + std::strlen(name) + 1);
        }
        return true;
    });
    if (rc == NO_ERROR) {
        // The search results of a batch at a time: those of a whole
        // directory of a million entries would take 56 MB beside whatever
        // the caller makes of them.
        const std::size_t count = nameStarts.size();
        std::vector<FILEFINDBUF3> slots(std::min(count, kReadBatch));
        std::vector<char> present(slots.size());
        for (std::size_t first = 0; first < count; first += kReadBatch) {
            const std::size_t n = std::min(kReadBatch, count - first);
            FillSlots(fd, dir.linuxPath, n,
                      [&](std::size_t i) { return nameBytes.data() + nameStarts[first + i]; },
                      slots.data(), present.data());
            for (std::size_t i = 0; i < n; ++i) {
                if (present[i])
                    visit(slots[i]);
            }
        }
    }
    ::close(fd);
    return rc;
}

bool DosHasSubdirectory(const std::string& pszDir, ULONG flAttribute)
{
    RESOLVED dir;
    if (ResolvePath(pszDir, false, &dir) != NO_ERROR)
        return false;
    const int fd = ::open(dir.linuxPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::size_t os2DirLength = pszDir.size();
    if (os2DirLength > 0 && (pszDir.back() == '\\' || pszDir.back() == '/'))
        --os2DirLength;
    bool found = false;
    // A search would stat every entry and read its extended attribute before
    // it returned the first (about 200,000 calls for a drive root of 100,000
    // files). The type getdents reports already rules out files, and the
    // walk ends at the first subdirectory that counts.
    const ULONG hiddenSystem = FILE_HIDDEN | FILE_SYSTEM;
    VisitNames(fd, [&](const char* name, unsigned char type) {
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            return true;
        if (name[0] == '.' && !(flAttribute & FILE_HIDDEN))
            return true;  // hidden by its name
        if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN)
            return true;
        if (os2DirLength + 1 + std::strlen(name) > MAX_PATH_BYTES)
            return true;  // no path of the program could name it
        // Followed: a link to a directory is browsed as a directory.
        struct stat st;
        if (::fstatat(fd, name, &st, 0) != 0 || !S_ISDIR(st.st_mode))
            return true;
        if ((flAttribute & hiddenSystem) != hiddenSystem) {
            const std::string full = JoinLinux(dir.linuxPath, {name});
            if (ReadDosAttrib(full.c_str(), true) & hiddenSystem & ~flAttribute)
                return true;
        }
        found = true;
        return false;
    });
    ::close(fd);
    return found;
}

bool DosSubtreeHasFileAt(const HHELD& hDir, const std::string& rel, const std::string& pszPattern)
{
    FDREF dir;
    if (!hDir || OpenHeldDir(*hDir, rel, &dir) != NO_ERROR)
        return false;
    const int fd = ::openat(dir->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    FDHOLD reading(fd);
    // The types getdents reports decide without a stat; only where the file
    // system does not say is the entry looked at.
    bool found = false;
    std::vector<std::string> subdirs;
    VisitNames(fd, [&](const char* name, unsigned char type) {
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            return true;
        struct stat st;
        const bool isDir = type == DT_DIR
            || (type == DT_UNKNOWN && ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode));
        if (isDir)
            subdirs.push_back(rel + "\\" + name);
        else if (DosWildcardMatch(name, pszPattern))
            found = true;
        return !found;
    });
    for (std::size_t i = 0; !found && i < subdirs.size(); ++i)
        found = DosSubtreeHasFileAt(hDir, subdirs[i], pszPattern);
    return found;
}

APIRET DosFindFirst(const std::string& pszFileSpec, HDIR* phdir, ULONG flAttribute, FILEFINDBUF3* pfindbuf)
{
    if (!phdir || *phdir != HDIR_CREATE || !pfindbuf)
        return ERROR_INVALID_HANDLE;
    if (pszFileSpec.size() > MAX_PATH_BYTES)
        return ERROR_FILENAME_EXCED_RANGE;
    std::string dirSpec, pattern;
    SplitSpec(pszFileSpec, &dirSpec, &pattern);
    RESOLVED dir;
    APIRET rc = ResolvePath(dirSpec, false, &dir);
    if (rc != NO_ERROR)
        return rc == ERROR_FILENAME_EXCED_RANGE ? rc : ERROR_PATH_NOT_FOUND;

    SEARCH search;
    if (pattern.empty() || pattern.find('\0') != std::string::npos) {
        // Never matches: no name is empty or holds a NUL.
    } else if (!HasWildcard(pattern)) {
        // One name: look it up instead of reading the directory, so that
        // asking for each target of a large copy stays cheap.
        struct stat st = dir.st;
        if (S_ISLNK(st.st_mode) && ::stat(dir.linuxPath.c_str(), &st) != 0)
            return ERROR_PATH_NOT_FOUND;
        if (!S_ISDIR(st.st_mode))
            return ERROR_PATH_NOT_FOUND;
        std::string actual = pattern;
        FILEFINDBUF3 entry;
        bool found = FillEntry(AT_FDCWD, dir.linuxPath, pattern.c_str(), &entry);
        if (!found && FindNameIgnoreCase(dir.linuxPath, pattern, &actual) == NO_ERROR)
            found = FillEntry(AT_FDCWD, dir.linuxPath, actual.c_str(), &entry);
        if (found && DosEntryMatches(entry, entry.achName, flAttribute))
            search.found.push_back(std::move(entry));
    } else {
        int fd = ::open(dir.linuxPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return ERROR_PATH_NOT_FOUND;
        std::vector<std::string> names;
        if (ReadNames(fd, &names) == NO_ERROR) {
            // The name first: a stat only for the entries that can match.
            std::erase_if(names, [&](const std::string& name) { return !DosWildcardMatch(name, pattern); });
            FillEntries(fd, dir.linuxPath, names, &search.found);
            std::erase_if(search.found,
                          [&](const FILEFINDBUF3& e) { return !DosEntryMatches(e, pattern, flAttribute); });
        }
        ::close(fd);
    }
    if (search.found.empty())
        return ERROR_NO_MORE_FILES;
    *pfindbuf = search.found[0];
    search.next = 1;
    std::lock_guard guard(g_searchLock);
    HDIR handle = g_nextHandle++;
    if (g_nextHandle == HDIR_CREATE)
        g_nextHandle = 0x100;
    g_searches[handle] = std::move(search);
    *phdir = handle;
    return NO_ERROR;
}

APIRET DosFindNext(HDIR hdir, FILEFINDBUF3* pfindbuf)
{
    std::lock_guard guard(g_searchLock);
    auto it = g_searches.find(hdir);
    if (it == g_searches.end())
        return ERROR_INVALID_HANDLE;
    SEARCH& search = it->second;
    if (search.next >= search.found.size())
        return ERROR_NO_MORE_FILES;
    *pfindbuf = std::move(search.found[search.next++]);
    return NO_ERROR;
}

APIRET DosFindClose(HDIR hdir)
{
    std::lock_guard guard(g_searchLock);
    return g_searches.erase(hdir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
