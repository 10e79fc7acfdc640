// The association table and its profile, on real INI files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "assoc/assocprofile.h"
#include "platform/filesys/dosfile.h"
#include "tests/assoc/assoctestutil.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"

namespace {

constexpr const char* kSaveMessage = "Can't save file types to .INI file.  Associations may be lost.";

// Each test starts in C:\ of its own tree with an empty table.
class AssocStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        Associations.Flush();
        ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    }
    void TearDown() override { Associations.Flush(); }

    CwdGuard cwd_;
    TestDir dir_;
};

TEST_F(AssocStore, LoadsAndSavesTheProfileFormat)
{
    struct Case {
        const char* name;
        const char* keys;    // lines under [filetypes]
        const char* table;   // ext|description|program|kind; in table order
        const char* saved;   // the file after the exit ("" for no file)
    };
    const std::string longDescription(1100, 'd');
    const std::string cutAtBuffer = "Type1=TXT," + longDescription + ",E.EXE,6\n";
    const Case cases[] = {
        {"a gap stops loading; later keys are gone after the exit",
         "Type1=TXT,Text,E.EXE,6\nType3=ZIP,Archive,U.EXE,6\n", "TXT|Text|E.EXE|6;",
         "[filetypes]\nType1=TXT,Text,E.EXE,6\n"},
        {"no fourth field gives kind 6", "Type1=PAS,Source text,E.EXE\n", "PAS|Source text|E.EXE|6;",
         "[filetypes]\nType1=PAS,Source text,E.EXE,6\n"},
        {"a doubled comma is one separator", "Type1=TXT,,E.EXE,6\n", "TXT|E.EXE|6|6;",
         "[filetypes]\nType1=TXT,E.EXE,6,6\n"},
        {"two fields stop loading", "Type1=TXT,Text\nType2=ZIP,Archive,U.EXE,6\n", "", ""},
        {"an empty value stops loading", "Type1=\nType2=ZIP,Archive,U.EXE,6\n", "", ""},
        {"sorted without regard to case, renumbered densely",
         "Type1=ZIP,Archive,U.EXE,6\nType2=BAT,Batch,E.EXE,6\nType3=exe,Program,X.EXE,6\n",
         "BAT|Batch|E.EXE|6;exe|Program|X.EXE|6;ZIP|Archive|U.EXE|6;",
         "[filetypes]\nType1=BAT,Batch,E.EXE,6\nType2=exe,Program,X.EXE,6\nType3=ZIP,Archive,U.EXE,6\n"},
        {"equal extensions keep the order they were read in",
         "Type1=txt,Second,B.EXE,6\nType2=TXT,First,A.EXE,6\n", "txt|Second|B.EXE|6;TXT|First|A.EXE|6;",
         "[filetypes]\nType1=txt,Second,B.EXE,6\nType2=TXT,First,A.EXE,6\n"},
        {"leading commas, blanks before the kind, further fields",
         "Type1=,,TXT,Text,E.EXE,  -12abc,more\n", "TXT|Text|E.EXE|-12;",
         "[filetypes]\nType1=TXT,Text,E.EXE,-12\n"},
        {"a kind without digits is 0, a huge one is clamped",
         "Type1=A,a,P,x\nType2=B,b,P,99999999999\n", "A|a|P|0;B|b|P|2147483647;",
         "[filetypes]\nType1=A,a,P,0\nType2=B,b,P,2147483647\n"},
        {"an extension over three characters is malformed and stops loading",
         "Type1=TXT,Text,E.EXE,6\nType2=JPEG,Image,V.EXE,6\n", "TXT|Text|E.EXE|6;",
         "[filetypes]\nType1=TXT,Text,E.EXE,6\n"},
        {"only 1023 characters of a value are seen", cutAtBuffer.c_str(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Associations.Flush();
        dir_.createFile("DORVANT.INI", std::string("[filetypes]\n") + c.keys);
        LoadAssociations(nullptr);
        EXPECT_EQ(szProfilePath, "C:\\\\DORVANT.INI");
        EXPECT_EQ(AssociationsText(), c.table);
        EXPECT_TRUE(SaveAssociations(nullptr));
        EXPECT_TRUE(Associations.empty()) << "saving empties the table";
        if (*c.saved)
            EXPECT_EQ(dir_.read("DORVANT.INI"), c.saved);
        else
            EXPECT_FALSE(dir_.exists("DORVANT.INI")) << "an empty table leaves no profile";
    }
}

TEST_F(AssocStore, ACommaInAFieldDoesNotReadBackAsWritten)
{
    Associations.Add(FILEASSOCIATION("TXT", "A,B", "E.EXE", 6));
    LoadAssociations(nullptr);  // no profile yet: fixes the path only
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(dir_.read("DORVANT.INI"), "[filetypes]\nType1=TXT,A,B,E.EXE,6\n");
    LoadAssociations(nullptr);
    EXPECT_EQ(AssociationsText(), "TXT|A|B|0;");
}

TEST_F(AssocStore, FindsTheFirstRecordWithoutRegardToCase)
{
    EXPECT_EQ(FindAssociation("txt"), nullptr);
    Associations.Add(FILEASSOCIATION("TXT", "First", "A.EXE", 6));
    Associations.Add(FILEASSOCIATION("doc", "Doc", "W.EXE", 6));
    Associations.Add(FILEASSOCIATION("txt", "Second", "B.EXE", 6));
    const FILEASSOCIATION* found = FindAssociation("Txt");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->szDescription, "First");
    EXPECT_EQ(FindAssociation(""), nullptr) << "an empty extension matches nothing stored";
    EXPECT_EQ(FindAssociation("TXTX"), nullptr);
    // Form 2 of a record: missing texts.
    FILEASSOCIATION made(nullptr, nullptr, nullptr, 6);
    EXPECT_STREQ(made.szExt, "");
    EXPECT_STREQ(made.szDescription, "N.A.");
    EXPECT_STREQ(made.szProgram, "");
}

TEST_F(AssocStore, ProfileLivesInTheDirectoryCurrentAtStart)
{
    dir_.createFile("TOOLS/DORVANT.INI", "[filetypes]\nType1=TXT,Text,E.EXE,6\n");
    ASSERT_EQ(DosSetCurrentDir("C:\\TOOLS"), NO_ERROR);
    LoadAssociations(nullptr);
    EXPECT_EQ(szProfilePath, "C:\\TOOLS\\DORVANT.INI");
    EXPECT_EQ(AssociationsText(), "TXT|Text|E.EXE|6;");
    // A later change of directory does not move the profile.
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    Associations.Add(FILEASSOCIATION("ZIP", "Archive", "U.EXE", 6));
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(dir_.read("TOOLS/DORVANT.INI"), "[filetypes]\nType1=TXT,Text,E.EXE,6\nType2=ZIP,Archive,U.EXE,6\n");
    EXPECT_FALSE(dir_.exists("DORVANT.INI"));

    // From the root directory the path has two backslashes and still names C:\DORVANT.INI.
    LoadAssociations(nullptr);
    EXPECT_EQ(szProfilePath, "C:\\\\DORVANT.INI");
    Associations.Add(FILEASSOCIATION("PAS", "Source", "E.EXE", 6));
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(dir_.read("DORVANT.INI"), "[filetypes]\nType1=PAS,Source,E.EXE,6\n");
}

TEST_F(AssocStore, OtherApplicationsOfTheProfileSurviveASave)
{
    dir_.createFile("DORVANT.INI", "[filetypes]\nType1=TXT,Text,E.EXE,6\nType2=ZIP,A,U.EXE,6\n[mine]\nk=v\n");
    LoadAssociations(nullptr);
    Associations.Flush();
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(dir_.read("DORVANT.INI"), "[mine]\nk=v\n");
}

// Fault guarded: the profile was deleted first and rewritten record by
// record, so a failure part-way lost every record after it.
TEST_F(AssocStore, AFailedSaveLeavesTheOldProfileWholeAndSaysSo)
{
    const std::string old = "[filetypes]\nType1=TXT,Text,E.EXE,6\n";
    dir_.createFile("DORVANT.INI", old);
    LoadAssociations(nullptr);
    for (int i = 0; i < 40; ++i)
        Associations.Add(FILEASSOCIATION("Z", std::string(100, 'x').c_str(), "C:\\TOOLS\\Z.EXE", 6));

    // The new file cannot grow past 64 bytes: its write fails part-way.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ScriptedBoxes boxes;
    boxes.expect("Can't Save File", MBID_OK);
    bool ok = SaveAssociations(nullptr);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, kSaveMessage);
    EXPECT_EQ(boxes.shown()[0].flStyle, MB_OK | MB_ICONHAND);
    EXPECT_TRUE(Associations.empty());
    EXPECT_EQ(dir_.read("DORVANT.INI"), old);
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.root()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no partial file is left beside the profile";
}

// Saves in a directory this process may not write to, and returns what the
// save reported: 1 saved, 0 failed with the message, 2 failed without it,
// -1 when the test cannot arrange it. Root may write anywhere, so as root the
// save runs in a child process that has become the user nobody.
int SaveWithoutWriteAccess(const std::string& dir)
{
    auto save = [] {
        int shown = 0;
        MessageBoxResponder previous = WinSetMessageBoxResponder([&](const MESSAGEBOXCALL& call) -> ULONG {
            shown += call.caption == "Can't Save File" && call.text == kSaveMessage;
            return MBID_OK;
        });
        bool ok = SaveAssociations(nullptr);
        WinSetMessageBoxResponder(previous);
        return ok ? 1 : (shown == 1 ? 0 : 2);
    };
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0555);
        int result = save();
        ::chmod(dir.c_str(), 0755);
        return result;
    }
    pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        ::_exit(save());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 10)
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(AssocStore, ASaveIntoAReadOnlyDirectoryLeavesTheOldProfileWhole)
{
    const std::string old = "[filetypes]\nType1=TXT,Text,E.EXE,6\n";
    dir_.createFile("DORVANT.INI", old);
    ::chmod(dir_.root().c_str(), 0755);
    ::chmod(dir_.path("DORVANT.INI").c_str(), 0644);
    LoadAssociations(nullptr);
    Associations.Add(FILEASSOCIATION("ZIP", "Archive", "U.EXE", 6));
    int result = SaveWithoutWriteAccess(dir_.root());
    if (result < 0)
        GTEST_SKIP() << "cannot run the save without write access (no fork or no user nobody)";
    EXPECT_EQ(result, 0) << "1: reported success, 2: no message";
    EXPECT_EQ(dir_.read("DORVANT.INI"), old);

    // Emptying the table cannot remove the file either: that is a failure too.
    Associations.Flush();
    result = SaveWithoutWriteAccess(dir_.root());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dir_.read("DORVANT.INI"), old);
}

TEST_F(AssocStore, AnUnreadableProfileLoadsNothingSilently)
{
    dir_.createDir("DORVANT.INI");
    ScriptedBoxes boxes;  // no box expected
    EXPECT_EQ(LoadAssociations(nullptr), 0);
    EXPECT_TRUE(Associations.empty());
}

}  // namespace
