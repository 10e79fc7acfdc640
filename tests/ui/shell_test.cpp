// The shell as the start-up builds it: frame, menu, status bar, main window
// state, layout and teardown.
#include "tests/ui/uifixture.h"

#include <QStatusBar>
#include <filesystem>

#include "assoc/assocprofile.h"
#include "assoc/fileassociation.h"
#include "platform/filesys/dosfile.h"
#include "platform/pm/pmsys.h"
#include "platform/toolkit/tstatusbar.h"
#include "platform/toolkit/ttextgadget.h"
#include "platform/toolkit/tdialog.h"
#include "resources/cmids.h"
#include "resources/dlgids.h"

// The tests follow the shell from construction to teardown. Most call Start(), which fills frame
// and main and waits for the first layout, and then read main's current and layout members along
// with globals such as pMainWindow, pStatusBar and Associations. Two need no running shell: this
// one constructs a bare DFrame, and the pane table calls ComputePaneLayout directly. Sizes of the
// live window are checked as relations to its border and title bar, not as fixed pixels. What
// teardown leaves behind can be checked only after Stop().
TEST_F(ShellTest, ConstructionGivesTheInitialStateBeforeAnyWindowWork)
{
    DFrame frameOnly(nullptr, nullptr);
    EXPECT_EQ(1, frameOnly.view.bShowSize);
    EXPECT_EQ(1, frameOnly.view.bShowDate);
    EXPECT_EQ(1, frameOnly.view.bShowAttributes);
    EXPECT_EQ(0, frameOnly.view.nSortKey);
    EXPECT_EQ(CM_SORTBYNAME, frameOnly.view.nCheckedSortItem);
    EXPECT_EQ("*.*", szViewMask);
    EXPECT_EQ("*.*", szSelectMask);
    EXPECT_EQ(0, bShowHiddenSystem);
    EXPECT_EQ("", frameOnly.current.szCurrentDir);
    EXPECT_EQ(0, frameOnly.current.nSelectedFiles);
    EXPECT_EQ(0, frameOnly.current.bFileListEmpty);
    EXPECT_EQ(-1, frameOnly.current.nRowToOpen);
    EXPECT_EQ("All Folders", frameOnly.current.strTreeCaption);
    EXPECT_EQ("", frameOnly.current.strFileCaption);
    EXPECT_EQ("No objects selected", frameOnly.current.strStatusText);
    EXPECT_EQ(0, frameOnly.layout.cxTreePane);
    EXPECT_EQ(-1, frameOnly.drag.rclDrag.xLeft);
    EXPECT_EQ(-1, frameOnly.drag.rclDrag.yBottom);
    EXPECT_EQ(-1, frameOnly.drag.nDragTargetRow);
    // Nothing touches the panes before the window is set up.
    EXPECT_EQ(nullptr, frameOnly.TreePane());
    EXPECT_EQ(nullptr, frameOnly.FilePane());
    EXPECT_EQ(&frameOnly, pMainWindow);
    // Fonts: "Helv", the caption two thirds of the title bar.
    EXPECT_EQ("Helv", frameOnly.tools.fatCaption.szFacename);
    // The multiplication has to come first in integer arithmetic: a title bar of 20 gives 40 / 3 =
    // 13, while 2 / 3 on its own would be 0.
    EXPECT_EQ(frameOnly.layout.cyTitleBar * 2 / 3, frameOnly.tools.fatCaption.lMaxBaselineExt);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), frameOnly.layout.cyTitleBar);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER), frameOnly.layout.cxBorder);
    for (int i = 1; i <= 10; ++i)
        EXPECT_NE(nullptr, frameOnly.tools.ahbmImages[i]) << "image " << i;
}

TEST_F(ShellTest, StartUpShowsFrameWithPanesDrivesAndAnEmptyStatusText)
{
    dir.createDir("SUB");
    Start();
    EXPECT_EQ("Dorvant", WinQueryWindowText(frame->HWindow()));
    EXPECT_EQ(frame, main->Frame());
    EXPECT_EQ(pStatusTextGadget, main->StatusGadget());
    EXPECT_EQ(main, pMainWindow);
    ASSERT_NE(nullptr, pStatusBar);
    EXPECT_EQ(1, pStatusBar->GadgetCount());
    EXPECT_EQ(70, pStatusTextGadget->WidthChars());
    // The constructor sets strStatusText to "No objects selected", yet the gadget is still empty
    // here: starting alone does not put that text on the bar.
    EXPECT_EQ("", StatusText());

    EXPECT_EQ(IDC_TREE, main->TreePane()->GetId());
    EXPECT_EQ(IDC_FILES, main->FilePane()->GetId());
    EXPECT_FALSE(main->TreePane()->GetStyle() & LS_MULTIPLESEL);
    EXPECT_TRUE(main->FilePane()->GetStyle() & LS_MULTIPLESEL);
    EXPECT_TRUE(main->FilePane()->isVisible());

    // SUB exists on the drive but takes no row, because the drive starts collapsed.
    ASSERT_EQ(1, main->TreePane()->GetCount());
    const TREENODE* drive = main->TreeRowsOf().NodeAt(0);
    EXPECT_EQ("C:", drive->name);
    EXPECT_EQ(1, drive->lastChild);
    EXPECT_EQ(NODE_COLLAPSED, drive->expansionState);
    EXPECT_EQ(-1, main->TreePane()->GetSelIndex());
    EXPECT_EQ(0, main->FilePane()->GetCount());
    EXPECT_EQ("", main->current.strFileCaption);
    // A name column of 0 passes, which matters with an empty file list; -1 would fail.
    EXPECT_GT(main->layout.cxNameColumn + 1, 0);
}

TEST_F(ShellTest, TreePaneWidthIsSetByTheFirstLayoutAndKeptAfterwards)
{
    Start(960, 600);
    const LONG B = main->layout.cxBorder;
    // A third of the client less four borders, in whole pixels: a client of 960 with a border of 1
    // gives 320 - 4 = 316.
    const LONG width = main->layout.cxClient / 3 - 4 * B;
    EXPECT_EQ(width, main->layout.cxTreePane);
    const PANELAYOUT& l = main->layout;
    EXPECT_EQ((RECTL{2 * B, 2 * B, 2 * B + width, 4 * B + main->layout.cyTitleBar}.xRight), l.rclTreeCaption.xRight);
    // Vertical positions grow downwards as in Qt, so yTop is the smaller value; it is compared
    // with the widget's top() below.
    EXPECT_EQ(main->layout.cyTitleBar + 6 * B, l.rclTreePane.yTop);
    EXPECT_EQ(main->layout.cyClient - 2 * B, l.rclTreePane.yBottom);
    // The splitter is ten borders wide and centred on the tree pane's right edge, so it overlaps
    // the pane by five. With a border of 1 and the edge at 318 it runs from 313 to 323, and the
    // file pane starts at 324.
    EXPECT_EQ(l.rclTreePane.xRight - 5 * B, l.rclSplitter.xLeft);
    EXPECT_EQ(l.rclSplitter.xLeft + 10 * B, l.rclSplitter.xRight);
    EXPECT_EQ(l.rclSplitter.xRight + B, l.rclFilePane.xLeft);
    EXPECT_EQ(main->layout.cxClient - 2 * B, l.rclFilePane.xRight);
    const QRect tree = main->TreePane()->geometry();
    EXPECT_EQ(l.rclTreePane.xLeft, tree.left());
    EXPECT_EQ(l.rclTreePane.yTop, tree.top());
    EXPECT_EQ(width, tree.width());
    const QRect files = main->FilePane()->geometry();
    EXPECT_EQ(l.rclFilePane.xLeft, files.left());
    // QRect::right() is one less than left + width, so the sum is used to match the exclusive
    // xRight.
    EXPECT_EQ(l.rclFilePane.xRight, files.left() + files.width());

    // The wait ends only when the client is wider than the first window's 960. By then a
    // recomputed tree pane would have grown too, so the unchanged width shows that the file pane
    // takes all the extra space.
    frame->Widget()->resize(1200, 700);
    ASSERT_TRUE(WaitFor([&] { return main->layout.cxClient > 960; }));
    EXPECT_EQ(width, main->layout.cxTreePane);
    EXPECT_EQ(main->layout.cxClient - 2 * B, main->layout.rclFilePane.xRight);
}

TEST_F(ShellTest, PaneLayoutTable)
{
    // wT is the stored tree width, where 0 means not yet set. In the second case 900 / 3 - 4 * 2 =
    // 292 puts the tree's right edge at 296, the splitter at 286 to 306 and the file pane at 308.
    // In the third, 150 is kept although the formula would give 96.
    struct Case { LONG cx, cy, B, K, wT, treeRight, fileLeft; };
    const Case cases[] = {
        {900, 600, 1, 18, 0, 2 + 296, 2 + 296 + 5 + 1},  // first layout: 900 / 3 - 4
        {900, 600, 2, 23, 0, 4 + 292, 4 + 292 - 10 + 20 + 2},
        {300, 200, 1, 18, 150, 152, 152 - 5 + 10 + 1},  // a width set by the splitter stays
    };
    for (const Case& c : cases) {
        // ComputePaneLayout takes the width by pointer, so it gets a copy and the const table
        // stays as it is.
        LONG wT = c.wT;
        const PANELAYOUT l = ComputePaneLayout(c.cx, c.cy, c.B, c.K, &wT);
        EXPECT_EQ(c.treeRight, l.rclTreePane.xRight) << c.cx << "/" << c.B;
        EXPECT_EQ(c.fileLeft, l.rclFilePane.xLeft) << c.cx << "/" << c.B;
        EXPECT_EQ(l.rclTreeCaption.yBottom, l.rclFileCaption.yBottom);
        EXPECT_EQ(c.K + 6 * c.B, l.rclFilePane.yTop);
        EXPECT_EQ(c.cy - 2 * c.B, l.rclFilePane.yBottom);
    }
}

TEST_F(ShellTest, MinimizedFrameHidesTheStatusBarAndRestoringShowsIt)
{
    Start();
    QWidget* bar = pStatusBar->Widget();
    ASSERT_TRUE(bar->isVisible());
    frame->Widget()->showMinimized();
    // The change of window state arrives through the event loop, so visibility is polled here and
    // after the restore.
    ASSERT_TRUE(WaitFor([&] { return !WinIsWindowVisible(pStatusBar->HWindow()); }));
    frame->Widget()->showNormal();
    EXPECT_TRUE(WaitFor([&] { return WinIsWindowVisible(pStatusBar->HWindow()); }));
    EXPECT_EQ("Dorvant", WinQueryWindowText(frame->HWindow()));
}

TEST_F(ShellTest, TeardownFreesTheRowsAndWritesTheAssociations)
{
    dir.createDir("A");
    dir.createFile("F.TXT", "x");
    Start();
    SelectTreeRow(0);
    // The two rows are A and F.TXT; the root has no row for a parent directory.
    ASSERT_EQ(2, main->FilePane()->GetCount());
    // Without a DORVANT.INI in the start directory the profile is the user's.
    const std::string linuxProfile = szProfilePath;
    ASSERT_EQ(dir.configHome() + "/dorvant/DORVANT.INI", linuxProfile);
    ASSERT_EQ(0u, Associations.size()) << "a fresh run starts with an empty table";

    // An empty table leaves no profile file behind.
    Stop();
    EXPECT_FALSE(std::filesystem::exists(linuxProfile));
    EXPECT_EQ(nullptr, pMainWindow);

    Start();
    // One entry is enough for Stop() to write the profile that the empty table did not.
    Associations.Add(FILEASSOCIATION("TXT", "Text", "E.EXE", KIND_OTHER));
    Stop();
    EXPECT_TRUE(std::filesystem::exists(linuxProfile));
    // The table is global and outlives the frame, so teardown has to empty it or the next start
    // would inherit the entry.
    EXPECT_EQ(0u, Associations.size());
    std::filesystem::remove(linuxProfile);
}

TEST_F(ShellTest, AboutRunsTemplate2000UntilOk)
{
    Start();
    std::string title, version;
    // The script must be queued before the command, which returns only after the dialog has
    // closed. The texts are copied out because dlg is gone by then.
    TDialog::QueueTestScript([&](TDialog& dlg) {
        title = WinQueryWindowText(dlg.HWindow());
        version = dlg.GetItemText(IDC_ABOUTTITLE);
        EXPECT_EQ(static_cast<ULONG>(IDD_ABOUT), dlg.GetResId());
        dlg.Press(DID_OK);
    });
    Command(CM_ABOUT);
    // No script left means that a dialog really opened and ran it.
    EXPECT_EQ(0, TDialog::PendingTestScripts());
    EXPECT_EQ("About Dorvant", title);
    EXPECT_EQ("Dorvant -- v. 1.00", version);
}
