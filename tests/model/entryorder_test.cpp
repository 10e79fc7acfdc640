/*
 * Runs SortEntries and InsertEntryOrdered against a plain insertion sort on random lists, then
 * checks chosen cases against orders written out by hand. Entry makes the records and the tests
 * keep them in a vector; the sorts move pointers to them, so the records stay put and a result can
 * be compared by address or by name. The key is shared state: EntryPrecedes and InsertEntryOrdered
 * take none, so SetCompareKey has to come before them, while SortEntries is given its key.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/entryorder.h"

namespace {

// The extension is the text after the first dot, in the case it was given: "A.B.C" gives "B.C",
// while a name without a dot, or with its only dot at the end, gives an empty one.
FILEENTRY Entry(const std::string& name, std::int8_t kind = KIND_OTHER, ULONGLONG size = 0,
                LONGLONG lastWrite = 0)
{
    FILEENTRY e;
    e.name = name;
    const std::size_t dot = name.find('.');
    e.extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    e.kind = kind;
    e.size = size;
    e.lastWrite = lastWrite;
    return e;
}

std::vector<std::string> Names(const std::vector<FILEENTRY*>& v)
{
    std::vector<std::string> out;
    for (const FILEENTRY* e : v)
        out.push_back(e->name);
    return out;
}

// Sorts pointers into the caller's vector, so entries itself keeps its order and one list can be
// sorted under several keys in turn.
std::vector<std::string> Sorted(std::vector<FILEENTRY>& entries, LONG key)
{
    std::vector<FILEENTRY*> v;
    for (FILEENTRY& e : entries)
        v.push_back(&e);
    SortEntries(v, key);
    return Names(v);
}

// The reference: a stable insertion sort, shifting from the end while the
// new entry precedes the one before the gap; the real sort must give its order.
std::vector<FILEENTRY*> LiteralInsertionSort(const std::vector<FILEENTRY*>& input, LONG key)
{
    std::vector<FILEENTRY*> out;
    for (FILEENTRY* e : input) {
        SetCompareKey(key);
        out.push_back(nullptr);
        std::size_t gap = out.size() - 1;
        // Stops at the first entry that e does not precede, so a tie stays behind its equals. By
        // size, largest first, 10, 30, 20 becomes 30, 10 and then 30, 20, 10: 20 passes 10 and
        // stops at 30.
        while (gap > 0 && EntryPrecedes(*e, *out[gap - 1])) {
            out[gap] = out[gap - 1];
            --gap;
        }
        out[gap] = e;
    }
    return out;
}

TEST(EntryOrder, StableSortAndOrderedInsertGiveTheInsertionOrder)
{
    // A fixed seed repeats the same lists on the next run, so a failing round can be reproduced.
    std::mt19937 rng(20261222);
    // Small alphabets so that ties, case variants, prefixes and bytes above
    // 0x7F (which sort before ASCII) are frequent, and long runs alike.
    const std::string letters = "aAb.\xE4";
    // These straddle the signed and unsigned 32-bit limits: cut to 32 bits, 5,000,000,000 would be
    // 705,032,704 and fall below 0x7FFFFFFF.
    const ULONGLONG sizes[] = {0, 1, 2, 0x7FFFFFFFULL, 0x80000000ULL, 5'000'000'000ULL};
    // With both ends of the range present, a comparison by subtraction would overflow.
    const LONGLONG stamps[] = {0, 1, -1, 1'000'000'000, INT64_MIN, INT64_MAX};
    for (int round = 0; round < 200; ++round) {
        std::vector<FILEENTRY> entries;
        const int n = 1 + static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) {
            // Folded alike up to where the sort's words end (8 and 16
            // bytes), one byte short of that, or nothing alike.
            const char* prefixes[] = {"", "aAaAaAaA", "aaaaaaa", "AAAAAAAAaaaaaaaa", "aAaAaAaAaAaAaAa"};
            std::string name = prefixes[rng() % 5];
            const int len = static_cast<int>(rng() % 5);
            for (int k = 0; k < len; ++k)
                name += letters[rng() % letters.size()];
            FILEENTRY e = Entry(name, rng() % 4 == 0 ? KIND_DIRECTORY : KIND_OTHER,
                                sizes[rng() % 6], stamps[rng() % 6]);
            entries.push_back(e);
        }
        // Pointers are taken once entries is full, since a push_back that reallocates would leave
        // earlier ones dangling.
        std::vector<FILEENTRY*> input;
        for (FILEENTRY& e : entries)
            input.push_back(&e);
        for (LONG key = 0; key <= 4; ++key) {
            SCOPED_TRACE("round " + std::to_string(round) + " key " + std::to_string(key));
            const auto expected = LiteralInsertionSort(input, key);
            std::vector<FILEENTRY*> sorted = input;
            SortEntries(sorted, key);
            // Compares addresses, so two entries with equal fields still fail the test when
            // swapped.
            ASSERT_EQ(sorted, expected);
            std::vector<FILEENTRY*> inserted;
            // Set once before the first insert: the vector must stay in the order of one key while
            // it is filled.
            SetCompareKey(key);
            for (FILEENTRY* e : input)
                InsertEntryOrdered(inserted, e);
            ASSERT_EQ(inserted, expected);
        }
    }
}

TEST(EntryOrder, DirectoriesFirstUnderEveryKey)
{
    // By name or by size alone a.txt would come before both directories, so the group has to
    // outrank the key.
    std::vector<FILEENTRY> entries = {
        Entry("a.txt", KIND_OTHER, 900, 100), Entry("ZDIR", KIND_DIRECTORY),
        Entry("b", KIND_EXE, 50, 200), Entry("Adir.x", KIND_DIRECTORY),
    };
    for (LONG key = 0; key <= 4; ++key) {
        const auto names = Sorted(entries, key);
        SCOPED_TRACE(key);
        // Either directory may lead, as their order between themselves depends on the key.
        EXPECT_TRUE((names[0] == "ZDIR" || names[0] == "Adir.x")
                    && (names[1] == "ZDIR" || names[1] == "Adir.x"));
    }
    // An unknown key keeps the delivered order inside each group.
    EXPECT_EQ(Sorted(entries, 7), (std::vector<std::string>{"ZDIR", "Adir.x", "a.txt", "b"}));
}

TEST(EntryOrder, KeyEdgeCases)
{
    struct CASE {
        const char* what;
        LONG key;
        std::vector<FILEENTRY> entries;
        std::vector<std::string> expected;
    };
    const LONGLONG day = 1'766'361'600;  // 2025-12-22 00:00 UTC
    const LONGLONG hour = 3600;
    const CASE cases[] = {
        {"names fold to upper case", SORT_NAME,
         {Entry("readme.txt"), Entry("Readme.doc"), Entry("README")},
         {"README", "Readme.doc", "readme.txt"}},
        {"a byte above 0x7F sorts before ASCII", SORT_NAME,
         {Entry("b"), Entry("\xE4"), Entry("A")},
         {"\xE4", "A", "b"}},
        {"same day by time, later first; earlier day after both", SORT_DATE,
         {Entry("old", KIND_OTHER, 0, day - 1), Entry("morning", KIND_OTHER, 0, day + 9 * hour),
          Entry("evening", KIND_OTHER, 0, day + 18 * hour)},
         {"evening", "morning", "old"}},
        // The packed words clamped both ends, which tied 1969 with 1980 and
        // 2200 with 2107; the whole stamp tells them apart, and one second
        // counts where the words held two.
        {"before 1980 and after 2107 by the whole stamp; equal stamps keep their order", SORT_DATE,
         {Entry("1980", KIND_OTHER, 0, 315'532'800), Entry("1969", KIND_OTHER, 0, -86'400),
          Entry("2200", KIND_OTHER, 0, 7'258'118'400), Entry("2107", KIND_OTHER, 0, 4'354'732'800),
          Entry("odd", KIND_OTHER, 0, day + 1), Entry("even", KIND_OTHER, 0, day),
          Entry("tie", KIND_OTHER, 0, day)},
         {"2200", "2107", "odd", "even", "tie", "1980", "1969"}},
        {"no extension first, equal extensions keep their order", SORT_TYPE,
         {Entry("z.txt"), Entry("b.DOC"), Entry("a.txt"), Entry("NOEXT"), Entry("c.doc")},
         {"NOEXT", "b.DOC", "c.doc", "z.txt", "a.txt"}},
        {"largest first, sizes above 4 GB included; directories keep their order", SORT_SIZE,
         {Entry("d2", KIND_DIRECTORY), Entry("small", KIND_OTHER, 10), Entry("d1", KIND_DIRECTORY),
          Entry("huge", KIND_OTHER, 6'000'000'000ULL), Entry("big", KIND_OTHER, 3'000'000'000ULL)},
         {"d2", "d1", "huge", "big", "small"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases are const and Sorted takes a modifiable vector, so it works on a copy.
        std::vector<FILEENTRY> entries = c.entries;
        EXPECT_EQ(Sorted(entries, c.key), c.expected);
    }
}

}  // namespace
