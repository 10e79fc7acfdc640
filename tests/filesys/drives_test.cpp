// The drive map, the current drive and directories, and file-system names.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/filesys_p.h"
#include "tests/support/testdir.h"

namespace {

// Asks the kernel rather than the drive layer, so a test sees whether the process itself moved.
// getcwd returns a path free of symbolic links, so comparing it with dir.path() needs a test root
// without links. A failed call gives an empty string, and the comparison then fails.
std::string Cwd()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST(MountTable, RealMountsOnlyInMountPointOrder)
{
    // In mountinfo the fifth field is the mount point and the type follows the dash. Neither
    // decides alone: tmpfs counts at /tmp but not at /dev/shm or /run, /run is dropped while
    // /run/media/ann/STICK stays, and mqueue and devpts are dropped even below /mnt. /home is
    // mounted twice and must come out once; \040 is an escaped space.
    const std::string table =
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
        "24 28 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
        "26 24 0:24 / /dev/shm rw - tmpfs tmpfs rw\n"
        "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "30 28 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"
        "31 28 0:31 / /run rw - tmpfs tmpfs rw\n"
        "32 31 0:32 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "33 31 8:17 / /run/media/ann/STICK rw - vfat /dev/sdb1 rw\n"
        "34 28 8:2 / /home rw - ext4 /dev/sda2 rw\n"
        "35 28 0:40 / /tmp rw - tmpfs tmpfs rw\n"
        "36 28 254:0 /etc/hosts /etc/hosts rw - ext4 /dev/vda rw\n"
        "37 28 0:50 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw\n"
        "38 28 0:51 / /mnt/My\\040Disk rw - ext4 /dev/sdc1 rw\n"
        "39 28 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
        "40 28 0:52 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n"
        "41 28 0:53 / /mnt/net rw - nfs srv:/x rw\n"
        "42 28 0:54 / /run/user/1000/doc rw - fuse.portal portal rw\n"
        "43 28 0:55 / /home rw - ext4 /dev/sda3 rw\n"
        "44 28 0:56 / /mnt/mqueue rw - mqueue mqueue rw\n"
        "45 28 0:57 / /mnt/pts rw - devpts devpts rw\n";
    // Stands in for the look at the disk, so the result does not depend on the machine. It makes
    // /etc/hosts a mount over a single file, which cannot be a drive root.
    auto isDirectory = [](const std::string& path) { return path != "/etc/hosts"; };
    // The order is by path, not by table line: the stick stands before /home in the table. The
    // root mount is missing here because the remapping below supplies C: itself.
    EXPECT_EQ(filesys::DriveRootsFromMountInfo(table, isDirectory),
              (std::vector<std::string>{"/home", "/mnt/My Disk", "/mnt/net", "/run/media/ann/STICK", "/tmp"}));
}

// Map text ("C=/;D=/home") of drive roots and back, for readable tables.
std::array<std::string, 26> RootsOf(const std::string& mapText)
{
    // A letter without a drive is an empty string; both helpers and the remapping rely on that.
    std::array<std::string, 26> roots;
    std::stringstream text(mapText);
    std::string pair;
    // "D=/home" goes to index 3, with substr(2) skipping the letter and the equals sign. Letters
    // must be capitals from A to Z, as the index is not checked, and a root cannot contain a
    // semicolon.
    while (std::getline(text, pair, ';'))
        if (!pair.empty())
            roots[pair[0] - 'A'] = pair.substr(2);
    return roots;
}

std::string TextOf(const std::array<std::string, 26>& roots)
{
    std::string text;
    // Walks the letters in order, so equal maps give equal text however they were built.
    for (int i = 0; i < 26; ++i)
        if (!roots[i].empty())
            text += (text.empty() ? "" : ";") + std::string(1, char('A' + i)) + "=" + roots[i];
    return text;
}

TEST(MountTable, ReadAgainDrivesThatStayKeepTheirLetters)
{
    std::vector<std::string> many;  // more mounts than letters D: to Z:
    std::string fullMap = "C=/";
    // Makes /ma to /mx, 24 mounts for the 23 letters D: to Z:. The full map ends with Z=/mw at i =
    // 22, which leaves /mx without a letter.
    for (int i = 0; i < 24; ++i) {
        many.push_back("/m" + std::string(1, char('a' + i)));
        if (i < 23)
            fullMap += ";" + std::string(1, char('D' + i)) + "=" + many.back();
    }
    struct CASE {
        const char* what;
        // Empty means a first start, with no letters to keep.
        std::string oldMap;
        std::vector<std::string> mounts;
        std::string newMap;
        std::vector<std::string> leftOut = {};  // mounts that got no letter, named to the user
    };
    // Kept letters are settled before new ones are given out. In "freed letter taken again",
    // /mnt/a has gone and frees E:, /tmp keeps F:, and /mnt/b takes E: as the first free letter.
    // In "stick unmounted" nothing new arrives, so E: stays a gap and /tmp does not move up.
    const CASE cases[] = {
        {"start", "", {"/home", "/tmp"}, "C=/;D=/home;E=/tmp"},
        {"nothing changed", "C=/;D=/home;E=/tmp", {"/home", "/tmp"}, "C=/;D=/home;E=/tmp"},
        // At a fresh start the stick would come before /tmp.
        {"stick mounted", "C=/;D=/home;E=/tmp", {"/home", "/media/ann/STICK", "/tmp"},
         "C=/;D=/home;E=/tmp;F=/media/ann/STICK"},
        {"stick unmounted", "C=/;D=/home;E=/media/ann/STICK;F=/tmp", {"/home", "/tmp"}, "C=/;D=/home;F=/tmp"},
        {"freed letter taken again", "C=/;D=/home;E=/mnt/a;F=/tmp", {"/home", "/mnt/b", "/tmp"},
         "C=/;D=/home;E=/mnt/b;F=/tmp"},
        {"gaps filled in mount-point order", "C=/;D=/a;F=/c", {"/a", "/b", "/c", "/d"}, "C=/;D=/a;E=/b;F=/c;G=/d"},
        {"all unmounted", "C=/;D=/home;E=/tmp", {}, "C=/"},
        {"no letter left", fullMap, many, fullMap, {"/mx"}},
        {"no letter left at start", "", many, fullMap, {"/mx"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::array<std::string, 26> roots = filesys::RemapDriveRoots(RootsOf(c.oldMap), c.mounts);
        EXPECT_EQ(TextOf(roots), c.newMap);
        // Takes the new map, not the old one, since a mount counts as left out by what the
        // remapping gave it.
        EXPECT_EQ(filesys::MountsWithoutLetter(roots, c.mounts), c.leftOut);
    }
}

TEST(DriveMap, AChosenMapIsNotReadAgain)
{
    TestDir dir("D=d");
    const std::string chosen = DrvMapText();
    DrvRereadMounts();
    EXPECT_EQ(DrvMapText(), chosen);

    ::setenv("DORVANT_DRIVES", chosen.c_str(), 1);
    // The reset makes the next use read the map afresh, so the variable must be set before it and
    // stay set until a call has read the map.
    filesys::ResetDriveMapForTests();
    DrvRereadMounts();
    ::unsetenv("DORVANT_DRIVES");
    EXPECT_EQ(DrvMapText(), chosen);
}

TEST(DriveMap, MapTextFromEnvironmentOrCall)
{
    TestDir dir;
    EXPECT_FALSE(DrvSetMap(""));
    EXPECT_FALSE(DrvSetMap("C=relative"));
    EXPECT_FALSE(DrvSetMap("CC=/x"));
    // The three refusals are an empty text, a root that is not absolute and a drive name of two
    // letters.
    EXPECT_EQ(DrvMapText(), "C=" + dir.root());  // a refused map changes nothing

    ::setenv("DORVANT_DRIVES", ("c=" + dir.root() + "/;A=/nonexistent/fd0").c_str(), 1);
    filesys::ResetDriveMapForTests();
    // The letter is raised to a capital, the trailing slash dropped and the drives put in letter
    // order.
    EXPECT_EQ(DrvMapText(), "A=/nonexistent/fd0;C=" + dir.root());
    ULONG disk = 0, logical = 0;
    EXPECT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);
    // Bit 0 is A: and bit 2 is C:. A: counts as a drive although its root does not exist.
    EXPECT_EQ(logical, 0b101u);
    std::string cur;
    EXPECT_EQ(DosQueryCurrentDir(1, &cur), ERROR_NOT_READY);  // A: does not answer
    // Drive numbers start at 1 for A:, so 2 is the unmapped B: and 27 lies past Z:.
    EXPECT_EQ(DosQueryCurrentDir(2, &cur), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQueryCurrentDir(27, &cur), ERROR_INVALID_DRIVE);
    ::unsetenv("DORVANT_DRIVES");

    // Without the variable: C: is the root of the machine.
    filesys::ResetDriveMapForTests();
    // (further drives follow only where the machine has further mounts)
    const std::string mapText = DrvMapText();
    // The semicolon in the prefix matters: a map starting with "C=/home" must not pass.
    EXPECT_TRUE(mapText == "C=/" || mapText.rfind("C=/;", 0) == 0) << mapText;
    ASSERT_TRUE(DrvSetMap("C=" + dir.root()));
}

TEST(DriveMap, StartsInTheProcessDirectory)
{
    TestDir dir("D=d");
    dir.createDir("d/work/deep");
    // The process must be in place before the map is read, because the starting drive and
    // directory are taken from it at that moment.
    ASSERT_EQ(::chdir(dir.path("d/work/deep").c_str()), 0);
    ::setenv("DORVANT_DRIVES", DrvMapText().c_str(), 1);
    filesys::ResetDriveMapForTests();
    ULONG disk = 0, logical = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);  // the map is read here
    ::unsetenv("DORVANT_DRIVES");
    // The directory lies below the roots of both C: and D:; the deeper root wins, so the drive is
    // D:, number 4.
    EXPECT_EQ(disk, 4u);
    std::string cur;
    ASSERT_EQ(DosQueryCurrentDir(0, &cur), NO_ERROR);
    EXPECT_EQ(cur, "work\\deep");
    ASSERT_EQ(DosQueryCurrentDir(3, &cur), NO_ERROR);
    // C: is not the starting drive, so it begins at its root, which is reported as an empty
    // string.
    EXPECT_EQ(cur, "");
}

TEST(CurrentDirectory, PerDriveAndProcessTogether)
{
    TestDir dir("D=d");
    dir.createDir("Work/Sub");
    dir.createDir("d/Other");
    // Makes C: current first, so that the changes on it below also move the process.
    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);

    ASSERT_EQ(DosSetCurrentDir("c:\\work"), NO_ERROR);
    std::string cur;
    ASSERT_EQ(DosQueryCurrentDir(3, &cur), NO_ERROR);
    EXPECT_EQ(cur, "Work");  // names as they are on disk
    EXPECT_EQ(Cwd(), dir.path("Work"));
    ASSERT_EQ(DosSetCurrentDir("sub"), NO_ERROR);  // relative to it
    ASSERT_EQ(DosQueryCurrentDir(0, &cur), NO_ERROR);
    EXPECT_EQ(cur, "Work\\Sub");
    EXPECT_EQ(Cwd(), dir.path("Work/Sub"));

    // Another drive's entry changes; the process stays on the current drive.
    ASSERT_EQ(DosSetCurrentDir("D:\\OTHER"), NO_ERROR);
    ASSERT_EQ(DosQueryCurrentDir(4, &cur), NO_ERROR);
    EXPECT_EQ(cur, "Other");
    EXPECT_EQ(Cwd(), dir.path("Work/Sub"));
    // Switching drives moves the process to the directory remembered for D:, not to its root.
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    EXPECT_EQ(Cwd(), dir.path("d/Other"));
    ULONG disk = 0, logical = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);
    EXPECT_EQ(disk, 4u);
    EXPECT_EQ(logical, (1u << 2) | (1u << 3));

    EXPECT_EQ(DosSetCurrentDir("C:\\nowhere"), ERROR_PATH_NOT_FOUND);
    dir.createFile("plain");
    EXPECT_EQ(DosSetCurrentDir("C:\\plain"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosSetDefaultDisk(5), ERROR_INVALID_DRIVE);
    // The refused calls above must leave C:'s remembered directory as it was.
    ASSERT_EQ(DosQueryCurrentDir(3, &cur), NO_ERROR);
    EXPECT_EQ(cur, "Work\\Sub");

    // Removed behind the program's back: the drive answers from its root.
    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("D:\\Other"), NO_ERROR);
    std::filesystem::remove(dir.path("d/Other"));
    ASSERT_EQ(DosQueryCurrentDir(4, &cur), NO_ERROR);
    EXPECT_EQ(cur, "");
}

TEST(DriveMap, RootMappedThroughALinkIsADirectory)
{
    TestDir dir;
    dir.createDir("real/sub");
    dir.createSymlink("link", "real");
    ASSERT_TRUE(DrvSetMap("C=" + dir.root() + ";L=" + dir.path("link")));
    FILESTATUS3 info;
    ASSERT_EQ(DosQueryPathInfo("L:\\", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_DIRECTORY);
    std::string cur;
    EXPECT_EQ(DosQueryCurrentDir(12, &cur), NO_ERROR);
    std::vector<FILEFINDBUF3> entries;
    ASSERT_EQ(DosReadDirectory("L:", &entries), NO_ERROR);
    // One entry means that the listing gives neither "." nor "..".
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].achName, "sub");
}

TEST(FileSystemName, FromTheMountOfTheDrive)
{
    TestDir dir("D=d");
    std::string name;
    ASSERT_EQ(DosQueryFSAttach("C:", 0, FSAIL_QUERYNAME, &name), NO_ERROR);
    EXPECT_FALSE(name.empty());
    for (char c : name)
        EXPECT_FALSE(c >= 'a' && c <= 'z') << name;
    std::string again;
    ASSERT_EQ(DosQueryFSAttach("d:\\", 0, FSAIL_QUERYNAME, &again), NO_ERROR);
    // D: is a plain directory inside C:'s tree, so both drives lie on one mount and share its
    // name.
    EXPECT_EQ(again, name);
    if (std::filesystem::is_directory("/proc/self")) {
        // The new map replaces the whole old one, so D: is gone from here on.
        ASSERT_TRUE(DrvSetMap("C=" + dir.root() + ";P=/proc"));
        ASSERT_EQ(DosQueryFSAttach("P:", 0, FSAIL_QUERYNAME, &name), NO_ERROR);
        EXPECT_EQ(name, "PROC");
    }
    EXPECT_EQ(DosQueryFSAttach("Q:", 0, FSAIL_QUERYNAME, &name), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQueryFSAttach("C:", 0, 2, &name), ERROR_INVALID_LEVEL);
    EXPECT_EQ(DosError(FERR_DISABLEHARDERR), NO_ERROR);
}

}  // namespace
