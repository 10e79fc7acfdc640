// What Linux keeps of a file beyond the attribute word (owner, group,
// permission bits, the target of a symbolic link), and the local date and
// time of a time stamp in any year. The Properties dialog shows them; the
// date texts are made from them.
#pragma once

#include <string>

#include "platform/os2types.h"

struct LOCALDATETIME {
    int year = 1970;  // in full: 1969, 2200
    int month = 1;    // 1-12
    int day = 1;      // 1-31
    int hour = 0;     // 0-23
    int minute = 0;
    int second = 0;   // 0-60 (a leap second)
};

// The local date and time of t, in seconds since 1970 (UTC), as the time
// zone of the process sees it. Safe between threads. False only for a time
// the C library cannot represent (hundreds of billions of years away).
bool LocalDateTime(LONGLONG t, LOCALDATETIME* pLocal);

struct LINUXFILEINFO {
    std::string owner;       // user name, or the number when it has none
    std::string group;       // group name, or the number
    ULONG mode = 0;          // permission bits with set-id and sticky (07777)
    bool fLink = false;      // the entry is a symbolic link
    std::string linkTarget;  // what the link holds, as it holds it
    bool fDangling = false;  // the link leads nowhere: owner and mode are the link's own
};

// Owner, group and mode of the entry at an OS/2 path read from the disk
// (taken exactly, as listed names are). A symbolic link is followed for
// owner, group and mode, as the listing shows what it points to; its target
// text is read from the link itself.
APIRET QueryLinuxFileInfo(const std::string& os2Path, LINUXFILEINFO* pInfo);
