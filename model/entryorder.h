// The order of the file list: the entry comparison under a sort key and the
// ordered collections built with it (the listing, the re-sort, the
// selection list).
#pragma once

#include <cstddef>
#include <vector>

#include "model/fileentry.h"

// Sort keys. The numbers are the stored values, not the menu order.
constexpr LONG SORT_NAME = 0;  // A to Z
constexpr LONG SORT_DATE = 1;  // newest first
constexpr LONG SORT_TYPE = 2;  // extension, A to Z, no second criterion
constexpr LONG SORT_SIZE = 3;  // largest first

// The program-wide comparison key that EntryPrecedes reads. The listing and
// the re-sort set it to their key; otherwise it holds the main window's key.
void SetCompareKey(LONG key);
LONG CompareKey();

// True when a sorts before b under the comparison key. Directories come
// before every other entry under every key (also an unknown one, under which
// nothing else precedes).
bool EntryPrecedes(const FILEENTRY& a, const FILEENTRY& b);

// The order of inserting the entries one by one, each after every entry it
// does not precede (so ties keep their order), as the positions of the
// entries in that order. EntryPrecedes is a strict weak order for every key
// (directories first, then a total order on folded names, on the
// date-and-time pair, on folded extensions or on sizes; an unknown key ties
// everything), so a sort that breaks ties by position gives exactly the
// insertion's order in O(n log n) in place of its n * (n - 1) / 2
// comparisons. Sets the comparison key to key.
std::vector<std::size_t> EntryOrder(const std::vector<const FILEENTRY*>& entries, LONG key);

// Reorders entries (raw or owning pointers) into that order.
template <typename Ptr>
void SortEntries(std::vector<Ptr>& entries, LONG key)
{
    std::vector<const FILEENTRY*> view;
    view.reserve(entries.size());
    for (const Ptr& e : entries)
        view.push_back(&*e);
    const std::vector<std::size_t> order = EntryOrder(view, key);
    std::vector<Ptr> sorted;
    sorted.reserve(entries.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

// Ordered insertion of one entry into an ordered array (the selection list):
// after every entry it does not precede, so ties keep their insertion order.
// The array does not take ownership.
void InsertEntryOrdered(std::vector<FILEENTRY*>& entries, FILEENTRY* entry);
