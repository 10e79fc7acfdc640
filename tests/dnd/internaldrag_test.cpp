// The main window's mouse handling: the splitter, the expander boxes and
// files dragged onto a directory of the tree.
#include "tests/dnd/dndfixture.h"

#include <QLabel>

#include <filesystem>

#include "dnd/dragconv.h"
#include "dnd/internaldrag.h"
#include "platform/drag/pmclose.h"
#include "platform/pm/pmqt.h"
#include "platform/toolkit/ttextgadget.h"
#include "mainwnd/lbhittest.h"

namespace {

QImage PointerImage(HPOINTER hptr)
{
    return PixmapOf(hptr).toImage();
}

QImage ProgramPointer(ULONG id)
{
    HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, 0, id);
    QImage image = PointerImage(hptr);
    WinDestroyPointer(hptr);
    return image;
}

bool PointerIs(LONG iptr)
{
    return WinQueryPointer(HWND_DESKTOP) == WinQuerySysPointer(HWND_DESKTOP, iptr, false);
}

// C:\SRC with two files of 600 bytes, a subtree and an empty directory, and
// C:\DEST; the tree shows C: expanded, the file list C:\SRC.
class FileDragTest : public DragTest {
protected:
    void SetUp() override
    {
        dir.createFile("SRC/A.TXT", std::string(600, 'a'));
        dir.createFile("SRC/B.TXT", std::string(600, 'b'));
        dir.createFile("SRC/SUB/DEEP/X.TXT", "x");
        dir.createDir("SRC/EMPTY");
        dir.createDir("DEST");
        Start();
        SelectTreeRow(0);
        PressEnterInTree();
        SelectTreeRow(TreeRow("SRC"));
        ASSERT_EQ("C:\\SRC", main->current.szCurrentDir);
    }

    QPoint OnTreeRow(const std::string& name) const
    {
        return TreeClient()->mapTo(MainWidget(), TreeRowPoint(TreeRow(name)));
    }

    // Button 2 from the file list onto the row, Ctrl as given at the press
    // and at the last move.
    void DragOnto(const std::string& row, bool ctrlAtPress, bool ctrlAtLastMove)
    {
        const Qt::KeyboardModifiers press = ctrlAtPress ? Qt::ControlModifier : Qt::NoModifier;
        const Qt::KeyboardModifiers last = ctrlAtLastMove ? Qt::ControlModifier : Qt::NoModifier;
        Press(FileClient(), TWindow::BUTTON2, FilePaneBlank(), press);
        ASSERT_EQ(1, main->drag.bFileDrag);
        Move(MainWidget(), OnTreeRow(row), press);
        Move(MainWidget(), OnTreeRow(row), last);
        Release(MainWidget(), TWindow::BUTTON2, OnTreeRow(row), last);
    }
};

}  // namespace

TEST_F(FileDragTest, TheDragButtonOptionDecidesWhichButtonStartsAFileDrag)
{
    SelectFiles({"A.TXT"});
    struct Case { int option; int button; int drags; } cases[] = {
        {0, TWindow::BUTTON1, 0}, {0, TWindow::BUTTON2, 1},
        {1, TWindow::BUTTON1, 1}, {1, TWindow::BUTTON2, 0},
    };
    for (const Case& c : cases) {
        bDragLeftButton = c.option;
        Press(FileClient(), c.button, FilePaneBlank());
        EXPECT_EQ(c.drags, main->drag.bFileDrag) << "option " << c.option << " button " << c.button;
        Release(MainWidget(), c.button, FilePaneBlank());
        EXPECT_EQ(0, main->drag.bFileDrag);
        EXPECT_EQ(0, main->drag.bButton2Drag);
        EXPECT_EQ(0, HitTestArray.Count());
    }
    // Nothing was dropped anywhere and no box came up.
    EXPECT_TRUE(dir.exists("SRC/A.TXT"));
    EXPECT_TRUE(boxes->shown().empty());
}

TEST_F(FileDragTest, CtrlAtTheLastMoveChoosesTheCopyPointerAndTheQuestion)
{
    SelectFiles({"A.TXT", "B.TXT"});
    const QImage copyPointer = ProgramPointer(2200);
    const QImage movePointer = ProgramPointer(2100);
    ASSERT_FALSE(copyPointer.isNull());
    ASSERT_NE(copyPointer, movePointer);

    Press(FileClient(), TWindow::BUTTON2, FilePaneBlank(), Qt::ControlModifier);
    EXPECT_EQ(1, bCopyFiles);
    Move(MainWidget(), OnTreeRow("DEST"), Qt::ControlModifier);
    EXPECT_EQ(copyPointer, PointerImage(WinQueryPointer(HWND_DESKTOP)));
    EXPECT_EQ(TreeRow("DEST"), main->drag.nDragTargetRow);
    EXPECT_EQ(TreeClient()->width(), main->drag.rclDrag.xRight - main->drag.rclDrag.xLeft);
    Move(MainWidget(), OnTreeRow("DEST"));
    EXPECT_EQ(0, bCopyFiles);
    EXPECT_EQ(movePointer, PointerImage(WinQueryPointer(HWND_DESKTOP)));

    // Released without Ctrl: a move, which the user declines.
    boxes->expect("Confirm Move", MBID_NO);
    Release(MainWidget(), TWindow::BUTTON2, OnTreeRow("DEST"));
    ASSERT_EQ(1u, boxes->shown().size());
    EXPECT_EQ("Are you sure you want to move 2 objects (1 KB) to C:\\DEST?", boxes->shown()[0].text);
    EXPECT_EQ(MB_YESNOCANCEL, boxes->shown()[0].flStyle);
    EXPECT_EQ(main->HWindow(), boxes->shown()[0].hwndOwner);
    EXPECT_TRUE(dir.exists("SRC/A.TXT"));
    EXPECT_FALSE(dir.exists("DEST/A.TXT"));
    EXPECT_EQ(-1, main->drag.rclDrag.xLeft);
    EXPECT_TRUE(PointerIs(SPTR_ARROW));
}

TEST_F(FileDragTest, ADropCopiesOrMovesTheSelectionWithItsSubtreesIntoTheRow)
{
    SelectFiles({"A.TXT", "SUB"});
    boxes->expect("Confirm Copy", MBID_YES);
    DragOnto("DEST", false, true);
    EXPECT_EQ("Are you sure you want to copy 2 objects (601 bytes) to C:\\DEST?", boxes->shown().at(0).text);
    EXPECT_EQ(std::string(600, 'a'), dir.read("DEST/A.TXT"));
    EXPECT_EQ("x", dir.read("DEST/SUB/DEEP/X.TXT"));
    EXPECT_TRUE(dir.exists("SRC/A.TXT"));

    // The file list was refilled; a single file is one object.
    SelectFiles({"B.TXT"});
    boxes->expect("Confirm Move", MBID_YES);
    DragOnto("DEST", true, false);
    EXPECT_EQ("Are you sure you want to move 1 object (600 bytes) to C:\\DEST?", boxes->shown().at(1).text);
    EXPECT_EQ(std::string(600, 'b'), dir.read("DEST/B.TXT"));
    EXPECT_FALSE(dir.exists("SRC/B.TXT"));
    EXPECT_EQ(-1, FileRow("B.TXT"));
}

TEST_F(FileDragTest, DropsThatCannotBeCarriedOutSayWhyAndChangeNothing)
{
    // Onto the directory the files are in.
    SelectFiles({"A.TXT"});
    boxes->expect("Can't Move Files", MBID_OK);
    DragOnto("SRC", false, false);
    EXPECT_EQ("Source and target directories are the same.", boxes->shown().at(0).text);
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, boxes->shown().at(0).flStyle);

    boxes->expect("Can't Copy Files", MBID_OK);
    DragOnto("SRC", true, true);

    // A selection of an empty directory holds no file.
    main->FilePane()->SetSel(-1, false);
    SelectFiles({"EMPTY"});
    boxes->expect("No Files Selected", MBID_OK);
    DragOnto("DEST", false, false);
    EXPECT_EQ("Select some files first!", boxes->shown().at(2).text);
    EXPECT_FALSE(dir.exists("DEST/EMPTY"));
    EXPECT_TRUE(dir.exists("SRC/A.TXT"));
    EXPECT_EQ(-1, main->drag.rclDrag.xLeft);
}

// A drag from a list whose directory was replaced since it was read: the
// drop on the tree and the hand-over to other applications do nothing but
// say so, and the list shows the directory that is there now.
TEST_F(FileDragTest, DragsFromAListWhoseDirectoryWasReplacedDoNothing)
{
    const auto replace = [&] {
        std::filesystem::rename(dir.path("SRC"), dir.path("SRC.OLD"));
        dir.createFile("SRC/A.TXT", "the replacement");
    };
    SelectFiles({"A.TXT"});
    replace();
    boxes->expect("Directory Changed", MBID_OK);
    DragOnto("DEST", false, false);
    EXPECT_FALSE(dir.exists("DEST/A.TXT"));
    EXPECT_EQ(std::string(600, 'a'), dir.read("SRC.OLD/A.TXT"));
    EXPECT_EQ(-1, FileRow("B.TXT"));

    std::filesystem::remove_all(dir.path("SRC"));
    std::filesystem::rename(dir.path("SRC.OLD"), dir.path("SRC"));
    SelectTreeRow(TreeRow("DEST"));
    SelectTreeRow(TreeRow("SRC"));
    SelectFiles({"A.TXT"});
    replace();
    Press(FileClient(), TWindow::BUTTON2, FilePaneBlank());
    boxes->expect("Directory Changed", MBID_OK);
    Move(MainWidget(), QPoint(-30, 50));
    EXPECT_EQ(0, DragConversations);
    EXPECT_EQ(-1, FileRow("B.TXT"));
    Release(MainWidget(), TWindow::BUTTON2, QPoint(-30, 50));
    EXPECT_EQ(0, main->drag.bFileDrag);
}

// Regression: a drop that ends at a box left the status bar blank (the drop
// shows "Computing total size..." and then nothing), and the main window's
// paint did not bring the stored text back because the gadget was empty.
TEST_F(FileDragTest, TheStatusTextComesBackAfterARefusedDrop)
{
    struct Case { const char* what; const char* row; const char* file; const char* caption; ULONG answer; };
    const Case cases[] = {
        {"the move question answered No", "DEST", "A.TXT", "Confirm Move", MBID_NO},
        {"onto its own directory", "SRC", "A.TXT", "Can't Move Files", MBID_OK},
        {"no file to drop", "DEST", "EMPTY", "No Files Selected", MBID_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->FilePane()->SetSel(-1, false);
        SelectFiles({c.file});
        const std::string stored = main->current.strStatusText;
        ASSERT_EQ(stored.rfind("1 object selected", 0), 0u) << stored;
        boxes->expect(c.caption, c.answer);
        DragOnto(c.row, false, false);
        // The box has gone: the window under it is painted again.
        MainWidget()->update();
        EXPECT_TRUE(WaitFor([&] { return StatusText() == stored; })) << StatusText();
        EXPECT_TRUE(WaitFor([&] { return main->StatusGadget()->Label()->text().toStdString() == stored; }));
    }
    EXPECT_TRUE(dir.exists("SRC/A.TXT"));
}

TEST_F(FileDragTest, ReleasingOverNoTreeRowOnlyEndsTheDrag)
{
    SelectFiles({"A.TXT"});
    Press(FileClient(), TWindow::BUTTON2, FilePaneBlank());
    ASSERT_GT(HitTestArray.Count(), 0);
    const QPoint belowRows = TreeClient()->mapTo(MainWidget(), QPoint(60, TreeClient()->height() - 3));
    Move(MainWidget(), belowRows);
    EXPECT_EQ(-1, main->drag.nDragTargetRow);
    const QPoint overFiles = FileClient()->mapTo(MainWidget(), QPoint(40, 9));
    Move(MainWidget(), overFiles);
    Release(MainWidget(), TWindow::BUTTON2, overFiles);
    EXPECT_EQ(0, main->drag.bFileDrag);
    EXPECT_EQ(0, HitTestArray.Count());
    EXPECT_TRUE(boxes->shown().empty());
    EXPECT_TRUE(dir.exists("SRC/A.TXT"));
}

TEST_F(FileDragTest, LeavingTheWindowHandsTheSelectionToThePlatformDrag)
{
    const QPoint outside(-30, 50);
    // Only an empty directory selected: no file to hand over, the drag stays.
    SelectFiles({"EMPTY"});
    Press(FileClient(), TWindow::BUTTON2, FilePaneBlank());
    Move(MainWidget(), OnTreeRow("DEST"));
    ASSERT_NE(-1, main->drag.rclDrag.xLeft);
    boxes->expect("No Files Selected", MBID_OK);
    Move(MainWidget(), outside);
    EXPECT_EQ("Select some files first!", boxes->shown().at(0).text);
    EXPECT_EQ(1, main->drag.bFileDrag);
    EXPECT_EQ(-1, main->drag.rclDrag.xLeft);
    EXPECT_EQ(-1, main->drag.nDragTargetRow);

    // With a file the platform drag runs. The offscreen platform ends it at
    // once without a drop and with no button held, so nothing is left of
    // the drag: no mark for the next press, no conversation, Close enabled.
    SelectFiles({"A.TXT"});
    Move(MainWidget(), outside);
    EXPECT_EQ(0, main->drag.bFileDrag);
    EXPECT_EQ(0, main->drag.bButton2Drag);
    EXPECT_EQ(0, main->TreePane()->GetDragTracking());
    EXPECT_EQ(0, HitTestArray.Count());
    EXPECT_EQ(0, DragConversations);
    EXPECT_TRUE(WinIsCloseItemEnabled(main->HWindow()));
    EXPECT_TRUE(PointerIs(SPTR_ARROW));
    EXPECT_TRUE(dir.exists("SRC/A.TXT"));
}

TEST_F(DragTest, TheSplitterBarStaysBetweenItsLimitsAndGivesTheNewTreeWidth)
{
    Start();
    const LONG K = main->layout.cyTitleBar;
    const LONG Wc = main->layout.cxClient;
    ASSERT_GT(K, 0);
    auto splitterMiddle = [&] {
        const RECTL& s = main->layout.rclSplitter;
        return QPoint((s.xLeft + s.xRight) / 2, (s.yTop + s.yBottom) / 2);
    };

    // Hovering shows the sizing pointer, leaving gives the arrow back.
    Move(MainWidget(), splitterMiddle());
    EXPECT_TRUE(PointerIs(SPTR_SIZEWE));
    Move(MainWidget(), QPoint(Wc - 20, 100));
    EXPECT_TRUE(PointerIs(SPTR_ARROW));

    // firstInZone: the first move after the press stays in the zone. A fast
    // move leaves it at once, and the bar must follow all the same (it lost
    // the drag).
    struct Case { LONG x; LONG width; bool firstInZone; } cases[] = {
        {-40, K + 2, true},            // left of the window: the bar stops at K
        {Wc + 200, Wc - 2 * K + 2, true},  // far right: at Wc - 2K
        {300, 302, true},
        {400, 402, false},
        {-40, K + 2, false},
    };
    for (const Case& c : cases) {
        Press(MainWidget(), TWindow::BUTTON1, splitterMiddle());
        ASSERT_EQ(1, main->drag.bSplitterDrag);
        if (c.firstInZone)
            Move(MainWidget(), splitterMiddle());
        Move(MainWidget(), QPoint(c.x, 100));
        EXPECT_TRUE(PointerIs(SPTR_SIZEWE)) << c.x;
        EXPECT_EQ(c.width - 5, rclTrackingBar.xLeft) << c.x;
        EXPECT_EQ(c.width - 2 + 6 * main->layout.cxBorder, rclTrackingBar.xRight) << c.x;
        Release(MainWidget(), TWindow::BUTTON1, QPoint(c.x, 100));
        EXPECT_EQ(0, main->drag.bSplitterDrag);
        EXPECT_EQ(c.width, main->layout.cxTreePane) << c.x;
        EXPECT_EQ(2 * main->layout.cxBorder + c.width, main->layout.rclTreePane.xRight);
        EXPECT_EQ(c.width, main->TreePane()->width());
    }
}

TEST_F(DragTest, APressOnAnExpanderBoxTogglesItsDirectory)
{
    dir.createDir("ALPHA/INNER");
    dir.createDir("BETA");
    Start();
    // Offsets from the box centre (c, ym): the box reaches 4 pixels to the
    // left and up and 6 to the right and down.
    struct Case { int dx; int dy; bool toggles; } cases[] = {
        {0, 0, true}, {-4, -4, true}, {6, 6, true}, {-5, 0, false}, {7, 0, false}, {0, 7, false},
    };
    for (const Case& c : cases) {
        const LONG before = main->TreeRowsOf().NodeAt(0)->expansionState;
        Press(TreeClient(), TWindow::BUTTON1, QPoint(9 + c.dx, 9 + c.dy));
        Release(TreeClient(), TWindow::BUTTON1, QPoint(9 + c.dx, 9 + c.dy));
        const LONG after = main->TreeRowsOf().NodeAt(0)->expansionState;
        EXPECT_EQ(c.toggles, before != after) << c.dx << "," << c.dy;
        EXPECT_EQ(0, main->TreePane()->GetSelIndex());
    }
    // The drive is expanded now (an odd number of toggles); ALPHA's box, at
    // level 2, lies at x = 29.
    ASSERT_EQ(NODE_EXPANDED, main->TreeRowsOf().NodeAt(0)->expansionState);
    const int alpha = TreeRow("ALPHA");
    ASSERT_EQ(1, alpha);
    Press(TreeClient(), TWindow::BUTTON1, QPoint(29, 18 + 9));
    Release(TreeClient(), TWindow::BUTTON1, QPoint(29, 18 + 9));
    EXPECT_EQ(NODE_EXPANDED, main->TreeRowsOf().NodeAt(alpha)->expansionState);
    EXPECT_EQ("INNER", TreeName(alpha + 1));
    EXPECT_EQ(alpha, main->TreePane()->GetSelIndex());
    EXPECT_EQ("C:\\ALPHA", main->current.szCurrentDir);
}
