// The main window's state, grouped by concern, and the program-wide view
// settings. The main window (DFrame) holds one record of each kind; the
// folders that carry out its commands and its drags reach the records they
// need through DMainWindow (mainwnd/dmainwnd.h), never the window itself.
#pragma once

#include <string>
#include <vector>

#include "mainwnd/panelayout.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmptr.h"
#include "platform/pm/pmwin.h"

struct FILEENTRY;

// Program-wide settings, not saved between runs unless said.
extern std::string szViewMask;    // files the list shows: "*.*"
extern std::string szSelectMask;  // last pattern of Select Files: "*.*"
extern int bShowHiddenSystem;     // hidden and system entries listed: 0
extern int bDragLeftButton;       // drags start with button 1 (else 2): 0
// File rows show the icon theme's pictures of their types (else the
// program's own images): 1, kept in the profile.
extern int bTypeIcons;

// The selected entries of the file list in list order, rebuilt by
// CollectSelection before each command that acts on them. Points into the
// rows; owns nothing.
extern std::vector<FILEENTRY*> SelectionList;

// What the file list shows and in which order.
struct VIEWSETTINGS {
    // The detail columns (0 or 1 each).
    int bShowSize = 1;
    int bShowDate = 1;
    int bShowAttributes = 1;
    LONG nSortKey = 0;
    LONG nCheckedSortItem = 306;  // the sort command whose menu item is checked
};

// What the window shows now.
struct CURRENTSTATE {
    std::string szCurrentDir;  // the directory the file list shows
    LONG nSelectedFiles = 0;   // as last counted
    int bFileListEmpty = 0;    // the last fill left no row
    LONG nRowToOpen = -1;      // the row the open action works on, -1: the one under the pointer
    HWND hwndMenu = nullptr;   // the frame's menu, fetched again for each check mark
    std::string strTreeCaption;
    std::string strFileCaption;
    std::string strStatusText;  // the text last given to the status gadget
};

// The client area as the last layout left it: the rectangles of captions,
// panes and splitter zone, the values they are computed from, and the
// detail columns' metrics.
struct LAYOUTVALUES : PANELAYOUT {
    LONG cxBorder = 0;    // unit of every margin
    LONG cyTitleBar = 0;  // height of the caption band
    LONG cxClient = 0;
    LONG cyClient = 0;
    LONG cxTreePane = 0;  // 0 until the first layout; then only the splitter drag changes it
    LONG cxNameColumn = 0;
    LONG cxSizeColumn = 0;
    LONG cxDateColumn = 0;
    LONG cxAttrStep = 0;
};

// The splitter drag and the file drag, kept by the drag handling.
struct DRAGSTATE {
    RECTL rclDrag{-1, -1, -1, -1};  // highlighted tree row; all -1: none
    int bButton2Drag = 0;           // 0 none, 1 the press came from button 2, 2 from button 1
    int bSplitterDrag = 0;
    int bFileDrag = 0;
    LONG nDragTargetRow = -1;
};

// Fonts, pens, images and pointers, made by the constructor and deleted by
// the destructor.
struct DRAWTOOLS {
    HBITMAP ahbmImages[11] = {};  // indexed 1..10
    bool bImageSurface = false;
    HFONT hfontCaption = nullptr;
    HFONT hfontList = nullptr;
    FATTRS fatCaption;
    FATTRS fatList;
    LINEBUNDLE lbLinePen;
    LINEBUNDLE lbBoxPen;
    LINEBUNDLE lbDragPen;
    AREABUNDLE abImageBrush;
    HPOINTER hptrFile = nullptr;  // the drag images
    HPOINTER hptrFolder = nullptr;
    HPOINTER hptrMultFile = nullptr;
};
