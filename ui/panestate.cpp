// What the panes show, by path and name: saved before their rows are made
// anew and shown again afterwards, as far as the directories and entries
// still exist.
#include "ui/dframe.h"

namespace {

// The components below the drive of "C:\A\B": {"A", "B"}.
std::vector<std::string> ComponentsOf(const std::string& os2Path)
{
    std::vector<std::string> names;
    std::size_t start = 3;
    while (start < os2Path.size()) {
        std::size_t end = os2Path.find('\\', start);
        if (end == std::string::npos)
            end = os2Path.size();
        names.push_back(os2Path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

const FILEENTRY* EntryAt(const CustomListBox* pLB, int row)
{
    return static_cast<const FILEENTRY*>(pLB->GetItemData(row));
}

}  // namespace

int DFrame::FindTreeRow(const std::string& os2Path, bool bExpand, bool* pbComplete)
{
    *pbComplete = false;
    const std::string driveName = os2Path.substr(0, 2);
    int row = -1;
    for (int r = 0; r < pTreeLB->GetCount() && row < 0; ++r) {
        const TREENODE* node = treeRows.NodeAt(r);
        if (node && node->level == 1 && node->name == driveName)
            row = r;
    }
    if (row < 0)
        return -1;
    for (const std::string& name : ComponentsOf(os2Path)) {
        TREENODE* node = treeRows.NodeAt(row);
        std::string path;
        if (bExpand && node->expansionState == NODE_COLLAPSED && NodePath(treeRows, row, &path)) {
            WinEnableWindowUpdate(pTreeLB->GetHandle(), false);
            ExpandNode(treeRows, node, row, path);
            WinEnableWindowUpdate(pTreeLB->GetHandle(), true);
            treeRows.Invalidate();
        }
        int child = -1;
        for (int r = row + 1; r < pTreeLB->GetCount() && child < 0; ++r) {
            const TREENODE* below = treeRows.NodeAt(r);
            if (!below || below->level <= node->level)
                break;
            if (below->level == node->level + 1 && below->name == name)
                child = r;
        }
        if (child < 0)
            return row;
        row = child;
    }
    *pbComplete = true;
    return row;
}

TREEVIEW DFrame::SaveTreeView(int first, int last) const
{
    TREEVIEW shown;
    std::string path;
    if (last < 0)
        last = pTreeLB->GetCount();
    for (int row = first; row < last; ++row) {
        const TREENODE* node = treeRows.NodeAt(row);
        if (node && node->expansionState == NODE_EXPANDED && NodePath(treeRows, row, &path))
            shown.expanded.push_back(path);
    }
    if (NodePath(treeRows, -1, &path))
        shown.selected = path;
    if (NodePath(treeRows, pTreeLB->GetTopIndex(), &path))
        shown.top = path;
    return shown;
}

void DFrame::RestoreTreeView(const TREEVIEW& shown)
{
    bool complete = false;
    for (const std::string& path : shown.expanded) {
        const int row = FindTreeRow(path, true, &complete);
        TREENODE* node = treeRows.NodeAt(row);
        if (complete && node->expansionState == NODE_COLLAPSED) {
            WinEnableWindowUpdate(pTreeLB->GetHandle(), false);
            ExpandNode(treeRows, node, row, path);
            WinEnableWindowUpdate(pTreeLB->GetHandle(), true);
            treeRows.Invalidate();
        }
    }
    if (!shown.top.empty()) {
        const int row = FindTreeRow(shown.top, false, &complete);
        if (complete)
            pTreeLB->SetTopIndex(row);
    }
}

FILEVIEW DFrame::SaveFileView() const
{
    FILEVIEW shown;
    shown.caretRow = std::max(0, pFilesLB->GetCaretIndex());
    shown.topRow = pFilesLB->GetTopIndex();
    if (const FILEENTRY* entry = EntryAt(pFilesLB, shown.caretRow))
        shown.caret = entry->name;
    if (const FILEENTRY* entry = EntryAt(pFilesLB, shown.topRow))
        shown.top = entry->name;
    const int count = pFilesLB->GetSelCount();
    std::vector<int> rows(count > 0 ? count : 0);
    const int n = count > 0 ? pFilesLB->GetSelIndexes(rows.data(), count) : 0;
    for (int i = 0; i < n; ++i) {
        if (const FILEENTRY* entry = EntryAt(pFilesLB, rows[i]))
            shown.selected.insert(entry->name);
    }
    return shown;
}

// One pass over the rows, whatever their number: a re-read of 100,000
// entries looks up only a handful of names.
void DFrame::RestoreFileView(const FILEVIEW& shown)
{
    const int count = pFilesLB->GetCount();
    if (count == 0)
        return;
    int caretRow = std::min(shown.caretRow, count - 1);
    int topRow = std::min(shown.topRow, count - 1);
    std::vector<int> selected;
    for (int row = 0; row < count; ++row) {
        const FILEENTRY* entry = EntryAt(pFilesLB, row);
        if (!entry)
            continue;
        if (!shown.selected.empty() && shown.selected.count(entry->name))
            selected.push_back(row);
        if (entry->name == shown.caret)
            caretRow = row;
        if (entry->name == shown.top)
            topRow = row;
    }
    SetFileRowsSelected(selected, true);
    pFilesLB->SetCaretIndex(caretRow);
    pFilesLB->SetTopIndex(topRow);
}
