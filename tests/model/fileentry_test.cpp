/*
 * Feeds MakeFileEntry a table of directory search results and checks the kind, image and extension
 * it draws from the name, and that size, attributes, time stamp and link flag arrive unaltered.
 */
#include <gtest/gtest.h>

#include "model/fileentry.h"
#include "platform/filesys/dosfile.h"

namespace {

TEST(MakeFileEntry, KindsImagesAndExtensions)
{
    struct CASE {
        const char* name;
        bool isDirectory;
        const char* extension;
        LONG kind;
        LONG image;
    };
    const CASE cases[] = {
        {"README", false, "", KIND_OTHER, 6},
        {"PROG.EXE", false, "EXE", KIND_EXE, 7},
        {"prog.exe", false, "exe", KIND_EXE, 7},
        {"Setup.Cmd", false, "Cmd", KIND_CMD, 8},
        {"AUTOEXEC.BAT", false, "BAT", KIND_BAT, 9},
        {"edit.com", false, "com", KIND_COM, 10},
        {"A.B.C", false, "B.C", KIND_OTHER, 6},
        // The whole text after the first dot counts: no program here.
        {"A.B.EXE", false, "B.EXE", KIND_OTHER, 6},
        {"tool.exec", false, "exec", KIND_OTHER, 6},
        {"TOOLS.EXE", true, "EXE", KIND_DIRECTORY, 4},
        {".profile", false, "profile", KIND_OTHER, 6},
        {"trailing.", false, "", KIND_OTHER, 6},
        // Only ASCII letters fold: a byte above 0x7F must match exactly.
        {"x.\xC5XE", false, "\xC5XE", KIND_OTHER, 6},
    };
    for (const CASE& c : cases) {
        FILEFINDBUF3 found;
        found.achName = c.name;
        // More than 32 bits can hold, so a size cut short on the way would show.
        found.cbFile = 5'000'000'000ULL;
        found.attrFile = FILE_READONLY | FILE_ARCHIVED | (c.isDirectory ? FILE_DIRECTORY : 0);
        // Disagrees with the stamp below, so lastWrite shows which of the two it was taken from.
        found.fdateLastWrite = 0x0021;
        found.tLastWrite = -86'400;  // 1969: the packed date says 1980
        found.fLink = true;
        // The directory flag wins over the name: TOOLS.EXE keeps the extension EXE but gets
        // KIND_DIRECTORY and image 4.
        const FILEENTRY e = MakeFileEntry(found, c.isDirectory);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.extension, c.extension);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.imageIndex, c.image);
        EXPECT_EQ(e.size, 5'000'000'000ULL);
        EXPECT_EQ(e.attributes, found.attrFile);
        EXPECT_EQ(e.lastWrite, -86'400);
        EXPECT_TRUE(e.isLink);
    }
}

}  // namespace
