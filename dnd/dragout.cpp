/*
 * Turns the front of the file list's selection into drag items and runs the platform drag on them.
 * DragFilesOut counts a source conversation around DrgDrag, and bSourceConversation marks that one
 * of the counted conversations is its own. EndSourceConversation can be called first by a drop
 * back on the main window and again when DrgDrag returns; the flag lets only the first call lower
 * the count.
 */
#include "dnd/dragout.h"

#include <algorithm>

#include "dnd/dragconv.h"
#include "dnd/internaldrag.h"
#include "mainwnd/framestate.h"
#include "model/fileentry.h"

namespace {

HAB habDrag = nullptr;  // for later reports
bool bSourceConversation = false;

}  // namespace

std::vector<DRAGITEM> DragItemsOf(const std::vector<FILEENTRY*>& selection, const std::string& currentDir)
{
    // The container ends in one backslash for a root and a subdirectory alike: "C:\" stays "C:\",
    // and "C:\WORK" becomes "C:\WORK\".
    std::string container = currentDir;
    if (!container.empty() && container.back() == '\\')
        container.pop_back();
    container += '\\';
    const char drive = currentDir.empty() ? '\0' : currentDir[0];
    const bool removable = drive == 'A' || drive == 'B' || drive == 'a' || drive == 'b';

    std::vector<DRAGITEM> items;
    items.reserve(selection.size());
    for (const FILEENTRY* entry : selection) {
        DRAGITEM item;
        item.container = container;
        item.sourceName = entry->name;
        item.fsControl = removable ? DC_REMOVEABLEMEDIA : 0;
        if (entry->kind == KIND_DIRECTORY)
            item.fsControl |= DC_CONTAINER;
        item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
        item.bOs2File = true;
        items.push_back(std::move(item));
    }
    return items;
}

HPOINTER DragImageFor(const std::vector<DRAGITEM>& items, HPOINTER hptrFile, HPOINTER hptrFolder,
                      HPOINTER hptrMultFile)
{
    if (items.size() == 1)
        return (items[0].fsControl & DC_CONTAINER) ? hptrFolder : hptrFile;
    return hptrMultFile;
}

bool DragFilesOut(HAB hab, HWND hwnd, ULONG cItems, HPOINTER hptrFile, HPOINTER hptrFolder,
                  HPOINTER hptrMultFile, const std::string& currentDir)
{
    habDrag = hab;
    if (cItems == 0) {
        ReportDragError(7);
        return false;
    }
    // The count is capped at the list's size: with 5 asked for and 3 entries selected, 3 are
    // dragged.
    std::vector<FILEENTRY*> selection(SelectionList.begin(),
                                      SelectionList.begin() + std::min<std::size_t>(cItems, SelectionList.size()));
    const std::vector<DRAGITEM> items = DragItemsOf(selection, currentDir);
    if (items.empty()) {
        ReportDragError(7);
        return false;
    }

    // Count and flag are set before DrgDrag, because a drop back on the main window may end the
    // conversation while that call is still running.
    ++DragConversations;
    bSourceConversation = true;
    UpdateCloseItem(hwnd);
    bool fDropped = false;
    DrgDrag(hwnd, items, DragImageFor(items, hptrFile, hptrFolder, hptrMultFile),
            bDragLeftButton ? VK_BUTTON1 : VK_BUTTON2, bCopyFiles != 0, &fDropped);
    // The conversation ends here whatever became of the drag: nothing that
    // the platform reports later could close it, and a count that stayed up
    // would keep the program from ever closing.
    EndSourceConversation(hwnd);
    return fDropped;
}

void EndSourceConversation(HWND hwnd)
{
    if (!bSourceConversation)
        return;
    bSourceConversation = false;
    --DragConversations;
    UpdateCloseItem(hwnd);
}
