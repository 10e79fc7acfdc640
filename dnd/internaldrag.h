// The main window's mouse handling: the splitter drag, the expander boxes
// of the tree and the drag of selected files onto a directory of the tree
// (handed to the platform drag when the pointer leaves the window).
#pragma once

#include "platform/pm/pmwin.h"

class DMainWindow;

// 1 copy, 0 move: from Ctrl at the press and at every move of a file drag.
extern int bCopyFiles;
// The horizontal sizing pointer is shown over the splitter zone.
extern int bSizePointerShown;
// The bar drawn while the splitter is dragged.
extern RECTL rclTrackingBar;

// ptl: the event's position in the main window's client coordinates. The
// end of a splitter drag gives the tree pane its new width.
void DragButtonDownHandling(DMainWindow& win, const POINTL& ptl, USHORT fsKeys);
void DragMouseMoveHandling(DMainWindow& win, const POINTL& ptl, USHORT fsKeys);
void DragButtonUpHandling(DMainWindow& win, const POINTL& ptl, USHORT fsKeys);
