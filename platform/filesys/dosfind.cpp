// Directory searches: DosFindFirst/Next/Close, the one-pass directory read
// and the matching rules they share.

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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
// Entries filled at a time by a streaming directory read; two batches'
// search results are held at once, 1 MB (twice as many entries a batch
// measured no faster). Tests make it smaller.
constexpr std::size_t kReadBatch = 8192;
std::atomic<std::size_t> g_readBatch{kReadBatch};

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

// getxattrat (Linux 6.13) reads an attribute of a name in an open
// directory: one step of lookup, where getxattr by the full path walks
// every component again (a third of a large listing's time went to that
// walk). The C library has no wrapper yet; the number is that of the
// system call table these architectures share.
#if !defined(SYS_getxattrat) && (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) \
                                 || defined(__arm__) || defined(__riscv) || defined(__powerpc__)    \
                                 || defined(__s390__) || defined(__loongarch__))
#define SYS_getxattrat 464
#endif

struct XATTRARGS {
    std::uint64_t value;  // the buffer
    std::uint32_t size;
    std::uint32_t flags;
};

std::atomic<bool> g_xattrAtMissing{false};  // the kernel (or a sandbox) refuses the call
std::atomic<bool> g_xattrAtOff{false};      // a test asks for the fallback

// The attribute's bytes, or -1 with errno; ENOSYS where getxattrat can
// not be used, and the caller reads by path.
ssize_t DosAttribAt(int dirFd, const char* name, char* buffer, std::size_t size)
{
#ifdef SYS_getxattrat
    if (!g_xattrAtMissing.load(std::memory_order_relaxed) && !g_xattrAtOff.load(std::memory_order_relaxed)) {
        XATTRARGS args{reinterpret_cast<std::uintptr_t>(buffer), std::uint32_t(size), 0};
        const long n = ::syscall(SYS_getxattrat, dirFd, name, 0, kDosAttribName, &args, sizeof args);
        // A sandbox that does not know a call answers EPERM rather than
        // ENOSYS. The read itself is refused with EACCES; should it ever
        // be with EPERM, the path call answers the same, only slower.
        if (n >= 0 || (errno != ENOSYS && errno != EPERM))
            return n;
        g_xattrAtMissing.store(true, std::memory_order_relaxed);
    }
#else
    (void)dirFd, (void)name, (void)buffer, (void)size;
#endif
    errno = ENOSYS;
    return -1;
}

}  // namespace

ULONG ReadDosAttribAt(int dirFd, const char* name, const std::string& dirPath)
{
    char buffer[64];
    ssize_t n = DosAttribAt(dirFd, name, buffer, sizeof buffer);
    if (n < 0 && errno == ENOSYS)
        return ReadDosAttrib(dirFd == AT_FDCWD ? name : JoinLinux(dirPath, {name}).c_str(), true);
    if (n < 0 && errno == ERANGE) {
        std::vector<char> big(65536);
        n = DosAttribAt(dirFd, name, big.data(), big.size());
        return n > 0 ? ParseDosAttrib(std::string_view(big.data(), std::size_t(n))) : 0;
    }
    return n > 0 ? ParseDosAttrib(std::string_view(buffer, std::size_t(n))) : 0;
}

bool XattrAtInUse()
{
#ifdef SYS_getxattrat
    if (!g_xattrAtMissing.load() && !g_xattrAtOff.load()) {
        // One call tells whether the kernel has it.
        char buffer[64];
        if (DosAttribAt(AT_FDCWD, "/", buffer, sizeof buffer) < 0 && errno == ENOSYS)
            return false;
        return !g_xattrAtMissing.load();
    }
#endif
    return false;
}

void SetXattrAtForTests(bool on)
{
    g_xattrAtOff = !on;
}

void SetReadBatchForTests(std::size_t entries)
{
    g_readBatch = entries ? entries : kReadBatch;
}

namespace {

// File systems whose user extended attributes are all or nothing for the
// whole mount: the kernel's own code for the super block answers, so a
// directory that can hold none says so for every file beside it. Left
// out are those whose answer comes from elsewhere, entry by entry: FUSE
// (a daemon may pass on several file systems), overlayfs (each entry is
// on its upper or a lower layer), NFS, SMB, 9p.
bool XattrsAreMountWide(long type)
{
    switch (static_cast<unsigned long>(type)) {
    case EXT4_SUPER_MAGIC:    // ext2, ext3, ext4 (nouser_xattr)
    case MSDOS_SUPER_MAGIC:   // vfat, msdos
    case EXFAT_SUPER_MAGIC:
    case ISOFS_SUPER_MAGIC:
    case UDF_SUPER_MAGIC:
    case TMPFS_MAGIC:         // none before Linux 6.6
    case RAMFS_MAGIC:
    case SQUASHFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The probe tells what the mount holds at the time of the listing, and it
// is made again for every listing rather than kept per mount: a remount
// (ext4's user_xattr) keeps the mount and its device, and a kept "none"
// would then hide the Hidden and System bits of files that gained the
// attribute. One call per listing costs nothing beside the entries' own.
// It speaks only for entries on the directory's own mount: one that is
// the root of another mount, or a link that leads off it, is read as ever.
DIRPROBE ProbeDirectory(int dirFd)
{
    DIRPROBE probe;
    struct statx sx;
    struct statfs fs;
    if (::statx(dirFd, "", AT_EMPTY_PATH, STATX_MNT_ID, &sx) != 0 || !(sx.stx_mask & STATX_MNT_ID)
        || ::fstatfs(dirFd, &fs) != 0 || !XattrsAreMountWide(fs.f_type))
        return probe;
    char buffer[64];
    // EOPNOTSUPP, and only it, says the mount keeps no user attributes: a
    // missing one (ENODATA), a refusal (EACCES) or a failure says nothing.
    if (::fgetxattr(dirFd, kDosAttribName, buffer, sizeof buffer) < 0 && errno == EOPNOTSUPP) {
        probe.bNoUserXattrs = true;
        probe.mountId = sx.stx_mnt_id;
    }
    return probe;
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

bool FillEntry(int dirFd, const std::string& dirPath, const char* name, FILEFINDBUF3* pBuf,
               const DIRPROBE& probe)
{
    // Without an open directory the entry is reached by its full path.
    std::string full;
    const char* statName = name;
    if (dirFd == AT_FDCWD) {
        full = JoinLinux(dirPath, {name});
        statName = full.c_str();
    }
    // statx asks for what a row shows and no more. AT_NO_AUTOMOUNT: an
    // automount point is looked at, never mounted, as stat does it.
    constexpr unsigned kWanted = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_MNT_ID;
    struct statx st;
    if (::statx(dirFd, statName, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kWanted, &st) != 0)
        return false;
    pBuf->fLink = S_ISLNK(st.stx_mode);
    bool dangling = false;
    if (pBuf->fLink) {
        // A link shows what it points to, so that a linked directory can be
        // browsed; a dangling link is a plain empty file.
        struct statx target;
        if (::statx(dirFd, statName, AT_NO_AUTOMOUNT, kWanted, &target) == 0)
            st = target;
        else
            dangling = true;
    }
    ULONG attr = 0;
    if (dangling) {
        pBuf->cbFile = 0;
    } else {
        if (S_ISDIR(st.stx_mode))
            attr |= FILE_DIRECTORY;
        if (!(st.stx_mode & S_IWUSR))
            attr |= FILE_READONLY;
        pBuf->cbFile = S_ISREG(st.stx_mode) ? ULONGLONG(st.stx_size) : 0;
    }
    const bool dotEntry = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
    if (name[0] == '.' && !dotEntry)
        attr |= FILE_HIDDEN;
    const bool sameMount = (st.stx_mask & STATX_MNT_ID) && st.stx_mnt_id == probe.mountId;
    if (!dangling && !probe.bModeOnly && !(probe.bNoUserXattrs && sameMount))
        attr |= ReadDosAttribAt(dirFd, statName, dirPath);
    pBuf->attrFile = attr;
    PackDateTime(time_t(st.stx_mtime.tv_sec), &pBuf->fdateLastWrite, &pBuf->ftimeLastWrite);
    pBuf->tLastWrite = st.stx_mtime.tv_sec;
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

// The listing threads. Each entry costs a stat and an extended-attribute
// read, and the kernel answers them for different entries in parallel.
// Measured on 100,000 empty files (ext4): one thread 480 ms, four 245 ms,
// eight 150 ms, where ls -l takes 790 ms.
//
// The entries 0 .. count - 1 are filled in batches of batchSize, two
// batches' slots at a time: the caller visits batch b (in order) while the
// threads fill batch b + 1, so neither waits for the other; started anew
// for every batch, the threads stood idle while it was visited (a listing
// of 100,000 entries took 12% longer). The threads take chunks of kChunk
// entries, so one slow entry (a cold inode, a file on a network) holds up
// nobody, and the caller fills chunks of the batch it waits for. Each
// thread fills its own slots, so the order stays the directory's.
class FILLPIPELINE {
public:
    // fill(fd, i) fills entry i through the directory descriptor fd;
    // visit(b) hands out batch b once it is filled.
    template <typename FILL, typename VISIT>
    static void Run(int dirFd, const std::string& dirPath, std::size_t count, std::size_t batchSize,
                    const FILL& fill, const VISIT& visit)
    {
        if (count == 0)
            return;
        FILLPIPELINE line(count, batchSize);
        const std::size_t threads = count < kParallelFrom
            ? 1 : std::min<std::size_t>(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()));
        std::vector<std::thread> workers;
        workers.reserve(threads - 1);
        // However the caller's part ends (visit may throw), the threads are
        // stopped and joined before the slots they write go.
        struct JOIN {
            FILLPIPELINE& line;
            std::vector<std::thread>& workers;
            ~JOIN()
            {
                line.nextChunk = SIZE_MAX / 2;
                {
                    std::lock_guard guard(line.lock);
                    line.openBatches = SIZE_MAX;
                }
                line.opened.notify_all();
                for (std::thread& worker : workers)
                    worker.join();
            }
        } join{line, workers};
        // A thread that can not be started leaves its share to the others
        // and to the caller.
        for (std::size_t t = 1; t < threads; ++t) {
            try {
                workers.emplace_back([&] { line.Work(dirFd, dirPath, fill); });
            } catch (const std::system_error&) {
                break;
            }
        }
        for (std::size_t b = 0; b < line.nBatches; ++b) {
            std::size_t begin, end;
            while (line.TakeChunkOf(b, &begin, &end)) {
                for (std::size_t i = begin; i < end; ++i)
                    fill(dirFd, i);
                line.filled[b] += end - begin;
            }
            {
                std::unique_lock wait(line.lock);
                line.complete.wait(wait, [&] { return line.filled[b] == line.BatchLength(b); });
            }
            visit(b);
            // Batch b's slots are free for batch b + 2.
            {
                std::lock_guard guard(line.lock);
                line.openBatches = b + 3;
            }
            line.opened.notify_all();
        }
    }

private:
    static constexpr std::size_t kChunk = 256;

    FILLPIPELINE(std::size_t count, std::size_t batchSize)
        : nCount(count), nBatchSize(batchSize), nBatches((count + batchSize - 1) / batchSize),
          nChunksPerBatch((batchSize + kChunk - 1) / kChunk), filled(nBatches)
    {
    }

    std::size_t BatchLength(std::size_t b) const { return std::min(nBatchSize, nCount - b * nBatchSize); }

    // The entries of chunk c; false past the last entry.
    bool ChunkRange(std::size_t c, std::size_t* pBatch, std::size_t* pBegin, std::size_t* pEnd) const
    {
        *pBatch = c / nChunksPerBatch;
        if (*pBatch >= nBatches)
            return false;
        const std::size_t first = *pBatch * nBatchSize;
        *pBegin = first + (c % nChunksPerBatch) * kChunk;
        *pEnd = std::min(first + BatchLength(*pBatch), *pBegin + kChunk);
        return *pBegin < *pEnd;
    }

    // The caller takes only chunks of the batch it waits for.
    bool TakeChunkOf(std::size_t b, std::size_t* pBegin, std::size_t* pEnd)
    {
        std::size_t c = nextChunk.load();
        std::size_t batch;
        while (ChunkRange(c, &batch, pBegin, pEnd) && batch == b) {
            if (nextChunk.compare_exchange_weak(c, c + 1))
                return true;
        }
        return false;
    }

    template <typename FILL>
    void Work(int dirFd, const std::string& dirPath, const FILL& fill)
    {
        // Threads sharing one descriptor contend on its reference count in
        // every call (4.6% of the CPU time of a 100,000-entry listing, 1.8%
        // with a descriptor each), so each thread opens the directory for
        // itself, as long as the path still leads to the same one.
        const int own = dirFd == AT_FDCWD ? -1 : ::open(dirPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat mine, shared;
        const bool same = own >= 0 && ::fstat(own, &mine) == 0 && ::fstat(dirFd, &shared) == 0
                          && mine.st_dev == shared.st_dev && mine.st_ino == shared.st_ino;
        const int fd = same ? own : dirFd;
        std::size_t batch, begin, end;
        while (ChunkRange(nextChunk.fetch_add(1), &batch, &begin, &end)) {
            {
                std::unique_lock wait(lock);
                opened.wait(wait, [&] { return batch < openBatches; });
            }
            for (std::size_t i = begin; i < end; ++i)
                fill(fd, i);
            // Only the caller waits for a batch: it alone is woken.
            if (filled[batch].fetch_add(end - begin) + (end - begin) == BatchLength(batch)) {
                std::lock_guard guard(lock);
                complete.notify_one();
            }
        }
        if (own >= 0)
            ::close(own);
    }

    const std::size_t nCount, nBatchSize, nBatches, nChunksPerBatch;
    std::atomic<std::size_t> nextChunk{0};
    std::vector<std::atomic<std::size_t>> filled;  // entries filled, per batch
    std::mutex lock;
    std::condition_variable opened;    // the threads wait for a batch's slots
    std::condition_variable complete;  // the caller waits for a batch
    std::size_t openBatches = 2;       // batches below this may be filled
};

// Fills one entry; present says whether it was still there. An entry whose
// record can not be allocated is left out and the rest goes on: out of a
// thread, the exception would end the program.
void FillSlot(int dirFd, const std::string& dirPath, const char* name, const DIRPROBE& probe,
              FILEFINDBUF3* pSlot, char* pPresent)
{
    try {
        *pPresent = FillEntry(dirFd, dirPath, name, pSlot, probe);
    } catch (const std::bad_alloc&) {
        *pPresent = 0;
    }
}

}  // namespace

bool FillEntriesUsePath(std::size_t count, bool bDosAttributes)
{
    return bDosAttributes || count >= kParallelFrom;
}

void FillEntries(int dirFd, const std::string& dirPath, const std::vector<std::string>& names,
                 std::vector<FILEFINDBUF3>* pEntries, bool bDosAttributes)
{
    std::vector<FILEFINDBUF3> slots(names.size());
    std::vector<char> present(names.size(), 0);
    DIRPROBE probe;
    if (bDosAttributes)
        probe = ProbeDirectory(dirFd);
    else
        probe.bModeOnly = true;
    FILLPIPELINE::Run(
        dirFd, dirPath, names.size(), std::max<std::size_t>(1, names.size()),
        [&](int fd, std::size_t i) { FillSlot(fd, dirPath, names[i].c_str(), probe, &slots[i], &present[i]); },
        [](std::size_t) {});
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
    return DosReadDirectory(pszDir, visit, nullptr);
}

APIRET DosReadDirectory(const std::string& pszDir, const std::function<void(FILEFINDBUF3&)>& visit,
                        DIRIDENTITY* pRead)
{
    if (pRead)
        *pRead = DIRIDENTITY{};
    RESOLVED dir;
    APIRET rc = ResolvePath(pszDir, false, &dir);
    if (rc != NO_ERROR)
        return rc == ERROR_FILENAME_EXCED_RANGE ? rc : ERROR_PATH_NOT_FOUND;
    int fd = ::open(dir.linuxPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ERROR_PATH_NOT_FOUND;
    if (struct stat st; pRead && ::fstat(fd, &st) == 0)
        *pRead = {true, ULONGLONG(st.st_dev), ULONGLONG(st.st_ino)};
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
        const DIRPROBE probe = ProbeDirectory(fd);
        const std::size_t batch = std::max<std::size_t>(1, std::min(count, g_readBatch.load()));
        std::vector<FILEFINDBUF3> slots(2 * batch);
        std::vector<char> present(slots.size());
        FILLPIPELINE::Run(
            fd, dir.linuxPath, count, batch,
            [&](int entryFd, std::size_t i) {
                const std::size_t slot = (i / batch) % 2 * batch + i % batch;
                FillSlot(entryFd, dir.linuxPath, nameBytes.data() + nameStarts[i], probe, &slots[slot],
                         &present[slot]);
            },
            [&](std::size_t b) {
                const std::size_t first = b % 2 * batch;
                const std::size_t n = std::min(batch, count - b * batch);
                for (std::size_t i = first; i < first + n; ++i) {
                    if (present[i])
                        visit(slots[i]);
                }
            });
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
        if ((flAttribute & hiddenSystem) != hiddenSystem
            && (ReadDosAttribAt(fd, name, dir.linuxPath) & hiddenSystem & ~flAttribute))
            return true;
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
