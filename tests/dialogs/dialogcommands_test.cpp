// The commands that run the dialogs, in the real main window on a temporary
// tree mapped as drive C:.
#include <gtest/gtest.h>

#include <set>

#include "assoc/fileassociation.h"
#include "dialogs/dselfilesdlg.h"
#include "model/textcompare.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"
#include "resources/dlgids.h"
#include "tests/ui/uifixture.h"

namespace {

// Sends menu commands to the main window and plays the user's part in the dialog each one opens. A
// test creates its files, calls Start, selects a tree row to fill the file pane, and then issues
// commands, comparing the pane, the selection, the menu marks and the global settings afterwards.
// CommandWithDialog queues the script before the command, because the dialog runs and ends within
// it. The masks, the hidden flag and the association table are globals that outlive a test, so the
// constructor resets them.
class DialogCommands : public ShellTest {
protected:
    DialogCommands()
    {
        szSelectMask = "*.*";
        szViewMask = "*.*";
        bShowHiddenSystem = 0;
        Associations.Flush();
        ResetProgramCompareForTests();
    }
    // Runs before the destructor of ShellTest, so the table is already empty when the base class
    // tears down.
    ~DialogCommands() override
    {
        // An empty table writes no profile at teardown.
        Associations.Flush();
    }

    // Runs the command with the user's actions in the dialog it opens.
    void CommandWithDialog(USHORT id, std::function<void(TDialog&)> script)
    {
        // Must come before Command, which returns only after the dialog has closed.
        TDialog::QueueTestScript(std::move(script));
        Command(id);
        // A script still queued here would be played into the next dialog that opens, so a
        // leftover is reported with the command that caused it.
        EXPECT_EQ(TDialog::PendingTestScripts(), 0) << "command " << id << " opened no dialog";
    }
    // The command must open no dialog.
    void CommandWithoutDialog(USHORT id)
    {
        EXPECT_TRUE(CommandOpensNoDialog(id)) << "command " << id << " opened a dialog";
    }

    // A set, so tests compare which entries are shown and not their order.
    std::set<std::string> Listed() const
    {
        std::set<std::string> names;
        for (int row = 0; row < main->FilePane()->GetCount(); ++row)
            names.insert(FileEntryAt(row)->name);
        return names;
    }
    // Reads the selection from the pane itself, which lets a test check the separate counter
    // nSelectedFiles against it.
    std::set<std::string> SelectedNames() const
    {
        std::set<std::string> names;
        for (int row = 0; row < main->FilePane()->GetCount(); ++row) {
            if (main->FilePane()->GetSel(row) == 1)
                names.insert(FileEntryAt(row)->name);
        }
        return names;
    }
    // Adds to the selection without clearing it. The assertion leaves only this helper, not the
    // test that called it.
    void Select(const std::string& name)
    {
        ASSERT_GE(FileRow(name), 0) << name;
        main->FilePane()->SetSel(FileRow(name), true);
    }
};

TEST_F(DialogCommands, SelectFilesByMaskLeavesDirectoriesAlone)
{
    for (const char* name : {"A.TXT", "b.txt", "C.DOC", "D.EXE"})
        dir.createFile(name, "x");
    // A directory whose name matches the mask, to show that matching skips directories.
    dir.createDir("X.TXT");
    Start();
    SelectTreeRow(0);
    Select("C.DOC");

    CommandWithDialog(CM_SELECTFILES, [](TDialog& d) {
        d.Type(IDC_MASK, "*.TXT");
        d.Press(DID_OK);
    });
    // C.DOC was selected beforehand and stays: the command adds the matches A.TXT and b.txt, which
    // makes three. The mask ignores case.
    EXPECT_EQ(SelectedNames(), (std::set<std::string>{"A.TXT", "b.txt", "C.DOC"}));
    EXPECT_EQ(main->current.nSelectedFiles, 3);
    EXPECT_EQ(szSelectMask, "*.TXT");
    EXPECT_TRUE(ProgramCompareIgnoresCase());

    // A mask that matches nothing, and Cancel, change nothing; the next
    // opening shows the mask last used.
    CommandWithDialog(CM_SELECTFILES, [](TDialog& d) {
        // OK stores the mask even when it selects nothing, so the next dialog opens with it. The
        // *.* typed before Cancel is not stored.
        d.Type(IDC_MASK, "*.ZIP");
        d.Press(DID_OK);
    });
    CommandWithDialog(CM_SELECTFILES, [](TDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_MASK), "*.ZIP");
        d.Type(IDC_MASK, "*.*");
        d.Press(DID_CANCEL);
    });
    EXPECT_EQ(szSelectMask, "*.ZIP");
    EXPECT_EQ(SelectedNames(), (std::set<std::string>{"A.TXT", "b.txt", "C.DOC"}));

    // Deselect *.* removes every file, but a selected directory stays.
    Select("X.TXT");
    CommandWithDialog(CM_SELECTFILES, [](TDialog& d) {
        d.Type(IDC_MASK, "*.*");
        d.Press(IDC_DESELECT);
    });
    EXPECT_EQ(SelectedNames(), std::set<std::string>{"X.TXT"});
    // The directory still selected is counted too, despite the counter's name.
    EXPECT_EQ(main->current.nSelectedFiles, 1);
}

TEST_F(DialogCommands, SelectFilesNeedsAShownDirectory)
{
    // No tree row is selected after Start, so the file pane has no directory to select in.
    Start();
    CommandWithoutDialog(CM_SELECTFILES);
}

TEST_F(DialogCommands, ShowFileTypesRefillsWithHiddenEntriesOnlyWhenTicked)
{
    dir.createFile("A.TXT", "a");
    dir.createFile("B.DOC", "b");
    dir.createFile(".hidden", "h");
    dir.createFile("SYS.DAT", "s");
    // The system attribute lives in a user extended attribute.
    const bool bSystem = DosSetPathInfo("C:\\SYS.DAT", FIL_STANDARD, FILESTATUS3{.attrFile = FILE_SYSTEM}) == NO_ERROR;
    // The four files at the root. Which of them are listed depends on the mask and the hidden
    // setting together.
    std::set<std::string> all{"A.TXT", "B.DOC", ".hidden", "SYS.DAT"};
    Start();
    SelectTreeRow(0);
    // The system attribute alone hides nothing.
    EXPECT_EQ(Listed(), (std::set<std::string>{"A.TXT", "B.DOC", "SYS.DAT"}));

    CommandWithDialog(CM_SHOWFILETYPES, [](TDialog& d) {
        d.SetCheck(IDC_SHOWSYSHIDDEN, 1);
        d.Press(DID_OK);
    });
    EXPECT_EQ(Listed(), all);

    // Changes both settings with one OK; the refilled list obeys both.
    CommandWithDialog(CM_SHOWFILETYPES, [](TDialog& d) {
        d.Type(IDC_MASK, "*.TXT");
        d.SetCheck(IDC_SHOWSYSHIDDEN, 0);
        d.Press(DID_OK);
    });
    EXPECT_EQ(Listed(), (std::set<std::string>{"A.TXT"}));

    // Cancel neither changes the settings nor refills.
    Select("A.TXT");
    // All Files changes only the dialog's field until OK. The surviving selection proves that the
    // list was not refilled, since a refill clears it.
    CommandWithDialog(CM_SHOWFILETYPES, [](TDialog& d) {
        d.Press(IDC_ALLFILES);
        d.Press(DID_CANCEL);
    });
    EXPECT_EQ(szViewMask, "*.TXT");
    EXPECT_EQ(SelectedNames(), std::set<std::string>{"A.TXT"});

    CommandWithDialog(CM_SHOWFILETYPES, [](TDialog& d) {
        d.Press(IDC_ALLFILES);
        d.SetCheck(IDC_SHOWSYSHIDDEN, 1);
        d.Press(DID_OK);
    });
    EXPECT_EQ(Listed(), all);
    // Comes last, so the checks above have run even where the test is marked as skipped.
    if (!bSystem)
        GTEST_SKIP() << "no user extended attributes here: the system entry was checked as a plain one";
}

// With Show System/Hidden Objects ticked, .git still stayed out of the tree.
TEST_F(DialogCommands, ShowFileTypesShowsHiddenDirectoriesInTheTreeKeepingWhatIsOpen)
{
    // Two branches: proj is opened below and other is left closed, to tell keeping the open
    // folders apart from opening everything.
    dir.createFile("proj/.git/HEAD", "ref");
    dir.createDir("proj/src");
    dir.createDir("other/inner");
    Start();
    SelectTreeRow(0);
    PressEnterInTree();
    SelectTreeRow(TreeRow("proj"));
    PressEnterInTree();
    // Makes sure that proj is really open before the setting changes.
    ASSERT_NE(TreeRow("src"), -1);
    auto shows = [&](bool hidden) {
        CommandWithDialog(CM_SHOWFILETYPES, [hidden](TDialog& d) {
            d.SetCheck(IDC_SHOWSYSHIDDEN, hidden ? 1 : 0);
            d.Press(DID_OK);
        });
    };

    shows(true);
    ASSERT_NE(TreeRow(".git"), -1);
    EXPECT_EQ(TreeRow(".git"), TreeRow("proj") + 1);  // sorted before src, below the open proj
    EXPECT_NE(TreeRow("src"), -1);
    EXPECT_EQ(TreeRow("inner"), -1);  // other was not open, and is not opened
    // The selection follows the folder and not the row number, although a row was inserted.
    EXPECT_EQ(TreeName(main->TreePane()->GetSelIndex()), "proj");
    EXPECT_EQ(Listed(), (std::set<std::string>{".git", "src"}));

    // Off again while .git itself is listed: its folder is listed instead.
    SelectTreeRow(TreeRow(".git"));
    // Confirms that the hidden folder is the one listed, which is the situation the next step is
    // about.
    ASSERT_EQ(Listed(), std::set<std::string>{"HEAD"});
    shows(false);
    EXPECT_EQ(TreeRow(".git"), -1);
    EXPECT_NE(TreeRow("src"), -1);
    EXPECT_EQ(TreeName(main->TreePane()->GetSelIndex()), "proj");
    EXPECT_EQ(main->current.strFileCaption, "Contents of 'C:\\proj'");
    EXPECT_EQ(Listed(), std::set<std::string>{"src"});
}

TEST_F(DialogCommands, PartialDetailsMovesTheCheckMarkOnlyAfterOk)
{
    Start();
    SelectTreeRow(0);
    // The order is names only, all details, partial details. One mark at a time is expected to be
    // set.
    auto marks = [&] {
        return std::vector<bool>{MenuChecked(CM_VIEWNAME), MenuChecked(CM_VIEWALLDETAILS),
                                 MenuChecked(CM_VIEWPARTIALDETAILS)};
    };
    auto columns = [&] { return std::vector<int>{main->view.bShowSize, main->view.bShowDate, main->view.bShowAttributes}; };
    ASSERT_EQ(marks(), (std::vector<bool>{false, true, false}));

    // The command opens its dialog first; cancelled, it leaves both the mark and the columns
    // alone.
    CommandWithDialog(CM_VIEWPARTIALDETAILS, [](TDialog& d) {
        d.SetCheck(IDC_SHOWSIZE, 0);
        d.Press(DID_CANCEL);
    });
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(columns(), (std::vector<int>{1, 1, 1}));

    CommandWithDialog(CM_VIEWPARTIALDETAILS, [](TDialog& d) {
        d.SetCheck(IDC_SHOWSIZE, 0);
        d.SetCheck(IDC_SHOWDATE, 0);
        d.Press(DID_OK);
    });
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(columns(), (std::vector<int>{0, 0, 1}));

    // From names only, and with every column chosen, the mark still moves to 305.
    Command(CM_VIEWNAME);
    CommandWithDialog(CM_VIEWPARTIALDETAILS, [](TDialog& d) {
        // Attributes were still shown after the last OK, so an unticked box here means that the
        // names-only view switched the columns off.
        EXPECT_EQ(d.GetCheck(IDC_SHOWATTRIBUTES), 0);
        for (ULONG id : {IDC_SHOWSIZE, IDC_SHOWDATE, IDC_SHOWATTRIBUTES})
            d.SetCheck(id, 1);
        d.Press(DID_OK);
    });
    // The columns are now the same as with all details, but the mark tells which command was used,
    // not which columns are visible.
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(columns(), (std::vector<int>{1, 1, 1}));
}

TEST_F(DialogCommands, PropertiesAppliesToTheSelectionAndRefills)
{
    dir.createFile("RO.TXT", "r");
    dir.createFile("PLAIN.TXT", "p");
    Start();
    SelectTreeRow(0);
    // Without a selection the command has nothing to apply to and opens no dialog.
    CommandWithoutDialog(CM_PROPERTIES);  // nothing selected

    Select("RO.TXT");
    Select("PLAIN.TXT");
    CommandWithDialog(CM_PROPERTIES, [](TDialog& d) {
        // The two files hold one byte each, and the total of 2 bytes is shown as 0 KB.
        EXPECT_EQ(d.GetItemText(IDC_PROPSIZE), "2 objects selected, 0 KB");
        EXPECT_EQ(d.GetItemText(IDC_PROPPATH), "Path: C:");
        d.SetCheck(IDC_READONLY, 1);
        d.Press(DID_OK);
    });
    for (const char* name : {"RO.TXT", "PLAIN.TXT"}) {
        FILESTATUS3 info;
        // Asks the file system first; the check of the list entry below then shows that the pane
        // was read again.
        ASSERT_EQ(DosQueryPathInfo(std::string("C:\\") + name, FIL_STANDARD, &info), NO_ERROR);
        EXPECT_TRUE(info.attrFile & FILE_READONLY) << name;
        // The refilled list shows the new attributes, with nothing selected.
        ASSERT_GE(FileRow(name), 0);
        EXPECT_TRUE(FileEntryAt(FileRow(name))->attributes & FILE_READONLY) << name;
    }
    EXPECT_TRUE(SelectedNames().empty());
    EXPECT_EQ(StatusText(), "No objects selected");
}

TEST_F(DialogCommands, RunOpensWithTheFirstSelectedName)
{
    dir.createFile("TOOL.EXE", "t");
    dir.createFile("ZED.TXT", "z");
    Start();
    SelectTreeRow(0);
    // With nothing selected the field is empty and OK is disabled.
    CommandWithDialog(CM_RUN, [](TDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_COMMANDLINE), "");
        EXPECT_FALSE(d.IsItemEnabled(DID_OK));
        d.Press(DID_CANCEL);
    });
    // ZED.TXT is selected first, yet the dialog offers TOOL.EXE: "first" means the order of the
    // list, not the order of selecting.
    Select("ZED.TXT");
    Select("TOOL.EXE");
    CommandWithDialog(CM_RUN, [](TDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_CURDIR), "C:");
        EXPECT_EQ(d.GetItemText(IDC_COMMANDLINE), "TOOL.EXE");
        d.Press(DID_CANCEL);
    });
}

TEST_F(DialogCommands, CreateDirectoryAndAssociateReachTheFileListAndTheTable)
{
    Start();
    SelectTreeRow(0);
    CommandWithDialog(CM_CREATEDIR, [](TDialog& d) {
        // Creates both levels at once. Only NEW lies in the listed directory, and it appears
        // without the tree row being selected again.
        d.Type(IDC_NEWDIR, "NEW\\SUB");
        d.Press(DID_OK);
    });
    EXPECT_TRUE(dir.exists("NEW/SUB"));
    EXPECT_EQ(Listed(), std::set<std::string>{"NEW"});

    CommandWithDialog(CM_ASSOCIATE, [](TDialog& d) {
        d.Type(IDC_ASSOCEXT, "TXT");
        d.Type(IDC_ASSOCDESC, "Text");
        d.Type(IDC_ASSOCPROGRAM, "E.EXE");
        d.Press(DID_OK);
    });
    // The table was emptied in the constructor, so this one record came from the dialog. Asserted,
    // because the next line indexes it.
    ASSERT_EQ(Associations.size(), 1u);
    EXPECT_STREQ(Associations[0]->szProgram, "E.EXE");
}

}  // namespace
