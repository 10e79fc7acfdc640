// Drops of files and folders that their source names (local files): what
// they will copy or move is agreed with the user on the main thread, and
// the drop's worker thread then does that and nothing else.
#pragma once

#include <vector>

#include "fileops/confirm.h"
#include "platform/drag/pmdrag.h"

class DMainWindow;
struct DROPJOB;

// Expands the items of the job, a selection in each directory they come
// from, into the operation lists, tells what those leave out (Continue?),
// and asks the overwrite question for each existing target as the
// confirmation options flags say. Items that can not be copied at all (dropped
// where they already are, gone meanwhile) go to the job's notCopied. False
// when the user cancelled or the drop was refused, with the reason shown:
// nothing is to be done.
bool AgreeDrop(HWND hwndOwner, const CONFIRMFLAGS& flags, DROPJOB* pJob);

// The drop of the items into the main window's current directory with the
// operation of the last drag-over: agreed first, then copied or moved by
// the worker thread. The conversation stays open (Close disabled) from the
// first question until its WM_DROPDONE, which refreshes the file list and
// names in one box what did not arrive.
void NamedFilesDrop(DMainWindow& win, const std::vector<DRAGITEM>& items);
