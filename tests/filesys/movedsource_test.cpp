// The source of a move across file systems is removed only while it is
// still the file that was copied. It was removed by name: a program that
// saved a newer version by rename while the move ran lost it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/faultinject.h"
#include "tests/support/testdir.h"

namespace {

// As an editor saves: a new file, renamed over the old name.
void SaveByRename(const std::string& path, const std::string& content)
{
    std::ofstream(path + ".new", std::ios::binary) << content;
    ASSERT_EQ(0, std::rename((path + ".new").c_str(), path.c_str()));
}

class MovedSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.createDir("S");
        tree.createDir("T");
        ASSERT_EQ(NO_ERROR, DosHoldDirectory("C:\\S", HOLD_EXACT, &hSource));
        ASSERT_EQ(NO_ERROR, DosHoldDirectory("C:\\T", HOLD_EXACT, &hTarget));
    }
    void TearDown() override { DosClearInjectedFaults(); }

    TestDir tree;
    HHELD hSource, hTarget;
};

TEST_F(MovedSourceTest, OnlyTheStateThatWasCopiedIsRemoved)
{
    const struct {
        const char* what;
        std::function<void(const std::string& path)> meanwhile;  // after the copy, before the removal
        ULONG flDelete;
        APIRET rc;
    } cases[] = {
        {"unchanged", [](const std::string&) {}, 0, NO_ERROR},
        {"saved anew by rename", [](const std::string& p) { SaveByRename(p, "newer"); }, 0, ERROR_FILE_CHANGED},
        {"written in place", [](const std::string& p) { std::ofstream(p, std::ios::app) << "more"; }, 0,
         ERROR_FILE_CHANGED},
        {"its time set back", [](const std::string& p) {
             const timespec times[2] = {{1, 0}, {1, 0}};
             ::utimensat(AT_FDCWD, p.c_str(), times, 0);
         }, 0, ERROR_FILE_CHANGED},
        {"swapped for a link", [](const std::string& p) {
             ::unlink(p.c_str());
             ::symlink("elsewhere", p.c_str());
         }, 0, ERROR_FILE_CHANGED},
        {"gone", [](const std::string& p) { ::unlink(p.c_str()); }, 0, ERROR_FILE_NOT_FOUND},
        {"made read-only, left protected", [](const std::string& p) { ::chmod(p.c_str(), 0444); }, 0,
         ERROR_FILE_CHANGED},
    };
    for (const auto& c : cases) {
        tree.createFile("S/F", "copied");
        FILESTAMP copied;
        ASSERT_EQ(NO_ERROR, DosCopyAt(hSource, "\\F", hTarget, "\\F", DCPY_EXISTING | DCPY_FAILEAS, nullptr, &copied))
            << c.what;
        EXPECT_TRUE(copied.fValid) << c.what;
        c.meanwhile(tree.path("S/F"));
        const bool before = tree.exists("S/F");
        EXPECT_EQ(c.rc, DeleteIfUnchangedAt(hSource, "\\F", copied, c.flDelete)) << c.what;
        EXPECT_EQ(c.rc != NO_ERROR && before, tree.exists("S/F")) << c.what;
        EXPECT_EQ("copied", tree.read("T/F")) << c.what;
        std::filesystem::remove(tree.path("S/F"));
    }
}

TEST_F(MovedSourceTest, ProtectedFilesAndFurtherNamesGoAsAMoveRemovesThem)
{
    // A read-only source is cleared first only when asked to; a link goes
    // as itself, never what it points to.
    tree.createFile("S/RO", "read-only");
    ASSERT_EQ(0, ::chmod(tree.path("S/RO").c_str(), 0444));
    tree.createFile("OUTSIDE", "outside");
    ASSERT_EQ(0, ::chmod(tree.path("OUTSIDE").c_str(), 0444));
    tree.createSymlink("S/LINK", tree.path("OUTSIDE"));
    for (const char* rel : {"\\RO", "\\LINK"}) {
        FILESTAMP copied;
        ASSERT_EQ(NO_ERROR, DosCopyAt(hSource, rel, hTarget, rel, DCPY_FAILEAS, nullptr, &copied)) << rel;
        if (std::string(rel) == "\\RO") {
            EXPECT_EQ(ERROR_ACCESS_DENIED, DeleteIfUnchangedAt(hSource, rel, copied, 0));
            EXPECT_TRUE(tree.exists("S/RO"));
        }
        EXPECT_EQ(NO_ERROR, DeleteIfUnchangedAt(hSource, rel, copied, DELETE_CLEAR_PROTECTION)) << rel;
    }
    EXPECT_FALSE(tree.exists("S/RO"));
    EXPECT_FALSE(tree.exists("S/LINK"));
    struct stat st;
    ASSERT_EQ(0, ::stat(tree.path("OUTSIDE").c_str(), &st));
    EXPECT_EQ(0444u, st.st_mode & 07777);

    // Two names of one file, copied as one file and a link to it, then
    // removed one after the other: the first going moves the change time
    // of the second on, which is no change of the file.
    tree.createFile("S/A", "linked");
    ASSERT_EQ(0, ::link(tree.path("S/A").c_str(), tree.path("S/B").c_str()));
    DOSLINKS links;
    FILESTAMP a, b;
    ASSERT_EQ(NO_ERROR, DosCopyAt(hSource, "\\A", hTarget, "\\A", DCPY_FAILEAS, &links, &a));
    ASSERT_EQ(NO_ERROR, DosCopyAt(hSource, "\\B", hTarget, "\\B", DCPY_FAILEAS, &links, &b));
    EXPECT_EQ(NO_ERROR, DeleteIfUnchangedAt(hSource, "\\A", a, 0));
    EXPECT_EQ(NO_ERROR, DeleteIfUnchangedAt(hSource, "\\B", b, 0));
    EXPECT_FALSE(tree.exists("S/B"));
}

TEST_F(MovedSourceTest, ASourceWrittenToWhileItWasCopiedIsNotTheFileThatWasCopied)
{
    tree.createFile("S/F", "before");
    const std::string path = tree.path("S/F");
    DosInjectAfterEachCopy([path](const std::string&) { std::ofstream(path, std::ios::app) << " and after"; });
    FILESTAMP copied;
    ASSERT_EQ(NO_ERROR, DosCopyAt(hSource, "\\F", hTarget, "\\F", DCPY_FAILEAS, nullptr, &copied));
    EXPECT_FALSE(copied.fValid);
    EXPECT_EQ(ERROR_FILE_CHANGED, DeleteIfUnchangedAt(hSource, "\\F", copied, DELETE_CLEAR_PROTECTION));
    EXPECT_EQ("before and after", tree.read("S/F"));
}

}  // namespace
