// Deleting files, directories one level at a time, and the attribute word.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>

#include "platform/filesys/dosfile.h"
#include "tests/filesys/xattrprobe.h"
#include "tests/support/exchanger.h"
#include "tests/support/fileattrs.h"
#include "tests/support/testdir.h"

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(Delete, RefusesReadOnlyAndDirectoriesRemovesLinksNotTargets)
{
    TestDir dir;
    dir.createFile("plain");
    dir.createFile("locked");
    ::chmod(dir.path("locked").c_str(), 0444);
    dir.createDir("sub");
    dir.createFile("target", "keep");
    dir.createSymlink("link", "target");
    dir.createSymlink("dirlink", "sub");
    dir.createFile("*.*", "literal");
    dir.createFile("other.txt");

    EXPECT_EQ(DosDelete("C:\\PLAIN"), NO_ERROR);
    EXPECT_FALSE(dir.exists("plain"));
    // Root ignores permission bits; the layer must not.
    EXPECT_EQ(DosDelete("C:\\locked"), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(dir.exists("locked"));
    EXPECT_EQ(DosDelete("C:\\sub"), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(dir.exists("sub"));
    EXPECT_EQ(DosDelete("C:\\link"), NO_ERROR);
    EXPECT_FALSE(dir.exists("link"));
    EXPECT_EQ(dir.read("target"), "keep");
    EXPECT_EQ(DosDelete("C:\\dirlink"), NO_ERROR);
    EXPECT_TRUE(dir.exists("sub"));
    // A pattern is a name like any other here.
    EXPECT_EQ(DosDelete("C:\\*.*"), NO_ERROR);
    EXPECT_FALSE(dir.exists("*.*"));
    EXPECT_TRUE(dir.exists("other.txt"));
    EXPECT_EQ(DosDelete("C:\\gone"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosDelete("C:"), ERROR_ACCESS_DENIED);
}

TEST(Directories, OneLevelNotEmptyCurrentAndLinks)
{
    TestDir dir;
    EXPECT_EQ(DosCreateDir("C:\\new"), NO_ERROR);
    EXPECT_TRUE(dir.exists("new"));
    EXPECT_EQ(DosCreateDir("C:\\NEW"), ERROR_ACCESS_DENIED);  // exists, in another case
    EXPECT_EQ(DosCreateDir("C:\\a\\b"), ERROR_PATH_NOT_FOUND);  // one level at a time
    EXPECT_FALSE(dir.exists("a"));

    dir.createFile("new/file");
    EXPECT_EQ(DosDeleteDir("C:\\new"), ERROR_DIR_NOT_EMPTY);
    EXPECT_TRUE(dir.exists("new/file"));
    ASSERT_EQ(::unlink(dir.path("new/file").c_str()), 0);

    // The current directory of its drive, also reached by a case variant.
    ASSERT_EQ(DosSetCurrentDir("C:\\new"), NO_ERROR);
    EXPECT_EQ(DosDeleteDir("C:\\NEW"), ERROR_CURRENT_DIRECTORY);
    EXPECT_TRUE(dir.exists("new"));
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    EXPECT_EQ(DosDeleteDir("C:\\NEW"), NO_ERROR);
    EXPECT_FALSE(dir.exists("new"));

    dir.createDir("real");
    dir.createSymlink("linked", "real");
    EXPECT_EQ(DosDeleteDir("C:\\linked"), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(dir.exists("linked"));
    dir.createFile("file");
    EXPECT_EQ(DosDeleteDir("C:\\file"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosDeleteDir("C:\\missing"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosDeleteDir("C:\\"), ERROR_ACCESS_DENIED);
}

TEST(PathInfo, ReadOnlyIsTheOwnersWriteBit)
{
    TestDir dir;
    dir.createFile("f", "abc");
    ::chmod(dir.path("f").c_str(), 0664);
    FILESTATUS3 info;
    ASSERT_EQ(DosQueryPathInfo("C:\\F", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile, 0u);
    EXPECT_EQ(info.cbFile, 3u);

    info.attrFile = FILE_READONLY;
    ASSERT_EQ(DosSetPathInfo("C:\\f", FIL_STANDARD, info), NO_ERROR);
    EXPECT_EQ(ModeOf(dir.path("f")), 0464u);
    ASSERT_EQ(DosQueryPathInfo("C:\\f", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_READONLY);
    info.attrFile = 0;
    ASSERT_EQ(DosSetPathInfo("C:\\f", FIL_STANDARD, info), NO_ERROR);
    EXPECT_EQ(ModeOf(dir.path("f")), 0664u);  // nothing wider than before

    dir.createDir("d");
    ASSERT_EQ(DosQueryPathInfo("C:\\d", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_DIRECTORY);
    dir.createFile(".dot");
    ASSERT_EQ(DosQueryPathInfo("C:\\.dot", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_HIDDEN);
    EXPECT_EQ(DosQueryPathInfo("C:\\missing", FIL_STANDARD, &info), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosQueryPathInfo("C:\\f", 2, &info), ERROR_INVALID_LEVEL);
}

TEST(PathInfo, HiddenSystemArchivedInDosAttrib)
{
    TestDir dir;
    if (!HasUserXattrs(dir.root()))
        GTEST_SKIP() << "the file system of " << dir.root() << " holds no user extended attributes";
    dir.createFile("f");
    dir.createFile(".dot");
    FILESTATUS3 info;
    info.attrFile = FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED | FILE_READONLY;
    ASSERT_EQ(DosSetPathInfo("C:\\f", FIL_STANDARD, info), NO_ERROR);
    char text[32] = {};
    ASSERT_GT(::getxattr(dir.path("f").c_str(), "user.DOSATTRIB", text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "0x26");
    ASSERT_EQ(DosQueryPathInfo("C:\\f", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED | FILE_READONLY);

    // Archive only, as a move does before deleting its source.
    info.attrFile = FILE_ARCHIVED;
    ASSERT_EQ(DosSetPathInfo("C:\\f", FIL_STANDARD, info), NO_ERROR);
    ASSERT_EQ(DosQueryPathInfo("C:\\f", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_ARCHIVED);
    info.attrFile = 0;
    ASSERT_EQ(DosSetPathInfo("C:\\f", FIL_STANDARD, info), NO_ERROR);
    EXPECT_LT(::getxattr(dir.path("f").c_str(), "user.DOSATTRIB", text, sizeof text), 0);

    // A dot name is hidden by its name; clearing hidden leaves it hidden.
    info.attrFile = 0;
    ASSERT_EQ(DosSetPathInfo("C:\\.dot", FIL_STANDARD, info), NO_ERROR);
    ASSERT_EQ(DosQueryPathInfo("C:\\.dot", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_HIDDEN);
}

TEST(PathInfo, TheOwnerChangesEveryAttributeOfAReadOnlyFile)
{
    // Linux refuses user.DOSATTRIB even to the owner while the file is
    // read-only, and it was written before the mode: a normal user could not
    // change hidden, system or archived on a read-only file, not even in the
    // change that cleared read-only.
    TestDir dir;
    if (!HasUserXattrs(dir.root()))
        GTEST_SKIP() << "the file system of " << dir.root() << " holds no user extended attributes";
    struct Case {
        ULONG from;
        ULONG to;
    } cases[] = {
        {FILE_READONLY, FILE_HIDDEN},                                  // read-only cleared, hidden set
        {FILE_READONLY, FILE_READONLY | FILE_HIDDEN},                  // hidden set, stays read-only
        {FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM, FILE_READONLY},    // the others cleared
        {FILE_READONLY | FILE_SYSTEM, FILE_ARCHIVED},                  // a move's source before its deletion
        {FILE_READONLY | FILE_ARCHIVED, FILE_READONLY | FILE_SYSTEM},
        {0, FILE_READONLY | FILE_SYSTEM | FILE_HIDDEN},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (bool directory : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.from << " -> " << c.to << (directory ? " (dir)" : ""));
            const std::string name = "e" + std::to_string(n++);
            if (directory)
                dir.createDir(name);
            else
                dir.createFile(name, "data");
            ::chmod(dir.path(name).c_str(), directory ? 0755 : 0644);
            const ULONG kind = directory ? FILE_DIRECTORY : 0;
            FILESTATUS3 info;
            info.attrFile = c.from;
            ASSERT_EQ(DosSetPathInfo("C:\\" + name, FIL_STANDARD, info), NO_ERROR);
            info.attrFile = c.to;
            EXPECT_EQ(DosSetPathInfo("C:\\" + name, FIL_STANDARD, info), NO_ERROR);
            ASSERT_EQ(DosQueryPathInfo("C:\\" + name, FIL_STANDARD, &info), NO_ERROR);
            EXPECT_EQ(info.attrFile, c.to | kind);
            const bool readOnly = c.to & FILE_READONLY;
            EXPECT_EQ(ModeOf(dir.path(name)), directory ? (readOnly ? 0555u : 0755u) : (readOnly ? 0444u : 0644u));
        }
    }
}

TEST(PathInfo, SymbolicLinksAreNotFollowed)
{
    TestDir dir;
    dir.createFile("target");
    ::chmod(dir.path("target").c_str(), 0444);
    dir.createSymlink("link", "target");
    FILESTATUS3 info;
    ASSERT_EQ(DosQueryPathInfo("C:\\link", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.attrFile, 0u);  // the link, not the read-only target
    // Archive only must work on a link (a move of a link sets it), and
    // changes nothing on the target.
    info.attrFile = FILE_ARCHIVED;
    EXPECT_EQ(DosSetPathInfo("C:\\link", FIL_STANDARD, info), NO_ERROR);
    EXPECT_EQ(ModeOf(dir.path("target")), 0444u);
    info.attrFile = FILE_SYSTEM;
    EXPECT_EQ(DosSetPathInfo("C:\\link", FIL_STANDARD, info), ERROR_EAS_NOT_SUPPORTED);
    char text[32];
    EXPECT_LT(::getxattr(dir.path("target").c_str(), "user.DOSATTRIB", text, sizeof text), 0);
}

}  // namespace

namespace {

// The Properties dialog changes attributes by path. A read-only file that
// another user swaps for a link to their chosen file, again and again,
// while read-only is cleared: the change reached the link's target.
TEST(PathInfo, ALinkSwappedInForTheEntryIsNeverFollowed)
{
    TestDir dir;
    dir.createFile("victim", "victim");
    ASSERT_EQ(::chmod(dir.path("victim").c_str(), 0400), 0);
    for (int nTry = 0; nTry < 200 && !::testing::Test::HasFailure(); ++nTry) {
        dir.createFile("P/RO", "read-only");
        ASSERT_EQ(::chmod(dir.path("P/RO").c_str(), 0444), 0);
        dir.createSymlink("P/SWAP", dir.path("victim"));
        {
            Exchanger swapper(dir.path("P"), "RO", "SWAP");
            ASSERT_TRUE(swapper.WaitUntilSwapping());
            for (const char* name : {"C:\\P\\RO", "C:\\P\\SWAP"}) {
                FILESTATUS3 info;
                info.attrFile = FILE_ARCHIVED;
                (void)DosSetPathInfo(name, FIL_STANDARD, info);
            }
        }
        EXPECT_EQ(ModeOf(dir.path("victim")), 0400u) << "try " << nTry;
        EXPECT_TRUE(UserXattrs(dir.path("victim")).empty()) << "try " << nTry;
        std::filesystem::remove_all(dir.path("P"));
    }
}

}  // namespace
