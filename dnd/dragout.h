// Dragging the selection of the file list out of the main window, onto
// other applications (or back onto the window itself).
#pragma once

#include <string>
#include <vector>

#include "platform/drag/pmdrag.h"

struct FILEENTRY;

// One item per entry, in the selection's order: the current directory as
// container, the entry's name as source and target name, DC_CONTAINER for
// a directory, DC_REMOVEABLEMEDIA when the current directory is on A: or B:.
std::vector<DRAGITEM> DragItemsOf(const std::vector<FILEENTRY*>& selection, const std::string& currentDir);
// The folder image for one directory, the file image for one file, the
// multiple-files image for several items.
HPOINTER DragImageFor(const std::vector<DRAGITEM>& items, HPOINTER hptrFile, HPOINTER hptrFolder,
                      HPOINTER hptrMultFile);

// Drags the first cItems entries of the selection list; true when they were
// dropped somewhere. The source conversation is open (DragConversations
// raised, Close disabled) while the drag runs and ends when the platform
// drag returns, dropped or not. The program never deletes anything because
// of the action a target reports: a target that moves has moved the files
// itself.
bool DragFilesOut(HAB hab, HWND hwnd, ULONG cItems, HPOINTER hptrFile, HPOINTER hptrFolder,
                  HPOINTER hptrMultFile, const std::string& currentDir);

// Ends the open source conversation, if any (the platform drag returned, or
// the drag came back to the main window).
void EndSourceConversation(HWND hwnd);
