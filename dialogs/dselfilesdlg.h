// Edit/Select Files: the mask by which file-list entries are selected or
// deselected.
#pragma once

#include <string>

#include "platform/toolkit/tdialog.h"
#include "ui_dlg1005.h"

class DSelFilesDlg final : public TDialog {
public:
    // Ends with 1 after Select, with this after Deselect, with DID_CANCEL
    // after Cancel.
    static constexpr int DESELECT = -5;

    // pSelectMask: the remembered select mask, changed only by Select and
    // Deselect.
    DSelFilesDlg(TWindow* parent, std::string* pSelectMask);

protected:
    void SetupWindow() override;
    void EvControl(USHORT id, USHORT code) override;
    void EvCommand(USHORT id) override;
    void CmOk() override;

private:
    void EndWithMask(int result);

    Ui::DSelFilesDlg ui;
    std::string* pSelectMask;
};
