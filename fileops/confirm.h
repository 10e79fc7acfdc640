// The confirmation switches and the operation-level questions they govern.
// The main window keeps one record for the whole run, starting from the
// defaults and never stored; each operation takes a copy in its request.
#pragma once

#include <string>

#include "platform/os2types.h"

struct CONFIRMFLAGS {
    int bConfirmDeleteMove = 0;
    int bConfirmOverwrite = 0;
    int bConfirmCopy = 0;
    int bConfirmAll = 1;
};

// Delete moves the selection to the desktop's trash instead of deleting
// it. Off by default; unlike the confirmation switches it is kept in the
// profile (Options, Delete to Trash). The file operation dialog takes it
// into the request when the operation starts.
extern int bDeleteToTrash;

// Whether each governed question is due: its own switch or bConfirmAll.
bool OverwriteQuestionDue(const CONFIRMFLAGS& flags);
bool CopyQuestionDue(const CONFIRMFLAGS& flags);        // Copy through the dialog, and copy by dropping
bool DialogMoveQuestionDue(const CONFIRMFLAGS& flags);  // Move/Rename through the dialog: "File Copy" counts too
bool DropMoveQuestionDue(const CONFIRMFLAGS& flags);    // move by dropping inside the main window
bool DeleteQuestionDue(const CONFIRMFLAGS& flags);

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
