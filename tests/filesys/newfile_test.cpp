// New files: from handed-over data and through the routine itself. The
// file takes its name only when it is complete, an abandoned or killed one
// leaves nothing, an existing target is replaced only on the terms of a
// copy, and the name is taken exactly as given.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/filesys/doswrite.h"
#include "platform/filesys/faultinject.h"
#include "platform/filesys/filesys_p.h"
#include "platform/filesys/newfile.h"
#include "tests/support/testdir.h"

namespace {

using Names = std::vector<std::string>;

// Writes the data in two pieces and ends the file with fKeep.
APIRET WriteInPieces(const std::string& dir, const std::string& name, ULONG option, const std::string& data,
                     BOOL fKeep)
{
    HNEWFILE hf = nullptr;
    APIRET rc = DosOpenNewFile(dir, name, option, &hf);
    if (rc != NO_ERROR)
        return rc;
    const std::size_t half = data.size() / 2;
    EXPECT_EQ(NO_ERROR, DosWriteNewFile(hf, data.data(), ULONG(half)));
    EXPECT_EQ(NO_ERROR, DosWriteNewFile(hf, data.data() + half, ULONG(data.size() - half)));
    return DosCloseNewFile(hf, fKeep);
}

}  // namespace

TEST(NewFile, IsNamedOnlyWhenCompleteInEveryWayTheSystemOffers)
{
    const struct {
        const char* what;
        int fallbacks;
    } ways[] = {
        {"unnamed file linked by its descriptor", 0},
        {"unnamed file linked through /proc", COPY_NO_LINK_BY_FD},
        {"unnamed file that cannot be linked", COPY_NO_LINK_BY_FD | COPY_NO_LINK_BY_PROC},
        {"no unnamed files", COPY_NO_UNNAMED_FILE},
    };
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const auto& way : ways) {
        TestDir dir;
        dir.createDir("D");
        const std::string data(200000, 'x');

        DosInjectNewFileFallbacks(way.fallbacks);
        HNEWFILE hf = nullptr;
        ASSERT_EQ(NO_ERROR, DosOpenNewFile("C:\\D", "new.bin", 0, &hf)) << way.what;
        ASSERT_EQ(NO_ERROR, DosWriteNewFile(hf, data.data(), ULONG(data.size()))) << way.what;
        // Until it is closed nothing bears the name.
        EXPECT_FALSE(dir.exists("D/new.bin")) << way.what;
        ASSERT_EQ(NO_ERROR, DosCloseNewFile(hf, true)) << way.what;
        EXPECT_EQ(data, dir.read("D/new.bin")) << way.what;
        EXPECT_EQ(Names{"new.bin"}, Listing(dir.path("D"))) << way.what;
        struct stat st;
        ASSERT_EQ(0, ::stat(dir.path("D/new.bin").c_str(), &st));
        EXPECT_EQ(0666u & ~mask, st.st_mode & 07777) << way.what;

        // Abandoned, over an existing target: the target stays whole and
        // no partial file is left.
        DosInjectNewFileFallbacks(way.fallbacks);
        EXPECT_EQ(NO_ERROR, WriteInPieces("C:\\D", "new.bin", DCPY_EXISTING, "partial", false)) << way.what;
        EXPECT_EQ(data, dir.read("D/new.bin")) << way.what;
        EXPECT_EQ(Names{"new.bin"}, Listing(dir.path("D"))) << way.what;
    }
}

TEST(NewFile, ReplacesOnlyWhatACopyMayReplace)
{
    TestDir dir;
    dir.createFile("D/OLD.TXT", "old");
    dir.createFile("D/LOCKED.TXT", "locked");
    ::chmod(dir.path("D/LOCKED.TXT").c_str(), 0444);
    dir.createDir("D/SUB");
    dir.createFile("OUTSIDE.TXT", "outside");
    dir.createSymlink("D/LINK", dir.path("OUTSIDE.TXT"));

    const struct {
        const char* name;
        ULONG option;
        APIRET rc;
    } cases[] = {
        {"OLD.TXT", 0, ERROR_ACCESS_DENIED},  // no replacing asked for
        {"LOCKED.TXT", DCPY_EXISTING, ERROR_ACCESS_DENIED},  // read-only, also for root
        {"SUB", DCPY_EXISTING, ERROR_ACCESS_DENIED},
        {"OLD.TXT", DCPY_EXISTING, NO_ERROR},
        // The link is replaced; what it points to outside is not written.
        {"LINK", DCPY_EXISTING, NO_ERROR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rc, WriteInPieces("C:\\D", c.name, c.option, "new", true)) << c.name;
    EXPECT_EQ("new", dir.read("D/OLD.TXT"));
    EXPECT_EQ("locked", dir.read("D/LOCKED.TXT"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("D/SUB")));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path("D/LINK")));
    EXPECT_EQ("new", dir.read("D/LINK"));
    EXPECT_EQ("outside", dir.read("OUTSIDE.TXT"));
    EXPECT_EQ((Names{"LINK", "LOCKED.TXT", "OLD.TXT", "SUB"}), Listing(dir.path("D")));
}

TEST(NewFile, AFileThatTookTheNameMeanwhileIsReplacedOnlyWhenAskedFor)
{
    TestDir dir;
    dir.createDir("D");
    for (ULONG option : {0u, ULONG(DCPY_EXISTING)}) {
        HNEWFILE hf = nullptr;
        ASSERT_EQ(NO_ERROR, DosOpenNewFile("C:\\D", "A.TXT", option, &hf));
        ASSERT_EQ(NO_ERROR, DosWriteNewFile(hf, "new", 3));
        dir.createFile("D/A.TXT", "newcomer");
        EXPECT_EQ(option ? NO_ERROR : ERROR_ACCESS_DENIED, DosCloseNewFile(hf, true));
        EXPECT_EQ(option ? "new" : "newcomer", dir.read("D/A.TXT"));
        EXPECT_EQ(Names{"A.TXT"}, Listing(dir.path("D")));
        std::filesystem::remove(dir.path("D/A.TXT"));
    }
}

TEST(NewFile, TakesTheNameExactlyAndOnlyAsOneComponent)
{
    TestDir dir;
    dir.createFile("D/README.TXT", "upper");
    dir.createFile("D/.hidden", "dot");
    dir.createFile("x", "root file");

    // Another program's name: never a case variant, a pattern or a path.
    FILEFINDBUF3 buf;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DosQueryEntryInfo("C:\\D", "readme.txt", &buf));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DosQueryEntryInfo("C:\\D", "*.TXT", &buf));
    ASSERT_EQ(NO_ERROR, DosQueryEntryInfo("C:\\d", ".hidden", &buf));
    EXPECT_EQ(3u, buf.cbFile);
    EXPECT_TRUE(buf.attrFile & FILE_HIDDEN);
    ASSERT_EQ(NO_ERROR, WriteInPieces("C:\\D", "readme.txt", 0, "lower", true));
    EXPECT_EQ("upper", dir.read("D/README.TXT"));
    EXPECT_EQ("lower", dir.read("D/readme.txt"));

    for (const std::string& name : std::vector<std::string>{"", ".", "..", "../x", "a/b", "a\\b", "\\x", "/etc/x", std::string("a\0b", 3)}) {
        EXPECT_EQ(ERROR_INVALID_NAME, DosQueryEntryInfo("C:\\D", name, &buf)) << name;
        HNEWFILE hf = nullptr;
        EXPECT_EQ(ERROR_INVALID_NAME, DosOpenNewFile("C:\\D", name, DCPY_EXISTING, &hf)) << name;
        EXPECT_EQ(nullptr, hf);
    }
    EXPECT_EQ("root file", dir.read("x"));
    EXPECT_EQ((Names{".hidden", "README.TXT", "readme.txt"}), Listing(dir.path("D")));
    HNEWFILE hf = nullptr;
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, DosOpenNewFile("C:\\NONE", "a", 0, &hf));
}

namespace {

// The one routine itself, as a profile save uses it: what each way of
// committing does with each entry that may stand at the name.
TEST(NewFile, CommitReplacesOnlyWhatItsFlagsAllow)
{
    TestDir dir;
    dir.createFile("OUTSIDE.TXT", "outside");
    const struct {
        const char* existing;  // "", "file", "read-only", "dir", "link"
        ULONG flCommit;
        APIRET rc;
    } cases[] = {
        {"", 0, NO_ERROR},
        {"", NEWFILE_REPLACE | NEWFILE_SYNC, NO_ERROR},
        {"file", 0, ERROR_ACCESS_DENIED},
        {"file", NEWFILE_REPLACE, NO_ERROR},
        {"file", NEWFILE_REPLACE | NEWFILE_EXISTS | NEWFILE_SYNC, NO_ERROR},
        {"read-only", NEWFILE_REPLACE, ERROR_ACCESS_DENIED},
        {"dir", NEWFILE_REPLACE | NEWFILE_EXISTS, ERROR_ACCESS_DENIED},
        {"link", NEWFILE_REPLACE, NO_ERROR},  // the link itself, never what it points to
        {"link", NEWFILE_REPLACE | NEWFILE_NO_LINK, ERROR_ACCESS_DENIED},
    };
    for (int fallbacks : {0, COPY_NO_UNNAMED_FILE}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.existing << " " << c.flCommit << " way " << fallbacks);
            std::filesystem::remove_all(dir.path("D"));
            dir.createDir("D");
            const std::string existing = c.existing;
            if (existing == "file" || existing == "read-only")
                dir.createFile("D/P.INI", "old");
            if (existing == "read-only")
                ::chmod(dir.path("D/P.INI").c_str(), 0444);
            if (existing == "dir")
                dir.createDir("D/P.INI");
            if (existing == "link")
                dir.createSymlink("D/P.INI", dir.path("OUTSIDE.TXT"));
            const int dirFd = ::open(dir.path("D").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(dirFd, 0);
            {
                NEWFILE file;
                ASSERT_EQ(NO_ERROR, file.Begin(dirFd, "P.INI", 0600, fallbacks));
                ASSERT_EQ(NO_ERROR, file.Write("new", 3));
                EXPECT_EQ(c.rc, file.Commit(c.flCommit));
            }
            ::close(dirFd);
            if (c.rc == NO_ERROR) {
                EXPECT_EQ("new", dir.read("D/P.INI"));
                EXPECT_FALSE(std::filesystem::is_symlink(dir.path("D/P.INI")));
            } else if (existing != "dir") {
                EXPECT_EQ(existing == "link" ? "outside" : "old", dir.read("D/P.INI"));
            }
            EXPECT_EQ(Names{"P.INI"}, Listing(dir.path("D")));
            EXPECT_EQ("outside", dir.read("OUTSIDE.TXT"));
        }
    }
}

// Where the file system has no unnamed files (FUSE, bindfs), a copy
// killed by SIGINT or SIGTERM left its temporary file, up to the whole
// size of the file, for good.
TEST(NewFile, ANamedTemporaryFileGoesWhenTheProgramIsEndedBySignal)
{
    TestDir dir;
    dir.createDir("D");
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(
            {
                const int dirFd = ::open(dir.path("D").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                NEWFILE file;
                if (file.Begin(dirFd, "big.bin", 0644, COPY_NO_UNNAMED_FILE) != NO_ERROR || Listing(dir.path("D")).size() != 1)
                    std::_Exit(1);
                (void)file.Write("partial", 7);
                ::raise(sig);
                std::_Exit(2);
            },
            testing::KilledBySignal(sig), "");
        EXPECT_EQ(Names{}, Listing(dir.path("D")));
    }
}

// A temporary file that a killed run left is removed the next time a run
// makes one there, once its run has gone; nothing else of that kind is.
TEST(NewFile, StaleTemporaryFilesOfRunsThatHaveGoneAreRemoved)
{
    TestDir dir;
    dir.createDir("D");
    const pid_t gone = ::fork();
    if (gone == 0)
        std::_Exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(gone, ::waitpid(gone, nullptr, 0));
    const std::string stale = filesys::TempNameOf(gone, 3);
    const std::string staleLink = filesys::TempNameOf(gone, 4);
    const std::string mine = filesys::TempNameOf(::getpid(), 999999);  // this run's own: alive
    const std::string alive = filesys::TempNameOf(1, 5);                // a process that is there
    const std::string staleDir = filesys::TempNameOf(gone, 6);          // not a file of ours
    std::string otherHost = stale;
    otherHost.replace(std::string(".dorvant-tmp-").size(), 8, std::string(8, 'x'));  // a run elsewhere
    for (const std::string& name : {stale, mine, alive, otherHost})
        dir.createFile("D/" + name, "left");
    dir.createSymlink("D/" + staleLink, "nowhere");
    dir.createDir("D/" + staleDir);

    DosInjectNewFileFallbacks(COPY_NO_UNNAMED_FILE);
    ASSERT_EQ(NO_ERROR, WriteInPieces("C:\\D", "new.txt", 0, "new", true));
    Names expected = {mine, alive, otherHost, staleDir, "new.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Listing(dir.path("D")));
}

}  // namespace
