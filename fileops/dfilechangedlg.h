// File/Move/Rename, Copy and Delete: shows what is selected, takes the
// destination of a copy or move, asks the operation's question, checks the
// destination and runs the engine, whose progress line shows in the dialog.
#pragma once

#include <string>
#include <vector>

#include "fileops/fileopblock.h"
#include "platform/toolkit/tdialog.h"
#include "ui_dlg1000.h"

struct FILEENTRY;

class DFileChangeDlg final : public TDialog {
public:
    // currentDir: the directory the selected entries lie in ("C:" or
    // "C:\WORK"); nFileOp: CM_MOVE, CM_COPY or CM_DELETE; selection: the
    // selected entries in list order, which must outlive the dialog;
    // viewMask: the files the list shows, which a selected directory
    // contributes.
    DFileChangeDlg(TWindow* parent, const std::string& currentDir, int nFileOp,
                   const std::vector<FILEENTRY*>& selection, const std::string& viewMask);

    // Results of Execute besides Cancel (2): 1 when the engine ran to its
    // end, 0 when the operation was refused or failed, 2 also when a
    // question was answered other than Yes.
    static constexpr int RESULT_DONE = 1;
    static constexpr int RESULT_FAILED = 0;

protected:
    void SetupWindow() override;
    void EvControl(USHORT id, USHORT code) override;
    void CmOk() override;

private:
    int CopyOrMove(ULONG nFiles, std::string targetDir);
    int Delete(ULONG nFiles, const std::string& targetDir);
    // Delete with Delete to Trash on: the selection goes to the trash.
    int MoveToTrash();
    void FillRequest(const std::string& targetDir, const std::string& pattern);
    ULONG Box(const std::string& text, const char* caption, ULONG style);

    Ui::DFileChangeDlg ui;
    std::string szCurrentDir;
    int nFileOp;
    const std::vector<FILEENTRY*>& selection;
    std::string szViewMask;
    FILEOPBLOCK fileOp;
};
