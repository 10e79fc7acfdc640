// A copy or move agreed before it runs: the questions decide what is
// done, and the run, on a thread of its own, never replaces, enters or
// deletes what changed on the disk since the questions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "fileops/agreedcopy.h"
#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/oplists.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/testdir.h"

namespace {

using Names = std::vector<std::string>;

class AgreedCopyTest : public ::testing::Test, protected TestOperation {
protected:
    void TearDown() override { SetCopyThreadsForTests(-1); }

    // C:\S into C:\T.
    int Agree(bool bCopy, const Selection& sel, AGREEDCOPY* pAgreed)
    {
        BuildOperationLists(lists, sel.list(), "C:\\S", "*", "C:\\S");
        HHELD hTarget;
        EXPECT_EQ(NO_ERROR, DosHoldDirectory("C:\\T", HOLD_EXACT, &hTarget));
        const int result = AgreeCopyMove(boxes, flags, bCopy, lists, hTarget, pAgreed);
        ClearOperationLists(lists);
        return result;
    }

    // On a thread of its own, as a drop runs it; a box would fail the test.
    void Run(const AGREEDCOPY& agreed, Names* pNotCopied, Names* pNotRemoved)
    {
        std::thread worker([&] { RunAgreedCopyMove(agreed, pNotCopied, pNotRemoved); });
        worker.join();
    }

    TestDir tree;
    ScriptedAsker boxes;
};

TEST_F(AgreedCopyTest, TheAnswersDecideWhatIsReplaced)
{
    for (const ULONG answer : {MBID_YES, MBID_NO, MBID_CANCEL}) {
        tree.createFile("S/F", "new");
        tree.createFile("S/G", "new");
        tree.createFile("T/F", "old");
        boxes.expect("Confirm Overwrite", answer);
        AGREEDCOPY agreed;
        const int result = Agree(false, Selection().file("F").file("G"), &agreed);
        EXPECT_EQ(answer == MBID_CANCEL ? COPYMOVE_CANCELLED : COPYMOVE_DONE, result);
        if (result != COPYMOVE_DONE)
            continue;
        Names notCopied, notRemoved;
        Run(agreed, &notCopied, &notRemoved);
        EXPECT_TRUE(notCopied.empty() && notRemoved.empty());
        EXPECT_EQ(answer == MBID_YES ? "new" : "old", tree.read("T/F"));
        // No keeps the source of the move where it is.
        EXPECT_EQ(answer == MBID_NO, tree.exists("S/F"));
        EXPECT_EQ("new", tree.read("T/G"));
        std::filesystem::remove_all(tree.path("T"));
        std::filesystem::remove_all(tree.path("S"));
    }
}

TEST_F(AgreedCopyTest, WhatChangedSinceTheQuestionsIsNeverReplacedNorEntered)
{
    struct Case {
        const char* what;
        bool bCopy;
        std::function<void(TestDir&)> meanwhile;
        Names notCopied;
        std::function<void(TestDir&)> check;
    } cases[] = {
        {"a file takes a copy's target name", true, [](TestDir& t) { t.createFile("T/F", "theirs"); }, {"F"},
         [](TestDir& t) { EXPECT_EQ("theirs", t.read("T/F")); }},
        {"a file takes a move's target name", false, [](TestDir& t) { t.createFile("T/F", "theirs"); }, {"F"},
         [](TestDir& t) {
             EXPECT_EQ("theirs", t.read("T/F"));
             EXPECT_EQ("f", t.read("S/F"));
         }},
        // The directory was to be renamed whole; it is moved file by file,
        // around the newcomer, and stays holding what did not move.
        {"a directory takes a move's target name", false, [](TestDir& t) { t.createFile("T/D/a", "theirs"); },
         {"D\\a"},
         [](TestDir& t) {
             EXPECT_EQ("theirs", t.read("T/D/a"));
             EXPECT_EQ("b", t.read("T/D/b"));
             EXPECT_EQ("a", t.read("S/D/a"));
             EXPECT_FALSE(t.exists("S/D/b"));
         }},
        {"a link stands where a directory is to be made", true,
         [](TestDir& t) {
             t.createDir("ELSEWHERE");
             t.createSymlink("T/D", t.path("ELSEWHERE"));
         },
         {"D"}, [](TestDir& t) { EXPECT_TRUE(std::filesystem::is_empty(t.path("ELSEWHERE"))); }},
        {"the source has gone", false, [](TestDir& t) { std::filesystem::remove(t.path("S/F")); }, {"F"},
         [](TestDir& t) { EXPECT_FALSE(t.exists("T/F")); }},
    };
    // On one thread, and with workers that copy ahead.
    for (const int nThreads : {0, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (nThreads ? ", with workers" : ", on one thread"));
            SetCopyThreadsForTests(nThreads);
            std::filesystem::remove_all(tree.path("S"));
            std::filesystem::remove_all(tree.path("T"));
            std::filesystem::remove_all(tree.path("ELSEWHERE"));
            tree.createFile("S/F", "f");
            tree.createFile("S/D/a", "a");
            tree.createFile("S/D/b", "b");
            tree.createDir("T");
            AGREEDCOPY agreed;
            ASSERT_EQ(COPYMOVE_DONE, Agree(c.bCopy, Selection().file("F").dir("D"), &agreed));
            c.meanwhile(tree);
            Names notCopied, notRemoved;
            Run(agreed, &notCopied, &notRemoved);
            EXPECT_EQ(c.notCopied, notCopied);
            EXPECT_TRUE(notRemoved.empty());
            c.check(tree);
        }
    }
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
