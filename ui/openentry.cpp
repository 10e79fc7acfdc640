// The open action on one file-list entry: a directory is entered in the
// tree; any other entry is started by the launcher.
#include "ui/dframe.h"

#include "assoc/launcher.h"
#include "model/textcompare.h"

namespace {

// The row of the directory called name among the children of the node at
// parentRow, -1 when the tree holds no such child.
//
// Only the level just below the parent is searched: a node without child
// rows is followed by its siblings, and a sibling of the same name is
// another directory. An exact match comes first: Linux may hold "Sub" and
// "SUB" side by side, and only the name itself says which one was opened.
int ChildRow(const TreeRows& rows, int parentRow, const std::string& name)
{
    const LONG childLevel = rows.NodeAt(parentRow)->level + 1;
    int caseMatch = -1;
    const int count = rows.RowCount();
    for (int row = parentRow + 1; row < count; ++row) {
        const TREENODE* node = rows.NodeAt(row);
        if (!node || node->name.empty())
            continue;
        if (node->level != childLevel)
            break;
        if (node->name == name)
            return row;
        if (caseMatch < 0 && CompareNamesIgnoreCase(node->name, name) == 0)
            caseMatch = row;
    }
    return caseMatch;
}

}  // namespace

void DFrame::OpenEntry()
{
    const LONG row = current.nRowToOpen != -1 ? current.nRowToOpen : ItemUnderPointer();
    if (row < 0 || row >= pFilesLB->GetCount())
        return;
    const auto* pEntry = static_cast<const FILEENTRY*>(pFilesLB->GetItemData(row));
    if (!pEntry)
        return;
    // The row's record goes with the next refill of the list (entering a
    // directory, or a refresh handled while a message box is up), so the
    // action works on copies.
    const FILEENTRY entry = *pEntry;
    const std::string currentDir = current.szCurrentDir;
    // The entry is opened or entered by its name in the listed directory:
    // the name must still lead to what the row shows.
    if (!HoldListedDirectory())
        return;

    if (entry.kind == KIND_DIRECTORY) {
        const int treeRow = pTreeLB->GetSelIndex();
        if (treeRow < 0 || !treeRows.NodeAt(treeRow))
            return;
        // Its subdirectories follow it in the tree only once it is expanded.
        if (treeRows.NodeAt(treeRow)->expansionState == NODE_COLLAPSED)
            ToggleNode();
        if (!treeRows.NodeAt(treeRow))
            return;
        const int child = ChildRow(treeRows, treeRow, entry.name);
        if (child >= 0)
            pTreeLB->SetSelIndex(child);
        return;
    }

    if (current.nSelectedFiles > 1)
        return;
    LaunchFileEntry(HWindow(), entry, currentDir);
}
