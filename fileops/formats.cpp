#include "fileops/formats.h"

#include <cstdio>

#include "platform/filesys/dosfile.h"

std::string SizeText(ULONGLONG size)
{
    if (size < 1000)
        return std::to_string(size) + (size == 1 ? " byte" : " bytes");
    return std::to_string(size / 1000) + " KB";
}

std::string DateTimeText(USHORT date, USHORT time)
{
    const int day = date & 0x1F;
    const int month = (date >> 5) & 0x0F;
    // Two digits whatever the century, so the date column keeps its width.
    const int year = (1980 + ((date >> 9) & 0x7F)) % 100;
    int hour = (time >> 11) & 0x1F;
    const int minute = (time >> 5) & 0x3F;
    const int second = (time & 0x1F) * 2;
    const bool afternoon = hour >= 12;
    if (afternoon) {
        hour -= 12;
        if (hour == 0)
            hour = 12;
    }
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%2d/%02d/%02d %2d:%02d:%02d %s", month, day, year,
                  hour, minute, second, afternoon ? "PM" : "AM");
    return buffer;
}

bool FileSizeAndDate(const std::string& path, ULONGLONG* pSize, std::string* pDateText)
{
    FILESTATUS3 info;
    if (DosQueryPathInfo(path, FIL_STANDARD, &info) != NO_ERROR
        || (info.attrFile & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY)))
        return false;
    *pSize = info.cbFile;
    if (pDateText)
        *pDateText = DateTimeText(info.fdateLastWrite, info.ftimeLastWrite);
    return true;
}
