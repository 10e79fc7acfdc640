// Delete of the files and directories named by the operation lists.
#pragma once

struct FILEOPBLOCK;

// Deletes every file of OpFileList, then removes every directory of
// OpDirList, children before parents, all below op.sourceDir. A symbolic
// link is removed itself, never what it points to. False only when the user
// cancelled (or the operation was refused as a whole because a path is over
// the limit); files already deleted stay deleted.
bool DeleteTree(const FILEOPBLOCK& op);
