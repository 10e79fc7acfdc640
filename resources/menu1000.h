// The main window's menu (1000) and accelerator table (1000).
#pragma once

#include "platform/pm/pmmenu.h"

const MENUTEMPLATE& MainMenuTemplate();
const ACCELTABLE& MainAccelTable();
