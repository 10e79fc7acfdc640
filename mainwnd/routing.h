// The part of the main window's routing table that other folders fill in:
// the commands they carry out, the messages they answer and the mouse
// handling. The main window handles its own commands and events itself and
// looks the rest up here; what is in neither goes to the toolkit's default
// handling. The program fills the table when it builds the main window.
#pragma once

#include <map>

#include "platform/pm/pmwin.h"

class DMainWindow;

using CMDHANDLER = void (*)(DMainWindow& win);
using MSGHANDLER = MRESULT (*)(DMainWindow& win, ULONG msg, MPARAM mp1, MPARAM mp2);
// ptl: the event's position in the main window's client coordinates.
using MOUSEHANDLER = void (*)(DMainWindow& win, const POINTL& ptl, USHORT fsKeys);

struct ROUTINGTABLE {
    std::map<USHORT, CMDHANDLER> commands;  // WM_COMMAND, by command id
    std::map<ULONG, MSGHANDLER> messages;   // sent and posted messages; WM_DESTROY as the window goes
    // Buttons 1 and 2 (the main window marks a button-2 press first), and
    // every move over the window or over a pane that tracks a drag.
    MOUSEHANDLER buttonDown = nullptr;
    MOUSEHANDLER buttonUp = nullptr;
    MOUSEHANDLER mouseMove = nullptr;
};
