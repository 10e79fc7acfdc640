#include <gtest/gtest.h>

#include "fileops/safety.h"
#include "tests/support/testdir.h"

namespace {

TEST(Safety, SameOrInsideByDeviceAndInode)
{
    TestDir tree;
    tree.createDir("SRC/SUB/DEEP");
    tree.createDir("OTHER");
    tree.createDir("SRCX");
    tree.createSymlink("LINK", tree.path("SRC"));
    const std::string src = tree.path("SRC");
    const struct { std::string path; bool inside; } cases[] = {
        {tree.path("SRC"), true},
        {tree.path("SRC/SUB/DEEP"), true},
        {tree.path("SRC/SUB/NEW/NEWER"), true},     // not yet made: its existing ancestor decides
        {tree.path("LINK/SUB"), true},              // through a linked directory
        {tree.path("OTHER/SRC/SUB"), false},
        {tree.path("SRCX"), false},                 // a name prefix is not a parent
        {tree.path(""), false},                     // the parent
        {tree.path("SRC/SUB/../../OTHER"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, IsSameOrInsideDirectory(c.path, src)) << c.path;
}

TEST(Safety, SourceDirectoryHoldingTarget)
{
    TestDir tree;
    tree.createDir("S/A/SUB");
    tree.createDir("S/B");
    tree.createSymlink("L", tree.path("S/B"));
    const std::vector<std::string> dirs = {"\\A", "\\A\\SUB", "\\B"};
    EXPECT_EQ("C:\\S\\A", SourceDirectoryHoldingTarget("C:\\S\\A\\SUB\\NEW", "C:\\S", dirs));
    EXPECT_EQ("C:\\S\\B", SourceDirectoryHoldingTarget("C:\\L\\X", "C:\\S", dirs));
    EXPECT_EQ("C:\\S\\A", SourceDirectoryHoldingTarget("c:\\s\\a", "C:\\S", dirs));
    EXPECT_EQ("", SourceDirectoryHoldingTarget("C:\\S", "C:\\S", dirs));
    EXPECT_EQ("", SourceDirectoryHoldingTarget("C:\\T\\U", "C:\\S", dirs));
    EXPECT_EQ("", SourceDirectoryHoldingTarget("C:", "C:\\S", dirs));
}

}  // namespace
