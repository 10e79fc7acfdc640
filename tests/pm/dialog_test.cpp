// A dialog on a template, run modally and driven by test scripts.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QTest>

#include <vector>

#include "platform/toolkit/tdialog.h"
#include "tests/support/responder.h"
#include "ui_testdlg.h"

namespace {

// Each test queues a script with QueueTestScript and then calls Execute, which blocks while the
// dialog is modal. The script runs inside that loop, types and presses through the dialog's own
// methods, and Execute returns 1 for OK or 2 for a cancel. TestDlg switches the OK button from
// EvControl, records notifications in notes and keeps the accepted name in nameAtOk, so a test can
// check both during the run and after it. The script has to be queued before Execute, as nothing
// after that call runs until the dialog has ended.
constexpr ULONG IDD_TEST = 900;
constexpr ULONG IDC_NAME = 10, IDC_ALL = 11, IDC_REMOVE = 12, IDC_ITEMS = 13, IDC_STATUS = 14;

// Like the program's one-field dialogs: OK only while the field has text.
class TestDlg : public TDialog {
public:
    // The form is laid into the dialog at construction, so its controls exist by the time
    // SetupWindow looks them up by id.
    explicit TestDlg(TWindow* parent = nullptr) : TDialog(parent, IDD_TEST) { ui_.setupUi(Dialog()); }

    // Id and code in order of arrival, from SetupWindow on. The dialog never clears it; a test
    // interested in later notifications does so itself.
    std::vector<std::pair<USHORT, USHORT>> notes;
    // Written by each CmOk, refused or not. It stays empty after a cancel, which shows that CmOk
    // never ran.
    std::string nameAtOk;
    // Read anew at each OK press, so a script may change it while the dialog runs.
    bool refuseOk = false;

protected:
    void SetupWindow() override
    {
        SetTextLimit(IDC_NAME, 5);
        // The field starts empty, so OK starts disabled; from here on EvControl keeps the two in
        // step.
        EnableItem(DID_OK, false);
        HWND list = GetItem(IDC_ITEMS);
        WinInsertLboxItem(list, LIT_END, "(None)");
        // The handle is a number the program attaches to a row, here -1 for "(None)" and 7 for the
        // text row, and it is read back by row index.
        WinSetLboxItemHandle(list, 0, -1);
        WinInsertLboxItem(list, LIT_END, "TXT (Text)");
        WinSetLboxItemHandle(list, 1, 7);
        WinSelectLboxItem(list, 0, true);
    }
    void EvControl(USHORT id, USHORT code) override
    {
        notes.push_back({id, code});
        if (id == IDC_NAME && code == EN_CHANGE)
            EnableItem(DID_OK, !GetItemText(IDC_NAME).empty());
    }
    void EvCommand(USHORT id) override
    {
        if (id == IDC_REMOVE) {
            HWND list = GetItem(IDC_ITEMS);
            WinDeleteLboxItem(list, WinQueryLboxSelectedItem(list));
            // Without a selection the list reports LIT_NONE, so no neighbour of the deleted row
            // counts as chosen.
            WinSelectLboxItem(list, LIT_NONE, false);
            return;
        }
        TDialog::EvCommand(id);
    }
    void CmOk() override
    {
        // Read while the field still exists on screen; the test looks at the copy after Execute
        // has returned.
        nameAtOk = GetItemText(IDC_NAME);
        if (refuseOk) {
            WinMessageBox(HWND_DESKTOP, HWindow(), "Fill-in a description first!", "Description Missing", 0,
                          MB_OK | MB_ICONEXCLAMATION);
            // Leaving without the base call is what keeps the dialog open, since TDialog::CmOk is
            // the step that ends it with 1.
            return;
        }
        TDialog::CmOk();
    }

private:
    Ui::TestDlg ui_;
};

bool Noted(const TestDlg& dlg, USHORT id, USHORT code)
{
    for (const auto& n : dlg.notes) {
        if (n == std::pair<USHORT, USHORT>{id, code})
            return true;
    }
    return false;
}

}  // namespace

TEST(Dialog, OkEndsWithOneAfterTheFieldEnablesIt)
{
    TestDlg dlg;
    TDialog::QueueTestScript([](TDialog& d) {
        EXPECT_TRUE(d.IsRunning());
        EXPECT_FALSE(d.IsItemEnabled(DID_OK));
        d.Press(DID_OK);  // disabled: nothing happens
        EXPECT_TRUE(d.IsRunning());
        d.Type(IDC_NAME, "abcdefgh");
        EXPECT_EQ(d.GetItemText(IDC_NAME), "abcde") << "the text limit holds";
        EXPECT_EQ(d.GetItemText(IDC_NAME, 3), "abc");
        EXPECT_TRUE(d.IsItemEnabled(DID_OK));
        d.Type(IDC_NAME, "");
        EXPECT_FALSE(d.IsItemEnabled(DID_OK));
        d.Type(IDC_NAME, "x");
        d.Press(DID_OK);
    });
    EXPECT_EQ(dlg.Execute(), 1);
    EXPECT_EQ(dlg.nameAtOk, "x");
    // Zero shows the script was taken off the queue and can't run against a later test's dialog.
    EXPECT_EQ(TDialog::PendingTestScripts(), 0);
}

TEST(Dialog, CancelEscapeAndCloseEndWithTwo)
{
    struct Case { const char* how; std::function<void(TDialog&)> end; };
    const Case cases[] = {
        {"Cancel", [](TDialog& d) { d.Press(DID_CANCEL); }},
        {"Escape", [](TDialog& d) { QTest::keyClick(d.Dialog(), Qt::Key_Escape); }},
        {"Close", [](TDialog& d) { d.CloseFromSystemMenu(); }},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so no result is carried over from the one before.
        TestDlg dlg;
        TDialog::QueueTestScript(c.end);
        EXPECT_EQ(dlg.Execute(), 2) << c.how;
        EXPECT_TRUE(dlg.nameAtOk.empty()) << c.how;
    }
}

TEST(Dialog, RefusedOkKeepsTheDialogOpen)
{
    TestDlg dlg;
    dlg.refuseOk = true;
    ScriptedBoxes boxes;
    boxes.expect("Description Missing", MBID_OK);
    TDialog::QueueTestScript([&dlg](TDialog& d) {
        d.Type(IDC_NAME, "zip");
        d.Press(DID_OK);
        EXPECT_TRUE(d.IsRunning()) << "the program's OK handler did not end it";
        // With the same text and button but the refusal lifted, OK now ends the dialog, so it was
        // the handler that held it open.
        dlg.refuseOk = false;
        d.Press(DID_OK);
    });
    EXPECT_EQ(dlg.Execute(), 1);
}

TEST(Dialog, ControlsByIdAndTheirNotifications)
{
    TestDlg dlg;
    TDialog::QueueTestScript([&dlg](TDialog& d) {
        // The list was filled and selected during SetupWindow; its
        // notification came then too.
        HWND list = d.GetItem(IDC_ITEMS);
        EXPECT_TRUE(Noted(dlg, IDC_ITEMS, LN_SELECT));
        EXPECT_EQ(WinQueryLboxCount(list), 2);
        EXPECT_EQ(WinQueryLboxSelectedItem(list), 0);
        d.SelectRow(IDC_ITEMS, 1);
        EXPECT_EQ(WinQueryLboxItemHandle(list, WinQueryLboxSelectedItem(list)), 7);
        EXPECT_EQ(WinQueryLboxItemText(list, 1), "TXT (Text)");
        // Row 1 is selected, so "TXT (Text)" goes and "(None)" is left alone.
        d.Press(IDC_REMOVE);
        EXPECT_EQ(WinQueryLboxCount(list), 1);
        EXPECT_EQ(WinQueryLboxSelectedItem(list), LIT_NONE);

        EXPECT_EQ(d.GetCheck(IDC_ALL), 0);
        d.Press(IDC_ALL);
        EXPECT_EQ(d.GetCheck(IDC_ALL), 1);
        EXPECT_TRUE(Noted(dlg, IDC_ALL, BN_CLICKED));
        // The press above left a BN_CLICKED here, which the EXPECT_FALSE below would otherwise
        // find.
        dlg.notes.clear();
        d.SetCheck(IDC_ALL, 0);  // set by the program: no click notification
        EXPECT_EQ(d.GetCheck(IDC_ALL), 0);
        EXPECT_FALSE(Noted(dlg, IDC_ALL, BN_CLICKED));

        d.SetItemText(IDC_STATUS, "Computing total size...");
        EXPECT_EQ(d.GetItemText(IDC_STATUS), "Computing total size...");
        d.ShowItem(IDC_NAME, false);
        EXPECT_FALSE(d.IsItemShown(IDC_NAME));
        d.SetItemText(IDC_NAME, "set");  // a set text notifies as well
        EXPECT_TRUE(Noted(dlg, IDC_NAME, EN_CHANGE));
        // OK is enabled only because the text set above went through EvControl, even with the
        // field hidden.
        d.Press(DID_OK);
    });
    EXPECT_EQ(dlg.Execute(), 1);
}

// Regression: a static of a template that did not say so drew a file name
// such as "<i>tag" as markup. Dialogs are closed, never minimized or
// maximized.
TEST(Dialog, StaticsShowPlainTextAndTheWindowHasOnlyAClose)
{
    TestDlg dlg;
    TDialog::QueueTestScript([](TDialog& d) {
        const QString text = "Directory C:\\<i>tag";
        d.SetItemText(IDC_STATUS, text.toStdString());
        auto* label = qobject_cast<QLabel*>(d.Control(IDC_STATUS));
        // A failed ASSERT leaves the script, not the test; Execute still returns, because a dialog
        // left open by its script is cancelled.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        // Drawn as markup it would be narrower: "<i>" is not shown.
        EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(text));

        const Qt::WindowFlags flags = d.Dialog()->windowFlags();
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        d.Press(DID_CANCEL);
    });
    EXPECT_EQ(dlg.Execute(), 2);
}

TEST(Dialog, ScriptThatLeavesTheDialogOpenCancelsIt)
{
    TestDlg dlg;
    TDialog::QueueTestScript([](TDialog&) {});
    EXPECT_EQ(dlg.Execute(), 2);
}
