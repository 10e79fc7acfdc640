/*
 * Drives list box panes with synthetic Qt events and direct calls, then checks what arrives at the
 * window around them. One path is geometry: an array filled from a pane turns points into row
 * numbers. The other is forwarding: mouse presses, tracked moves and drag messages leave the pane
 * with its id, and are recorded by OwnerWindow or, for drags, by the MainWindow defined here. For
 * drags the window's answer also travels back through the pane and decides whether Qt's event is
 * accepted.
 */
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include "listbox_fixture.h"
#include "mainwnd/lbhittest.h"

namespace {

// The ids travel with the forwarded mouse and drag messages, which is how a window with several
// panes tells them apart.
constexpr int IDC_TREE = 1000;
constexpr int IDC_FILES = 1001;

TEST(CustomListBox, HitTestArrayStartsAtTheTopIndex)
{
    OwnerWindow owner;
    owner.show();
    CustomListBox tree(&owner, IDC_TREE, 10, 10, 150, 200, LS_OWNERDRAW | WS_VISIBLE, &owner, &owner);
    // Room for six rows of 18 pixels, far fewer than the 30 added, so the list can scroll and has
    // rows below the visible part.
    SetClientHeight(tree, 18 * 6);
    for (int i = 0; i < 30; ++i)
        tree.AddString("NA");
    tree.SetTopIndex(5);

    LbHitTestArray array;
    // Entry i stands for row 5 + i, and its top is measured from the first visible row: entry 0 is
    // row 5 at 0, entry 24 is row 29 at 432, well past the client height of 108.
    array.Fill(tree);
    const LONG width = tree.GetClientRect().width();
    ASSERT_EQ(array.Count(), 25);  // rows 5..29, also those below the visible part
    const LBHITTEST* first = array.At(0);
    EXPECT_EQ(first->nIndex, 5);
    EXPECT_EQ(first->top, 0);
    EXPECT_EQ(first->bottom, 18);
    EXPECT_EQ(first->left, 0);
    EXPECT_EQ(first->right, width);
    const LBHITTEST* below = array.At(24);
    EXPECT_EQ(below->nIndex, 29);
    EXPECT_EQ(below->top, 18 * 24);
    EXPECT_GT(below->top, tree.GetClientRect().height());

    struct Probe { LONG x, y; int row; };
    // Left and top edges belong to a row, right and bottom edges do not. So y = 17 is still row 5
    // and y = 18 is row 6; the last of the 25 rows ends at 450, which makes 449 row 29 and 450 a
    // miss.
    for (const Probe& p : std::vector<Probe>{
             {0, 0, 5}, {width - 1, 17, 5}, {3, 18, 6},  // left and top inside
             {width, 5, -1}, {-1, 5, -1}, {3, -1, -1},   // right edge outside
             {3, 18 * 25, -1}, {3, 18 * 25 - 1, 29}}) {
        const LBHITTEST* hit = array.Find(p.x, p.y);
        EXPECT_EQ(hit ? hit->nIndex : -1, p.row) << p.x << "," << p.y;
    }
    // A cleared array has no rows, so even a point that hit one before now gives null.
    array.Clear();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Find(3, 3), nullptr);
}

TEST(CustomListBox, MouseMovesReachTheMainWindowOnlyWhileTracking)
{
    OwnerWindow owner;
    owner.show();
    CustomListBox files(&owner, IDC_FILES, 40, 30, 150, 120, LS_OWNERDRAW | LS_MULTIPLESEL | WS_VISIBLE,
                        &owner, &owner);
    QWidget* vp = files.viewport();
    // The pane reports positions in the owner's coordinates, so the viewport's origin has to be
    // added to each expected point.
    const QPoint offset = vp->mapTo(&owner, QPoint(0, 0));

    QTest::mouseMove(vp, QPoint(10, 12));
    EXPECT_TRUE(owner.mouse.empty());

    files.SetDragTracking(1);
    // Built by hand because QTest::mouseMove takes no modifiers, and the Ctrl key must be seen to
    // arrive as KC_CTRL. sendEvent delivers at once, so the record can be checked right after it.
    QMouseEvent move(QEvent::MouseMove, QPointF(11, 13), vp->mapToGlobal(QPointF(11, 13)),
                     Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(vp, &move);
    ASSERT_EQ(owner.mouse.size(), 1u);
    EXPECT_EQ(owner.mouse[0].kind, 'm');
    EXPECT_EQ(owner.mouse[0].id, IDC_FILES);
    EXPECT_EQ(owner.mouse[0].ptl.x, offset.x() + 11);
    EXPECT_EQ(owner.mouse[0].ptl.y, offset.y() + 13);
    EXPECT_EQ(owner.mouse[0].fsKeys, KC_CTRL);

    // The count stays at the one move recorded while tracking was on.
    files.SetDragTracking(0);
    QTest::mouseMove(vp, QPoint(20, 20));
    EXPECT_EQ(owner.mouse.size(), 1u);

    // The pane answers the pointer-shape request without setting a pointer
    // of its own, so the main window's pointer shows; a plain list box
    // shows the arrow.
    EXPECT_FALSE(vp->testAttribute(Qt::WA_SetCursor));
    TListBox plain(&owner, 7, 0, 0, 50, 50, WS_VISIBLE, nullptr);
    QTest::mouseMove(plain.viewport(), QPoint(5, 5));
    EXPECT_TRUE(plain.viewport()->testAttribute(Qt::WA_SetCursor));
}

// The main window starts file drags and toggles tree boxes on presses over
// the panes, with either button, after the pane has selected.
TEST(CustomListBox, PressesAndReleasesReachTheMainWindow)
{
    OwnerWindow owner;
    owner.show();
    CustomListBox files(&owner, IDC_FILES, 40, 30, 150, 120, LS_OWNERDRAW | LS_MULTIPLESEL | WS_VISIBLE,
                        &owner, &owner);
    for (int i = 0; i < 3; ++i)
        files.AddString("NA");
    QWidget* vp = files.viewport();
    const QPoint offset = vp->mapTo(&owner, QPoint(0, 0));

    // Both clicks fall in the second row, which spans y 18 to 35. They make four records, press
    // and release for button 2 and then for button 1.
    QTest::mouseClick(vp, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 18 + 5));
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(6, 18 + 6));
    ASSERT_EQ(owner.mouse.size(), 4u);
    EXPECT_EQ(owner.mouse[0].kind, 'd');
    EXPECT_EQ(owner.mouse[0].button, 2);
    EXPECT_EQ(owner.mouse[0].fsKeys, KC_SHIFT);
    EXPECT_EQ(owner.mouse[0].ptl.x, offset.x() + 5);
    EXPECT_EQ(owner.mouse[1].kind, 'u');
    EXPECT_EQ(owner.mouse[1].button, 2);
    EXPECT_EQ(owner.mouse[2].kind, 'd');
    EXPECT_EQ(owner.mouse[2].button, 1);
    EXPECT_EQ(owner.mouse[3].kind, 'u');
    // Only button 1 selects; the selection was made before the main window saw the press.
    EXPECT_EQ(owner.notes, (std::vector<NOTE>{{IDC_FILES, LN_SELECT, 1}}));
}

// The main window as the program makes it: a TWindow that owns its panes
// and answers their drag messages in its WindowProc.
class MainWindow : public TWindow, public TListBoxOwner, public CustomListBoxParent {
public:
    // One drag message as it arrived: the drag info is taken from mp1 and the pane's id from mp2.
    struct Seen { ULONG msg; PDRAGINFO info; LONG id; };
    std::vector<Seen> seen;
    // What the next drag message is answered with; the tests set it before they send one.
    USHORT answer = DOR_NODROP;
    int measured = 0;

    int LbMeasureItem(int) override { ++measured; return 18; }
    // Records the four drag messages and answers them itself, with the drop answer in the first
    // half of the reply and DO_COPY in the second. Everything else goes on to TWindow.
    MRESULT WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2) override
    {
        if (msg == DM_DRAGOVER || msg == DM_DRAGLEAVE || msg == DM_DROPHELP || msg == DM_DROP) {
            seen.push_back({msg, static_cast<PDRAGINFO>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2)});
            return MRFROM2SHORT(answer, DO_COPY);
        }
        return TWindow::WindowProc(msg, mp1, mp2);
    }
};

TEST(CustomListBox, DragMessagesGoToTheParentWithThePaneId)
{
    MainWindow main;
    main.Create();
    // Only the window is passed here, yet the pane must find its owner in the same object. It asks
    // for the row height once while being built, so the window has to be able to answer by then.
    CustomListBox files(&main, IDC_FILES, 0, 0, 150, 120, LS_OWNERDRAW | LS_MULTIPLESEL | WS_VISIBLE);
    EXPECT_EQ(files.GetParentWindow(), main.HWindow());
    EXPECT_EQ(files.GetOwner(), static_cast<TListBoxOwner*>(&main));
    EXPECT_EQ(main.measured, 1);
    EXPECT_EQ(files.GetItemHeight(), 18);

    // The parent's reply is what the dragging application sees.
    DRAGINFO info;
    for (ULONG msg : {DM_DRAGOVER, DM_DRAGLEAVE, DM_DROPHELP, DM_DROP}) {
        main.seen.clear();
        // Differs from the initial DOR_NODROP, so the reply can only have come from this window's
        // answer.
        main.answer = DOR_NEVERDROP;
        const MRESULT reply = files.DragMsg(msg, &info);
        ASSERT_EQ(main.seen.size(), 1u);
        EXPECT_EQ(main.seen[0].msg, msg);
        EXPECT_EQ(main.seen[0].info, &info);
        EXPECT_EQ(main.seen[0].id, IDC_FILES);
        EXPECT_EQ(SHORT1FROMMR(reply), DOR_NEVERDROP);
    }

    // Qt's drag events become the messages; the answer decides the drop.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a"), QUrl::fromLocalFile("/tmp/b")});
    QWidget* vp = files.viewport();
    const QPoint at(10, 10);
    for (USHORT answer : {DOR_NODROP, DOR_DROP}) {
        main.seen.clear();
        main.answer = answer;
        // The enter event is accepted even when the answer is DOR_NODROP, since Qt sends no moves
        // to a widget that refused it. The refusal shows on the move instead, and the two events
        // together cause a single message.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(vp, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent over(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(vp, &over);
        ASSERT_EQ(main.seen.size(), 1u);
        EXPECT_EQ(main.seen[0].msg, DM_DRAGOVER);
        EXPECT_EQ(main.seen[0].id, IDC_FILES);
        EXPECT_EQ(over.isAccepted(), answer == DOR_DROP);
        if (answer == DOR_DROP) {
            // Both copy and move were offered; the copy agrees with the DO_COPY in the window's
            // reply.
            EXPECT_EQ(over.dropAction(), Qt::CopyAction);
        }
    }
    // The loop ended with DOR_DROP as the answer and its drag-over still recorded, so the drop is
    // accepted and becomes the second entry.
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &drop);
    ASSERT_EQ(main.seen.size(), 2u);
    EXPECT_EQ(main.seen[1].msg, DM_DROP);
    EXPECT_TRUE(drop.isAccepted());

    // Without a parent nobody answers.
    CustomListBox orphan(static_cast<TWindow*>(nullptr), IDC_TREE, 0, 0, 10, 10, LS_OWNERDRAW);
    EXPECT_EQ(orphan.GetParentWindow(), nullptr);
    // The info is valid, so it is the missing parent alone that makes the reply null.
    EXPECT_EQ(orphan.DragMsg(DM_DRAGOVER, &info), nullptr);
}

}  // namespace
