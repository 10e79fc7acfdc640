// The main window's commands that run the dialogs of this folder and the
// associations and run dialogs: 105 File/Properties, 106 File/Run, 107
// File/Associate, 108 File/Create Directory, 201 Edit/Select Files, 305
// View/Partial Details and 310 View/Show File Types.
#pragma once

struct ROUTINGTABLE;

void RegisterDialogCommands(ROUTINGTABLE& table);
