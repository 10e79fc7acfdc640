/*
 * Edits four confirmation switches that belong to the caller. The constructor copies their values,
 * SetupWindow puts the copies into the check boxes, and CmOk alone writes the boxes back through
 * the pointers, which must therefore stay valid until the dialog closes.
 */
#include "fileops/dconfirmdlg.h"

#include "resources/dlgids.h"

DConfirmDlg::DConfirmDlg(TWindow* parent, int* pConfirmDeleteMove, int* pConfirmOverwrite,
                         int* pConfirmCopy, int* pConfirmAll)
    : TDialog(parent, IDD_CONFIRM),
      pDeleteMove(pConfirmDeleteMove),
      pOverwrite(pConfirmOverwrite),
      pCopy(pConfirmCopy),
      pAll(pConfirmAll)
{
    ui.setupUi(Dialog());
    // The values are read only after this test, since one null pointer would make the copying
    // below crash.
    if (!pDeleteMove || !pOverwrite || !pCopy || !pAll) {
        WinMessageBox(HWND_DESKTOP, parent ? parent->HWindow() : nullptr,
                      "Bad pointer in DConfirmDlg::DConfirmDlg!", "Error", 0, MB_OK | MB_ICONHAND);
        return;
    }
    bDeleteMove = *pDeleteMove;
    bOverwrite = *pOverwrite;
    bCopy = *pCopy;
    bAll = *pAll;
}

void DConfirmDlg::EnableSingleSwitches(bool enable)
{
    EnableItem(IDC_CONFIRMDELETEMOVE, enable);
    EnableItem(IDC_CONFIRMOVERWRITE, enable);
    EnableItem(IDC_CONFIRMCOPY, enable);
}

void DConfirmDlg::SetupWindow()
{
    // "All" takes precedence: the single values are not put into their boxes, even if the caller
    // passed them as nonzero.
    if (bAll) {
        SetCheck(IDC_CONFIRMALL, 1);
        EnableSingleSwitches(false);
        return;
    }
    SetCheck(IDC_CONFIRMDELETEMOVE, bDeleteMove);
    SetCheck(IDC_CONFIRMOVERWRITE, bOverwrite);
    SetCheck(IDC_CONFIRMCOPY, bCopy);
}

void DConfirmDlg::EvControl(USHORT id, USHORT code)
{
    // The single switches keep their marks while greyed: unticking "All"
    // gives back what was ticked before.
    if (id == IDC_CONFIRMALL && code == BN_CLICKED)
        EnableSingleSwitches(!GetCheck(IDC_CONFIRMALL));
}

void DConfirmDlg::CmOk()
{
    // Without all four switches (the programming error reported when the
    // dialog was made) there is nothing to write to.
    if (pDeleteMove && pOverwrite && pCopy && pAll) {
        // "All" clears the single switches whatever their greyed boxes show: with Copy still
        // ticked, OK stores 0 for all three and 1 for "All".
        if (GetCheck(IDC_CONFIRMALL)) {
            *pDeleteMove = 0;
            *pCopy = 0;
            *pOverwrite = 0;
            *pAll = 1;
        } else {
            *pAll = 0;
            *pDeleteMove = GetCheck(IDC_CONFIRMDELETEMOVE);
            *pCopy = GetCheck(IDC_CONFIRMCOPY);
            *pOverwrite = GetCheck(IDC_CONFIRMOVERWRITE);
        }
    }
    CloseWindow(DID_OK);
}
