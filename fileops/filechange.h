// What OK of the file operation dialog does, after it has read the
// destination: build the lists, ask the operation's question, check the
// destination, run the copy and move or the delete engine, and report a
// failure. Without any window, so that it runs on the operation's worker
// thread while the dialog shows its progress.
#pragma once

#include <string>
#include <vector>

#include "platform/asker.h"
#include "fileops/fileopblock.h"
#include "model/fileentry.h"

// Results, as the dialog ends with them.
constexpr int FILECHANGE_FAILED = 0;     // refused, or the engine failed
constexpr int FILECHANGE_DONE = 1;       // the engine ran to its end
constexpr int FILECHANGE_CANCELLED = 2;  // a question answered other than Yes, or Cancel pressed

struct FILECHANGE {
    // nFileOp, sourceDir (the directory the entries lie in), confirm, the
    // asker and the progress; the rest is filled in here.
    FILEOPBLOCK op;
    // The selected entries, copied: the file list may be refilled while the
    // operation runs.
    std::vector<FILEENTRY> selection;
    // The directory the entries lie in, held by whoever started the
    // operation from the file list: the lists are read beneath it and the
    // engine works there. Null: op.sourceDir is held when the lists are built.
    HHELD hSourceDir;
    std::string viewMask;
    std::string destination;  // the text of the To field, whole
    // A delete moves the selection to the trash (Options, Delete to Trash,
    // as it stood when the operation started).
    bool bToTrash = false;
};

int PerformFileChange(FILECHANGE& change);

// The operation lists of the change's selection, read beneath its held
// source directory when it has one; deferred: as BuildOperationListsDeferred.
ULONG BuildChangeLists(FILECHANGE& change, const std::vector<FILEENTRY*>& selection, const std::string& mask,
                       bool bDefer);

// "Can't copy files!" and the like, when the engine of nFileOp has failed.
QUESTION FileChangeFailed(int nFileOp);
