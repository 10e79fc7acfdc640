// The main window's menu (1000) and accelerator table (1000), and the
// pop-up menus of its panes.
#pragma once

#include "platform/pm/pmmenu.h"

const MENUTEMPLATE& MainMenuTemplate();
const ACCELTABLE& MainAccelTable();

// The pop-up menus of the panes: the file list's (Open, Copy, Move/Rename,
// Delete, Properties) and the tree's (the same, its Open expanding or
// collapsing the row, and Create Directory). Their items are the File
// pull-down's commands.
const MENUITEMTEMPLATE& FileListPopupMenu();
const MENUITEMTEMPLATE& TreePopupMenu();
