// The size and date texts shown in the questions, the detail columns of the
// file list and the Properties dialog.
#pragma once

#include <string>

#include "platform/os2types.h"

// "0 bytes", "1 byte", "999 bytes", then whole thousands: "1 KB" for 1000
// to 1999 (the divisor is 1000, not 1024).
std::string SizeText(ULONGLONG size);

// " 2/26/96  2:05:08 PM" from the packed date and time words: 12-hour clock
// with the hour after midnight shown as 0, the year as two digits (2005
// gives 05).
std::string DateTimeText(USHORT date, USHORT time);

// Size and, when pDateText is given, the date text of a file that a normal
// search would find (not hidden, system or a directory). The path is taken
// literally: a name holding "*" or "?" is that one file.
bool FileSizeAndDate(const std::string& path, ULONGLONG* pSize, std::string* pDateText);
