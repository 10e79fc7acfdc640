// The whole shell of the program (frame, menu, status bar, main window and
// both panes) built as the start-up builds it, on a temporary tree mapped
// as drive C:, shown offscreen.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/tdialog.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"
#include "tests/support/waitfor.h"
#include "ui/customdecframe.h"
#include "ui/dframe.h"

class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    ~ShellTest() override;

    // Builds and shows the shell; the tree then lists the drives.
    void Start(int width = 960, int height = 600);
    void Stop();

    // Selects the tree row, which lists its directory in the file list.
    void SelectTreeRow(int row);
    // Enter on the tree (expand or collapse the selected row).
    void PressEnterInTree();
    // The row of the file list showing the entry called name, -1 if none.
    int FileRow(const std::string& name) const;
    std::string TreeName(int row) const;
    // The tree row called name, -1 if none.
    int TreeRow(const std::string& name) const;
    FILEENTRY* FileEntryAt(int row) const;
    std::string StatusText() const;
    bool MenuChecked(USHORT id) const;
    // Opens the pull-down (its enable rules run) and reads the item's state.
    bool MenuEnabledAfterOpening(const char* pulldown, USHORT id);
    void Command(USHORT id);
    // Runs the command; false when it opened a dialog, which the user then
    // drives as ifOpened does (cancelled unless given).
    bool CommandOpensNoDialog(USHORT id, std::function<void(TDialog&)> ifOpened = {});
    QImage GrabPane(CustomListBox* pane) const;

    TestDir dir;
    std::unique_ptr<ScriptedBoxes> boxes;
    CustomDecFrame* frame = nullptr;
    DFrame* main = nullptr;
};
