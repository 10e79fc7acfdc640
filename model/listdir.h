// The scan of one directory into the records the file list shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/fileentry.h"

// The records of one scan in list order. The collection owns them until the
// file list takes them over (release() each pointer as its row is added), so
// records nobody takes are not leaked.
using FILEENTRYLIST = std::vector<std::unique_ptr<FILEENTRY>>;

// Lists the directory at path (no trailing "\": "C:" for a drive root,
// "C:\OS2\APPS" below it): first its subdirectories in full (the view mask
// filters files only), then the files that match mask, each group ordered
// by sortKey. Hidden entries, dot-names among them, only when
// includeHiddenSystem; the system bit alone leaves nothing out. A directory
// that cannot be read gives an empty list; no error is reported.
FILEENTRYLIST ListDirectory(const std::string& path, const std::string& mask,
                            bool includeHiddenSystem, LONG sortKey);
