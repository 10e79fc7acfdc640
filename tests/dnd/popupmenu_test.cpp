// The pop-up menus of the panes: a right click without a move opens the
// menu of the row under the pointer, the menu key and Shift+F10 the menu of
// the cursor row, and the items run the File pull-down's commands. A
// right-button drag is still a drag.
#include "tests/dnd/dndfixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "platform/pm/pmmenu.h"
#include "platform/pm/pmqt.h"
#include "platform/toolkit/tdialog.h"
#include "resources/cmids.h"
#include "resources/dlgids.h"

namespace {

class PopupMenuTest : public DragTest {
protected:
    void SetUp() override
    {
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
            dir.createFile(std::string("SRC/") + name, "abc");
        dir.createDir("SRC/INNER/DEEP");
        dir.createDir("DEST");
        Start();
        SelectTreeRow(0);
        PressEnterInTree();
        SelectTreeRow(TreeRow("SRC"));
    }

    ~PopupMenuTest() override
    {
        if (QMenu* menu = Popup())
            menu->close();
    }

    static QMenu* Popup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    // A click of button 2 without a move, on the row (-1: below the rows).
    void RightClick(CustomListBox* pane, int row)
    {
        const QPoint pt = row >= 0 ? QPoint(60, DFrame::ROW_HEIGHT * (row - pane->GetTopIndex()) + 9)
                                   : QPoint(60, pane->viewport()->height() - 5);
        Press(pane->viewport(), TWindow::BUTTON2, pt);
        // A file drag captures the mouse for the main window: the release goes there.
        QWidget* to = main->drag.bFileDrag ? MainWidget() : pane->viewport();
        Release(to, TWindow::BUTTON2, pane->viewport()->mapTo(to, pt));
    }

    // The ids of the open menu's items, and which are enabled.
    std::vector<USHORT> Items(bool enabledOnly = false) const
    {
        std::vector<USHORT> ids;
        QMenu* menu = Popup();
        if (!menu)
            return ids;
        for (USHORT id : WinQueryMenuItemIds(HwndOf(menu))) {
            if (!enabledOnly || WinIsMenuItemEnabled(HwndOf(menu), id))
                ids.push_back(id);
        }
        return ids;
    }

    void Choose(USHORT id)
    {
        QMenu* menu = Popup();
        ASSERT_NE(nullptr, menu);
        for (QAction* action : menu->actions()) {
            if (action->property("id").toUInt() == id)
                action->trigger();
        }
        menu->close();
    }

    std::vector<std::string> Selected() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < main->FilePane()->GetCount(); ++row) {
            if (main->FilePane()->GetSel(row) == 1)
                names.push_back(FileEntryAt(row)->name);
        }
        return names;
    }

    static constexpr USHORT kFileItems[] = {CM_OPEN, CM_COPY, CM_MOVE, CM_DELETE, CM_PROPERTIES};
};

}  // namespace

TEST_F(PopupMenuTest, ARightClickOpensTheMenuOfTheFileRowsUnderThePointer)
{
    SelectFiles({"A.TXT", "B.TXT"});
    struct CASE {
        const char* what;
        int row;  // -1: below the rows
        std::vector<std::string> selected;
        std::vector<USHORT> enabled;
    };
    const CASE cases[] = {
        {"a row not selected: it alone", FileRow("C.TXT"), {"C.TXT"},
         {CM_OPEN, CM_COPY, CM_MOVE, CM_DELETE, CM_PROPERTIES}},
        {"a selected row: the selection", FileRow("C.TXT"), {"C.TXT"},
         {CM_OPEN, CM_COPY, CM_MOVE, CM_DELETE, CM_PROPERTIES}},
        {"no row: nothing selected", -1, {}, {CM_DELETE}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        RightClick(main->FilePane(), c.row);
        ASSERT_NE(nullptr, Popup());
        EXPECT_EQ(std::vector<USHORT>(std::begin(kFileItems), std::end(kFileItems)), Items());
        EXPECT_EQ(c.selected, Selected());
        EXPECT_EQ(c.enabled, Items(true));
        Popup()->close();
    }

    // Two selected, the click on one of them: both stay, Open is off.
    SelectFiles({"A.TXT", "B.TXT"});
    RightClick(main->FilePane(), FileRow("B.TXT"));
    EXPECT_EQ((std::vector<std::string>{"A.TXT", "B.TXT"}), Selected());
    EXPECT_EQ((std::vector<USHORT>{CM_COPY, CM_MOVE, CM_DELETE, CM_PROPERTIES}), Items(true));

    // Copy... is the File pull-down's: the copy dialog of those two.
    std::string title, from;
    TDialog::QueueTestScript([&](TDialog& dlg) {
        title = WinQueryWindowText(dlg.HWindow());
        from = dlg.GetItemText(IDC_FROM);
        dlg.Press(DID_CANCEL);
    });
    Choose(CM_COPY);
    ASSERT_TRUE(WaitFor([] { return TDialog::PendingTestScripts() == 0; }));
    EXPECT_EQ("Copy", title);
    EXPECT_EQ("A.TXT, B.TXT", from);
    EXPECT_EQ(nullptr, Popup());
}

TEST_F(PopupMenuTest, TheTreesMenuSelectsItsRowAndOpensIt)
{
    RightClick(main->TreePane(), TreeRow("DEST"));
    ASSERT_NE(nullptr, Popup());
    EXPECT_EQ("C:\\DEST", main->current.szCurrentDir) << "the row is selected and listed";
    EXPECT_EQ((std::vector<USHORT>{CM_OPENFOLDER, CM_COPY, CM_MOVE, CM_DELETE, CM_PROPERTIES, CM_CREATEDIR}), Items());
    // DEST has no subdirectory: nothing to open; an empty directory can be deleted.
    EXPECT_EQ((std::vector<USHORT>{CM_DELETE, CM_CREATEDIR}), Items(true));
    Popup()->close();

    RightClick(main->TreePane(), TreeRow("SRC"));
    ASSERT_NE(nullptr, Popup());
    Choose(CM_OPENFOLDER);
    ASSERT_TRUE(WaitFor([&] { return TreeRow("INNER") >= 0; }));
    EXPECT_EQ(NODE_EXPANDED, main->TreeRowsOf().NodeAt(TreeRow("SRC"))->expansionState);
    EXPECT_EQ(TreeRow("SRC"), main->TreePane()->GetSelIndex());
}

TEST_F(PopupMenuTest, TheMenuKeyAndShiftF10OpenTheMenuAtTheCursorRow)
{
    CustomListBox* files = main->FilePane();
    files->setFocus();
    files->SetCaretIndex(FileRow("B.TXT"));
    QTest::keyClick(files, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(nullptr, Popup());
    EXPECT_EQ((std::vector<std::string>{"B.TXT"}), Selected());
    // Below the cursor row's name.
    const RECTL row = files->GetItemRect(FileRow("B.TXT"));
    const QPoint below = files->viewport()->mapToGlobal(QPoint(row.xLeft, row.yBottom));
    EXPECT_EQ(below.y(), Popup()->pos().y());
    EXPECT_GT(Popup()->pos().x(), below.x());
    Popup()->close();

    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), files->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(main->TreePane(), &menuKey);
    ASSERT_NE(nullptr, Popup());
    EXPECT_EQ(CM_OPENFOLDER, Items().front());
}

// With files selected, button 2 pressed on them and moved onto a tree row
// drags them there (a move, which is declined here); no menu comes up.
TEST_F(PopupMenuTest, ARightButtonDragStillDrags)
{
    SelectFiles({"A.TXT"});
    const QPoint start(60, DFrame::ROW_HEIGHT * FileRow("A.TXT") + 9);
    Press(FileClient(), TWindow::BUTTON2, start);
    ASSERT_EQ(1, main->drag.bFileDrag);
    const QPoint onDest = TreeClient()->mapTo(MainWidget(), TreeRowPoint(TreeRow("DEST")));
    Move(MainWidget(), onDest);
    boxes->expect("Confirm Move", MBID_NO);
    Release(MainWidget(), TWindow::BUTTON2, onDest);
    EXPECT_EQ(1u, boxes->shown().size());
    EXPECT_EQ(0, main->drag.bFileDrag);
    EXPECT_EQ(nullptr, Popup());
}
