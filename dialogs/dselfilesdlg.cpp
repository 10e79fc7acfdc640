/*
 * Edits the caller's mask string in place. SetupWindow copies it into the field, EvControl keeps
 * Select and Deselect disabled while the field is empty, and both buttons end in EndWithMask,
 * which writes the text back before it closes.
 */
#include "dialogs/dselfilesdlg.h"

#include "resources/dlgids.h"

namespace {

constexpr LONG MAX_MASK = 79;

}  // namespace

DSelFilesDlg::DSelFilesDlg(TWindow* parent, std::string* pMask)
    : TDialog(parent, IDD_SELFILES), pSelectMask(pMask)
{
    ui.setupUi(Dialog());
    if (!pSelectMask)
        WinMessageBox(HWND_DESKTOP, parent ? parent->HWindow() : HWND_DESKTOP,
                      "Bad pointer in DSelFilesDlg::DSelFilesDlg!", "Error", 0, MB_OK | MB_ICONHAND);
}

void DSelFilesDlg::SetupWindow()
{
    // Without the setting there is nothing to edit: the dialog ends as
    // cancelled before it shows.
    if (!pSelectMask) {
        CloseWindow(DID_CANCEL);
        return;
    }
    SetItemText(IDC_MASK, *pSelectMask);
    // Set here as well as in EvControl, so that the buttons match the mask before the first edit.
    EnableItem(DID_OK, !pSelectMask->empty());
    EnableItem(IDC_DESELECT, !pSelectMask->empty());
}

void DSelFilesDlg::EvControl(USHORT id, USHORT code)
{
    if (id == IDC_MASK && code == EN_CHANGE) {
        const bool bHasMask = !GetItemText(IDC_MASK).empty();
        EnableItem(DID_OK, bHasMask);
        EnableItem(IDC_DESELECT, bHasMask);
    }
}

void DSelFilesDlg::EvCommand(USHORT id)
{
    // Deselect stores the mask just as Select does; its own result is what lets the caller tell
    // the two apart.
    if (id == IDC_DESELECT)
        EndWithMask(DESELECT);
    else
        TDialog::EvCommand(id);
}

void DSelFilesDlg::CmOk()
{
    EndWithMask(1);
}

void DSelFilesDlg::EndWithMask(int result)
{
    if (pSelectMask)
        *pSelectMask = GetItemText(IDC_MASK, MAX_MASK);
    CloseWindow(result);
}
