// Directory searches: wildcards, the may-have rule, the attribute word,
// dates, links, and the one-pass directory read.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/filesys_p.h"
#include "tests/filesys/xattrprobe.h"
#include "tests/support/testdir.h"

namespace {

// Stores exactly the characters of the text, without a closing NUL. The l-form of the call acts on
// the name itself, so a link would not pass the value on to its target; set it on the target's own
// path instead. An existing value is replaced.
void SetDosAttrib(const std::string& path, const char* text)
{
    ASSERT_EQ(::lsetxattr(path.c_str(), "user.DOSATTRIB", text, std::strlen(text), 0), 0) << path;
}

// Sets access and modification time to the same whole second, so a later comparison needs no
// tolerance for fractions. A link is stamped itself, not its target.
void SetMtime(const std::string& path, time_t t)
{
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// All names a search yields, and their entries.
std::map<std::string, FILEFINDBUF3> Search(const std::string& fileSpec, ULONG attr, APIRET* pRc = nullptr)
{
    std::map<std::string, FILEFINDBUF3> found;
    // The handle must go in as HDIR_CREATE to have a new one opened; a number that is neither that
    // nor an open search is refused, as a later test shows with 7.
    HDIR h = HDIR_CREATE;
    FILEFINDBUF3 buf;
    APIRET rc = DosFindFirst(fileSpec, &h, attr, &buf);
    if (pRc)
        *pRc = rc;
    // Only a search that started has a handle to close, so a failed one leaves here with an empty
    // map. Callers that need to tell failure from no match pass pRc.
    if (rc != NO_ERROR)
        return found;
    // DosFindFirst has already filled buf with the first entry, so it is stored before DosFindNext
    // overwrites it. A plain while loop would lose that entry.
    do
        found[buf.achName] = buf;
    while (DosFindNext(h, &buf) == NO_ERROR);
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
    return found;
}

// Reduces a result to its names in sorted order, so that the tests can compare against a fixed set
// whatever order the directory yields.
std::set<std::string> Names(const std::map<std::string, FILEFINDBUF3>& found)
{
    std::set<std::string> names;
    for (const auto& [name, entry] : found)
        names.insert(name);
    return names;
}

// Checks the matcher on bare strings, without a disk. Matching covers the whole name: "*.txt"
// refuses "report.txt.bak". A final ".*" may also match nothing, so "README.*" takes "README" but
// not "READMEX". An empty pattern does not match "x".
TEST(Wildcard, Rules)
{
    struct Case {
        // The literal for the two-byte character is split before its "c" because a hex escape runs
        // on over every hex digit that follows; written in one piece, the "c" would become part of
        // the escape.
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"README", "*.*", true},          // "*.*" also matches names without a dot
        {"a.b.c", "*.*", true},
        {".profile", "*.*", true},
        {"README", "readme", true},       // ASCII case folded
        {"Report.TXT", "*.txt", true},
        {"report.txt.bak", "*.txt", false},
        {"README", "README.*", true},
        {"README.1", "README.*", true},
        {"READMEX", "README.*", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abbc", "a?c", false},
        {"a\xc3\xa9" "c", "a?c", true},    // '?' is one character, also in UTF-8
        {"\xe9t\xe9", "\xc9T\xc9", false}, // only ASCII letters fold
        {"\xe9t\xe9", "?t?", true},        // non-UTF-8 bytes pass through
        {"x", "", false},
        {"abc", "*", true},
        {"abc", "a*b*c", true},
        {"abc", "a*b*d", false},
        {"aXbXc", "a*c", true},
        {"name", "*e", true},
        {"name", "*x*", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosWildcardMatch(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
}

// Hidden, system and directory are the restricting bits: an entry is found when none of those it
// carries is absent from the mask. With H | S against H, S is left over and the entry is refused;
// with R | A against 0, nothing restricting is left and it is found.
TEST(Wildcard, MayHaveRule)
{
    const ULONG R = FILE_READONLY, H = FILE_HIDDEN, S = FILE_SYSTEM, D = FILE_DIRECTORY, A = FILE_ARCHIVED;
    struct Case {
        ULONG attributes;
        ULONG mask;
        bool found;
    } cases[] = {
        {0, 0, true},
        {R | A, 0, true},         // read-only and archived never restrict
        {H, 0, false},
        {H, H, true},
        {H | S, H, false},        // every restricting bit must be allowed
        {H | S, H | S, true},
        {D, 0, false},
        {D, D, true},
        {D | H, D, false},
        {D | H, D | H | S, true},
        {0, D | H | S, true},     // plain entries are always found
        {S | A, S, true},
    };
    for (const Case& c : cases) {
        // The entry is made by hand, and "*.*" matches the dotless name "x", so the attribute mask
        // alone decides the outcome.
        FILEFINDBUF3 entry;
        entry.achName = "x";
        entry.attrFile = c.attributes;
        EXPECT_EQ(DosEntryMatches(entry, "*.*", c.mask), c.found) << c.attributes << " / " << c.mask;
    }
}

TEST(Search, AttributeWordAndMayHaveOnDisk)
{
    TestDir dir;
    dir.createFile("plain.txt", "12345");
    dir.createFile("locked.txt");
    ::chmod(dir.path("locked.txt").c_str(), 0444);
    dir.createFile(".dotfile");
    dir.createDir("sub");
    dir.createDir(".dotdir");

    // With all three restricting bits allowed nothing is held back, so this result shows the
    // attributes of every entry made above, and the two dot entries as well.
    auto all = Search("C:\\*.*", FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM);
    EXPECT_EQ(Names(all), (std::set<std::string>{".", "..", "plain.txt", "locked.txt", ".dotfile", "sub", ".dotdir"}));
    // A newly created file carries no archived bit: without a stored attribute word, only
    // permissions, file type and a leading dot contribute here.
    EXPECT_EQ(all["plain.txt"].attrFile, 0u);
    EXPECT_EQ(all["plain.txt"].cbFile, 5u);
    EXPECT_EQ(all["locked.txt"].attrFile, FILE_READONLY);
    EXPECT_EQ(all[".dotfile"].attrFile, FILE_HIDDEN);
    EXPECT_EQ(all["sub"].attrFile, FILE_DIRECTORY);
    EXPECT_EQ(all[".dotdir"].attrFile, FILE_DIRECTORY | FILE_HIDDEN);
    // The directory's own entry begins with a dot and still must not count as hidden, or a listing
    // without FILE_HIDDEN would lose it. Bits other than these two are masked out and left
    // unchecked.
    EXPECT_EQ(all["."].attrFile & (FILE_DIRECTORY | FILE_HIDDEN), FILE_DIRECTORY);

    // The directory pass of a listing and the plain file pass.
    EXPECT_EQ(Names(Search("C:\\*.*", FILE_DIRECTORY)),
              (std::set<std::string>{".", "..", "plain.txt", "locked.txt", "sub"}));
    // A mask of 0 drops the directories, "." and ".." among them. The read-only file stays, since
    // that bit does not restrict.
    EXPECT_EQ(Names(Search("C:\\*.txt", 0)), (std::set<std::string>{"plain.txt", "locked.txt"}));

    APIRET rc = NO_ERROR;
    // A search that matches nothing fails at once in DosFindFirst with its own code. A missing
    // directory, and a file used as a directory, give ERROR_PATH_NOT_FOUND instead, so callers can
    // tell an empty result from a bad path.
    Search("C:\\*.none", 0, &rc);
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    Search("C:\\nowhere\\*.*", 0, &rc);
    EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
    Search("C:\\plain.txt\\*.*", 0, &rc);
    EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
    HDIR used = 7;
    FILEFINDBUF3 buf;
    EXPECT_EQ(DosFindFirst("C:\\*.*", &used, 0, &buf), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindNext(12345, &buf), ERROR_INVALID_HANDLE);
}

// The attribute word is read relative to the open directory where the
// kernel can (getxattrat), by path where it can not; both give the same
// bits, a link those of what it points to, in every kind of search.
TEST(Search, DosAttribExtendedAttribute)
{
    TestDir dir;
    if (!HasUserXattrs(dir.root()))
        GTEST_SKIP() << "the file system of " << dir.root() << " holds no user extended attributes";
    dir.createFile("hid");
    dir.createFile("sys");
    dir.createFile("arc");
    dir.createFile("samba");
    dir.createDir("hiddir");
    // The link gets no attribute word of its own, so the hidden and archived bits expected for it
    // can only come from "hid".
    dir.createSymlink("tohid", "hid");
    // The text is a hexadecimal sum of bits: 0x22 is 0x20 for archived plus 0x02 for hidden.
    // System is 0x04.
    SetDosAttrib(dir.path("hid"), "0x22");
    SetDosAttrib(dir.path("sys"), "0x4");
    SetDosAttrib(dir.path("arc"), "0x20");
    SetDosAttrib(dir.path("hiddir"), "0x2");
    // Newer Samba: hex text, NUL, then a binary record.
    const char samba[] = "0x26\0\x03\x00\x01\x02";
    // The size is that of the array less the literal's own terminator, which keeps the inner NUL
    // and the bytes after it. SetDosAttrib would not do here, as strlen stops after "0x26". The
    // value must read as 0x20 + 0x04 + 0x02, the binary tail ignored.
    ASSERT_EQ(::setxattr(dir.path("samba").c_str(), "user.DOSATTRIB", samba, sizeof samba - 1, 0), 0);
    const std::map<std::string, ULONG> expected = {
        {"hid", FILE_HIDDEN | FILE_ARCHIVED}, {"sys", FILE_SYSTEM}, {"arc", FILE_ARCHIVED},
        {"samba", FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED}, {"hiddir", FILE_DIRECTORY | FILE_HIDDEN},
        {"tohid", FILE_HIDDEN | FILE_ARCHIVED}};

    for (const bool relative : {true, false}) {
        SCOPED_TRACE(relative ? "relative to the directory" : "by path");
        filesys::SetXattrAtForTests(relative);
        // Without kernel support the first pass is not a failure, but it then repeats the second
        // one, so the output says so.
        if (relative && !filesys::XattrAtInUse())
            std::cout << "[ NOTE     ] this kernel has no getxattrat: both passes read by path\n";
        if (!relative) {
            EXPECT_FALSE(filesys::XattrAtInUse());
        }
        // The same attributes are asked for in three ways: a wildcard search, a read of the whole
        // directory, and a search for the single name. Each must give the expected word in both
        // passes.
        auto all = Search("C:\\*", FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY);
        std::vector<FILEFINDBUF3> read;
        ASSERT_EQ(DosReadDirectory("C:", &read), NO_ERROR);
        for (const auto& [name, attributes] : expected) {
            SCOPED_TRACE(name);
            EXPECT_EQ(all[name].attrFile, attributes);
            const auto it = std::find_if(read.begin(), read.end(), [&](const auto& e) { return e.achName == name; });
            ASSERT_NE(it, read.end());
            EXPECT_EQ(it->attrFile, attributes);
            // One name, looked up without reading the directory.
            EXPECT_EQ(Search("C:\\" + name, FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY)[name].attrFile, attributes);
        }
        // Archived alone does not restrict, so "arc" survives a mask of 0. The others are hidden,
        // system or a directory, and "tohid" is hidden through its target.
        EXPECT_EQ(Names(Search("C:\\*", 0)), (std::set<std::string>{"arc"}));
        EXPECT_FALSE(DosHasSubdirectory("C:"));  // its one directory is hidden
        EXPECT_TRUE(DosHasSubdirectory("C:", FILE_DIRECTORY | FILE_HIDDEN));
    }
    // The setting outlives this test's directory, so it is put back for the tests that run after
    // it in the same process.
    filesys::SetXattrAtForTests(true);
}

TEST(Search, PackedDatesInLocalTimeClampedTheStampNot)
{
    TestDir dir;
    dir.createFile("old");
    dir.createFile("future");
    dir.createFile("known");
    SetMtime(dir.path("old"), 0);                      // 1970
    SetMtime(dir.path("future"), time_t(7000000000));  // 2191
    // The fields follow struct tm: years count from 1900 and months from 0, so 2 is March. The -1
    // for tm_isdst lets mktime work out whether summer time applies.
    struct tm when = {};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 9;
    when.tm_hour = 14;
    when.tm_min = 37;
    when.tm_sec = 59;
    when.tm_isdst = -1;
    SetMtime(dir.path("known"), ::mktime(&when));

    auto all = Search("C:\\*", 0);
    // The date word holds the day in the low five bits, the month from bit 5 and the years since
    // 1980 from bit 9. 1970 lies before that range and becomes its first day, 1 + 32 + 0 = 33, at
    // midnight.
    EXPECT_EQ(all["old"].fdateLastWrite, 1 | (1 << 5) | (0 << 9));
    EXPECT_EQ(all["old"].ftimeLastWrite, 0);
    // Seven bits of year end at 127, which is 2107, so 2191 is held at the last day of that year:
    // 31 + 384 + 65024 = 65439.
    EXPECT_EQ(all["future"].fdateLastWrite, 31 | (12 << 5) | (127 << 9));
    EXPECT_EQ(all["known"].fdateLastWrite, 9 | (3 << 5) | ((2024 - 1980) << 9));
    // Seconds are stored in units of two: 59 becomes 29 and would read back as 58. The whole word
    // is 29 + 1184 + 28672 = 29885.
    EXPECT_EQ(all["known"].ftimeLastWrite, (59 / 2) | (37 << 5) | (14 << 11));
    // The stamp beside the words is the disk's, before 1980 and after 2107.
    EXPECT_EQ(all["old"].tLastWrite, 0);
    EXPECT_EQ(all["future"].tLastWrite, 7000000000);
    FILESTATUS3 info;
    // The path query must carry the unclamped stamp too, not only the entries of a search.
    ASSERT_EQ(DosQueryPathInfo("C:\\future", FIL_STANDARD, &info), NO_ERROR);
    EXPECT_EQ(info.tLastWrite, 7000000000);
}

TEST(Search, PackedTimesAgreeWithLocalTimeAcrossMinutes)
{
    // Packing reuses the last local time within its minute: times going
    // back and forth over minute, hour and day boundaries must still pack
    // as a fresh localtime_r gives them.
    const time_t base = time_t(1711990800);  // 2024-04-01, on the hour in most zones
    std::vector<time_t> times;
    // The order of the steps is the test: 61 followed by 1 returns to a minute already left, and
    // -1 falls into the one before. Sorting the times would remove the backward jumps that could
    // expose a stale cached minute.
    for (time_t step : {0, 59, 60, 61, 1, 119, 120, -1, -60, -61, 3599, 3600, 86399, 86400, 30, 89, 90})
        times.push_back(base + step);
    // Steps of 7 seconds run from 130 before the base to 129 after it, giving several times within
    // each minute as well as crossings between minutes.
    for (time_t t = base - 130; t < base + 130; t += 7)
        times.push_back(t);
    for (time_t t : times) {
        // The reference is computed anew for each time, with no state kept between rounds, so any
        // disagreement comes from the packing.
        struct tm local = {};
        ASSERT_NE(::localtime_r(&t, &local), nullptr);
        USHORT date = 0, time = 0;
        filesys::PackDateTime(t, &date, &time);
        EXPECT_EQ(date, local.tm_mday | ((local.tm_mon + 1) << 5) | ((local.tm_year + 1900 - 1980) << 9)) << t;
        EXPECT_EQ(time, local.tm_sec / 2 | (local.tm_min << 5) | (local.tm_hour << 11)) << t;
    }
}

TEST(Search, LinksDescribeTheirTargets)
{
    TestDir dir;
    dir.createDir("realdir");
    dir.createFile("realfile", "abcdef");
    dir.createSymlink("todir", "realdir");
    dir.createSymlink("tofile", "realfile");
    dir.createSymlink("dangling", "nowhere");

    auto all = Search("C:\\*", FILE_DIRECTORY);
    EXPECT_TRUE(all["todir"].fLink);
    // That the entry is a link is told by fLink alone; the attribute word is exactly that of the
    // target, with no extra bit.
    EXPECT_EQ(all["todir"].attrFile, FILE_DIRECTORY);
    EXPECT_TRUE(all["tofile"].fLink);
    // Six is the length of "abcdef" in the target. The link's own size would be 8, the length of
    // the text "realfile".
    EXPECT_EQ(all["tofile"].cbFile, 6u);
    EXPECT_TRUE(all["dangling"].fLink);
    // With no target to describe, a dangling link is still listed, as a plain entry of size 0
    // rather than being dropped or ending the search.
    EXPECT_EQ(all["dangling"].attrFile, 0u);
    EXPECT_EQ(all["dangling"].cbFile, 0u);
    EXPECT_FALSE(all["realfile"].fLink);
    // A linked directory can be searched.
    dir.createFile("realdir/inside");
    EXPECT_EQ(Names(Search("C:\\TODIR\\*", 0)), (std::set<std::string>{"inside"}));
}

TEST(Search, LiteralNamesAndOddBytes)
{
    TestDir dir;
    // Linux allows this as a file name, but in a search it is a pattern. The test therefore finds
    // it through a search for everything, and its size of 4 shows that the entry is the right one.
    dir.createFile("*.*", "star");
    dir.createFile("Mixed.Case");
    dir.createFile("caf\xe9");  // Latin-1, not UTF-8

    // A name without wildcards is looked up, in any letter case.
    EXPECT_EQ(Names(Search("C:\\mixed.case", 0)), (std::set<std::string>{"Mixed.Case"}));
    // The letters "CAF" fold to lower case, while the last byte has to match as it stands, being
    // neither ASCII nor valid UTF-8.
    EXPECT_EQ(Names(Search("C:\\CAF\xe9", 0)), (std::set<std::string>{"caf\xe9"}));
    auto all = Search("C:\\*", 0);
    EXPECT_EQ(all.count("caf\xe9"), 1u);
    EXPECT_EQ(all.count("*.*"), 1u);
    EXPECT_EQ(all["*.*"].cbFile, 4u);
}

TEST(ReadDirectory, AgreesWithSearchesAndLeavesOutDots)
{
    TestDir dir;
    dir.createFile("a.txt", "1");
    dir.createFile("B.DOC", "22");
    dir.createFile(".hidden");
    dir.createDir("sub");
    dir.createDir(".git");
    dir.createSymlink("link", "sub");

    std::vector<FILEFINDBUF3> entries;
    ASSERT_EQ(DosReadDirectory("C:\\", &entries), NO_ERROR);
    std::set<std::string> names;
    for (const FILEFINDBUF3& e : entries)
        names.insert(e.achName);
    EXPECT_EQ(names, (std::set<std::string>{"a.txt", "B.DOC", ".hidden", "sub", ".git", "link"}));
    // Filtering one complete read with DosEntryMatches must give what a separate search with the
    // same pattern and mask gives. "b.doc" has no wildcard, so it compares the lookup of a single
    // name with the filter, and must find "B.DOC" in both.
    for (ULONG mask : {0u, ULONG(FILE_DIRECTORY), ULONG(FILE_HIDDEN | FILE_SYSTEM), ULONG(FILE_DIRECTORY | FILE_HIDDEN)}) {
        for (const char* pattern : {"*.*", "*.txt", "b.doc"}) {
            std::set<std::string> filtered;
            for (const FILEFINDBUF3& e : entries)
                if (DosEntryMatches(e, pattern, mask))
                    filtered.insert(e.achName);
            auto searched = Names(Search(std::string("C:\\") + pattern, mask));
            // Searches that allow directories also yield the two dot entries, which
            // DosReadDirectory leaves out. Erasing them does nothing where the mask or pattern has
            // already kept them out.
            searched.erase(".");
            searched.erase("..");
            EXPECT_EQ(filtered, searched) << pattern << " / " << mask;
        }
    }
    // The vector still holds the earlier entries here, so this also checks that a failed read
    // clears it instead of leaving old results.
    EXPECT_EQ(DosReadDirectory("C:\\missing", &entries), ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(entries.empty());
}

}  // namespace

namespace {

TEST(ReadDirectory, LargeDirectoryKeepsOrderAndEveryEntry)
{
    // Large directories are read by several threads, a batch at a time,
    // the next batch filled while the last is handed out; each entry must
    // still carry its own name, size and attributes, in the directory's
    // order, whatever the batches (one; many, each slot used again; not a
    // whole number of the threads' chunks; one entry each).
    TestDir dir;
    // Sizes repeat every 97 files and the read-only bit every 7. As the two share no factor, the
    // pair repeats only after 679 files, so data that lands in a neighbouring entry's slot shows
    // up.
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i)
        dir.createFile("f" + std::to_string(i), std::string(std::size_t(i % 97), 'x'));
    for (int i = 0; i < kCount; i += 7)
        ::chmod(dir.path("f" + std::to_string(i)).c_str(), 0444);

    // An independent read of the unchanged directory supplies the expected order. It is
    // deliberately not sorted, and directory_iterator leaves out the dot entries as
    // DosReadDirectory does.
    std::vector<std::string> order;
    for (const auto& e : std::filesystem::directory_iterator(dir.root()))
        order.push_back(e.path().filename().string());
    // For 5000 entries, 1000 gives five full batches, 300 gives sixteen and a remainder of 200,
    // and 1 gives a batch for each entry. 0 is the value restored after the loop.
    for (const std::size_t batch : {std::size_t(0), std::size_t(1000), std::size_t(300), std::size_t(1)}) {
        SCOPED_TRACE("batches of " + std::to_string(batch));
        filesys::SetReadBatchForTests(batch);
        std::vector<FILEFINDBUF3> entries;
        ASSERT_EQ(DosReadDirectory("C:", &entries), NO_ERROR);
        // The count is checked first because the loop below uses each entry's position as an index
        // into order.
        ASSERT_EQ(entries.size(), std::size_t(kCount));
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const FILEFINDBUF3& e = entries[k];
            // A fatal check stops at the first wrong entry; one slip in the order would otherwise
            // report thousands. It also ensures that the name has the form the number is parsed
            // from.
            ASSERT_EQ(e.achName, order[k]);
            const int i = std::stoi(e.achName.substr(1));
            ASSERT_EQ(e.cbFile, ULONGLONG(i % 97)) << e.achName;
            ASSERT_EQ(e.attrFile, i % 7 == 0 ? FILE_READONLY : 0u) << e.achName;
        }
    }
    filesys::SetReadBatchForTests(0);
    // Read-only files such as f49 count here too, although the mask is 0.
    EXPECT_EQ(Search("C:\\f49*", 0).size(), 111u);  // f49, f490..f499, f4900..f4999
}

}  // namespace

namespace {

// The tree's rule spelt out over a full search with the mask
// FILE_DIRECTORY: a directory whose name does not begin with a dot. The
// early-stopping test must answer as this does.
bool SearchYieldsSubdirectory(const std::string& os2Dir)
{
    // FILE_DIRECTORY in the mask admits directories without excluding files, so the bit is tested
    // again on each entry. The check for a dot removes "." and ".." along with names like ".git".
    // Hidden and system directories never arrive, as the mask does not allow them.
    for (const auto& [name, entry] : Search(os2Dir + "\\*.*", FILE_DIRECTORY))
        if ((entry.attrFile & FILE_DIRECTORY) && name[0] != '.')
            return true;
    return false;
}

TEST(HasSubdirectory, StopsAtTheFirstButAgreesWithTheSearch)
{
    TestDir dir;
    const bool xattrs = HasUserXattrs(dir.root());
    // The targets of the link cases lie outside the case directories, so a case directory holds
    // the link alone and the answer depends on what it points to.
    dir.createDir("elsewhere/plain");
    dir.createDir("elsewhere/hidden");
    dir.createFile("elsewhere/file");
    // Each case fills its own directory, and the expected answer holds for both DosHasSubdirectory
    // and the full search. The "backslash" case is false because its only directory has a name
    // that can not be written in an OS/2 path.
    struct Case {
        const char* name;
        bool has;
        bool needsXattrs;
        std::function<void(const std::string&)> make;  // given the case's directory, relative
    } cases[] = {
        {"empty", false, false, [&](const std::string&) {}},
        {"files", false, false, [&](const std::string& d) { dir.createFile(d + "/a.txt"); dir.createFile(d + "/b"); }},
        {"one", true, false, [&](const std::string& d) { dir.createFile(d + "/a.txt"); dir.createDir(d + "/Sub"); }},
        {"dotted", false, false, [&](const std::string& d) { dir.createDir(d + "/.git"); }},
        {"hidden", false, true, [&](const std::string& d) { dir.createDir(d + "/h"); SetDosAttrib(dir.path(d + "/h"), "0x2"); }},
        {"system", false, true, [&](const std::string& d) { dir.createDir(d + "/s"); SetDosAttrib(dir.path(d + "/s"), "0x24"); }},
        {"archived", true, true, [&](const std::string& d) { dir.createDir(d + "/a"); SetDosAttrib(dir.path(d + "/a"), "0x20"); }},
        {"readonly", true, false, [&](const std::string& d) { dir.createDir(d + "/r"); ::chmod(dir.path(d + "/r").c_str(), 0555); }},
        {"link", true, false, [&](const std::string& d) { dir.createSymlink(d + "/l", dir.path("elsewhere/plain")); }},
        {"linkhidden", false, true, [&](const std::string& d) {
             // The word goes on the target, and the link made next must take on its hidden state
             // and so not count.
             SetDosAttrib(dir.path("elsewhere/hidden"), "0x2");
             dir.createSymlink(d + "/l", dir.path("elsewhere/hidden"));
         }},
        {"linkfile", false, false, [&](const std::string& d) { dir.createSymlink(d + "/l", dir.path("elsewhere/file")); }},
        {"dangling", false, false, [&](const std::string& d) { dir.createSymlink(d + "/l", "nowhere"); }},
        {"fifo", false, false, [&](const std::string& d) { ASSERT_EQ(::mkfifo(dir.path(d + "/p").c_str(), 0600), 0); }},
        {"backslash", false, false, [&](const std::string& d) { dir.createDir(d + "/a\\b"); }},
        {"last", true, false, [&](const std::string& d) {
             // Many plain files surround the one directory, so an answer given after looking at
             // only some of the entries could miss it.
             for (int i = 0; i < 300; ++i)
                 dir.createFile(d + "/f" + std::to_string(i));
             dir.createDir(d + "/zz");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsXattrs && !xattrs)
            continue;  // the temporary file system keeps no user extended attributes
        dir.createDir(c.name);
        c.make(c.name);
        const std::string os2 = std::string("C:\\") + c.name;
        // The quick test and the full search are both held to the table, not just to each other,
        // so an error they shared would still be seen.
        EXPECT_EQ(DosHasSubdirectory(os2), c.has);
        EXPECT_EQ(SearchYieldsSubdirectory(os2), c.has);
    }
    EXPECT_TRUE(DosHasSubdirectory("C:"));
    // The path is resolved without regard to case, and a separator at the end is accepted.
    EXPECT_TRUE(DosHasSubdirectory("c:\\ONE\\"));
    dir.createSymlink("toelsewhere", dir.path("elsewhere"));
    EXPECT_TRUE(DosHasSubdirectory("C:\\toelsewhere"));  // the directory itself reached through a link
    // The function has no error code to return: a missing directory, a file in place of one and an
    // unknown drive all answer false, the same as a directory without subdirectories.
    EXPECT_FALSE(DosHasSubdirectory("C:\\missing"));
    EXPECT_FALSE(DosHasSubdirectory("C:\\elsewhere\\file"));
    EXPECT_FALSE(DosHasSubdirectory("Q:\\"));
}

}  // namespace
