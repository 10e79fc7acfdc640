// The main window's state: construction, set-up of its panes and teardown.
#include "ui/dframe.h"

#include "assoc/assocprofile.h"
#include "assoc/profileswitch.h"
#include "fileops/confirm.h"
#include "fileops/oplists.h"
#include "mainwnd/lbhittest.h"
#include "platform/drag/pmdrag.h"
#include "platform/pm/pmsys.h"
#include "platform/watch/dirwatch.h"
#include "resources/cmids.h"

DFrame* pMainWindow = nullptr;
TStatusBar* pStatusBar = nullptr;
TTextGadget* pStatusTextGadget = nullptr;

namespace {

constexpr LONG RGB_GREY = 0x808080;
constexpr int IMAGE_COUNT = 10;
// On OS/2 the list font is "Helv" at 8. The desktop's sans-serif at
// 8 pixels is hard to read; at 11 its letters are about as tall as those of
// that face, and rows of 18 pixels still hold them.
constexpr LONG LIST_FONT_HEIGHT = 11;

}  // namespace

DFrame::DFrame(TWindow* parent, const char* title)
    : TWindow(parent, title)
{
    for (int i = 1; i <= IMAGE_COUNT; ++i)
        tools.ahbmImages[i] = GpiLoadBitmap(nullptr, 0, i, 0, 0);

    layout.cxBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    layout.cyTitleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);

    tools.fatCaption.szFacename = "Helv";
    tools.fatCaption.lMaxBaselineExt = (2 * layout.cyTitleBar) / 3;
    tools.hfontCaption = GpiCreateFont(tools.fatCaption);
    tools.fatList.szFacename = "Helv";
    tools.fatList.lMaxBaselineExt = LIST_FONT_HEIGHT;
    tools.hfontList = GpiCreateFont(tools.fatList);
    // Each row paint takes the colour of both from the desktop's scheme
    // (grey on black and white).
    tools.lbLinePen = {RGB_GREY, LINETYPE_DOT, 1};
    tools.lbBoxPen = {RGB_GREY, LINETYPE_SOLID, 1};
    tools.abImageBrush = {RGB_BLUE, PATSYM_SOLID};

    view.bShowSize = view.bShowDate = view.bShowAttributes = 1;
    current.strTreeCaption = "All Folders";
    current.strFileCaption.clear();
    current.strStatusText = "No objects selected";

    LoadAssociations(HWindow());
    bDeleteToTrash = LoadProfileSwitch(PROFILE_DELETETOTRASH) ? 1 : 0;
    bTypeIcons = LoadProfileSwitch(PROFILE_OWNIMAGES) ? 0 : 1;

    szViewMask = "*.*";
    szSelectMask = "*.*";
    view.nSortKey = 0;
    view.nCheckedSortItem = CM_SORTBYNAME;
    current.szCurrentDir.clear();

    tools.lbDragPen = {RGB_BLACK, LINETYPE_DOT, 2};
    drag.rclDrag = {-1, -1, -1, -1};
    tools.hptrFile = WinQuerySysPointer(HWND_DESKTOP, SPTR_FILE, false);
    tools.hptrFolder = WinQuerySysPointer(HWND_DESKTOP, SPTR_FOLDER, false);
    tools.hptrMultFile = WinQuerySysPointer(HWND_DESKTOP, SPTR_MULTFILE, false);

    pMainWindow = this;
}

void DFrame::SetupWindow()
{
    const PANELAYOUT& l = layout;
    pTreeLB = new CustomListBox(this, IDC_TREE, l.rclTreePane.xLeft, l.rclTreePane.yTop,
                                l.rclTreePane.xRight - l.rclTreePane.xLeft,
                                l.rclTreePane.yBottom - l.rclTreePane.yTop,
                                LS_OWNERDRAW | WS_TABSTOP | WS_GROUP);
    pFilesLB = new CustomListBox(this, IDC_FILES, l.rclFilePane.xLeft, l.rclFilePane.yTop,
                                 l.rclFilePane.xRight - l.rclFilePane.xLeft,
                                 l.rclFilePane.yBottom - l.rclFilePane.yTop,
                                 LS_OWNERDRAW | LS_MULTIPLESEL | WS_TABSTOP | WS_GROUP);
    // Screen readers know the panes by their captions and read the tree's
    // rows with their levels.
    pTreeLB->SetAccessibleTree(true);
    WinSetWindowText(pTreeLB->GetHandle(), current.strTreeCaption);

    // Qt draws only inside paint events, so the memory surface of the images
    // is the bitmaps themselves, and the columns are measured at the first
    // paint of a file row (MeasureColumns), once.
    tools.bImageSurface = true;

    // Other applications' drags are answered on the whole client area.
    DrgAcceptDroppedFiles(HWindow());

    BuildDriveRows(treeRows, bShowHiddenSystem != 0);
    WinPostMsg(HWindow(), WM_NAMEUNLETTERED, nullptr, nullptr);
    pMainWindow = this;
    view.nCheckedSortItem = CM_SORTBYNAME;
    // The icon choice comes from the profile, read by the constructor.
    SetMenuCheck(CM_VIEWTYPEICONS, bTypeIcons == 1);
    // The tree takes the keyboard first, as the left pane of the window.
    WinSetFocus(HWND_DESKTOP, pTreeLB->GetHandle());
}

DFrame::~DFrame()
{
    // What other folders keep for this window ends first (a drop's copy
    // thread is waited for): nothing of theirs may outlive it.
    MRESULT unused;
    RouteMessage(WM_DESTROY, nullptr, nullptr, &unused);
    // No change on disk may reach the rows while they go.
    pWatch.reset();

    if (pTreeLB) {
        ClearTree(treeRows);
        delete pTreeLB;
        pTreeLB = nullptr;
    }
    if (pFilesLB) {
        ClearFileRows();
        delete pFilesLB;
        pFilesLB = nullptr;
    }
    SelectionList.clear();
    tools.bImageSurface = false;

    GpiDeleteFont(tools.hfontCaption);
    GpiDeleteFont(tools.hfontList);
    for (int i = 1; i <= IMAGE_COUNT; ++i) {
        if (tools.ahbmImages[i])
            GpiDeleteBitmap(tools.ahbmImages[i]);
        tools.ahbmImages[i] = nullptr;
    }

    ClearOperationLists();
    HitTestArray.Clear();

    SaveProfileSwitch(HWindow(), PROFILE_DELETETOTRASH, bDeleteToTrash != 0);
    SaveProfileSwitch(HWindow(), PROFILE_OWNIMAGES, bTypeIcons == 0);
    SaveAssociations(HWindow());

    if (pMainWindow == this)
        pMainWindow = nullptr;
}
