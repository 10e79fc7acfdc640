/*
 * Builds the shell for each test and drives it as a user would. The constructor makes the root of
 * C: current, Start() fills frame and main, and Stop() clears them again. The helpers in between
 * use those pointers unchecked, so they need a started shell. Rows are looked up by name through
 * the panes, and commands go to main's window as menu messages.
 */
#include "tests/ui/uifixture.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "dialogs/dselfilesdlg.h"
#include "platform/filesys/dosfile.h"
#include "platform/pm/pmdlg.h"
#include "platform/pm/pmmenu.h"
#include "platform/toolkit/tdialog.h"
#include "platform/toolkit/ttextgadget.h"
#include "ui/dapp.h"

ShellTest::ShellTest() : boxes(std::make_unique<ScriptedBoxes>())
{
    // The profile is written to the directory current at start: the test's
    // own tree, never the build directory.
    DosSetDefaultDisk(3);
    // The current directory is kept per drive, so the drive (3 is C:, counting from A: as 1) and
    // its root are set separately.
    DosSetCurrentDir("C:\\");
}

ShellTest::~ShellTest()
{
    Stop();
}

// The size is set before Create() because the first layout fixes the tree pane's width. A failed
// ASSERT leaves only this function, not the calling test.
void ShellTest::Start(int width, int height)
{
    frame = BuildMainWindow(&main);
    frame->Widget()->resize(width, height);
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(WaitFor([&] { return main->TreePane() && main->TreePane()->isVisible() && main->layout.cxClient > 0; }));
}

// Only frame is deleted; main is just cleared. A repeated call does nothing, so a test may stop
// the shell before the destructor does.
void ShellTest::Stop()
{
    delete frame;
    frame = nullptr;
    main = nullptr;
}

void ShellTest::SelectTreeRow(int row)
{
    main->TreePane()->SetSelIndex(row);
}

void ShellTest::PressEnterInTree()
{
    main->TreePane()->setFocus();
    QTest::keyClick(main->TreePane(), Qt::Key_Return);
}

int ShellTest::FileRow(const std::string& name) const
{
    for (int row = 0; row < main->FilePane()->GetCount(); ++row) {
        if (FileEntryAt(row) && FileEntryAt(row)->name == name)
            return row;
    }
    return -1;
}

std::string ShellTest::TreeName(int row) const
{
    const TREENODE* node = main->TreeRowsOf().NodeAt(row);
    return node ? node->name : std::string("<none>");
}

int ShellTest::TreeRow(const std::string& name) const
{
    for (int row = 0; row < main->TreePane()->GetCount(); ++row) {
        if (TreeName(row) == name)
            return row;
    }
    return -1;
}

FILEENTRY* ShellTest::FileEntryAt(int row) const
{
    return static_cast<FILEENTRY*>(main->FilePane()->GetItemData(row));
}

std::string ShellTest::StatusText() const
{
    return main->StatusGadget()->GetText();
}

bool ShellTest::MenuChecked(USHORT id) const
{
    return WinIsMenuItemChecked(frame->GetMenuWindow(), id);
}

bool ShellTest::MenuEnabledAfterOpening(const char* pulldown, USHORT id)
{
    for (QMenu* menu : frame->Widget()->findChildren<QMenu*>()) {
        if (menu->title() == pulldown) {
            emit menu->aboutToShow();
            return WinIsMenuItemEnabled(frame->GetMenuWindow(), id);
        }
    }
    ADD_FAILURE() << "no pull-down " << pulldown;
    return false;
}

// Sent, not posted: the command has been handled on return, so callers can check its effect at
// once.
void ShellTest::Command(USHORT id)
{
    WinSendMsg(main->HWindow(), WM_COMMAND, MPFROMSHORT(id), MPFROMSHORT(CMDSRC_MENU));
}

bool ShellTest::CommandOpensNoDialog(USHORT id, std::function<void(TDialog&)> ifOpened)
{
    if (!ifOpened)
        ifOpened = [](TDialog& d) { d.Press(DID_CANCEL); };
    // A dialog that opens takes this script, so a count of 0 afterwards means one did. That holds
    // only if no earlier script is still queued.
    TDialog::QueueTestScript(std::move(ifOpened));
    Command(id);
    const bool bOpened = TDialog::PendingTestScripts() == 0;
    // The script not used must not reach the next dialog of the test.
    if (!bOpened) {
        std::string unused;
        DSelFilesDlg drain(nullptr, &unused);
        drain.Execute();
    }
    return !bOpened;
}

QImage ShellTest::GrabPane(CustomListBox* pane) const
{
    return pane->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
