#include "ui/dapp.h"

#include "dialogs/dialogcommands.h"
#include "dnd/dndroutes.h"
#include "fileops/confirm.h"
#include "fileops/filecommands.h"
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
    WinSetWindowPos(frame->HWindow(), nullptr, 0, 0, INITIAL_WIDTH, INITIAL_HEIGHT, SWP_SIZE);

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
    // moves to the directory or a message box tells it can not.
    if (!szStartDirectory.empty())
        WinPostMsg(pClient->HWindow(), WM_OPENSTARTDIR, MPFROMP(&szStartDirectory), nullptr);
    return true;
}
