// File/Properties: name, size, date and directory of the selection, and its
// attributes, which OK writes to every selected entry.
#pragma once

#include <string>
#include <vector>

#include "fileops/attributes.h"
#include "platform/toolkit/tdialog.h"
#include "ui_dlg1001.h"

struct FILEENTRY;

class DFilePropertiesDlg final : public TDialog {
public:
    // selection: the selected entries of the file list in list order, of
    // the directory currentDir; context: what the attribute change shows
    // its progress and questions through.
    DFilePropertiesDlg(TWindow* parent, const std::string& currentDir, const std::vector<FILEENTRY*>& selection,
                       const SELECTIONCONTEXT& context);

    // "Size: 1 KB" for one entry, "3 objects selected, 1 KB" for more: the
    // sum in decimal kilobytes, remainder dropped.
    static std::string SizeLine(std::size_t count, ULONGLONG totalBytes);
    // "Exact size: 74 bytes": the same sum, every byte counted.
    static std::string ExactSizeLine(ULONGLONG totalBytes);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    Ui::DFilePropertiesDlg ui;
    std::string szCurrentDir;
    const std::vector<FILEENTRY*>& selection;
    SELECTIONCONTEXT context;
    bool bHiddenTicked = false;  // as the dialog opened
};
