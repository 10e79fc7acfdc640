// Translation of OS/2 paths: forms, case-insensitive resolution, names that
// can not be written in an OS/2 path, and the length limit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/filesys_p.h"
#include "platform/filesys/typedpath.h"
#include "tests/support/testdir.h"

namespace {

TEST(PathParse, FormsAndNormalisation)
{
    TestDir dir;
    dir.createDir("work/sub");
    ASSERT_EQ(DosSetCurrentDir("C:\\work"), NO_ERROR);
    struct Case {
        const char* path;
        char drive;
        std::vector<std::string> components;
    } cases[] = {
        {"C:", 'C', {}},
        {"C:\\", 'C', {}},
        {"c:\\dir\\", 'C', {"dir"}},
        {"C:\\a\\..\\b", 'C', {"b"}},
        {"C:\\..\\..\\x", 'C', {"x"}},        // never above the root
        {"C:\\a\\.\\b", 'C', {"a", "b"}},
        {"C:\\a/b", 'C', {"a", "b"}},         // '/' separates as on OS/2
        {"C:\\a\\\\b", 'C', {"a", "b"}},
        {"C:sub", 'C', {"work", "sub"}},      // relative to the drive's current directory
        {"\\top", 'C', {"top"}},              // root of the current drive
        {"sub\\x", 'C', {"work", "sub", "x"}},
        {"..", 'C', {}},
        {"C:\\*.*", 'C', {"*.*"}},            // literal here: only searches read patterns
    };
    for (const Case& c : cases) {
        filesys::OS2PATH parsed;
        ASSERT_EQ(filesys::ParseOs2Path(c.path, &parsed), NO_ERROR) << c.path;
        EXPECT_EQ(parsed.drive, c.drive) << c.path;
        EXPECT_EQ(parsed.components, c.components) << c.path;
    }
    filesys::OS2PATH parsed;
    EXPECT_EQ(filesys::ParseOs2Path("1:\\x", &parsed), ERROR_INVALID_DRIVE);
    EXPECT_EQ(filesys::ParseOs2Path("", &parsed), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(filesys::ParseOs2Path(std::string("C:\\a\0b", 6), &parsed), ERROR_INVALID_NAME);
}

TEST(PathTranslate, ExactFirstThenUniqueCaseInsensitive)
{
    TestDir dir;
    dir.createDir("Data/Sub");
    dir.createFile("Data/Sub/Report.TXT", "r");
    dir.createFile("twins/abc");
    dir.createFile("twins/ABC");
    dir.createDir("real/Inner");
    dir.createSymlink("linked", "real");

    const std::pair<const char*, const char*> resolved[] = {
        {"c:\\data\\sub\\report.txt", "Data/Sub/Report.TXT"},
        {"C:\\LINKED\\inner", "linked/Inner"},
        {"C:\\twins\\ABC", "twins/ABC"},      // the exact name wins over its variant
        {"C:\\DATA\\New.Txt", "Data/New.Txt"}, // a new last name is kept as written
    };
    std::string lpath;
    for (const auto& [os2, rel] : resolved) {
        EXPECT_EQ(DosToLinuxPath(os2, &lpath), NO_ERROR) << os2;
        EXPECT_EQ(lpath, dir.path(rel)) << os2;
    }
    // Without an exact name, a choice between variants is refused.
    EXPECT_NE(DosToLinuxPath("C:\\twins\\Abc", &lpath), NO_ERROR);
    EXPECT_TRUE(lpath.empty());
    EXPECT_EQ(DosToLinuxPath("C:\\missing\\x", &lpath), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosToLinuxPath("C:\\Data\\Sub\\Report.TXT\\x", &lpath), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosToLinuxPath("Q:\\x", &lpath), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosToLinuxPath("C:", &lpath), NO_ERROR);
    EXPECT_EQ(lpath, dir.root());
}

TEST(PathTranslate, NewNameFindsCaseVariantCreatedMeanwhile)
{
    // The name index of a directory must notice a name added by someone else.
    TestDir dir;
    std::string lpath;
    ASSERT_EQ(DosToLinuxPath("C:\\readme", &lpath), NO_ERROR);
    EXPECT_EQ(lpath, dir.path("readme"));
    dir.createFile("README");
    // Kernels with coarse timestamps may give both changes one time.
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.root().c_str(), later, 0), 0);
    ASSERT_EQ(DosToLinuxPath("C:\\readme", &lpath), NO_ERROR);
    EXPECT_EQ(lpath, dir.path("README"));
}

TEST(PathTranslate, BackslashNamesNeverResolve)
{
    // Linux allows "..\x" and "a\b" as names; in an OS/2 path the backslash
    // separates, so these must never be reached or confused with x or a\b.
    TestDir dir;
    dir.createFile("..\\x", "hidden one");
    dir.createFile("a\\b", "other");
    dir.createFile("x", "plain x");
    dir.createDir("a");
    dir.createFile("a/b", "inner b");

    const std::pair<const char*, const char*> resolved[] = {
        {"C:\\..\\x", "x"},
        {"C:\\a\\b", "a/b"},
        {"C:\\A\\B", "a/b"},
    };
    std::string lpath;
    for (const auto& [os2, rel] : resolved) {
        EXPECT_EQ(DosToLinuxPath(os2, &lpath), NO_ERROR) << os2;
        EXPECT_EQ(lpath, dir.path(rel)) << os2;
    }

    EXPECT_EQ(DosDelete("C:\\..\\x"), NO_ERROR);
    EXPECT_EQ(DosDelete("C:\\a\\b"), NO_ERROR);
    EXPECT_EQ(DosDelete("C:\\a\\b"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(dir.read("..\\x"), "hidden one");
    EXPECT_EQ(dir.read("a\\b"), "other");

    std::vector<FILEFINDBUF3> entries;
    ASSERT_EQ(DosReadDirectory("C:", &entries), NO_ERROR);
    for (const FILEFINDBUF3& e : entries)
        EXPECT_EQ(e.achName.find('\\'), std::string::npos) << e.achName;
    std::string os2;
    EXPECT_NE(DosFromLinuxPath(dir.path("a\\b"), &os2), NO_ERROR);
}

TEST(PathTranslate, OverLongPathsAreRefusedNotShortened)
{
    TestDir dir;
    std::string os2 = "C:";
    while (os2.size() <= MAX_PATH_BYTES)
        os2 += "\\abcdefghij";
    std::string lpath = "untouched";
    EXPECT_EQ(DosToLinuxPath(os2, &lpath), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_TRUE(lpath.empty());
    EXPECT_EQ(DosCreateDir(os2), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(DosCopy(os2, "C:\\x", 5), ERROR_FILENAME_EXCED_RANGE);
    // Short in OS/2 terms but too long once the drive root is put in front.
    std::string shortEnough = "C:";
    while (shortEnough.size() - 2 + dir.root().size() <= MAX_PATH_BYTES)
        shortEnough += "\\abcdefghij";
    ASSERT_LE(shortEnough.size(), MAX_PATH_BYTES);
    EXPECT_EQ(DosToLinuxPath(shortEnough, &lpath), ERROR_FILENAME_EXCED_RANGE);
    HDIR h = HDIR_CREATE;
    FILEFINDBUF3 buf;
    EXPECT_EQ(DosFindFirst(os2 + "\\*.*", &h, FILE_DIRECTORY, &buf), ERROR_FILENAME_EXCED_RANGE);
}

TEST(PathTranslate, FromLinuxLongestRootWins)
{
    TestDir dir("D=sub/d");
    dir.createFile("sub/d/e/f.txt");
    std::string os2;
    EXPECT_EQ(DosFromLinuxPath(dir.path("sub/d/e/f.txt"), &os2), NO_ERROR);
    EXPECT_EQ(os2, "D:\\e\\f.txt");
    EXPECT_EQ(DosFromLinuxPath(dir.path("sub"), &os2), NO_ERROR);
    EXPECT_EQ(os2, "C:\\sub");
    EXPECT_EQ(DosFromLinuxPath(dir.root(), &os2), NO_ERROR);
    EXPECT_EQ(os2, "C:");
    EXPECT_EQ(DosFromLinuxPath(dir.root() + "-other/x", &os2), ERROR_PATH_NOT_FOUND);
}

// Paths a person types: Linux forms in the path fields, as on the command line.
TEST(TypedPath, LinuxFormsBecomeTheDrivePathThatHoldsThem)
{
    TestDir dir("D=sub/d");
    dir.createDir("sub/d/home");
    const std::string home = dir.path("sub/d/home");
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    const struct {
        std::string typed;
        APIRET rc;
        std::string os2;
    } cases[] = {
        {dir.path("sub/x"), NO_ERROR, "C:\\sub\\x"},
        {dir.path("sub/d/e/f.txt"), NO_ERROR, "D:\\e\\f.txt"},  // the longest root wins
        {dir.path("sub/d/"), NO_ERROR, "D:\\"},                   // the separator at the end stays
        {dir.path("sub/d/e/../g"), NO_ERROR, "D:\\g"},
        {dir.root() + "//sub///x/.", NO_ERROR, "C:\\sub\\x"},
        {dir.path("sub/*.bak"), NO_ERROR, "C:\\sub\\*.bak"},
        {"~", NO_ERROR, "D:\\home"},
        {"~/x/", NO_ERROR, "D:\\home\\x\\"},
        {"/nowhere/x", ERROR_PATH_NOT_FOUND, "/nowhere/x"},
        {dir.root() + "-other", ERROR_PATH_NOT_FOUND, dir.root() + "-other"},
        // Drive paths keep their meaning; '/' separates there too.
        {"C:\\A", NO_ERROR, "C:\\A"},
        {"sub/x", NO_ERROR, "sub\\x"},
        {"\\x", NO_ERROR, "\\x"},
        {"~user/x", NO_ERROR, "~user\\x"},
    };
    for (const auto& c : cases) {
        std::string os2 = "stale";
        EXPECT_EQ(TypedPathToOs2(c.typed, &os2), c.rc) << c.typed;
        EXPECT_EQ(os2, c.os2) << c.typed;
    }
    EXPECT_EQ(HomeExpanded("~"), home);
    EXPECT_EQ(HomeExpanded("~/notes"), home + "/notes");
    for (const char* word : {"~user", "a~", "x/~/y", ""})
        EXPECT_EQ(HomeExpanded(word), word);
    ::setenv("HOME", savedHome.c_str(), 1);
    if (!oldHome)
        ::unsetenv("HOME");
}

TEST(TypedPath, CaseVariantsNameWhatAnAmbiguousNameCouldMean)
{
    TestDir dir;
    for (const char* d : {"W/Dest", "W/DEST", "W/only", "W/Both/x"})
        dir.createDir(d);
    const std::vector<std::string> dest{"C:\\W\\DEST", "C:\\W\\Dest"};
    const struct {
        const char* path;
        std::vector<std::string> variants;
    } cases[] = {
        {"C:\\W\\dest", dest},
        {"c:\\w\\dest\\new", dest},  // a unique match on the way is followed
        {"C:\\W\\Dest", {}},           // written exactly: no doubt
        {"C:\\W\\ONLY\\new", {}},
        {"C:\\W\\none", {}},
        {"C:\\W\\both\\X", {}},
        {"Q:\\x", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaseVariantsOf(c.path), c.variants) << c.path;
}

}  // namespace
