#include "fileops/dprogressdlg.h"

#include "resources/dlgids.h"

DProgressDlg::DProgressDlg(TWindow* parent, const std::string& title, HWND hwndOwner, TTextGadget* pStatusGadget,
                           OperationRun::BODY operation)
    : TDialog(parent, IDD_PROGRESS),
      szTitle(title),
      body(std::move(operation)),
      run(*this, hwndOwner, PROGRESSVIEW{IDC_STATUS, pStatusGadget, true})
{
    ui.setupUi(Dialog());
}

MRESULT DProgressDlg::WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (run.Message(msg, mp1, mp2))
        return nullptr;
    return TDialog::WindowProc(msg, mp1, mp2);
}

void DProgressDlg::SetupWindow()
{
    WinSetWindowText(HWindow(), szTitle);
    // A thread that can not be started runs nothing: the window ends at
    // once, as an operation that failed.
    if (!run.Start(body, [this](int result) { CloseWindow(result); }))
        CloseWindow(0);
}

void DProgressDlg::CmCancel()
{
    if (run.Running())
        run.Cancel();
    else
        CloseWindow(DID_CANCEL);
}
