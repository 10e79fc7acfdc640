#include "ui/dapp.h"

#include <cstdlib>

#include "dialogs/dialogcommands.h"
#include "dnd/dndroutes.h"
#include "fileops/confirm.h"
#include "fileops/filecommands.h"
#include "platform/pm/pmsys.h"
#include "platform/toolkit/tlistboxaccessible.h"
#include "platform/toolkit/tstatusbar.h"
#include "platform/toolkit/ttextgadget.h"
#include "resources/cmids.h"
#include "resources/menu1000.h"
#include "ui/customdecframe.h"
#include "ui/dframe.h"

namespace {

constexpr LONG INITIAL_WIDTH = 800;
constexpr LONG INITIAL_HEIGHT = 560;
// Of the screen a window may take, the first window takes at most this part
// (in percent) each way: at twice the scale 800 x 560 is more than a laptop's
// screen holds.
constexpr LONG INITIAL_SCREEN_SHARE = 90;

LONG Fitted(LONG size, LONG available)
{
    const LONG most = available * INITIAL_SCREEN_SHARE / 100;
    return available > 0 && size > most ? most : size;
}

}  // namespace

CustomDecFrame* BuildMainWindow(DFrame** ppClient)
{
    // Screen readers read the panes through the list box's own interface.
    InstallListBoxAccessibility();
    auto* client = new DFrame(nullptr, nullptr);
    client->SetAcceleratorTable(MainAccelTable());
    // What the main window routes to the other folders: the file operation
    // commands, the dialog commands, the mouse and the drags.
    RegisterFileCommands(client->Routes());
    RegisterDialogCommands(client->Routes());
    RegisterDragAndDrop(client->Routes());

    auto* frame = new CustomDecFrame(nullptr, "Dorvant", client, false);
    frame->AssignMenu(MainMenuTemplate());
    frame->SetIcon(0, IDP_FRAMEICON);
    // The desktop would make the frame only as big as its menu bar needs.
    WinSetWindowPos(frame->HWindow(), nullptr, 0, 0,
                    Fitted(INITIAL_WIDTH, WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN)),
                    Fitted(INITIAL_HEIGHT, WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN)), SWP_SIZE);

    auto* bar = new TStatusBar(nullptr, TStatusBar::TBorderStyle::Recessed, 0, 10);
    frame->Insert(*bar, TDecoratedFrame::TLocation::Bottom);
    auto* gadget = new TTextGadget(70);
    bar->Insert(*gadget);

    client->SetStatusGadget(gadget);
    client->SetFrame(frame);
    // The switch kept in the profile, read when the main window was made.
    client->SetMenuCheck(CM_DELETETOTRASH, bDeleteToTrash != 0);
    pStatusBar = bar;
    pStatusTextGadget = gadget;
    if (ppClient)
        *ppClient = client;
    return frame;
}

void DApp::InitMainWindow()
{
    SetMainWindow(BuildMainWindow(&pClient));
}

bool DApp::InitInstance()
{
    if (!TApplication::InitInstance())
        return false;
    // Posted, so that the window is laid out and painted before the tree
    // moves to the directory or a message box tells it can not. Without a
    // directory the start shows the user's home, as file managers do.
    bool bHome = false;
    if (szStartDirectory.empty()) {
        const char* home = std::getenv("HOME");
        szStartDirectory = home ? home : "";
        bHome = true;
    }
    if (!szStartDirectory.empty())
        WinPostMsg(pClient->HWindow(), WM_OPENSTARTDIR, MPFROMP(&szStartDirectory), MPFROMLONG(bHome ? 1 : 0));
    return true;
}
