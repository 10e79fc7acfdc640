#include <gtest/gtest.h>

#include "fileops/fileopblock.h"
#include "fileops/oplists.h"
#include "model/textcompare.h"
#include "tests/fileops/fixtures.h"
#include "tests/filesys/xattrprobe.h"
#include "tests/support/testdir.h"

namespace {

using Strings = std::vector<std::string>;

class OpListsTest : public ::testing::Test, protected TestOperation {
protected:
    void SetUp() override { ResetProgramCompareForTests(); }
    void TearDown() override
    {
        ClearOperationLists(lists);
        ResetProgramCompareForTests();
    }
    TestDir tree;
};

// A selected directory comes whole: dot-files and dot-directories at every
// depth are in the lists and in the total (they were left out, so copies
// lost a project's .git and .env).
TEST_F(OpListsTest, ExpandsSubtreesSortedWithHiddenEntries)
{
    tree.createFile("S/D/b.txt", "12");
    tree.createFile("S/D/A.TXT", "1");
    tree.createFile("S/D/Z/X.DOC", "123");
    tree.createFile("S/D/Z/Y.TXT", "1234");
    tree.createDir("S/D/EMPTY");
    tree.createFile("S/D/.hidden", "hidden");
    tree.createFile("S/D/.DOTDIR/IN.TXT", "dot");
    tree.createFile("S/TOP.TXT", "top");

    Selection sel;
    sel.file("TOP.TXT", 3).dir("D");
    EXPECT_EQ(7u, BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S"));
    // Case-sensitive until the program switches: "Z" and "b" sort as bytes.
    EXPECT_EQ((Strings{"\\D\\.DOTDIR\\IN.TXT", "\\D\\.hidden", "\\D\\A.TXT", "\\D\\Z\\X.DOC",
                       "\\D\\Z\\Y.TXT", "\\D\\b.txt", "\\TOP.TXT"}),
              lists.OpFileList);
    EXPECT_EQ((Strings{"\\D", "\\D\\.DOTDIR", "\\D\\EMPTY", "\\D\\Z"}), lists.OpDirList);
    EXPECT_EQ(3u + 1 + 2 + 3 + 4 + 6 + 3, lists.OpTotalBytes);

    SetProgramCompareIgnoreCase();
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    EXPECT_EQ((Strings{"\\D\\.DOTDIR\\IN.TXT", "\\D\\.hidden", "\\D\\A.TXT", "\\D\\b.txt",
                       "\\D\\Z\\X.DOC", "\\D\\Z\\Y.TXT", "\\TOP.TXT"}),
              lists.OpFileList);
}

TEST_F(OpListsTest, ViewMaskFiltersFilesAtEveryDepthButNoDirectory)
{
    tree.createFile("S/D/A.TXT");
    tree.createFile("S/D/B.DOC");
    tree.createFile("S/D/SUB/C.TXT");
    tree.createFile("S/D/OTHER/D.DOC");
    tree.createFile("S/TOP.DOC");
    Selection sel;
    sel.dir("D").file("TOP.DOC");
    EXPECT_EQ(3u, BuildOperationLists(lists, sel.list(), "C:\\S", "*.TXT", "C:\\S"));
    EXPECT_EQ((Strings{"\\D\\A.TXT", "\\D\\SUB\\C.TXT", "\\TOP.DOC"}), lists.OpFileList);
    EXPECT_EQ((Strings{"\\D", "\\D\\OTHER", "\\D\\SUB"}), lists.OpDirList);
}

// The subtrees of a wide directory are read at the same time; what they
// leave out is still told in the order of the tree, and the whole total
// and every entry arrive.
TEST_F(OpListsTest, SubtreesReadAtOnceJoinInTreeOrder)
{
    Strings unusable;
    Strings files;
    for (char top = 'A'; top <= 'L'; ++top) {
        for (const std::string sub : {"", "/IN"}) {
            const std::string dir = std::string("S/D/") + top + sub;
            const std::string rel = std::string("\\D\\") + top + (sub.empty() ? "" : "\\IN");
            tree.createFile(dir + "/bad\\name", "xy");
            tree.createFile(dir + "/F.TXT", "abc");
            unusable.push_back("C:\\S" + rel + "\\bad\\name");
            files.push_back(rel + "\\F.TXT");
        }
    }
    // Files sort before the subdirectory of the same directory: "F.TXT" < "IN".
    Selection sel;
    sel.dir("D");
    EXPECT_EQ(24u, BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S"));
    EXPECT_EQ(files, lists.OpFileList);
    EXPECT_EQ(unusable, lists.OpUnusableNames);
    EXPECT_EQ(24u * 3, lists.OpTotalBytes);
    EXPECT_EQ(25u, lists.OpDirList.size());
}

TEST_F(OpListsTest, EmptyDirectoriesCountNothing)
{
    tree.createDir("S/E1/E2");
    Selection sel;
    sel.dir("E1");
    EXPECT_EQ(0u, BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S"));
    EXPECT_EQ((Strings{"\\E1", "\\E1\\E2"}), lists.OpDirList);
}

TEST_F(OpListsTest, LinksAreEntriesOfTheirOwnNeverFollowed)
{
    tree.createFile("OUT/KEEP.TXT", "keep");
    tree.createFile("S/D/F.TXT");
    tree.createSymlink("S/D/TOOUT", tree.path("OUT"));
    tree.createSymlink("S/D/SELF", ".");
    tree.createSymlink("S/D/DANGLING", tree.path("NOWHERE"));
    tree.createSymlink("S/TOPLINK", tree.path("OUT"));
    Selection sel;
    sel.dir("D").link("TOPLINK", true);
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    EXPECT_EQ((Strings{"\\D\\DANGLING", "\\D\\F.TXT", "\\D\\SELF", "\\D\\TOOUT", "\\TOPLINK"}), lists.OpFileList);
    EXPECT_EQ((Strings{"\\D"}), lists.OpDirList);
}

// A copy reads no attribute word below the selection (it reads each source
// again as it copies it); a move and a delete have them. Either way every
// file is listed, system and hidden ones too.
TEST_F(OpListsTest, OnlyTheOperationsThatUseThemReadAttributeWords)
{
    tree.createFile("S/D/SYS.DAT", "s");
    tree.createFile("S/D/PLAIN.TXT", "p");
    if (!HasUserXattrs(tree.path("S/D/SYS.DAT")))
        GTEST_SKIP() << "no user extended attributes here";
    FILESTATUS3 info = {};
    ASSERT_EQ(NO_ERROR, DosQueryPathInfo("C:\\S\\D\\SYS.DAT", FIL_STANDARD, &info));
    info.attrFile = FILE_SYSTEM | FILE_HIDDEN;
    ASSERT_EQ(NO_ERROR, DosSetPathInfo("C:\\S\\D\\SYS.DAT", FIL_STANDARD, info));
    const struct {
        int nFileOp;
        ULONG sysWord;
    } cases[] = {
        {CM_COPY, OPATTR_UNKNOWN},
        {CM_MOVE, FILE_SYSTEM | FILE_HIDDEN},
        {CM_DELETE, FILE_SYSTEM | FILE_HIDDEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFileOp);
        lists.bAttributeWords = WantsAttributeWords(c.nFileOp);
        Selection sel;
        sel.dir("D");
        ASSERT_EQ(2u, BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S"));
        EXPECT_EQ((Strings{"\\D\\PLAIN.TXT", "\\D\\SYS.DAT"}), lists.OpFileList);
        EXPECT_EQ(c.sysWord, lists.OpFileAttributes[1]);
        if (c.nFileOp == CM_COPY)
            EXPECT_EQ(OPATTR_UNKNOWN, lists.OpFileAttributes[0]);
        else
            EXPECT_EQ(ULONG(0), lists.OpFileAttributes[0] & ~FILE_ARCHIVED);
    }
}

TEST_F(OpListsTest, TotalIsSixtyFourBits)
{
    Selection sel;
    sel.file("BIG1", 3'000'000'000ull).file("BIG2", 3'000'000'000ull);
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    EXPECT_EQ(6'000'000'000ull, lists.OpTotalBytes);
}

TEST_F(OpListsTest, StartsFromEmptyListsEveryTime)
{
    Selection first;
    first.file("A");
    BuildOperationLists(lists, first.list(), "C:\\S", "*.*", "C:\\S");
    Selection second;
    second.file("B", 7);
    EXPECT_EQ(1u, BuildOperationLists(lists, second.list(), "C:\\S", "*.*", "C:\\S"));
    EXPECT_EQ((Strings{"\\B"}), lists.OpFileList);
    EXPECT_EQ(7u, lists.OpTotalBytes);
}

}  // namespace
