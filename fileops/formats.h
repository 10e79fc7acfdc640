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
// The same text of a time stamp as the disk holds it (seconds since 1970,
// UTC) in local time, in any year: 1970 shows as 70 and 2200 as 00, where
// the packed words would clamp them to 80 and 07. Empty for a time the
// system cannot place.
std::string DateTimeText(LONGLONG lastWrite);

// Permission bits as ls shows them: "rwxr-xr-x", with s, S, t and T where
// set-id and sticky bits stand.
std::string PermissionText(ULONG mode);

// Size and, when pDateText is given, the date text of a file that a normal
// search would find (not hidden, system or a directory). The path is taken
// literally: a name holding "*" or "?" is that one file.
bool FileSizeAndDate(const std::string& path, ULONGLONG* pSize, std::string* pDateText);
