// Delete to the Trash: the selected entries moved whole into the desktop's
// trash, from where the desktop restores them.
#pragma once

#include <string>
#include <vector>

struct FILEOPBLOCK;

// Moves every entry of `entries` ("\NAME", the selected entries of
// op.sourceDir, in order) into the trash: a directory goes whole, by
// rename, never copied and never emptied. Everything is reached beneath the
// held source directory, never through a link; a link is trashed itself.
// An entry that is not there, or that its trash can not take, is asked
// about (Cancel stops, every other answer goes on). False only when the
// user cancelled; entries already trashed stay in the trash.
bool TrashTree(const FILEOPBLOCK& op, const std::vector<std::string>& entries);
