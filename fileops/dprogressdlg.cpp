#include "fileops/dprogressdlg.h"

#include "resources/dlgids.h"

DProgressDlg::DProgressDlg(TWindow* parent, const std::string& title, HWND hwndOwner, TTextGadget* pStatusGadget,
                           OperationRun::BODY operation)
    : CustomOperationDlg(parent, IDD_PROGRESS, hwndOwner, PROGRESSVIEW{IDC_STATUS, pStatusGadget, true}),
      szTitle(title),
      body(std::move(operation))
{
    ui.setupUi(Dialog());
}

void DProgressDlg::SetupWindow()
{
    WinSetWindowText(HWindow(), szTitle);
    // A thread that can not be started runs nothing: the window ends at
    // once, as an operation that failed.
    if (!run.Start(body, [this](int result) { CloseWindow(result); }))
        CloseWindow(0);
}
