/*
 * Builds the menu bar, the panes' two pop-up menus and the accelerator table as constant data.
 * Each function fills a local static on its first call and returns a reference to that one object,
 * so callers share it and have nothing to free. Items that stand in more than one menu are defined
 * once, which keeps their ids, texts and starting states the same everywhere.
 */
#include "resources/menu1000.h"

#include "resources/cmids.h"

namespace {

// The items the pop-up menus of the panes share with the File pull-down.
const MENUITEMTEMPLATE kOpen{CM_OPEN, "~Open", MIA_DISABLED, {}};
// The text after the tab only shows the key; the CM_MOVE entry in MainAccelTable binds it, so the
// two must change together.
const MENUITEMTEMPLATE kMove{CM_MOVE, "~Move/Rename...\tF7", MIA_DISABLED, {}};
const MENUITEMTEMPLATE kCopy{CM_COPY, "~Copy...\tF8", MIA_DISABLED, {}};
const MENUITEMTEMPLATE kDelete{CM_DELETE, "~Delete\tDel", MIA_DISABLED, {}};
const MENUITEMTEMPLATE kProperties{CM_PROPERTIES, "Proper~ties...", 0, {}};
// The mnemonic is E because Copy already has C in both menus that hold this item.
const MENUITEMTEMPLATE kCreateDir{CM_CREATEDIR, "Cr~eate Directory...", 0, {}};

}  // namespace

const MENUTEMPLATE& MainMenuTemplate()
{
    // The check marks are starting states: all file details, sorted by name, type icons on.
    static const MENUTEMPLATE menu{IDM_MAIN, {
        {0, "~File", 0, {
            kOpen,
            kMove,
            kCopy,
            kDelete,
            kProperties,
            {},
            {CM_RUN, "~Run...", 0, {}},
            {CM_ASSOCIATE, "~Associate...", 0, {}},
            {},
            kCreateDir,
            {},
            {CM_EXIT, "E~xit", 0, {}},
        }},
        {0, "~Edit", 0, {
            {CM_SELECTFILES, "~Select Files...", 0, {}},
            {CM_SELECTALL, "Select ~All", 0, {}},
            {CM_CLEARSELECTIONS, "~Clear Selections", 0, {}},
        }},
        {0, "~View", 0, {
            {CM_VIEWNAME, "~Name", 0, {}},
            {CM_VIEWALLDETAILS, "~All File Details", MIA_CHECKED, {}},
            {CM_VIEWPARTIALDETAILS, "~Partial Details...", 0, {}},
            {},
            {CM_SORTBYNAME, "~Sort by Name", MIA_CHECKED, {}},
            {CM_SORTBYTYPE, "Sort ~by Type", 0, {}},
            {CM_SORTBYSIZE, "Sort by Si~ze", 0, {}},
            {CM_SORTBYDATE, "Sort by ~Date", 0, {}},
            {},
            {CM_SHOWFILETYPES, "Show File ~Types...", 0, {}},
            {},
            {CM_VIEWTYPEICONS, "File Type ~Icons", MIA_CHECKED, {}},
        }},
        {0, "~Options", 0, {
            {CM_CONFIRMATION, "~Confirmation...", 0, {}},
            {CM_DELETETOTRASH, "Delete to ~Trash", 0, {}},
            {},
            {CM_REFRESHALL, "~Refresh All Folders\tF5", 0, {}},
            {},
            {CM_DRAGLEFTBUTTON, "Drag with ~Left Mouse Button", 0, {}},
        }},
        {0, "~Help", 0, {
            {CM_ABOUT, "~About...", 0, {}},
        }},
    }};
    return menu;
}

const MENUITEMTEMPLATE& FileListPopupMenu()
{
    static const MENUITEMTEMPLATE menu{IDM_FILESPOPUP, nullptr, 0, {kOpen, kCopy, kMove, kDelete, kProperties}};
    return menu;
}

const MENUITEMTEMPLATE& TreePopupMenu()
{
    // Open has its own command here and starts enabled, whereas the shared kOpen carries CM_OPEN
    // and starts disabled.
    static const MENUITEMTEMPLATE menu{IDM_TREEPOPUP, nullptr, 0, {
        {CM_OPENFOLDER, "~Open", 0, {}},
        kCopy, kMove, kDelete, kProperties,
        {},
        kCreateDir,
    }};
    return menu;
}

const ACCELTABLE& MainAccelTable()
{
    // F5 is shown in the Options pull-down, the other three keys in the shared items above.
    static const ACCELTABLE table{IDACC_MAIN, {
        {AF_VIRTUALKEY, VK_F5, CM_REFRESHALL},
        {AF_VIRTUALKEY, VK_F7, CM_MOVE},
        {AF_VIRTUALKEY, VK_F8, CM_COPY},
        {AF_VIRTUALKEY, VK_DELETE, CM_DELETE},
    }};
    return table;
}
