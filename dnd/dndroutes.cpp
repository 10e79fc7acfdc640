/*
 * Fills the routing table's mouse slots and message entries; the five drag messages share
 * DropTargetMessage, which tells them apart by number.
 */
#include "dnd/dndroutes.h"

#include "dnd/dropjob.h"
#include "dnd/droptarget.h"
#include "dnd/internaldrag.h"
#include "mainwnd/routing.h"

void RegisterDragAndDrop(ROUTINGTABLE& table)
{
    table.buttonDown = DragButtonDownHandling;
    table.buttonUp = DragButtonUpHandling;
    table.mouseMove = DragMouseMoveHandling;
    for (const ULONG msg : {DM_DRAGOVER, DM_DRAGLEAVE, DM_DROPHELP, DM_DROP, WM_DROPDONE})
        table.messages[msg] = DropTargetMessage;
    table.messages[WM_DESTROY] = DropTargetDestroy;
}
