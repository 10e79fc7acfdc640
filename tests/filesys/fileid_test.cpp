// Same directory and inside a directory, by device and inode.

#include <gtest/gtest.h>

#include "platform/filesys/dosfile.h"
#include "tests/support/testdir.h"

namespace {

class FileIdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.createDir("SRC/SUB/DEEP");
        tree.createDir("OTHER");
        tree.createDir("SRCX");
        tree.createFile("SRC/f.txt");
        tree.createSymlink("LINK", tree.path("SRC"));
        tree.createSymlink("DANGLING", "nowhere");
        tree.createSymlink("SRC/DL", "nowhere");
    }

    // D: is a second way to SRC\SUB, as a bind mount would be.
    TestDir tree{"D=SRC/SUB"};
};

TEST_F(FileIdTest, InsideByDeviceAndInodeAlongTheExistingAncestors)
{
    const struct {
        const char* path;
        bool inside;
    } cases[] = {
        {"C:\\SRC", true},
        {"C:\\SRC\\SUB\\DEEP", true},
        {"C:\\SRC\\SUB\\NEW\\NEWER", true},  // not yet made: its existing ancestor decides
        {"c:\\src\\sub", true},              // a case variant
        {"C:\\LINK\\SUB", true},             // through a linked directory
        {"D:\\DEEP\\NEW", true},             // through another drive
        {"C:\\SRC\\f.txt\\X", true},         // an existing file as the ancestor
        {"C:\\SRC\\DL\\X", true},            // a dangling link inside
        {"C:\\DANGLING\\X", false},          // a dangling link outside
        {"C:\\OTHER\\SRC\\SUB", false},
        {"C:\\SRCX", false},                 // a name prefix is not a parent
        {"C:", false},                       // the parent
        {"C:\\SRC\\SUB\\..\\..\\OTHER", false},
        {"Q:\\SRC", false},                  // no such drive
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, DosIsInsideDirectory(c.path, "C:\\SRC")) << c.path;
    EXPECT_TRUE(DosIsInsideDirectory("C:\\SRC\\SUB\\X", "D:"));
    EXPECT_TRUE(DosIsInsideDirectory("C:\\SRC\\SUB", "C:\\LINK"));
    EXPECT_FALSE(DosIsInsideDirectory("C:\\SRC\\f.txt", "C:\\SRC\\f.txt"));  // a file holds nothing
    EXPECT_FALSE(DosIsInsideDirectory("C:\\MISSING\\X", "C:\\MISSING"));
}

TEST_F(FileIdTest, SameDirectoryByDeviceAndInode)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\SRC", "c:\\src\\", true},
        {"C:\\SRC", "C:\\LINK", true},
        {"D:", "C:\\SRC\\SUB", true},
        {"C:\\SRC\\SUB\\..", "C:\\SRC", true},
        {"C:\\SRC", "C:\\OTHER", false},
        {"C:\\SRC", "C:\\SRC\\SUB", false},
        {"C:\\SRC\\f.txt", "C:\\SRC\\f.txt", false},  // not a directory
        {"C:\\MISSING", "C:\\MISSING", false},
        {"C:\\DANGLING", "C:\\DANGLING", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.same, DosSameDirectory(c.a, c.b)) << c.a << " / " << c.b;
}

}  // namespace
