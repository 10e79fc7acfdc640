/*
 * Drives delete requests, plus some copies and moves built from the same operation lists, against
 * real files in a temporary tree. A typical test creates files, makes a selection, queues answers
 * in a ScriptedAsker, runs the request, then checks the questions shown, the result and what is
 * left on disk. BuildOperationLists turns the selection into lists and RunRequest works from them,
 * so a change made between the two stands for another program acting after the listing. Each
 * RunRequest here follows a fresh build of those lists. C:\S\D\A.TXT in a request is S/D/A.TXT in
 * the tree.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fileops/copymove.h"
#include "fileops/confirm.h"
#include "fileops/deltree.h"
#include "fileops/oplists.h"
#include "resources/cmids.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/testdir.h"

namespace {

// The lists and flags used below come from TestOperation, so they are shared by the steps of one
// test. GoogleTest makes a new fixture object for each test, so nothing in them carries over to
// the next one.
class DeleteTest : public ::testing::Test, protected TestOperation {
protected:
    void SetUp() override { flags = CONFIRMFLAGS{}; }
    void TearDown() override { ClearOperationLists(lists); }
    // Builds the lists anew from the selection and runs the delete at once. Tests that must change
    // the disk between listing and deleting call the two steps themselves. The result is false
    // when the user cancels; answering No to a single file still gives true.
    bool Delete(const Selection& sel)
    {
        BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        return RunRequest(Request(CM_DELETE, "C:\\S"));
    }
    TestDir tree;
};

TEST_F(DeleteTest, DeletesFilesThenDirectoriesChildrenFirst)
{
    tree.createFile("S/D/A.TXT");
    tree.createFile("S/D/SUB/DEEPER/B.TXT");
    // An empty directory adds no file to the lists, so it goes away only if directories are
    // handled in their own right. SUB/DEEPER above needs the deepest level removed first, since a
    // directory with entries left in it cannot be removed.
    tree.createDir("S/D/EMPTY");
    tree.createFile("S/F.TXT");
    tree.createFile("S/KEEP.TXT", "k");
    Selection sel;
    sel.dir("D").file("F.TXT");
    ScriptedAsker boxes;  // no question: every confirmation here is the dialog's
    EXPECT_TRUE(Delete(sel));
    EXPECT_FALSE(tree.exists("S/D"));
    EXPECT_FALSE(tree.exists("S/F.TXT"));
    EXPECT_EQ("k", tree.read("S/KEEP.TXT"));
    EXPECT_TRUE(tree.exists("S"));  // the source directory itself stays
}

// A selected directory goes whole: its hidden files and dot-directories
// too, each hidden file asked about as a protected one.
TEST_F(DeleteTest, HiddenFilesBelowAreAskedAboutAndDeletedWithTheirDirectories)
{
    tree.createFile("S/D/A.TXT");
    tree.createFile("S/D/SUB/.hidden", "h");
    tree.createFile("S/D/.DOT/X.TXT", "x");
    tree.createDir("S/D/OTHER");
    Selection sel;
    sel.dir("D");
    {
        ScriptedAsker boxes;
        // One answer is enough for the whole tree: X.TXT lies in a dot-directory but has a plain
        // name itself, so .hidden alone brings the question.
        boxes.expect("Confirm Delete", MBID_NO);
        EXPECT_TRUE(Delete(sel));
        EXPECT_EQ("This is a hidden/read-only/or system file. Delete C:\\S\\D\\SUB\\.hidden anyway?",
                  boxes.shown().at(0).text);
    }
    EXPECT_FALSE(tree.exists("S/D/A.TXT"));
    EXPECT_FALSE(tree.exists("S/D/OTHER"));
    EXPECT_FALSE(tree.exists("S/D/.DOT"));
    EXPECT_EQ("h", tree.read("S/D/SUB/.hidden"));  // No keeps it, and its directory
    {
        // Second pass over what No left behind, D/SUB/.hidden and the directories above it. Yes
        // removes the file, after which SUB and D are empty and can go too.
        ScriptedAsker boxes;
        boxes.expect("Confirm Delete", MBID_YES);
        EXPECT_TRUE(Delete(sel));
    }
    EXPECT_FALSE(tree.exists("S/D"));
}

TEST_F(DeleteTest, ReadOnlyFileIsAskedAboutWhateverTheOptions)
{
    // One row for each answer. Yes removes A.TXT and goes on to B.TXT; No keeps A.TXT but still
    // removes B.TXT; Cancel stops before B.TXT and makes the request return false.
    const struct { ULONG answer; bool result; bool gone; bool laterGone; } cases[] = {
        {MBID_YES, true, true, true},
        {MBID_NO, true, false, true},
        {MBID_CANCEL, false, false, false},
    };
    // With this confirmation off, the question about a protected file must come all the same.
    flags.bConfirmAll = 0;
    for (const auto& c : cases) {
        tree.createFile("S/D/A.TXT", "ro");
        tree.createFile("S/D/B.TXT", "b");
        ASSERT_EQ(0, ::chmod(tree.path("S/D/A.TXT").c_str(), 0444));
        Selection sel;
        sel.dir("D");
        ScriptedAsker boxes;
        boxes.expect("Confirm Delete", c.answer);
        EXPECT_EQ(c.result, Delete(sel));
        EXPECT_EQ("This is a hidden/read-only/or system file. Delete C:\\S\\D\\A.TXT anyway?",
                  boxes.shown().at(0).text);
        // Inside a selected directory the question offers All.
        EXPECT_EQ(MB_YESALLNOCANCEL | MB_NOICON, boxes.shown().at(0).flStyle);
        EXPECT_EQ(c.gone, !tree.exists("S/D/A.TXT"));
        EXPECT_EQ(c.laterGone, !tree.exists("S/D/B.TXT"));
        EXPECT_TRUE(c.result || lists.OpFileList.empty());  // Cancel clears the lists
        // D can go only when both files went. After No, A.TXT is still inside, so D stays although
        // the request succeeded.
        EXPECT_EQ(c.gone && c.laterGone, !tree.exists("S/D"));
        // Makes a kept file writable again, so that createFile can rewrite it in the next round.
        if (tree.exists("S/D/A.TXT"))
            ::chmod(tree.path("S/D/A.TXT").c_str(), 0644);
    }
}

// The engines skip the look-up of files the listing saw as plain; a file
// protected after the lists were built is still asked about (delete) or
// unprotected first (the source of a move).
TEST_F(DeleteTest, AFileProtectedAfterTheListsWereBuiltIsLookedAtAgain)
{
    tree.createFile("S/D/A.TXT", "a");
    Selection sel;
    sel.dir("D");
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    // The lists already hold A.TXT as a plain file, so the question below can come only from a
    // second look at delete time.
    ASSERT_EQ(0, ::chmod(tree.path("S/D/A.TXT").c_str(), 0444));
    {
        ScriptedAsker boxes;
        boxes.expect("Confirm Delete", MBID_NO);
        EXPECT_TRUE(RunRequest(Request(CM_DELETE, "C:\\S")));
    }
    EXPECT_EQ("a", tree.read("S/D/A.TXT"));

    ::chmod(tree.path("S/D/A.TXT").c_str(), 0644);
    // Listed while writable again, then protected once more, to give the move the same stale entry
    // that the delete had.
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    ::chmod(tree.path("S/D/A.TXT").c_str(), 0444);
    // No answer is queued: the move has to clear the protection and carry on without a question.
    ScriptedAsker boxes;
    EXPECT_TRUE(RunRequest(Request(CM_MOVE, "C:\\S", "C:\\T")));
    EXPECT_EQ("a", tree.read("T/D/A.TXT"));
    EXPECT_FALSE(tree.exists("S/D"));
}

TEST_F(DeleteTest, NotFoundAndUndeletableFiles)
{
    // A listed dot-file (hidden entries shown) is found and asked about as
    // a protected file; it asked "Can't find file" before, where Yes kept it.
    tree.createFile("S/.plain", "p");
    tree.createFile("S/.locked", "l");
    ASSERT_EQ(0, ::chmod(tree.path("S/.locked").c_str(), 0444));
    // No comes first because it keeps .plain for the second round, where Yes deletes it.
    for (ULONG answer : {MBID_NO, MBID_YES}) {
        Selection sel;
        sel.file(".plain");
        ScriptedAsker boxes;
        boxes.expect("Confirm Delete", answer);
        EXPECT_TRUE(Delete(sel));
        EXPECT_EQ("This is a hidden/read-only/or system file. Delete C:\\S\\.plain anyway?",
                  boxes.shown().at(0).text);
        EXPECT_EQ(answer == MBID_NO, tree.exists("S/.plain"));
    }
    // Not found: No tries a plain delete; one that fails brings its question.
    for (ULONG answer : {MBID_YES, MBID_CANCEL}) {
        Selection sel;
        sel.file("GONE").file("GONE2");
        ScriptedAsker boxes;
        // No on GONE leads to a real delete attempt, which fails and asks again. Yes there goes on
        // to GONE2, whose own question is then cancelled; Cancel ends the run at once, so GONE2 is
        // never asked about. Both ways end in false, with three questions or two.
        boxes.expect("File Not Found", MBID_NO).expect("Can't Delete", answer);
        if (answer == MBID_YES)
            boxes.expect("File Not Found", MBID_CANCEL);
        EXPECT_FALSE(Delete(sel));
        EXPECT_EQ("Can't find file C:\\S\\GONE. Continue anyway?", boxes.shown().at(0).text);
        EXPECT_EQ("Unable to delete file C:\\S\\GONE. (It may be in-use by another application,) Continue? "
                  "(No such file or directory)",
                  boxes.shown().at(1).text);
    }
    EXPECT_TRUE(tree.exists("S/.locked"));
}

// Another program removed "readme" after the listing; "README" beside it
// is another file and stays.
TEST_F(DeleteTest, AStaleNameNeverStandsForItsCaseVariant)
{
    tree.createFile("S/readme", "lower");
    tree.createFile("S/README", "upper");
    Selection sel;
    sel.file("readme");
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    ASSERT_EQ(0, ::unlink(tree.path("S/readme").c_str()));
    for (ULONG answer : {MBID_YES, MBID_NO}) {
        // The selection still names readme, so it is listed again although the disk holds only
        // README. A look-up that ignored case would find README here and delete the wrong file.
        BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        ScriptedAsker boxes;
        // Yes skips the missing file. No tries the delete anyway, which fails on the exact name
        // and brings the second question; Yes to that goes on, so both rounds return true.
        boxes.expect("File Not Found", answer);
        if (answer == MBID_NO)
            boxes.expect("Can't Delete", MBID_YES);
        EXPECT_TRUE(RunRequest(Request(CM_DELETE, "C:\\S")));
        EXPECT_EQ("Can't find file C:\\S\\readme. Continue anyway?", boxes.shown().at(0).text);
        EXPECT_EQ("upper", tree.read("S/README"));
    }
}

TEST_F(DeleteTest, AFileThatCannotBeDeletedAsksAndYesOrNoGoOn)
{
    tree.createFile("S/A.TXT", "a");
    tree.createFile("S/B.TXT", "b");
    // Read-only mode would not do here: on Linux, removing a file depends on the permissions of
    // its directory, not its own. An immutable file refuses the removal itself, but setting that
    // needs support and rights that may be missing, hence the skip.
    if (!SetImmutable(tree.path("S/A.TXT"), true))
        GTEST_SKIP() << "the temporary file system cannot make a file undeletable";
    for (ULONG answer : {MBID_NO, MBID_YES}) {
        // The round before deleted B.TXT. It is made again so that its removal shows each time
        // that the run went on past A.TXT.
        tree.createFile("S/B.TXT", "b");
        Selection sel;
        sel.file("A.TXT").file("B.TXT");
        ScriptedAsker boxes;
        boxes.expect("Can't Delete", answer);
        EXPECT_TRUE(Delete(sel));
        EXPECT_EQ(MB_YESNOCANCEL | MB_NOICON, boxes.shown().at(0).flStyle);
        EXPECT_FALSE(tree.exists("S/B.TXT"));
    }
    // The attribute must come off before the fixture goes, or the temporary tree could not be
    // removed.
    SetImmutable(tree.path("S/A.TXT"), false);
    EXPECT_EQ("a", tree.read("S/A.TXT"));
}

TEST_F(DeleteTest, LinksAreRemovedTheirTargetsStayWhole)
{
    tree.createFile("OUT/KEEP.TXT", "keep");
    tree.createFile("OUT/SUB/DEEP.TXT", "deep");
    tree.createFile("S/D/F.TXT");
    tree.createSymlink("S/D/TOOUT", tree.path("OUT"));
    tree.createSymlink("S/D/TOFILE", tree.path("OUT/KEEP.TXT"));
    // Followed as directories, SELF would lead back into D without end and UP would climb to S,
    // where NEIGHBOUR lies. The links must be removed as entries of D and not entered.
    tree.createSymlink("S/D/SELF", ".");
    tree.createSymlink("S/D/UP", "..");
    tree.createSymlink("S/D/DANGLING", "NOWHERE");
    tree.createSymlink("S/TOP", tree.path("OUT"));
    tree.createFile("S/NEIGHBOUR", "n");
    Selection sel;
    sel.dir("D").link("TOP", true);
    ScriptedAsker boxes;
    EXPECT_TRUE(Delete(sel));
    EXPECT_FALSE(tree.exists("S/D"));
    EXPECT_FALSE(tree.exists("S/TOP"));
    EXPECT_EQ("keep", tree.read("OUT/KEEP.TXT"));
    EXPECT_EQ("deep", tree.read("OUT/SUB/DEEP.TXT"));
    EXPECT_EQ("n", tree.read("S/NEIGHBOUR"));
}

TEST_F(DeleteTest, AnyOtherOperationIsAProgrammingError)
{
    // DeleteTree is called directly, past RunRequest. The death test runs it in a child process,
    // so the abort does not end the test program.
    FILEOPBLOCK op = Request(CM_COPY, "C:\\S");
    EXPECT_DEATH(DeleteTree(op), "nFileOp == CM_DELETE.*FILETOOL");
}

// Names a shell or a pattern would misread, and bytes that are not UTF-8.
TEST_F(DeleteTest, AwkwardNamesAreCopiedAndDeletedExactly)
{
    // Each file holds its own name in brackets, so "*" contains "[*]". Had a name been expanded as
    // a pattern or altered on the way, the copy would be missing or hold another file's text.
    const std::vector<std::string> names = {
        "with space", "quote\"d", "it's", "*", "?", "*.*", "a*b?.c", "\xff\xfe latin\xe9",
    };
    for (const std::string& name : names)
        tree.createFile("S/D/" + name, "[" + name + "]");
    tree.createFile("S/D/plain", "plain");
    Selection sel;
    sel.dir("D");
    ScriptedAsker boxes;
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    // Eight awkward names and plain make nine entries; a name matched as a pattern could list
    // files twice or drop some.
    ASSERT_EQ(names.size() + 1, lists.OpFileList.size());
    ASSERT_TRUE(RunRequest(Request(CM_COPY, "C:\\S", "C:\\T")));
    for (const std::string& name : names)
        EXPECT_EQ("[" + name + "]", tree.read("T/D/" + name)) << name;
    EXPECT_EQ("plain", tree.read("T/D/plain"));
    EXPECT_TRUE(Delete(sel));
    EXPECT_FALSE(tree.exists("S/D"));
    EXPECT_EQ("plain", tree.read("T/D/plain"));
}

// The workers delete the plain files of several directories at once, but
// never past a file that brings a question: what stands before it in the
// list is gone, what stands after it is there until the answer, whether the
// listing saw the file protected or it changed after the listing.
TEST_F(DeleteTest, AQuestionAmongParallelDirectoriesComesInListOrder)
{
    enum CHANGE { PROTECTED_LISTED, PROTECTED_SINCE, REMOVED_SINCE };
    const struct { CHANGE change; const char* caption; ULONG answer; } cases[] = {
        {PROTECTED_LISTED, "Confirm Delete", MBID_CANCEL},
        {PROTECTED_SINCE, "Confirm Delete", MBID_CANCEL},
        {REMOVED_SINCE, "File Not Found", MBID_CANCEL},
        {PROTECTED_SINCE, "Confirm Delete", MBID_YES},
    };
    const std::string odd = "S/P/D3/F17";
    // Four threads for six directories of 40 files, so several directories are in work at once
    // while F17 in D3 waits for its answer.
    SetCopyThreadsForTests(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.change == PROTECTED_LISTED ? ", listed" : ", since the listing"));
        for (int d = 0; d < 6; ++d) {
            for (int f = 0; f < 40; ++f)
                tree.createFile("S/P/D" + std::to_string(d) + "/F" + std::to_string(f), "x");
        }
        if (c.change == PROTECTED_LISTED) {
            ASSERT_EQ(0, ::chmod(tree.path(odd).c_str(), 0444));
        }
        Selection sel;
        sel.dir("P");
        BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        // Copied before the run, since Cancel empties the lists and the order is needed for the
        // checks afterwards.
        const std::vector<std::string> files = lists.OpFileList;
        if (c.change == PROTECTED_SINCE) {
            ASSERT_EQ(0, ::chmod(tree.path(odd).c_str(), 0444));
        }
        if (c.change == REMOVED_SINCE) {
            ASSERT_EQ(0, ::unlink(tree.path(odd).c_str()));
        }
        ScriptedAsker boxes;
        boxes.expect(c.caption, c.answer);
        EXPECT_EQ(c.answer != MBID_CANCEL, RunRequest(Request(CM_DELETE, "C:\\S")));
        ASSERT_EQ(1u, boxes.shown().size());
        EXPECT_NE(std::string::npos, boxes.shown()[0].text.find("C:\\S\\P\\D3\\F17"));
        // The place of the odd file in the list. If it were not found, the index would equal the
        // size and the next line would stop the test.
        const std::size_t at = std::find(files.begin(), files.end(), "\\P\\D3\\F17") - files.begin();
        ASSERT_LT(at, files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            std::string rel = "S" + files[i];
            std::replace(rel.begin(), rel.end(), '\\', '/');
            if (i != at) {
                // After Cancel, a file must be gone exactly when it stands before the odd one:
                // with the odd file at index 137, 0 to 136 are gone and 138 onwards remain. After
                // Yes they are gone on both sides. The odd file itself is left out, as its fate
                // differs by case.
                EXPECT_EQ(c.answer == MBID_YES || i < at, !tree.exists(rel)) << rel;
            }
        }
        EXPECT_EQ(c.answer == MBID_YES, !tree.exists("S/P"));
        if (tree.exists(odd))
            ::chmod(tree.path(odd).c_str(), 0644);
        // Cancelled cases leave files behind; the next one must start from a full set of 240.
        std::filesystem::remove_all(tree.path("S/P"));
    }
    SetCopyThreadsForTests(-1);
}

TEST_F(DeleteTest, DeepTreesAreCopiedAndDeleted)
{
    std::string rel = "S/D";
    // Each round adds two characters and one directory, so the leaf lies 400 directories below D.
    // The whole path stays under the 4095 bytes that the next fixture goes beyond.
    for (int i = 0; i < 400; ++i)
        rel += "/d";  // 800 levels of path text, deeper than any fixed-size path buffer
    tree.createFile(rel + "/LEAF.TXT", "leaf");
    Selection sel;
    sel.dir("D");
    ScriptedAsker boxes;
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    ASSERT_TRUE(RunRequest(Request(CM_COPY, "C:\\S", "C:\\T")));
    EXPECT_EQ("leaf", tree.read("T" + rel.substr(1) + "/LEAF.TXT"));
    EXPECT_TRUE(Delete(sel));
    EXPECT_FALSE(tree.exists("S/D"));
}

// A tree whose paths run past the limit, made one level at a time (Linux
// itself refuses such paths in one piece).
class OverLimitTest : public DeleteTest {
protected:
    void SetUp() override
    {
        DeleteTest::SetUp();
        tree.createFile("S/D/NEAR.TXT", "near");
        int fd = ::open(tree.path("S/D").c_str(), O_DIRECTORY | O_RDONLY);
        ASSERT_GE(fd, 0);
        const std::string level(200, 'x');
        // Each level is made and opened relative to the one above, so the system sees a single
        // 200-byte name at a time. With the separators the levels come to 4824 bytes.
        for (int i = 0; i < 24; ++i) {  // 24 x 201 bytes: past 4095
            ASSERT_EQ(0, ::mkdirat(fd, level.c_str(), 0755));
            const int next = ::openat(fd, level.c_str(), O_DIRECTORY | O_RDONLY);
            ::close(fd);
            ASSERT_GE(next, 0);
            fd = next;
        }
        const int leaf = ::openat(fd, "LEAF.TXT", O_CREAT | O_WRONLY, 0644);
        ::close(leaf);
        ::close(fd);
    }
    void TearDown() override
    {
        // The tree helper's own removal takes whole paths; undo the levels here.
        const std::string level(200, 'x');
        // Goes down one level at a time, which changes the working directory of the whole process
        // until the chdir to the root below.
        ASSERT_EQ(0, ::chdir(tree.path("S/D").c_str()));
        for (int i = 0; i < 24; ++i)
            ASSERT_EQ(0, ::chdir(level.c_str()));
        ::unlink("LEAF.TXT");
        // Climbs back up, removing the level just left. The leaf had to go first because rmdir
        // takes only empty directories. The loop ends in S/D, leaving short paths that the tree
        // helper can remove.
        for (int i = 0; i < 24; ++i) {
            ASSERT_EQ(0, ::chdir(".."));
            ::rmdir(level.c_str());
        }
        ::chdir("/");
        DeleteTest::TearDown();
    }
};

TEST_F(OverLimitTest, IsRefusedWholeNeverCut)
{
    Selection sel;
    sel.dir("D");
    for (int op : {CM_DELETE, CM_MOVE}) {
        ScriptedAsker boxes;
        // A single message for the whole request. NEAR.TXT is well within the limit, yet it must
        // stay too, and the move must not even create T: the refusal has to come before the first
        // change.
        boxes.expect("Path Too Long", MBID_OK);
        BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        EXPECT_FALSE(op == CM_DELETE ? RunRequest(Request(op, "C:\\S"))
                                     : RunRequest(Request(op, "C:\\S", "C:\\T")));
        const std::string& text = boxes.shown().at(0).text;
        EXPECT_EQ(0u, text.find("Path too long (more than 4095 bytes), nothing was changed: C:\\S\\D\\xxx"))
            << text;
        EXPECT_EQ(MB_OK | MB_ICONHAND, boxes.shown().at(0).flStyle);
        EXPECT_EQ("near", tree.read("S/D/NEAR.TXT"));
        EXPECT_FALSE(tree.exists("T"));
    }
}

}  // namespace
