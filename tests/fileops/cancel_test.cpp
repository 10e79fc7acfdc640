// Cancel of a running operation (the progress window's Cancel, or Escape)
// ends it as Cancel in the overwrite question does: what is done stays,
// nothing half-copied is left, later files are not touched, and a move
// removes no source directory that still holds anything. And the error
// questions that come one per file can stop the whole operation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "fileops/copymove.h"
#include "fileops/deltree.h"
#include "fileops/opprogress.h"
#include "platform/filesys/faultinject.h"
#include "resources/cmids.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/testdir.h"

namespace fs = std::filesystem;

namespace {

// Polls cond until it holds or ten seconds have passed.
bool WaitUntil(const std::function<bool()>& cond)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class CancelTest : public ::testing::Test, protected TestOperation {
protected:
    void TearDown() override
    {
        DosClearInjectedFaults();
        SetCopyThreadsForTests(-1);
    }

    // Runs the request on a thread of its own, as the dialog does, and sets
    // Cancel once cancelWhen holds; the result of the engine.
    bool RunAndCancel(FILEOPBLOCK op, OPPROGRESS& progress, const std::function<bool()>& cancelWhen)
    {
        op.pProgress = &progress;
        bool ok = true;
        std::thread worker([&] { ok = RunRequest(op); });
        EXPECT_TRUE(WaitUntil(cancelWhen)) << "the operation never got so far";
        progress.fCancel = true;
        worker.join();
        return ok;
    }

    TestDir tree;
};

// Regression: a 3 GB file was copied to its end whatever the user did.
// Stopped inside one file of 2 GiB, the copy leaves no file at the target,
// by the kernel's copy, the plain read/write loop and a named temporary
// file alike; the source stays whole.
TEST_F(CancelTest, InsideOneLargeFileNothingIsLeftAtTheTarget)
{
    constexpr off_t kSize = off_t(2) << 30;
    tree.createDir("S");
    const int fd = ::open(tree.path("S/BIG").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const bool room = ::posix_fallocate(fd, 0, kSize) == 0;
    ::close(fd);
    if (!room)
        GTEST_SKIP() << "no room for a file of 2 GiB";
    tree.createDir("T");
    const struct { const char* what; int fallbacks; } cases[] = {
        {"kernel copy", 0},
        {"read and write", COPY_NO_KERNEL_COPY},
        {"named temporary file", COPY_NO_UNNAMED_FILE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Selection sel;
        sel.file("BIG", ULONGLONG(kSize));
        BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        DosInjectCopyFallbacks(c.fallbacks);
        ScriptedAsker boxes;
        OPPROGRESS progress;
        EXPECT_FALSE(RunAndCancel(Request(CM_COPY, "C:\\S", "C:\\T"), progress,
                                  [&] { return progress.BytesDone() >= (ULONGLONG(64) << 20); }));
        EXPECT_TRUE(boxes.shown().empty()) << "a Cancel is no failure to report";
        EXPECT_TRUE(Listing(tree.path("T")).empty()) << Listing(tree.path("T")).front();
        EXPECT_EQ(0u, progress.cbInFlight.load()) << "the copy took back what it counted";
        EXPECT_EQ(std::uintmax_t(kSize), fs::file_size(tree.path("S/BIG")));
    }
}

// Cancel while the workers copy a tree of small files ahead: every file at
// the target is whole, nothing else is there, the files not reached stay
// only at the source, and a move keeps its source directory.
TEST_F(CancelTest, AmongManyFilesWhatIsThereIsWholeAndNothingElse)
{
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i)
        tree.createFile("S/D/F" + std::to_string(i), std::string(1000 + i % 300, char('a' + i % 26)));
    const std::string other = tree.mapOtherFileSystem('D');
    for (int op : {CM_COPY, CM_MOVE}) {
        if (op == CM_MOVE && other.empty())
            GTEST_SKIP() << "no second file system to move across";
        SCOPED_TRACE(op == CM_COPY ? "copy" : "move across file systems");
        SetCopyThreadsForTests(4);
        const std::string targetRoot = op == CM_COPY ? tree.path("T") : other;
        Selection sel;
        sel.dir("D");
        BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        ScriptedAsker boxes;
        OPPROGRESS progress;
        EXPECT_FALSE(RunAndCancel(Request(op, "C:\\S", op == CM_COPY ? "C:\\T" : "D:"), progress,
                                  [&] { return progress.cFilesDone.load() >= 200; }));
        EXPECT_TRUE(boxes.shown().empty());
        int copied = 0;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "F" + std::to_string(i);
            const std::string expected(1000 + i % 300, char('a' + i % 26));
            const bool there = fs::exists(targetRoot + "/D/" + name);
            const bool left = tree.exists("S/D/" + name);
            copied += there;
            if (there) {
                std::ifstream in(targetRoot + "/D/" + name, std::ios::binary);
                EXPECT_EQ(expected, std::string(std::istreambuf_iterator<char>(in), {})) << name;
            }
            // A copy keeps every source; a move has each file in one place.
            EXPECT_TRUE(op == CM_COPY ? left : there != left) << name;
        }
        EXPECT_GE(copied, 200);
        EXPECT_LT(copied, kFiles) << "Cancel stopped nothing";
        EXPECT_EQ(std::size_t(copied), Listing(targetRoot + "/D").size()) << "something else is at the target";
        EXPECT_TRUE(tree.exists("S/D"));
        fs::remove_all(tree.path("T"));
    }
}

// Cancel while the workers delete the files of many directories at once:
// the delete stops soon, without a box, and every directory stays.
TEST_F(CancelTest, ADeleteAmongManyDirectoriesStops)
{
    constexpr int kDirs = 8, kFiles = 400;
    for (int d = 0; d < kDirs; ++d) {
        for (int f = 0; f < kFiles; ++f)
            tree.createFile("S/P/D" + std::to_string(d) + "/F" + std::to_string(f), "x");
    }
    SetCopyThreadsForTests(4);
    Selection sel;
    sel.dir("P");
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    ScriptedAsker boxes;
    OPPROGRESS progress;
    EXPECT_FALSE(RunAndCancel(Request(CM_DELETE, "C:\\S"), progress,
                              [&] { return progress.cFilesDone.load() >= 200; }));
    EXPECT_TRUE(boxes.shown().empty());
    std::size_t left = 0;
    for (int d = 0; d < kDirs; ++d) {
        EXPECT_TRUE(tree.exists("S/P/D" + std::to_string(d))) << d;
        left += Listing(tree.path("S/P/D" + std::to_string(d))).size();
    }
    EXPECT_GT(left, 0u) << "Cancel stopped nothing";
    EXPECT_LE(left, std::size_t(kDirs * kFiles - 200));
}

// Cancel pressed while a question is open stops at that file: a copy of it
// is dropped and the old target stays whole (a rename within one file
// system is one step and done), and nothing after it is touched.
TEST_F(CancelTest, PressedWhileAQuestionIsOpenStopsAfterThatFile)
{
    for (int i = 0; i < 6; ++i)
        tree.createFile("S/D/F" + std::to_string(i), "new");
    tree.createFile("T/D/F2", "old");
    flags.bConfirmOverwrite = 1;
    Selection sel;
    sel.dir("D");
    for (int op : {CM_COPY, CM_MOVE}) {
        BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        OPPROGRESS progress;
        FILEOPBLOCK request = Request(op, "C:\\S", "C:\\T");
        request.pProgress = &progress;
        ScriptedAsker boxes;
        boxes.expect("Confirm Overwrite", MBID_YES, [&] { progress.fCancel = true; });
        request.pAsker = &boxes;
        EXPECT_FALSE(RunRequest(request));
        EXPECT_EQ(op == CM_COPY ? "old" : "new", tree.read("T/D/F2"));
        EXPECT_EQ(op == CM_COPY, tree.exists("S/D/F2"));
        for (int i : {3, 4, 5})
            EXPECT_FALSE(tree.exists("T/D/F" + std::to_string(i))) << i;
        EXPECT_EQ(op == CM_COPY, tree.exists("S/D/F0"));
        EXPECT_TRUE(tree.exists("S/D/F5"));
        tree.createFile("T/D/F2", "old");
        for (int i = 0; i < 6; ++i)
            tree.createFile("S/D/F" + std::to_string(i), "new");
        for (int i : {0, 1})
            ::unlink(tree.path("T/D/F" + std::to_string(i)).c_str());
    }
}

// Regression: a copy whose every file failed asked one OK-only box per
// file (4,028 of them) with no way to stop. The first box's Cancel stops
// the operation, and the box says why the system refused.
TEST_F(CancelTest, AnErrorStormStopsAtTheFirstBox)
{
    for (int i = 0; i < 40; ++i) {
        const std::string name = "F" + std::to_string(i);
        tree.createFile("S/D/" + name, "new");
        tree.createFile("T/D/" + name, "old");
        ASSERT_EQ(0, ::chmod(tree.path("T/D/" + name).c_str(), 0444));
    }
    flags.bConfirmAll = 0;
    Selection sel;
    sel.dir("D");
    for (int op : {CM_COPY, CM_MOVE}) {
        BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        ScriptedAsker boxes;
        boxes.expect(op == CM_COPY ? "Can't Copy File" : "Can't Move File", MBID_CANCEL);
        EXPECT_FALSE(RunRequest(Request(op, "C:\\S", "C:\\T")));
        ASSERT_EQ(1u, boxes.shown().size());
        EXPECT_EQ(MB_OKCANCEL | MB_ICONEXCLAMATION, boxes.shown()[0].flStyle);
        EXPECT_EQ("new", tree.read("S/D/F39"));
    }
    // Where the system refused, its reason is named.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only directory; the unprivileged pass checks the reason";
    tree.createDir("LOCKED");
    ASSERT_EQ(0, ::chmod(tree.path("LOCKED").c_str(), 0555));
    Selection file;
    tree.createFile("S/A.TXT", "a");
    file.file("A.TXT");
    BuildOperationLists(lists, file.list(), "C:\\S", "*.*", "C:\\S");
    ScriptedAsker boxes;
    boxes.expect("Can't Copy File", MBID_OK);
    EXPECT_TRUE(RunRequest(Request(CM_COPY, "C:\\S", "C:\\LOCKED")));
    EXPECT_EQ("Error copying file: C:\\S\\A.TXT\n to C:\\LOCKED\\A.TXT. (Permission denied)",
              boxes.shown().at(0).text);
    ::chmod(tree.path("LOCKED").c_str(), 0755);
}

// Regression: deleting a directory holding a git repository asked about
// every read-only object, about 1,970 times for 2,000 files. The first one
// is asked with All, which takes in every later protected file inside the
// selected directories; a protected file selected itself is still asked.
TEST_F(CancelTest, AGitRepositoryIsDeletedWithOneQuestion)
{
    auto makeRepository = [&](const std::string& root) {
        for (int i = 0; i < 300; ++i) {
            const std::string rel = root + "/.git/objects/" + std::to_string(i % 30) + "/o" + std::to_string(i);
            tree.createFile(rel, "object");
            ASSERT_EQ(0, ::chmod(tree.path(rel).c_str(), 0444));
        }
        tree.createFile(root + "/README", "r");
    };
    makeRepository("S/repo");
    tree.createFile("S/LOCKED.TXT", "l");
    ASSERT_EQ(0, ::chmod(tree.path("S/LOCKED.TXT").c_str(), 0444));
    Selection sel;
    sel.file("LOCKED.TXT").dir("repo");
    BuildOperationLists(lists, sel.list(), "C:\\S", "*.*", "C:\\S");
    ScriptedAsker boxes;
    boxes.expect("Confirm Delete", MBID_NO).expect("Confirm Delete", MBID_ALL);
    EXPECT_TRUE(RunRequest(Request(CM_DELETE, "C:\\S")));
    ASSERT_EQ(2u, boxes.shown().size());
    EXPECT_EQ("This is a hidden/read-only/or system file. Delete C:\\S\\LOCKED.TXT anyway?", boxes.shown()[0].text);
    EXPECT_EQ(MB_YESNOCANCEL | MB_NOICON, boxes.shown()[0].flStyle);  // selected itself: no All
    EXPECT_EQ(MB_YESALLNOCANCEL | MB_NOICON, boxes.shown()[1].flStyle);
    EXPECT_FALSE(tree.exists("S/repo"));
    EXPECT_TRUE(tree.exists("S/LOCKED.TXT"));

    // A move across file systems takes the read-only sources away unasked.
    const std::string other = tree.mapOtherFileSystem('D');
    if (other.empty())
        GTEST_SKIP() << "no second file system to move across";
    makeRepository("S/repo");
    Selection repo;
    repo.dir("repo");
    BuildOperationLists(lists, repo.list(), "C:\\S", "*.*", "C:\\S");
    ScriptedAsker none;
    EXPECT_TRUE(RunRequest(Request(CM_MOVE, "C:\\S", "D:")));
    EXPECT_LE(none.shown().size(), 2u);
    EXPECT_FALSE(tree.exists("S/repo"));
    EXPECT_TRUE(fs::exists(other + "/repo/.git/objects/29/o299"));
}

}  // namespace
