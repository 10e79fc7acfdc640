// The profile services over a text INI file, on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/profile/prf.h"
#include "tests/support/testdir.h"

namespace {

// Runs the profile calls against real files in a TestDir: a test opens a handle, writes or queries
// through it, ends it with a close or a discard, and then compares the file's bytes. Changes stay
// with the handle until PrfCloseProfile, so checks of saved content come after the close. Query is
// the shared reader: its default "(none)" marks a missing key, and a returned length of 0 becomes
// "(nothing)". The '#' fill keeps bytes the call did not write from passing for a terminator.
std::string Query(HINI hini, const char* app, const char* key, ULONG size = 1024, ULONG* pLength = nullptr)
{
    std::vector<char> buffer(size + 1, '#');
    ULONG n = PrfQueryProfileString(hini, app, key, "(none)", buffer.data(), size);
    if (pLength)
        *pLength = n;
    return n ? std::string(buffer.data()) : std::string("(nothing)");
}

TEST(Profile, WritesWholeFileAndReadsItBack)
{
    TestDir dir;
    // C: leads to the test directory, so this is the file that dir.read("DORVANT.INI") sees. It
    // does not exist yet: opening a missing profile succeeds and gives an empty one.
    HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,Text,E.EXE,6"));
    // A value may hold '='; a key may not, because the first '=' on a line ends the key.
    EXPECT_TRUE(PrfWriteProfileString(hini, "other", "k", "a=b"));
    // Written after "other", yet expected beside Type1: a key joins its application's lines, not
    // the end of the file.
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type2", "ZIP,Archive,U.EXE,6"));
    EXPECT_FALSE(dir.exists("DORVANT.INI")) << "nothing reaches the disk before the close";
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("DORVANT.INI"),
              "[filetypes]\nType1=TXT,Text,E.EXE,6\nType2=ZIP,Archive,U.EXE,6\n\n[other]\nk=a=b\n");

    // The lower-case path finds the same file, while application names inside it are matched by
    // exact case.
    hini = PrfOpenProfile(nullptr, "c:\\dorvant.ini");
    ASSERT_NE(hini, nullptr);
    ULONG length = 0;
    EXPECT_EQ(Query(hini, "filetypes", "Type2", 1024, &length), "ZIP,Archive,U.EXE,6");
    EXPECT_EQ(length, 20u) << "the length counts the terminator";
    // Five bytes hold four characters and the terminator, so the value is cut to "TXT,". The
    // length returned is what was stored, 5, not the 20 or so the full value would need.
    EXPECT_EQ(Query(hini, "filetypes", "Type1", 5, &length), "TXT,");
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(Query(hini, "filetypes", "Type3"), "(none)");
    EXPECT_EQ(Query(hini, "FILETYPES", "Type1"), "(none)") << "names are exact";
    char buf[8];
    // With no default to fall back on, a missing key returns 0; Query can't show this because it
    // passes "(none)".
    EXPECT_EQ(PrfQueryProfileString(hini, "filetypes", "Type9", nullptr, buf, sizeof buf), 0u);
    EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST(Profile, ReadsHandEditedFiles)
{
    TestDir dir;
    // Blanks around an application name and a key are dropped and so is the carriage return, but
    // blanks after '=' belong to the value. The two [filetypes] blocks are read as one
    // application, and the first value of a repeated key wins.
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
    // "[]" ends the application before it, so Type2 does not fall into filetypes.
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
    // The mix of "\r\n" and "\n" is deliberate: a rewrite puts out "\n" alone, so even a save that
    // alters no text would show in the comparison.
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
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,Text,E.EXE,6")) << "the same value";
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("P.INI"), before) << "writing a value a key already holds changes nothing";

    hini = PrfOpenProfile(nullptr, "C:\\P.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type2", "ZIP,Archive,U.EXE,6"));
    // Type3 lands after Type2 and before the second Type1 line, since an ignored duplicate does
    // not count as the last key.
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type3", "PDF,Document,P.EXE,6"));
    // This is the only key of [other], so its header line goes as well.
    EXPECT_TRUE(PrfWriteProfileString(hini, "other", "k", nullptr));
    EXPECT_TRUE(PrfWriteProfileString(hini, "new", "n", "1"));
    EXPECT_TRUE(PrfCloseProfile(hini));
    // Untouched lines keep their text and indentation, but each line now ends in "\n".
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
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", nullptr));
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("Q.INI"), "[filetypes]\n; mine\n");
}

TEST(Profile, ListsKeyNamesAndTellsSizes)
{
    TestDir dir;
    dir.createFile("P.INI", "[filetypes]\nType2=b\nx=\n[other]\nk=v\n[filetypes]\nType10=long value\nType2=dup\n");
    HINI hini = PrfOpenProfile(nullptr, "C:\\P.INI");
    ASSERT_NE(hini, nullptr);
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(hini, "filetypes", nullptr, &size));
    // The list has each name once, in order of first appearance across both blocks, each with a
    // terminator, and one more terminator at the end: 6 + 2 + 7 + 1 = 16. The length must be
    // passed, or the string would stop at the first zero byte.
    const std::string names("Type2\0x\0Type10\0\0", 16);
    EXPECT_EQ(size, names.size());
    // The buffer has exactly the size reported, so the query must fit the list without a spare
    // byte.
    std::vector<char> buffer(size);
    EXPECT_EQ(PrfQueryProfileString(hini, "filetypes", nullptr, "", buffer.data(), size), size);
    EXPECT_EQ(std::string(buffer.data(), size), names);
    ASSERT_TRUE(PrfQueryProfileSize(hini, "filetypes", "Type10", &size));
    EXPECT_EQ(size, 11u) << "the value and its terminator";
    // An empty value still has its terminator, size 1, which tells a key that is present from a
    // missing one, where the call returns false.
    ASSERT_TRUE(PrfQueryProfileSize(hini, "filetypes", "x", &size));
    EXPECT_EQ(size, 1u);
    EXPECT_FALSE(PrfQueryProfileSize(hini, "filetypes", "Type3", &size));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "none", nullptr, &size));
    EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST(Profile, ALinuxPathProfileMakesItsDirectoriesForTheUserAlone)
{
    TestDir dir;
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
        // The 07777 mask also covers the setuid, setgid and sticky bits, so the mode must be
        // exactly 0700.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
    }
    // A profile on a drive makes no directories: here its directory went
    // away while it was open.
    dir.createDir("NEW");
    hini = PrfOpenProfile(nullptr, "C:\\NEW\\P.INI");
    ASSERT_NE(hini, nullptr);
    // The order matters: the directory exists at the open and is gone by the close. The write
    // still succeeds because it only changes the open profile; the failure appears in the result
    // of PrfCloseProfile.
    std::filesystem::remove(dir.path("NEW"));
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
    // Put into the file as it is, this would become two lines, the second read as a key Type2.
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,x\nType2=EVIL,y,z,6"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,x\r,E.EXE,6"));
    // This would read back as key "Ty" with the value "pe1=v".
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "Ty=pe1", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "[x]", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "file]types", "k", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "", "k", "v"));
    // Refused writes leave nothing to save, so the close succeeds and makes no file.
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
    // A null key deletes the whole application with its keys; a null value deletes just the one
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
    // Discarding ends the handle in place of a close. The file was already removed by the close
    // above, so its absence shows that the write was dropped.
    EXPECT_TRUE(PrfDiscardProfile(hini));
    EXPECT_FALSE(dir.exists("DORVANT.INI")) << "discarded changes never reach the disk";
}

TEST(Profile, OpenFailsForWhatCannotBeRead)
{
    TestDir dir;
    dir.createDir("AS_DIR.INI");
    // Unlike a missing file, which opens as an empty profile, a directory under that name makes
    // the open fail.
    EXPECT_EQ(PrfOpenProfile(nullptr, "C:\\AS_DIR.INI"), nullptr);
    EXPECT_EQ(PrfOpenProfile(nullptr, "Q:\\DORVANT.INI"), nullptr) << "unmapped drive";
}

TEST(Profile, WritesThroughALinkIntoItsTarget)
{
    TestDir dir;
    dir.createFile("real/DORVANT.INI", "[filetypes]\nType1=old\n");
    dir.createSymlink("DORVANT.INI", "real/DORVANT.INI");
    HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "new"));
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("real/DORVANT.INI"), "[filetypes]\nType1=new\n");
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report a regular file. A save that
    // replaced the name C:\DORVANT.INI would leave a plain file here and the old text in the
    // target.
    ASSERT_EQ(::lstat(dir.path("DORVANT.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

}  // namespace
