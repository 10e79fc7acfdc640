// Profiles found in the start directory: judged as ssh judges its files,
// read and saved through the directory held when they were found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "platform/filesys/dosfile.h"
#include "platform/profile/prf.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;

const std::string kProfile = "[filetypes]\nType1=TXT,Text,E.EXE,6\n";

// Restores the process's working directory and HOME.
class Restore {
public:
    Restore()
    {
        char buf[PATH_MAX];
        if (::getcwd(buf, sizeof buf))
            cwd_ = buf;
        if (const char* home = std::getenv("HOME"))
            home_ = home;
    }
    ~Restore()
    {
        if (!cwd_.empty() && ::chdir(cwd_.c_str()) != 0) {
            // The directory went away; the next test sets its own.
        }
        ::setenv("HOME", home_.c_str(), 1);
    }

private:
    std::string cwd_, home_;
};

std::string Value(HINI hini)
{
    char buf[256];
    PrfQueryProfileString(hini, "filetypes", "Type1", "", buf, sizeof buf);
    return buf;
}

// The first directory from path up to / that group or others may write
// (as /tmp, which holds the test trees), judged independently of the code
// under test; empty when there is none.
std::string FirstWritableAbove(fs::path path)
{
    std::string found;
    for (; !path.empty(); path = path.parent_path()) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)))
            found = path.string();
        if (path == path.root_path())
            break;
    }
    return found;
}

TEST(FoundProfile, IsUsedOnlyWhereNoOtherUserCanHavePutOrChangedIt)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::function<void(TestDir&)> plant;  // the start directory is START, below SHARED
        PRFTRUST trust;
        const char* where = "";               // below the tree's root, for the ABOVE_ reasons
        bool needsRoot = false;
        bool needsUser = false;
    };
    auto chmodRel = [](TestDir& d, const char* rel, mode_t mode) { ASSERT_EQ(::chmod(d.path(rel).c_str(), mode), 0); };
    const Case cases[] = {
        {"a file of the user's in directories of the user's", [](TestDir&) {}, PRFTRUST_OWN},
        {"nothing there",
         [](TestDir& d) { fs::remove(d.path("SHARED/START/DORVANT.INI")); }, PRFTRUST_MISSING},
        {"a symbolic link",
         [](TestDir& d) {
             fs::remove(d.path("SHARED/START/DORVANT.INI"));
             d.createFile("elsewhere.ini", kProfile);
             d.createSymlink("SHARED/START/DORVANT.INI", d.path("elsewhere.ini"));
         },
         PRFTRUST_LINK},
        {"a directory",
         [](TestDir& d) {
             fs::remove(d.path("SHARED/START/DORVANT.INI"));
             d.createDir("SHARED/START/DORVANT.INI");
         },
         PRFTRUST_NOT_FILE},
        {"a FIFO, which is never opened",
         [](TestDir& d) {
             fs::remove(d.path("SHARED/START/DORVANT.INI"));
             ASSERT_EQ(::mkfifo(d.path("SHARED/START/DORVANT.INI").c_str(), 0600), 0);
         },
         PRFTRUST_NOT_FILE},
        {"a file every user may write", [&](TestDir& d) { chmodRel(d, "SHARED/START/DORVANT.INI", 0666); },
         PRFTRUST_FILE_WRITABLE},
        {"a file its group may write", [&](TestDir& d) { chmodRel(d, "SHARED/START/DORVANT.INI", 0664); },
         PRFTRUST_FILE_WRITABLE},
        {"larger than 4 MiB",
         [](TestDir& d) {
             ASSERT_EQ(::truncate(d.path("SHARED/START/DORVANT.INI").c_str(), off_t(MAX_PROFILE_BYTES + 1)), 0);
         },
         PRFTRUST_TOO_LARGE},
        {"a directory every user may write, as /tmp", [&](TestDir& d) { chmodRel(d, "SHARED/START", 01777); },
         PRFTRUST_DIR_WRITABLE},
        {"a directory its group may write", [&](TestDir& d) { chmodRel(d, "SHARED/START", 0775); },
         PRFTRUST_DIR_WRITABLE},
        {"a directory above it that every user may write", [&](TestDir& d) { chmodRel(d, "SHARED", 0777); },
         PRFTRUST_ABOVE_WRITABLE, "SHARED"},
        {"a sticky directory above it that every user may write",
         [&](TestDir& d) { chmodRel(d, "SHARED", 01777); }, PRFTRUST_ABOVE_WRITABLE, "SHARED"},
        {"a home directory that every user may write", [&](TestDir& d) { chmodRel(d, "", 0777); },
         PRFTRUST_ABOVE_WRITABLE, ""},
        {"a file of another user",
         [](TestDir& d) { ASSERT_EQ(::chown(d.path("SHARED/START/DORVANT.INI").c_str(), 65534, 65534), 0); },
         PRFTRUST_OTHER_OWNER, "", true},
        {"a directory of another user",
         [](TestDir& d) { ASSERT_EQ(::chown(d.path("SHARED/START").c_str(), 65534, 65534), 0); },
         PRFTRUST_DIR_OTHER_OWNER, "", true},
        {"a directory above it of another user",
         [](TestDir& d) { ASSERT_EQ(::chown(d.path("SHARED").c_str(), 65534, 65534), 0); },
         PRFTRUST_ABOVE_OTHER_OWNER, "SHARED", true},
        {"a file the user may not read", [&](TestDir& d) { chmodRel(d, "SHARED/START/DORVANT.INI", 0200); },
         PRFTRUST_UNREADABLE, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.needsRoot && !root) || (c.needsUser && root)) {
            std::cout << "[ SKIPPED  ] " << c.name << (root ? ": root reads every file\n" : ": only root can give a file away\n");
            continue;
        }
        Restore restore;
        TestDir dir;  // its root is HOME
        dir.createFile("SHARED/START/DORVANT.INI", kProfile);
        ::chmod(dir.root().c_str(), 0755);
        ::chmod(dir.path("SHARED").c_str(), 0755);
        ::chmod(dir.path("SHARED/START").c_str(), 0755);
        ::chmod(dir.path("SHARED/START/DORVANT.INI").c_str(), 0644);
        c.plant(dir);
        ASSERT_EQ(DosSetCurrentDir("C:\\SHARED\\START"), NO_ERROR);
        PRFFOUND found = FindStartProfile("C:\\SHARED\\START\\DORVANT.INI");
        EXPECT_EQ(found.trust, c.trust);
        EXPECT_EQ(found.linuxPath, dir.path("SHARED/START/DORVANT.INI"));
        if (c.trust >= PRFTRUST_ABOVE_OTHER_OWNER) {
            EXPECT_EQ(found.where, fs::canonical(dir.path(c.where)).string());
        }
        EXPECT_EQ(found.hini != nullptr, c.trust == PRFTRUST_OWN);
        EXPECT_EQ(found.place != nullptr, c.trust == PRFTRUST_OWN);
        if (found.hini) {
            EXPECT_EQ(Value(found.hini), "TXT,Text,E.EXE,6");
            EXPECT_EQ(ProfileDigest(found.hini).size(), 64u);
            PrfDiscardProfile(found.hini);
        }
    }
}

// Outside the home directory every directory up to / is judged: the test
// trees lie in the system's temporary directory, which every user may
// write where it is /tmp.
TEST(FoundProfile, OutsideTheHomeDirectoryTheWalkGoesUpToTheRoot)
{
    Restore restore;
    TestDir dir;
    dir.createFile("START/DORVANT.INI", kProfile);
    ::chmod(dir.root().c_str(), 0755);
    ::chmod(dir.path("START").c_str(), 0755);
    const std::string writable = FirstWritableAbove(fs::canonical(dir.root()).parent_path());
    if (writable.empty())
        GTEST_SKIP() << "no directory above " << dir.root() << " may be written by others";
    ASSERT_EQ(DosSetCurrentDir("C:\\START"), NO_ERROR);
    ::setenv("HOME", dir.path("START/elsewhere").c_str(), 1);
    PRFFOUND found = FindStartProfile("C:\\START\\DORVANT.INI");
    EXPECT_EQ(found.trust, PRFTRUST_ABOVE_WRITABLE);
    EXPECT_EQ(found.where, writable);
    EXPECT_EQ(found.hini, nullptr);
}

// Fault guarded: the save at exit went by path again, so a start directory
// swapped after the start (by a user who may write the directory above it)
// made the save write into another directory, through a link placed there.
TEST(FoundProfile, TheSaveGoesIntoTheDirectoryHeldAndRefusesALink)
{
    Restore restore;
    TestDir dir;
    dir.createFile("START/DORVANT.INI", kProfile);
    ASSERT_EQ(DosSetCurrentDir("C:\\START"), NO_ERROR);
    PRFFOUND found = FindStartProfile("C:\\START\\DORVANT.INI");
    ASSERT_EQ(found.trust, PRFTRUST_OWN);
    PrfDiscardProfile(found.hini);

    // The directory moves away, another takes its name, and the working
    // directory goes elsewhere.
    fs::rename(dir.path("START"), dir.path("MOVED"));
    dir.createFile("START/DORVANT.INI", "[filetypes]\nType1=PDF,Other,O.EXE,6\n");
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    HINI hini = OpenProfileAt(found.place, nullptr);
    ASSERT_NE(hini, nullptr);
    EXPECT_EQ(Value(hini), "TXT,Text,E.EXE,6") << "read again from the directory held";
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "ZIP,Archive,U.EXE,6"));
    std::string digest;
    EXPECT_TRUE(CloseProfile(hini, &digest));
    EXPECT_EQ(dir.read("MOVED/DORVANT.INI"), "[filetypes]\nType1=ZIP,Archive,U.EXE,6\n");
    EXPECT_EQ(dir.read("START/DORVANT.INI"), "[filetypes]\nType1=PDF,Other,O.EXE,6\n");
    EXPECT_EQ(digest.size(), 64u);

    // A link that takes the profile's place is neither read nor written
    // through nor replaced.
    dir.createFile("victim", "root only\n");
    hini = OpenProfileAt(found.place, nullptr);
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "EVIL,x,E.EXE,6"));
    fs::remove(dir.path("MOVED/DORVANT.INI"));
    dir.createSymlink("MOVED/DORVANT.INI", dir.path("victim"));
    EXPECT_FALSE(PrfCloseProfile(hini));
    PRFTRUST why = PRFTRUST_OWN;
    EXPECT_EQ(OpenProfileAt(found.place, &why), nullptr);
    EXPECT_EQ(why, PRFTRUST_LINK);
    EXPECT_EQ(dir.read("victim"), "root only\n");
    struct stat st;
    ASSERT_EQ(::lstat(dir.path("MOVED/DORVANT.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // The emptied profile is removed from the directory held too.
    fs::remove(dir.path("MOVED/DORVANT.INI"));
    dir.createFile("MOVED/DORVANT.INI", kProfile);
    hini = OpenProfileAt(found.place, nullptr);
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", nullptr));
    EXPECT_TRUE(CloseProfile(hini, &digest));
    EXPECT_TRUE(digest.empty());
    EXPECT_FALSE(dir.exists("MOVED/DORVANT.INI"));
    EXPECT_TRUE(dir.exists("START/DORVANT.INI"));
}

// Started outside every drive, the program starts in the current drive's
// directory (the root of C:), and that directory's profile is the one found.
TEST(FoundProfile, OutsideEveryDriveItIsTheCurrentDrivesDirectory)
{
    Restore restore;
    TestDir dir;
    dir.createFile("DORVANT.INI", kProfile);
    ASSERT_EQ(::chdir(dir.configHome().c_str()), 0);
    std::ofstream(dir.configHome() + "/DORVANT.INI") << "[filetypes]\nType1=PDF,Not this,O.EXE,6\n";
    PRFFOUND found = FindStartProfile("C:\\\\DORVANT.INI");
    ASSERT_EQ(found.trust, PRFTRUST_OWN);
    EXPECT_EQ(found.linuxPath, dir.path("DORVANT.INI"));
    EXPECT_EQ(Value(found.hini), "TXT,Text,E.EXE,6");
    PrfDiscardProfile(found.hini);
}

TEST(FoundProfile, KnowsTheUsersOwnProfileWhenStartedBesideIt)
{
    Restore restore;
    TestDir dir;
    dir.createFile("CONF/dorvant/DORVANT.INI", kProfile);
    dir.createFile("OTHER/DORVANT.INI", kProfile);
    ASSERT_EQ(DosSetCurrentDir("C:\\CONF\\dorvant"), NO_ERROR);
    PRFFOUND found = FindStartProfile("C:\\CONF\\dorvant\\DORVANT.INI");
    ASSERT_EQ(found.trust, PRFTRUST_OWN);
    PrfDiscardProfile(found.hini);
    EXPECT_TRUE(ProfilePlaceHolds(found.place, dir.path("CONF/dorvant/DORVANT.INI")));
    EXPECT_FALSE(ProfilePlaceHolds(found.place, dir.path("OTHER/DORVANT.INI"))) << "equal content, another file";
}

}  // namespace
