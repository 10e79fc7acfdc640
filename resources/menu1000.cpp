#include "resources/menu1000.h"

#include "resources/cmids.h"

const MENUTEMPLATE& MainMenuTemplate()
{
    static const MENUTEMPLATE menu{IDM_MAIN, {
        {0, "~File", 0, {
            {CM_OPEN, "~Open", MIA_DISABLED, {}},
            {CM_MOVE, "~Move/Rename...\tF7", MIA_DISABLED, {}},
            {CM_COPY, "~Copy...\tF8", MIA_DISABLED, {}},
            {CM_DELETE, "~Delete\tDel", MIA_DISABLED, {}},
            {CM_PROPERTIES, "Proper~ties...", 0, {}},
            {},
            {CM_RUN, "~Run...", 0, {}},
            {CM_ASSOCIATE, "~Associate...", 0, {}},
            {},
            {CM_CREATEDIR, "Cr~eate Directory...", 0, {}},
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

const ACCELTABLE& MainAccelTable()
{
    static const ACCELTABLE table{IDACC_MAIN, {
        {AF_VIRTUALKEY, VK_F5, CM_REFRESHALL},
        {AF_VIRTUALKEY, VK_F7, CM_MOVE},
        {AF_VIRTUALKEY, VK_F8, CM_COPY},
        {AF_VIRTUALKEY, VK_DELETE, CM_DELETE},
    }};
    return table;
}
