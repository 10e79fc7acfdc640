// The panes follow what changes on disk without F5: another program's new,
// deleted and renamed entries show in the file list and the tree, and the
// user's place in both stays on the same names.
#include "tests/ui/uifixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/watch/dirwatch.h"

namespace {

std::string Name(int i)
{
    return "f" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

}  // namespace

TEST_F(ShellTest, TheFileListShowsChangesOnDiskAndKeepsCursorSelectionAndScroll)
{
    for (int i = 0; i < 60; ++i)
        dir.createFile(Name(i));
    Start(960, 300);
    SelectTreeRow(0);
    CustomListBox* files = main->FilePane();
    ASSERT_EQ(60, files->GetCount());
    ASSERT_LT(files->GetVisibleRowCount(), 30);
    files->SetTopIndex(20);
    files->SetCaretIndex(30);
    files->SetSel(FileRow(Name(25)), true);
    files->SetSel(FileRow(Name(31)), true);
    const ULONG relists = main->nRelists;

    // Another program: a name before all others (every row moves down), the
    // selected f31 deleted, f40 renamed, f50 written.
    dir.createFile("a-first");
    std::filesystem::remove(dir.path(Name(31)));
    std::filesystem::rename(dir.path(Name(40)), dir.path("g40"));
    std::ofstream(dir.path(Name(50))) << std::string(5000, 'x');
    ASSERT_TRUE(WaitFor([&] { return FileRow("g40") >= 0 && FileEntryAt(FileRow(Name(50)))->size == 5000; }));
    EXPECT_GE(main->nRelists, relists + 1);
    EXPECT_EQ(60, files->GetCount());
    EXPECT_EQ(-1, FileRow(Name(31)));
    EXPECT_EQ(Name(20), FileEntryAt(files->GetTopIndex())->name) << "the same first visible row";
    EXPECT_EQ(Name(30), FileEntryAt(files->GetCaretIndex())->name) << "the cursor on the same name";
    EXPECT_EQ(1, files->GetSelCount());
    EXPECT_EQ(1, files->GetSel(FileRow(Name(25))));
    EXPECT_EQ(1, main->current.nSelectedFiles);
    EXPECT_EQ("1 object selected -- 0 KB", StatusText());
    EXPECT_EQ("Contents of 'C:'", main->current.strFileCaption);
}

TEST_F(ShellTest, TheTreeShowsNewAndRemovedDirectoriesAndKeepsItsPlace)
{
    dir.createDir("A/INNER");
    dir.createDir("B");
    dir.createFile("A/INNER/F1");
    dir.createFile("A/INNER/F2");
    Start();
    SelectTreeRow(0);
    PressEnterInTree();
    SelectTreeRow(TreeRow("A"));
    PressEnterInTree();
    SelectTreeRow(TreeRow("INNER"));
    main->FilePane()->SetSel(FileRow("F2"), true);
    auto names = [&] {
        std::vector<std::string> all;
        for (int row = 0; row < main->TreePane()->GetCount(); ++row)
            all.push_back(TreeName(row));
        return all;
    };
    ASSERT_EQ((std::vector<std::string>{"C:", "A", "INNER", "B"}), names());

    // A directory comes and one goes in the expanded C:; A stays expanded,
    // INNER selected, and its listing keeps its selection.
    dir.createDir("AA");
    std::filesystem::remove(dir.path("B"));
    ASSERT_TRUE(WaitFor([&] { return names() == std::vector<std::string>{"C:", "A", "INNER", "AA"}; }));
    EXPECT_EQ(TreeRow("INNER"), main->TreePane()->GetSelIndex());
    EXPECT_EQ(NODE_EXPANDED, main->TreeRowsOf().NodeAt(TreeRow("A"))->expansionState);
    EXPECT_EQ("C:\\A\\INNER", main->current.szCurrentDir);
    EXPECT_EQ(1, main->FilePane()->GetSel(FileRow("F2")));

    // The listed directory gets a subdirectory: its row gets an expander.
    dir.createDir("A/INNER/NEW");
    ASSERT_TRUE(WaitFor([&] { return FileRow("NEW") >= 0; }));
    EXPECT_EQ(NODE_COLLAPSED, main->TreeRowsOf().NodeAt(TreeRow("INNER"))->expansionState);

    // The selected directory goes: its parent is selected and listed.
    std::filesystem::remove_all(dir.path("A/INNER"));
    ASSERT_TRUE(WaitFor([&] { return main->current.szCurrentDir == "C:\\A"; }));
    EXPECT_EQ(TreeRow("A"), main->TreePane()->GetSelIndex());
    EXPECT_EQ((std::vector<std::string>{"C:", "A", "AA"}), names());
    EXPECT_EQ("Contents of 'C:\\A'", main->current.strFileCaption);
    EXPECT_EQ(0, main->FilePane()->GetCount());
}

// A drag holds the rows of both panes: changes wait for its end, and show
// then.
TEST_F(ShellTest, ChangesWaitWhileADragHoldsTheRows)
{
    dir.createFile("F");
    Start();
    SelectTreeRow(0);
    main->drag.bFileDrag = 1;
    const ULONG relists = main->nRelists;
    const ULONG deferrals = main->Watch()->Deferrals();
    dir.createFile("NEW");
    ASSERT_TRUE(WaitFor([&] { return main->Watch()->Deferrals() >= deferrals + 2; }));
    EXPECT_EQ(relists, main->nRelists);
    EXPECT_EQ(-1, FileRow("NEW"));
    main->drag.bFileDrag = 0;
    ASSERT_TRUE(WaitFor([&] { return FileRow("NEW") >= 0; }));
}
