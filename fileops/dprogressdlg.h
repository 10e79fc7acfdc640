// The progress window of an operation that no dialog started (a drop of
// files on the tree): modal while the operation runs on its worker thread,
// it shows the operation's line (in its status field and the status bar),
// the meter, and Cancel. It ends itself when the operation has ended, with
// the operation's result.
#pragma once

#include <string>

#include "fileops/customoperationdlg.h"
#include "ui_dlg1009.h"

class TTextGadget;

class DProgressDlg final : public CustomOperationDlg {
public:
    // title: the window's title ("Copy", "Move"); hwndOwner: the owner of
    // the operation's boxes; pStatusGadget: the status bar's field, which
    // shows the line too, or none; body: the operation.
    DProgressDlg(TWindow* parent, const std::string& title, HWND hwndOwner, TTextGadget* pStatusGadget,
                 OperationRun::BODY body);

protected:
    void SetupWindow() override;
    void CmOk() override {}

private:
    Ui::DProgressDlg ui;
    std::string szTitle;
    OperationRun::BODY body;
};
