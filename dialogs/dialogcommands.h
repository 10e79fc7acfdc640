// The main window's commands that run the dialogs of this folder and the
// associations and run dialogs: each is called by the DFrame handler of
// its command.
#pragma once

class DFrame;

void RunPropertiesCommand(DFrame& frame);     // 105 File/Properties
void RunRunCommand(DFrame& frame);            // 106 File/Run
void RunAssociateCommand(DFrame& frame);      // 107 File/Associate
void RunCreateDirCommand(DFrame& frame);      // 108 File/Create Directory
void RunSelectFilesCommand(DFrame& frame);    // 201 Edit/Select Files
void RunPartialDetailsCommand(DFrame& frame); // 305 View/Partial Details
void RunShowFileTypesCommand(DFrame& frame);  // 310 View/Show File Types
