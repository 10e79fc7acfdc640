// Safety decisions of the copy and move engine, kept apart so that each can
// be tested on its own: a directory copied or moved into its own subtree,
// and a target directory that is the source directory itself.
#pragma once

#include <string>
#include <vector>

// The first of the directories sourceDir + rel (rel as in OpDirList, only
// the selected top-level ones are looked at) that os2Target lies in; empty
// when there is none. A copy or move into it would recurse into itself.
// Decided by device and inode, not names: a path through a linked
// directory, a bind mount or a case variant reaches the same directory.
// os2Target need not exist yet; its nearest existing ancestor decides.
std::string SourceDirectoryHoldingTarget(const std::string& os2Target, const std::string& sourceDir,
                                         const std::vector<std::string>& relDirs);

// Both OS/2 paths name the same existing directory.
bool IsSameDirectory(const std::string& os2A, const std::string& os2B);
