/*
 * Shows three switches owned by the caller as check boxes and writes the boxes back on OK. The
 * dialog keeps pointers, not copies, so the ints must outlive it.
 */
#include "dialogs/dfiledetailsdlg.h"

#include "resources/dlgids.h"

DFileDetailsDlg::DFileDetailsDlg(TWindow* parent, int* pDate, int* pAttributes, int* pSize)
    : TDialog(parent, IDD_FILEDETAILS), pShowDate(pDate), pShowAttributes(pAttributes), pShowSize(pSize)
{
    ui.setupUi(Dialog());
    if (!pShowDate || !pShowAttributes || !pShowSize)
        WinMessageBox(HWND_DESKTOP, parent ? parent->HWindow() : HWND_DESKTOP,
                      "Bad pointer in DFileDetailsDlg::DFileDetailsDlg!", "Error", 0, MB_OK | MB_ICONHAND);
}

void DFileDetailsDlg::SetupWindow()
{
    // The constructor only reports a null pointer; the dialog is closed here, before the switches
    // are read.
    if (!pShowDate || !pShowAttributes || !pShowSize) {
        CloseWindow(DID_CANCEL);
        return;
    }
    // Any nonzero switch ticks its box: 5 is passed on as 1.
    SetCheck(IDC_SHOWSIZE, *pShowSize ? 1 : 0);
    SetCheck(IDC_SHOWDATE, *pShowDate ? 1 : 0);
    SetCheck(IDC_SHOWATTRIBUTES, *pShowAttributes ? 1 : 0);
}

void DFileDetailsDlg::CmOk()
{
    if (pShowDate && pShowAttributes && pShowSize) {
        *pShowDate = GetCheck(IDC_SHOWDATE);
        *pShowAttributes = GetCheck(IDC_SHOWATTRIBUTES);
        *pShowSize = GetCheck(IDC_SHOWSIZE);
    }
    CloseWindow(1);
}
