// What the panes show, by path and name: saved before their rows are made
// anew and shown again afterwards, as far as the directories and entries
// still exist.
#include "ui/dframe.h"

namespace {

// Null when the row has no record, so callers test it. They copy the names, since the records go
// when the list is refilled.
const FILEENTRY* EntryAt(const CustomListBox* pLB, int row)
{
    return static_cast<const FILEENTRY*>(pLB->GetItemData(row));
}

}  // namespace

// Rows from first up to but not including last are searched for expanded nodes; a negative last
// means to the end. The selected and top rows are saved whatever the range.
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
    // Row -1 asks for the selected row. Without one the field stays empty, which callers take as
    // nothing to restore.
    if (NodePath(treeRows, -1, &path))
        shown.selected = path;
    if (NodePath(treeRows, pTreeLB->GetTopIndex(), &path))
        shown.top = path;
    return shown;
}

// Expands and scrolls only: selecting shown.selected is left to the caller, since that also lists
// the directory.
void DFrame::RestoreTreeView(const TREEVIEW& shown)
{
    WinEnableWindowUpdate(pTreeLB->GetHandle(), false);
    ExpandTreePaths(treeRows, shown.expanded, bShowHiddenSystem != 0);
    WinEnableWindowUpdate(pTreeLB->GetHandle(), true);
    treeRows.Invalidate();
    bool complete = false;
    if (!shown.top.empty()) {
        // Looked up after the expansion, because rows added above move this one down. If the path
        // is not fully reached, the scroll position is left alone.
        const int row = OpenTreePath(treeRows, shown.top, bShowHiddenSystem != 0, &complete);
        if (complete)
            pTreeLB->SetTopIndex(row);
    }
}

FILEVIEW DFrame::SaveFileView() const
{
    FILEVIEW shown;
    // A negative caret index, meaning no caret, is saved as row 0.
    shown.caretRow = std::max(0, pFilesLB->GetCaretIndex());
    shown.topRow = pFilesLB->GetTopIndex();
    if (const FILEENTRY* entry = EntryAt(pFilesLB, shown.caretRow))
        shown.caret = entry->name;
    if (const FILEENTRY* entry = EntryAt(pFilesLB, shown.topRow))
        shown.top = entry->name;
    const int count = pFilesLB->GetSelCount();
    // A count of zero or less gives an empty vector; a negative one must not become its size.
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
    // The old row numbers, cut to the new length, serve until a name matches: caret row 9 in a
    // list now 5 rows long becomes row 4.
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
    // The top row is set last, so the saved scroll position stands even if a call before it
    // scrolls the list.
    SetFileRowsSelected(selected, true);
    pFilesLB->SetCaretIndex(caretRow);
    pFilesLB->SetTopIndex(topRow);
}
