// DosCopy: what a copy keeps, what it refuses, and that a failed copy
// leaves the old target whole and no partial file.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/faultinject.h"
#include "platform/filesys/filesys_p.h"
#include "tests/filesys/xattrprobe.h"
#include "tests/support/fileattrs.h"
#include "tests/support/testdir.h"

namespace {

constexpr ULONG kOption = DCPY_EXISTING | DCPY_FAILEAS;

struct stat StatOf(const std::string& path)
{
    struct stat st = {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

class CopyTest : public ::testing::Test {
protected:
    void TearDown() override { DosClearInjectedFaults(); }
    // A source of size bytes in a pattern that shows shifted or lost blocks,
    // with the given permission bits and last-write time; returns the data.
    std::string createSource(const std::string& rel, std::size_t size, mode_t mode, timespec mtime)
    {
        std::string data(size, '\0');
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = char(i * 7 + i / 4093);
        dir.createFile(rel, data);
        const std::string path = dir.path(rel);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        const timespec times[2] = {{1000000000, 0}, mtime};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return data;
    }
    TestDir dir;
};

TEST_F(CopyTest, KeepsDataTimePermissionsAndUserXattrs)
{
    const std::string data = createSource("src/big.bin", 3 * 1024 * 1024 + 17, 0750, {1234567890, 500});
    const std::string src = dir.path("src/big.bin");
    const bool xattrs = ::setxattr(src.c_str(), "user.note", "hello", 5, 0) == 0;
    dir.createDir("dst");

    ASSERT_EQ(DosCopy("C:\\SRC\\big.bin", "C:\\dst\\Big.Bin", kOption), NO_ERROR);
    const std::string dst = dir.path("dst/Big.Bin");
    EXPECT_EQ(dir.read("dst/Big.Bin"), data);
    struct stat st = StatOf(dst);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500);
    if (xattrs) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(dst.c_str(), "user.note", value, sizeof value), 5);
        EXPECT_STREQ(value, "hello");
    }
    EXPECT_EQ(Listing(dir.path("dst")), std::vector<std::string>{"Big.Bin"});
    // An existing target in another letter case is replaced, not doubled.
    dir.createFile("src/small", "new");
    dir.createFile("dst/SMALL", "old");
    ASSERT_EQ(DosCopy("C:\\src\\small", "C:\\dst\\small", kOption), NO_ERROR);
    EXPECT_EQ(dir.read("dst/SMALL"), "new");
    EXPECT_FALSE(dir.exists("dst/small"));
}

TEST_F(CopyTest, RefusesCopyOntoItselfAndLeavesItUntouched)
{
    dir.createFile("d/file.txt", "precious");
    ASSERT_EQ(::link(dir.path("d/file.txt").c_str(), dir.path("d/hard.txt").c_str()), 0);
    dir.createSymlink("via", "d");
    dir.createSymlink("d/pointer", "file.txt");
    struct Case {
        const char* source;
        const char* target;
    } cases[] = {
        {"C:\\d\\file.txt", "C:\\d\\file.txt"},   // the same path
        {"C:\\d\\file.txt", "C:\\D\\FILE.TXT"},   // a case variant
        {"C:\\d\\file.txt", "C:\\d\\hard.txt"},   // a hard link
        {"C:\\d\\file.txt", "C:\\via\\file.txt"}, // through a linked directory
        {"C:\\d\\pointer", "C:\\d\\file.txt"},    // a link onto what it points to
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosCopy(c.source, c.target, kOption), ERROR_ACCESS_DENIED) << c.source << " -> " << c.target;
        EXPECT_EQ(dir.read("d/file.txt"), "precious");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("d/pointer")));
    EXPECT_EQ(Listing(dir.path("d")), (std::vector<std::string>{"file.txt", "hard.txt", "pointer"}));
}

TEST_F(CopyTest, RefusesReadOnlyTargetsDirectoriesAndSpecialFiles)
{
    dir.createFile("src", "new");
    dir.createFile("locked", "old");
    ::chmod(dir.path("locked").c_str(), 0444);
    EXPECT_EQ(DosCopy("C:\\src", "C:\\locked", kOption), ERROR_ACCESS_DENIED);
    EXPECT_EQ(dir.read("locked"), "old");
    dir.createDir("adir");
    EXPECT_EQ(DosCopy("C:\\src", "C:\\adir", kOption), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosCopy("C:\\adir", "C:\\copy", kOption), ERROR_ACCESS_DENIED);
    dir.createFile("exists", "old");
    EXPECT_EQ(DosCopy("C:\\src", "C:\\exists", DCPY_FAILEAS), ERROR_ACCESS_DENIED);
    EXPECT_EQ(dir.read("exists"), "old");

    // A FIFO with no writer would block a reader for ever: it must not be
    // opened at all (the test would hang).
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0644), 0);
    EXPECT_EQ(DosCopy("C:\\fifo", "C:\\fifo.copy", kOption), ERROR_ACCESS_DENIED);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = dir.path("sock");
    if (sockPath.size() < sizeof addr.sun_path) {
        std::strcpy(addr.sun_path, sockPath.c_str());
        ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(DosCopy("C:\\sock", "C:\\sock.copy", kOption), ERROR_ACCESS_DENIED);
    }
    ::close(sock);
    EXPECT_FALSE(dir.exists("fifo.copy"));
    EXPECT_FALSE(dir.exists("sock.copy"));
    EXPECT_EQ(DosCopy("C:\\missing", "C:\\x", kOption), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosCopy("C:\\src", "C:\\nodir\\x", kOption), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosCopy("C:\\src", "C:\\x", DCPY_APPEND), ERROR_INVALID_PARAMETER);
}

TEST_F(CopyTest, SymbolicLinkIsCopiedAsALink)
{
    dir.createFile("target", "data");
    dir.createSymlink("link", "target");
    dir.createDir("dst");
    ASSERT_EQ(DosCopy("C:\\link", "C:\\dst\\link", kOption), NO_ERROR);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("dst/link")));
    EXPECT_EQ(std::filesystem::read_symlink(dir.path("dst/link")), "target");
    // Replacing a link replaces the link, never what it points to.
    dir.createFile("fresh", "fresh");
    ASSERT_EQ(DosCopy("C:\\fresh", "C:\\link", kOption), NO_ERROR);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path("link")));
    EXPECT_EQ(dir.read("target"), "data");
}

TEST_F(CopyTest, FailedCopyLeavesOldTargetWholeAndNoPartialFile)
{
    std::string data(2 * 1024 * 1024, 'x');
    dir.createFile("src/file", data);
    dir.createFile("dst/file", "old contents");
    struct Case {
        bool read;
        int err;
        std::uint64_t after;
        APIRET expected;
    } cases[] = {
        {false, ENOSPC, 1024 * 1024, ERROR_DISK_FULL},
        {false, EDQUOT, 0, ERROR_DISK_FULL},
        {false, EIO, 4096, ERROR_WRITE_FAULT},
        {true, EIO, 65536, ERROR_READ_FAULT},
    };
    for (const Case& c : cases) {
        if (c.read)
            DosInjectReadFault(c.err, c.after);
        else
            DosInjectWriteFault(c.err, c.after);
        EXPECT_EQ(DosCopy("C:\\src\\file", "C:\\dst\\file", kOption), c.expected) << c.err;
        EXPECT_EQ(dir.read("dst/file"), "old contents");
        EXPECT_EQ(DosCopy("C:\\src\\file", "C:\\dst\\new", kOption), NO_ERROR)
            << "the fault must apply to one copy only";
        EXPECT_EQ(Listing(dir.path("dst")), (std::vector<std::string>{"file", "new"}));
        ASSERT_EQ(::unlink(dir.path("dst/new").c_str()), 0);
        // Without a target to keep, nothing at all is left.
        if (c.read)
            DosInjectReadFault(c.err, c.after);
        else
            DosInjectWriteFault(c.err, c.after);
        EXPECT_EQ(DosCopy("C:\\src\\file", "C:\\dst\\other", kOption), c.expected);
        EXPECT_EQ(Listing(dir.path("dst")), std::vector<std::string>{"file"});
    }
}

// Each way a copy can reach its name: an unnamed file linked by its
// descriptor, linked through /proc, a named temporary file where unnamed
// files are lacking, and the second try with one where neither link works;
// and the plain read/write loop where the kernel will not copy.
const int kWays[] = {0, COPY_NO_LINK_BY_FD, COPY_NO_UNNAMED_FILE, COPY_NO_LINK_BY_FD | COPY_NO_LINK_BY_PROC,
                     COPY_NO_KERNEL_COPY};

// The umask of the process for one test.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

TEST_F(CopyTest, EveryWayToTheTargetGivesTheWholeCopyOrNothing)
{
    // Over two of the plain loop's 1 MiB buffers, so that loop goes round.
    const std::string data = createSource("src/file", 2 * 1024 * 1024 + 300 * 1024 + 5, 0664, {1300000000, 700});
    const Umask umask(077);  // the permission bits must not depend on it
    for (int way : kWays) {
        SCOPED_TRACE(way);
        dir.createFile("dst/old", "old contents");
        DosInjectCopyFallbacks(way);
        ASSERT_EQ(DosCopy("C:\\src\\file", "C:\\dst\\new", kOption), NO_ERROR);
        DosInjectCopyFallbacks(way);
        ASSERT_EQ(DosCopy("C:\\src\\file", "C:\\dst\\old", kOption), NO_ERROR);
        for (const char* name : {"dst/new", "dst/old"}) {
            EXPECT_EQ(dir.read(name), data) << name;
            const struct stat st = StatOf(dir.path(name));
            EXPECT_EQ(st.st_mode & 07777, 0664u) << name;
            EXPECT_EQ(st.st_mtim.tv_sec, 1300000000) << name;
            EXPECT_EQ(st.st_mtim.tv_nsec, 700) << name;
        }
        // A failure halfway: the existing target stays whole, a new one
        // never appears, and no temporary file is left.
        dir.createFile("dst/old", "old contents");
        DosInjectCopyFallbacks(way);
        DosInjectWriteFault(ENOSPC, 100000);
        EXPECT_EQ(DosCopy("C:\\src\\file", "C:\\dst\\other", kOption), ERROR_DISK_FULL);
        DosInjectCopyFallbacks(way);
        DosInjectReadFault(EIO, 200000);
        EXPECT_EQ(DosCopy("C:\\src\\file", "C:\\dst\\old", kOption), ERROR_READ_FAULT);
        EXPECT_EQ(dir.read("dst/old"), "old contents");
        EXPECT_EQ(Listing(dir.path("dst")), (std::vector<std::string>{"new", "old"}));
        ASSERT_EQ(::unlink(dir.path("dst/new").c_str()), 0);
    }
}

TEST_F(CopyTest, NamesAddedBetweenCopiesAreFound)
{
    // Copies into one directory learn from its name index whether a target
    // is there; what another program adds meanwhile must still count.
    dir.createFile("src/a", "new");
    dir.createDir("dst");
    ASSERT_EQ(DosCopy("C:\\src\\a", "C:\\dst\\first", kOption), NO_ERROR);
    dir.createFile("dst/locked", "theirs");
    ::chmod(dir.path("dst/locked").c_str(), 0444);
    dir.createFile("dst/CASE", "theirs");
    // Kernels with coarse timestamps may give our change and theirs one time.
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.path("dst").c_str(), later, 0), 0);
    EXPECT_EQ(DosCopy("C:\\src\\a", "C:\\dst\\locked", kOption), ERROR_ACCESS_DENIED);
    EXPECT_EQ(dir.read("dst/locked"), "theirs");
    ASSERT_EQ(DosCopy("C:\\src\\a", "C:\\dst\\case", kOption), NO_ERROR);
    EXPECT_EQ(dir.read("dst/CASE"), "new");
    EXPECT_EQ(Listing(dir.path("dst")), (std::vector<std::string>{"CASE", "first", "locked"}));
}

TEST_F(CopyTest, NewcomerUnderTheTargetNameIsJudgedLikeAnExistingTarget)
{
    // A file that takes the target's name after the look at the directory
    // (shown here by hiding it from the name index: the directory's time
    // is put back) is replaced only on the terms of an existing target.
    dir.createFile("src/a", "new");
    dir.createDir("dst");
    const std::string dst = dir.path("dst");
    for (int way : {0, COPY_NO_UNNAMED_FILE}) {
        SCOPED_TRACE(way);
        ASSERT_EQ(DosCopy("C:\\src\\a", "C:\\dst\\first", kOption), NO_ERROR);
        const struct stat before = StatOf(dst);
        dir.createFile("dst/locked", "theirs");
        ::chmod(dir.path("dst/locked").c_str(), 0444);
        dir.createFile("dst/plain", "theirs");
        const timespec back[2] = {{0, UTIME_OMIT}, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, dst.c_str(), back, 0), 0);
        DosInjectCopyFallbacks(way);
        EXPECT_EQ(DosCopy("C:\\src\\a", "C:\\dst\\locked", kOption), ERROR_ACCESS_DENIED);
        EXPECT_EQ(dir.read("dst/locked"), "theirs");
        ASSERT_EQ(::utimensat(AT_FDCWD, dst.c_str(), back, 0), 0);
        DosInjectCopyFallbacks(way);
        EXPECT_EQ(DosCopy("C:\\src\\a", "C:\\dst\\plain", DCPY_FAILEAS), ERROR_ACCESS_DENIED)
            << "without DCPY_EXISTING a newcomer is kept";
        EXPECT_EQ(dir.read("dst/plain"), "theirs");
        ASSERT_EQ(::utimensat(AT_FDCWD, dst.c_str(), back, 0), 0);
        DosInjectCopyFallbacks(way);
        ASSERT_EQ(DosCopy("C:\\src\\a", "C:\\dst\\plain", kOption), NO_ERROR);
        EXPECT_EQ(dir.read("dst/plain"), "new");
        EXPECT_EQ(Listing(dst), (std::vector<std::string>{"first", "locked", "plain"}));
        for (const char* name : {"dst/first", "dst/locked", "dst/plain"})
            ASSERT_EQ(::unlink(dir.path(name).c_str()), 0);
    }
}

TEST_F(CopyTest, ReadOnlySourceKeepsEveryUserXattr)
{
    // A normal user's copy of a read-only file lost them all (and a move
    // for good): the copy was read-only before they were written, and Linux
    // then refuses them even to the owner.
    if (!HasUserXattrs(dir.root()))
        GTEST_SKIP() << "the file system of " << dir.root() << " holds no user extended attributes";
    dir.createFile("src/ro", "read-only data");
    const std::string src = dir.path("src/ro");
    const std::map<std::string, std::string> xattrs = {{"user.DOSATTRIB", "0x22"}, {"user.note", "kept"}};
    for (const auto& [name, value] : xattrs)
        ASSERT_EQ(::setxattr(src.c_str(), name.c_str(), value.data(), value.size(), 0), 0) << name;
    ASSERT_EQ(::chmod(src.c_str(), 0444), 0);
    dir.createDir("dst");
    for (ULONG option : {kOption, DCPY_EXISTING}) {
        for (int way : kWays) {
            SCOPED_TRACE(testing::Message() << "option " << option << ", way " << way);
            const std::string name = "dst/ro" + std::to_string(option) + "-" + std::to_string(way);
            DosInjectCopyFallbacks(way);
            ASSERT_EQ(DosCopy("C:\\src\\ro", "C:\\" + name, option), NO_ERROR);
            EXPECT_EQ(UserXattrs(dir.path(name)), xattrs);
            EXPECT_EQ(StatOf(dir.path(name)).st_mode & 07777, 0444u);
            EXPECT_EQ(dir.read(name), "read-only data");
        }
    }
}

TEST_F(CopyTest, AttributeTheTargetCannotHoldIsDroppedAndTheOthersCopied)
{
    // A source on a file system with room for large attributes (tmpfs)
    // copied onto one without (ext4 holds a value up to its block size, and
    // says ENOSPC for more even where blocks are free). That is no full
    // disk, and the attributes after it are still copied.
    char shmTemplate[] = "/dev/shm/dorvant-test-XXXXXX";
    if (!::mkdtemp(shmTemplate))
        GTEST_SKIP() << "no /dev/shm to make a second file system's source in";
    const std::string shm = shmTemplate;
    struct Cleanup {
        std::string path;
        ~Cleanup() { std::filesystem::remove_all(path); }
    } cleanup{shm};
    const std::string src = shm + "/file";
    ASSERT_EQ(::close(::open(src.c_str(), O_WRONLY | O_CREAT, 0644)), 0);
    const std::string big(6000, 'b');
    dir.createFile("probe");
    if (::setxattr(src.c_str(), "user.a-big", big.data(), big.size(), 0) != 0 ||
        ::setxattr(src.c_str(), "user.b-small", "s", 1, 0) != 0)
        GTEST_SKIP() << shm << " holds no user extended attributes of 6000 bytes";
    if (::setxattr(dir.path("probe").c_str(), "user.a-big", big.data(), big.size(), 0) == 0)
        GTEST_SKIP() << "the file system of " << dir.root() << " holds attributes of 6000 bytes";
    ASSERT_TRUE(DrvSetMap("C=" + dir.root() + ";D=" + shm));

    ASSERT_EQ(DosCopy("D:\\file", "C:\\copy", kOption), NO_ERROR);
    EXPECT_EQ(UserXattrs(dir.path("copy")), (std::map<std::string, std::string>{{"user.b-small", "s"}}));
    EXPECT_EQ(DosCopy("D:\\file", "C:\\strict", DCPY_EXISTING), ERROR_EAS_NOT_SUPPORTED);
    EXPECT_FALSE(dir.exists("strict"));
}

TEST_F(CopyTest, SparseFileKeepsItsHolesEveryWay)
{
    // A sparse file was written out in full: 16 MiB allocated for 8 KiB of
    // data (and "Out of disk space?" where cp -a fits).
    constexpr off_t kSize = 16 << 20;
    const std::string src = dir.path("src/sparse");
    dir.createDir("src");
    dir.createDir("dst");
    ASSERT_TRUE(CreateSparseFile(src, kSize, {4 << 20, (8 << 20) + 1}));
    ASSERT_TRUE(CreateSparseFile(dir.path("src/empty"), kSize, {}));  // a hole alone
    const struct stat source = StatOf(src);
    if (source.st_blocks * 512 >= kSize / 2)
        GTEST_SKIP() << "the file system of " << dir.root() << " keeps no holes";
    const std::string data = dir.read("src/sparse");

    for (int way : kWays) {
        SCOPED_TRACE(way);
        DosInjectCopyFallbacks(way);
        ASSERT_EQ(DosCopy("C:\\src\\sparse", "C:\\dst\\sparse", kOption), NO_ERROR);
        const struct stat copy = StatOf(dir.path("dst/sparse"));
        EXPECT_EQ(copy.st_size, kSize);
        EXPECT_LE(copy.st_blocks, source.st_blocks);
        EXPECT_EQ(dir.read("dst/sparse"), data);
        DosInjectCopyFallbacks(way);
        ASSERT_EQ(DosCopy("C:\\src\\empty", "C:\\dst\\empty", kOption), NO_ERROR);
        EXPECT_EQ(StatOf(dir.path("dst/empty")).st_size, kSize);
        EXPECT_EQ(StatOf(dir.path("dst/empty")).st_blocks, 0);
        // Faults still fire in the extents, and leave nothing.
        DosInjectCopyFallbacks(way);
        DosInjectWriteFault(ENOSPC, 6000);
        EXPECT_EQ(DosCopy("C:\\src\\sparse", "C:\\dst\\failed", kOption), ERROR_DISK_FULL);
        EXPECT_EQ(Listing(dir.path("dst")), (std::vector<std::string>{"empty", "sparse"}));
    }
}

TEST_F(CopyTest, AsRootACopyKeepsOwnerAndGroup)
{
    // Copies made as root were root's, links too.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    createSource("src/theirs", 100, 0750, {1200000000, 0});
    createSource("src/setid", 10, 06755, {1200000000, 0});
    dir.createSymlink("src/link", "theirs");
    ASSERT_EQ(::chown(dir.path("src/theirs").c_str(), 12345, 54321), 0);
    ASSERT_EQ(::chown(dir.path("src/setid").c_str(), 12345, 54321), 0);
    ASSERT_EQ(::chmod(dir.path("src/setid").c_str(), 06755), 0);  // chown cleared them
    ASSERT_EQ(::lchown(dir.path("src/link").c_str(), 23456, 65432), 0);
    dir.createDir("dst");
    for (int way : kWays) {
        SCOPED_TRACE(way);
        DosInjectCopyFallbacks(way);
        ASSERT_EQ(DosCopy("C:\\src\\theirs", "C:\\dst\\theirs", kOption), NO_ERROR);
        DosInjectCopyFallbacks(way);
        ASSERT_EQ(DosCopy("C:\\src\\setid", "C:\\dst\\setid", kOption), NO_ERROR);
        const struct stat theirs = StatOf(dir.path("dst/theirs"));
        EXPECT_EQ(theirs.st_uid, 12345u);
        EXPECT_EQ(theirs.st_gid, 54321u);
        EXPECT_EQ(theirs.st_mode & 07777, 0750u);
        const struct stat setid = StatOf(dir.path("dst/setid"));
        EXPECT_EQ(setid.st_uid, 12345u);
        EXPECT_EQ(setid.st_mode & 07777, 0755u) << "set-id bits are not copied";
    }
    ASSERT_EQ(DosCopy("C:\\src\\link", "C:\\dst\\link", kOption), NO_ERROR);
    const struct stat link = StatOf(dir.path("dst/link"));
    ASSERT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(link.st_uid, 23456u);
    EXPECT_EQ(link.st_gid, 65432u);
    EXPECT_EQ(StatOf(dir.path("dst/theirs")).st_uid, 12345u) << "what the link points to is not changed";
}

TEST_F(CopyTest, AsAUserACopyKeepsAGroupTheUserBelongsTo)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root keeps every group; this is the case of a normal user";
    const gid_t group = OtherGroupOfProcess();
    if (group == 0)
        GTEST_SKIP() << "the process belongs to no second group (setpriv --groups gives one)";
    dir.createFile("src/shared", "for the group");
    ASSERT_EQ(::chown(dir.path("src/shared").c_str(), uid_t(-1), group), 0);
    for (int way : kWays) {
        SCOPED_TRACE(way);
        DosInjectCopyFallbacks(way);
        ASSERT_EQ(DosCopy("C:\\src\\shared", "C:\\copy", kOption), NO_ERROR);
        EXPECT_EQ(StatOf(dir.path("copy")).st_gid, group);
        EXPECT_EQ(StatOf(dir.path("copy")).st_uid, ::geteuid());
    }
}

TEST_F(CopyTest, DirectoryGetsModeTimeAttributesAndOwnerOfItsSource)
{
    // Directories were made 0777 minus the umask (a 700 directory became
    // 755) with the time of their making.
    const bool xattrs = HasUserXattrs(dir.root());
    const bool root = ::geteuid() == 0;
    const Umask umask(022);
    struct Case {
        const char* name;
        mode_t mode;
    } cases[] = {
        {"private", 0700},
        {"locked", 0555},  // its attributes need write permission first
        {"shared", 02775},
        {"sticky", 01777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string src = dir.path(std::string("src/") + c.name);
        dir.createDir(std::string("src/") + c.name);
        if (xattrs) {
            ASSERT_EQ(::setxattr(src.c_str(), "user.note", c.name, std::strlen(c.name), 0), 0);
        }
        if (root) {
            ASSERT_EQ(::chown(src.c_str(), 12345, 54321), 0);
        }
        ASSERT_EQ(::chmod(src.c_str(), c.mode), 0);
        const timespec times[2] = {{1100000000, 0}, {1300000000, 250}};
        ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), times, 0), 0);

        ASSERT_EQ(DosCreateDir(std::string("C:\\dst-") + c.name), NO_ERROR);
        dir.createFile(std::string("dst-") + c.name + "/content", "x");
        ASSERT_EQ(DosCopyDirectoryAttributes(std::string("C:\\src\\") + c.name, std::string("C:\\dst-") + c.name),
                  NO_ERROR);
        const struct stat copy = StatOf(dir.path(std::string("dst-") + c.name));
        EXPECT_EQ(copy.st_mode & 07777, c.mode);
        EXPECT_EQ(copy.st_mtim.tv_sec, 1300000000);
        EXPECT_EQ(copy.st_mtim.tv_nsec, 250);
        if (xattrs) {
            EXPECT_EQ(UserXattrs(dir.path(std::string("dst-") + c.name)), UserXattrs(src));
        }
        EXPECT_EQ(copy.st_uid, root ? 12345u : ::geteuid());
        EXPECT_EQ(copy.st_gid, root ? 54321u : ::getegid());
    }

    // The descriptor form, for engines that hold what they walk.
    dir.createDir("fd-copy");
    const int from = ::open(dir.path("src/private").c_str(), O_RDONLY | O_DIRECTORY);
    const int to = ::open(dir.path("fd-copy").c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(filesys::CopyDirectoryAttributes(from, to), NO_ERROR);
    ::close(from);
    ::close(to);
    EXPECT_EQ(StatOf(dir.path("fd-copy")).st_mode & 07777, 0700u);

    dir.createFile("file");
    dir.createSymlink("dirlink", "fd-copy");
    EXPECT_EQ(DosCopyDirectoryAttributes("C:\\missing", "C:\\fd-copy"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosCopyDirectoryAttributes("C:\\src\\private", "C:\\file"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosCopyDirectoryAttributes("C:\\src\\private", "C:\\dirlink"), ERROR_PATH_NOT_FOUND);
}

}  // namespace
