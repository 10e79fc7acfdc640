// View/Partial Details: which detail columns the file list shows.
#pragma once

#include "platform/toolkit/tdialog.h"
#include "ui_dlg1007.h"

class DFileDetailsDlg final : public TDialog {
public:
    // The column switches (0 or 1) of the main window, changed only on OK.
    DFileDetailsDlg(TWindow* parent, int* pShowDate, int* pShowAttributes, int* pShowSize);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    Ui::DFileDetailsDlg ui;
    int* pShowDate;
    int* pShowAttributes;
    int* pShowSize;
};
