// The main window as a drop target for other applications' drags: the
// drag-over answer, drop help, the drop of named files into the current
// directory or of items their source writes there (renderdrop.h), and the
// end of the conversation.
#pragma once

#include <string>
#include <vector>

#include "platform/drag/pmdrag.h"

class DMainWindow;

// The operation of the last drag-over, read by the next drop.
extern USHORT usDropOperation;

struct DRAGOVERREPLY {
    USHORT usIndicator = DOR_NODROP;
    USHORT usOperation = 0;
};

// The answer to a drag over the main window whose current directory is
// currentDir. The user's copy or move is taken; the default is a copy when
// the items come from another drive and either the current directory is on
// A: or B: or the first item is on removable media, or when the first item
// is one that its source writes (which allows copying alone), else a move. Items
// that do not allow the operation are answered DOR_NODROP; anything that is
// not a local file (or no item at all) DOR_NODROPOP. Without a current
// directory nothing is dropped. Since the program
// always agrees a copy with the source and deletes moved files itself, an
// item must allow copying for either operation, and moving for a move.
DRAGOVERREPLY DragOverAnswer(const std::vector<DRAGITEM>& items, USHORT usUserOperation,
                             const std::string& currentDir);

// "Dropping here would perform a copy operation."
std::string DropHelpText(USHORT usOperation);

// DM_DRAGOVER, DM_DRAGLEAVE, DM_DROPHELP, DM_DROP and WM_DROPDONE of the
// main window (or passed on by a pane).
MRESULT DropTargetMessage(DMainWindow& win, ULONG msg, MPARAM mp1, MPARAM mp2);
// WM_DESTROY of the main window: the drops still in flight are waited for
// and ended without their report, so that no copy thread outlives the
// window (its end would be posted to an application that has gone).
MRESULT DropTargetDestroy(DMainWindow& win, ULONG msg, MPARAM mp1, MPARAM mp2);
