// The profile services over a text INI file, on real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/filesys/doswrite.h"
#include "platform/filesys/faultinject.h"
#include "platform/profile/prf.h"
#include "tests/support/testdir.h"

namespace {

// Checks the profile services by opening small INI files, editing them through the handle and
// comparing the exact bytes on disk after the close. Edits stay in memory until PrfCloseProfile,
// which makes the close the step that can fail, create directories, remove an emptied file or
// clear away old temporaries. Most tests therefore go through open, write, close and read, and
// open again where a second round has to start from what was saved. The later tests also set file
// modes, sizes and process limits to see what a save does when it is refused or killed.
std::string Query(HINI hini, const char* app, const char* key, ULONG size = 1024, ULONG* pLength = nullptr)
{
    // The buffer is one byte larger than the size passed on and filled with '#', so a result
    // without its terminator would not compare equal.
    std::vector<char> buffer(size + 1, '#');
    ULONG n = PrfQueryProfileString(hini, app, key, "(none)", buffer.data(), size);
    if (pLength)
        *pLength = n;
    // A length of 0 gives "(nothing)", which differs from the default "(none)", so a test can tell
    // an empty answer from a missing key.
    return n ? std::string(buffer.data()) : std::string("(nothing)");
}

TEST(Profile, WritesWholeFileAndReadsItBack)
{
    TestDir dir;
    // There is no such file yet: a missing profile opens as an empty one.
    HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,Text,E.EXE,6"));
    EXPECT_TRUE(PrfWriteProfileString(hini, "other", "k", "a=b"));
    // Written after [other] was begun, yet it has to join Type1 under [filetypes] in the saved
    // text.
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type2", "ZIP,Archive,U.EXE,6"));
    EXPECT_FALSE(dir.exists("DORVANT.INI")) << "nothing reaches the disk before the close";
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("DORVANT.INI"),
              "[filetypes]\nType1=TXT,Text,E.EXE,6\nType2=ZIP,Archive,U.EXE,6\n\n[other]\nk=a=b\n");

    // The path in lower case has to find the file saved under the name in capitals.
    hini = PrfOpenProfile(nullptr, "c:\\dorvant.ini");
    ASSERT_NE(hini, nullptr);
    ULONG length = 0;
    EXPECT_EQ(Query(hini, "filetypes", "Type2", 1024, &length), "ZIP,Archive,U.EXE,6");
    // The value has 19 characters, and the terminator makes 20.
    EXPECT_EQ(length, 20u) << "the length counts the terminator";
    // Five bytes hold four characters and the terminator, and the length returned is that of the
    // cut result, not of the whole value.
    EXPECT_EQ(Query(hini, "filetypes", "Type1", 5, &length), "TXT,");
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(Query(hini, "filetypes", "Type3"), "(none)");
    EXPECT_EQ(Query(hini, "FILETYPES", "Type1"), "(none)") << "names are exact";
    char buf[8];
    // Without a default there is nothing to copy for a missing key, so the length is 0.
    EXPECT_EQ(PrfQueryProfileString(hini, "filetypes", "Type9", nullptr, buf, sizeof buf), 0u);
    EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST(Profile, ReadsHandEditedFiles)
{
    TestDir dir;
    // What the queries below expect of this text: spaces around application and key names are
    // dropped but those in a value are kept, a carriage return is part of the line end, the first
    // of two equal keys counts, and a second [filetypes] continues the first.
    dir.createFile("P.INI",
                   "stray=line before any application\r\n"
                   "  [ filetypes ]  \r\n"
                   " Type1 =TXT,Text,E.EXE,6\r\n"
                   "no equals sign here\r\n"
                   "Type1=second of a key: ignored\r\n"
                   "[]\n"
                   "Type2=under an empty name: ignored\n"
                   "[filetypes]\n"
                   "Type3= kept as written \n");
    HINI hini = PrfOpenProfile(nullptr, "C:\\P.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_EQ(Query(hini, "filetypes", "Type1"), "TXT,Text,E.EXE,6");
    EXPECT_EQ(Query(hini, "filetypes", "Type2"), "(none)");
    EXPECT_EQ(Query(hini, "filetypes", "Type3"), " kept as written ");
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("P.INI").substr(0, 6), "stray=") << "a profile read and not changed is not rewritten";
}

// Fault guarded: a rewrite kept only the keys, so a comment, a line before
// the first application or a second value of a key that a person wrote was
// gone after the first save.
TEST(Profile, AChangeKeepsEveryLineItDoesNotTouch)
{
    TestDir dir;
    // The line ends are mixed. A close without a change leaves them as they are, while the first
    // real rewrite turns them all into \n, as the two expected texts show.
    const std::string before =
        "; associations, kept by hand\r\n"
        "stray line\r\n"
        "  [ filetypes ]  \r\n"
        " Type1 =TXT,Text,E.EXE,6\r\n"
        "# the next one is the old viewer\n"
        "Type2=BMP,Bitmap,V.EXE,6\n"
        "Type1=second of a key\n"
        "\n"
        "[]\n"
        "k=under an empty name\n"
        "[other]\n"
        "k=v\n";
    dir.createFile("P.INI", before);
    HINI hini = PrfOpenProfile(nullptr, "C:\\P.INI");
    ASSERT_NE(hini, nullptr);
    // The carriage return after the value in the file is not part of it, so this string counts as
    // equal and no rewrite follows.
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,Text,E.EXE,6")) << "the same value";
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("P.INI"), before) << "writing a value a key already holds changes nothing";

    hini = PrfOpenProfile(nullptr, "C:\\P.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type2", "ZIP,Archive,U.EXE,6"));
    // Type3 goes below Type2 and not below the last Type1 line: a repeated key that is ignored
    // when reading does not count as the last key.
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type3", "PDF,Document,P.EXE,6"));
    // k is the only line of [other], so the heading goes with it.
    EXPECT_TRUE(PrfWriteProfileString(hini, "other", "k", nullptr));
    EXPECT_TRUE(PrfWriteProfileString(hini, "new", "n", "1"));
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("P.INI"),
              "; associations, kept by hand\n"
              "stray line\n"
              "  [ filetypes ]  \n"
              " Type1 =TXT,Text,E.EXE,6\n"
              "# the next one is the old viewer\n"
              "Type2=ZIP,Archive,U.EXE,6\n"
              "Type3=PDF,Document,P.EXE,6\n"
              "Type1=second of a key\n"
              "\n"
              "[]\n"
              "k=under an empty name\n"
              "\n"
              "[new]\n"
              "n=1\n")
        << "an application emptied of its keys goes; a new key follows the last key of its application";

    // An application that keeps a comment stays with it when its keys go. A
    // second value of a deleted key goes too: it would be read at the next
    // start, an association out of nowhere.
    dir.createFile("Q.INI", "[filetypes]\n; mine\nType1=a\nType1=b\n");
    hini = PrfOpenProfile(nullptr, "C:\\Q.INI");
    ASSERT_NE(hini, nullptr);
    // One delete takes both Type1 lines, and the comment keeps the heading in place.
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", nullptr));
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("Q.INI"), "[filetypes]\n; mine\n");
}

TEST(Profile, ListsKeyNamesAndTellsSizes)
{
    TestDir dir;
    // [filetypes] stands here in two parts. Its names are listed in file order across both, Type2,
    // x, Type10, and the repeated Type2 appears once.
    dir.createFile("P.INI", "[filetypes]\nType2=b\nx=\n[other]\nk=v\n[filetypes]\nType10=long value\nType2=dup\n");
    HINI hini = PrfOpenProfile(nullptr, "C:\\P.INI");
    ASSERT_NE(hini, nullptr);
    ULONG size = 0;
    // A null key asks about the list of key names instead of a value.
    ASSERT_TRUE(PrfQueryProfileSize(hini, "filetypes", nullptr, &size));
    // Each name ends in a zero and one more zero ends the list: 6 + 2 + 7 + 1 = 16. The length has
    // to be given because the constructor would otherwise stop at the first zero.
    const std::string names("Type2\0x\0Type10\0\0", 16);
    EXPECT_EQ(size, names.size());
    std::vector<char> buffer(size);
    EXPECT_EQ(PrfQueryProfileString(hini, "filetypes", nullptr, "", buffer.data(), size), size);
    EXPECT_EQ(std::string(buffer.data(), size), names);
    ASSERT_TRUE(PrfQueryProfileSize(hini, "filetypes", "Type10", &size));
    EXPECT_EQ(size, 11u) << "the value and its terminator";
    ASSERT_TRUE(PrfQueryProfileSize(hini, "filetypes", "x", &size));
    // A key with an empty value still has its terminator, so it gives 1, whereas the missing Type3
    // below makes the call fail.
    EXPECT_EQ(size, 1u);
    EXPECT_FALSE(PrfQueryProfileSize(hini, "filetypes", "Type3", &size));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "none", nullptr, &size));
    EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST(Profile, ALinuxPathProfileMakesItsDirectoriesForTheUserAlone)
{
    TestDir dir;
    // Neither a nor b exists yet, and a path in Linux form is the kind for which a save makes
    // them.
    const std::string path = dir.configHome() + "/a/b/P.INI";
    HINI hini = PrfOpenProfile(nullptr, path);
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_FALSE(std::filesystem::exists(dir.configHome() + "/a")) << "nothing written, nothing made";

    hini = PrfOpenProfile(nullptr, path);
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "x"));
    EXPECT_TRUE(PrfCloseProfile(hini));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[filetypes]\nType1=x\n");
    for (const char* made : {"/a", "/a/b"}) {
        struct stat st;
        ASSERT_EQ(::stat((dir.configHome() + made).c_str(), &st), 0);
        // The mask 07777 takes in the set-id and sticky bits as well, so the mode must be exactly
        // 0700 for each directory made, not just for the last.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
    }
    // A profile on a drive makes no directories: here its directory went
    // away while it was open.
    dir.createDir("NEW");
    hini = PrfOpenProfile(nullptr, "C:\\NEW\\P.INI");
    ASSERT_NE(hini, nullptr);
    std::filesystem::remove(dir.path("NEW"));
    // The write succeeds because it only changes the profile in memory; the lost directory shows
    // at the close.
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "x"));
    EXPECT_FALSE(PrfCloseProfile(hini));
    EXPECT_FALSE(dir.exists("NEW"));
}

TEST(Profile, RefusesWhatTheFileCannotHold)
{
    // A line break in a value would let a description add keys of its own.
    TestDir dir;
    HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,x\nType2=EVIL,y,z,6"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,x\r,E.EXE,6"));
    // Read back, the name would end at the first '=', giving the key Ty with the value pe1=v.
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "Ty=pe1", "v"));
    // A line that begins with this name would look like the heading of an application.
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "[x]", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "file]types", "k", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "", "k", "v"));
    // Refused writes leave the profile unchanged, so the close has nothing to save and succeeds
    // without making a file.
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_FALSE(dir.exists("DORVANT.INI"));
}

TEST(Profile, DeletesKeysApplicationsAndTheEmptiedFile)
{
    TestDir dir;
    dir.createFile("DORVANT.INI", "[filetypes]\nType1=a\nType2=b\n[other]\nk=v\n");
    HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", nullptr));
    // A null key deletes the application with all its keys; a null value, as above, deletes one
    // key.
    EXPECT_TRUE(PrfWriteProfileString(hini, "other", nullptr, nullptr));
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("DORVANT.INI"), "[filetypes]\nType2=b\n");

    hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type2", nullptr));
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_FALSE(dir.exists("DORVANT.INI")) << "a profile without applications leaves no file";

    hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "x"));
    // Ends the handle as a close does, but drops the edits made through it.
    EXPECT_TRUE(PrfDiscardProfile(hini));
    EXPECT_FALSE(dir.exists("DORVANT.INI")) << "discarded changes never reach the disk";
}

TEST(Profile, OpenFailsForWhatCannotBeRead)
{
    TestDir dir;
    dir.createDir("AS_DIR.INI");
    // Only a missing file opens as an empty profile. Something that exists but cannot be read as
    // one gives null, so that a later save cannot take its place.
    EXPECT_EQ(PrfOpenProfile(nullptr, "C:\\AS_DIR.INI"), nullptr);
    EXPECT_EQ(PrfOpenProfile(nullptr, "Q:\\DORVANT.INI"), nullptr) << "unmapped drive";
}

TEST(Profile, WritesThroughALinkIntoItsTarget)
{
    TestDir dir;
    dir.createFile("real/DORVANT.INI", "[filetypes]\nType1=old\n");
    // The target is relative, so it is resolved from the directory that holds the link.
    dir.createSymlink("DORVANT.INI", "real/DORVANT.INI");
    HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    // The save has to follow the link to the file behind it. Putting a new file in the link's
    // place would leave the old value in real/DORVANT.INI. OpenProfileAt, by contrast, refuses a
    // link.
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "new"));
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("real/DORVANT.INI"), "[filetypes]\nType1=new\n");
    struct stat st;
    ASSERT_EQ(::lstat(dir.path("DORVANT.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

// Edits in the middle of a profile, each in the place a person would put
// it, whatever was deleted or added before.
TEST(Profile, NewKeysGoWhereAPersonWouldPutThem)
{
    // One call of PrfWriteProfileString. The edits of a case go through one handle in order, so a
    // later edit sees the places the earlier ones took.
    struct EDIT {
        const char* app;
        const char* key;
        const char* value;  // nullptr deletes
    };
    struct Case {
        const char* name;
        const char* before;
        std::vector<EDIT> edits;
        const char* after;
    };
    // In the second case k goes below the comment, the last line with text; k is then the last
    // key, so l follows it. In the third, deleting k2 makes k1 the last key again, and k3 goes
    // below k1. In the fourth, z is written after [b] was made and still lands in [a].
    const Case cases[] = {
        {"after the last key, before the comment and blank line that follow it",
         "[a]\nk1=1\n; note\n\n[b]\nx=1\n", {{"a", "k2", "2"}}, "[a]\nk1=1\nk2=2\n; note\n\n[b]\nx=1\n"},
        {"without keys, after the last line with text: the blank lines before the next application stay",
         "[a]\n; only a comment\n\n\n[b]\nx=1\n", {{"a", "k", "v"}, {"a", "l", "w"}},
         "[a]\n; only a comment\nk=v\nl=w\n\n\n[b]\nx=1\n"},
        {"after the last key deleted, the key before it",
         "[a]\nk1=1\nk2=2\n; end\n", {{"a", "k2", nullptr}, {"a", "k3", "3"}}, "[a]\nk1=1\nk3=3\n; end\n"},
        {"keys of two new applications each stay with their own", "",
         {{"a", "x", "1"}, {"b", "y", "1"}, {"a", "z", "1"}}, "[a]\nx=1\nz=1\n\n[b]\ny=1\n"},
        {"a key written twice in the file: the first one changes, the second stays until the key goes",
         "[a]\nk=1\nk=2\nm=3\n", {{"a", "k", "9"}, {"a", "n", "4"}}, "[a]\nk=9\nk=2\nm=3\nn=4\n"},
        {"an application written twice takes new keys in its last part with keys",
         "[a]\nk=1\n[b]\nx=1\n[a]\n; second part\n", {{"a", "m", "2"}}, "[a]\nk=1\nm=2\n[b]\nx=1\n[a]\n; second part\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        // An empty text stands for no file at all, so the case starts from a missing profile.
        if (*c.before)
            dir.createFile("P.INI", c.before);
        HINI hini = PrfOpenProfile(nullptr, "C:\\P.INI");
        ASSERT_NE(hini, nullptr);
        for (const EDIT& e : c.edits)
            EXPECT_TRUE(PrfWriteProfileString(hini, e.app, e.key, e.value));
        EXPECT_TRUE(PrfCloseProfile(hini));
        EXPECT_EQ(dir.read("P.INI"), c.after);
    }
}

// Fault guarded: a sparse DORVANT.INI of 6 GiB (an archive can carry one)
// was read whole and ended the program with bad_alloc.
TEST(Profile, AProfileLargerThan4MiBIsRefusedUnread)
{
    TestDir dir;
    const std::string head = "[a]\nk=v\n";
    struct Case {
        const char* name;
        std::uint64_t size;
        PRFTRUST why;
    };
    // The limit itself is still accepted; the first size refused is one byte above it.
    const Case cases[] = {
        {"exactly 4 MiB", MAX_PROFILE_BYTES, PRFTRUST_OWN},
        {"one byte more", MAX_PROFILE_BYTES + 1, PRFTRUST_TOO_LARGE},
        {"6 GiB, sparse", std::uint64_t(6) << 30, PRFTRUST_TOO_LARGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.createFile("P.INI", head);
        // Stretches the file with zero bytes that need not be stored, so even 6 GiB takes hardly
        // any disk space. The two lines at the head stay in place.
        ASSERT_EQ(::truncate(dir.path("P.INI").c_str(), off_t(c.size)), 0);
        // No case expects this value, so a match below shows that OpenProfile set the reason, on
        // success too.
        PRFTRUST why = PRFTRUST_MISSING;
        HINI hini = OpenProfile("C:\\P.INI", &why);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(hini != nullptr, c.why == PRFTRUST_OWN);
        if (hini) {
            // The zero bytes that follow the last line do not disturb the keys before them.
            EXPECT_EQ(Query(hini, "a", "k"), "v");
            PrfDiscardProfile(hini);
        }
    }
    // A FIFO is turned away without waiting for a writer.
    ASSERT_EQ(::mkfifo(dir.path("F.INI").c_str(), 0600), 0);
    PRFTRUST why = PRFTRUST_OWN;
    // A plain open of a FIFO for reading waits until someone opens it for writing, and nobody does
    // here, so a wrong open would hang the test.
    EXPECT_EQ(OpenProfile("C:\\F.INI", &why), nullptr);
    EXPECT_EQ(why, PRFTRUST_NOT_FILE);
}

TEST(Profile, ARewriteKeepsTheModeAndAReadOnlyProfileStays)
{
    TestDir dir;
    // The mask can only be read by setting another, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct Case {
        const char* name;
        // The mode the file is given before the profile is opened.
        std::optional<mode_t> before;  // none: no file yet
        bool emptied;                  // the last key goes, so the file would be removed
        // What the close is to report; if false, the old text must still be in the file.
        bool saved;
        mode_t after;
    };
    // For the new file, a mask of 022 gives 0666 & ~022 = 0644.
    const Case cases[] = {
        {"a private profile stays private", 0600, false, true, 0600},
        {"a shared one stays shared", 0644, false, true, 0644},
        {"a new one is made as any new file", std::nullopt, false, true, 0666 & ~mask},
        {"a read-only one is not replaced", 0444, false, false, 0444},
        {"nor removed", 0444, true, false, 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(dir.path("P.INI").c_str());
        const std::string old = "[a]\nk=old\n";
        if (c.before) {
            dir.createFile("P.INI", old);
            ASSERT_EQ(::chmod(dir.path("P.INI").c_str(), *c.before), 0);
        }
        HINI hini = PrfOpenProfile(nullptr, "C:\\P.INI");
        ASSERT_NE(hini, nullptr);
        // k is the only key, so deleting it empties the profile, and the save then has to remove
        // the file instead of writing it.
        EXPECT_TRUE(PrfWriteProfileString(hini, "a", "k", c.emptied ? nullptr : "new"));
        // Renaming over a file or unlinking it asks for write permission on the directory, not on
        // the file, so mode 0444 alone would not stop either. The save has to heed the mode
        // itself.
        EXPECT_EQ(bool(PrfCloseProfile(hini)), c.saved);
        struct stat st;
        ASSERT_EQ(::stat(dir.path("P.INI").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        EXPECT_EQ(dir.read("P.INI"), c.saved ? "[a]\nk=new\n" : old);
        ::chmod(dir.path("P.INI").c_str(), 0644);
    }
}

// The id of a process that has ended and been reaped.
pid_t GonePid()
{
    // Until waitpid has collected it, an ended child still occupies its id and would count as
    // existing.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Fault guarded: a profile save killed part-way left ".DORVANT.INI.new<pid>-0"
// beside the profile for good.
TEST(Profile, AKilledSaveLeavesTheOldProfileAndTheNextSaveTakesWhatItLeft)
{
    const struct {
        const char* what;
        // Handed to DosInjectNewFileFallbacks in the child; 0 leaves the save to its usual way.
        int fallbacks;
    } ways[] = {
        {"an unnamed file: nothing is left", 0},
        {"no unnamed files: a named one is left, with the dead process's id", COPY_NO_UNNAMED_FILE},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        TestDir dir;
        const std::string old = "[filetypes]\nType1=TXT,Text,E.EXE,6\n";
        dir.createFile("DORVANT.INI", old);
        // The save runs in a child so that the signal ends only that process. The child leaves
        // through _exit, which skips the destructors and exit handlers it shares with the test
        // program.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The file may grow to 4 KiB; the next byte kills the process,
            // in the middle of writing, as a kill from outside would.
            const struct rlimit small = {4096, 4096}, noCore = {0, 0};
            HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
            // Far more than the 4096 bytes allowed, so the limit is met while the new file is
            // being written. The value is put into the profile before the limit is set, and
            // nothing is on disk yet.
            const std::string big(100000, 'x');
            if (!hini || !PrfWriteProfileString(hini, "filetypes", "Type2", big.c_str()))
                ::_exit(10);
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::signal(SIGXFSZ, SIG_DFL);
            // Set in the child alone, so the parent's save further down goes the usual way.
            DosInjectNewFileFallbacks(way.fallbacks);
            ::setrlimit(RLIMIT_FSIZE, &small);
            // Not expected to return. Exit code 11 would mean the save outlived the limit and 10
            // that it never began; either fails the signal check in the parent.
            PrfCloseProfile(hini);
            ::_exit(11);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not killed part-way";
        // The new text was being written to another file, so the profile itself is untouched by
        // the kill.
        EXPECT_EQ(dir.read("DORVANT.INI"), old);
        const std::vector<std::string> left = Listing(dir.root());
        if (way.fallbacks == 0) {
            EXPECT_EQ(left, std::vector<std::string>{"DORVANT.INI"});
        } else {
            ASSERT_EQ(left.size(), 2u);
            // The temporary's name begins with '.', which sorts before 'D', so it comes first in
            // the listing.
            EXPECT_NE(left[0].find(std::to_string(child)), std::string::npos) << left[0];
        }

        HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
        ASSERT_NE(hini, nullptr);
        EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type2", "ZIP,Archive,U.EXE,6"));
        // The child has been reaped by now, so its id names no running process and this save may
        // take away the file it left.
        EXPECT_TRUE(PrfCloseProfile(hini));
        EXPECT_EQ(Listing(dir.root()), std::vector<std::string>{"DORVANT.INI"});
    }
}

// Only what this program left, for a process that is gone, goes.
TEST(Profile, ASaveRemovesOnlyStaleTemporariesOfGoneProcesses)
{
    TestDir dir;
    const std::string dead = std::to_string(GonePid());
    const std::string alive = std::to_string(::getpid());
    // Two forms of name are recognized: one carries the profile's name, the other only the
    // program's. Both hold the id of the process that made them.
    const std::vector<std::string> removed = {
        ".DORVANT.INI.new" + dead + "-0",
        ".dorvant-new-" + dead + "-3-65f0a1b2",
    };
    // Each name differs from a removable one in a single point, so a looser match would delete one
    // of them and fail the comparison at the end.
    const std::vector<std::string> kept = {
        ".DORVANT.INI.new" + alive + "-0",        // its process still runs
        ".DORVANT.INI.new" + dead + "-x",         // not the form
        ".OTHER.INI.new" + dead + "-0",           // not this profile's
        ".DORVANT.INI.new" + dead + "-1.keep",    // not the form
    };
    for (const std::string& name : removed)
        dir.createFile(name, "partial");
    for (const std::string& name : kept)
        dir.createFile(name, "partial");
    // The name has the right form and a dead process's id; only the kind of entry protects it, and
    // the same goes for the link below.
    dir.createDir(".DORVANT.INI.new" + dead + "-2");                 // no regular file
    dir.createSymlink(".DORVANT.INI.new" + dead + "-3", "DORVANT.INI");  // a link
    std::vector<std::string> expected = kept;
    expected.push_back(".DORVANT.INI.new" + dead + "-2");
    expected.push_back(".DORVANT.INI.new" + dead + "-3");
    // Giving a file to another user takes root, so this case is added only then.
    if (::geteuid() == 0) {
        const std::string others = ".DORVANT.INI.new" + dead + "-4";
        dir.createFile(others, "partial");
        ASSERT_EQ(::chown(dir.path(others).c_str(), 65534, 65534), 0);
        expected.push_back(others);  // another user's file
    }
    // The save below creates the profile itself, so it belongs in the listing.
    expected.push_back("DORVANT.INI");
    // The lists are compared element by element, so the expected names need the same order as the
    // listing.
    std::sort(expected.begin(), expected.end());

    HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    // The clearing away is part of a save, and a close without a change saves nothing, so a key
    // has to be written.
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,Text,E.EXE,6"));
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(Listing(dir.root()), expected);
}

}  // namespace
