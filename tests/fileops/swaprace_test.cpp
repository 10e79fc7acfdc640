// Another user swaps a read-only file of the selection for a link to a file
// of their choice, again and again, while a delete or a move across file
// systems clears its read-only attribute. The attribute change looked at
// the entry and then changed it by name, so the change reached whatever the
// name led to by then: a root-only file became writable (or, with a set-id
// mode, a privilege) within a few dozen tries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/deltree.h"
#include "fileops/oplists.h"
#include "resources/cmids.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/exchanger.h"
#include "tests/support/fileattrs.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"

namespace {

constexpr int kTries = 200;
// Pairs of names per try, each in a directory of its own: swaps in one
// directory wait for each other, swaps in several do not.
constexpr int kPairs = 4;
constexpr mode_t kVictimMode = 0400;

class SwapRaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetConfirmationFlags();
        tree.createFile("victim", "the victim's data");
        ASSERT_EQ(0, ::chmod(tree.path("victim").c_str(), kVictimMode));
    }
    void TearDown() override { ClearOperationLists(); }

    // Each directory S/P/n holds a read-only file RO and SWAP, a link to
    // the victim outside the selection; the two names are swapped while
    // the operation runs.
    static std::string PairDir(int n) { return "S/P/" + std::to_string(n); }
    void MakeTry()
    {
        for (int n = 0; n < kPairs; ++n) {
            tree.createFile(PairDir(n) + "/RO", "read-only");
            ASSERT_EQ(0, ::chmod(tree.path(PairDir(n) + "/RO").c_str(), 0444));
            tree.createSymlink(PairDir(n) + "/SWAP", tree.path("victim"));
        }
    }

    // Whatever the names led to, the victim is as it was: its mode, its
    // data, no attribute written onto it.
    void ExpectVictimUntouched(int nTry)
    {
        struct stat st;
        ASSERT_EQ(0, ::lstat(tree.path("victim").c_str(), &st)) << "try " << nTry;
        EXPECT_EQ(kVictimMode, st.st_mode & 07777) << "try " << nTry;
        EXPECT_EQ("the victim's data", tree.read("victim")) << "try " << nTry;
        EXPECT_TRUE(UserXattrs(tree.path("victim")).empty()) << "try " << nTry;
    }

    void RemoveTry(const std::string& linuxDir)
    {
        std::error_code ec;
        std::filesystem::remove_all(linuxDir, ec);
    }

    // Runs the operation kTries times, each with the names swapping.
    template <typename RUN>
    void Race(const RUN& run, const std::string& targetToClear)
    {
        Selection sel;
        sel.dir("P");
        for (int nTry = 0; nTry < kTries && !HasFailure(); ++nTry) {
            MakeTry();
            BuildOperationLists(sel.list(), "C:\\S", "*.*", "C:\\S");
            {
                ScriptedBoxes boxes;
                boxes.answerAll(MBID_YES);
                std::vector<std::unique_ptr<Exchanger>> swappers;
                for (int n = 0; n < kPairs; ++n)
                    swappers.push_back(std::make_unique<Exchanger>(tree.path(PairDir(n)), "RO", "SWAP"));
                for (const auto& swapper : swappers)
                    ASSERT_TRUE(swapper->WaitUntilSwapping());
                run();
            }
            ClearOperationLists();
            ExpectVictimUntouched(nTry);
            RemoveTry(tree.path("S/P"));
            if (!targetToClear.empty())
                RemoveTry(targetToClear);
        }
    }

    TestDir tree;
};

TEST_F(SwapRaceTest, ADeleteNeverChangesWhatALinkSwappedInPointsTo)
{
    Race([] { DeleteTree(Request(CM_DELETE, "C:\\S")); }, "");
}

TEST_F(SwapRaceTest, AMoveAcrossFileSystemsNeverChangesWhatALinkSwappedInPointsTo)
{
    const std::string other = tree.mapOtherFileSystem('D');
    if (other.empty())
        GTEST_SKIP() << "no second file system to move to (set DORVANT_TEST_OTHER_FS)";
    Race([] { CopyMoveTree(Request(CM_MOVE, "C:\\S", "D:")); }, other + "/P");
}

}  // namespace
