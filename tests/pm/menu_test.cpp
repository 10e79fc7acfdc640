// The main menu and accelerator table on a frame: item texts, attributes by
// id in the pull-downs, commands and enable rules reaching the client.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <vector>

#include "platform/toolkit/tdecoratedframe.h"
#include "resources/cmids.h"
#include "resources/menu1000.h"

namespace {

// A Client sits in a TDecoratedFrame with the main menu and accelerator table, and the tests work
// the menu through the Win calls by command id or through the Qt actions behind them. Chosen items
// and keys end in EvCommand, which collects ids in commands; opening a pull-down consults
// EvCommandEnable, whose rules read selectedCount. Commands may arrive only once the event loop
// runs, so tests wait for them before comparing.
class Client : public TWindow {
public:
    std::vector<USHORT> commands;
    int selectedCount = 0;

protected:
    void EvCommand(USHORT id) override { commands.push_back(id); }
    // Open needs exactly one selected file and copy at least one, so a count of 2 gives copy
    // without open. For other ids the enabler is left untouched.
    void EvCommandEnable(TCommandEnabler& ce) override
    {
        if (ce.GetId() == CM_OPEN)
            ce.Enable(selectedCount == 1);
        else if (ce.GetId() == CM_COPY)
            ce.Enable(selectedCount > 0);
    }
};

struct MenuFixture : ::testing::Test {
    MenuFixture() : client(new Client), frame(nullptr, "Dorvant", client)
    {
        frame.AssignMenu(MainMenuTemplate());
        client->SetAcceleratorTable(MainAccelTable());
        // Fetched after AssignMenu, the call that gives the frame its menu.
        menu = frame.GetMenuWindow();
    }
    // The menu's handle is the address of its QMenuBar, so a cast gets the widget back. Index
    // counts from 0 at the left and must name an existing pull-down; 2 is "&View".
    QMenu* Pulldown(int index)
    {
        return reinterpret_cast<QMenuBar*>(menu)->actions().at(index)->menu();
    }
    // Declared before frame because members are initialised in this order and frame's constructor
    // takes it.
    Client* client;
    TDecoratedFrame frame;
    HWND menu;
};

}  // namespace

TEST_F(MenuFixture, TextsCarryMnemonicsAndShortcutTexts)
{
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(WinQueryMenuItemText(menu, CM_MOVE), "&Move/Rename...\tF7");
    EXPECT_EQ(WinQueryMenuItemText(menu, CM_PROPERTIES), "Proper&ties...");
    EXPECT_EQ(WinQueryMenuItemText(menu, CM_REFRESHALL), "&Refresh All Folders\tF5");
    EXPECT_EQ(Pulldown(2)->title(), "&View");
    EXPECT_EQ(WinQueryMenuItemIds(reinterpret_cast<HWND>(Pulldown(1))),
              (std::vector<USHORT>{CM_SELECTFILES, CM_SELECTALL, CM_CLEARSELECTIONS}));
}

TEST_F(MenuFixture, InitialStatesAndAttributesByIdInSubmenus)
{
    for (USHORT id : {CM_OPEN, CM_MOVE, CM_COPY, CM_DELETE})
        EXPECT_FALSE(WinIsMenuItemEnabled(menu, id)) << id;
    EXPECT_TRUE(WinIsMenuItemEnabled(menu, CM_PROPERTIES));
    EXPECT_TRUE(WinIsMenuItemChecked(menu, CM_VIEWALLDETAILS));
    EXPECT_TRUE(WinIsMenuItemChecked(menu, CM_SORTBYNAME));
    EXPECT_FALSE(WinIsMenuItemChecked(menu, CM_SORTBYDATE));

    // Moving the sort check mark, as the sort commands do.
    EXPECT_TRUE(WinCheckMenuItem(menu, CM_SORTBYNAME, false));
    EXPECT_TRUE(WinCheckMenuItem(menu, CM_SORTBYDATE, true));
    EXPECT_FALSE(WinIsMenuItemChecked(menu, CM_SORTBYNAME));
    EXPECT_TRUE(WinIsMenuItemChecked(menu, CM_SORTBYDATE));
    EXPECT_TRUE(WinEnableMenuItem(menu, CM_DELETE, true));
    EXPECT_TRUE(WinIsMenuItemEnabled(menu, CM_DELETE));
    EXPECT_FALSE(WinCheckMenuItem(menu, 4242, true)) << "an unknown id is found nowhere";
}

TEST_F(MenuFixture, ChoosingAnItemSendsItsCommandAndKeepsTheCheckMark)
{
    QAction* sortByName = nullptr;
    for (QAction* a : Pulldown(2)->actions()) {
        // The command id travels in the action's dynamic property "id"; an action without one
        // reads as 0.
        if (a->property("id").toInt() == CM_SORTBYNAME)
            sortByName = a;
    }
    ASSERT_NE(sortByName, nullptr);
    // This item starts checked, and triggering a checkable QAction flips its mark, so the mark has
    // to be kept or put back for the next check to hold.
    sortByName->trigger();
    EXPECT_TRUE(WinIsMenuItemChecked(menu, CM_SORTBYNAME)) << "only the program changes check marks";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->commands.empty(); }, 2000));
    EXPECT_EQ(client->commands, std::vector<USHORT>{CM_SORTBYNAME});
}

TEST_F(MenuFixture, OpeningAPulldownAppliesTheClientsEnableRules)
{
    client->selectedCount = 1;
    // Qt emits this signal just before a menu appears; emitting it by hand runs the rules without
    // a popup on screen.
    emit Pulldown(0)->aboutToShow();
    EXPECT_TRUE(WinIsMenuItemEnabled(menu, CM_OPEN));
    EXPECT_TRUE(WinIsMenuItemEnabled(menu, CM_COPY));
    EXPECT_FALSE(WinIsMenuItemEnabled(menu, CM_MOVE)) << "an item without a rule keeps its state";
    client->selectedCount = 2;
    emit Pulldown(0)->aboutToShow();
    EXPECT_FALSE(WinIsMenuItemEnabled(menu, CM_OPEN));
    EXPECT_TRUE(WinIsMenuItemEnabled(menu, CM_COPY));
}

TEST_F(MenuFixture, AcceleratorKeysSendTheirCommands)
{
    frame.Create();
    QWidget* window = frame.Widget();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F7, Qt::Key_F8, Qt::Key_Delete})
        QTest::keyClick(client->Widget(), key);
    // Waits for all four, so the comparison sees the complete list and its order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->commands.size() == 4; }, 2000));
    EXPECT_EQ(client->commands, (std::vector<USHORT>{CM_REFRESHALL, CM_MOVE, CM_COPY, CM_DELETE}));
}
