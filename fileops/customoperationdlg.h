// A dialog that runs an operation on a worker thread (the file operation
// dialog, Properties, the progress window of a drop): it passes the run's
// messages on, and while the operation runs its Cancel, Escape and Close
// stop the operation instead of ending the dialog, which ends itself when
// the operation has ended.
#pragma once

#include "fileops/oprun.h"
#include "platform/toolkit/tdialog.h"

class CustomOperationDlg : public TDialog {
public:
    // hwndOwner owns the operation's boxes; nullptr: the dialog itself.
    CustomOperationDlg(TWindow* parent, ULONG resId, HWND hwndOwner, PROGRESSVIEW view);

    MRESULT WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2) override;

protected:
    void CmCancel() override;

    OperationRun run;
};
