// The order of the file list: the entry comparison under a sort key and the
// ordered collections built with it (the listing, the re-sort, the
// selection list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// The order of inserting the entries entryAt(0) .. entryAt(count - 1) one
// by one, each after every entry it does not precede (so ties keep their
// order), as the positions of the entries in that order. EntryPrecedes is a
// strict weak order for every key (directories first, then a total order on
// folded names, on the last-write stamps, on folded extensions or on sizes;
// an unknown key ties everything), so a sort that breaks ties by position
// gives exactly the insertion's order in O(n log n) in place of its
// n * (n - 1) / 2 comparisons. Sets the comparison key to key.
std::vector<std::uint32_t> EntryOrder(std::size_t count,
                                      const std::function<const FILEENTRY&(std::size_t)>& entryAt,
                                      LONG key);

// Reorders entries (raw or owning pointers) into that order, in place: a
// sorted copy of a million pointers would be 8 MB more at the moment the
// listing of a large directory needs the most.
template <typename Ptr>
void SortEntries(std::vector<Ptr>& entries, LONG key)
{
    std::vector<std::uint32_t> order =
        EntryOrder(entries.size(), [&entries](std::size_t i) -> const FILEENTRY& { return *entries[i]; }, key);
    // Slot i takes the entry at order[i]. Each cycle of the permutation is
    // walked once; a slot that has its entry is marked by order[i] == i.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == i)
            continue;
        Ptr held = std::move(entries[i]);
        std::size_t slot = i;
        while (order[slot] != i) {
            const std::size_t from = order[slot];
            entries[slot] = std::move(entries[from]);
            order[slot] = static_cast<std::uint32_t>(slot);
            slot = from;
        }
        entries[slot] = std::move(held);
        order[slot] = static_cast<std::uint32_t>(slot);
    }
}

// Ordered insertion of one entry into an ordered array (the selection list):
// after every entry it does not precede, so ties keep their insertion order.
// The array does not take ownership.
void InsertEntryOrdered(std::vector<FILEENTRY*>& entries, FILEENTRY* entry);
