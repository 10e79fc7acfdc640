/*
 * Pins the exact texts for sizes, dates, permissions and confirmation questions, mostly through
 * tables of input and expected string. It also checks which files FileSizeAndDate accepts and
 * which switches make a question due. Two pieces of process-wide state are changed on the way, the
 * TZ variable and the confirmation switches, and each is put back before its test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "fileops/confirm.h"
#include "fileops/formats.h"
#include "tests/support/testdir.h"

namespace {

// Seven bits of year from 1980, four of month, five of day: 2/26/1996 gives (16 << 9) | (2 << 5) |
// 26 = 8282. The last year that fits is 2107.
USHORT Date(int year, int month, int day) { return USHORT(((year - 1980) << 9) | (month << 5) | day); }
// Seconds are stored halved, so an odd second would be lost: 14:05:08 gives (14 << 11) | (5 << 5)
// | 4 = 28836. The tables built with it use even seconds.
USHORT Time(int hour, int minute, int second) { return USHORT((hour << 11) | (minute << 5) | (second / 2)); }

TEST(SizeText, Table)
{
    // A KB is 1000 bytes here and the rest is cut off, not rounded: 1999 is still "1 KB".
    const struct { ULONGLONG size; const char* text; } cases[] = {
        {0, "0 bytes"}, {1, "1 byte"}, {2, "2 bytes"}, {999, "999 bytes"},
        {1000, "1 KB"}, {1999, "1 KB"}, {2000, "2 KB"},
        {4294967295ull, "4294967 KB"},
        {6442450944ull, "6442450 KB"},  // above 4 GB: no wrap
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, SizeText(c.size)) << c.size;
}

TEST(DateTimeText, Table)
{
    // Midnight's hour is written 0, not 12, while noon stays 12. The month and hour are padded
    // with a space, the day with a zero.
    const struct { USHORT date; USHORT time; const char* text; } cases[] = {
        {Date(1996, 2, 26), Time(14, 5, 8), " 2/26/96  2:05:08 PM"},
        {Date(1996, 2, 26), Time(0, 30, 0), " 2/26/96  0:30:00 AM"},
        {Date(1996, 2, 26), Time(12, 0, 0), " 2/26/96 12:00:00 PM"},
        {Date(1999, 12, 31), Time(23, 59, 58), "12/31/99 11:59:58 PM"},
        // The year is two digits in every century, so the column keeps its width.
        {Date(1980, 1, 1), Time(0, 0, 0), " 1/01/80  0:00:00 AM"},
        {Date(2000, 1, 1), Time(11, 59, 58), " 1/01/00 11:59:58 AM"},
        {Date(2005, 7, 4), Time(9, 1, 2), " 7/04/05  9:01:02 AM"},
        {Date(2026, 12, 24), Time(13, 0, 0), "12/24/26  1:00:00 PM"},
        {Date(2107, 12, 31), Time(23, 59, 58), "12/31/07 11:59:58 PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, DateTimeText(c.date, c.time));
}

// The local time of the process decides the text; these stamps are read in
// UTC so that the table holds on any machine.
class UtcZone {
public:
    UtcZone()
    {
        // Copied into a string, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* tz = std::getenv("TZ"))
            old_ = tz;
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    ~UtcZone()
    {
        // Without a saved value TZ was not set at all, so it is removed again; tzset then makes
        // the C library take up the change.
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

// A file from 1970 showed 1/01/80, and one dated 2200 showed 12/31/07.
TEST(DateTimeText, WholeStampsInAnyYear)
{
    // Must outlive the loop below, since the zone is read when each text is made.
    UtcZone utc;
    const struct { LONGLONG stamp; const char* text; } cases[] = {
        {0, " 1/01/70  0:00:00 AM"},
        {-1, "12/31/69 11:59:59 PM"},
        {825'343'508, " 2/26/96  2:05:08 PM"},
        {825'343'509, " 2/26/96  2:05:09 PM"},  // odd seconds: the stamp holds every second
        {4'354'819'199, "12/31/07 11:59:59 PM"},
        {4'354'819'200, " 1/01/08  0:00:00 AM"},  // 2108: past what the packed date can hold
        {7'258'118'400, " 1/01/00  0:00:00 AM"},  // 2200
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, DateTimeText(c.stamp)) << c.stamp;
}

TEST(PermissionText, Table)
{
    // A special bit takes the place of its execute letter: small if execute is set too, capital if
    // not. So 04755 gives "rws" for the owner, and 04644 gives "rwS".
    const struct { ULONG mode; const char* text; } cases[] = {
        {0755, "rwxr-xr-x"}, {0640, "rw-r-----"}, {0, "---------"}, {0777, "rwxrwxrwx"},
        {04755, "rwsr-xr-x"}, {04644, "rwSr--r--"}, {02750, "rwxr-s---"}, {02640, "rw-r-S---"},
        {01777, "rwxrwxrwt"}, {01776, "rwxrwxrwT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, PermissionText(c.mode)) << std::oct << c.mode;
}

TEST(FileSizeAndDate, FoundOnlyForPlainFiles)
{
    TestDir tree;
    tree.createFile("A.TXT", "12345");
    tree.createFile(".HIDDEN", "1");
    tree.createDir("DIR");
    tree.createFile("STAR*", "ab");
    ULONGLONG size = 0;
    std::string date;
    ASSERT_TRUE(FileSizeAndDate("C:\\A.TXT", &size, &date));
    EXPECT_EQ(5u, size);
    // Eight characters of date, a space, eight of time, a space and two for AM or PM.
    EXPECT_EQ(20u, date.size()) << date;  // "mm/dd/yy hh:mm:ss XM"
    EXPECT_TRUE(FileSizeAndDate("C:\\A.TXT", &size, nullptr));
    EXPECT_FALSE(FileSizeAndDate("C:\\.HIDDEN", &size, nullptr));
    EXPECT_FALSE(FileSizeAndDate("C:\\DIR", &size, nullptr));
    EXPECT_FALSE(FileSizeAndDate("C:\\NONE", &size, nullptr));
    // A name holding "*" is that one file, not a pattern.
    ASSERT_TRUE(FileSizeAndDate("C:\\STAR*", &size, nullptr));
    // The 2 bytes of STAR* itself, not the 5 of A.TXT.
    EXPECT_EQ(2u, size);
}

TEST(ConfirmationFlags, DefaultsAndWhichQuestionIsDue)
{
    ResetConfirmationFlags();
    EXPECT_EQ(0, bConfirmDeleteMove);
    EXPECT_EQ(0, bConfirmOverwrite);
    EXPECT_EQ(0, bConfirmCopy);
    EXPECT_NE(0, bConfirmAll);

    // flags: deleteMove, overwrite, copy, all -> overwrite, copy, dialog move, drop move, delete
    const struct { int dm, ow, cp, all; bool overwrite, copy, dialogMove, dropMove, del; } cases[] = {
        {0, 0, 0, 1, true, true, true, true, true},
        {0, 0, 0, 0, false, false, false, false, false},
        {0, 0, 1, 0, false, true, true, false, false},
        {1, 0, 0, 0, false, false, true, true, true},
        {0, 1, 0, 0, true, false, false, false, false},
    };
    // The "all" switch alone makes every question due. The dialog's move question is due with
    // either the copy or the delete/move switch, a drop's move only with the latter.
    for (const auto& c : cases) {
        bConfirmDeleteMove = c.dm;
        bConfirmOverwrite = c.ow;
        bConfirmCopy = c.cp;
        bConfirmAll = c.all;
        EXPECT_EQ(c.overwrite, OverwriteQuestionDue());
        EXPECT_EQ(c.copy, CopyQuestionDue());
        EXPECT_EQ(c.dialogMove, DialogMoveQuestionDue());
        EXPECT_EQ(c.dropMove, DropMoveQuestionDue());
        EXPECT_EQ(c.del, DeleteQuestionDue());
    }
    // Keeps the last row's switches from reaching tests that run later in this process.
    ResetConfirmationFlags();
}

TEST(ConfirmationFlags, OperationQuestionTexts)
{
    // One object takes the singular, and sizes read as in the SizeText table: 1000 bytes become "1
    // KB".
    EXPECT_EQ("Are you sure you want to copy 1 object (5 bytes) to D:\\BACKUP?",
              CopyMoveQuestionText(false, 1, 5, "D:\\BACKUP"));
    EXPECT_EQ("Are you sure you want to move 3 objects (6442450 KB) to SUB?",
              CopyMoveQuestionText(true, 3, 6442450944ull, "SUB"));
    EXPECT_EQ("Are you sure you want to delete 2 objects (1 KB) from C:\\WORK?  This action can't be undone.",
              DeleteQuestionText(2, 1000, "C:\\WORK"));
    EXPECT_STREQ("Confirm Copy", CopyMoveQuestionCaption(false));
    EXPECT_STREQ("Confirm Move", CopyMoveQuestionCaption(true));
    EXPECT_STREQ("Confirm Delete", DeleteQuestionCaption());
}

}  // namespace
