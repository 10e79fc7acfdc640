/*
 * Offers each window message to the run first and to TDialog only if the run leaves it; cancelling
 * likewise depends on whether the run is active.
 */
#include "fileops/customoperationdlg.h"

CustomOperationDlg::CustomOperationDlg(TWindow* parent, ULONG resId, HWND hwndOwner, PROGRESSVIEW view)
    : TDialog(parent, resId), run(*this, hwndOwner ? hwndOwner : HWindow(), view)
{
}

MRESULT CustomOperationDlg::WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (run.Message(msg, mp1, mp2))
        return nullptr;
    return TDialog::WindowProc(msg, mp1, mp2);
}

void CustomOperationDlg::CmCancel()
{
    if (run.Running())
        run.Cancel();
    else
        CloseWindow(DID_CANCEL);
}
