// File/Properties: name, size, date and directory of the selection, and its
// attributes, which OK writes to every selected entry.
#pragma once

#include <string>
#include <vector>

#include "fileops/customoperationdlg.h"
#include "model/fileentry.h"
#include "platform/filesys/dosfile.h"
#include "ui_dlg1001.h"

class TTextGadget;

// What the main window lends the attribute change: the owner of its boxes
// (none: a failure ends the loop unasked) and the status bar's field that
// shows its line.
struct SELECTIONCONTEXT {
    HWND hwndOwner = nullptr;
    TTextGadget* pStatusGadget = nullptr;
    // The directory of the selection as the file list holds it: the
    // change works beneath it (null: by the directory's path).
    HHELD hListedDir;
};

class DFilePropertiesDlg final : public CustomOperationDlg {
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
    // The change runs on a worker thread; the dialog stays until it has
    // ended, and Cancel meanwhile stops it.
    void CmOk() override;

private:
    Ui::DFilePropertiesDlg ui;
    std::string szCurrentDir;
    const std::vector<FILEENTRY*>& selection;
    SELECTIONCONTEXT context;
    bool bHiddenTicked = false;  // as the dialog opened
    // The entries the attribute change works on, copied: the file list may
    // be refilled while it runs.
    std::vector<FILEENTRY> copies;
};
