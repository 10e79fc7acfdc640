// Operations touch only what was chosen: names read from the disk stand for
// themselves and not for a case variant, links met inside an operation are
// never a way into another directory, hidden targets are asked about, and
// what the lists leave out is said before and after.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/deltree.h"
#include "fileops/leftout.h"
#include "fileops/oplists.h"
#include "platform/filesys/faultinject.h"
#include "resources/cmids.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/testdir.h"

namespace {

class HeldTreeTest : public ::testing::Test, protected TestOperation {
protected:
    void SetUp() override { flags = CONFIRMFLAGS{}; }
    void TearDown() override
    {
        ClearOperationLists(lists);
        flags = CONFIRMFLAGS{};
    }
    ULONG Build(const Selection& sel, const std::string& mask = "*.*")
    {
        return BuildOperationLists(lists, sel.list(), "C:\\S", mask, "C:\\S");
    }
    bool Run(int nFileOp, const Selection& sel, const std::string& target)
    {
        Build(sel);
        return RunBuilt(nFileOp, target);
    }
    // Runs the operation on the lists built already.
    bool RunBuilt(int nFileOp, const std::string& target = "C:\\T")
    {
        return nFileOp == CM_DELETE ? RunRequest(Request(CM_DELETE, "C:\\S"))
                                    : RunRequest(Request(nFileOp, "C:\\S", target));
    }
    ino_t Inode(const std::string& rel) const
    {
        struct stat st;
        return ::lstat(tree.path(rel).c_str(), &st) == 0 ? st.st_ino : 0;
    }
    TestDir tree;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "Makefile" and "makefile", "Sub" and "SUB" are two entries each. They were
// merged through the case-insensitive look-up that typed text needs: one
// Makefile holding the other's data, one x.txt lost, no question asked.
TEST_F(HeldTreeTest, CaseVariantsStayApartInCopiesMovesAndDeletes)
{
    auto makeProject = [&] {
        tree.createFile("S/P/Makefile", "A");
        tree.createFile("S/P/makefile", "b");
        tree.createFile("S/P/Sub/x.txt", "upper-sub");
        tree.createFile("S/P/SUB/x.txt", "caps-sub");
    };
    auto expectProject = [&](const std::string& root) {
        EXPECT_EQ("A", ReadFile(root + "/P/Makefile")) << root;
        EXPECT_EQ("b", ReadFile(root + "/P/makefile")) << root;
        EXPECT_EQ("upper-sub", ReadFile(root + "/P/Sub/x.txt")) << root;
        EXPECT_EQ("caps-sub", ReadFile(root + "/P/SUB/x.txt")) << root;
    };
    Selection sel;
    sel.dir("P");
    flags.bConfirmAll = 0;
    flags.bConfirmOverwrite = 1;  // a wrong match would have asked here
    makeProject();
    {
        ScriptedAsker boxes;
        ASSERT_TRUE(Run(CM_COPY, sel, "C:\\T"));
    }
    expectProject(tree.path("T"));
    // A move into a directory where P exists already goes file by file.
    tree.createDir("M/P");
    {
        ScriptedAsker boxes;
        ASSERT_TRUE(Run(CM_MOVE, sel, "C:\\M"));
    }
    expectProject(tree.path("M"));
    EXPECT_FALSE(tree.exists("S/P"));
    // And across file systems, where it copies.
    makeProject();
    const std::string other = tree.mapOtherFileSystem('D');
    if (!other.empty()) {
        ScriptedAsker boxes;
        ASSERT_TRUE(Run(CM_MOVE, sel, "D:"));
        expectProject(other);
        EXPECT_FALSE(tree.exists("S/P"));
        makeProject();
    }
    {
        ScriptedAsker boxes;
        ASSERT_TRUE(Run(CM_DELETE, sel, ""));
    }
    EXPECT_FALSE(tree.exists("S/P"));
    expectProject(tree.path("T"));
}

// Another program swaps a directory of the selection for a link while the
// operation's question is open. Resolved by path the delete removed the
// files the link pointed to; held, the link is never followed.
TEST_F(HeldTreeTest, ALinkSwappedInDuringTheQuestionIsNeverFollowed)
{
    auto makeTree = [&] {
        for (const char* name : {"f1", "f2", "f3"}) {
            tree.createFile(std::string("S/tree/sub/") + name, "tree");
            tree.createFile(std::string("victim/") + name, "victim");
        }
    };
    auto swap = [&] {
        ASSERT_EQ(0, ::rename(tree.path("S/tree/sub").c_str(), tree.path("S/tree/x").c_str()));
        tree.createSymlink("S/tree/sub", "../../victim");
    };
    // The victim stays whole. The selection's own files may have been acted
    // on in the directory the operation started in (now named x): the held
    // directories stay valid when renamed.
    auto expectVictim = [&] {
        for (const char* name : {"f1", "f2", "f3"})
            EXPECT_EQ("victim", tree.read(std::string("victim/") + name)) << name;
    };
    Selection sel;
    sel.dir("tree");
    for (int op : {CM_DELETE, CM_COPY, CM_MOVE}) {
        makeTree();
        // The question of the file operation dialog stands between the
        // lists and the engine; here it is the swap itself.
        Build(sel);
        swap();
        ScriptedAsker boxes;
        boxes.answerAll(MBID_YES);
        EXPECT_TRUE(RunBuilt(op));
        expectVictim();
        if (op == CM_MOVE) {
            EXPECT_FALSE(tree.exists("S/tree/sub"));  // moved as a link, with the rest
        } else {
            EXPECT_TRUE(IsSymlinkTo(tree.path("S/tree/sub"), "../../victim"));
        }
        for (const char* name : {"f1", "f2", "f3"}) {
            const std::string copied = std::string("T/tree/sub/") + name;
            if (op == CM_COPY && tree.exists(copied)) {
                EXPECT_EQ("tree", tree.read(copied)) << name;  // never the victim's data
            }
            if (op == CM_COPY) {
                EXPECT_EQ("tree", tree.read(std::string("S/tree/x/") + name)) << name;
            }
        }
        ClearOperationLists(lists);
        std::filesystem::remove_all(tree.path("S/tree"));
        std::filesystem::remove_all(tree.path("T"));
    }
}

// The guard itself, without the directories opened lately to save it: each
// name below the held directory is resolved again, through the swap. The
// link leads to a directory inside the held one, which only the no-follow
// flags stop (one that leads out is stopped by RESOLVE_BENEATH as well).
// With the cache on, the earlier test passed with those flags removed.
TEST_F(HeldTreeTest, EveryOpenBelowTheHeldDirectoryRefusesALinkSwappedIn)
{
    struct RECENTDIRSOFF {
        RECENTDIRSOFF() { DosHeldRecentDirsForTests(false); }
        ~RECENTDIRSOFF() { DosHeldRecentDirsForTests(true); }
    } recentDirsOff;
    Selection sel;
    sel.dir("tree");
    for (int op : {CM_DELETE, CM_COPY, CM_MOVE}) {
        for (const char* name : {"f1", "f2"}) {
            tree.createFile(std::string("S/tree/deep/sub/") + name, "tree");
            tree.createFile(std::string("S/victim/") + name, "victim");
        }
        Build(sel);
        ASSERT_EQ(0, ::rename(tree.path("S/tree/deep/sub").c_str(), tree.path("S/tree/deep/x").c_str()));
        tree.createSymlink("S/tree/deep/sub", "../../victim");
        ScriptedAsker boxes;
        boxes.answerAll(MBID_YES);
        EXPECT_TRUE(RunBuilt(op));
        for (const char* name : {"f1", "f2"}) {
            EXPECT_EQ("victim", tree.read(std::string("S/victim/") + name)) << op << " " << name;
            const std::string copied = std::string("T/tree/deep/sub/") + name;
            if (tree.exists(copied)) {
                EXPECT_EQ("tree", tree.read(copied)) << op << " " << name;  // never the victim's data
            }
        }
        ClearOperationLists(lists);
        std::filesystem::remove_all(tree.path("S/tree"));
        std::filesystem::remove_all(tree.path("T"));
    }
}

// A link standing in the target tree is not entered: moving src/tree onto a
// dst/tree that links to src/tree/sub overwrote src/tree/sub/a with the top
// a and lost it.
TEST_F(HeldTreeTest, ALinkInTheTargetTreeIsRefusedAndTheRestGoesOn)
{
    tree.createFile("S/tree/a", "top a");
    tree.createFile("S/tree/sub/a", "sub a");
    tree.createSymlink("T/tree", tree.path("S/tree/sub"));
    Selection sel;
    sel.dir("tree");
    for (int op : {CM_COPY, CM_MOVE}) {
        ScriptedAsker boxes;
        boxes.expect("Can't Create Directory", MBID_OK);
        EXPECT_TRUE(Run(op, sel, "C:\\T"));
        EXPECT_EQ("Unable to create C:\\T\\tree", boxes.shown().at(0).text);
        EXPECT_EQ("top a", tree.read("S/tree/a"));
        EXPECT_EQ("sub a", tree.read("S/tree/sub/a"));
        EXPECT_FALSE(tree.exists("S/tree/sub/sub"));
    }

    // Deeper in: the linked level is left out, the files beside it arrive.
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/D/SUB/B.TXT", "b");
    tree.createFile("ELSEWHERE/KEEP.TXT", "keep");
    tree.createSymlink("U/D/SUB", tree.path("ELSEWHERE"));
    Selection dsel;
    dsel.dir("D");
    ScriptedAsker boxes;
    boxes.expect("Can't Create Directory", MBID_OK);
    EXPECT_TRUE(Run(CM_COPY, dsel, "C:\\U"));
    EXPECT_EQ("Unable to create C:\\U\\D\\SUB", boxes.shown().at(0).text);
    EXPECT_EQ("a", tree.read("U/D/A.TXT"));
    EXPECT_FALSE(tree.exists("ELSEWHERE/B.TXT"));
    EXPECT_EQ("keep", tree.read("ELSEWHERE/KEEP.TXT"));
}

// A hidden target is an existing target: it was replaced without a
// question because the look-up did not see hidden files.
TEST_F(HeldTreeTest, HiddenTargetsGetTheOverwriteQuestion)
{
    tree.createFile("S/.bashrc", "new");
    tree.createFile("T/.bashrc", "old");
    Selection sel;
    sel.file(".bashrc");
    ScriptedAsker boxes;
    boxes.expect("Confirm Overwrite", MBID_NO);
    EXPECT_TRUE(Run(CM_COPY, sel, "C:\\T"));
    EXPECT_EQ(0u, boxes.shown().at(0).text.find("Replace file: C:\\T\\.bashrc (3 bytes, "));
    EXPECT_EQ("old", tree.read("T/.bashrc"));
}

// Names holding a backslash can not be written in a path: they stay out of
// the operation, and the user hears so before and after.
TEST_F(HeldTreeTest, NamesHoldingABackslashAreLeftOutAndTold)
{
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/D/odd\\name", "odd");
    Selection sel;
    sel.dir("D");
    EXPECT_EQ(1u, Build(sel));
    {
        ScriptedAsker boxes;
        boxes.expect("Can't Use Name", MBID_NO);
        EXPECT_FALSE(AskAboutLeftOut(boxes, lists));
        EXPECT_EQ("The name C:\\S\\D\\odd\\name holds a backslash, which no path here can name. It will be "
                  "left out. Continue?",
                  boxes.shown().at(0).text);
        EXPECT_EQ(MB_YESNO | MB_ICONEXCLAMATION, boxes.shown().at(0).flStyle);
    }
    ScriptedAsker boxes;
    boxes.expect("Can't Use Name", MBID_YES).expect("Can't Use Name", MBID_OK);
    ASSERT_TRUE(AskAboutLeftOut(boxes, lists));
    EXPECT_TRUE(RunRequest(Request(CM_MOVE, "C:\\S", "C:\\T")));
    EXPECT_EQ("The name C:\\S\\D\\odd\\name holds a backslash and was left out.", boxes.shown().at(1).text);
    EXPECT_EQ("a", tree.read("T/D/A.TXT"));
    EXPECT_EQ("odd", tree.read("S/D/odd\\name"));  // its directory stays with it
}

// An unreadable directory was copied empty, or left behind by a move and a
// delete, without a word.
TEST_F(HeldTreeTest, UnreadableDirectoriesAreToldAndNeverCopiedEmpty)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every directory; the unprivileged pass runs this";
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/D/LOCKED/SECRET", "s");
    ASSERT_EQ(0, ::chmod(tree.path("S/D/LOCKED").c_str(), 0300));
    Selection sel;
    sel.dir("D");
    for (int op : {CM_COPY, CM_MOVE, CM_DELETE}) {
        Build(sel);
        ScriptedAsker boxes;
        boxes.expect("Can't Read Directory", MBID_YES).expect("Can't Read Directory", MBID_OK);
        ASSERT_TRUE(AskAboutLeftOut(boxes, lists));
        EXPECT_EQ("Can't read directory C:\\S\\D\\LOCKED. Its contents will be left out. Continue?",
                  boxes.shown().at(0).text);
        EXPECT_TRUE(op == CM_DELETE ? RunRequest(Request(CM_DELETE, "C:\\S"))
                                    : RunRequest(Request(op, "C:\\S", "C:\\T" + std::to_string(op))));
        EXPECT_EQ("The contents of directory C:\\S\\D\\LOCKED were left out: it can't be read.",
                  boxes.shown().at(1).text);
        EXPECT_FALSE(tree.exists("T" + std::to_string(op) + "/D/LOCKED"));
        EXPECT_TRUE(tree.exists("S/D/LOCKED"));
        ClearOperationLists(lists);
        tree.createFile("S/D/A.TXT", "a");
    }
}

}  // namespace
