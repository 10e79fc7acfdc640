// The file list pane: filling and emptying it, the row insertion both panes
// use, the status text of the selection, the selection list, the row under
// the pointer and the re-sort.
#include "ui/dframe.h"

#include <algorithm>
#include <memory>

#include "fileops/progress.h"
#include "model/entryorder.h"
#include "model/listdir.h"
#include "platform/toolkit/ttextgadget.h"
#include "ui/statustext.h"

namespace {

// Redrawing of a pane is held while many rows change, and given back on
// every way out.
class SuspendRedraw {
public:
    explicit SuspendRedraw(const CustomListBox* pLB) : hwnd_(pLB->GetHandle()) { WinEnableWindowUpdate(hwnd_, false); }
    ~SuspendRedraw() { WinEnableWindowUpdate(hwnd_, true); }
    SuspendRedraw(const SuspendRedraw&) = delete;
    SuspendRedraw& operator=(const SuspendRedraw&) = delete;

private:
    HWND hwnd_;
};

FILEENTRY* EntryOf(const CustomListBox* pLB, int row)
{
    return static_cast<FILEENTRY*>(pLB->GetItemData(row));
}

}  // namespace

bool DFrame::FillFileRows(const std::string& path, const std::string& mask, bool includeHiddenSystem,
                          LONG sortKey)
{
    FILEENTRYLIST entries = ListDirectory(path, mask, includeHiddenSystem, sortKey, &listedDir);
    {
        SuspendRedraw hold(pFilesLB);
        // The rows point at the records; the records stay with their list.
        for (FILEENTRY* entry : entries)
            AddListViewItem(pFilesLB, entry, LIT_END);
    }
    if (!entries.empty())
        fileRecords.push_back(std::move(entries));
    current.szCurrentDir = path;
    ShowStatusText("No objects selected");
    return true;
}

HHELD DFrame::HoldListedDirectory()
{
    // Resolved as the fill resolved it; the identity decides. A list that
    // read nothing (the directory could not be read) names nothing that
    // could be mistaken.
    const std::string dir = current.szCurrentDir;
    HHELD hDir;
    if (DosHoldDirectory(dir, HOLD_TYPED, &hDir) == NO_ERROR
        && (!listedDir.fValid || DosHeldIdentity(hDir) == listedDir))
        return hDir;
    // The rows may name other files there, or files that were never shown:
    // acting on them could remove what the user never saw.
    WinMessageBox(HWND_DESKTOP, HWindow(),
                  "The directory " + dir
                      + " is no longer the one the list shows: it was removed or replaced, or a file system was "
                        "mounted or unmounted there. Nothing was done; the list now shows what is there.",
                  "Directory Changed", 0, MB_OK | MB_ICONEXCLAMATION);
    FillFileList();
    return nullptr;
}

void DFrame::ClearFileRows()
{
    if (!pFilesLB)
        return;
    pFilesLB->ClearList();
    // The records go in one pass over their blocks; nothing may point at
    // them any more.
    fileRecords.clear();
    listedDir = DIRIDENTITY{};
    SelectionList.clear();
    nCountedSel = 0;
    cbCountedSel = 0;
}

int DFrame::AddListViewItem(CustomListBox* pLB, const TREENODE& node, int position)
{
    std::unique_ptr<TREENODE> copy(new (std::nothrow) TREENODE(node));
    if (!copy)
        return -1;
    const int row = InsertListViewRow(pLB, copy.get(), position);
    if (row >= 0)
        copy.release();
    return row;
}

int DFrame::AddListViewItem(CustomListBox* pLB, FILEENTRY* pEntry, int position)
{
    if (!pEntry)
        WinMessageBox(HWND_DESKTOP, HWindow(), "Bad ListViewItem in AddListViewItem!", "Error", 0,
                      MB_OK | MB_ICONEXCLAMATION);
    return InsertListViewRow(pLB, pEntry, position);
}

int DFrame::InsertListViewRow(CustomListBox* pLB, void* pData, int position)
{
    const int row = pLB->InsertString("NA", position);
    if (row < 0) {
        WinMessageBox(HWND_DESKTOP, HWindow(), "Can't add item to list.", "Too Many List Items", 0,
                      MB_OK | MB_ICONHAND);
        return -1;
    }
    pLB->SetItemData(row, pData);
    pLB->SetItemHeight(ROW_HEIGHT);
    return row;
}

void DFrame::ShowStatusText(const std::string& text)
{
    current.strStatusText = text;
    if (pStatusGadget)
        pStatusGadget->SetText(current.strStatusText);
}

// Every selected row counts, however many there are, and the sizes add up
// in 64 bits. A change of one row is applied to the running count and sum,
// so that selecting every row in turn stays linear; a change of many rows
// at once, or a count that disagrees with the pane's, is recounted.
void DFrame::UpdateSelectionStatus(int changedRow)
{
    if (!pStatusGadget)
        return;
    const int paneCount = pFilesLB->GetSelCount();
    bool recount = changedRow < 0 || changedRow >= pFilesLB->GetCount();
    if (!recount) {
        const FILEENTRY* entry = EntryOf(pFilesLB, changedRow);
        const ULONGLONG size = entry ? entry->size : 0;
        if (pFilesLB->GetSel(changedRow) == 1) {
            ++nCountedSel;
            cbCountedSel += size;
        } else {
            --nCountedSel;
            cbCountedSel -= size;
        }
        recount = nCountedSel != paneCount;
    }
    if (recount) {
        nCountedSel = 0;
        cbCountedSel = 0;
        const int count = pFilesLB->GetCount();
        for (int row = 0; row < count && nCountedSel < paneCount; ++row) {
            if (pFilesLB->GetSel(row) == 1) {
                ++nCountedSel;
                if (const FILEENTRY* entry = EntryOf(pFilesLB, row))
                    cbCountedSel += entry->size;
            }
        }
    }
    current.nSelectedFiles = nCountedSel;
    current.strStatusText = SelectionStatusText(nCountedSel, cbCountedSel);
    // Select All and Clear Selections show the text once, at their end.
    if (!bBatchSelection)
        pStatusGadget->SetText(current.strStatusText);
}

LONG DFrame::CollectSelection()
{
    SelectionList.clear();
    const int paneCount = pFilesLB->GetSelCount();
    std::vector<int> rows(paneCount > 0 ? paneCount : 0);
    const int n = paneCount > 0 ? pFilesLB->GetSelIndexes(rows.data(), paneCount) : 0;
    pMainWindow = this;
    SelectionList.reserve(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i) {
        if (FILEENTRY* entry = EntryOf(pFilesLB, rows[i]))
            SelectionList.push_back(entry);
    }
    // The stable sort gives the order of inserting the rows one by one.
    SortEntries(SelectionList, view.nSortKey);
    current.nSelectedFiles = static_cast<LONG>(SelectionList.size());
    return current.nSelectedFiles;
}

LONG DFrame::CountSelectedFiles()
{
    current.nSelectedFiles = pFilesLB->GetSelCount();
    return current.nSelectedFiles;
}

LONG DFrame::ItemUnderPointer()
{
    drag.nDragTargetRow = -1;
    const int top = pFilesLB->GetTopIndex();
    const QRect client = pFilesLB->GetClientRect();
    POINTL ptl;
    WinQueryPointerPos(HWND_DESKTOP, &ptl);
    const QPoint pt = pFilesLB->MapToClient(QPoint(ptl.x, ptl.y));
    if (!client.contains(pt))
        return -1;
    const LONG row = top + (pt.y() - client.top()) / ROW_HEIGHT;
    return row < pFilesLB->GetCount() ? row : -1;
}

void DFrame::ResortFileRows(LONG newKey)
{
    const int count = pFilesLB->GetCount();
    if (newKey == view.nSortKey || count < 2)
        return;

    std::vector<FILEENTRY*> entries;
    entries.reserve(count);
    SetWaitPointer(true);
    {
        SuspendRedraw hold(pFilesLB);
        for (int row = 0; row < count; ++row) {
            if (FILEENTRY* entry = EntryOf(pFilesLB, row))
                entries.push_back(entry);
        }
        SortEntries(entries, newKey);
        pFilesLB->ClearList();
        SelectionList.clear();
        nCountedSel = 0;
        cbCountedSel = 0;
        // A record whose row is refused stays with its list.
        for (FILEENTRY* entry : entries)
            AddListViewItem(pFilesLB, entry, LIT_END);
    }
    SetWaitPointer(false);
}
