// The association table and its profile, on real INI files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "assoc/assocprofile.h"
#include "assoc/profileswitch.h"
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

    // The user's profile while the test runs.
    std::string UserProfile() const { return dir_.configHome() + "/dorvant/DORVANT.INI"; }

    CwdGuard cwd_;
    TestDir dir_;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(AssocStore, LoadsAndSavesTheProfileFormat)
{
    struct Case {
        const char* name;
        const char* keys;    // lines under [filetypes]
        const char* table;   // ext|description|program|kind; in table order
        const char* saved;   // the file after the exit ("" for no file)
    };
    // Cut at the buffer, the program field would be "E".
    const std::string cutAtBuffer = "Type1=TXT," + std::string(1013, 'd') + ",E.EXE,6\n";
    const std::string cutAtBufferSaved = "[filetypes]\n" + cutAtBuffer;
    const Case cases[] = {
        {"a gap does not stop loading; the records are renumbered densely",
         "Type1=TXT,Text,E.EXE,6\nType3=ZIP,Archive,U.EXE,6\n", "TXT|Text|E.EXE|6;ZIP|Archive|U.EXE|6;",
         "[filetypes]\nType1=TXT,Text,E.EXE,6\nType2=ZIP,Archive,U.EXE,6\n"},
        {"no fourth field gives kind 6", "Type1=PAS,Source text,E.EXE\n", "PAS|Source text|E.EXE|6;",
         "[filetypes]\nType1=PAS,Source text,E.EXE,6\n"},
        {"a doubled comma is one separator", "Type1=TXT,,E.EXE,6\n", "TXT|E.EXE|6|6;",
         "[filetypes]\nType1=TXT,E.EXE,6,6\n"},
        {"two fields are skipped and kept", "Type1=TXT,Text\nType2=ZIP,Archive,U.EXE,6\n",
         "ZIP|Archive|U.EXE|6;", "[filetypes]\nType1=TXT,Text\nType2=ZIP,Archive,U.EXE,6\n"},
        {"an empty value is skipped and kept", "Type1=\nType2=ZIP,Archive,U.EXE,6\n", "ZIP|Archive|U.EXE|6;",
         "[filetypes]\nType1=\nType2=ZIP,Archive,U.EXE,6\n"},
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
        {"extensions of up to 15 characters load; three-letter ones as ever",
         "Type1=TXT,Text,E.EXE,6\nType2=JPEG,Image,V.EXE,6\nType3=tar.gz,Archive,T.EXE,6\n"
         "Type4=ABCDEFGHIJKLMNO,Fifteen,F.EXE,6\n",
         "ABCDEFGHIJKLMNO|Fifteen|F.EXE|6;JPEG|Image|V.EXE|6;tar.gz|Archive|T.EXE|6;TXT|Text|E.EXE|6;",
         "[filetypes]\nType1=ABCDEFGHIJKLMNO,Fifteen,F.EXE,6\nType2=JPEG,Image,V.EXE,6\nType3=tar.gz,Archive,T.EXE,6\n"
         "Type4=TXT,Text,E.EXE,6\n"},
        {"a value longer than the 1023 characters read is skipped and kept", cutAtBuffer.c_str(), "",
         cutAtBufferSaved.c_str()},
        {"keys that are no Type<n> are left alone",
         "Type0=A,a,P,6\nType01=B,b,P,6\ntype1=C,c,P,6\nType1x=D,d,P,6\nType99999999999=E,e,P,6\n", "",
         "[filetypes]\nType0=A,a,P,6\nType01=B,b,P,6\ntype1=C,c,P,6\nType1x=D,d,P,6\nType99999999999=E,e,P,6\n"},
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
    EXPECT_EQ(ReadFile(UserProfile()), "[filetypes]\nType1=TXT,A,B,E.EXE,6\n");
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

// Fault guarded: one key the program could not hold ended the load there,
// and the save at exit rebuilt the profile from the table alone, so every
// later association and the file's comment were gone.
TEST_F(AssocStore, AKeyThatCanNotBeHeldIsSkippedAndWrittenBackUnchanged)
{
    const std::string tooLong = "Type2=JPEGJPEGJPEGJPEG,Image,V.EXE,6";  // 16 characters of extension
    struct Case {
        const char* name;
        std::string type2;
        const char* table;
        std::string saved;  // the filetypes lines after the save
    };
    const Case cases[] = {
        {"JPEG holds now", "Type2=JPEG,Image,V.EXE,6",
         "JPEG|Image|V.EXE|6;PDF|Document|P.EXE|6;PNG|Picture|V.EXE|6;TXT|Text|E.EXE|6;",
         "Type1=JPEG,Image,V.EXE,6\nType2=PDF,Document,P.EXE,6\nType3=PNG,Picture,V.EXE,6\nType4=TXT,Text,E.EXE,6\n"},
        {"an extension over 15 characters keeps its key", tooLong,
         "PDF|Document|P.EXE|6;PNG|Picture|V.EXE|6;TXT|Text|E.EXE|6;",
         "Type1=PDF,Document,P.EXE,6\n" + tooLong + "\nType3=PNG,Picture,V.EXE,6\nType4=TXT,Text,E.EXE,6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.createFile("DORVANT.INI", "; associations of the office machines\n[filetypes]\nType1=TXT,Text,E.EXE,6\n"
                                       + c.type2 + "\nType3=PDF,Document,P.EXE,6\nType4=PNG,Picture,V.EXE,6\n"
                                       "Editor=vi\n\n[window]\nx=10\n");
        LoadAssociations(nullptr);
        EXPECT_EQ(AssociationsText(), c.table);
        ASSERT_TRUE(SaveAssociations(nullptr));
        EXPECT_EQ(dir_.read("DORVANT.INI"), "; associations of the office machines\n[filetypes]\n" + c.saved
                                                + "Editor=vi\n\n[window]\nx=10\n");
    }

    // Records removed and added in the run take the numbers around the kept key.
    LoadAssociations(nullptr);
    Associations.Flush();
    Associations.Add(FILEASSOCIATION("ZIP", "Archive", "U.EXE", 6));
    Associations.Add(FILEASSOCIATION("BMP", "Bitmap", "V.EXE", 6));
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(dir_.read("DORVANT.INI"), "; associations of the office machines\n[filetypes]\nType1=BMP,Bitmap,V.EXE,6\n"
                                            + tooLong + "\nType3=ZIP,Archive,U.EXE,6\nEditor=vi\n\n[window]\nx=10\n");
    // An empty table still leaves what the person wrote.
    LoadAssociations(nullptr);
    Associations.Flush();
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(dir_.read("DORVANT.INI"),
              "; associations of the office machines\n[filetypes]\n" + tooLong + "\nEditor=vi\n\n[window]\nx=10\n");
}

TEST_F(AssocStore, AProfileStandingInTheStartDirectoryIsUsedThere)
{
    dir_.createFile("TOOLS/DORVANT.INI", "[filetypes]\nType1=TXT,Text,E.EXE,6\n");
    WriteFile(UserProfile(), "[filetypes]\nType1=DOC,Not this one,W.EXE,6\n");
    ASSERT_EQ(DosSetCurrentDir("C:\\TOOLS"), NO_ERROR);
    ScriptedBoxes boxes;  // no box expected
    LoadAssociations(nullptr);
    EXPECT_EQ(szProfilePath, "C:\\TOOLS\\DORVANT.INI");
    EXPECT_EQ(AssociationsText(), "TXT|Text|E.EXE|6;");
    // A later change of directory does not move the profile.
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    Associations.Add(FILEASSOCIATION("ZIP", "Archive", "U.EXE", 6));
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(dir_.read("TOOLS/DORVANT.INI"), "[filetypes]\nType1=TXT,Text,E.EXE,6\nType2=ZIP,Archive,U.EXE,6\n");
    EXPECT_FALSE(dir_.exists("DORVANT.INI"));
    EXPECT_EQ(ReadFile(UserProfile()), "[filetypes]\nType1=DOC,Not this one,W.EXE,6\n");

    // From the root directory the path has two backslashes and still names C:\DORVANT.INI.
    dir_.createFile("DORVANT.INI", "");
    LoadAssociations(nullptr);
    EXPECT_EQ(szProfilePath, "C:\\\\DORVANT.INI");
    Associations.Add(FILEASSOCIATION("PAS", "Source", "E.EXE", 6));
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(dir_.read("DORVANT.INI"), "[filetypes]\nType1=PAS,Source,E.EXE,6\n");
}

// Fault guarded: the profile was written into whatever directory the program
// was started from.
TEST_F(AssocStore, WithoutOneTheUsersOwnProfileIsUsedAndItsDirectoryMadeAtTheFirstSave)
{
    dir_.createDir("WORK");
    ASSERT_EQ(DosSetCurrentDir("C:\\WORK"), NO_ERROR);
    ScriptedBoxes boxes;  // no box expected
    LoadAssociations(nullptr);
    EXPECT_EQ(szProfilePath, UserProfile());
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_FALSE(std::filesystem::exists(dir_.configHome() + "/dorvant")) << "made only for a first association";

    Associations.Add(FILEASSOCIATION("html", "Page", "W.EXE", 6));
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(ReadFile(UserProfile()), "[filetypes]\nType1=html,Page,W.EXE,6\n");
    struct stat st;
    ASSERT_EQ(::stat((dir_.configHome() + "/dorvant").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_FALSE(dir_.exists("WORK/DORVANT.INI"));
    EXPECT_FALSE(dir_.exists("DORVANT.INI"));
    LoadAssociations(nullptr);
    EXPECT_EQ(AssociationsText(), "html|Page|W.EXE|6;");

    // Without XDG_CONFIG_HOME (or with a relative one, which does not count)
    // the profile is below the home directory.
    struct Case {
        const char* xdg;
        const char* home;
        std::string profile;
    };
    const Case cases[] = {
        {nullptr, "/home/ann", "/home/ann/.config/dorvant/DORVANT.INI"},
        {"relative/config", "/home/ann/", "/home/ann/.config/dorvant/DORVANT.INI"},
        {"/etc/xdg/", "/home/ann", "/etc/xdg/dorvant/DORVANT.INI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(UserProfilePath(), c.profile);
    }
}

// A DORVANT.INI that another user could have put into the start directory
// would start that user's programs; a link would turn the save into an
// overwrite of the file it points to.
TEST_F(AssocStore, AStartDirectoryProfileOthersCouldChangeIsIgnoredWithOneMessage)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::function<void(const std::string& start)> plant;
        std::string reason;
        bool needsRoot = false;
    };
    const std::string planted = "[filetypes]\nType1=TXT,Planted,EVIL.EXE,6\n";
    const Case cases[] = {
        {"a symbolic link",
         [&](const std::string& start) {
             dir_.createFile("elsewhere.ini", planted);
             ::symlink(dir_.path("elsewhere.ini").c_str(), (start + "/DORVANT.INI").c_str());
         },
         "it is a symbolic link"},
        {"a directory", [&](const std::string& start) { ::mkdir((start + "/DORVANT.INI").c_str(), 0755); },
         "it is not a regular file"},
        {"a file every user may write",
         [&](const std::string& start) {
             WriteFile(start + "/DORVANT.INI", planted);
             ::chmod((start + "/DORVANT.INI").c_str(), 0666);
         },
         "other users can write to it"},
        {"a directory every user may write, as /tmp",
         [&](const std::string& start) {
             WriteFile(start + "/DORVANT.INI", planted);
             ::chmod(start.c_str(), 01777);
         },
         "other users can write to its directory"},
        {"a directory its group may write",
         [&](const std::string& start) {
             WriteFile(start + "/DORVANT.INI", planted);
             ::chmod(start.c_str(), 0775);
         },
         "other users can write to its directory"},
        {"a file of another user",
         [&](const std::string& start) {
             WriteFile(start + "/DORVANT.INI", planted);
             ::chown((start + "/DORVANT.INI").c_str(), 65534, 65534);
         },
         "it belongs to another user", true},
        {"a directory of another user",
         [&](const std::string& start) {
             WriteFile(start + "/DORVANT.INI", planted);
             ::chown(start.c_str(), 65534, 65534);
         },
         "its directory belongs to another user", true},
        // Fault guarded: only the start directory itself was judged, so a
        // user who could write a directory above it could swap it for one
        // of the user's own that holds another profile.
        {"a directory above it every user may write",
         [&](const std::string& start) {
             WriteFile(start + "/DORVANT.INI", planted);
             ::chmod(dir_.root().c_str(), 0777);
         },
         "other users can write to the directory '" + std::filesystem::canonical(dir_.root()).string()
             + "' above it"},
        // Fault guarded: a huge (sparse) profile was read whole and ended the
        // program.
        {"larger than 4 MiB",
         [&](const std::string& start) {
             WriteFile(start + "/DORVANT.INI", planted);
             ::truncate((start + "/DORVANT.INI").c_str(), off_t(6) << 30);
         },
         "it is larger than 4 MiB"},
    };
    WriteFile(UserProfile(), "[filetypes]\nType1=ZIP,Archive,U.EXE,6\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) {
            std::cout << "[ SKIPPED  ] " << c.name << ": only root can give a file to another user\n";
            continue;
        }
        std::filesystem::remove_all(dir_.path("START"));
        dir_.createDir("START");
        ::chmod(dir_.path("START").c_str(), 0755);
        c.plant(dir_.path("START"));
        ASSERT_EQ(DosSetCurrentDir("C:\\START"), NO_ERROR);
        std::string before = ReadFile(dir_.path("elsewhere.ini"));
        {
            ScriptedBoxes boxes;
            boxes.expect("Profile Ignored", MBID_OK);
            LoadAssociations(nullptr);
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, "The profile '" + dir_.path("START/DORVANT.INI") + "' was ignored because "
                                                 + c.reason + ".  Associations are kept in '" + UserProfile()
                                                 + "' instead.");
            EXPECT_EQ(boxes.shown()[0].flStyle, MB_OK | MB_ICONEXCLAMATION);
        }
        EXPECT_EQ(szProfilePath, UserProfile());
        EXPECT_EQ(AssociationsText(), "ZIP|Archive|U.EXE|6;");
        ASSERT_TRUE(SaveAssociations(nullptr));
        EXPECT_EQ(ReadFile(dir_.path("elsewhere.ini")), before) << "nothing is written through the link";
        ::chmod(dir_.path("START").c_str(), 0755);
        ::chmod(dir_.root().c_str(), 0755);
    }
}

// Fault guarded: the save at exit went by path, following a link, so one
// swap of the start directory after the start (a directory of another
// user's in its place, holding a link named DORVANT.INI) made File/Exit
// rewrite the file the link pointed to.
TEST_F(AssocStore, TheSaveGoesToTheDirectoryStartedInNotToWhatTookItsName)
{
    const std::string mine = "[filetypes]\nType1=TXT,Text,E.EXE,6\n";
    dir_.createFile("START/DORVANT.INI", mine);
    dir_.createFile("victim", "root only\n");
    ::chmod(dir_.path("victim").c_str(), 0600);
    ASSERT_EQ(DosSetCurrentDir("C:\\START"), NO_ERROR);
    LoadAssociations(nullptr);
    ASSERT_EQ(AssociationsText(), "TXT|Text|E.EXE|6;");
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    std::filesystem::rename(dir_.path("START"), dir_.path("MOVED"));
    dir_.createSymlink("START/DORVANT.INI", dir_.path("victim"));

    // The switches kept beside the associations go the same way.
    EXPECT_TRUE(SaveProfileSwitch(nullptr, PROFILE_DELETETOTRASH, true));
    EXPECT_TRUE(LoadProfileSwitch(PROFILE_DELETETOTRASH));
    Associations.Add(FILEASSOCIATION("ZIP", "Archive", "U.EXE", 6));
    ASSERT_TRUE(SaveAssociations(nullptr));
    EXPECT_EQ(dir_.read("victim"), "root only\n");
    EXPECT_EQ(dir_.read("MOVED/DORVANT.INI"), mine + "Type2=ZIP,Archive,U.EXE,6\n\n[options]\nDeleteToTrash=1\n");
}

// The user's own profile grown past the limit is named too, and kept: a
// run that adds nothing leaves it alone, one that adds an association says
// it cannot save.
TEST_F(AssocStore, AUsersProfileTooLargeToReadIsNamedAndKept)
{
    WriteFile(UserProfile(), "[filetypes]\nType1=TXT,Text,E.EXE,6\n");
    ASSERT_EQ(::truncate(UserProfile().c_str(), off_t(MAX_PROFILE_BYTES + 1)), 0);
    const std::string before = ReadFile(UserProfile());
    for (bool add : {false, true}) {
        SCOPED_TRACE(add ? "an association added" : "nothing added");
        {
            ScriptedBoxes boxes;
            boxes.expect("Profile Ignored", MBID_OK);
            EXPECT_EQ(LoadAssociations(nullptr), 0);
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text,
                      "The profile '" + UserProfile() + "' was ignored because it is larger than 4 MiB.");
        }
        if (add)
            Associations.Add(FILEASSOCIATION("ZIP", "Archive", "U.EXE", 6));
        ScriptedBoxes boxes;
        if (add)
            boxes.expect("Can't Save File", MBID_OK);
        EXPECT_EQ(SaveAssociations(nullptr), !add);
        EXPECT_TRUE(ReadFile(UserProfile()) == before);
    }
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
    std::filesystem::create_directories(UserProfile());
    ScriptedBoxes boxes;  // no box expected
    EXPECT_EQ(LoadAssociations(nullptr), 0);
    EXPECT_TRUE(Associations.empty());
}

}  // namespace
