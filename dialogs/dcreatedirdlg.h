// File/Create Directory: a new directory below the shown one, or a full
// path with a drive, made together with every missing parent.
#pragma once

#include <string>

#include "platform/toolkit/tdialog.h"
#include "ui_dlg1004.h"

class DCreateDirDlg final : public TDialog {
public:
    // currentDir: the directory the file list shows ("C:" or "C:\WORK").
    DCreateDirDlg(TWindow* parent, const std::string& currentDir);

    // The path OK acts on for the typed text: joined to currentDir unless
    // the text's second character is a colon; one trailing backslash dropped.
    static std::string TargetPath(const std::string& currentDir, const std::string& text);

protected:
    void SetupWindow() override;
    void EvControl(USHORT id, USHORT code) override;
    // Ends with 1 when the directory exists afterwards, 0 when it could not
    // be made.
    void CmOk() override;

private:
    Ui::DCreateDirDlg ui;
    std::string szCurrentDir;
};
