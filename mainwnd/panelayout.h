// Where the captions, the panes and the splitter zone of the main window's
// client area lie for a client size. Pure geometry, so the rules can be
// checked without a window.
#pragma once

#include "platform/pm/pmwin.h"

struct PANELAYOUT {
    RECTL rclTreeCaption;
    RECTL rclTreePane;
    RECTL rclSplitter;
    RECTL rclFileCaption;
    RECTL rclFilePane;
};

// cxBorder is the unit of every margin, cyTitleBar the height of the caption
// band. *pcxTreePane is the tree pane's width: 0 until the first layout sets
// it to a third of the client width less four borders; afterwards it is kept
// (only the splitter drag changes it).
PANELAYOUT ComputePaneLayout(LONG cxClient, LONG cyClient, LONG cxBorder, LONG cyTitleBar,
                             LONG* pcxTreePane);
