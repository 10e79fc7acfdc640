// The profile services over a text INI file, on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/profile/prf.h"
#include "tests/support/testdir.h"

namespace {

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
    HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,Text,E.EXE,6"));
    EXPECT_TRUE(PrfWriteProfileString(hini, "other", "k", "a=b"));
    EXPECT_TRUE(PrfWriteProfileString(hini, "filetypes", "Type2", "ZIP,Archive,U.EXE,6"));
    EXPECT_FALSE(dir.exists("DORVANT.INI")) << "nothing reaches the disk before the close";
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(dir.read("DORVANT.INI"),
              "[filetypes]\nType1=TXT,Text,E.EXE,6\nType2=ZIP,Archive,U.EXE,6\n\n[other]\nk=a=b\n");

    hini = PrfOpenProfile(nullptr, "c:\\dorvant.ini");
    ASSERT_NE(hini, nullptr);
    ULONG length = 0;
    EXPECT_EQ(Query(hini, "filetypes", "Type2", 1024, &length), "ZIP,Archive,U.EXE,6");
    EXPECT_EQ(length, 20u) << "the length counts the terminator";
    EXPECT_EQ(Query(hini, "filetypes", "Type1", 5, &length), "TXT,");
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(Query(hini, "filetypes", "Type3"), "(none)");
    EXPECT_EQ(Query(hini, "FILETYPES", "Type1"), "(none)") << "names are exact";
    char buf[8];
    EXPECT_EQ(PrfQueryProfileString(hini, "filetypes", "Type9", nullptr, buf, sizeof buf), 0u);
    EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST(Profile, ReadsHandEditedFiles)
{
    TestDir dir;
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

TEST(Profile, RefusesWhatTheFileCannotHold)
{
    // A line break in a value would let a description add keys of its own.
    TestDir dir;
    HINI hini = PrfOpenProfile(nullptr, "C:\\DORVANT.INI");
    ASSERT_NE(hini, nullptr);
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,x\nType2=EVIL,y,z,6"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "Type1", "TXT,x\r,E.EXE,6"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "Ty=pe1", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "[x]", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "filetypes", "", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "file]types", "k", "v"));
    EXPECT_FALSE(PrfWriteProfileString(hini, "", "k", "v"));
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
    EXPECT_TRUE(PrfDiscardProfile(hini));
    EXPECT_FALSE(dir.exists("DORVANT.INI")) << "discarded changes never reach the disk";
}

TEST(Profile, OpenFailsForWhatCannotBeRead)
{
    TestDir dir;
    dir.createDir("AS_DIR.INI");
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
    ASSERT_EQ(::lstat(dir.path("DORVANT.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

}  // namespace
