#include "platform/filesys/fileinfo.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/filesys/filesys_p.h"

using namespace filesys;

namespace {

// getpwuid and getgrgid hand out one static record for the whole process;
// the _r forms fill the caller's buffer, so a worker thread may ask too.
template <typename RECORD, typename LOOKUP>
std::string NameOf(unsigned id, LOOKUP lookup, char* RECORD::*nameField)
{
    std::vector<char> buffer(1024);
    RECORD record;
    RECORD* found = nullptr;
    int rc;
    while ((rc = lookup(id, &record, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < 1 << 20)
        buffer.resize(buffer.size() * 2);
    if (rc == 0 && found && found->*nameField)
        return found->*nameField;
    return std::to_string(id);
}

}  // namespace

bool LocalDateTime(LONGLONG t, LOCALDATETIME* pLocal)
{
    const time_t time = static_cast<time_t>(t);
    struct tm local = {};
    if (!::localtime_r(&time, &local))
        return false;
    pLocal->year = local.tm_year + 1900;
    pLocal->month = local.tm_mon + 1;
    pLocal->day = local.tm_mday;
    pLocal->hour = local.tm_hour;
    pLocal->minute = local.tm_min;
    pLocal->second = local.tm_sec;
    return true;
}

APIRET QueryLinuxFileInfo(const std::string& os2Path, LINUXFILEINFO* pInfo)
{
    RESOLVED resolved;
    if (APIRET rc = ResolveExact(os2Path, &resolved); rc != NO_ERROR)
        return rc;
    LINUXFILEINFO info;
    struct stat st = resolved.st;
    // A drive's root is looked at through a link where the map has one,
    // and is the drive itself, no link.
    info.fLink = !resolved.components.empty() && S_ISLNK(st.st_mode);
    if (info.fLink) {
        std::vector<char> target(256);
        ssize_t n;
        while ((n = ::readlink(resolved.linuxPath.c_str(), target.data(), target.size())) == ssize_t(target.size())
               && target.size() < 1 << 20)
            target.resize(target.size() * 2);
        if (n < 0)
            return FromErrno(errno, ERROR_FILE_NOT_FOUND);
        info.linkTarget.assign(target.data(), std::size_t(n));
        struct stat pointed;
        if (::stat(resolved.linuxPath.c_str(), &pointed) == 0)
            st = pointed;
        else
            info.fDangling = true;
    }
    info.owner = NameOf<passwd>(st.st_uid, ::getpwuid_r, &passwd::pw_name);
    info.group = NameOf<group>(st.st_gid, ::getgrgid_r, &group::gr_name);
    info.mode = ULONG(st.st_mode & 07777);
    *pInfo = std::move(info);
    return NO_ERROR;
}
