// Drops of files and folders that another application names: folders
// arrive whole, a move removes a source only after its copy, and a name
// that exists already is asked about before the worker starts.
#include "tests/dnd/dndfixture.h"

#include <QMimeData>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dnd/droptarget.h"
#include "fileops/confirm.h"
#include "platform/filesys/faultinject.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& content)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct stat Lstat(const std::string& path)
{
    struct stat st = {};
    EXPECT_EQ(0, ::lstat(path.c_str(), &st)) << path;
    return st;
}

// What a file manager's folder holds: a dot-directory, a dot-file, a pair
// of hard links, a link, an empty directory, and a private subdirectory
// whose time is older than its contents.
constexpr time_t kSubTime = 1000000000;

void MakeProject(const std::string& root)
{
    WriteFile(root + "/.git/HEAD", "ref");
    WriteFile(root + "/.hidden", "dot");
    WriteFile(root + "/a.txt", "pair");
    ASSERT_EQ(0, ::link((root + "/a.txt").c_str(), (root + "/b.txt").c_str()));
    ASSERT_EQ(0, ::symlink("a.txt", (root + "/link").c_str()));
    fs::create_directories(root + "/empty");
    WriteFile(root + "/sub/deep.txt", "deep");
    ASSERT_EQ(0, ::chmod((root + "/sub").c_str(), 0700));
    const timespec times[2] = {{kSubTime, 0}, {kSubTime, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, (root + "/sub").c_str(), times, AT_SYMLINK_NOFOLLOW));
}

void ExpectProject(const std::string& root)
{
    EXPECT_EQ("ref", ReadFile(root + "/.git/HEAD"));
    EXPECT_EQ("dot", ReadFile(root + "/.hidden"));
    EXPECT_EQ("pair", ReadFile(root + "/a.txt"));
    EXPECT_EQ(Lstat(root + "/a.txt").st_ino, Lstat(root + "/b.txt").st_ino) << "the hard links came apart";
    EXPECT_TRUE(S_ISLNK(Lstat(root + "/link").st_mode)) << "the link was followed";
    EXPECT_EQ("a.txt", fs::read_symlink(root + "/link").string());
    EXPECT_TRUE(fs::is_directory(root + "/empty"));
    EXPECT_EQ("deep", ReadFile(root + "/sub/deep.txt"));
    EXPECT_EQ(0700u, Lstat(root + "/sub").st_mode & 07777);
    EXPECT_EQ(kSubTime, Lstat(root + "/sub").st_mtim.tv_sec) << "the time was set before the contents";
}

class NamedDropTest : public DropTest {
protected:
    // Linux paths, as another application names them.
    void Drop(std::initializer_list<std::string> paths, USHORT op)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        mime.setUrls(urls);
        DRAGINFO info = Info(mime, op);
        ASSERT_EQ(DOR_DROP, SHORT1FROMMR(DragOver(info)));
        DropTest::Drop(info);
        ASSERT_TRUE(AllDone());
    }

    // A fresh script of boxes; the old one goes first, so that it hands
    // the responder back before the new one takes it.
    void NewBoxes()
    {
        boxes.reset();
        boxes = std::make_unique<ScriptedBoxes>();
    }

    void EmptyDest()
    {
        for (const auto& entry : fs::directory_iterator(dir.path("DEST")))
            fs::remove_all(entry.path());
    }

    // Where the dropped files come from: drive D: on the tree's file
    // system, or E: on another one (empty where the machine has none).
    std::string Source(bool otherFileSystem)
    {
        EmptyDest();
        MapDrives("D=d");
        return otherFileSystem ? dir.mapOtherFileSystem('E') : dir.path("d");
    }

    // The one report at the end, answered and checked.
    std::string Report(bool move)
    {
        const auto& shown = boxes->shown();
        if (shown.empty())
            return "";
        EXPECT_EQ(move ? "Can't Move Dropped Files" : "Can't Copy Dropped Files", shown.back().caption);
        return shown.back().text;
    }
};

// A dropped folder was refused and named in the report; now it arrives
// whole, by a rename within one file system and by copies across two.
TEST_F(NamedDropTest, ADroppedFolderArrivesWhole)
{
    struct Case {
        const char* what;
        USHORT op;
        bool otherFileSystem;
    } cases[] = {
        {"copy", DO_COPY, false},
        {"move within one file system", DO_MOVE, false},
        {"move across file systems", DO_MOVE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string from = Source(c.otherFileSystem);
        if (from.empty())
            GTEST_SKIP() << "no second file system to move across";
        MakeProject(from + "/PROJ");
        // A dropped link to a directory is a link, never what it points to.
        ASSERT_EQ(0, ::symlink("PROJ/sub", (from + "/TOSUB").c_str()));
        const ino_t inode = Lstat(from + "/PROJ").st_ino;
        Drop({from + "/PROJ", from + "/TOSUB"}, c.op);
        EXPECT_TRUE(boxes->shown().empty()) << boxes->shown()[0].text;
        ExpectProject(dir.path("DEST/PROJ"));
        EXPECT_EQ("PROJ/sub", fs::read_symlink(dir.path("DEST/TOSUB")).string());
        EXPECT_EQ(c.op == DO_COPY, fs::is_symlink(from + "/TOSUB"));
        EXPECT_EQ(c.op == DO_COPY, fs::exists(from + "/PROJ"));
        if (c.op == DO_MOVE && !c.otherFileSystem) {
            EXPECT_EQ(inode, Lstat(dir.path("DEST/PROJ")).st_ino) << "not renamed as a whole";
        }
        EXPECT_GE(FileRow("PROJ"), 0);
        fs::remove_all(from + "/PROJ");
        fs::remove(from + "/TOSUB");
    }
}

// A move deletes each source only after its copy, and a folder only once
// it is empty: the file that could not be moved stays where it was, in
// its folder, and is named.
TEST_F(NamedDropTest, AMovedFolderStaysAtItsSourceWhereACopyFailed)
{
    struct Case {
        const char* what;
        bool otherFileSystem;
    } cases[] = {
        // The user agrees to replace a read-only file, which is never replaced.
        {"within one file system, a read-only target", false},
        // A FIFO is never opened, so its copy fails.
        {"across file systems, a FIFO", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewBoxes();
        const std::string from = Source(c.otherFileSystem);
        if (from.empty())
            GTEST_SKIP() << "no second file system to move across";
        if (c.otherFileSystem) {
            fs::create_directories(from + "/PROJ");
            ASSERT_EQ(0, ::mkfifo((from + "/PROJ/stuck").c_str(), 0644));
        } else {
            WriteFile(from + "/PROJ/stuck", "new");
            WriteFile(dir.path("DEST/PROJ/stuck"), "old");
            ASSERT_EQ(0, ::chmod(dir.path("DEST/PROJ/stuck").c_str(), 0444));
            boxes->expect("Confirm Overwrite", MBID_YES);
        }
        WriteFile(from + "/PROJ/moved.txt", "m");
        WriteFile(from + "/PROJ/inner/also.txt", "a");
        boxes->expect("Can't Move Dropped Files", MBID_OK);
        Drop({from + "/PROJ"}, DO_MOVE);
        EXPECT_EQ("These files were not moved to C:\\DEST and are still where they were:\n    PROJ\\stuck",
                  Report(true));
        EXPECT_EQ("m", ReadFile(dir.path("DEST/PROJ/moved.txt")));
        EXPECT_EQ("a", ReadFile(dir.path("DEST/PROJ/inner/also.txt")));
        EXPECT_FALSE(fs::exists(from + "/PROJ/moved.txt"));
        EXPECT_FALSE(fs::exists(from + "/PROJ/inner")) << "an emptied folder stays";
        EXPECT_TRUE(fs::exists(fs::symlink_status(from + "/PROJ/stuck"))) << "a source whose copy failed was deleted";
        if (!c.otherFileSystem) {
            EXPECT_EQ("new", ReadFile(from + "/PROJ/stuck"));
            EXPECT_EQ("old", ReadFile(dir.path("DEST/PROJ/stuck")));
        }
        fs::remove_all(from + "/PROJ");
    }
}

// A dropped file whose name existed in the current directory replaced the
// user's file in silence. The overwrite question comes first, for files
// dropped and files inside dropped folders; No keeps the user's file (and a
// move's source), Cancel ends the drop with nothing done.
TEST_F(NamedDropTest, ADropOntoAnExistingNameAsksFirst)
{
    struct Case {
        const char* what;
        USHORT op;
        bool confirm;
        std::vector<ULONG> answers;  // for A.TXT, then PROJ\x.txt
        const char* aAfter;          // DEST/A.TXT afterwards
        const char* xAfter;          // DEST/PROJ/x.txt afterwards
        bool anythingDone;
    } cases[] = {
        {"copy, No then Yes", DO_COPY, true, {MBID_NO, MBID_YES}, "mine", "new", true},
        {"move, No twice", DO_MOVE, true, {MBID_NO, MBID_NO}, "mine", "mine", true},
        {"move, Yes then Cancel", DO_MOVE, true, {MBID_YES, MBID_CANCEL}, "mine", "mine", false},
        {"copy, Cancel at once", DO_COPY, true, {MBID_CANCEL}, "mine", "mine", false},
        {"copy, no question due", DO_COPY, false, {}, "new", "new", true},
    };
    MapDrives("D=d");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyDest();
        fs::remove_all(dir.path("d"));
        WriteFile(dir.path("DEST/A.TXT"), "mine");
        WriteFile(dir.path("DEST/PROJ/x.txt"), "mine");
        for (const char* rel : {"d/A.TXT", "d/B.TXT", "d/PROJ/x.txt", "d/PROJ/y.txt"})
            WriteFile(dir.path(rel), "new");
        main->Confirmation().bConfirmAll = c.confirm;
        NewBoxes();
        for (ULONG answer : c.answers)
            boxes->expect("Confirm Overwrite", answer);
        Drop({dir.path("d/A.TXT"), dir.path("d/B.TXT"), dir.path("d/PROJ")}, c.op);

        ASSERT_EQ(c.answers.size(), boxes->shown().size());
        if (!c.answers.empty()) {
            const MESSAGEBOXCALL& first = boxes->shown()[0];
            EXPECT_EQ(0u, first.text.find("Replace file: C:\\DEST\\A.TXT (4 bytes, ")) << first.text;
            EXPECT_NE(std::string::npos, first.text.find("\n    With file: D:\\A.TXT (3 bytes, ")) << first.text;
            EXPECT_EQ(main->HWindow(), first.hwndOwner);
            EXPECT_EQ(MB_YESNOCANCEL | MB_NOICON, first.flStyle);
        }
        if (c.answers.size() > 1) {
            EXPECT_EQ(0u, boxes->shown()[1].text.find("Replace file: C:\\DEST\\PROJ\\x.txt ("));
        }
        EXPECT_EQ(c.aAfter, ReadFile(dir.path("DEST/A.TXT")));
        EXPECT_EQ(c.xAfter, ReadFile(dir.path("DEST/PROJ/x.txt")));
        EXPECT_EQ(c.anythingDone, fs::exists(dir.path("DEST/B.TXT")));
        EXPECT_EQ(c.anythingDone, fs::exists(dir.path("DEST/PROJ/y.txt")));
        const bool moved = c.op == DO_MOVE && c.anythingDone;
        EXPECT_EQ(!moved, fs::exists(dir.path("d/B.TXT")));
        EXPECT_EQ(!moved, fs::exists(dir.path("d/PROJ/y.txt")));
        // What the user kept stays at the source of a move, its folder too.
        EXPECT_EQ("new", ReadFile(dir.path("d/A.TXT")));
        EXPECT_EQ("new", ReadFile(dir.path("d/PROJ/x.txt")));
        EXPECT_EQ(0, DragConversations);
    }
}

// Two dropped files of one name from two directories: the second is not
// laid over the first, which no question asked about.
TEST_F(NamedDropTest, ItemsOfOneNameFromTwoDirectoriesNeverReplaceEachOther)
{
    dir.createFile("d/X.TXT", "first");
    dir.createFile("e/X.TXT", "second");
    MapDrives("D=d;E=e");
    boxes->expect("Can't Copy Dropped Files", MBID_OK);
    Drop({dir.path("d/X.TXT"), dir.path("e/X.TXT")}, DO_COPY);
    EXPECT_EQ("These files were not copied to C:\\DEST:\n    X.TXT", Report(false));
    EXPECT_EQ("first", dir.read("DEST/X.TXT"));
}

// A file the source application saves anew while the drop moves it across
// file systems stays where it was, beside its copy, and the end report
// says why instead of calling it a removal that failed.
TEST_F(NamedDropTest, AMovedFileSavedAnewMeanwhileIsNamedAsChanged)
{
    const std::string from = Source(true);
    if (from.empty())
        GTEST_SKIP() << "no second file system to move across";
    WriteFile(from + "/PROJ/doc.txt", "older");
    WriteFile(from + "/PROJ/other.txt", "o");
    const std::string doc = from + "/PROJ/doc.txt";
    DosInjectAfterEachCopy([doc](const std::string& copied) {
        if (copied == "doc.txt")
            WriteFile(doc, "newer");
    });
    boxes->expect("Can't Move Dropped Files", MBID_OK);
    Drop({from + "/PROJ"}, DO_MOVE);
    DosClearInjectedFaults();
    EXPECT_EQ("The file PROJ\\doc.txt changed while it was being moved. It stays where it was, and its copy stays in "
              "C:\\DEST; compare them before you remove either.",
              Report(true));
    EXPECT_EQ("newer", ReadFile(doc));
    EXPECT_EQ("older", ReadFile(dir.path("DEST/PROJ/doc.txt")));
    EXPECT_FALSE(fs::exists(from + "/PROJ/other.txt"));
}

// Names a path here can not hold are told before, as the file operations
// tell them: Yes copies the rest and names them again at the end, No ends
// the drop with nothing done.
TEST_F(NamedDropTest, WhatTheFolderLeavesOutIsToldBefore)
{
    for (const ULONG answer : {MBID_YES, MBID_NO}) {
        SCOPED_TRACE(answer == MBID_YES ? "Yes" : "No");
        EmptyDest();
        fs::remove_all(dir.path("d"));
        dir.createFile("d/PROJ/a\\b", "unnamed");
        dir.createFile("d/PROJ/ok.txt", "ok");
        MapDrives("D=d");
        NewBoxes();
        boxes->expect("Can't Use Name", answer);
        if (answer == MBID_YES)
            boxes->expect("Can't Move Dropped Files", MBID_OK);
        Drop({dir.path("d/PROJ")}, DO_MOVE);
        EXPECT_EQ("The name D:\\PROJ\\a\\b holds a backslash, which no path here can name. It will be left out. Continue?",
                  boxes->shown()[0].text);
        EXPECT_TRUE(dir.exists("d/PROJ/a\\b"));
        EXPECT_EQ(answer == MBID_YES, dir.exists("DEST/PROJ/ok.txt"));
        EXPECT_EQ(answer != MBID_YES, dir.exists("d/PROJ/ok.txt"));
        if (answer == MBID_YES)
            EXPECT_EQ("The name D:\\PROJ\\a\\b holds a backslash and was left out.", Report(true));
        else
            EXPECT_EQ(1u, boxes->shown().size());
    }
}

// A directory inside the folder that can not be read is neither copied
// empty nor removed at the source of a move.
TEST_F(NamedDropTest, AnUnreadableDirectoryInsideIsToldAndStays)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every directory; the unprivileged pass runs this";
    dir.createFile("d/PROJ/locked/secret.txt", "s");
    dir.createFile("d/PROJ/ok.txt", "ok");
    ASSERT_EQ(0, ::chmod(dir.path("d/PROJ/locked").c_str(), 0));
    MapDrives("D=d");
    boxes->expect("Can't Read Directory", MBID_YES);
    boxes->expect("Can't Move Dropped Files", MBID_OK);
    Drop({dir.path("d/PROJ")}, DO_MOVE);
    ::chmod(dir.path("d/PROJ/locked").c_str(), 0700);
    EXPECT_EQ("Can't read directory D:\\PROJ\\locked. Its contents will be left out. Continue?",
              boxes->shown()[0].text);
    EXPECT_EQ("The contents of directory D:\\PROJ\\locked were left out: it can't be read.", Report(true));
    EXPECT_EQ("ok", dir.read("DEST/PROJ/ok.txt"));
    EXPECT_FALSE(dir.exists("DEST/PROJ/locked"));
    EXPECT_EQ("s", dir.read("d/PROJ/locked/secret.txt"));
    EXPECT_FALSE(dir.exists("d/PROJ/ok.txt"));
}

// Drops that would copy onto themselves: a folder into itself is refused
// with the file operations' message, and files dropped where they already
// are stay untouched and are named.
TEST_F(NamedDropTest, DropsOntoThemselvesChangeNothing)
{
    dir.createFile("DEST/MINE.TXT", "m");
    boxes->expect("Can't Copy File", MBID_OK);
    Drop({dir.path("DEST")}, DO_COPY);
    ASSERT_EQ(1u, boxes->shown().size());
    EXPECT_EQ("Error copying file (Parent can't be copied to its own subdirectory!): C:\\DEST\n to C:\\DEST.",
              boxes->shown()[0].text);
    EXPECT_FALSE(dir.exists("DEST/DEST"));

    NewBoxes();
    boxes->expect("Can't Move Dropped Files", MBID_OK);
    Drop({dir.path("DEST/MINE.TXT")}, DO_MOVE);
    EXPECT_EQ("These files were not moved to C:\\DEST and are still where they were:\n    MINE.TXT", Report(true));
    EXPECT_EQ("m", dir.read("DEST/MINE.TXT"));
}

}  // namespace
