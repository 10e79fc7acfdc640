// Operations that start from the file list act on the directory the list
// was read from, or not at all: a directory put in its place since (or a
// mount that came or went there) is told, nothing is done, and the list is
// read again.
#include "tests/ui/uifixture.h"

#include <filesystem>

#include "platform/pm/pmdlg.h"
#include "platform/toolkit/tdialog.h"
#include "fileops/confirm.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"
#include "resources/dlgids.h"

namespace {

class ListedDirTest : public ShellTest {
protected:
    // The text of the box for the directory dir.
    static std::string ChangedText(const std::string& dir)
    {
        return "The directory " + dir
               + " is no longer the one the list shows: it was removed or replaced, or a file system was mounted or "
                 "unmounted there. Nothing was done; the list now shows what is there.";
    }
};

TEST_F(ListedDirTest, ACommandOnAListWhoseDirectoryWasReplacedDoesNothingAndReadsItAgain)
{
    const struct {
        USHORT id;
        const char* dir;
    } cases[] = {
        {CM_DELETE, "DEL"}, {CM_COPY, "COPY"}, {CM_MOVE, "MOVE"},
        {CM_PROPERTIES, "PROPS"}, {CM_RUN, "RUN"}, {CM_OPEN, "OPEN"},
    };
    for (const auto& c : cases)
        dir.createFile(std::string(c.dir) + "/DATA.TXT", "listed");
    dir.createDir("DEST");
    Start();
    SelectTreeRow(0);
    PressEnterInTree();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        const std::string name = c.dir;
        SelectTreeRow(TreeRow(name));
        ASSERT_GE(FileRow("DATA.TXT"), 0);
        main->FilePane()->SetSel(FileRow("DATA.TXT"), true);
        // Renamed away, and another directory of the same name put there.
        std::filesystem::rename(dir.path(name), dir.path(name + ".OLD"));
        dir.createFile(name + "/DATA.TXT", "the replacement");
        dir.createFile(name + "/NEW.TXT", "n");

        const std::size_t before = boxes->shown().size();
        boxes->expect("Directory Changed", MBID_OK);
        EXPECT_TRUE(CommandOpensNoDialog(c.id));
        ASSERT_EQ(boxes->shown().size(), before + 1);
        EXPECT_EQ(boxes->shown().back().text, ChangedText("C:\\" + name));
        EXPECT_EQ(boxes->shown().back().flStyle, ULONG(MB_OK | MB_ICONEXCLAMATION));
        // Neither directory was touched.
        EXPECT_EQ(dir.read(name + ".OLD/DATA.TXT"), "listed");
        EXPECT_EQ(dir.read(name + "/DATA.TXT"), "the replacement");
        EXPECT_FALSE(dir.exists("DEST/DATA.TXT"));
        // The list shows the directory that is there now, nothing selected.
        ASSERT_GE(FileRow("NEW.TXT"), 0);
        EXPECT_EQ(FileEntryAt(FileRow("DATA.TXT"))->size, 15u);
        EXPECT_EQ(main->FilePane()->GetSelCount(), 0);
    }
}

TEST_F(ListedDirTest, AListReadAgainAfterTheChangeWorksOnWhatItShows)
{
    dir.createFile("WORK/DATA.TXT", "listed");
    Start();
    SelectTreeRow(0);
    PressEnterInTree();
    SelectTreeRow(TreeRow("WORK"));
    std::filesystem::rename(dir.path("WORK"), dir.path("WORK.OLD"));
    dir.createFile("WORK/DATA.TXT", "the replacement");
    main->FilePane()->SetSel(FileRow("DATA.TXT"), true);
    boxes->expect("Directory Changed", MBID_OK);
    EXPECT_TRUE(CommandOpensNoDialog(CM_DELETE));

    // The second Delete acts on the replacement, the list's directory now.
    main->FilePane()->SetSel(FileRow("DATA.TXT"), true);
    boxes->expect("Confirm Delete", MBID_YES);
    TDialog::QueueTestScript([](TDialog& d) { d.Press(DID_OK); });
    Command(CM_DELETE);
    EXPECT_FALSE(dir.exists("WORK/DATA.TXT"));
    EXPECT_EQ(dir.read("WORK.OLD/DATA.TXT"), "listed");
}

// Delete in an empty list offers to remove the directory itself: not one
// that took its place.
TEST_F(ListedDirTest, DeleteInAnEmptyListDoesNotRemoveADirectoryPutInItsPlace)
{
    dir.createDir("EMPTY");
    Start();
    SelectTreeRow(0);
    PressEnterInTree();
    SelectTreeRow(TreeRow("EMPTY"));
    ASSERT_EQ(main->FilePane()->GetCount(), 0);
    std::filesystem::rename(dir.path("EMPTY"), dir.path("EMPTY.OLD"));
    dir.createDir("EMPTY");
    boxes->expect("Directory Changed", MBID_OK);
    Command(CM_DELETE);
    EXPECT_TRUE(dir.exists("EMPTY"));
    EXPECT_TRUE(dir.exists("EMPTY.OLD"));
}

// The directory is held from the command on: one put in its place while
// the dialog is open is not the one acted on.
TEST_F(ListedDirTest, TheDialogsActOnTheDirectoryTheListWasReadFrom)
{
    dir.createFile("DEL/DATA.TXT", "listed");
    dir.createFile("PROPS/DATA.TXT", "listed");
    Start();
    SelectTreeRow(0);
    PressEnterInTree();
    main->Confirmation() = CONFIRMFLAGS{0, 0, 0, 0};
    const auto replace = [&](const std::string& name) {
        std::filesystem::rename(dir.path(name), dir.path(name + ".OLD"));
        dir.createFile(name + "/DATA.TXT", "the replacement");
    };
    const auto readOnly = [&](const std::string& rel) {
        FILESTATUS3 info;
        EXPECT_EQ(DosQueryPathInfo("C:\\" + rel, FIL_STANDARD, &info), NO_ERROR) << rel;
        return (info.attrFile & FILE_READONLY) != 0;
    };

    SelectTreeRow(TreeRow("DEL"));
    main->FilePane()->SetSel(FileRow("DATA.TXT"), true);
    TDialog::QueueTestScript([&](TDialog& d) {
        replace("DEL");
        d.Press(DID_OK);
    });
    Command(CM_DELETE);
    EXPECT_FALSE(dir.exists("DEL.OLD/DATA.TXT"));
    EXPECT_EQ(dir.read("DEL/DATA.TXT"), "the replacement");

    SelectTreeRow(TreeRow("PROPS"));
    main->FilePane()->SetSel(FileRow("DATA.TXT"), true);
    TDialog::QueueTestScript([&](TDialog& d) {
        replace("PROPS");
        d.SetCheck(IDC_READONLY, 1);
        d.Press(DID_OK);
    });
    Command(CM_PROPERTIES);
    EXPECT_TRUE(readOnly("PROPS.OLD\\DATA.TXT"));
    EXPECT_FALSE(readOnly("PROPS\\DATA.TXT"));
    EXPECT_EQ(TDialog::PendingTestScripts(), 0);
}

}  // namespace
