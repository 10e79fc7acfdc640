// The private place where another program writes a dropped item: the file
// moves into the directory only on the terms the user agreed to, the path
// the program is told stops leading there once the place is moved, and
// nothing of the place stays.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/staging.h"
#include "tests/support/testdir.h"

namespace {

using Names = std::vector<std::string>;

std::string LinuxOf(const std::string& os2Path)
{
    std::string linux;
    EXPECT_EQ(NO_ERROR, DosToLinuxPath(os2Path, &linux)) << os2Path;
    return linux;
}

TEST(StagingDir, WhatWasWrittenMovesInOnlyOnTheAgreedTerms)
{
    TestDir dir;
    dir.createFile("OUTSIDE", "outside");
    const struct {
        const char* written;   // "", "file", "dir", "link"
        const char* existing;  // "", "file", "read-only", "dir", "link"
        bool fReplace;
        APIRET rc;
        const char* content;  // of D/ITEM afterwards; nullptr: no regular file
    } cases[] = {
        {"file", "", false, NO_ERROR, "new"},
        {"file", "file", false, ERROR_ACCESS_DENIED, "old"},
        {"file", "file", true, NO_ERROR, "new"},
        {"file", "read-only", true, ERROR_ACCESS_DENIED, "old"},
        {"file", "link", true, ERROR_ACCESS_DENIED, nullptr},
        {"file", "dir", true, ERROR_ACCESS_DENIED, nullptr},
        {"dir", "", false, NO_ERROR, nullptr},
        {"dir", "file", true, ERROR_ACCESS_DENIED, "old"},
        {"link", "", false, ERROR_FILE_NOT_FOUND, nullptr},
        {"", "", false, ERROR_FILE_NOT_FOUND, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.written << " onto " << c.existing << (c.fReplace ? ", replace" : ""));
        std::filesystem::remove_all(dir.path("D"));
        dir.createDir("D");
        const std::string existing = c.existing;
        if (existing == "file" || existing == "read-only")
            dir.createFile("D/ITEM", "old");
        if (existing == "read-only")
            ::chmod(dir.path("D/ITEM").c_str(), 0444);
        if (existing == "dir")
            dir.createDir("D/ITEM");
        if (existing == "link")
            dir.createSymlink("D/ITEM", dir.path("OUTSIDE"));
        {
            STAGINGDIR staging;
            ASSERT_EQ(NO_ERROR, staging.Make("C:\\D"));
            ASSERT_TRUE(staging.StillLeadsHere());
            const std::string place = LinuxOf(staging.Os2Path());
            const std::string written = c.written;
            if (written == "file")
                std::ofstream(place + "/ITEM") << "new";
            if (written == "dir")
                std::filesystem::create_directory(place + "/ITEM");
            if (written == "link")
                std::filesystem::create_symlink(dir.path("OUTSIDE"), place + "/ITEM");
            EXPECT_EQ(c.rc, staging.Place("ITEM", c.fReplace));
        }
        if (c.content) {
            EXPECT_EQ(c.content, dir.read("D/ITEM"));
        }
        if (existing.empty() && std::string(c.written) == "dir") {
            EXPECT_TRUE(std::filesystem::is_directory(dir.path("D/ITEM")));
        }
        EXPECT_EQ("outside", dir.read("OUTSIDE"));
        EXPECT_EQ(existing.empty() && c.rc != NO_ERROR ? Names{} : Names{"ITEM"}, Listing(dir.path("D")));
    }
}

TEST(StagingDir, MovedAsideItLeadsNowhereAndNothingOfItStays)
{
    TestDir dir;
    dir.createDir("D");
    dir.createDir("ELSEWHERE");
    std::string outerName;
    {
        STAGINGDIR staging;
        ASSERT_EQ(NO_ERROR, staging.Make("C:\\D"));
        const std::string inner = LinuxOf(staging.Os2Path());
        // What the other program leaves besides the item goes with the place.
        std::filesystem::create_directories(inner + "/extra/deeper");
        std::ofstream(inner + "/extra/deeper/f") << "f";
        std::filesystem::create_symlink(dir.path("ELSEWHERE"), inner + "/extra/link");

        // Another user renames the outer directory and puts a link there.
        const std::string outer = inner.substr(0, inner.rfind('/'));
        outerName = outer.substr(outer.rfind('/') + 1);
        ASSERT_EQ(0, std::rename(outer.c_str(), dir.path("D/aside").c_str()));
        ASSERT_EQ(0, ::symlink(dir.path("ELSEWHERE").c_str(), outer.c_str()));
        EXPECT_FALSE(staging.StillLeadsHere());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("D/" + outerName)));  // not theirs to remove
    EXPECT_EQ(Names{}, Listing(dir.path("D/aside")));
    EXPECT_EQ(Names{}, Listing(dir.path("ELSEWHERE")));
}

}  // namespace
