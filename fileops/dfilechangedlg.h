// File/Move/Rename, Copy and Delete: shows what is selected, takes the
// destination of a copy or move, and on OK runs the operation (its
// question, the check of the destination, the engine) on a worker thread.
// The dialog stays open meanwhile with the progress line in 105 and the
// meter below it; Cancel and Escape stop the operation.
#pragma once

#include <string>
#include <vector>

#include "fileops/confirm.h"
#include "fileops/customoperationdlg.h"
#include "fileops/filechange.h"
#include "ui_dlg1000.h"

struct FILEENTRY;

class DFileChangeDlg final : public CustomOperationDlg {
public:
    // currentDir: the directory the selected entries lie in ("C:" or
    // "C:\WORK"); nFileOp: CM_MOVE, CM_COPY or CM_DELETE; selection: the
    // selected entries in list order; viewMask: the files the list shows,
    // which a selected directory contributes; flags: the confirmation
    // switches as they stand; hListedDir: currentDir as the file list holds
    // it, beneath which the operation works (null: held by its path on OK).
    DFileChangeDlg(TWindow* parent, const std::string& currentDir, int nFileOp,
                   const std::vector<FILEENTRY*>& selection, const std::string& viewMask,
                   const CONFIRMFLAGS& flags, HHELD hListedDir = {});

    // Results of Execute besides Cancel (2): 1 when the engine ran to its
    // end, 0 when the operation was refused or failed, 2 also when a
    // question was answered other than Yes or the operation was cancelled.
    static constexpr int RESULT_DONE = FILECHANGE_DONE;
    static constexpr int RESULT_FAILED = FILECHANGE_FAILED;

protected:
    void SetupWindow() override;
    void EvControl(USHORT id, USHORT code) override;
    void CmOk() override;

private:
    Ui::DFileChangeDlg ui;
    std::string szCurrentDir;
    int nFileOp;
    const std::vector<FILEENTRY*>& selection;
    std::string szViewMask;
    CONFIRMFLAGS confirm;
    HHELD hListed;
    FILECHANGE change;  // what the worker works on, until it has ended
};
