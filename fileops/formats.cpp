/*
 * Turns sizes, time stamps and permission bits into display text. Both DateTimeText forms split
 * their input into calendar fields and share one formatter, so their columns look alike.
 * FileSizeAndDate queries a path and formats its last write time the same way.
 */
#include "fileops/formats.h"

#include <cstdio>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/fileinfo.h"

std::string SizeText(ULONGLONG size)
{
    if (size < 1000)
        return std::to_string(size) + (size == 1 ? " byte" : " bytes");
    return std::to_string(size / 1000) + " KB";
}

namespace {

std::string FormatDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Two digits whatever the century, so the date column keeps its width.
    const int shortYear = (year % 100 + 100) % 100;
    // Hour 14 becomes 2 and hour 12 passes through 0 back to 12, while hour 0 is left alone.
    const bool afternoon = hour >= 12;
    if (afternoon) {
        hour -= 12;
        if (hour == 0)
            hour = 12;
    }
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%2d/%02d/%02d %2d:%02d:%02d %s", month, day, shortYear, hour, minute,
                  second, afternoon ? "PM" : "AM");
    return buffer;
}

}  // namespace

std::string DateTimeText(USHORT date, USHORT time)
{
    // Seconds are stored halved. Date 0x205A and time 0x70A4 unpack to 2/26/96 and 14:05:08.
    return FormatDateTime(1980 + ((date >> 9) & 0x7F), (date >> 5) & 0x0F, date & 0x1F, (time >> 11) & 0x1F,
                          (time >> 5) & 0x3F, (time & 0x1F) * 2);
}

std::string DateTimeText(LONGLONG lastWrite)
{
    LOCALDATETIME local;
    if (!LocalDateTime(lastWrite, &local))
        return std::string();
    return FormatDateTime(local.year, local.month, local.day, local.hour, local.minute, local.second);
}

std::string PermissionText(ULONG mode)
{
    std::string text = "---------";
    const char* const letters = "rwx";
    for (int bit = 0; bit < 9; ++bit) {
        // The mask moves from owner read down to others' execute: 0640 gives "rw-r-----".
        if (mode & (0400u >> bit))
            text[std::size_t(bit)] = letters[bit % 3];
    }
    // The execute place of each class also shows its special bit.
    const struct { ULONG special; std::size_t at; char withExecute; char without; } kSpecial[] = {
        {04000, 2, 's', 'S'}, {02000, 5, 's', 'S'}, {01000, 8, 't', 'T'}};
    // Must follow the loop above, as it looks for the x: 04755 gives "rwsr-xr-x", 04644
    // "rwSr--r--".
    for (const auto& s : kSpecial) {
        if (mode & s.special)
            text[s.at] = text[s.at] == 'x' ? s.withExecute : s.without;
    }
    return text;
}

bool FileSizeAndDate(const std::string& path, ULONGLONG* pSize, std::string* pDateText)
{
    FILESTATUS3 info;
    if (DosQueryPathInfo(path, FIL_STANDARD, &info) != NO_ERROR
        || (info.attrFile & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY)))
        return false;
    *pSize = info.cbFile;
    // The date may come out empty although the result is true. On false neither output is touched.
    if (pDateText)
        *pDateText = DateTimeText(info.tLastWrite);
    return true;
}
