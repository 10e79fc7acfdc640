/*
 * Edits a file mask and a hidden/system switch through pointers the caller must keep valid.
 * SetupWindow loads both into the controls, EvControl keeps OK disabled while the mask is empty,
 * and CmOk stores them.
 */
#include "dialogs/dfilemaskdlg.h"

#include "resources/dlgids.h"

namespace {

// Passed to GetItemText when OK reads the mask; the emptiness test in EvControl reads without it.
constexpr LONG MAX_MASK = 79;

}  // namespace

DFileMaskDlg::DFileMaskDlg(TWindow* parent, std::string* pMask, int* pHiddenSystem)
    : TDialog(parent, IDD_FILEMASK), pViewMask(pMask), pShowHiddenSystem(pHiddenSystem)
{
    ui.setupUi(Dialog());
    if (!pViewMask || !pShowHiddenSystem)
        WinMessageBox(HWND_DESKTOP, parent ? parent->HWindow() : HWND_DESKTOP,
                      "Bad pointer in DFileMaskDlg::DFileMaskDlg!", "Error", 0, MB_OK | MB_ICONHAND);
}

void DFileMaskDlg::SetupWindow()
{
    if (!pViewMask || !pShowHiddenSystem) {
        CloseWindow(DID_CANCEL);
        return;
    }
    SetItemText(IDC_MASK, *pViewMask);
    EnableItem(DID_OK, !pViewMask->empty());
    SetCheck(IDC_SHOWSYSHIDDEN, *pShowHiddenSystem ? 1 : 0);
}

void DFileMaskDlg::EvControl(USHORT id, USHORT code)
{
    if (id == IDC_MASK && code == EN_CHANGE)
        EnableItem(DID_OK, !GetItemText(IDC_MASK).empty());
}

void DFileMaskDlg::EvCommand(USHORT id)
{
    // This only fills the field; the caller's mask stays as it was until OK. Other commands must
    // reach the base class.
    if (id == IDC_ALLFILES)
        SetItemText(IDC_MASK, "*.*");
    else
        TDialog::EvCommand(id);
}

void DFileMaskDlg::CmOk()
{
    if (pViewMask && pShowHiddenSystem) {
        *pViewMask = GetItemText(IDC_MASK, MAX_MASK);
        *pShowHiddenSystem = GetCheck(IDC_SHOWSYSHIDDEN);
    }
    CloseWindow(1);
}
