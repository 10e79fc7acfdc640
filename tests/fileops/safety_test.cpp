/*
 * Checks which selected directory, if there is one, is the target or contains it, with links and
 * letter case resolved first; an empty string means none.
 */
#include <gtest/gtest.h>

#include "fileops/safety.h"
#include "tests/support/testdir.h"

namespace {

TEST(Safety, SourceDirectoryHoldingTarget)
{
    TestDir tree;
    tree.createDir("S/A/SUB");
    tree.createDir("S/B");
    tree.createSymlink("L", tree.path("S/B"));
    const std::vector<std::string> dirs = {"\\A", "\\A\\SUB", "\\B"};
    // NEW need not exist. It lies below both \A and \A\SUB, and the outer one is returned.
    EXPECT_EQ("C:\\S\\A", SourceDirectoryHoldingTarget("C:\\S\\A\\SUB\\NEW", "C:\\S", dirs));
    EXPECT_EQ("C:\\S\\B", SourceDirectoryHoldingTarget("C:\\L\\X", "C:\\S", dirs));
    EXPECT_EQ("C:\\S\\A", SourceDirectoryHoldingTarget("c:\\s\\a", "C:\\S", dirs));
    EXPECT_EQ("", SourceDirectoryHoldingTarget("C:\\S", "C:\\S", dirs));
    EXPECT_EQ("", SourceDirectoryHoldingTarget("C:\\T\\U", "C:\\S", dirs));
    EXPECT_EQ("", SourceDirectoryHoldingTarget("C:", "C:\\S", dirs));
}

}  // namespace
