// A profile found in the start directory: asked about before its first
// program starts, and read and saved in the directory the program started
// in, however another program swaps that directory's name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "assoc/assocprofile.h"
#include "assoc/launcher.h"
#include "platform/filesys/dosfile.h"
#include "tests/assoc/assoctestutil.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCaption = "Start Directory Profile";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

FILEENTRY Document(const std::string& name)
{
    FILEENTRY e;
    e.name = name;
    e.extension = name.substr(name.find('.') + 1);
    e.kind = KIND_OTHER;
    return e;
}

// C:\BIN holds two recorders: PLANTED.EXE, named by the profile in the start
// directory, and OWN.EXE, named by the user's own profile.
class ProfileTrustTest : public ::testing::Test {
protected:
    ProfileTrustTest() : record_("ARGV_RECORD_FILE", dir_.path("record").c_str())
    {
        Associations.Flush();
        for (const char* program : {"BIN/PLANTED.EXE", "BIN/OWN.EXE"}) {
            fs::create_directories(dir_.path("BIN"));
            fs::copy_file(ARGV_RECORDER, dir_.path(program));
            ::chmod(dir_.path(program).c_str(), 0755);
        }
        dir_.createFile("DOCS/README.TXT", "read me\n");
        WriteFile(UserProfile(), "[filetypes]\nType1=TXT,Own,C:\\BIN\\OWN.EXE,6\n");
        dir_.createFile("START/DORVANT.INI", kPlanted);
    }
    ~ProfileTrustTest() override { Associations.Flush(); }

    std::string UserProfile() const { return dir_.configHome() + "/dorvant/DORVANT.INI"; }

    // Opens README.TXT and tells which program it started.
    std::string Open()
    {
        LaunchFileEntry(nullptr, Document("README.TXT"), "C:\\DOCS");
        auto record = WaitForRecord(dir_.path("record"));
        ::unlink(dir_.path("record").c_str());
        return record && !record->argv.empty() ? fs::path(record->argv[0]).filename().string() : "(nothing)";
    }

    // A run: started in C:\START, opening README.TXT, answering the
    // question (if any), and exiting.
    std::string Run(const char* expectedText, ULONG answer)
    {
        EXPECT_EQ(DosSetCurrentDir("C:\\START"), NO_ERROR);
        std::string started;
        {
            ScriptedBoxes boxes;  // nothing is asked at the start
            LoadAssociations(nullptr);
        }
        {
            ScriptedBoxes boxes;
            if (expectedText)
                boxes.expect(kCaption, answer);
            started = Open();
            if (expectedText && boxes.shown().size() == 1) {
                EXPECT_EQ(boxes.shown()[0].text, expectedText);
                EXPECT_EQ(boxes.shown()[0].flStyle, MB_YESNO | MB_ICONQUESTION);
            }
        }
        EXPECT_TRUE(SaveAssociations(nullptr));
        return started;
    }

    const std::string kPlanted = "[filetypes]\nType1=TXT,Planted,C:\\BIN\\PLANTED.EXE,6\n";
    TestDir dir_;
    CwdGuard cwd_;
    ScopedEnv record_;
};

// Fault guarded: a DORVANT.INI unpacked from an archive is the user's own
// file in the user's own directory, so it passed every check, and opening
// the archive's readme.txt ran the archive's program without a word.
TEST_F(ProfileTrustTest, IsAskedAboutOncePerContentBeforeItsFirstProgramStarts)
{
    const std::string found = dir_.path("START/DORVANT.INI");
    const std::string ask = "The profile '" + found
        + "' was found in the directory Dorvant was started from.  Its associations start programs when files are "
          "opened.  Use its associations?";
    const std::string changed = "The profile '" + found
        + "' in the directory Dorvant was started from has changed since its associations were allowed.  Its "
          "associations start programs when files are opened.  Use its associations?";

    EXPECT_EQ(Run(ask.c_str(), MBID_YES), "PLANTED.EXE");
    EXPECT_EQ(Run(nullptr, 0), "PLANTED.EXE") << "the same content: not asked again";

    // Changed by hand: asked again; No runs with the user's own profile.
    dir_.createFile("START/DORVANT.INI", kPlanted + "Type2=DOC,Doc,C:\\BIN\\PLANTED.EXE,6\n");
    EXPECT_EQ(Run(changed.c_str(), MBID_NO), "OWN.EXE");
    EXPECT_EQ(szProfilePath, UserProfile()) << "the user's profile for the rest of the run";
    EXPECT_EQ(dir_.read("START/DORVANT.INI"), kPlanted + "Type2=DOC,Doc,C:\\BIN\\PLANTED.EXE,6\n");
    EXPECT_EQ(ReadFile(UserProfile()), "[filetypes]\nType1=TXT,Own,C:\\BIN\\OWN.EXE,6\n");
    EXPECT_EQ(Run(changed.c_str(), MBID_NO), "OWN.EXE") << "No keeps nothing";
}

TEST_F(ProfileTrustTest, WhatTheUserMadeIsNotAskedAbout)
{
    // The user's own profile, also when started in its directory.
    fs::remove(dir_.path("START/DORVANT.INI"));
    EXPECT_EQ(Run(nullptr, 0), "OWN.EXE");
    ScopedEnv config("XDG_CONFIG_HOME", dir_.path("config").c_str());
    WriteFile(dir_.path("config/dorvant/DORVANT.INI"), "[filetypes]\nType1=TXT,Own,C:\\BIN\\OWN.EXE,6\n");
    ASSERT_EQ(DosSetCurrentDir("C:\\config\\dorvant"), NO_ERROR);
    {
        ScriptedBoxes boxes;
        LoadAssociations(nullptr);
        EXPECT_EQ(Open(), "OWN.EXE");
    }
    ASSERT_TRUE(SaveAssociations(nullptr));

    // A start-directory profile that started nothing: what the user adds in
    // the run is the user's, and so is the profile saved from it.
    dir_.createFile("START/DORVANT.INI", "; associations of this project\n");
    ASSERT_EQ(DosSetCurrentDir("C:\\START"), NO_ERROR);
    LoadAssociations(nullptr);
    EXPECT_TRUE(Associations.empty());
    Associations.Add(FILEASSOCIATION("TXT", "Mine", "C:\\BIN\\PLANTED.EXE", KIND_OTHER));
    {
        ScriptedBoxes boxes;
        EXPECT_EQ(Open(), "PLANTED.EXE");
    }
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(dir_.read("START/DORVANT.INI"),
              "; associations of this project\n\n[filetypes]\nType1=TXT,Mine,C:\\BIN\\PLANTED.EXE,6\n");
    EXPECT_EQ(Run(nullptr, 0), "PLANTED.EXE");
}

// Swaps two directories' names in a loop, as another user who may write
// their parent could, until stopped.
class Exchanger {
public:
    Exchanger(const std::string& parent, const char* a, const char* b)
        : parentFd_(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), a_(a), b_(b)
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                if (::renameat2(parentFd_, a_, parentFd_, b_, RENAME_EXCHANGE) == 0)
                    ++swaps_;
            }
        });
    }
    ~Exchanger()
    {
        stop_ = true;
        thread_.join();
        ::close(parentFd_);
    }
    // Waits (bounded) until the names have been swapped again since the last call.
    bool SwappedAgain()
    {
        const long seen = swaps_;
        return WaitUntil([&] { return swaps_ > seen; }, std::chrono::seconds(5));
    }

private:
    int parentFd_;
    const char* a_;
    const char* b_;
    std::atomic<bool> stop_{false};
    std::atomic<long> swaps_{0};
    std::thread thread_;
};

// The content of DORVANT.INI in the directory held by dirFd, by inode,
// whatever name it has now.
std::string ProfileIn(int dirFd)
{
    const int fd = ::openat(dirFd, "DORVANT.INI", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "(none)";
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, std::size_t(n));
    ::close(fd);
    return text;
}

// Fault guarded: the start directory's profile was judged on one lookup of
// its path and read on another, and saved by path at the exit, so a
// directory swapped between them gave another directory's associations, or
// had the save write into another directory. Here both directories are
// the user's, so only the descriptor decides which profile is the chosen one.
TEST_F(ProfileTrustTest, ADirectorySwappedBeforeTheLoadOrTheSaveChangesNoOtherProfile)
{
    const std::string mine = "[filetypes]\nType1=TXT,Mine,C:\\BIN\\OWN.EXE,6\n";
    dir_.createFile("PARENT/START/DORVANT.INI", mine);
    dir_.createFile("PARENT/DECOY/DORVANT.INI", kPlanted);
    const int startFd = ::open(dir_.path("PARENT/START").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int decoyFd = ::open(dir_.path("PARENT/DECOY").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(startFd, 0);
    ASSERT_GE(decoyFd, 0);
    struct stat startSt;
    ASSERT_EQ(::fstat(startFd, &startSt), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    {
        Exchanger exchanger(dir_.path("PARENT"), "START", "DECOY");
        for (int attempt = 0; attempt < 200 && std::chrono::steady_clock::now() < deadline; ++attempt) {
            SCOPED_TRACE("load " + std::to_string(attempt));
            ASSERT_TRUE(exchanger.SwappedAgain());
            // Whichever directory the name leads to now is the one started in.
            ASSERT_EQ(DosSetCurrentDir("C:\\PARENT\\START"), NO_ERROR);
            struct stat cwd;
            ASSERT_EQ(::stat(".", &cwd), 0);
            const bool inStart = cwd.st_ino == startSt.st_ino && cwd.st_dev == startSt.st_dev;
            ScriptedBoxes boxes;
            boxes.answerAll(MBID_OK);
            LoadAssociations(nullptr);
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_EQ(AssociationsText(), inStart ? "TXT|Mine|C:\\BIN\\OWN.EXE|6;" : "TXT|Planted|C:\\BIN\\PLANTED.EXE|6;");
            Associations.Flush();
        }
    }

    // Started in the real START; the names are swapped before every save.
    struct stat now;
    ASSERT_EQ(::stat(dir_.path("PARENT/START").c_str(), &now), 0);
    if (now.st_ino != startSt.st_ino) {
        ASSERT_EQ(::renameat2(AT_FDCWD, dir_.path("PARENT/START").c_str(), AT_FDCWD, dir_.path("PARENT/DECOY").c_str(),
                              RENAME_EXCHANGE),
                  0);
    }
    {
        ScriptedBoxes boxes;
        ASSERT_EQ(DosSetCurrentDir("C:\\PARENT\\START"), NO_ERROR);
        LoadAssociations(nullptr);
        ASSERT_EQ(AssociationsText(), "TXT|Mine|C:\\BIN\\OWN.EXE|6;");
        Associations.Flush();
    }
    Exchanger exchanger(dir_.path("PARENT"), "START", "DECOY");
    for (int attempt = 0; attempt < 200 && std::chrono::steady_clock::now() < deadline; ++attempt) {
        SCOPED_TRACE("save " + std::to_string(attempt));
        ASSERT_TRUE(exchanger.SwappedAgain());
        const std::string description = "Save" + std::to_string(attempt);
        Associations.Add(FILEASSOCIATION("TXT", description.c_str(), "C:\\BIN\\OWN.EXE", KIND_OTHER));
        ASSERT_TRUE(SaveAssociations(nullptr));
        EXPECT_EQ(ProfileIn(startFd), "[filetypes]\nType1=TXT," + description + ",C:\\BIN\\OWN.EXE,6\n");
        ASSERT_EQ(ProfileIn(decoyFd), kPlanted);
    }
    ::close(startFd);
    ::close(decoyFd);
}

}  // namespace
