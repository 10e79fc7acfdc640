/*
 * Keeps the conversation count and sets the Close item from it, but only when UpdateCloseItem is
 * called.
 */
#include "dnd/dragconv.h"

#include "platform/drag/pmclose.h"
#include "platform/pm/pmsys.h"

int DragConversations = 0;

void UpdateCloseItem(HWND hwndMain)
{
    WinEnableCloseItem(hwndMain, DragConversations == 0);
}

void ReportDragError(int)
{
    WinAlarm(HWND_DESKTOP, WA_ERROR);
}
