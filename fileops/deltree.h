// Delete of the files and directories named by the operation lists.
#pragma once

struct FILEOPBLOCK;

// Deletes every file of the request's OpFileList, then removes every
// directory of its OpDirList, children before parents, all below
// op.sourceDir. A symbolic link is removed itself, never what it points to.
// False only when the user cancelled (a question's Cancel, or the Cancel
// flag of the request's progress) or the operation was refused as a whole
// because a path is over the limit; files already deleted stay deleted, and
// no directory is removed.
//
// The protected-file question of the first protected file inside a
// selected directory offers All: Yes for it and for every later protected
// file inside the selected directories, so that a tree such as a git
// repository of read-only objects is asked about once. A protected file
// that was itself selected is always asked about on its own.
bool DeleteTree(FILEOPBLOCK& op);
