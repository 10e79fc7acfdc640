// Options/Confirmation: which file operations ask before they act.
#pragma once

#include "platform/toolkit/tdialog.h"
#include "ui_dlg1008.h"

class DConfirmDlg final : public TDialog {
public:
    // The dialog works on copies of the four switches and writes them back
    // only on OK.
    DConfirmDlg(TWindow* parent, int* pConfirmDeleteMove, int* pConfirmOverwrite, int* pConfirmCopy,
                int* pConfirmAll);

protected:
    void SetupWindow() override;
    void EvControl(USHORT id, USHORT code) override;
    void CmOk() override;

private:
    void EnableSingleSwitches(bool enable);

    Ui::DConfirmDlg ui;
    int* pDeleteMove;
    int* pOverwrite;
    int* pCopy;
    int* pAll;
    int bDeleteMove = 0;
    int bOverwrite = 0;
    int bCopy = 0;
    int bAll = 0;
};
