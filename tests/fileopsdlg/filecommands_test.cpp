// Move/Rename, Copy, Delete and Confirmation as commands of the real main
// window: the selection they act on, the refill afterwards, and Delete's
// removal of an empty directory with its edits of the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fileops/confirm.h"
#include "platform/pm/pmdlg.h"
#include "platform/toolkit/tdialog.h"
#include "resources/cmids.h"
#include "resources/dlgids.h"
#include "tests/ui/uifixture.h"

namespace {

class FileCommandsTest : public ShellTest {
protected:
    void SetUp() override { ResetConfirmationFlags(); }
    void TearDown() override { ResetConfirmationFlags(); }

    // Lists the directory of tree row `row` and selects the named entries.
    void SelectFiles(int row, const std::vector<std::string>& names)
    {
        SelectTreeRow(row);
        for (const std::string& name : names) {
            ASSERT_GE(FileRow(name), 0) << name;
            main->FilePane()->SetSel(FileRow(name), true);
        }
    }
    std::vector<std::string> TreeNames() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < main->TreePane()->GetCount(); ++row)
            names.push_back(TreeName(row));
        return names;
    }
    LONG StateOf(int row) const { return main->TreeRowsOf().NodeAt(row)->expansionState; }
};

TEST_F(FileCommandsTest, CopyMoveAndDeleteActOnTheSelectionAndRefillTheList)
{
    dir.createFile("A.TXT", "aaaaa");
    dir.createFile("B.TXT", "bbb");
    dir.createFile("TREE/IN/X.TXT", "x");
    dir.createDir("SUB");
    Start();

    // F8: the selected file to a typed destination.
    SelectFiles(0, {"A.TXT"});
    boxes->expect("Confirm Copy", MBID_YES);
    TDialog::QueueTestScript([](TDialog& d) {
        EXPECT_EQ("Copy", WinQueryWindowText(d.HWindow()));
        EXPECT_EQ("A.TXT", d.GetItemText(IDC_FROM));
        EXPECT_EQ("C:", d.GetItemText(IDC_CURDIR));
        d.Type(IDC_TO, "SUB");
        d.Press(DID_OK);
    });
    Command(CM_COPY);
    EXPECT_EQ("aaaaa", dir.read("SUB/A.TXT"));
    EXPECT_EQ(0, main->FilePane()->GetSelCount());  // the list was filled afresh
    EXPECT_EQ("No objects selected", StatusText());

    // F7: two files renamed by a pattern; they leave the list.
    SelectFiles(0, {"A.TXT", "B.TXT"});
    bConfirmAll = 0;
    TDialog::QueueTestScript([](TDialog& d) {
        EXPECT_EQ("A.TXT, B.TXT", d.GetItemText(IDC_FROM));
        d.Type(IDC_TO, "*.BAK");
        d.Press(DID_OK);
    });
    Command(CM_MOVE);
    EXPECT_EQ("aaaaa", dir.read("A.BAK"));
    EXPECT_EQ("bbb", dir.read("B.BAK"));
    EXPECT_EQ(-1, FileRow("A.TXT"));
    EXPECT_GE(FileRow("A.BAK"), 0);

    // Del: a selected tree.
    SelectFiles(0, {"TREE"});
    bConfirmAll = 1;
    boxes->expect("Confirm Delete", MBID_YES);
    TDialog::QueueTestScript([](TDialog& d) {
        EXPECT_EQ("Delete", WinQueryWindowText(d.HWindow()));
        EXPECT_FALSE(d.IsItemShown(IDC_TO));
        d.Press(DID_OK);
    });
    Command(CM_DELETE);
    EXPECT_FALSE(dir.exists("TREE"));
    EXPECT_EQ(-1, FileRow("TREE"));
    ASSERT_EQ(2u, boxes->shown().size());
    EXPECT_EQ("Are you sure you want to delete 1 object (1 byte) from C:?  This action can't be undone.",
              boxes->shown()[1].text);
    EXPECT_EQ(0, TDialog::PendingTestScripts());
}

TEST_F(FileCommandsTest, ConfirmationSwitchesGovernTheCommandsQuestions)
{
    dir.createFile("A.TXT", "aaaaa");
    dir.createDir("SUB");
    Start();
    TDialog::QueueTestScript([](TDialog& d) {
        d.Press(IDC_CONFIRMALL);
        d.Press(DID_OK);
    });
    Command(CM_CONFIRMATION);
    EXPECT_EQ(0, bConfirmAll + bConfirmCopy + bConfirmDeleteMove + bConfirmOverwrite);

    // Every question off: OK acts at once (no box is scripted).
    SelectFiles(0, {"A.TXT"});
    TDialog::QueueTestScript([](TDialog& d) {
        d.Type(IDC_TO, "SUB");
        d.Press(DID_OK);
    });
    Command(CM_MOVE);
    EXPECT_TRUE(dir.exists("SUB/A.TXT"));
    EXPECT_FALSE(dir.exists("A.TXT"));
    EXPECT_TRUE(boxes->shown().empty());
}

// Options, Delete to Trash: a check mark in the menu, kept in the profile
// from one run to the next, and with it on Del puts the selection into the
// trash. Off, it leaves nothing in the profile.
TEST_F(FileCommandsTest, DeleteToTrashIsAMenuSwitchKeptInTheProfile)
{
    dir.createFile("A.TXT", "aaaaa");
    const std::string profile = dir.configHome() + "/dorvant/DORVANT.INI";
    Start();
    EXPECT_FALSE(MenuChecked(CM_DELETETOTRASH));
    Command(CM_DELETETOTRASH);
    EXPECT_TRUE(MenuChecked(CM_DELETETOTRASH));
    EXPECT_EQ(1, bDeleteToTrash);
    Stop();
    std::stringstream kept;
    kept << std::ifstream(profile).rdbuf();
    EXPECT_EQ("[options]\nDeleteToTrash=1\n", kept.str());

    bDeleteToTrash = 0;
    Start();
    EXPECT_TRUE(MenuChecked(CM_DELETETOTRASH));
    SelectFiles(0, {"A.TXT"});
    boxes->expect("Confirm Delete", MBID_YES);
    TDialog::QueueTestScript([](TDialog& d) { d.Press(DID_OK); });
    Command(CM_DELETE);
    ASSERT_EQ(1u, boxes->shown().size());
    EXPECT_EQ("Are you sure you want to delete 1 object (5 bytes) from C: to the Trash?", boxes->shown()[0].text);
    EXPECT_FALSE(dir.exists("A.TXT"));
    EXPECT_EQ(-1, FileRow("A.TXT"));
    EXPECT_TRUE(std::filesystem::exists(dir.dataHome() + "/Trash/files/A.TXT"));
    EXPECT_TRUE(std::filesystem::exists(dir.dataHome() + "/Trash/info/A.TXT.trashinfo"));

    Command(CM_DELETETOTRASH);
    EXPECT_FALSE(MenuChecked(CM_DELETETOTRASH));
    Stop();
    EXPECT_FALSE(std::filesystem::exists(profile)) << "an empty profile is no file";
}

// Delete in a directory whose list is empty offers to remove it; the tree
// then loses its row, and the parent its expander when nothing is left.
TEST_F(FileCommandsTest, DeleteRemovesAnEmptyDirectoryAndEditsTheTree)
{
    struct Case {
        const char* what;
        std::vector<std::string> dirs;  // made below C: before the start
        std::string expand;             // a directory expanded below C: ("" none)
        std::string remove;             // the empty directory Delete is pressed in
        std::vector<std::string> treeAfter;
        std::vector<LONG> statesAfter;  // of the rows of treeAfter
        int selectedAfter;
        std::string currentAfter;
    };
    const Case cases[] = {
        {"the only subdirectory: the drive loses its expander", {"EMPTY"}, "", "EMPTY", {"C:"}, {0}, 0, "C:"},
        {"the first of two: the parent stays expanded", {"EMPTY", "ZETA"}, "", "EMPTY", {"C:", "ZETA"}, {2, 0},
         0, "C:"},
        // The row above is selected, then the tree is built again, opened
        // and selected as it was.
        {"behind a sibling: all folders are refreshed", {"ALPHA", "EMPTY"}, "", "EMPTY", {"C:", "ALPHA"}, {2, 0}, 1,
         "C:\\ALPHA"},
        {"one level down", {"P/EMPTY"}, "P", "EMPTY", {"C:", "P"}, {2, 0}, 1, "C:\\P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stop();
        for (const auto& entry : std::filesystem::directory_iterator(dir.root()))
            std::filesystem::remove_all(entry.path());
        for (const std::string& d : c.dirs)
            dir.createDir(d);
        Start();
        SelectTreeRow(0);
        PressEnterInTree();
        if (!c.expand.empty()) {
            SelectTreeRow(TreeRow(c.expand));
            PressEnterInTree();
        }
        SelectTreeRow(TreeRow(c.remove));
        ASSERT_EQ(1, main->current.bFileListEmpty);

        boxes->expect("Confirm Delete", MBID_YES);
        Command(CM_DELETE);
        ASSERT_EQ(1u, boxes->shown().size());
        const std::string removed = c.expand.empty() ? "C:\\" + c.remove : "C:\\" + c.expand + "\\" + c.remove;
        EXPECT_EQ("Remove empty directory " + removed, boxes->shown()[0].text);
        EXPECT_EQ(MB_YESNOCANCEL, boxes->shown()[0].flStyle);
        EXPECT_FALSE(dir.exists(c.expand.empty() ? c.remove : c.expand + "/" + c.remove));
        EXPECT_EQ(c.treeAfter, TreeNames());
        for (std::size_t row = 0; row < c.statesAfter.size() && row < c.treeAfter.size(); ++row)
            EXPECT_EQ(c.statesAfter[row], StateOf(static_cast<int>(row))) << c.treeAfter[row];
        EXPECT_EQ(c.selectedAfter, main->TreePane()->GetSelIndex());
        EXPECT_EQ(c.currentAfter, main->current.szCurrentDir);
        boxes.reset();  // the next case scripts its own
        boxes = std::make_unique<ScriptedBoxes>();
    }
}

TEST_F(FileCommandsTest, EmptyDirectoryRemovalCanBeDeclinedOrFail)
{
    dir.createDir("EMPTY");
    dir.createFile("HELD/.hidden", "h");  // not listed, but the directory is not empty
    Start();
    SelectTreeRow(0);
    PressEnterInTree();
    const std::vector<std::string> tree = TreeNames();

    SelectTreeRow(TreeRow("EMPTY"));
    boxes->expect("Confirm Delete", MBID_NO);
    Command(CM_DELETE);
    EXPECT_TRUE(dir.exists("EMPTY"));

    SelectTreeRow(TreeRow("HELD"));
    ASSERT_EQ(1, main->current.bFileListEmpty);
    boxes->expect("Confirm Delete", MBID_YES).expect("Can't Remove Directory", MBID_OK);
    Command(CM_DELETE);
    ASSERT_EQ(3u, boxes->shown().size());
    EXPECT_EQ("Unable to remove this directory.", boxes->shown()[2].text);
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, boxes->shown()[2].flStyle);
    EXPECT_TRUE(dir.exists("HELD/.hidden"));
    EXPECT_EQ(tree, TreeNames());
}

TEST_F(FileCommandsTest, NoRemovalIsOfferedForADriveRoot)
{
    Start();
    SelectTreeRow(0);
    ASSERT_EQ(1, main->current.bFileListEmpty);
    Command(CM_DELETE);  // an unexpected box fails the test
    EXPECT_TRUE(boxes->shown().empty());
    EXPECT_EQ((std::vector<std::string>{"C:"}), TreeNames());
}

// The tree may show rows the disk no longer has (removed by another program
// since they were read). Removing the empty directory must not leave rows
// that point at a freed parent.
TEST_F(FileCommandsTest, RowsOfDirectoriesGoneFromTheDiskKeepValidParents)
{
    dir.createDir("EMPTY/GONE");
    dir.createDir("ZETA");
    Start();
    SelectTreeRow(0);
    PressEnterInTree();
    SelectTreeRow(TreeRow("EMPTY"));
    PressEnterInTree();
    ASSERT_EQ((std::vector<std::string>{"C:", "EMPTY", "GONE", "ZETA"}), TreeNames());
    std::filesystem::remove(dir.path("EMPTY/GONE"));
    std::filesystem::remove(dir.path("ZETA"));
    Command(CM_REFRESHFILES);
    ASSERT_EQ(1, main->current.bFileListEmpty);

    boxes->expect("Confirm Delete", MBID_YES);
    Command(CM_DELETE);
    EXPECT_FALSE(dir.exists("EMPTY"));
    // GONE went with its parent's row; ZETA's parent is the drive's new row.
    ASSERT_EQ((std::vector<std::string>{"C:", "ZETA"}), TreeNames());
    EXPECT_EQ(0, StateOf(0));
    EXPECT_EQ(main->TreeRowsOf().NodeAt(0), main->TreeRowsOf().NodeAt(1)->parent);
    std::string path;
    ASSERT_TRUE(NodePath(main->TreeRowsOf(), 1, &path));
    EXPECT_EQ("C:\\ZETA", path);
}

}  // namespace
