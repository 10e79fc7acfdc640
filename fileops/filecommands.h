// The main window's file commands: 101 File/Move/Rename (F7), 102
// File/Copy (F8), 103 File/Delete (Del) and 400 Options/Confirmation.
#pragma once

struct ROUTINGTABLE;

void RegisterFileCommands(ROUTINGTABLE& table);
