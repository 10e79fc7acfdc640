// Delete to the Trash: the selected entries go whole into the home trash
// (the test tree's data home), and what the trash does not take stays
// where it is, asked about.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fileops/confirm.h"
#include "fileops/oplists.h"
#include "fileops/trashtree.h"
#include "resources/cmids.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;

class TrashTreeTest : public ::testing::Test {
protected:
    void TearDown() override { ClearOperationLists(); }
    bool Trash(const std::vector<std::string>& entries) { return TrashTree(Request(CM_DELETE, "C:\\S"), entries); }
    std::string InTrash(const std::string& name) const { return tree.dataHome() + "/Trash/files/" + name; }
    bool InfoFor(const std::string& name) const
    {
        return fs::exists(tree.dataHome() + "/Trash/info/" + name + ".trashinfo");
    }
    TestDir tree;
};

// Nothing is asked about what a delete would ask about: a protected file
// or a directory holding one is put away as it is, and comes back so.
TEST_F(TrashTreeTest, SelectedEntriesGoWholeAndAsTheyAre)
{
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/D/.git/HEAD", "h");
    tree.createFile("S/RO.TXT", "r");
    ::chmod(tree.path("S/RO.TXT").c_str(), 0444);
    tree.createFile("S/.hidden", "x");
    tree.createFile("S/KEEP.TXT", "k");
    ScriptedBoxes boxes;  // no box may appear
    EXPECT_TRUE(Trash({"\\D", "\\RO.TXT", "\\.hidden"}));
    for (const char* name : {"D", "RO.TXT", ".hidden"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tree.exists(std::string("S/") + name));
        EXPECT_TRUE(fs::exists(InTrash(name)));
        EXPECT_TRUE(InfoFor(name));
    }
    EXPECT_TRUE(fs::exists(InTrash("D/.git/HEAD")));
    struct stat st;
    ASSERT_EQ(::stat(InTrash("RO.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(tree.read("S/KEEP.TXT"), "k");
}

TEST_F(TrashTreeTest, WhatTheTrashDoesNotTakeIsAskedAboutAndStays)
{
    struct Case {
        ULONG answer;
        bool result;
        bool laterTrashed;
    };
    const Case cases[] = {{MBID_YES, true, true}, {MBID_NO, true, true}, {MBID_CANCEL, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        fs::remove_all(tree.dataHome() + "/Trash");
        tree.createFile("S/B.TXT", "b");
        {
            ScriptedBoxes boxes;
            boxes.expect("File Not Found", c.answer);
            EXPECT_EQ(Trash({"\\GONE.TXT", "\\B.TXT"}), c.result);
            EXPECT_EQ(boxes.shown().at(0).text, "Can't find file C:\\S\\GONE.TXT. Continue anyway?");
            EXPECT_EQ(boxes.shown().at(0).flStyle, MB_YESNOCANCEL | MB_NOICON);
        }
        EXPECT_EQ(tree.exists("S/B.TXT"), !c.laterTrashed);

        // A trash whose files/ is a file: the entry is never deleted instead.
        fs::remove_all(tree.dataHome() + "/Trash");
        fs::create_directories(tree.dataHome() + "/Trash/info");
        std::ofstream(tree.dataHome() + "/Trash/files") << "not a directory";
        tree.createFile("S/A.TXT", "a");
        tree.createFile("S/B.TXT", "b");
        ScriptedBoxes boxes;
        boxes.expect("Can't Delete", c.answer);
        if (c.laterTrashed)
            boxes.expect("Can't Delete", c.answer);
        EXPECT_EQ(Trash({"\\A.TXT", "\\B.TXT"}), c.result);
        EXPECT_EQ(boxes.shown().at(0).text, "Unable to move C:\\S\\A.TXT to the Trash (" + tree.dataHome()
                                                + "/Trash/files: Not a directory).  Continue?");
        EXPECT_EQ(tree.read("S/A.TXT"), "a");
        EXPECT_EQ(tree.read("S/B.TXT"), "b");
        EXPECT_TRUE(Listing(tree.dataHome() + "/Trash/info").empty());
    }
}

// The selection is trashed from the directory it was read from: swapped
// for a link meanwhile, the link's target is not touched.
TEST_F(TrashTreeTest, ADirectorySwappedForALinkIsNotFollowed)
{
    tree.createFile("S/A.TXT", "mine");
    tree.createFile("OTHER/A.TXT", "other");
    Selection sel;
    sel.file("A.TXT");
    BuildOperationLists(sel.list(), "C:\\S", "*", "C:\\S");
    ASSERT_EQ(::rename(tree.path("S").c_str(), tree.path("S.old").c_str()), 0);
    tree.createSymlink("S", tree.path("OTHER"));
    ScriptedBoxes boxes;
    EXPECT_TRUE(Trash({"\\A.TXT"}));
    EXPECT_EQ(tree.read("OTHER/A.TXT"), "other");
    EXPECT_FALSE(tree.exists("S.old/A.TXT"));
    EXPECT_TRUE(InfoFor("A.TXT"));
}

}  // namespace
