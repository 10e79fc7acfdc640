// The trash: entries moved whole into the home trash, with info files the
// desktop's trash reads, on real trees; names taken, links, and trashes
// that can not take anything.
#include "tests/filesys/trashfixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

namespace {

namespace fs = std::filesystem;

// The byte escapes come first, then the same moment is written out in two time zones to show that
// DeletionDate is local time.
TEST(TrashInfo, PathsAreEscapedAndDatesLocal)
{
    // The C library is sure to take up a changed TZ only after tzset, so each change of the
    // variable is followed by that call.
    ScopedEnv tz("TZ", "UTC");
    ::tzset();
    struct Case {
        const char* path;
        const char* escaped;
    };
    // Escaping works byte by byte, with upper-case hex digits: the two UTF-8 bytes of an accented
    // e become %C3%A9, and a byte such as 0xFF that is not valid UTF-8 is escaped the same way.
    // The slash stays, since it separates the parts of the path.
    const Case cases[] = {
        {"/home/ann/a.txt", "/home/ann/a.txt"},
        {"/home/ann/my file.txt", "/home/ann/my%20file.txt"},
        {"/a/100%+ok", "/a/100%25%2Bok"},
        {"/a/line\nbreak", "/a/line%0Abreak"},
        {"/a/caf\xc3\xa9", "/a/caf%C3%A9"},
        {"/a/\xff\x01", "/a/%FF%01"},
        {"/a/-_.!~*'()", "/a/-_.!~*'()"},
        {"/a/#?&=;[]", "/a/%23%3F%26%3D%3B%5B%5D"},
        {"sub/x.txt", "sub/x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TrashEscapePath(c.path), c.escaped);
    }
    // 2004-08-31 22:32:08 UTC, the Trash standard's own example date.
    EXPECT_EQ(TrashInfoText("/a b", 1093991528), "[Trash Info]\nPath=/a%20b\nDeletionDate=2004-08-31T22:32:08\n");
    // POSIX counts the offset westwards, so -9 means nine hours ahead of UTC.
    ScopedEnv east("TZ", "JST-9");  // a POSIX rule: no time zone database needed
    ::tzset();
    // 22:32:08 plus nine hours passes midnight and the end of the month, which gives 07:32:08 on 1
    // September.
    EXPECT_EQ(TrashInfoText("/x", 1093991528), "[Trash Info]\nPath=/x\nDeletionDate=2004-09-01T07:32:08\n");
    ::unsetenv("TZ");
    ::tzset();
}

TEST(TrashInfo, TheHomeTrashFollowsTheDesktopsDirectories)
{
    struct Case {
        const char* dataHome;
        const char* home;
        const char* trash;
    };
    // Only an absolute XDG_DATA_HOME counts. Unset, empty or relative, it gives way to
    // .local/share under HOME, and a slash at the end of HOME is not doubled.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/Trash"},
        {nullptr, "/home/ann", "/home/ann/.local/share/Trash"},
        {"", "/home/ann/", "/home/ann/.local/share/Trash"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/Trash"},  // a relative one is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trash);
        ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(HomeTrashDir(), c.trash);
    }
}

TEST_F(TrashTest, FilesAndWholeDirectoriesGoToTheHomeTrashByRename)
{
    dir_.createFile("W/a.txt", "aaa");
    dir_.createFile("W/TREE/.git/config", "c");
    dir_.createFile("W/TREE/.hidden", "h");
    dir_.createFile("W/TREE/IN/y.txt", "y");
    // The space and the percent sign tell the two names apart: the entry in files/ keeps them as
    // they are, while Path in the info file has my%20file%20%251.txt.
    dir_.createFile("W/my file %1.txt", "m");
    // Inode numbers are noted before the move because a rename within one file system keeps them,
    // while a copy would be a new inode.
    const ino_t fileInode = Inode(dir_.path("W/a.txt"));
    const ino_t treeInode = Inode(dir_.path("W/TREE"));
    // Taken before the first move, so that no DeletionDate may lie earlier; ExpectInfo takes the
    // upper bound itself.
    const std::time_t before = std::time(nullptr);

    for (const char* name : {"a.txt", "TREE", "my file %1.txt"}) {
        SCOPED_TRACE(name);
        const TRASHED where = Trashed(std::string("\\") + name);
        EXPECT_EQ(where.trashDir, HomeTrash());
        EXPECT_EQ(where.name, name);
        EXPECT_FALSE(dir_.exists(std::string("W/") + name));
        ExpectInfo(where, RealTree() + "/W/" + name, before);
    }
    EXPECT_EQ(ReadFile(HomeTrash() + "/files/a.txt"), "aaa");
    EXPECT_EQ(Inode(HomeTrash() + "/files/a.txt"), fileInode) << "renamed, not copied";
    EXPECT_EQ(Inode(HomeTrash() + "/files/TREE"), treeInode) << "renamed, not copied";
    EXPECT_EQ(ReadFile(HomeTrash() + "/files/TREE/.git/config"), "c");
    EXPECT_EQ(ReadFile(HomeTrash() + "/files/TREE/IN/y.txt"), "y");
    // The dot entries must be listed too: the directory goes over as one entry, with nothing left
    // out.
    EXPECT_EQ(Listing(HomeTrash() + "/files/TREE"), (std::vector<std::string>{".git", ".hidden", "IN"}));
    // Made for the user alone, as the desktop makes them.
    for (const char* made : {"", "/files", "/info"})
        EXPECT_EQ(Mode(HomeTrash() + made) & 0777, 0700u) << made;
}

// A name counts as taken when either files/ or info/ has it, and the number goes after the whole
// name, extension included.
TEST_F(TrashTest, ATakenNameGetsTheNextNumberAndNoInfoIsLeftBehind)
{
    // An entry in files/ without its info file, and an info file without its
    // entry, both from some other program: neither is replaced.
    dir_.createFile("Trash/files/b", "orphan");
    dir_.createFile("Trash/info/c.trashinfo", "[Trash Info]\nPath=/elsewhere/c\nDeletionDate=2020-01-01T00:00:00\n");
    // From here on the trash is the prepared one under the test directory, not the one HomeTrash
    // names.
    ScopedEnv data("XDG_DATA_HOME", dir_.root().c_str());

    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        // The round before moved the file away, so it is made anew; its content is the round
        // number, and a.txt.3 must therefore hold "2".
        dir_.createFile("W/a.txt", std::to_string(i));
        names.push_back(Trashed("\\a.txt").name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "a.txt.2", "a.txt.3"}));
    EXPECT_EQ(ReadFile(dir_.path("Trash/files/a.txt.3")), "2");
    dir_.createFile("W/b", "new");
    dir_.createFile("W/c", "new");
    // For b only the entry is in the way, for c only the info file; both must move on to number 2.
    EXPECT_EQ(Trashed("\\b").name, "b.2");
    EXPECT_EQ(Trashed("\\c").name, "c.2");
    EXPECT_EQ(ReadFile(dir_.path("Trash/files/b")), "orphan");
    EXPECT_FALSE(dir_.exists("Trash/files/c"));
    // There is no b.trashinfo in this list: trying the name b must leave no info file beside the
    // other program's entry.
    EXPECT_EQ(Listing(dir_.path("Trash/info")),
              (std::vector<std::string>{"a.txt.2.trashinfo", "a.txt.3.trashinfo", "a.txt.trashinfo",
                                        "b.2.trashinfo", "c.2.trashinfo", "c.trashinfo"}));
    EXPECT_EQ(Listing(dir_.path("Trash/files")), (std::vector<std::string>{"a.txt", "a.txt.2", "a.txt.3", "b", "b.2", "c.2"}));
}

TEST_F(TrashTest, ANameTooLongForItsInfoFileIsCutAtACharacter)
{
    // 250 bytes: the name itself fits the directory, NAME.trashinfo would not.
    std::string name(248, 'x');
    // These two bytes are one character, which brings the name to 250. With the ten bytes of
    // .trashinfo it would be 260, over the usual limit of 255 for one name.
    name += "\xc3\xa9";
    dir_.createFile("W/" + name, "long");
    const TRASHED where = Trashed("\\" + name);
    EXPECT_LT(where.name.size(), name.size());
    // The shortened name must be a plain beginning of the old one. The info file still records the
    // full name, so the entry can be put back under it.
    EXPECT_EQ(name.compare(0, where.name.size(), where.name), 0);
    EXPECT_EQ(ReadFile(HomeTrash() + "/files/" + where.name), "long");
    // The clock is read after the move here, so one second is taken off in case the second changed
    // in between.
    ExpectInfo(where, RealTree() + "/W/" + name, std::time(nullptr) - 1);
}

// A link is trashed itself; the directory it points to stays, and a
// directory swapped for a link after it was held is not followed.
TEST_F(TrashTest, NoLinkIsFollowed)
{
    dir_.createFile("OTHER/a.txt", "other");
    // Both directories have an a.txt with different content, which shows later which of them was
    // reached.
    dir_.createFile("W/a.txt", "mine");
    dir_.createSymlink("W/link", dir_.path("OTHER"));
    EXPECT_EQ(Trashed("\\link").name, "link");
    EXPECT_TRUE(fs::is_symlink(HomeTrash() + "/files/link"));
    EXPECT_EQ(dir_.read("OTHER/a.txt"), "other");

    // The hold has to be taken before the rename: it stands for the directory itself, while the
    // path W leads to OTHER afterwards.
    const HHELD held = Hold();
    ASSERT_EQ(::rename(dir_.path("W").c_str(), dir_.path("W.old").c_str()), 0);
    dir_.createSymlink("W", dir_.path("OTHER"));
    TRASHED where;
    std::string reason;
    ASSERT_EQ(MoveToTrashAt(held, "\\a.txt", &where, &reason), NO_ERROR) << reason;
    EXPECT_EQ(ReadFile(where.trashDir + "/files/" + where.name), "mine");
    EXPECT_EQ(dir_.read("OTHER/a.txt"), "other");
    EXPECT_FALSE(dir_.exists("W.old/a.txt"));
    // The recorded path is where the held directory lies now, W.old, and not the name it was held
    // under.
    ExpectInfo(where, RealTree() + "/W.old/a.txt", std::time(nullptr) - 1);
}

TEST_F(TrashTest, WhatIsNotThereIsNotFound)
{
    // A missing file and a missing directory on the way to it must give the same return code.
    for (const char* rel : {"\\none.txt", "\\NODIR\\x.txt"}) {
        SCOPED_TRACE(rel);
        TRASHED where;
        std::string reason;
        EXPECT_EQ(MoveToTrashAt(Hold(), rel, &where, &reason), ERROR_FILE_NOT_FOUND);
    }
    EXPECT_FALSE(dir_.exists("W/none.txt"));
    // Whether the failed calls made the trash directories is left open; if info/ exists, it must
    // be empty.
    if (fs::exists(HomeTrash() + "/info")) {
        EXPECT_TRUE(Listing(HomeTrash() + "/info").empty());
    }
}

// A trash that can not take the entry leaves it where it was, with the
// system's reason, and no info file in the trash.
TEST_F(TrashTest, AnUnusableHomeTrashLeavesTheEntryAndSaysWhy)
{
    // Each case damages the trash through spoil before the move, and reasonHas is only a part of
    // the expected text.
    struct Case {
        const char* what;
        std::function<void(const std::string& trash)> spoil;
        bool needsUser;  // root writes where the permission bits say no
        const char* reasonHas;
    };
    const Case cases[] = {
        {"files/ is a file", [](const std::string& t) { fs::create_directories(t + "/info");
                                                          std::ofstream(t + "/files") << "x"; },
         false, "/files: Not a directory"},
        {"info/ is a link", [](const std::string& t) { fs::create_directories(t + "/files");
                                                         // The link leads to a real directory, so the move
                                                         // would work if info/ were followed; "Not a
                                                         // directory" shows that it is not.
                                                         fs::create_directories(t + ".elsewhere");
                                                         fs::create_directory_symlink(t + ".elsewhere", t + "/info"); },
         false, "/info: Not a directory"},
        {"info/ may not be written", [](const std::string& t) { fs::create_directories(t + "/files");
                                                                  // Mode 0500 still lets the user list and enter
                                                                  // info/, but not create a file in it.
                                                                  fs::create_directories(t + "/info");
                                                                  ::chmod((t + "/info").c_str(), 0500); },
         true, "Permission denied"},
        {"the trash may not be entered", [](const std::string& t) { fs::create_directories(t + "/files");
                                                                     fs::create_directories(t + "/info");
                                                                     ::chmod(t.c_str(), 0); },
         true, "Permission denied"},
        {"the data directory may not be written", [](const std::string& t) {
             // Only the parent is made, so the trash itself would have to be created in a
             // directory that does not allow it.
             fs::create_directories(fs::path(t).parent_path());
             ::chmod(fs::path(t).parent_path().c_str(), 0500); },
         true, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GTEST_SKIP would end the whole test, so the case is passed over with a printed line and
        // the others still run.
        if (c.needsUser && ::geteuid() == 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": root writes anywhere\n";
            continue;
        }
        // The position of the case in the array gives each one its own data directory, data-0,
        // data-1 and so on, so no damage carries over. This needs c to be a reference into cases.
        const std::string data = dir_.path(std::string("data-") + std::to_string(&c - cases));
        const std::string trash = data + "/Trash";
        c.spoil(trash);
        ScopedEnv home("XDG_DATA_HOME", data.c_str());
        dir_.createFile("W/keep.txt", "k");
        TRASHED where;
        std::string reason;
        EXPECT_NE(MoveToTrashAt(Hold(), "\\keep.txt", &where, &reason), NO_ERROR);
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
        EXPECT_EQ(dir_.read("W/keep.txt"), "k");
        ::chmod(trash.c_str(), 0700);
        // The trash gets its mode back first, as it could not be looked into at mode 0.
        // is_directory follows links, so the case with the linked info/ has to be ruled out
        // separately.
        if (fs::is_directory(trash + "/info") && !fs::is_symlink(trash + "/info")) {
            ::chmod((trash + "/info").c_str(), 0700);
            EXPECT_TRUE(Listing(trash + "/info").empty());
        }
        ::chmod(data.c_str(), 0700);
    }
}

// Fault guarded: a directory that holds the trash can not go into it; it
// stays, and the reason says why rather than "Invalid argument".
TEST_F(TrashTest, ADirectoryHoldingTheTrashStays)
{
    // The data directory lies below W/home, so moving home into the trash would mean renaming a
    // directory into its own subtree, which the system refuses.
    dir_.createFile("W/home/.local/share/keep", "k");
    ScopedEnv data("XDG_DATA_HOME", dir_.path("W/home/.local/share").c_str());
    TRASHED where;
    std::string reason;
    EXPECT_NE(MoveToTrashAt(Hold(), "\\home", &where, &reason), NO_ERROR);
    EXPECT_EQ(reason, "the trash lies inside it");
    EXPECT_EQ(dir_.read("W/home/.local/share/keep"), "k");
    EXPECT_TRUE(Listing(dir_.path("W/home/.local/share/Trash/info")).empty());
}

}  // namespace
