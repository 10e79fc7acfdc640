// A modal dialog on a template.
//
// The template is a Qt Designer form whose top widget is a QDialog with the
// int property "id" = the template id; each control the program addresses
// carries the int property "id" = its control id. The dialog class of the
// program sets the form up on Dialog() in its constructor (ui.setupUi(Dialog())).
//
// Execute runs the dialog modally. Push button 1 (DID_OK) calls CmOk, button
// 2 (DID_CANCEL), Escape and the window's Close call CmCancel; by default
// they end the dialog with 1 and 2. Other push buttons reach EvCommand(id);
// check boxes, entry fields and list boxes notify EvControl(id, code) with
// the codes of pmdlg.h, also while SetupWindow fills them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pm/pmdlg.h"
#include "platform/toolkit/twindow.h"

class QDialog;
class QPushButton;

class TDialog : public TWindow {
public:
    TDialog(TWindow* parent, ULONG resId);
    ~TDialog() override;

    QDialog* Dialog() const;
    ULONG GetResId() const { return resId_; }

    // Runs the dialog until it ends; returns the value it was ended with
    // (1 OK, 2 Cancel or Close unless the program's dialog chooses others).
    int Execute();
    // Ends the dialog with retVal.
    void CloseWindow(int retVal = DID_OK) override;
    bool IsRunning() const;

    // Controls by id.
    HWND GetItem(ULONG id) const;
    QWidget* Control(ULONG id) const;
    void SetItemText(ULONG id, const std::string& text);
    std::string GetItemText(ULONG id, LONG cchMax = -1) const;
    void SetTextLimit(ULONG id, LONG cchLimit);
    int GetCheck(ULONG id) const;
    void SetCheck(ULONG id, int state);
    void EnableItem(ULONG id, bool enable);
    bool IsItemEnabled(ULONG id) const;
    void ShowItem(ULONG id, bool show);
    bool IsItemShown(ULONG id) const;
    // A progress bar control: its position in thousandths of the whole.
    void SetItemProgress(ULONG id, ULONG permille);
    ULONG GetItemProgress(ULONG id) const;

    // While busy (an operation of the dialog runs on a worker thread), the
    // dialog ends itself when the operation has ended; a test script that
    // returns meanwhile leaves it running. Enter presses no button then: a
    // second Enter after a question, or one that repeats, must not press
    // the Cancel button that has the focus; a click, Space and Escape do.
    void SetBusy(bool busy);
    bool IsBusy() const { return busy_; }

    // ---- test driver
    // The next Execute runs script once the dialog is shown modally (scripts
    // are used in the order queued). A script drives the dialog like a user:
    // Type, Press, SetCheck, CloseFromSystemMenu. A dialog the script leaves
    // open is cancelled (2) with a warning, so a test never hangs, unless it
    // is busy with an operation, which ends it.
    static void QueueTestScript(std::function<void(TDialog&)> script);
    static int PendingTestScripts();
    // Replaces the entry field's text as if typed (the text limit applies).
    void Type(ULONG id, const std::string& text);
    // Clicks the button as the user would: a disabled or hidden button does nothing.
    void Press(ULONG id);
    // Selects a list box row as the user would.
    void SelectRow(ULONG id, LONG index);
    void CloseFromSystemMenu();

    MRESULT WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2) override;

protected:
    virtual void CmOk() { CloseWindow(DID_OK); }
    virtual void CmCancel() { CloseWindow(DID_CANCEL); }
    void EvCommand(USHORT id) override;

private:
    void ConnectControls();

    ULONG resId_;
    bool connected_ = false;
    bool running_ = false;
    bool busy_ = false;
    std::vector<std::pair<QPushButton*, bool>> autoDefaults_;  // as they were before busy
    int pendingResult_ = -1;  // ended before it ran (from SetupWindow)
};
