// The request handed to the copy, move and delete engines: everything one
// operation works on, owned by whoever starts it (the file operation dialog,
// a drop, the benchmark), so that it can run on a worker thread of its own.
#pragma once

#include <string>

#include "fileops/confirm.h"
#include "fileops/oplists.h"
#include "resources/cmids.h"

class ASKER;
struct OPPROGRESS;

struct FILEOPBLOCK {
    int nFileOp = 0;            // CM_MOVE, CM_COPY or CM_DELETE
    std::string sourceDir;      // the relative paths of the lists are below it
    std::string targetDir;      // receives copies and moves (not read by delete)
    std::string renamePattern;  // applied to each file's name when not empty
    OPLISTS lists;              // built for this request, emptied after it
    CONFIRMFLAGS confirm;       // the main window's switches when it started
    ASKER* pAsker = nullptr;    // every question and report; required
    // The progress line, the counts and the Cancel flag the window shows and
    // sets; none: nothing is shown and nothing cancels.
    OPPROGRESS* pProgress = nullptr;
};

// A copy reads each source again as it copies it: only a move and a delete
// decide anything from the attribute words of the lists.
inline bool WantsAttributeWords(int nFileOp)
{
    return nFileOp != CM_COPY;
}
