// Resource and command ids shared by the menu, the accelerators, the
// routing table and the engines.
#pragma once

// Menu and accelerator table, frame icon; the pop-up menus of the panes.
constexpr int IDM_MAIN = 1000;
constexpr int IDM_TREEPOPUP = 1010;
constexpr int IDM_FILESPOPUP = 1011;
constexpr int IDACC_MAIN = 1000;
constexpr int IDP_FRAMEICON = 1000;
// Pointers of the internal drag.
constexpr int IDP_MOVEFILES = 2100;
constexpr int IDP_COPYFILES = 2200;

// Panes.
constexpr int IDC_TREE = 1000;
constexpr int IDC_FILES = 1001;

// Commands.
constexpr int CM_OPEN = 100;
constexpr int CM_MOVE = 101;
constexpr int CM_COPY = 102;
constexpr int CM_DELETE = 103;
constexpr int CM_PROPERTIES = 105;
constexpr int CM_RUN = 106;
constexpr int CM_ASSOCIATE = 107;
constexpr int CM_CREATEDIR = 108;
constexpr int CM_EXIT = 109;
constexpr int CM_OPENFOLDER = 110;  // the tree's pop-up menu: expand or collapse its row
constexpr int CM_SELECTALL = 200;
constexpr int CM_SELECTFILES = 201;
constexpr int CM_CLEARSELECTIONS = 202;
constexpr int CM_VIEWNAME = 303;
constexpr int CM_VIEWALLDETAILS = 304;
constexpr int CM_VIEWPARTIALDETAILS = 305;
constexpr int CM_SORTBYNAME = 306;
constexpr int CM_SORTBYTYPE = 307;
constexpr int CM_SORTBYSIZE = 308;
constexpr int CM_SORTBYDATE = 309;
constexpr int CM_SHOWFILETYPES = 310;
constexpr int CM_VIEWTYPEICONS = 311;  // the icon theme's pictures of the types, or the program's images
constexpr int CM_CONFIRMATION = 400;
constexpr int CM_REFRESHFILES = 402;
constexpr int CM_REFRESHALL = 403;
constexpr int CM_DRAGLEFTBUTTON = 404;
constexpr int CM_DELETETOTRASH = 405;
constexpr int CM_ABOUT = 500;
