#include "dialogs/dfilepropertiesdlg.h"

#include "fileops/attributes.h"
#include "fileops/formats.h"
#include "model/fileentry.h"
#include "platform/filesys/fileinfo.h"
#include "resources/dlgids.h"

namespace {

// Check box and attribute bit, in the order the dialog shows them.
struct ATTRIBUTEBOX {
    int id;
    ULONG bit;
};
constexpr ATTRIBUTEBOX kAttributeBoxes[] = {
    {IDC_READONLY, FILE_READONLY},
    {IDC_ARCHIVE, FILE_ARCHIVED},
    {IDC_HIDDEN, FILE_HIDDEN},
    {IDC_SYSTEM, FILE_SYSTEM},
};

}  // namespace

DFilePropertiesDlg::DFilePropertiesDlg(TWindow* parent, const std::string& currentDir,
                                       const std::vector<FILEENTRY*>& entries, const SELECTIONCONTEXT& owner)
    : CustomOperationDlg(parent, IDD_PROPERTIES, owner.hwndOwner, PROGRESSVIEW{0, owner.pStatusGadget, false}),
      szCurrentDir(currentDir),
      selection(entries),
      context(owner)
{
    ui.setupUi(Dialog());
}

std::string DFilePropertiesDlg::SizeLine(std::size_t count, ULONGLONG totalBytes)
{
    const std::string kilobytes = std::to_string(totalBytes / 1000) + " KB";
    if (count == 1)
        return "Size: " + kilobytes;
    return std::to_string(count) + " objects selected, " + kilobytes;
}

std::string DFilePropertiesDlg::ExactSizeLine(ULONGLONG totalBytes)
{
    return "Exact size: " + std::to_string(totalBytes) + (totalBytes == 1 ? " byte" : " bytes");
}

void DFilePropertiesDlg::SetupWindow()
{
    // Files over 4 GB are ordinary here: the sum is 64 bits wide, so a
    // large selection never wraps to a small total.
    std::size_t count = 0;
    ULONGLONG totalBytes = 0;
    const FILEENTRY* first = nullptr;
    for (const FILEENTRY* entry : selection) {
        if (!entry)
            continue;
        if (!first)
            first = entry;
        ++count;
        totalBytes += entry->size;
    }
    if (!first)
        return;

    // Only the first entry's attributes are shown: the boxes have no mixed
    // state for a selection whose entries differ.
    for (const ATTRIBUTEBOX& box : kAttributeBoxes)
        SetCheck(box.id, (first->attributes & box.bit) ? 1 : 0);
    bHiddenTicked = (first->attributes & FILE_HIDDEN) != 0;

    if (!szCurrentDir.empty())
        SetItemText(IDC_PROPPATH, "Path: " + szCurrentDir);

    SetItemText(IDC_PROPSIZE, SizeLine(count, totalBytes));
    SetItemText(IDC_PROPBYTES, ExactSizeLine(totalBytes));
    LINUXFILEINFO info;
    const bool bLinuxInfo = count == 1 && QueryLinuxFileInfo(szCurrentDir + "\\" + first->name, &info) == NO_ERROR;
    if (count == 1) {
        SetItemText(IDC_PROPFILENAME, "File: " + first->name);
        SetItemText(IDC_PROPMODIFIED, "Modified: " + DateTimeText(first->lastWrite));
    } else {
        ShowItem(IDC_PROPMODIFIED, false);
        ShowItem(IDC_PROPFILENAME, false);
    }
    // Gone since it was listed, or several entries: no owner to show.
    if (bLinuxInfo) {
        SetItemText(IDC_PROPOWNER, "Owner: " + info.owner);
        SetItemText(IDC_PROPGROUP, "Group: " + info.group);
        SetItemText(IDC_PROPMODE, "Permissions: " + PermissionText(info.mode));
        if (info.fLink)
            SetItemText(IDC_PROPLINK, "Link to: " + info.linkTarget + (info.fDangling ? " (missing)" : ""));
    }
    for (const int id : {IDC_PROPOWNER, IDC_PROPGROUP, IDC_PROPMODE})
        ShowItem(id, bLinuxInfo);
    ShowItem(IDC_PROPLINK, bLinuxInfo && info.fLink);
}

void DFilePropertiesDlg::CmOk()
{
    if (run.Running())
        return;
    ULONG attributes = 0;
    for (const ATTRIBUTEBOX& box : kAttributeBoxes) {
        if (GetCheck(box.id))
            attributes |= box.bit;
    }
    // On Linux a name that begins with a dot is hidden whatever its
    // attributes say: unticking Hidden leaves such an entry hidden, which
    // the user hears rather than a change that seems to have worked.
    if (bHiddenTicked && !(attributes & FILE_HIDDEN)) {
        std::string names;
        for (const FILEENTRY* entry : selection) {
            if (entry && !entry->name.empty() && entry->name[0] == '.')
                names += "\n    " + entry->name;
        }
        if (!names.empty())
            WinMessageBox(HWND_DESKTOP, HWindow(),
                          "Names that begin with a dot are always hidden on Linux. These stay hidden:" + names,
                          "Always Hidden", 0, MB_OK | MB_ICONASTERISK);
    }
    copies.clear();
    for (const FILEENTRY* entry : selection) {
        if (entry)
            copies.push_back(*entry);
    }
    // The change runs on a worker thread; the dialog stays until it has
    // ended, and its Cancel stops it.
    EnableItem(DID_OK, false);
    const bool bAsk = context.hwndOwner != nullptr;
    const bool started = run.Start(
        [this, attributes, bAsk](ASKER& asker, OPPROGRESS& progress) {
            std::vector<FILEENTRY*> pointers;
            for (FILEENTRY& entry : copies)
                pointers.push_back(&entry);
            return SetSelectionAttributes(pointers, szCurrentDir, attributes, bAsk ? &asker : nullptr, &progress,
                                          context.hListedDir)
                ? 1
                : 0;
        },
        [this](int) { CloseWindow(1); });
    if (!started)
        CloseWindow(1);
}
