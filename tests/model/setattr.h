// Attribute bits for test fixtures, set the way the program sets them.
#pragma once

#include <string>

#include "platform/filesys/dosfile.h"

// Adds bits to the entry's attribute word; false where the file system
// cannot keep them (no user extended attributes).
inline bool AddAttributes(const std::string& os2Path, ULONG bits)
{
    FILESTATUS3 info;
    if (DosQueryPathInfo(os2Path, FIL_STANDARD, &info) != NO_ERROR)
        return false;
    info.attrFile |= bits;
    return DosSetPathInfo(os2Path, FIL_STANDARD, info) == NO_ERROR;
}
