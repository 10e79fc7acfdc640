/*
 * Holds the program-wide view settings and selection, and gets the window handle through Window().
 */
#include "mainwnd/dmainwnd.h"

#include "platform/toolkit/twindow.h"

std::string szViewMask = "*.*";
std::string szSelectMask = "*.*";
int bShowHiddenSystem = 0;
int bDragLeftButton = 0;
int bTypeIcons = 1;
std::vector<FILEENTRY*> SelectionList;

HWND DMainWindow::HWindow()
{
    return Window().HWindow();
}
