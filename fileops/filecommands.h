// The main window's file commands: each is called by the DFrame handler of
// its command.
#pragma once

class DFrame;

void RunMoveCommand(DFrame& frame);          // 101 File/Move/Rename, F7
void RunCopyCommand(DFrame& frame);          // 102 File/Copy, F8
void RunDeleteCommand(DFrame& frame);        // 103 File/Delete, Del
void RunConfirmationCommand(DFrame& frame);  // 400 Options/Confirmation
