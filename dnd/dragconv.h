// Drag conversations with other applications: their count, which keeps the
// frame's Close item disabled while it is not 0, and the error report of
// the drag code.
#pragma once

#include "platform/pm/pmwin.h"

// Source conversations (a DragFilesOut in progress) and target
// conversations (a drop whose files are still being copied).
extern int DragConversations;

// Disables the frame's Close item while DragConversations is not 0.
void UpdateCloseItem(HWND hwndMain);

// The drag code reports its failures by number. The program has no message
// table, so the report is the error alarm alone.
void ReportDragError(int nError);
