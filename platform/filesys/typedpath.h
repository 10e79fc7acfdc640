// Paths a person types: the To field of a copy or move, Create Directory,
// the Run dialog's command line. They take Linux paths as the command line
// does, beside the drive paths of the program.
#pragma once

#include <string>
#include <vector>

#include "platform/os2types.h"

// "/home/ann/x", "~" and "~/x": the forms that are read as Linux paths.
// Anything else ("C:\X", "sub\x", "sub/x", "\X") is a drive path.
bool IsLinuxPathText(const std::string& typed);

// The typed text in the program's form. A Linux path ("." and ".." taken in
// the text, "~" the home directory) becomes the drive path that holds it,
// the longest mapped root winning, its names as typed; any other text keeps
// its meaning, with '/' turned into '\' (a name holds neither). A separator
// at the end stays there, since it says "a directory": "/home/ann/" gives
// "D:\" where D: is /home/ann. ERROR_PATH_NOT_FOUND when a Linux path lies
// on no drive (or no home directory is known); *pOs2 then holds the text
// as typed.
APIRET TypedPathToOs2(const std::string& typed, std::string* pOs2);

// A word of a typed command line with a leading "~" or "~/" replaced by the
// home directory, as a shell would; any other word as it is.
std::string HomeExpanded(const std::string& word);

// Where os2Path does not exist as written and one of its names matches no
// entry exactly but several that differ only in letter case ("dest" with
// "Dest" and "DEST" beside each other), the full paths of those entries,
// sorted; empty otherwise. Such a name does not say which one is meant, so
// a typed path is never resolved through it.
std::vector<std::string> CaseVariantsOf(const std::string& os2Path);
