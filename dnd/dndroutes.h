// The routes of the main window to this folder: its mouse handling
// (splitter, expander boxes, files onto the tree), the drag messages of
// other applications, the end of a drop and the end of the window.
#pragma once

struct ROUTINGTABLE;

void RegisterDragAndDrop(ROUTINGTABLE& table);
