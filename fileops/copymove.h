// Copy and move of files and trees named by the operation lists.
#pragma once

#include <string>

#include "platform/asker.h"
#include "fileops/confirm.h"

struct FILEOPBLOCK;

// Results of CopyMoveFile.
constexpr int COPYMOVE_DONE = 1;
constexpr int COPYMOVE_NOT_DONE = 0;     // No, or an error the user was shown
constexpr int COPYMOVE_CANCELLED = -5;   // Cancel in a question or the progress: stop everything

// Copies or moves one file, asking before an existing target is replaced.
// A move deletes its source only after the copy succeeded, and never when
// the copy was refused because target and source are one file.
int CopyMoveFile(ASKER& asker, const CONFIRMFLAGS& flags, const std::string& targetPath,
                 const std::string& sourcePath, bool bCopy);

// Runs a request whose operation is CM_COPY or CM_MOVE over the lists of
// the request, made by BuildOperationLists. False when a target directory
// cannot be created, the user cancels (a question's Cancel, or the Cancel
// flag of the request's progress, which stops within one chunk of a copy),
// or the operation is refused as a whole (a directory into its own subtree,
// a path over the limit). A cancelled operation keeps the files already
// done, leaves nothing of the file being copied, touches no later file and
// removes no source directory.
bool CopyMoveTree(FILEOPBLOCK& op);

// The worker threads of tree copies: -1 as many as the processors this
// process may run on allow (at most four), 0 none, n exactly n. Tests force
// both paths on any machine.
void SetCopyThreadsForTests(int nThreads);
