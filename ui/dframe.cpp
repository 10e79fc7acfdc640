// The main window's state: construction, set-up of its panes and teardown.
#include "ui/dframe.h"

#include "assoc/assocprofile.h"
#include "fileops/oplists.h"
#include "platform/drag/pmdrag.h"
#include "platform/pm/pmsys.h"
#include "resources/cmids.h"
#include "ui/lbhittest.h"

std::string szViewMask = "*.*";
std::string szSelectMask = "*.*";
int bShowHiddenSystem = 0;
int bDragLeftButton = 0;
DFrame* pMainWindow = nullptr;
TStatusBar* pStatusBar = nullptr;
TTextGadget* pStatusTextGadget = nullptr;
std::vector<FILEENTRY*> SelectionList;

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
        ahbmImages[i] = GpiLoadBitmap(nullptr, 0, i, 0, 0);

    cxBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    cyTitleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);

    fatCaption.szFacename = "Helv";
    fatCaption.lMaxBaselineExt = (2 * cyTitleBar) / 3;
    hfontCaption = GpiCreateFont(fatCaption);
    fatList.szFacename = "Helv";
    fatList.lMaxBaselineExt = LIST_FONT_HEIGHT;
    hfontList = GpiCreateFont(fatList);
    lbLinePen = {RGB_GREY, LINETYPE_DOT, 1};
    lbBoxPen = {RGB_GREY, LINETYPE_SOLID, 1};
    abImageBrush = {RGB_BLUE, PATSYM_SOLID};

    bShowSize = bShowDate = bShowAttributes = 1;
    strTreeCaption = "All Folders";
    strFileCaption.clear();
    strStatusText = "No objects selected";

    LoadAssociations(HWindow());

    szViewMask = "*.*";
    szSelectMask = "*.*";
    nSortKey = 0;
    nCheckedSortItem = CM_SORTBYNAME;
    szCurrentDir.clear();

    lbDragPen = {RGB_BLACK, LINETYPE_DOT, 2};
    rclDrag = {-1, -1, -1, -1};
    hptrFile = WinQuerySysPointer(HWND_DESKTOP, SPTR_FILE, false);
    hptrFolder = WinQuerySysPointer(HWND_DESKTOP, SPTR_FOLDER, false);
    hptrMultFile = WinQuerySysPointer(HWND_DESKTOP, SPTR_MULTFILE, false);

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

    // Qt draws only inside paint events, so the memory surface of the images
    // is the bitmaps themselves, and the columns are measured at the first
    // paint of a file row (MeasureColumns), once.
    bImageSurface = true;

    // Other applications' drags are answered on the whole client area.
    DrgAcceptDroppedFiles(HWindow());

    BuildDriveRows(treeRows);
    pMainWindow = this;
    nCheckedSortItem = CM_SORTBYNAME;
    // The tree takes the keyboard first, as the left pane of the window.
    pTreeLB->setFocus();
}

DFrame::~DFrame()
{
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
    bImageSurface = false;

    GpiDeleteFont(hfontCaption);
    GpiDeleteFont(hfontList);
    for (int i = 1; i <= IMAGE_COUNT; ++i) {
        if (ahbmImages[i])
            GpiDeleteBitmap(ahbmImages[i]);
        ahbmImages[i] = nullptr;
    }

    ClearOperationLists();
    HitTestArray.Clear();

    SaveAssociations(HWindow());

    if (pMainWindow == this)
        pMainWindow = nullptr;
}
