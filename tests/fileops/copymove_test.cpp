#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fileops/agreedcopy.h"
#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/oplists.h"
#include "fileops/opprogress.h"
#include "platform/filesys/faultinject.h"
#include "resources/cmids.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/testdir.h"

namespace {

class CopyMoveTest : public ::testing::Test, protected TestOperation {
protected:
    void TearDown() override { DosClearInjectedFaults(); }
    // Builds the lists of the selection in C:\S and runs the tree layer.
    bool Run(int nFileOp, const Selection& sel, const std::string& target,
             const std::string& pattern = "", const std::string& mask = "*.*")
    {
        BuildOperationLists(lists, sel.list(), "C:\\S", mask, "C:\\S");
        return RunRequest(Request(nFileOp, "C:\\S", target, pattern));
    }
    TestDir tree;
};

TEST_F(CopyMoveTest, CopiesATreeWithTheViewMask)
{
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/D/B.DOC", "b");
    tree.createFile("S/D/SUB/C.TXT", "c");
    tree.createDir("S/D/NOMATCH");
    tree.createFile("S/D/.hidden.txt", "h");
    tree.createFile("S/D/.DOT/X.TXT", "x");
    Selection sel;
    sel.dir("D");
    ScriptedAsker boxes;
    ASSERT_TRUE(Run(CM_COPY, sel, "C:\\T\\NEW", "", "*.TXT"));  // missing levels are made
    EXPECT_EQ("a", tree.read("T/NEW/D/A.TXT"));
    EXPECT_EQ("c", tree.read("T/NEW/D/SUB/C.TXT"));
    EXPECT_TRUE(tree.exists("T/NEW/D/NOMATCH"));
    EXPECT_FALSE(tree.exists("T/NEW/D/B.DOC"));
    // Dot-files and dot-directories are part of a directory: a project's
    // .git and .env come along.
    EXPECT_EQ("h", tree.read("T/NEW/D/.hidden.txt"));
    EXPECT_EQ("x", tree.read("T/NEW/D/.DOT/X.TXT"));
    EXPECT_EQ("b", tree.read("S/D/B.DOC"));
    EXPECT_EQ("a", tree.read("S/D/A.TXT"));
}

TEST_F(CopyMoveTest, MoveRemovesEmptiedSourcesAndKeepsWhatTheMaskLeftOut)
{
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/D/SUB/B.TXT", "b");
    tree.createFile("S/D/KEEP/.hidden.txt", "h");
    tree.createFile("S/D/KEEP/K.DOC", "k");
    tree.createFile("S/F.TXT", "f");
    Selection sel;
    sel.dir("D").file("F.TXT");
    ScriptedAsker boxes;
    ASSERT_TRUE(Run(CM_MOVE, sel, "C:\\T", "", "*.TXT"));
    EXPECT_EQ("a", tree.read("T/D/A.TXT"));
    EXPECT_EQ("b", tree.read("T/D/SUB/B.TXT"));
    EXPECT_EQ("f", tree.read("T/F.TXT"));
    EXPECT_EQ("h", tree.read("T/D/KEEP/.hidden.txt"));  // hidden files move too
    EXPECT_FALSE(tree.exists("S/D/A.TXT"));
    EXPECT_FALSE(tree.exists("S/D/SUB"));
    EXPECT_FALSE(tree.exists("S/F.TXT"));
    // What the view mask left out stays, and with it its directories.
    EXPECT_EQ("k", tree.read("S/D/KEEP/K.DOC"));
    EXPECT_FALSE(tree.exists("T/D/KEEP/K.DOC"));
}

TEST_F(CopyMoveTest, OverwriteQuestionAndItsAnswers)
{
    tree.createFile("S/A.TXT", "new a");
    tree.createFile("S/B.TXT", "new b");
    tree.createFile("T/A.TXT", "old a");
    tree.createFile("T/B.TXT", "old b");
    Selection sel;
    sel.file("A.TXT").file("B.TXT");
    {
        ScriptedAsker boxes;
        boxes.expect("Confirm Overwrite", MBID_NO).expect("Confirm Overwrite", MBID_YES);
        ASSERT_TRUE(Run(CM_COPY, sel, "C:\\T"));
        const QUESTION& box = boxes.shown().at(0);
        const std::string prefix = "Replace file: C:\\T\\A.TXT (5 bytes, ";
        EXPECT_EQ(prefix, box.text.substr(0, prefix.size()));
        EXPECT_NE(std::string::npos, box.text.find(")\n    With file: C:\\S\\A.TXT (5 bytes, "));
        EXPECT_EQ('?', box.text.back());
        EXPECT_EQ(MB_YESNOCANCEL | MB_NOICON, box.flStyle);
    }
    EXPECT_EQ("old a", tree.read("T/A.TXT"));
    EXPECT_EQ("new b", tree.read("T/B.TXT"));

    // Cancel stops at once: nothing later is copied, and a move removes nothing.
    tree.createFile("T/B.TXT", "old b");
    tree.createFile("S/D/C.TXT", "c");
    tree.createFile("T/D/C.TXT", "old c");
    Selection moveSel;
    moveSel.file("A.TXT").file("B.TXT").dir("D");
    {
        ScriptedAsker boxes;
        boxes.expect("Confirm Overwrite", MBID_CANCEL);
        EXPECT_FALSE(Run(CM_MOVE, moveSel, "C:\\T"));
    }
    EXPECT_EQ("old b", tree.read("T/B.TXT"));
    EXPECT_EQ("new a", tree.read("S/A.TXT"));
    EXPECT_EQ("c", tree.read("S/D/C.TXT"));
}

TEST_F(CopyMoveTest, OverwriteQuestionFollowsTheFlags)
{
    tree.createFile("S/A.TXT", "new");
    Selection sel;
    sel.file("A.TXT");
    const struct { int overwrite, all; bool asked; } cases[] = {
        {0, 1, true}, {1, 0, true}, {0, 0, false},
    };
    for (const auto& c : cases) {
        tree.createFile("T/A.TXT", "old");
        flags.bConfirmOverwrite = c.overwrite;
        flags.bConfirmAll = c.all;
        ScriptedAsker boxes;
        if (c.asked)
            boxes.expect("Confirm Overwrite", MBID_YES);
        ASSERT_TRUE(Run(CM_COPY, sel, "C:\\T"));
        EXPECT_EQ("new", tree.read("T/A.TXT"));
    }
}

TEST_F(CopyMoveTest, RenamePatternAndBadFilename)
{
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/B.TXT", "b");
    Selection sel;
    sel.dir("D").file("B.TXT");
    {
        ScriptedAsker boxes;
        ASSERT_TRUE(Run(CM_COPY, sel, "C:\\T", "*.BAK"));
    }
    EXPECT_EQ("a", tree.read("T/D/A.BAK"));
    EXPECT_EQ("b", tree.read("T/B.BAK"));
    EXPECT_EQ("a", tree.read("S/D/A.TXT"));

    // Yes skips the file and goes on; No ends the file loop, the result is success.
    for (ULONG answer : {MBID_YES, MBID_NO}) {
        ScriptedAsker boxes;
        boxes.expect("Bad Filename", answer);
        if (answer == MBID_YES)
            boxes.expect("Bad Filename", answer);
        EXPECT_TRUE(Run(CM_MOVE, sel, "C:\\U", "A.B.C"));
        const QUESTION& box = boxes.shown().at(0);
        EXPECT_EQ("Can't make new target filename (Error = Invalid target filename) Continue?", box.text);
        EXPECT_EQ(MB_YESNOCANCEL | MB_ICONEXCLAMATION, box.flStyle);
        EXPECT_EQ("b", tree.read("S/B.TXT"));
    }
}

// "*.md" to "*.mdown" once gave a.md its own name, asked "Replace file",
// and Cancel then reported the whole move as failed.
TEST_F(CopyMoveTest, APatternThatGivesAFileItsOwnNameLeavesItWithoutAQuestion)
{
    tree.createFile("S/a.md", "a");
    tree.createFile("S/b.txt", "b");
    tree.createSymlink("LINKED", tree.path("S"));
    Selection sel;
    sel.file("a.md").file("b.txt");
    for (const char* target : {"C:\\S", "c:\\s", "C:\\LINKED"}) {
        for (int op : {CM_COPY, CM_MOVE}) {
            ScriptedAsker boxes;  // any box fails the test
            EXPECT_TRUE(Run(op, sel, target, "*.md")) << target;
            EXPECT_EQ("a", tree.read("S/a.md")) << target;
            EXPECT_EQ("b", tree.read("S/b.md")) << target;
            ASSERT_EQ(op == CM_COPY, tree.exists("S/b.txt")) << target;
            std::filesystem::remove(tree.path("S/b.md"));
            tree.createFile("S/b.txt", "b");
        }
    }
    // A change of letter case is a rename, and the longer extension is kept whole.
    Selection one;
    one.file("a.md");
    {
        ScriptedAsker boxes;
        EXPECT_TRUE(Run(CM_MOVE, one, "C:\\S", "*.MD"));
    }
    EXPECT_EQ((std::vector<std::string>{"a.MD", "b.txt"}), Listing(tree.path("S")));
    Selection upper;
    upper.file("a.MD");
    {
        ScriptedAsker boxes;
        EXPECT_TRUE(Run(CM_MOVE, upper, "C:\\S", "*.mdown"));
    }
    EXPECT_EQ("a", tree.read("S/a.mdown"));
}

TEST_F(CopyMoveTest, ACopyOrMoveOntoItselfLeavesTheFileWhole)
{
    tree.createFile("S/A.TXT", "data");
    tree.createDir("S/D/EMPTY");
    tree.createFile("S/D/IN.TXT", "in");
    tree.createSymlink("LINKED", tree.path("S"));
    tree.createDir("H");
    ASSERT_EQ(0, ::link(tree.path("S/A.TXT").c_str(), tree.path("H/A.TXT").c_str()));
    Selection sel;
    sel.file("A.TXT");
    flags.bConfirmAll = 0;
    for (const char* target : {"C:\\S", "C:\\LINKED", "C:\\H"}) {
        for (int op : {CM_COPY, CM_MOVE}) {
            ScriptedAsker boxes;
            boxes.expect(op == CM_COPY ? "Can't Copy File" : "Can't Move File", MBID_OK);
            EXPECT_TRUE(Run(op, sel, target));
            const std::string t = std::string(target) + "\\A.TXT";
            EXPECT_EQ((op == CM_COPY ? "Error copying file: " : "Error moving file: ")
                          + std::string("C:\\S\\A.TXT\n to ") + t + ".",
                      boxes.shown().at(0).text);
            EXPECT_EQ(MB_OKCANCEL | MB_ICONEXCLAMATION, boxes.shown().at(0).flStyle);
            EXPECT_EQ("data", tree.read("S/A.TXT")) << target;
        }
    }
    // A directory moved onto itself keeps everything, its empty levels too.
    Selection dirSel;
    dirSel.dir("D");
    ScriptedAsker boxes;
    boxes.expect("Can't Move File", MBID_OK);
    EXPECT_TRUE(Run(CM_MOVE, dirSel, "C:\\S"));
    EXPECT_TRUE(tree.exists("S/D/EMPTY"));
    EXPECT_EQ("in", tree.read("S/D/IN.TXT"));
}

TEST_F(CopyMoveTest, IntoItsOwnSubtreeIsRefusedBeforeAnythingIsMade)
{
    tree.createFile("S/D/SUB/A.TXT", "a");
    tree.createSymlink("L", tree.path("S/D"));
    Selection sel;
    sel.dir("D");
    const struct { int op; const char* target; const char* caption; const char* text; } cases[] = {
        {CM_COPY, "C:\\S\\D\\SUB\\NEW", "Can't Copy File",
         "Error copying file (Parent can't be copied to its own subdirectory!): C:\\S\\D\n to C:\\S\\D\\SUB\\NEW."},
        {CM_MOVE, "C:\\S\\D", "Can't Move File",
         "Error moving file (Parent can't be moved to its own subdirectory!): C:\\S\\D\n to C:\\S\\D."},
        {CM_MOVE, "C:\\L\\X", "Can't Move File",
         "Error moving file (Parent can't be moved to its own subdirectory!): C:\\S\\D\n to C:\\L\\X."},
    };
    for (const auto& c : cases) {
        ScriptedAsker boxes;
        boxes.expect(c.caption, MBID_OK);
        EXPECT_FALSE(Run(c.op, sel, c.target)) << c.target;
        EXPECT_EQ(c.text, boxes.shown().at(0).text);
        EXPECT_TRUE(lists.OpFileList.empty());
        EXPECT_FALSE(tree.exists("S/D/SUB/NEW"));
        EXPECT_FALSE(tree.exists("S/D/D"));
        EXPECT_FALSE(tree.exists("S/D/X"));
        EXPECT_EQ("a", tree.read("S/D/SUB/A.TXT"));
    }
}

TEST_F(CopyMoveTest, CopyErrorsAreReportedAndTheNextFileFollows)
{
    tree.createFile("S/A.TXT", "new a");
    tree.createFile("S/B.TXT", "new b");
    tree.createFile("T/A.TXT", "old a");
    ASSERT_EQ(0, ::chmod(tree.path("T/A.TXT").c_str(), 0444));  // read-only
    Selection sel;
    sel.file("A.TXT").file("B.TXT");
    flags.bConfirmAll = 0;
    {
        ScriptedAsker boxes;
        boxes.expect("Can't Copy File", MBID_OK);
        EXPECT_TRUE(Run(CM_COPY, sel, "C:\\T"));
        EXPECT_EQ("Error copying file: C:\\S\\A.TXT\n to C:\\T\\A.TXT.", boxes.shown().at(0).text);
    }
    EXPECT_EQ("old a", tree.read("T/A.TXT"));
    EXPECT_EQ("new b", tree.read("T/B.TXT"));

    // A full disk: the old target stays whole. A move within one file
    // system renames and writes no data; across file systems it copies, and
    // a full disk there keeps its source.
    ::chmod(tree.path("T/A.TXT").c_str(), 0644);
    tree.createFile("S/A.TXT", std::string(100000, 'x'));
    Selection one;
    one.file("A.TXT");
    {
        DosInjectWriteFault(ENOSPC, 4096);
        ScriptedAsker boxes;
        boxes.expect("Can't Copy File", MBID_OK);
        EXPECT_TRUE(Run(CM_COPY, one, "C:\\T"));
        EXPECT_EQ("Error copying file (Out of disk space?): C:\\S\\A.TXT\n to C:\\T\\A.TXT. (No space left on device)",
                  boxes.shown().at(0).text);
        EXPECT_EQ("old a", tree.read("T/A.TXT"));
        DosClearInjectedFaults();
    }
    // Across file systems a move copies: a full disk there keeps the source.
    const std::string other = tree.mapOtherFileSystem('D');
    if (other.empty())
        GTEST_SKIP() << "no second file system to move across";
    tree.createFile("S/A.TXT", std::string(100000, 'x'));
    DosInjectWriteFault(ENOSPC, 4096);
    ScriptedAsker boxes;
    boxes.expect("Can't Move File", MBID_OK);
    EXPECT_TRUE(Run(CM_MOVE, one, "D:"));
    EXPECT_EQ("Error moving file (Out of disk space?): C:\\S\\A.TXT\n to D:\\A.TXT. (No space left on device)",
              boxes.shown().at(0).text);
    EXPECT_EQ(100000u, tree.read("S/A.TXT").size());
}

// Inside a directory the copy made, a target is not looked up before its
// copy; a file another program puts there under that name meanwhile is
// never replaced: its copy is refused and reported, and the next follows.
TEST_F(CopyMoveTest, ANewcomerInADirectoryTheCopyMadeIsNeverReplaced)
{
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/D/B.TXT", "b");
    tree.createFile("S/D/C.TXT", "c");
    SetCopyThreadsForTests(0);
    DosInjectAfterEachCopy([&](const std::string& name) {
        if (name == "A.TXT")
            tree.createFile("T/D/B.TXT", "newcomer");
    });
    Selection sel;
    sel.dir("D");
    ScriptedAsker boxes;
    boxes.expect("Can't Copy File", MBID_OK);
    EXPECT_TRUE(Run(CM_COPY, sel, "C:\\T"));
    SetCopyThreadsForTests(-1);
    EXPECT_EQ("Error copying file: C:\\S\\D\\B.TXT\n to C:\\T\\D\\B.TXT.", boxes.shown().at(0).text);
    EXPECT_EQ("newcomer", tree.read("T/D/B.TXT"));
    EXPECT_EQ("a", tree.read("T/D/A.TXT"));
    EXPECT_EQ("c", tree.read("T/D/C.TXT"));
}

// A program saves a newer version of files (a new file renamed over the
// old) while a move across file systems copies them. The sources were
// removed by name afterwards, and the newer versions with them: they stay
// now, beside their copies, in the dialog's move and in the run of a drop
// alike. The dialog names them once at the end, twenty at most, instead of
// a box per file that blamed another process.
TEST_F(CopyMoveTest, AMoveAcrossFileSystemsKeepsSourcesSavedAnewMeanwhileAndNamesThemAtTheEnd)
{
    const std::string other = tree.mapOtherFileSystem('D');
    if (other.empty())
        GTEST_SKIP() << "no second file system to move across";
    const int nSaved = 22;
    std::vector<std::string> saved;  // in list order
    for (int i = 0; i < nSaved; ++i)
        saved.push_back("DOC" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT");
    const std::string dir = tree.path("S/P");
    auto saveNewerVersion = [dir](const std::string& copied) {
        if (copied.rfind("DOC", 0) != 0)
            return;
        std::ofstream(dir + "/" + copied + ".new", std::ios::binary) << "newer";
        std::rename((dir + "/" + copied + ".new").c_str(), (dir + "/" + copied).c_str());
    };
    Selection sel;
    sel.dir("P");
    for (const bool bDrop : {false, true}) {
        SCOPED_TRACE(bDrop ? "drop" : "dialog");
        for (const std::string& name : saved)
            tree.createFile("S/P/" + name, "older");
        tree.createFile("S/P/OTHER.TXT", "other");
        DosInjectAfterEachCopy(saveNewerVersion);
        BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        if (bDrop) {
            HHELD hTarget;
            ASSERT_EQ(NO_ERROR, DosHoldDirectory("D:", HOLD_EXACT, &hTarget));
            AGREEDCOPY agreed;
            ScriptedAsker none;
            ASSERT_EQ(COPYMOVE_DONE, AgreeCopyMove(none, flags, false, lists, hTarget, &agreed));
            std::vector<std::string> notCopied, notRemoved, changed;
            RunAgreedCopyMove(agreed, &notCopied, &notRemoved, nullptr, &changed);
            EXPECT_TRUE(notCopied.empty());
            EXPECT_TRUE(notRemoved.empty());
            std::vector<std::string> expected;
            for (const std::string& name : saved)
                expected.push_back("P\\" + name);
            EXPECT_EQ(expected, changed);
        } else {
            ScriptedAsker boxes;
            boxes.expect("Changed During Move", MBID_OK);
            EXPECT_TRUE(RunRequest(Request(CM_MOVE, "C:\\S", "D:")));
            std::string text = "These files changed while they were being moved. Each stays where it was, and its "
                               "copy stays at the target; compare them before you remove either:";
            for (int i = 0; i < 20; ++i)
                text += "\n    C:\\S\\P\\" + saved[i];
            text += "\n    and 2 more";
            ASSERT_EQ(1u, boxes.shown().size());
            EXPECT_EQ(text, boxes.shown().at(0).text);
            EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, boxes.shown().at(0).flStyle);
        }
        ClearOperationLists(lists);
        for (const std::string& name : saved) {
            EXPECT_EQ("newer", tree.read("S/P/" + name)) << name;
            std::ifstream copied(other + "/P/" + name);
            EXPECT_EQ("older", std::string(std::istreambuf_iterator<char>(copied), {})) << name;
        }
        EXPECT_FALSE(tree.exists("S/P/OTHER.TXT"));
        std::filesystem::remove_all(tree.path("S/P"));
        std::filesystem::remove_all(other + "/P");
        DosClearInjectedFaults();
    }
}

// One file moved by itself says it the same way.
TEST_F(CopyMoveTest, AFileMovedAloneThatChangedMeanwhileIsNamedOnce)
{
    const std::string other = tree.mapOtherFileSystem('D');
    if (other.empty())
        GTEST_SKIP() << "no second file system to move across";
    const std::string path = tree.path("S/A.TXT");
    tree.createFile("S/A.TXT", "older");
    DosInjectAfterEachCopy([path](const std::string&) { std::ofstream(path, std::ios::app) << " and newer"; });
    ScriptedAsker boxes;
    boxes.expect("Changed During Move", MBID_OK);
    EXPECT_EQ(COPYMOVE_NOT_DONE, CopyMoveFile(boxes, flags, "D:\\A.TXT", "C:\\S\\A.TXT", false));
    DosClearInjectedFaults();
    EXPECT_EQ("The file C:\\S\\A.TXT changed while it was being moved. It stays where it was, and its copy stays "
              "at the target; compare them before you remove either.",
              boxes.shown().at(0).text);
    EXPECT_EQ("older and newer", tree.read("S/A.TXT"));
}

TEST_F(CopyMoveTest, AMoveKeepsBothWhenTheSourceCannotBeRemoved)
{
    tree.createFile("S/A.TXT", "a");
    tree.createFile("S/B.TXT", "b");
    if (!SetImmutable(tree.path("S/A.TXT"), true))
        GTEST_SKIP() << "the temporary file system cannot make a file undeletable";
    Selection sel;
    sel.file("A.TXT").file("B.TXT");
    ScriptedAsker boxes;
    boxes.expect("Can't Remove Source File", MBID_OK);
    EXPECT_TRUE(Run(CM_MOVE, sel, "C:\\T"));
    SetImmutable(tree.path("S/A.TXT"), false);
    EXPECT_EQ("Can't remove file on source: C:\\S\\A.TXT.  This file may be in use by another process. "
              "(Operation not permitted)",
              boxes.shown().at(0).text);
    EXPECT_EQ(MB_OKCANCEL | MB_ICONEXCLAMATION, boxes.shown().at(0).flStyle);
    EXPECT_EQ("a", tree.read("S/A.TXT"));
    EXPECT_EQ("a", tree.read("T/A.TXT"));
    EXPECT_EQ("b", tree.read("T/B.TXT"));
    EXPECT_FALSE(tree.exists("S/B.TXT"));
}

TEST_F(CopyMoveTest, SpecialFilesAreReportedNeverOpened)
{
    tree.createFile("S/D/A.TXT", "a");
    ASSERT_EQ(0, ::mkfifo(tree.path("S/D/PIPE").c_str(), 0644));
    Selection sel;
    sel.dir("D");
    ScriptedAsker boxes;
    boxes.expect("Can't Copy File", MBID_OK);
    EXPECT_TRUE(Run(CM_COPY, sel, "C:\\T"));  // would hang if the FIFO were opened
    EXPECT_EQ("Error copying file: C:\\S\\D\\PIPE\n to C:\\T\\D\\PIPE.", boxes.shown().at(0).text);
    EXPECT_EQ("a", tree.read("T/D/A.TXT"));
}

TEST_F(CopyMoveTest, LinksAreCopiedAndMovedAsLinks)
{
    tree.createFile("OUT/KEEP.TXT", "keep");
    tree.createFile("S/D/F.TXT", "f");
    tree.createSymlink("S/D/TOOUT", tree.path("OUT"));
    tree.createSymlink("S/D/SELF", ".");
    tree.createSymlink("S/D/DANGLING", "NOWHERE");
    tree.createSymlink("S/TOP", tree.path("OUT"));
    Selection sel;
    sel.dir("D").link("TOP", true);
    {
        ScriptedAsker boxes;
        ASSERT_TRUE(Run(CM_COPY, sel, "C:\\T"));
    }
    EXPECT_TRUE(IsSymlinkTo(tree.path("T/D/TOOUT"), tree.path("OUT")));
    EXPECT_TRUE(IsSymlinkTo(tree.path("T/D/SELF"), "."));
    EXPECT_TRUE(IsSymlinkTo(tree.path("T/D/DANGLING"), "NOWHERE"));
    EXPECT_TRUE(IsSymlinkTo(tree.path("T/TOP"), tree.path("OUT")));
    {
        ScriptedAsker boxes;
        ASSERT_TRUE(Run(CM_MOVE, sel, "C:\\U"));
    }
    EXPECT_TRUE(IsSymlinkTo(tree.path("U/D/TOOUT"), tree.path("OUT")));
    EXPECT_TRUE(IsSymlinkTo(tree.path("U/TOP"), tree.path("OUT")));
    EXPECT_FALSE(tree.exists("S/D"));
    EXPECT_FALSE(tree.exists("S/TOP"));
    EXPECT_EQ("keep", tree.read("OUT/KEEP.TXT"));
}

TEST_F(CopyMoveTest, ProgressEndsWithTheLastLineAndTheCounts)
{
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/D/B.TXT", "bb");
    Selection sel;
    sel.dir("D");
    OPPROGRESS progress;
    FILEOPBLOCK op = Request(CM_COPY, "C:\\S", "C:\\T");
    op.pProgress = &progress;
    ScriptedAsker boxes;
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    ASSERT_TRUE(RunRequest(op));
    EXPECT_EQ("Copying to file C:\\T\\D\\B.TXT...", progress.Line());
    EXPECT_EQ(2u, progress.cFilesTotal.load());
    EXPECT_EQ(2u, progress.cFilesDone.load());
    EXPECT_EQ(3u, progress.cbTotal.load());
    EXPECT_EQ(3u, progress.BytesDone());
    EXPECT_EQ(0u, progress.cbInFlight.load());
    op.nFileOp = CM_MOVE;
    op.targetDir = "C:\\U";
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    ASSERT_TRUE(RunRequest(op));
    EXPECT_EQ("Cleaning-up directories...", progress.Line());
}

TEST_F(CopyMoveTest, UnmakeableTargetDirectoryFailsTheOperation)
{
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("T/D", "a file where the directory should go");
    Selection sel;
    sel.dir("D");
    ScriptedAsker boxes;
    boxes.expect("Can't Create Directory", MBID_OK);
    EXPECT_FALSE(Run(CM_COPY, sel, "C:\\T"));
    EXPECT_EQ("Unable to create C:\\T\\D", boxes.shown().at(0).text);
    EXPECT_EQ(MB_OK | MB_ICONHAND, boxes.shown().at(0).flStyle);
    EXPECT_TRUE(lists.OpFileList.empty());
}

TEST_F(CopyMoveTest, MissingSourceOfAnExistingTarget)
{
    tree.createFile("T/GONE.TXT", "t");
    ScriptedAsker boxes;
    boxes.expect("Source File Not Found", MBID_OK);
    EXPECT_EQ(COPYMOVE_NOT_DONE, CopyMoveFile(boxes, flags, "C:\\T\\GONE.TXT", "C:\\S\\GONE.TXT", true));
    EXPECT_EQ("Unexpected error. Source file doesn't exist.", boxes.shown().at(0).text);
    EXPECT_EQ(MB_OKCANCEL | MB_ICONEXCLAMATION, boxes.shown().at(0).flStyle);
    // Its Cancel stops the operation.
    ScriptedAsker stop;
    stop.expect("Source File Not Found", MBID_CANCEL);
    EXPECT_EQ(COPYMOVE_CANCELLED, CopyMoveFile(stop, flags, "C:\\T\\GONE.TXT", "C:\\S\\GONE.TXT", true));
}

}  // namespace

// Files bound for directories the operation made itself are copied ahead of
// the window thread; a failing file must still show its box at its place in
// the list, and a move must keep every source whose copy failed.
TEST_F(CopyMoveTest, ManyFailuresInAFreshTargetAreReportedInListOrder)
{
    // A move copies across file systems only: it goes to another one here.
    const std::string other = tree.mapOtherFileSystem('D');
    // With the worker threads and without them, whatever the machine has.
    for (int nThreads : {4, 0})
    for (int op : {CM_COPY, CM_MOVE}) {
        SetCopyThreadsForTests(nThreads);
        const bool bCopy = op == CM_COPY;
        if (!bCopy && other.empty())
            GTEST_SKIP() << "no second file system to move across";
        const std::string target = bCopy ? "TC" : "TM";
        const std::string drive = bCopy ? "C:\\" : "D:\\";
        const std::string root = bCopy ? tree.root() : other;
        auto targetExists = [&](const std::string& rel) {
            struct stat st;
            return ::lstat((root + "/" + rel).c_str(), &st) == 0;
        };
        auto targetRead = [&](const std::string& rel) {
            std::ifstream in(root + "/" + rel, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        std::vector<std::string> names;
        for (int i = 0; i < 150; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "F%03d", i);
            names.push_back(name);
            if (i % 7 == 3)
                ASSERT_EQ(0, ::mkfifo(tree.path("S/D/" + names.back()).c_str(), 0644));
            else
                tree.createFile("S/D/" + names.back(), names.back());
        }
        // Gone between the listing and the copy.
        const std::set<int> vanished = {20, 99};
        // A source a move cannot remove, where the file system allows it.
        const int stuck = 64;
        Selection sel;
        sel.dir("D");
        BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        for (int i : vanished)
            ::unlink(tree.path("S/D/" + names[i]).c_str());
        const bool bStuck = !bCopy && SetImmutable(tree.path("S/D/" + names[stuck]), true);

        std::vector<std::string> expected;
        ScriptedAsker boxes;
        for (int i = 0; i < int(names.size()); ++i) {
            const std::string s = "C:\\S\\D\\" + names[i];
            const std::string t = drive + target + "\\D\\" + names[i];
            if (i % 7 == 3 || vanished.count(i)) {
                // A special file is refused by the copy service itself; a
                // vanished one fails with the system's reason.
                expected.push_back(std::string(bCopy ? "Error copying file: " : "Error moving file: ") + s
                                   + "\n to " + t + "." + (vanished.count(i) ? " (No such file or directory)" : ""));
                boxes.expect(bCopy ? "Can't Copy File" : "Can't Move File", MBID_OK);
            } else if (bStuck && i == stuck) {
                expected.push_back("Can't remove file on source: " + s
                                   + ".  This file may be in use by another process. (Operation not permitted)");
                boxes.expect("Can't Remove Source File", MBID_OK);
            }
        }
        EXPECT_TRUE(RunRequest(Request(op, "C:\\S", drive + target)));
        if (bStuck)
            SetImmutable(tree.path("S/D/" + names[stuck]), false);
        std::vector<std::string> shown;
        for (const QUESTION& box : boxes.shown())
            shown.push_back(box.text);
        EXPECT_EQ(expected, shown) << (bCopy ? "copy" : "move");

        for (int i = 0; i < int(names.size()); ++i) {
            const std::string& name = names[i];
            if (vanished.count(i))
                continue;
            if (i % 7 == 3) {
                EXPECT_FALSE(targetExists(target + "/D/" + name)) << name;
                EXPECT_TRUE(tree.exists("S/D/" + name)) << name;  // a failed move keeps its source
                continue;
            }
            EXPECT_EQ(name, targetRead(target + "/D/" + name));
            EXPECT_EQ(bCopy || (bStuck && i == stuck), tree.exists("S/D/" + name)) << name;
        }
        ClearOperationLists(lists);
        for (int i = 0; i < int(names.size()); ++i)
            ::unlink(tree.path("S/D/" + names[i]).c_str());
        std::filesystem::remove_all(root + "/" + target);
    }
    SetCopyThreadsForTests(-1);
}

// Within one file system a move renames: inode, links, owner and times stay,
// and no second copy needs room. A directory whose target does not exist
// goes in one step; into an existing one, file by file, with the questions
// of any move.
TEST_F(CopyMoveTest, AMoveWithinOneFileSystemRenames)
{
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/D/SUB/B.TXT", "b");
    tree.createFile("S/F.TXT", "f");
    ASSERT_EQ(0, ::chmod(tree.path("S/F.TXT").c_str(), 0444));
    auto inode = [&](const std::string& rel) {
        struct stat st;
        return ::lstat(tree.path(rel).c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t a = inode("S/D/A.TXT"), b = inode("S/D/SUB/B.TXT"), f = inode("S/F.TXT"), d = inode("S/D");
    Selection sel;
    sel.dir("D").file("F.TXT");
    {
        ScriptedAsker boxes;
        ASSERT_TRUE(Run(CM_MOVE, sel, "C:\\T"));
    }
    EXPECT_EQ(d, inode("T/D"));
    EXPECT_EQ(a, inode("T/D/A.TXT"));
    EXPECT_EQ(b, inode("T/D/SUB/B.TXT"));
    EXPECT_EQ(f, inode("T/F.TXT"));
    EXPECT_FALSE(tree.exists("S/D"));
    EXPECT_FALSE(tree.exists("S/F.TXT"));

    // Back into S, where D and F.TXT exist again: the existing file is asked
    // about first, and No keeps both.
    tree.createFile("S/D/OLD.TXT", "old");
    tree.createFile("S/F.TXT", "other f");
    {
        ScriptedAsker boxes;
        boxes.expect("Confirm Overwrite", MBID_NO);
        Selection back;
        back.dir("D").file("F.TXT");
        BuildOperationLists(lists, back.list(), "C:\\T", "*.*", "C:\\T");
        ASSERT_TRUE(RunRequest(Request(CM_MOVE, "C:\\T", "C:\\S")));
    }
    EXPECT_EQ(a, inode("S/D/A.TXT"));
    EXPECT_EQ(b, inode("S/D/SUB/B.TXT"));
    EXPECT_EQ("old", tree.read("S/D/OLD.TXT"));
    EXPECT_EQ("other f", tree.read("S/F.TXT"));
    EXPECT_EQ(f, inode("T/F.TXT"));  // No: it stays where it was
    EXPECT_FALSE(tree.exists("T/D"));
}

// Hard links among the copied files stay links, as cp -a keeps them; they
// became separate files.
TEST_F(CopyMoveTest, HardLinksStayLinked)
{
    tree.createFile("S/D/A", "shared");
    ASSERT_EQ(0, ::link(tree.path("S/D/A").c_str(), tree.path("S/D/B").c_str()));
    tree.createDir("S/D/SUB");
    ASSERT_EQ(0, ::link(tree.path("S/D/A").c_str(), tree.path("S/D/SUB/C").c_str()));
    tree.createFile("S/D/PLAIN", "plain");
    auto stat = [](const std::string& path) {
        struct stat st = {};
        ::lstat(path.c_str(), &st);
        return st;
    };
    Selection sel;
    sel.dir("D");
    for (int nThreads : {4, 0}) {
        SetCopyThreadsForTests(nThreads);
        const std::string target = "T" + std::to_string(nThreads);
        ScriptedAsker boxes;
        ASSERT_TRUE(Run(CM_COPY, sel, "C:\\" + target));
        const struct stat a = stat(tree.path(target + "/D/A"));
        EXPECT_EQ(3u, a.st_nlink) << nThreads;
        EXPECT_EQ(a.st_ino, stat(tree.path(target + "/D/B")).st_ino);
        EXPECT_EQ(a.st_ino, stat(tree.path(target + "/D/SUB/C")).st_ino);
        EXPECT_NE(stat(tree.path("S/D/A")).st_ino, a.st_ino);  // a copy, not the source
        EXPECT_EQ(1u, stat(tree.path(target + "/D/PLAIN")).st_nlink);
    }
    SetCopyThreadsForTests(-1);
    // A move across file systems copies and keeps them too.
    const std::string other = tree.mapOtherFileSystem('D');
    if (other.empty())
        GTEST_SKIP() << "no second file system to move across";
    ScriptedAsker boxes;
    ASSERT_TRUE(Run(CM_MOVE, sel, "D:"));
    EXPECT_EQ(3u, stat(other + "/D/A").st_nlink);
    EXPECT_EQ(stat(other + "/D/A").st_ino, stat(other + "/D/SUB/C").st_ino);
    EXPECT_FALSE(tree.exists("S/D"));
}

// Cancel in an overwrite question stops at that file, also where the files
// before and after it could be copied ahead: nothing behind it is touched.
TEST_F(CopyMoveTest, CancelAmongManyFilesTouchesNothingBehindIt)
{
    for (int i = 0; i < 100; ++i) {
        tree.createFile("S/B/F" + std::to_string(i), "b");
        tree.createFile("S/D/F" + std::to_string(i), "d");
    }
    tree.createFile("S/C.TXT", "new");
    tree.createFile("T/C.TXT", "old");
    Selection sel;
    sel.dir("B").file("C.TXT").dir("D");
    for (bool bAcross : {false, true}) {
        // Across file systems the move copies file by file; within one it
        // renames B, whose target does not exist, in one step.
        std::string target = "C:\\T";
        if (bAcross) {
            const std::string other = tree.mapOtherFileSystem('D');
            if (other.empty())
                GTEST_SKIP() << "no second file system to move across";
            target = "D:";
            std::ofstream(other + "/C.TXT") << "old";
        }
        ScriptedAsker boxes;
        boxes.expect("Confirm Overwrite", MBID_CANCEL);
        EXPECT_FALSE(Run(CM_MOVE, sel, target));
        EXPECT_EQ("new", tree.read("S/C.TXT"));
        for (int i = 0; i < 100; ++i) {
            const std::string name = "F" + std::to_string(i);
            EXPECT_FALSE(tree.exists("S/B/" + name)) << bAcross;
            EXPECT_EQ("d", tree.read("S/D/" + name));
            EXPECT_FALSE(tree.exists("T/D/" + name));
        }
        if (!bAcross) {
            EXPECT_EQ("old", tree.read("T/C.TXT"));
            EXPECT_EQ("b", tree.read("T/B/F7"));
            EXPECT_FALSE(tree.exists("S/B"));  // renamed away whole
            // Back for the round across file systems.
            ASSERT_EQ(0, ::rename(tree.path("T/B").c_str(), tree.path("S/B").c_str()));
        } else {
            EXPECT_TRUE(tree.exists("S/B"));  // no clean-up after Cancel
        }
    }
}

// A move that asks no question reads only what it does not rename whole:
// a directory whose target does not exist goes in one step, unread (what
// the lists would leave out goes with it); where its target exists, or
// across file systems, it is read and moved file by file as any other.
TEST_F(CopyMoveTest, ADeferredMoveReadsOnlyWhatItDoesNotRename)
{
    tree.createFile("S/D/A.TXT", "a");
    tree.createFile("S/D/odd\\name", "odd");
    tree.createDir("S/EMPTY/DEEPER");
    Selection sel;
    sel.dir("D");
    {
        ScriptedAsker boxes;
        ASSERT_TRUE(BuildOperationListsDeferred(lists, sel.list(), "C:\\S", "*.*", "C:\\S"));
        EXPECT_TRUE(lists.OpFileList.empty());
        EXPECT_EQ((std::vector<std::string>{"\\D"}), lists.OpDeferredDirs);
        ASSERT_TRUE(RunRequest(Request(CM_MOVE, "C:\\S", "C:\\T")));
        EXPECT_TRUE(boxes.shown().empty());
    }
    EXPECT_EQ("a", tree.read("T/D/A.TXT"));
    EXPECT_EQ("odd", tree.read("T/D/odd\\name"));
    EXPECT_FALSE(tree.exists("S/D"));

    // A selection of empty directories holds no file.
    Selection empty;
    empty.dir("EMPTY");
    EXPECT_FALSE(BuildOperationListsDeferred(lists, empty.list(), "C:\\S", "*.*", "C:\\S"));
    ClearOperationLists(lists);

    // Back into S, where D exists: read, and its existing file asked about.
    tree.createFile("S/D/A.TXT", "old");
    {
        ScriptedAsker boxes;
        boxes.expect("Can't Use Name", MBID_YES)
            .expect("Confirm Overwrite", MBID_YES)
            .expect("Can't Use Name", MBID_OK);
        BuildOperationListsDeferred(lists, sel.list(), "C:\\T", "*.*", "C:\\T");
        ASSERT_TRUE(RunRequest(Request(CM_MOVE, "C:\\T", "C:\\S")));
    }
    EXPECT_EQ("a", tree.read("S/D/A.TXT"));
    EXPECT_EQ("odd", tree.read("T/D/odd\\name"));  // left out, and told

    // A directory whose target appears while a question is open is moved
    // file by file after all.
    tree.createFile("S/B.TXT", "new b");
    tree.createFile("T/B.TXT", "old b");
    tree.createFile("S/Z/IN.TXT", "in");
    Selection later;
    later.file("B.TXT").dir("Z");
    {
        ScriptedAsker boxes;
        boxes.expect("Confirm Overwrite", MBID_YES, [&] { tree.createFile("T/Z/THERE.TXT", "there"); });
        BuildOperationListsDeferred(lists, later.list(), "C:\\S", "*.*", "C:\\S");
        ASSERT_TRUE(RunRequest(Request(CM_MOVE, "C:\\S", "C:\\T")));
    }
    EXPECT_EQ("new b", tree.read("T/B.TXT"));
    EXPECT_EQ("in", tree.read("T/Z/IN.TXT"));
    EXPECT_EQ("there", tree.read("T/Z/THERE.TXT"));
    EXPECT_FALSE(tree.exists("S/Z"));
}

// A move takes the files out of its source directories as it goes, which
// changes their last-write times: the directories it made got the time of
// the move instead of their sources' (across file systems, and where files
// are renamed into a directory it made).
TEST_F(CopyMoveTest, MovedDirectoriesKeepTheirTimes)
{
    auto mtime = [](const std::string& path) {
        struct stat st = {};
        ::lstat(path.c_str(), &st);
        return st.st_mtim.tv_sec;
    };
    auto makeTree = [&] {
        tree.createFile("S/D/SUB/A.TXT", "a");
        tree.createFile("S/D/SUB/B.DOC", "b");
        tree.createFile("S/D/C.TXT", "c");
        for (const char* rel : {"S/D/SUB", "S/D"}) {
            const timespec times[2] = {{1400000000, 0}, {1400000000, 0}};
            ASSERT_EQ(0, ::utimensat(AT_FDCWD, tree.path(rel).c_str(), times, 0));
        }
    };
    Selection sel;
    sel.dir("D");
    // Within one file system with a mask, file by file into made directories.
    makeTree();
    {
        ScriptedAsker boxes;
        ASSERT_TRUE(Run(CM_MOVE, sel, "C:\\T", "", "*.TXT"));
    }
    EXPECT_EQ(1400000000, mtime(tree.path("T/D")));
    EXPECT_EQ(1400000000, mtime(tree.path("T/D/SUB")));
    std::filesystem::remove_all(tree.path("S/D"));

    const std::string other = tree.mapOtherFileSystem('D');
    if (other.empty())
        GTEST_SKIP() << "no second file system to move across";
    makeTree();
    ScriptedAsker boxes;
    ASSERT_TRUE(Run(CM_MOVE, sel, "D:"));
    EXPECT_EQ(1400000000, mtime(other + "/D"));
    EXPECT_EQ(1400000000, mtime(other + "/D/SUB"));
    EXPECT_FALSE(tree.exists("S/D"));
}
