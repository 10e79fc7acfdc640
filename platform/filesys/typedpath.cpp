/*
 * Turns path text typed by a person into drive paths and finds the entries a misspelled case could
 * mean. TypedPathToOs2 sorts the text first: drive text only has its slashes turned, while Linux
 * text is expanded, normalized without a look at the disk and mapped to a drive. CaseVariantsOf
 * instead walks the real directories, name by name from the drive's root. No state is kept between
 * calls.
 */
#include "platform/filesys/typedpath.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/filesys/filesys_p.h"

using namespace filesys;

namespace {

bool IsHomeForm(const std::string& text)
{
    // A form such as "~bob" does not match, so it stays drive text.
    return text == "~" || text.compare(0, 2, "~/") == 0;
}

// $HOME as the shell takes it, else the password database's entry.
std::string HomeDirectory()
{
    // An empty or relative HOME is passed over, so the result starts with '/' or is empty.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    passwd record;
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &record, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

// Folds A to Z alone; letters outside ASCII have to match exactly.
std::string Folded(std::string name)
{
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return name;
}

}  // namespace

bool IsLinuxPathText(const std::string& typed)
{
    return (!typed.empty() && typed[0] == '/') || IsHomeForm(typed);
}

std::string HomeExpanded(const std::string& word)
{
    if (!IsHomeForm(word))
        return word;
    const std::string home = HomeDirectory();
    return home.empty() ? word : home + word.substr(1);
}

APIRET TypedPathToOs2(const std::string& typed, std::string* pOs2)
{
    if (!IsLinuxPathText(typed)) {
        std::string os2 = typed;
        std::replace(os2.begin(), os2.end(), '/', '\\');
        *pOs2 = std::move(os2);
        return NO_ERROR;
    }
    *pOs2 = typed;
    const std::string linuxPath = HomeExpanded(typed);
    if (linuxPath[0] != '/')
        return ERROR_PATH_NOT_FOUND;  // no home directory known
    // Read before the steps below, which drop a separator at the end.
    const bool bDirectory = linuxPath.back() == '/';
    // Taken in the text, as the shell's cd takes "..": the drive map knows
    // the place by its path, not by what a link leads to.
    std::string normal = std::filesystem::path(linuxPath).lexically_normal().string();
    // Normalizing can leave a separator of its own: "/home/ann/x/.." becomes "/home/ann/", cut
    // here to "/home/ann". The root "/" stays.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    std::string os2;
    if (const APIRET rc = DosFromLinuxPath(normal, &os2); rc != NO_ERROR)
        return rc == ERROR_FILENAME_EXCED_RANGE ? rc : ERROR_PATH_NOT_FOUND;
    if (bDirectory)
        os2 += '\\';
    *pOs2 = std::move(os2);
    return NO_ERROR;
}

std::vector<std::string> CaseVariantsOf(const std::string& os2Path)
{
    OS2PATH path;
    if (ParseOs2Path(os2Path, &path) != NO_ERROR)
        return {};
    std::string dir = DriveRoot(path.drive);
    if (dir.empty())
        return {};
    std::string os2Prefix = {path.drive, ':'};
    for (const std::string& name : path.components) {
        std::string candidate = JoinLinux(dir, {name});
        struct stat st;
        if (::lstat(candidate.c_str(), &st) == 0) {
            dir = std::move(candidate);
            os2Prefix += "\\" + name;
            continue;
        }
        // Only a missing name is worth a search; any other failure ends the walk without an
        // answer.
        if (errno != ENOENT)
            return {};
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return {};
        const std::string folded = Folded(name);
        std::vector<std::string> matches;
        VisitDirectoryNames(fd, [&](const char* entry) {
            if (Folded(entry) == folded)
                matches.emplace_back(entry);
            return true;
        });
        ::close(fd);
        if (matches.size() != 1) {
            // With several matches the walk stops, so the answers end at this name: "C:\dest\x"
            // where Dest and DEST exist gives C:\DEST and C:\Dest, without the \x.
            if (matches.size() < 2)
                return {};
            std::sort(matches.begin(), matches.end());
            for (std::string& match : matches)
                match = os2Prefix + "\\" + match;
            return matches;
        }
        // A single match is not ambiguous, so the walk goes on under its real spelling.
        dir = JoinLinux(dir, {matches.front()});
        os2Prefix += "\\" + matches.front();
    }
    return {};
}
