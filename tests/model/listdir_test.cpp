#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/entryorder.h"
#include "model/listdir.h"
#include "platform/filesys/dosfile.h"
#include "tests/model/setattr.h"
#include "tests/support/testdir.h"

namespace {

std::vector<std::string> Names(const FILEENTRYLIST& list)
{
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back(e->name);
    return out;
}

class ListDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* d : {"SUB", "Tools.exe", ".git", "HIDDIR", "SYSDIR"})
            dir.createDir(d);
        for (const char* f : {"a.txt", "B.TXT", "prog.exe", "README", ".profile", "hid.txt",
                              "sys.txt", "ro.txt", "arch.txt", "SUB/inner.txt"})
            dir.createFile(f, "x");
        if (!AddAttributes("C:\\HIDDIR", FILE_HIDDEN) || !AddAttributes("C:\\SYSDIR", FILE_SYSTEM)
            || !AddAttributes("C:\\hid.txt", FILE_HIDDEN) || !AddAttributes("C:\\sys.txt", FILE_SYSTEM)
            || !AddAttributes("C:\\arch.txt", FILE_ARCHIVED) || !AddAttributes("C:\\ro.txt", FILE_READONLY))
            GTEST_SKIP() << "the temporary file system keeps no user extended attributes";
    }

    TestDir dir;
};

TEST_F(ListDirectoryTest, HiddenSystemDotNamesAndMask)
{
    struct CASE {
        const char* mask;
        bool hiddenSystem;
        std::vector<std::string> expected;
    };
    // ".git" is never listed; ".profile" is hidden by its leading dot. The
    // mask never filters directories.
    const CASE cases[] = {
        {"*.*", false,
         {"SUB", "Tools.exe", "a.txt", "arch.txt", "B.TXT", "prog.exe", "README", "ro.txt"}},
        {"*.*", true,
         {"HIDDIR", "SUB", "SYSDIR", "Tools.exe", ".profile", "a.txt", "arch.txt", "B.TXT",
          "hid.txt", "prog.exe", "README", "ro.txt", "sys.txt"}},
        {"*.txt", false, {"SUB", "Tools.exe", "a.txt", "arch.txt", "B.TXT", "ro.txt"}},
        {"*.EXE", true, {"HIDDIR", "SUB", "SYSDIR", "Tools.exe", "prog.exe"}},
        {"NOTHING", false, {"SUB", "Tools.exe"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + (c.hiddenSystem ? " with hidden" : ""));
        const FILEENTRYLIST list = ListDirectory("C:", c.mask, c.hiddenSystem, SORT_NAME);
        EXPECT_EQ(Names(list), c.expected);
    }

    struct RECORD {
        const char* name;
        LONG kind;
        const char* extension;
        ULONG attributes;  // the bits that must be set
    };
    const RECORD records[] = {
        {"Tools.exe", KIND_DIRECTORY, "exe", FILE_DIRECTORY},
        {"HIDDIR", KIND_DIRECTORY, "", FILE_DIRECTORY | FILE_HIDDEN},
        {"prog.exe", KIND_EXE, "exe", 0},
        {".profile", KIND_OTHER, "profile", FILE_HIDDEN},
        {"ro.txt", KIND_OTHER, "txt", FILE_READONLY},
        {"sys.txt", KIND_OTHER, "txt", FILE_SYSTEM},
    };
    const FILEENTRYLIST list = ListDirectory("C:", "*.*", true, SORT_NAME);
    for (const RECORD& r : records) {
        SCOPED_TRACE(r.name);
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->name == r.name; });
        ASSERT_NE(it, list.end());
        EXPECT_EQ((*it)->kind, r.kind);
        EXPECT_EQ((*it)->extension, r.extension);
        EXPECT_EQ((*it)->attributes & r.attributes, r.attributes);
    }
}

TEST_F(ListDirectoryTest, PathsKeysAndUnreadableDirectories)
{
    dir.createFile("SUB/big.dat", std::string(3000, 'b'));
    dir.createFile("SUB/mid.dat", std::string(200, 'm'));
    dir.createSymlink("SUB/alink", "../Tools.exe");

    FILEENTRYLIST list = ListDirectory("C:\\SUB", "*.*", false, SORT_SIZE);
    EXPECT_EQ(CompareKey(), SORT_SIZE);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"alink", "big.dat", "mid.dat", "inner.txt"}));
    EXPECT_EQ(list[0]->kind, KIND_DIRECTORY);
    EXPECT_TRUE(list[0]->isLink);
    EXPECT_EQ(list[1]->size, 3000u);

    // Case does not matter in the path, as on OS/2.
    EXPECT_EQ(Names(ListDirectory("c:\\sub", "*.DAT", false, SORT_NAME)),
              (std::vector<std::string>{"alink", "big.dat", "mid.dat"}));

    EXPECT_TRUE(ListDirectory("C:\\NOPE", "*.*", true, SORT_NAME).empty());
    EXPECT_TRUE(ListDirectory("C:\\a.txt", "*.*", true, SORT_NAME).empty());
    EXPECT_TRUE(ListDirectory("Q:", "*.*", true, SORT_NAME).empty());
    SetCompareKey(SORT_NAME);
}

}  // namespace
