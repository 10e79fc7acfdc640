// View/Show File Types: the mask that filters the file list, and whether
// hidden and system entries are listed.
#pragma once

#include <string>

#include "platform/toolkit/tdialog.h"
#include "ui_dlg1006.h"

class DFileMaskDlg final : public TDialog {
public:
    // Both settings change only on OK.
    DFileMaskDlg(TWindow* parent, std::string* pViewMask, int* pShowHiddenSystem);

protected:
    void SetupWindow() override;
    void EvControl(USHORT id, USHORT code) override;
    void EvCommand(USHORT id) override;
    void CmOk() override;

private:
    Ui::DFileMaskDlg ui;
    std::string* pViewMask;
    int* pShowHiddenSystem;
};
