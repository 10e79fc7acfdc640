#include "model/listdir.h"

#include <new>
#include <utility>

#include "model/entryorder.h"
#include "platform/filesys/dosfile.h"

FILEENTRYLIST ListDirectory(const std::string& path, const std::string& mask,
                            bool includeHiddenSystem, LONG sortKey)
{
    FILEENTRYLIST list;

    // One read serves both passes: the directory pass ("*.*" with directories
    // allowed) and the file pass (the view mask), filtered by the same rules
    // a search with those patterns and may-have masks applies.
    std::vector<FILEFINDBUF3> found;
    if (DosReadDirectory(path, &found) != NO_ERROR)
        return list;

    const ULONG hiddenSystem = includeHiddenSystem ? (FILE_HIDDEN | FILE_SYSTEM) : 0;
    const ULONG dirMayHave = FILE_DIRECTORY | hiddenSystem;

    // Directories before files, each in the order the directory delivered
    // them: the order the two passes would have inserted them in, which the
    // stable sort keeps for entries that tie.
    std::vector<FILEFINDBUF3*> dirs;
    std::vector<FILEFINDBUF3*> files;
    for (FILEFINDBUF3& f : found) {
        if (f.attrFile & FILE_DIRECTORY) {
            if (!f.achName.empty() && f.achName[0] != '.'
                && DosEntryMatches(f, "*.*", dirMayHave))
                dirs.push_back(&f);
        } else if (DosEntryMatches(f, mask, hiddenSystem)) {
            files.push_back(&f);
        }
    }

    list.reserve(dirs.size() + files.size());
    auto add = [&list](FILEFINDBUF3& f, bool isDirectory) {
        // A record that cannot be allocated is left out; the scan goes on.
        try {
            list.push_back(std::make_unique<FILEENTRY>(MakeFileEntry(std::move(f), isDirectory)));
        } catch (const std::bad_alloc&) {
        }
    };
    for (FILEFINDBUF3* f : dirs)
        add(*f, true);
    for (FILEFINDBUF3* f : files)
        add(*f, false);

    SortEntries(list, sortKey);
    return list;
}
