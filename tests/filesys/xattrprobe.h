// Whether a test can use user extended attributes where it works.
#pragma once

#include <sys/xattr.h>

#include <string>

inline bool HasUserXattrs(const std::string& path)
{
    if (::setxattr(path.c_str(), "user.dorvant-probe", "1", 1, 0) != 0)
        return false;
    ::removexattr(path.c_str(), "user.dorvant-probe");
    return true;
}
