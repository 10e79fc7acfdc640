#include "model/listdir.h"

#include <algorithm>
#include <new>
#include <utility>

#include "model/entryorder.h"
#include "platform/filesys/dosfile.h"

FILEENTRY* FILEENTRYLIST::Add(FILEENTRY&& entry)
{
    // Room first, so that nothing can fail once the record is taken.
    if (order.size() == order.capacity())
        order.reserve(std::max<std::size_t>(kFirstBlock, order.capacity() * 2));
    if (nUsed == nBlockSize) {
        const std::size_t size = nBlockSize == 0 ? kFirstBlock : std::min(kLargestBlock, nBlockSize * 2);
        std::unique_ptr<FILEENTRY[]> block(new FILEENTRY[size]);
        blocks.push_back(std::move(block));
        nBlockSize = size;
        nUsed = 0;
    }
    FILEENTRY* record = &blocks.back()[nUsed++];
    *record = std::move(entry);
    order.push_back(record);
    return record;
}

FILEENTRYLIST ListDirectory(const std::string& path, const std::string& mask,
                            bool includeHiddenSystem, LONG sortKey, DIRIDENTITY* pListed)
{
    FILEENTRYLIST list;
    // System alone hides nothing: Linux gives the bit no meaning, and a file
    // that only this program would leave out is a file lost to the user.
    const ULONG hiddenSystem = includeHiddenSystem ? (FILE_HIDDEN | FILE_SYSTEM) : FILE_SYSTEM;
    const ULONG dirMayHave = FILE_DIRECTORY | hiddenSystem;

    // One read serves both passes: the directory pass ("*.*" with directories
    // allowed) and the file pass (the view mask), filtered by the same rules
    // a search with those patterns and may-have masks applies. Each entry
    // becomes its record as it is read, so the search results of a large
    // directory are never all held beside the records.
    const APIRET rc = DosReadDirectory(path, [&](FILEFINDBUF3& f) {
        const bool isDirectory = f.attrFile & FILE_DIRECTORY;
        if (isDirectory) {
            // Dot-directories (.git, .config) are hidden ones: listed with them.
            if (f.achName.empty() || (f.achName[0] == '.' && !includeHiddenSystem)
                || !DosEntryMatches(f, "*.*", dirMayHave))
                return;
        } else if (!DosEntryMatches(f, mask, hiddenSystem)) {
            return;
        }
        // A record that cannot be allocated is left out; the scan goes on.
        try {
            list.Add(MakeFileEntry(std::move(f), isDirectory));
        } catch (const std::bad_alloc&) {
        }
    }, pListed);
    if (rc != NO_ERROR)
        return FILEENTRYLIST();

    // Directories and files stay mixed in the directory's order: the sort
    // puts every directory before every file and keeps the order of ties,
    // which gives the order of the two passes, directories inserted first.
    SortEntries(list.Order(), sortKey);
    return list;
}
