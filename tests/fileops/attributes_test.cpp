#include <gtest/gtest.h>

#include "fileops/attributes.h"
#include "platform/filesys/dosfile.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"

namespace {

TEST(SetSelectionAttributes, ReplacesTheWordAndAsksOnFailure)
{
    TestDir tree;
    tree.createFile("S/A.TXT");
    tree.createFile("S/B.TXT");
    FILESTATUS3 info;
    ASSERT_EQ(NO_ERROR, DosQueryPathInfo("C:\\S\\A.TXT", FIL_STANDARD, &info));
    info.attrFile = FILE_HIDDEN | FILE_ARCHIVED;
    if (DosSetPathInfo("C:\\S\\A.TXT", FIL_STANDARD, info) != NO_ERROR)
        GTEST_SKIP() << "the temporary file system holds no user extended attributes";

    std::vector<std::string> status;
    std::vector<bool> wait;
    int owner = 0;
    SELECTIONCONTEXT context;
    context.hwndOwner = reinterpret_cast<HWND>(&owner);
    context.setWaitPointer = [&](bool b) { wait.push_back(b); };
    context.setStatusText = [&](const std::string& s) { status.push_back(s); };

    Selection sel;
    sel.file("A.TXT").file("GONE").file("B.TXT");
    {
        ScriptedBoxes boxes;
        boxes.expect("Can't Set Properties", MBID_YES);
        EXPECT_TRUE(SetSelectionAttributes(sel.list(), "C:\\S", FILE_READONLY, context));
        EXPECT_EQ("Can't set attributes for file: GONE. Continue anyway?", boxes.shown().at(0).text);
        EXPECT_EQ(MB_YESNOCANCEL | MB_ICONEXCLAMATION, boxes.shown().at(0).flStyle);
    }
    for (const char* path : {"C:\\S\\A.TXT", "C:\\S\\B.TXT"}) {
        ASSERT_EQ(NO_ERROR, DosQueryPathInfo(path, FIL_STANDARD, &info));
        EXPECT_EQ(FILE_READONLY, info.attrFile) << path;  // hidden is cleared, not combined
    }
    EXPECT_EQ((std::vector<std::string>{"Changing attributes...", ""}), status);
    EXPECT_EQ((std::vector<bool>{true, true, false}), wait);

    // No ends the loop: B keeps its word.
    Selection second;
    second.file("GONE").file("B.TXT");
    ScriptedBoxes boxes;
    boxes.expect("Can't Set Properties", MBID_NO);
    EXPECT_TRUE(SetSelectionAttributes(second.list(), "C:\\S", FILE_NORMAL, context));
    ASSERT_EQ(NO_ERROR, DosQueryPathInfo("C:\\S\\B.TXT", FIL_STANDARD, &info));
    EXPECT_EQ(FILE_READONLY, info.attrFile);

    // Without a main window a failure ends the loop unasked.
    context.hwndOwner = nullptr;
    EXPECT_TRUE(SetSelectionAttributes(second.list(), "C:\\S", FILE_NORMAL, context));
}

}  // namespace
