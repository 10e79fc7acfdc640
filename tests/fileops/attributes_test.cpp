/*
 * Runs SetSelectionAttributes over files in a temporary tree and reads the attribute words back
 * with DosQueryPathInfo. The calls share that tree, so the read-only word the first one leaves on
 * B.TXT is what the later ones must find unchanged.
 */
#include <gtest/gtest.h>

#include "fileops/attributes.h"
#include "fileops/opprogress.h"
#include "platform/filesys/dosfile.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/testdir.h"

namespace {

TEST(SetSelectionAttributes, ReplacesTheWordAndAsksOnFailure)
{
    TestDir tree;
    tree.createFile("S/A.TXT");
    tree.createFile("S/B.TXT");
    FILESTATUS3 info;
    ASSERT_EQ(NO_ERROR, DosQueryPathInfo("C:\\S\\A.TXT", FIL_STANDARD, &info));
    // A.TXT starts with two bits that the later call does not pass, so a call that combined words
    // instead of replacing them would show.
    info.attrFile = FILE_HIDDEN | FILE_ARCHIVED;
    if (DosSetPathInfo("C:\\S\\A.TXT", FIL_STANDARD, info) != NO_ERROR)
        GTEST_SKIP() << "the temporary file system holds no user extended attributes";

    Selection sel;
    // GONE is never created and stands between the two real files, so B.TXT changes only if the
    // loop goes on after Yes.
    sel.file("A.TXT").file("GONE").file("B.TXT");
    OPPROGRESS progress;
    {
        ScriptedAsker boxes;
        boxes.expect("Can't Set Properties", MBID_YES, [&] { EXPECT_EQ("Changing attributes...", progress.Line()); });
        EXPECT_TRUE(SetSelectionAttributes(sel.list(), "C:\\S", FILE_READONLY, &boxes, &progress));
        EXPECT_EQ("Can't set attributes for file: GONE. Continue anyway? (No such file or directory)",
                  boxes.shown().at(0).text);
        EXPECT_EQ(MB_YESNOCANCEL | MB_ICONEXCLAMATION, boxes.shown().at(0).flStyle);
    }
    for (const char* path : {"C:\\S\\A.TXT", "C:\\S\\B.TXT"}) {
        ASSERT_EQ(NO_ERROR, DosQueryPathInfo(path, FIL_STANDARD, &info));
        EXPECT_EQ(FILE_READONLY, info.attrFile) << path;  // hidden is cleared, not combined
    }
    EXPECT_EQ("", progress.Line());  // the status text is cleared at the end
    // The failed file counts as done too: A.TXT, GONE and B.TXT make 3, though only two were
    // changed.
    EXPECT_EQ(3u, progress.cFilesDone.load());

    // No ends the loop: B keeps its word; so does Cancel pressed before.
    Selection second;
    second.file("GONE").file("B.TXT");
    {
        ScriptedAsker boxes;
        boxes.expect("Can't Set Properties", MBID_NO);
        // The result is true even when No ends the loop, so it does not tell whether every file
        // was changed.
        EXPECT_TRUE(SetSelectionAttributes(second.list(), "C:\\S", FILE_NORMAL, &boxes, nullptr));
    }
    ASSERT_EQ(NO_ERROR, DosQueryPathInfo("C:\\S\\B.TXT", FIL_STANDARD, &info));
    EXPECT_EQ(FILE_READONLY, info.attrFile);
    Selection plain;
    plain.file("B.TXT");
    OPPROGRESS cancelled;
    // Set before the call, so not even the first file may be changed.
    cancelled.fCancel = true;
    EXPECT_TRUE(SetSelectionAttributes(plain.list(), "C:\\S", FILE_NORMAL, nullptr, &cancelled));
    ASSERT_EQ(NO_ERROR, DosQueryPathInfo("C:\\S\\B.TXT", FIL_STANDARD, &info));
    EXPECT_EQ(FILE_READONLY, info.attrFile);

    // Without a main window (no asker) a failure ends the loop unasked.
    EXPECT_TRUE(SetSelectionAttributes(second.list(), "C:\\S", FILE_NORMAL, nullptr, nullptr));
}

}  // namespace
