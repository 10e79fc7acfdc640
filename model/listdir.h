// The scan of one directory into the records the file list shows.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/fileentry.h"

// The records of one scan in list order. The list owns them, made in a few
// large blocks rather than one allocation each: whoever shows them (the
// file list pane) keeps the list while its rows point at them, and lets go
// of them all at once. Records made one by one and freed in list order
// walk the heap at random: leaving a pane of a million rows took 0.65 s;
// with the records in blocks, freed in the order they were made, 20 ms.
// A record never moves once made; the list order is a vector of pointers.
class FILEENTRYLIST {
public:
    FILEENTRYLIST() = default;
    FILEENTRYLIST(FILEENTRYLIST&&) noexcept = default;
    FILEENTRYLIST& operator=(FILEENTRYLIST&&) noexcept = default;
    FILEENTRYLIST(const FILEENTRYLIST&) = delete;
    FILEENTRYLIST& operator=(const FILEENTRYLIST&) = delete;

    std::size_t size() const { return order.size(); }
    bool empty() const { return order.empty(); }
    FILEENTRY* operator[](std::size_t i) const { return order[i]; }
    FILEENTRY* front() const { return order.front(); }
    std::vector<FILEENTRY*>::const_iterator begin() const { return order.begin(); }
    std::vector<FILEENTRY*>::const_iterator end() const { return order.end(); }

    // Moves entry into a new record at the end of the list. Throws
    // std::bad_alloc, and the list is then as it was.
    FILEENTRY* Add(FILEENTRY&& entry);
    // The list order, to be rearranged (sorted) in place.
    std::vector<FILEENTRY*>& Order() { return order; }

private:
    // Blocks grow from 32 records to 4,096 (384 KB), so a small listing
    // stays small and the last block of a large one wastes little.
    static constexpr std::size_t kFirstBlock = 32;
    static constexpr std::size_t kLargestBlock = 4096;
    std::vector<std::unique_ptr<FILEENTRY[]>> blocks;
    std::size_t nBlockSize = 0;  // records in the last block
    std::size_t nUsed = 0;       // of them in use
    std::vector<FILEENTRY*> order;
};

// Lists the directory at path (no trailing "\": "C:" for a drive root,
// "C:\OS2\APPS" below it): first its subdirectories in full (the view mask
// filters files only; names beginning with "." are left out), then the files
// that match mask (names beginning with "." included), each group ordered by
// sortKey. Hidden and system entries only when includeHiddenSystem. A
// directory that cannot be read gives an empty list; no error is reported.
// *pListed, when given, receives the identity of the directory that was
// read (not valid when none was).
struct DIRIDENTITY;
FILEENTRYLIST ListDirectory(const std::string& path, const std::string& mask,
                            bool includeHiddenSystem, LONG sortKey, DIRIDENTITY* pListed = nullptr);
