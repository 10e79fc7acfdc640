// The list box as a screen reader reads it: a tree or a list of rows named
// by the owner, the cursor row as the focus, the selection bitmap as the
// selected rows, and the events that tell of changes.
#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "listbox_fixture.h"
#include "platform/toolkit/tlistboxaccessible.h"

namespace {

constexpr int kId = 1000;

struct EVENT {
    QAccessible::Event type;
    int child;
    bool operator==(const EVENT&) const = default;
};

class ListBoxAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override { InstallListBoxAccessibility(); }
    void TearDown() override { SetListBoxEventListener({}); }

    TListBox* Make(ULONG style, const std::vector<std::string>& names, const std::vector<LBITEMINFO>& infos = {})
    {
        // Once the window is active, focus changes only where a test asks.
        if (!owner.isVisible()) {
            owner.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&owner));
        }
        auto* lb = new TListBox(&owner, kId, 0, 0, 200, 200, style | LS_OWNERDRAW | WS_VISIBLE | WS_TABSTOP, &owner);
        SetClientHeight(*lb, 18 * 5);
        owner.names = names;
        owner.infos = infos;
        for (std::size_t i = 0; i < names.size(); ++i)
            lb->AddString("NA");
        return lb;
    }
    static TListBoxAccessible* Accessible(TListBox* lb)
    {
        return static_cast<TListBoxAccessible*>(QAccessible::queryAccessibleInterface(lb));
    }
    // The events of the list boxes from now on, as a screen reader gets them.
    void Record()
    {
        SetListBoxEventListener([this](QAccessibleEvent& event) {
            events.push_back({event.type(), event.child()});
        });
    }
    static std::vector<int> Rows(TListBox* lb, bool (*pick)(const QAccessible::State&))
    {
        std::vector<int> rows;
        QAccessibleInterface* iface = Accessible(lb);
        for (int i = 0; i < iface->childCount(); ++i) {
            if (pick(iface->child(i)->state()))
                rows.push_back(i);
        }
        return rows;
    }

    OwnerWindow owner;
    std::vector<EVENT> events;
};

bool Focused(const QAccessible::State& s) { return s.focused; }
bool Selected(const QAccessible::State& s) { return s.selected; }

TEST_F(ListBoxAccessibleTest, TreeRowsAreTreeItemsWithLevelAndExpansion)
{
    struct Row {
        const char* name;
        int level, expansion;
        const char* description;
    };
    const std::vector<Row> rows = {
        {"C:", 1, 2, "level 1"},
        {"ALPHA", 2, 2, "level 2"},
        {"INNER", 3, 0, "level 3"},
        {"BETA", 2, 1, "level 2"},
        {"D:", 1, 0, "level 1"},
    };
    std::vector<std::string> names;
    std::vector<LBITEMINFO> infos;
    for (const Row& r : rows) {
        names.push_back(r.name);
        infos.push_back({r.level, r.expansion, {}});
    }
    TListBox* lb = Make(0, names, infos);
    lb->SetAccessibleTree(true);
    lb->SetSelIndex(3);
    WinSetWindowText(lb->GetHandle(), "All Folders");

    QAccessibleInterface* tree = Accessible(lb);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    EXPECT_EQ(tree->text(QAccessible::Name), "All Folders");
    EXPECT_FALSE(tree->state().multiSelectable);
    ASSERT_EQ(tree->childCount(), 5);
    ASSERT_NE(tree->tableInterface(), nullptr);
    EXPECT_EQ(tree->tableInterface()->rowCount(), 5);
    EXPECT_EQ(tree->tableInterface()->selectedRows(), QList<int>{3});
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(rows[i].name);
        QAccessibleInterface* row = tree->child(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::TreeItem);
        EXPECT_EQ(row->text(QAccessible::Name), rows[i].name);
        EXPECT_EQ(row->text(QAccessible::Description), rows[i].description);
        const QAccessible::State s = row->state();
        EXPECT_EQ(s.expandable, rows[i].expansion != 0);
        EXPECT_EQ(s.expanded, rows[i].expansion == 2);
        EXPECT_EQ(s.collapsed, rows[i].expansion == 1);
        EXPECT_EQ(s.selected, i == 3);
        // The same row is the same interface, and it knows where it stands.
        EXPECT_EQ(tree->child(i), row);
        EXPECT_EQ(tree->indexOfChild(row), i);
        EXPECT_EQ(row->parent(), tree);
        EXPECT_EQ(tree->tableInterface()->cellAt(i, 0), row);
        ASSERT_NE(row->tableCellInterface(), nullptr);
        EXPECT_EQ(row->tableCellInterface()->rowIndex(), i);
        // Its place on the screen is its row of the list box.
        EXPECT_EQ(tree->childAt(row->rect().center().x(), row->rect().center().y()), row);
    }
    EXPECT_EQ(tree->child(5), nullptr);
    EXPECT_EQ(tree->child(-1), nullptr);
}

TEST_F(ListBoxAccessibleTest, FileRowsAreListItemsWithTheirColumnsAsDescription)
{
    TListBox* lb = Make(LS_MULTIPLESEL, {"ALPHA", "README.TXT"},
                        {{0, 0, "12-31-99 11:59:58 PM, D"}, {0, 0, "7 bytes, 1-02-24 10:00:00 AM, A"}});
    lb->SetSel(0, true);
    lb->SetSel(1, true);
    QAccessibleInterface* list = Accessible(lb);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_TRUE(list->state().multiSelectable);
    ASSERT_EQ(list->childCount(), 2);
    QAccessibleInterface* file = list->child(1);
    EXPECT_EQ(file->role(), QAccessible::ListItem);
    EXPECT_EQ(file->text(QAccessible::Name), "README.TXT");
    EXPECT_EQ(file->text(QAccessible::Description), "7 bytes, 1-02-24 10:00:00 AM, A");
    EXPECT_FALSE(file->state().expandable);
    EXPECT_EQ(Rows(lb, Selected), (std::vector<int>{0, 1}));
    EXPECT_EQ(list->tableInterface()->selectedCellCount(), 2);

    // A list box whose owner does not name its rows is read by their texts.
    owner.names.clear();
    EXPECT_EQ(file->text(QAccessible::Name), "NA");

    // A screen reader may change the selection as the user does.
    EXPECT_TRUE(list->tableInterface()->unselectRow(0));
    EXPECT_EQ(lb->GetSel(0), 0);
    EXPECT_EQ(owner.notes.back(), (NOTE{kId, LN_SELECT, 0}));
}

TEST_F(ListBoxAccessibleTest, FocusFollowsTheCursorAndSelectionTheBitmap)
{
    // The file list: the cursor moves alone, Space toggles.
    TListBox* list = Make(LS_MULTIPLESEL, {"A", "B", "C", "D"});
    Record();
    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !events.empty(); }, 2000));
    events.clear();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(events, (std::vector<EVENT>{{QAccessible::Focus, 1}, {QAccessible::Focus, 2}}));
    EXPECT_EQ(Rows(list, Focused), std::vector<int>{2});
    EXPECT_EQ(Accessible(list)->focusChild(), Accessible(list)->child(2));
    events.clear();
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(events, (std::vector<EVENT>{{QAccessible::SelectionAdd, 2}, {QAccessible::SelectionRemove, 2}}));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(Rows(list, Selected), std::vector<int>{2});
    // Many rows at once are one event for the list box.
    events.clear();
    list->SetSel(-1, true);
    EXPECT_EQ(events, (std::vector<EVENT>{{QAccessible::SelectionWithin, -1}}));
    EXPECT_EQ(Rows(list, Selected), (std::vector<int>{0, 1, 2, 3}));

    // The tree: the selection moves with the cursor.
    TListBox* tree = Make(0, {"C:", "D:", "E:"});
    tree->SetAccessibleTree(true);
    events.clear();
    tree->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !events.empty(); }, 2000));
    events.clear();
    QTest::keyClick(tree, Qt::Key_End);
    EXPECT_EQ(events, (std::vector<EVENT>{{QAccessible::Focus, 2}, {QAccessible::Selection, 2}}));
    EXPECT_EQ(Rows(tree, Focused), std::vector<int>{2});
    EXPECT_EQ(Rows(tree, Selected), std::vector<int>{2});
    EXPECT_TRUE(Rows(list, Focused).empty());

    // Rows that come or go round the cursor (Enter expanding the row) make
    // the cursor row the focus again, so that it is read afresh.
    events.clear();
    tree->AddString("NA");
    ASSERT_TRUE(QTest::qWaitFor([this] { return events.size() >= 2; }, 2000));
    EXPECT_EQ(events, (std::vector<EVENT>{{QAccessible::TableModelChanged, -1}, {QAccessible::Focus, 2}}));
}

TEST_F(ListBoxAccessibleTest, FocusInReportsTheCursorRowAfterTheListBox)
{
    TListBox* lb = Make(0, {"C:", "D:"});
    lb->SetSelIndex(1);
    Record();
    lb->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !events.empty(); }, 2000));
    EXPECT_EQ(events, (std::vector<EVENT>{{QAccessible::Focus, 1}}));
}

// 100,000 rows make no interface until one is asked for; a change of the
// rows drops the ones made, and is reported once for the batch.
TEST_F(ListBoxAccessibleTest, RowsAreMadeOnDemandAndDroppedWhenRowsChange)
{
    TListBox* lb = Make(LS_MULTIPLESEL, {});
    auto* list = Accessible(lb);
    Record();
    for (int i = 0; i < 100000; ++i)
        lb->AddString("NA");
    EXPECT_EQ(list->CachedRowCount(), 0u);
    EXPECT_EQ(list->childCount(), 100000);
    QAccessibleInterface* row = list->child(99999);
    ASSERT_NE(row, nullptr);
    const QAccessible::Id id = QAccessible::uniqueId(row);
    EXPECT_EQ(list->CachedRowCount(), 1u);
    EXPECT_TRUE(row->state().offscreen);

    lb->DeleteString(0);
    EXPECT_EQ(list->CachedRowCount(), 0u);
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(list->child(99999), nullptr);

    auto resets = [this] {
        return std::count_if(events.begin(), events.end(), [](const EVENT& e) { return e.type == QAccessible::TableModelChanged; });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return resets() > 0; }, 2000));
    QApplication::processEvents();
    EXPECT_EQ(resets(), 1);
}

TEST_F(ListBoxAccessibleTest, ARenamedListBoxIsReported)
{
    TListBox* lb = Make(LS_MULTIPLESEL, {"A"});
    QAccessibleInterface* list = Accessible(lb);
    Record();
    WinSetWindowText(lb->GetHandle(), "Contents of 'C:'");
    EXPECT_EQ(list->text(QAccessible::Name), "Contents of 'C:'");
    EXPECT_EQ(events, (std::vector<EVENT>{{QAccessible::NameChanged, -1}}));
}

TEST_F(ListBoxAccessibleTest, RowsOfAGoneListBoxAreInvalid)
{
    TListBox* lb = Make(LS_MULTIPLESEL, {"A", "B"});
    QAccessibleInterface* row = Accessible(lb)->child(1);
    const QAccessible::Id id = QAccessible::uniqueId(row);
    delete lb;
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

}  // namespace
