// What the main window does with its two panes: listing, expanding,
// refreshing, the selection's status text and list, the commands of the
// View and Edit pull-downs and the enable rules of the File pull-down.
#include "tests/ui/uifixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <filesystem>

#include "platform/toolkit/ttextgadget.h"
#include "resources/cmids.h"

namespace {

void SetSize(const TestDir& dir, const std::string& rel, std::uintmax_t size)
{
    std::filesystem::resize_file(dir.path(rel), size);  // sparse: no real blocks
}

std::vector<std::string> FileNames(const ShellTest&, CustomListBox* pane)
{
    std::vector<std::string> names;
    for (int row = 0; row < pane->GetCount(); ++row)
        names.push_back(static_cast<FILEENTRY*>(pane->GetItemData(row))->name);
    return names;
}

}  // namespace

TEST_F(ShellTest, SelectingADriveListsItsRootUnderItsCaption)
{
    dir.createDir("SUB");
    dir.createFile("B.TXT", "bb");
    dir.createFile("A.TXT", "a");
    Start();
    SelectTreeRow(0);
    EXPECT_EQ("C:", main->current.szCurrentDir);
    EXPECT_EQ("Contents of 'C:'", main->current.strFileCaption);
    EXPECT_EQ("No objects selected", StatusText());
    EXPECT_EQ((std::vector<std::string>{"SUB", "A.TXT", "B.TXT"}), FileNames(*this, main->FilePane()));
    EXPECT_EQ(0, main->current.bFileListEmpty);
    EXPECT_EQ(0, main->FilePane()->GetTopIndex());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ("NA", main->FilePane()->GetString(row));
}

TEST_F(ShellTest, EnterExpandsAndCollapsesTheSelectedDirectory)
{
    dir.createDir("beta");
    dir.createDir("Alpha/INNER");
    dir.createDir("GAMMA");
    dir.createDir("EMPTY/.hidden");
    Start();
    SelectTreeRow(0);

    PressEnterInTree();
    ASSERT_EQ(5, main->TreePane()->GetCount());
    EXPECT_EQ("Alpha", TreeName(1));
    EXPECT_EQ("beta", TreeName(2));
    EXPECT_EQ("EMPTY", TreeName(3));
    EXPECT_EQ("GAMMA", TreeName(4));
    EXPECT_EQ(NODE_EXPANDED, main->TreeRowsOf().NodeAt(0)->expansionState);
    EXPECT_EQ(0, main->TreePane()->GetSelIndex());

    // A directory whose only subdirectory begins with a dot has no
    // expander, and Enter on it changes nothing in the tree.
    SelectTreeRow(3);
    main->current.nSelectedFiles = 5;
    PressEnterInTree();
    EXPECT_EQ(5, main->TreePane()->GetCount());
    EXPECT_EQ(NODE_NO_CHILDREN, main->TreeRowsOf().NodeAt(3)->expansionState);
    EXPECT_EQ(0, main->current.nSelectedFiles);
    EXPECT_EQ("Contents of 'C:\\EMPTY'", main->current.strFileCaption);

    SelectTreeRow(0);
    PressEnterInTree();
    EXPECT_EQ(1, main->TreePane()->GetCount());
    EXPECT_EQ(NODE_COLLAPSED, main->TreeRowsOf().NodeAt(0)->expansionState);
    EXPECT_EQ(0, main->TreePane()->GetSelIndex());
    EXPECT_EQ("C:", main->current.szCurrentDir);
}

// Enter on the selected tree row re-selects it without a notification, so
// the file list keeps its selection: the count dropped to 0 while two rows
// stayed selected, and Enter on a file then opened it as if it were alone.
TEST_F(ShellTest, EnterInTheTreeKeepsTheCountOfFilesStillSelected)
{
    dir.createFile("A.TXT", "a");
    dir.createFile("B.TXT", "b");
    Start();
    SelectTreeRow(0);
    main->FilePane()->SetSel(FileRow("A.TXT"), true);
    main->FilePane()->SetSel(FileRow("B.TXT"), true);
    ASSERT_EQ(2, main->current.nSelectedFiles);

    PressEnterInTree();
    EXPECT_EQ(main->FilePane()->GetSelCount(), main->current.nSelectedFiles);
    EXPECT_FALSE(MenuEnabledAfterOpening("&File", CM_OPEN));
}

TEST_F(ShellTest, EnterOnARowWithoutANodeReportsBadTreeData)
{
    Start();
    SelectTreeRow(0);
    TREENODE* node = main->TreeRowsOf().NodeAt(0);
    main->TreePane()->SetItemData(0, nullptr);
    boxes->expect("Tree View Error", MBID_OK);
    PressEnterInTree();
    ASSERT_EQ(1u, boxes->shown().size());
    EXPECT_EQ("Bad tree view data.", boxes->shown()[0].text);
    EXPECT_EQ(MB_OK | MB_ICONHAND, boxes->shown()[0].flStyle);
    EXPECT_EQ(main->HWindow(), boxes->shown()[0].hwndOwner);
    main->TreePane()->SetItemData(0, node);
}

// After F5 the tree collapsed to the drive rows and the file list was empty
// under a header that still named the directory. The tree is built again
// from the drives, opened and selected where it was, as far as those
// directories still exist, and the list keeps its selection.
TEST_F(ShellTest, F5KeepsTheExpandedRowsAndTheListedDirectoryWhereTheyStillExist)
{
    dir.createDir("SUB/DEEP/DEEPER");
    dir.createDir("OTHER/X");
    for (const char* name : {"F1", "F2", "F3"})
        dir.createFile(std::string("SUB/") + name);
    Start();
    SelectTreeRow(0);
    PressEnterInTree();
    SelectTreeRow(TreeRow("OTHER"));
    PressEnterInTree();
    SelectTreeRow(TreeRow("SUB"));
    PressEnterInTree();
    ASSERT_EQ((std::vector<std::string>{"C:", "OTHER", "X", "SUB", "DEEP"}),
              (std::vector<std::string>{TreeName(0), TreeName(1), TreeName(2), TreeName(3), TreeName(4)}));
    main->FilePane()->SetSel(FileRow("F2"), true);
    std::filesystem::remove_all(dir.path("OTHER"));

    // F5 is the frame's accelerator: it works wherever the focus is.
    frame->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->Widget()));
    QTest::keyClick(main->FilePane(), Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] { return main->TreePane()->GetCount() == 3 && TreeName(1) == "SUB"; }));
    EXPECT_EQ("DEEP", TreeName(2));
    EXPECT_EQ(NODE_EXPANDED, main->TreeRowsOf().NodeAt(0)->expansionState);
    EXPECT_EQ(NODE_EXPANDED, main->TreeRowsOf().NodeAt(1)->expansionState);
    EXPECT_EQ(NODE_COLLAPSED, main->TreeRowsOf().NodeAt(2)->expansionState);
    EXPECT_EQ(1, main->TreePane()->GetSelIndex());
    EXPECT_EQ("C:\\SUB", main->current.szCurrentDir);
    EXPECT_EQ("Contents of 'C:\\SUB'", main->current.strFileCaption);
    ASSERT_EQ(4, main->FilePane()->GetCount());
    EXPECT_EQ(1, main->FilePane()->GetSel(FileRow("F2")));
    EXPECT_EQ(1, main->FilePane()->GetSelCount());

    // Without a selected row there is nothing to list, as before.
    main->TreePane()->SetSelIndex(LIT_NONE);
    Command(CM_REFRESHALL);
    EXPECT_EQ(3, main->TreePane()->GetCount());
    EXPECT_EQ(-1, main->TreePane()->GetSelIndex());
    EXPECT_EQ(0, main->FilePane()->GetCount());
}

TEST_F(ShellTest, StatusTextCountsEverySelectedRowAndSumsSizesIn64Bits)
{
    dir.createDir("DIR");
    dir.createFile("A", std::string(1500, 'a'));
    dir.createFile("B", std::string(600, 'b'));
    dir.createFile("C", std::string(999, 'c'));
    dir.createFile("HUGE1");
    dir.createFile("HUGE2");
    SetSize(dir, "HUGE1", 3'000'000'000ull);
    SetSize(dir, "HUGE2", 3'000'000'000ull);
    Start();
    SelectTreeRow(0);
    CustomListBox* files = main->FilePane();
    struct Step { const char* name; bool on; const char* text; };
    const Step steps[] = {
        {"C", true, "1 object selected -- 0 KB"},
        {"A", true, "2 objects selected -- 2 KB"},
        {"B", true, "3 objects selected -- 3 KB"},
        {"DIR", true, "4 objects selected -- 3 KB"},  // a directory adds its size, 0
        {"A", false, "3 objects selected -- 1 KB"},
        {"HUGE1", true, "4 objects selected -- 3000001 KB"},
        {"HUGE2", true, "5 objects selected -- 6000001 KB"},  // past 4 GB, no wrap
    };
    for (const Step& step : steps) {
        files->SetSel(FileRow(step.name), step.on);
        EXPECT_EQ(step.text, StatusText()) << step.name;
    }
    EXPECT_EQ(5, main->current.nSelectedFiles);
    EXPECT_EQ(5, main->CollectSelection());
    files->SetSel(-1, false);
    EXPECT_EQ("No objects selected", StatusText());
    EXPECT_EQ(0, main->current.nSelectedFiles);

    // A new fill shows "No objects selected" but keeps the count until the
    // next selection change.
    files->SetSel(FileRow("A"), true);
    main->FillFileList();
    EXPECT_EQ("No objects selected", StatusText());
    EXPECT_EQ(1, main->current.nSelectedFiles);
}

TEST_F(ShellTest, SelectAllCountsAndCollectsAllOf2050Rows)
{
    for (int i = 0; i < 2050; ++i)
        dir.createFile("F" + std::to_string(10000 + i), std::string(i % 3, 'x'));
    Start();
    SelectTreeRow(0);
    ASSERT_EQ(2050, main->FilePane()->GetCount());
    Command(CM_SELECTALL);
    EXPECT_EQ("2050 objects selected -- 2 KB", StatusText());  // 683 x 1 + 683 x 2 bytes
    EXPECT_EQ(2050, main->current.nSelectedFiles);
    ASSERT_EQ(2050, main->CollectSelection());
    ASSERT_EQ(2050u, SelectionList.size());
    EXPECT_EQ("F10000", SelectionList.front()->name);
    EXPECT_EQ("F12049", SelectionList.back()->name);

    Command(CM_CLEARSELECTIONS);
    EXPECT_EQ("No objects selected", StatusText());
    EXPECT_EQ(0, main->CollectSelection());
    EXPECT_TRUE(SelectionList.empty());
}

TEST_F(ShellTest, EnableRulesOfTheFilePulldown)
{
    dir.createFile("A");
    dir.createFile("B");
    Start();
    auto state = [&](USHORT id) { return MenuEnabledAfterOpening("&File", id); };
    // No tree row yet: nothing to delete from.
    EXPECT_FALSE(state(CM_DELETE));
    EXPECT_FALSE(state(CM_OPEN));
    EXPECT_FALSE(state(CM_PROPERTIES));
    SelectTreeRow(0);
    CustomListBox* files = main->FilePane();
    struct Case { int selected; bool open, moveCopyProps; };
    for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{2, false, true}}) {
        files->SetSel(-1, false);
        for (int row = 0; row < c.selected; ++row)
            files->SetSel(row, true);
        EXPECT_EQ(c.open, state(CM_OPEN)) << c.selected;
        EXPECT_EQ(c.moveCopyProps, state(CM_MOVE)) << c.selected;
        EXPECT_EQ(c.moveCopyProps, state(CM_COPY)) << c.selected;
        EXPECT_EQ(c.moveCopyProps, state(CM_PROPERTIES)) << c.selected;
        // A directory is selected in the tree: Delete always applies.
        EXPECT_TRUE(state(CM_DELETE)) << c.selected;
        EXPECT_TRUE(state(CM_RUN));
    }
}

TEST_F(ShellTest, SortCommandsResortMoveTheCheckMarkAndLeaveNoRowSelected)
{
    dir.createDir("ZDIR");
    dir.createDir("ADIR");
    dir.createFile("M.TXT", std::string(10, 'm'));
    dir.createFile("B.EXE", std::string(300, 'b'));
    dir.createFile("Z.BAT", std::string(20, 'z'));
    Start();
    SelectTreeRow(0);
    CustomListBox* files = main->FilePane();
    const std::vector<std::string> byName{"ADIR", "ZDIR", "B.EXE", "M.TXT", "Z.BAT"};
    ASSERT_EQ(byName, FileNames(*this, files));

    // The key in force: nothing happens, the selection stays.
    files->SetSel(0, true);
    Command(CM_SORTBYNAME);
    EXPECT_EQ(1, files->GetSelCount());
    EXPECT_TRUE(MenuChecked(CM_SORTBYNAME));

    struct Case { USHORT id; LONG key; std::vector<std::string> order; };
    const Case cases[] = {
        {CM_SORTBYSIZE, 3, {"ADIR", "ZDIR", "B.EXE", "Z.BAT", "M.TXT"}},
        {CM_SORTBYTYPE, 2, {"ADIR", "ZDIR", "Z.BAT", "B.EXE", "M.TXT"}},
        {CM_SORTBYNAME, 0, byName},
    };
    USHORT previous = CM_SORTBYNAME;
    for (const Case& c : cases) {
        files->SetSel(2, true);
        Command(c.id);
        EXPECT_EQ(c.order, FileNames(*this, files)) << c.id;
        EXPECT_EQ(c.key, main->view.nSortKey);
        EXPECT_EQ(0, files->GetSelCount()) << "a re-sort leaves no row selected";
        EXPECT_TRUE(MenuChecked(c.id));
        EXPECT_FALSE(MenuChecked(previous));
        EXPECT_EQ(c.id, main->view.nCheckedSortItem);
        previous = c.id;
    }
}

TEST_F(ShellTest, SortOnAListOfOneRowStillStoresTheKeyAndMovesTheMark)
{
    dir.createFile("ONLY");
    Start();
    SelectTreeRow(0);
    Command(CM_SORTBYDATE);
    EXPECT_EQ(1, main->view.nSortKey);
    EXPECT_TRUE(MenuChecked(CM_SORTBYDATE));
    EXPECT_FALSE(MenuChecked(CM_SORTBYNAME));
    EXPECT_EQ(1, main->FilePane()->GetCount());
}

TEST_F(ShellTest, ViewNameAndAllDetailsSwitchColumnsAndMarks)
{
    dir.createFile("A");
    Start();
    SelectTreeRow(0);
    Command(CM_VIEWNAME);
    EXPECT_EQ(0, main->view.bShowSize + main->view.bShowDate + main->view.bShowAttributes);
    EXPECT_TRUE(MenuChecked(CM_VIEWNAME));
    EXPECT_FALSE(MenuChecked(CM_VIEWALLDETAILS));
    EXPECT_FALSE(MenuChecked(CM_VIEWPARTIALDETAILS));
    EXPECT_EQ(1, main->FilePane()->GetCount()) << "the list is refilled";
    Command(CM_VIEWALLDETAILS);
    EXPECT_EQ(3, main->view.bShowSize + main->view.bShowDate + main->view.bShowAttributes);
    EXPECT_FALSE(MenuChecked(CM_VIEWNAME));
    EXPECT_TRUE(MenuChecked(CM_VIEWALLDETAILS));
    EXPECT_FALSE(MenuChecked(CM_VIEWPARTIALDETAILS));
}

TEST_F(ShellTest, DragWithLeftButtonTogglesTheOptionAndItsMark)
{
    Start();
    EXPECT_EQ(0, bDragLeftButton);
    Command(CM_DRAGLEFTBUTTON);
    EXPECT_EQ(1, bDragLeftButton);
    EXPECT_TRUE(MenuChecked(CM_DRAGLEFTBUTTON));
    Command(CM_DRAGLEFTBUTTON);
    EXPECT_EQ(0, bDragLeftButton);
    EXPECT_FALSE(MenuChecked(CM_DRAGLEFTBUTTON));
}

TEST_F(ShellTest, RowInsertionWithoutARecordIsReportedAndStillAddsTheRow)
{
    Start();
    boxes->expect("Error", MBID_OK);
    const int row = main->AddListViewItem(main->FilePane(), static_cast<FILEENTRY*>(nullptr), LIT_END);
    EXPECT_EQ(0, row);
    EXPECT_EQ("Bad ListViewItem in AddListViewItem!", boxes->shown().at(0).text);
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, boxes->shown().at(0).flStyle);
    EXPECT_EQ(nullptr, main->FilePane()->GetItemData(0));
    EXPECT_EQ(DFrame::ROW_HEIGHT, main->FilePane()->GetItemHeight());
    // A refused position: "Too Many List Items", nothing added.
    boxes->expect("Too Many List Items", MBID_OK);
    auto refused = std::make_unique<FILEENTRY>();  // the caller keeps a refused record
    EXPECT_EQ(-1, main->AddListViewItem(main->FilePane(), refused.get(), 99));
    EXPECT_EQ("Can't add item to list.", boxes->shown().at(1).text);
    EXPECT_EQ(1, main->FilePane()->GetCount());
}

TEST_F(ShellTest, ItemUnderPointerFollowsTheRowsAndIsNoneBelowThem)
{
    dir.createFile("A");
    dir.createFile("B");
    Start();
    SelectTreeRow(0);
    CustomListBox* files = main->FilePane();
    auto at = [&](int x, int y) {
        QCursor::setPos(files->viewport()->mapToGlobal(QPoint(x, y)));
        return main->ItemUnderPointer();
    };
    main->drag.nDragTargetRow = 7;
    EXPECT_EQ(0, at(5, 0));
    EXPECT_EQ(-1, main->drag.nDragTargetRow);
    EXPECT_EQ(0, at(5, 17));
    EXPECT_EQ(1, at(5, 18));
    EXPECT_EQ(-1, at(5, 36));  // below the last row
    EXPECT_EQ(-1, at(-3, 5));  // left of the pane
}

TEST_F(ShellTest, AnEmptyDirectorySetsTheEmptyFlagUnderItsCaption)
{
    dir.createDir("EMPTY");
    Start();
    SelectTreeRow(0);
    EXPECT_EQ(0, main->current.bFileListEmpty);
    PressEnterInTree();
    SelectTreeRow(1);
    EXPECT_EQ(0, main->FilePane()->GetCount());
    EXPECT_EQ(1, main->current.bFileListEmpty);
    EXPECT_EQ("Contents of 'C:\\EMPTY'", main->current.strFileCaption);
    EXPECT_EQ("No objects selected", StatusText());
}

// The open action once took the row under the resting mouse pointer for
// Enter too, so Enter opened whatever row the pointer happened to rest on.
TEST_F(ShellTest, EnterOpensTheCursorRowAndADoubleClickTheRowUnderThePointer)
{
    dir.createDir("AAA/IN_A");
    dir.createDir("BBB/IN_B");
    Start();
    SelectTreeRow(0);
    CustomListBox* files = main->FilePane();
    ASSERT_EQ(0, FileRow("AAA"));
    ASSERT_EQ(1, FileRow("BBB"));
    // The pointer rests on AAA; the keyboard cursor is on BBB.
    QCursor::setPos(files->viewport()->mapToGlobal(QPoint(30, 9)));
    files->SetCaretIndex(1);
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Return);
    EXPECT_EQ("C:\\BBB", main->current.szCurrentDir);
    EXPECT_EQ("BBB", TreeName(main->TreePane()->GetSelIndex()));
    EXPECT_EQ(-1, main->current.nRowToOpen);

    // Back in C:, a double click on AAA opens AAA.
    SelectTreeRow(0);
    ASSERT_EQ("C:", main->current.szCurrentDir);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 9));
    EXPECT_EQ("C:\\AAA", main->current.szCurrentDir);
}

// The panes answer the list box keyboard: a typed character moves to the
// next row whose name begins with it (the rows' item text is only "NA"),
// Home, End and the page keys move the cursor, and in the tree Right
// expands a collapsed row, Left collapses an expanded one or else goes to
// the parent.
TEST_F(ShellTest, ThePanesAnswerTheListBoxKeyboard)
{
    dir.createDir("Alpha/INNER/DEEP");
    dir.createDir("beta");
    for (const char* name : {"apple.txt", "Banana.txt", "cherry", "blueberry"})
        dir.createFile(name, "x");
    Start(960, 240);
    CustomListBox* tree = main->TreePane();
    SelectTreeRow(0);
    tree->setFocus();
    struct Step { Qt::Key key; const char* selected; int rows; LONG state; };
    const Step steps[] = {
        {Qt::Key_Right, "C:", 3, NODE_EXPANDED},
        {Qt::Key_Right, "C:", 3, NODE_EXPANDED},   // already expanded
        {Qt::Key_B, "beta", 3, NODE_NO_CHILDREN},
        {Qt::Key_Right, "beta", 3, NODE_NO_CHILDREN},  // nothing to expand
        {Qt::Key_A, "Alpha", 3, NODE_COLLAPSED},
        {Qt::Key_Right, "Alpha", 4, NODE_EXPANDED},
        {Qt::Key_Down, "INNER", 4, NODE_COLLAPSED},
        {Qt::Key_Left, "Alpha", 4, NODE_EXPANDED},   // collapsed: to the parent
        {Qt::Key_Left, "Alpha", 3, NODE_COLLAPSED},  // expanded: collapses
        {Qt::Key_Left, "C:", 3, NODE_EXPANDED},
        {Qt::Key_Left, "C:", 1, NODE_COLLAPSED},
        {Qt::Key_Left, "C:", 1, NODE_COLLAPSED},     // a drive has no parent
    };
    for (const Step& s : steps) {
        QTest::keyClick(tree, s.key);
        const int row = tree->GetSelIndex();
        SCOPED_TRACE(QTest::toString(s.key));
        EXPECT_EQ(s.selected, TreeName(row));
        EXPECT_EQ(s.rows, tree->GetCount());
        ASSERT_NE(nullptr, main->TreeRowsOf().NodeAt(row));
        EXPECT_EQ(s.state, main->TreeRowsOf().NodeAt(row)->expansionState);
    }
    // The file list shows the selected row's directory, as after a click.
    EXPECT_EQ("C:", main->current.szCurrentDir);

    // C: lists Alpha, beta, apple.txt, Banana.txt, blueberry, cherry. In the
    // file list the cursor moves and the selection stays as it is.
    CustomListBox* files = main->FilePane();
    ASSERT_EQ(6, files->GetCount());
    files->setFocus();
    const struct { Qt::Key key; const char* at; } moves[] = {
        {Qt::Key_B, "beta"}, {Qt::Key_B, "Banana.txt"}, {Qt::Key_B, "blueberry"}, {Qt::Key_B, "beta"},
        {Qt::Key_End, "cherry"}, {Qt::Key_Home, "Alpha"}, {Qt::Key_C, "cherry"}, {Qt::Key_A, "Alpha"},
        {Qt::Key_A, "apple.txt"},
    };
    ULONG ms = 0;
    for (const auto& m : moves) {
        // Letters seconds apart, each a name of its own.
        QKeyEvent press(QEvent::KeyPress, m.key, {},
                        m.key >= Qt::Key_A && m.key <= Qt::Key_Z ? QString(QChar(m.key)).toLower() : QString());
        press.setTimestamp(ms += 2 * TYPEAHEAD_MS);
        QApplication::sendEvent(files, &press);
        EXPECT_EQ(m.at, FileEntryAt(files->GetCaretIndex())->name) << QTest::toString(m.key);
    }
    QTest::keyClick(files, Qt::Key_PageDown);
    EXPECT_EQ(std::min(5, 2 + files->GetVisibleRowCount()), files->GetCaretIndex());
    QTest::keyClick(files, Qt::Key_PageUp);
    EXPECT_EQ(std::max(0, std::min(5, 2 + files->GetVisibleRowCount()) - files->GetVisibleRowCount()),
              files->GetCaretIndex());
    EXPECT_EQ(0, files->GetSelCount());
    EXPECT_EQ("No objects selected", StatusText());
}
