#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <numeric>

#include "listbox_fixture.h"

namespace {

constexpr int kId = 1001;

class ListBoxTest : public ::testing::Test {
protected:
    // A shown list box of `count` rows whose client area holds `visible`
    // rows of 18 pixels (plus `extra` pixels of a partly visible row).
    TListBox* Make(ULONG style, int count, int visible = 5, int extra = 0)
    {
        owner.show();
        auto* lb = new TListBox(&owner, kId, 0, 0, 200, 200,
                                style | LS_OWNERDRAW | WS_VISIBLE, &owner);
        SetClientHeight(*lb, 18 * visible + extra);
        for (int i = 0; i < count; ++i) {
            const int row = lb->AddString("NA");
            lb->SetItemData(row, &records[i % 64]);
        }
        owner.notes.clear();
        return lb;
    }
    void Click(TListBox* lb, int row)
    {
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, QPoint(20, 18 * (row - lb->GetTopIndex()) + 9));
    }
    std::vector<int> Selected(TListBox* lb)
    {
        std::vector<int> rows(lb->GetCount());
        rows.resize(std::max(0, lb->GetSelIndexes(rows.data(), static_cast<int>(rows.size()))));
        return rows;
    }

    // One typed character, with the time of the key event (ms).
    void Type(TListBox* lb, const char* typed, ULONG ms, Qt::KeyboardModifiers mods = {})
    {
        const QString text = QString::fromUtf8(typed);
        const QChar c = text.at(0).toUpper();
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 0x80 ? Qt::Key(c.unicode()) : Qt::Key_unknown, mods, text);
        press.setTimestamp(ms);
        QApplication::sendEvent(lb, &press);
    }

    OwnerWindow owner;
    int records[64] = {};
};

TEST_F(ListBoxTest, ClicksSelectAndNotifyOncePerChange)
{
    TListBox* single = Make(0, 10);
    Click(single, 2);
    Click(single, 2);  // already selected: no change, no notification
    Click(single, 4);
    QTest::mouseClick(single->viewport(), Qt::LeftButton, {}, QPoint(20, 18 * 5 - 1));
    EXPECT_EQ(single->GetSelIndex(), 4);
    EXPECT_EQ(owner.notes, (std::vector<NOTE>{{kId, LN_SELECT, 2}, {kId, LN_SELECT, 4}}));
    EXPECT_EQ(single->GetSelCount(), 1);

    // A click toggles one row of a multiple-selection list box and nothing else.
    TListBox* multi = Make(LS_MULTIPLESEL, 10);
    Click(multi, 1);
    Click(multi, 3);
    Click(multi, 1);
    EXPECT_EQ(Selected(multi), (std::vector<int>{3}));
    EXPECT_EQ(owner.notes, (std::vector<NOTE>{{kId, LN_SELECT, 1}, {kId, LN_SELECT, 3}, {kId, LN_SELECT, 1}}));
    EXPECT_EQ(multi->GetSelIndex(), LIT_NONE);
}

TEST_F(ListBoxTest, ClickBelowTheLastRowChangesNothing)
{
    TListBox* lb = Make(LS_MULTIPLESEL, 2);
    Click(lb, 3);
    EXPECT_TRUE(owner.notes.empty());
    EXPECT_EQ(lb->GetSelCount(), 0);
}

// The panes rely on the operations raising LN_SELECT as the
// user's clicks do (selecting a tree row refills the file list).
TEST_F(ListBoxTest, OperationsNotifyLikeTheUser)
{
    struct Case {
        const char* what;
        ULONG style;
        std::function<int(TListBox*)> op;
        int result;
        std::vector<int> rowsNotified;  // LN_SELECT rows, in order
        std::vector<int> selectedAfter;
    };
    const std::vector<Case> cases = {
        {"select row", 0, [](TListBox* lb) { return lb->SetSelIndex(3); }, 0, {3}, {3}},
        {"select row again", 0, [](TListBox* lb) { lb->SetSelIndex(3); return lb->SetSelIndex(3); }, 0, {3}, {3}},
        {"select row on multiple", LS_MULTIPLESEL, [](TListBox* lb) { return lb->SetSelIndex(3); }, LIT_ERROR, {}, {}},
        {"single: set selection moves it", 0, [](TListBox* lb) { lb->SetSel(1, true); return lb->SetSel(6, true); }, 0, {1, 6}, {6}},
        {"single: off", 0, [](TListBox* lb) { lb->SetSel(1, true); return lb->SetSel(1, false); }, 0, {1, 1}, {}},
        {"single: all on refused", 0, [](TListBox* lb) { return lb->SetSel(-1, true); }, -1, {}, {}},
        {"single: all off", 0, [](TListBox* lb) { lb->SetSel(2, true); return lb->SetSel(-1, false); }, 0, {2, -1}, {}},
        {"multi: on", LS_MULTIPLESEL, [](TListBox* lb) { lb->SetSel(5, true); return lb->SetSel(2, true); }, 0, {5, 2}, {2, 5}},
        {"multi: off unselected row", LS_MULTIPLESEL, [](TListBox* lb) { return lb->SetSel(5, false); }, 0, {}, {}},
        {"multi: all on", LS_MULTIPLESEL, [](TListBox* lb) { return lb->SetSel(-1, true); }, 0, {-1}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"multi: all off", LS_MULTIPLESEL, [](TListBox* lb) { lb->SetSel(-1, true); return lb->SetSel(-1, false); }, 0, {-1, -1}, {}},
        {"multi: all off when none", LS_MULTIPLESEL, [](TListBox* lb) { return lb->SetSel(-1, false); }, 0, {}, {}},
        {"multi: range", LS_MULTIPLESEL, [](TListBox* lb) { lb->SetSel(3, true); return lb->SetSelItemRange(true, 2, 4); }, 0, {3, 2, 4}, {2, 3, 4}},
        {"multi: range off", LS_MULTIPLESEL, [](TListBox* lb) { lb->SetSel(-1, true); return lb->SetSelItemRange(false, 6, 7); }, 0, {-1, 6, 7}, {0, 1, 2, 3, 4, 5}},
        {"no such row", LS_MULTIPLESEL, [](TListBox* lb) { return lb->SetSel(8, true); }, -1, {}, {}},
        {"range past the end", LS_MULTIPLESEL, [](TListBox* lb) { return lb->SetSelItemRange(true, 6, 8); }, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TListBox* lb = Make(c.style, 8);
        EXPECT_EQ(c.op(lb), c.result);
        std::vector<NOTE> expected;
        for (int row : c.rowsNotified)
            expected.push_back({kId, LN_SELECT, row});
        EXPECT_EQ(owner.notes, expected);
        std::vector<int> selected;
        for (int row = 0; row < lb->GetCount(); ++row)
            if (lb->GetSel(row) == 1)
                selected.push_back(row);
        EXPECT_EQ(selected, c.selectedAfter);
        EXPECT_EQ(lb->GetSelCount(), static_cast<int>(c.selectedAfter.size()));
        if (!(c.style & LS_MULTIPLESEL)) {
            EXPECT_EQ(lb->GetSelIndex(), c.selectedAfter.empty() ? LIT_NONE : c.selectedAfter[0]);
        }
        delete lb;
    }
}

TEST_F(ListBoxTest, SelectedRowsComeAscendingUpToMax)
{
    TListBox* lb = Make(LS_MULTIPLESEL, 12);
    for (int row : {7, 2, 9, 4})
        lb->SetSel(row, true);
    int buf[10] = {};
    ASSERT_EQ(lb->GetSelIndexes(buf, 3), 3);
    EXPECT_EQ(std::vector<int>(buf, buf + 3), (std::vector<int>{2, 4, 7}));
    ASSERT_EQ(lb->GetSelIndexes(buf, 10), 4);
    EXPECT_EQ(std::vector<int>(buf, buf + 4), (std::vector<int>{2, 4, 7, 9}));
    EXPECT_EQ(lb->GetSelIndexes(buf, 0), 0);

    TListBox* single = Make(0, 3);
    single->SetSelIndex(1);
    EXPECT_EQ(single->GetSelIndexes(buf, 10), -1);
}

// The old control held at most 32,767 rows and callers read at most 2,049
// selected ones; neither bound is a limit of this list box.
TEST_F(ListBoxTest, NoRefusalBelowTheLimits)
{
    TListBox* lb = Make(LS_MULTIPLESEL, 0);
    for (int i = 0; i < 40000; ++i)
        ASSERT_EQ(lb->InsertString("NA", LIT_END), i);
    EXPECT_EQ(lb->SetSelItemRange(true, 100, 3099), 0);
    EXPECT_EQ(lb->GetSelCount(), 3000);
    std::vector<int> buf(5000);
    ASSERT_EQ(lb->GetSelIndexes(buf.data(), 5000), 3000);
    EXPECT_EQ(buf[0], 100);
    EXPECT_EQ(buf[2999], 3099);
    EXPECT_EQ(lb->SetSel(39999, true), 0);

    // What is refused: positions that do not exist.
    EXPECT_EQ(lb->InsertString("NA", 40001), LIT_ERROR);
    EXPECT_EQ(lb->InsertString("NA", -2), LIT_ERROR);
    EXPECT_EQ(lb->DeleteString(40000), LIT_ERROR);
    EXPECT_EQ(lb->SetItemData(40000, nullptr), LIT_ERROR);
    EXPECT_EQ(lb->GetItemData(40000), nullptr);
}

TEST_F(ListBoxTest, RowsKeepTheirRecordsAndSelectionAcrossInsertAndDelete)
{
    TListBox* lb = Make(LS_MULTIPLESEL, 0);
    int a = 0, b = 0, c = 0;
    lb->SetItemData(lb->InsertString("a", LIT_END), &a);
    lb->SetItemData(lb->InsertString("c", LIT_END), &c);
    ASSERT_EQ(lb->InsertString("b", 1), 1);
    lb->SetItemData(1, &b);
    lb->SetSel(2, true);
    owner.notes.clear();
    EXPECT_EQ(lb->InsertString("first", 0), 0);  // shifts the selected row to 3
    EXPECT_EQ(lb->GetItemData(0), nullptr);
    EXPECT_EQ(lb->GetItemData(3), &c);
    EXPECT_EQ(lb->GetSel(3), 1);
    EXPECT_EQ(lb->DeleteString(3), 3);  // removing rows raises no LN_SELECT
    EXPECT_EQ(lb->GetSelCount(), 0);
    EXPECT_EQ(lb->GetString(2), "b");
    EXPECT_TRUE(owner.notes.empty());
    lb->SetSel(1, true);
    lb->ClearList();
    EXPECT_EQ(lb->GetCount(), 0);
    EXPECT_EQ(lb->GetSelCount(), 0);
    EXPECT_EQ(lb->GetCaretIndex(), -1);

    TListBox* single = Make(0, 5);
    single->SetSelIndex(3);
    single->DeleteString(1);
    EXPECT_EQ(single->GetSelIndex(), 2);
    single->DeleteString(2);
    EXPECT_EQ(single->GetSelIndex(), LIT_NONE);
}

// Rows with equal texts share one copy of it: a row that goes must leave
// the text of the others, and a text whose last row went can come back.
TEST_F(ListBoxTest, RowsWithEqualTextsKeepThemAsOthersGo)
{
    TListBox* lb = Make(0, 0);
    for (const char* text : {"NA", "x", "NA", "NA", ""})
        lb->AddString(text);
    EXPECT_EQ(lb->DeleteString(0), 4);
    EXPECT_EQ(lb->DeleteString(1), 3);
    EXPECT_EQ(lb->GetString(1), "NA");
    EXPECT_EQ(lb->DeleteString(1), 2);
    EXPECT_EQ(lb->DeleteString(0), 1);  // the last "x"
    EXPECT_EQ(lb->InsertString("x", 0), 0);
    EXPECT_EQ(lb->InsertString("NA", 2), 2);
    EXPECT_EQ(lb->GetString(0), "x");
    EXPECT_EQ(lb->GetString(1), "");
    EXPECT_EQ(lb->GetString(2), "NA");
    lb->ClearList();
    lb->AddString("NA");
    EXPECT_EQ(lb->GetString(0), "NA");
}

TEST_F(ListBoxTest, EnterAndDoubleClickReportTheirRow)
{
    // Multiple selection: the cursor moves without selecting, Space
    // toggles, Enter names the cursor row.
    TListBox* multi = Make(LS_MULTIPLESEL, 10);
    multi->setFocus();
    QTest::keyClick(multi, Qt::Key_Down);
    QTest::keyClick(multi, Qt::Key_Down);
    EXPECT_EQ(multi->GetSelCount(), 0);
    QTest::keyClick(multi, Qt::Key_Space);
    QTest::keyClick(multi, Qt::Key_Return);
    QTest::keyClick(multi, Qt::Key_Space);
    EXPECT_EQ(owner.notes, (std::vector<NOTE>{{kId, LN_SELECT, 2}, {kId, LN_ENTER, 2}, {kId, LN_SELECT, 2}}));
    EXPECT_EQ(multi->GetSelCount(), 0);

    // A double click names the row under the pointer, not the cursor row;
    // its second press does not toggle the row back. Sent through the
    // window, as the window system delivers it (press, release, press,
    // double click, release).
    owner.notes.clear();
    const QPoint inRow4 = multi->viewport()->mapTo(&owner, QPoint(20, 18 * 4 + 3));
    QTest::mouseDClick(owner.windowHandle(), Qt::LeftButton, {}, inRow4);
    EXPECT_EQ(owner.notes, (std::vector<NOTE>{{kId, LN_SELECT, 4}, {kId, LN_ENTER, 4}}));
    EXPECT_EQ(multi->GetSel(4), 1);

    // Single selection: the selection follows the cursor.
    TListBox* single = Make(0, 10);
    single->setFocus();
    QTest::keyClick(single, Qt::Key_Down);
    QTest::keyClick(single, Qt::Key_Enter);
    EXPECT_EQ(owner.notes, (std::vector<NOTE>{{kId, LN_SELECT, 1}, {kId, LN_ENTER, 1}}));
}

TEST_F(ListBoxTest, KeysMoveTheCursorByWholeRowsAndPages)
{
    struct Step { Qt::Key key; int caret; int top; };
    const std::vector<Step> steps = {
        {Qt::Key_PageDown, 5, 1},  // five rows fit: the cursor row is scrolled into view
        {Qt::Key_PageDown, 10, 6},
        {Qt::Key_End, 19, 15},
        {Qt::Key_Down, 19, 15},
        {Qt::Key_PageUp, 14, 14},
        {Qt::Key_Up, 13, 13},
        {Qt::Key_Home, 0, 0},
        {Qt::Key_Up, 0, 0},
    };
    TListBox* lb = Make(0, 20, 5, 7);  // 5 whole rows and part of a sixth
    lb->setFocus();
    for (const Step& s : steps) {
        QTest::keyClick(lb, s.key);
        EXPECT_EQ(lb->GetCaretIndex(), s.caret) << QTest::toString(s.key);
        EXPECT_EQ(lb->GetTopIndex(), s.top) << QTest::toString(s.key);
        EXPECT_EQ(lb->GetSelIndex(), s.caret);
    }
}

// A typed character moves the cursor to the next row whose name begins with
// it, round to the top; owner-drawn rows are named by their owner (their
// item text is a placeholder). The selection follows as for the arrow keys.
TEST_F(ListBoxTest, TypingACharacterMovesToTheNextRowOfThatName)
{
    owner.names = {"alpha", "Beta", "bravo", "charlie", "Brown", "1.TXT", "\xc3\xa9t\xc3\xa9"};
    struct Step { const char* typed; Qt::KeyboardModifiers mods; int caret; };
    const Step steps[] = {
        {"b", {}, 1}, {"b", {}, 2}, {"B", Qt::ShiftModifier, 4}, {"b", {}, 1},  // round to the top
        {"z", {}, 1},                        // no such name: the cursor stays
        {"c", Qt::ControlModifier, 1},       // Ctrl+C is a command, not a character
        {"c", {}, 3}, {"1", {}, 5}, {"A", Qt::ShiftModifier, 0},
        {"\xc3\xa9", {}, 6},                 // beyond ASCII: the same character
        {"\xc3\x89", {}, 6},                 // and only that one (no case folding)
    };
    for (ULONG style : {ULONG(0), LS_MULTIPLESEL}) {
        SCOPED_TRACE(style);
        TListBox* lb = Make(style, 7, 3);
        lb->setFocus();
        ULONG ms = 0;
        for (const Step& s : steps) {
            // Seconds apart: each character is a name of its own.
            Type(lb, s.typed, ms += 2 * TYPEAHEAD_MS, s.mods);
            EXPECT_EQ(lb->GetCaretIndex(), s.caret) << s.typed;
        }
        EXPECT_EQ(lb->GetSelCount(), style == LS_MULTIPLESEL ? 0 : 1);
        // The cursor row is scrolled into view.
        EXPECT_GE(lb->GetCaretIndex(), lb->GetTopIndex());
        EXPECT_LT(lb->GetCaretIndex(), lb->GetTopIndex() + lb->GetVisibleRowCount());
    }
}

// Typed within a second of each other, the characters are the beginning of
// one name: "file_05" lands on file_05a, where "f", "i", ... one at a time
// went from row to row (and "file_0001.h" was all the first letter reached).
TEST_F(ListBoxTest, CharactersTypedWithinASecondAreOneName)
{
    owner.names = {"file_0001.h", "file_05a", "File_05b", "fig", "other", "Zeta"};
    struct Step { const char* typed; ULONG ms; int caret; };
    const Step steps[] = {
        {"f", 10'000, 0},                                                        // from Zeta round to the top
        {"i", 10'100, 0}, {"l", 10'200, 0}, {"e", 10'300, 0}, {"_", 10'400, 0},
        {"0", 10'500, 0}, {"5", 10'600, 1},                                      // "file_05"
        {"b", 10'700, 2},                                                        // "file_05b", in any case
        {"f", 13'000, 3},                                                        // after a pause: the next f
        {"f", 13'100, 0}, {"f", 13'200, 1},                                      // the same letter goes round
        {"o", 13'300, 1},                                                        // "fffo": no name, no move
        {"Z", 13'300 + TYPEAHEAD_MS + 1, 5},                                     // a second later: anew
    };
    TListBox* lb = Make(LS_MULTIPLESEL, 6, 3);
    lb->setFocus();
    lb->SetCaretIndex(5);
    for (const Step& s : steps) {
        Type(lb, s.typed, s.ms);
        EXPECT_EQ(lb->GetCaretIndex(), s.caret) << s.typed << " at " << s.ms;
    }
    // Another key between the characters ends the name: "o" alone, not "fo".
    Type(lb, "f", 20'000);
    QTest::keyClick(lb, Qt::Key_Down);
    Type(lb, "o", 20'100);
    EXPECT_EQ(lb->GetCaretIndex(), 4);
}

// Left, Right and Backspace are the owner's (the tree expands and
// collapses with them, Backspace goes to the parent); the list box without
// an owner that takes them ignores them. The menu key and Shift+F10 ask the
// owner for the pop-up menu of the cursor row.
TEST_F(ListBoxTest, KeysLeftToTheOwnerGoToIt)
{
    TListBox* lb = Make(LS_MULTIPLESEL, 5);
    lb->setFocus();
    QTest::keyClick(lb, Qt::Key_Right);
    QTest::keyClick(lb, Qt::Key_Left);
    QTest::keyClick(lb, Qt::Key_Backspace);
    EXPECT_EQ(owner.keys, (std::vector<USHORT>{VK_RIGHT, VK_LEFT, VK_BACKSPACE}));
    EXPECT_TRUE(owner.notes.empty());

    lb->SetCaretIndex(3);
    QTest::keyClick(lb, Qt::Key_F10, Qt::ShiftModifier);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), lb->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(lb, &menuKey);
    QTest::keyClick(lb, Qt::Key_F10);  // F10 alone is the menu bar's
    EXPECT_EQ(owner.menus, (std::vector<int>{3, 3}));
}

TEST_F(ListBoxTest, ScrollsByWholeRows)
{
    TListBox* lb = Make(0, 20, 5, 7);
    EXPECT_EQ(lb->GetVisibleRowCount(), 5);
    EXPECT_EQ(lb->SetTopIndex(7), 7);
    EXPECT_EQ(lb->SetTopIndex(100), 15);  // the last row stays whole at the bottom
    EXPECT_EQ(lb->SetTopIndex(-3), 0);

    QScrollBar* bar = lb->verticalScrollBar();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 15);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(lb->GetTopIndex(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(lb->GetTopIndex(), 6);

    // The row at the top of the client area is the top index.
    owner.drawn.clear();
    lb->viewport()->grab();
    ASSERT_FALSE(owner.drawn.empty());
    EXPECT_EQ(owner.drawn.front().row, 6);
    EXPECT_EQ(owner.drawn.front().rc.yTop, 0);
    QPoint inRow(5, 18 * 2 + 17);
    EXPECT_EQ(lb->RowAt(inRow), 8);

    // Removing rows pulls the top index back so the rows still fill the pane.
    while (lb->GetCount() > 8)
        lb->DeleteString(lb->GetCount() - 1);
    EXPECT_EQ(lb->GetTopIndex(), 3);
}

TEST_F(ListBoxTest, OwnerDrawsEveryVisibleRowAndOnlyThose)
{
    TListBox* lb = Make(LS_MULTIPLESEL, 20, 5, 7);
    lb->SetSel(11, true);
    lb->SetTopIndex(10);
    owner.drawn.clear();
    const QImage image = lb->viewport()->grab().toImage();

    std::vector<LONG> rows;
    for (const DRAWN& d : owner.drawn) {
        rows.push_back(d.row);
        const LONG k = d.row - 10;
        EXPECT_EQ(d.rc.yTop, 18 * k);
        EXPECT_EQ(d.rc.yBottom, 18 * k + 18);
        EXPECT_EQ(d.rc.xLeft, 0);
        EXPECT_EQ(d.rc.xRight, lb->viewport()->width());
        EXPECT_EQ(d.hItem, &records[d.row % 64]);
        EXPECT_EQ(d.fsState, d.row == 11 ? 1u : 0u);
    }
    EXPECT_EQ(rows, (std::vector<LONG>{10, 11, 12, 13, 14, 15}));  // the sixth only partly visible
    EXPECT_EQ(image.pixel(50, 18 + 9), kSelectedColour);
    EXPECT_EQ(image.pixel(50, 9), kRowColour);

    // Fewer rows than fit: the rest of the client area is not a row.
    TListBox* few = Make(0, 2);
    owner.drawn.clear();
    few->viewport()->grab();
    EXPECT_EQ(owner.drawn.size(), 2u);
}

// The owner that leaves the state words apart has not drawn the highlight:
// the list box inverts the selected row.
TEST_F(ListBoxTest, InvertsTheRowWhenTheOwnerLeavesTheHighlight)
{
    owner.drawsHighlight = false;
    TListBox* lb = Make(0, 3);
    lb->SetSelIndex(1);
    const QImage image = lb->viewport()->grab().toImage();
    EXPECT_EQ(image.pixel(50, 9) & 0xffffff, 0xffffffu);
    EXPECT_EQ(image.pixel(50, 18 + 9) & 0xffffff, 0x000000u);
}

TEST_F(ListBoxTest, RowHeightComesFromTheOwner)
{
    owner.rowHeight = 24;
    TListBox* lb = Make(0, 10, 4);
    EXPECT_EQ(lb->GetItemHeight(), 24);
    lb->SetItemHeight(18);
    EXPECT_EQ(lb->GetItemHeight(), 18);
    EXPECT_EQ(lb->RowAt(QPoint(3, 18 * 3 + 1)), 3);
}

TEST_F(ListBoxTest, HiddenAndSuspendedPanesDrawNothing)
{
    owner.show();
    auto* hidden = new TListBox(&owner, kId, 0, 0, 200, 100, LS_OWNERDRAW | WS_TABSTOP, &owner);
    owner.hide();
    owner.show();  // showing the parent does not show a pane made without WS_VISIBLE
    EXPECT_FALSE(hidden->isVisible());
    for (int i = 0; i < 5; ++i)
        hidden->AddString("NA");
    hidden->SetSelIndex(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(hidden->GetSelIndex(), 2);
    EXPECT_TRUE(owner.drawn.empty());
    hidden->show();
    EXPECT_TRUE(hidden->isVisible());

    TListBox* lb = Make(LS_MULTIPLESEL, 3);
    QCoreApplication::processEvents();
    lb->setUpdatesEnabled(false);
    owner.drawn.clear();
    for (int i = 0; i < 100; ++i)
        lb->AddString("NA");
    lb->SetSel(-1, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.drawn.empty());
    lb->setUpdatesEnabled(true);
    QTRY_VERIFY(!owner.drawn.empty());
}

}  // namespace
