#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
    // ".git" and ".profile" are hidden by their leading dot, and listed with
    // the hidden entries. The system bit alone hides nothing. The mask never
    // filters directories.
    const CASE cases[] = {
        {"*.*", false,
         {"SUB", "SYSDIR", "Tools.exe", "a.txt", "arch.txt", "B.TXT", "prog.exe", "README", "ro.txt", "sys.txt"}},
        {"*.*", true,
         {".git", "HIDDIR", "SUB", "SYSDIR", "Tools.exe", ".profile", "a.txt", "arch.txt", "B.TXT",
          "hid.txt", "prog.exe", "README", "ro.txt", "sys.txt"}},
        {"*.txt", false, {"SUB", "SYSDIR", "Tools.exe", "a.txt", "arch.txt", "B.TXT", "ro.txt", "sys.txt"}},
        {"*.EXE", true, {".git", "HIDDIR", "SUB", "SYSDIR", "Tools.exe", "prog.exe"}},
        {"NOTHING", false, {"SUB", "SYSDIR", "Tools.exe"}},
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

// The file rows point at the records of their list while it grows by
// blocks and while the pane takes the list over: a record that moved (a list
// kept as one growing array) would leave every row before it dangling.
TEST(FileEntryList, RecordsStayWhereTheyWereMadeAsTheListGrowsAndMoves)
{
    FILEENTRYLIST list;
    std::vector<FILEENTRY*> made;
    for (int i = 0; i < 10000; ++i) {
        FILEENTRY entry;
        entry.name = "a name long enough for the heap " + std::to_string(i);
        entry.size = ULONGLONG(i);
        made.push_back(list.Add(std::move(entry)));
    }
    std::vector<FILEENTRYLIST> kept;
    kept.push_back(std::move(list));
    kept.emplace_back();  // the vector of lists grows and moves them
    const FILEENTRYLIST& held = kept.front();
    ASSERT_EQ(held.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_EQ(held[i], made[i]);
        ASSERT_EQ(made[i]->size, ULONGLONG(i));
        ASSERT_EQ(made[i]->name, "a name long enough for the heap " + std::to_string(i));
    }
}

// A large directory is read and filled a batch of entries at a time (8,192
// of them: 20,000 entries take three). Every entry must come once, with its
// own record, and the order must still be that of the two passes:
// directories first, each group by the key, ties in the directory's order.
TEST(ListDirectoryLarge, EntriesOfEveryBatchComeOnceInTheOrderOfThePasses)
{
    TestDir dir;
    constexpr int kCount = 20000;
    const char* const kExtensions[] = {".txt", ".EXE", "", ".c", ".Txt"};
    for (int i = 0; i < kCount; ++i) {
        if (i % 500 == 499)
            dir.createDir("dir" + std::to_string(i) + kExtensions[i % 5]);
        else
            dir.createFile("f" + std::to_string(i) + kExtensions[i % 5], std::string(std::size_t(i % 3), 'x'));
    }

    // The expected order, made another way: the directory's order, sorted
    // stably by group and folded extension.
    struct EXPECTED {
        std::string name;
        bool isDirectory;
        std::string extension;
    };
    std::vector<EXPECTED> expected;
    for (const auto& e : std::filesystem::directory_iterator(dir.root())) {
        const std::string name = e.path().filename().string();
        const std::size_t dot = name.find('.');
        std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
        for (char& c : extension)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        expected.push_back({name, e.is_directory(), extension});
    }
    std::stable_sort(expected.begin(), expected.end(), [](const EXPECTED& a, const EXPECTED& b) {
        if (a.isDirectory != b.isDirectory)
            return a.isDirectory;
        return a.extension < b.extension;
    });

    const FILEENTRYLIST list = ListDirectory("C:", "*.*", false, SORT_TYPE);
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        ASSERT_EQ(list[k]->name, expected[k].name) << "at " << k;
        const int i = std::stoi(list[k]->name.substr(expected[k].isDirectory ? 3 : 1));
        ASSERT_EQ(list[k]->kind == KIND_DIRECTORY, expected[k].isDirectory) << list[k]->name;
        if (!expected[k].isDirectory) {
            ASSERT_EQ(list[k]->size, ULONGLONG(i % 3)) << list[k]->name;
        }
    }
    SetCompareKey(SORT_NAME);
}

}  // namespace
