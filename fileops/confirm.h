// The confirmation switches and the operation-level questions they govern.
// The switches start from their defaults on every run and are never stored.
#pragma once

#include <string>

#include "platform/os2types.h"

extern int bConfirmDeleteMove;  // off
extern int bConfirmOverwrite;   // off
extern int bConfirmCopy;        // off
extern int bConfirmAll;         // on
// Delete moves the selection to the desktop's trash instead of deleting
// it. Off by default; unlike the confirmation switches it is kept in the
// profile (Options, Delete to Trash).
extern int bDeleteToTrash;

// Whether each governed question is due: its own switch or bConfirmAll.
bool OverwriteQuestionDue();
bool CopyQuestionDue();          // Copy through the dialog, and copy by dropping
bool DialogMoveQuestionDue();    // Move/Rename through the dialog: "File Copy" counts too
bool DropMoveQuestionDue();      // move by dropping inside the main window
bool DeleteQuestionDue();

// "1 object", "3 objects".
std::string ObjectCountText(ULONG count);

// "Are you sure you want to copy 3 objects (12 KB) to D:\BACKUP?"
std::string CopyMoveQuestionText(bool move, ULONG count, ULONGLONG totalBytes,
                                 const std::string& targetDir);
inline const char* CopyMoveQuestionCaption(bool move) { return move ? "Confirm Move" : "Confirm Copy"; }

// "Are you sure you want to delete 3 objects (12 KB) from C:\WORK?  This
// action can't be undone.", or for the trash "Are you sure you want to
// delete 3 objects (12 KB) from C:\WORK to the Trash?"
std::string DeleteQuestionText(ULONG count, ULONGLONG totalBytes, const std::string& sourceDir,
                               bool bToTrash = false);
inline const char* DeleteQuestionCaption() { return "Confirm Delete"; }

// Restores the defaults (a fresh run's state, Delete to Trash off), for tests.
void ResetConfirmationFlags();
