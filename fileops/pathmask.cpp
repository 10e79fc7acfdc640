#include "fileops/pathmask.h"

#include <exception>

#include "model/textcompare.h"
#include "platform/filesys/dosfile.h"

namespace {

bool IsBareDrive(const std::string& path)
{
    return path.size() == 2 && path[1] == ':';
}

bool BuildTargetName(const std::string& sourcePath, const std::string& pattern,
                     std::string* pResult, std::string* pError)
{
    const std::size_t slash = sourcePath.rfind('\\');
    if (slash == std::string::npos) {
        *pError = "Missing full directory in source.";
        return false;
    }
    const std::string dir = sourcePath.substr(0, slash + 1);
    const std::string name = sourcePath.substr(slash + 1);
    const std::size_t sourceDot = name.find('.');

    std::string newName;
    std::size_t si = 0;
    std::size_t pi = 0;
    bool dotSeen = false;
    // The source name has no dot: the rest of the pattern may run past its end.
    bool sourceExhausted = false;
    while (pi < pattern.size() && (si < name.size() || sourceExhausted)) {
        const char c = pattern[pi];
        if (c == '?') {
            if (sourceExhausted)
                break;
            newName += name.at(si++);
        } else if (c == '*') {
            if (sourceExhausted)
                break;
            if (dotSeen) {
                newName += name.substr(si);
                break;
            }
            if (sourceDot == std::string::npos) {
                newName += name.substr(si);
                sourceExhausted = true;
            } else {
                newName += si <= sourceDot ? name.substr(si, sourceDot - si) : name.substr(si);
                const std::size_t patternDot = pattern.find('.');
                if (patternDot == std::string::npos)
                    break;
                // The next character taken is the pattern's dot, which
                // repositions the source index.
                pi = patternDot;
                continue;
            }
        } else if (c == '.') {
            if (dotSeen) {
                *pError = "Invalid target filename";
                return false;
            }
            newName += '.';
            if (sourceDot != std::string::npos)
                si = sourceDot + 1;
            else
                sourceExhausted = true;
            dotSeen = true;
        } else {
            newName += c;
            ++si;
        }
        ++pi;
    }
    *pResult = dir + newName;
    return true;
}

}  // namespace

bool MakeTargetName(const std::string& sourcePath, const std::string& pattern,
                    std::string* pResult, std::string* pError)
{
    pResult->clear();
    pError->clear();
    try {
        if (BuildTargetName(sourcePath, pattern, pResult, pError))
            return true;
    } catch (const std::exception&) {
        *pError = "Bad mask or source file.";
    }
    pResult->clear();
    return false;
}

bool NameMatchesMask(const std::string& name, const std::string& mask)
{
    const std::string probe = "X:\\" + name;
    std::string result;
    std::string error;
    return MakeTargetName(probe, mask, &result, &error)
        && CompareNamesIgnoreCase(result, probe) == 0;
}

bool IsExistingDirectory(const std::string& path)
{
    std::string p = path;
    if (IsBareDrive(p))
        p += '\\';
    if (p.size() == 3 && p[1] == ':' && p[2] == '\\') {
        FILESTATUS3 info;
        return DosQueryPathInfo(p, FIL_STANDARD, &info) == NO_ERROR
            && (info.attrFile & FILE_DIRECTORY);
    }
    while (p.size() > 3 && p.back() == '\\')
        p.pop_back();
    const std::size_t slash = p.rfind('\\');
    const std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    if (last.empty() || last.find_first_of("*?") != std::string::npos)
        return false;
    // The search reports what a link points to; the exact name guards
    // against a wildcard match of another entry.
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF3 found;
    APIRET rc = DosFindFirst(p, &hdir, FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM, &found);
    bool isDir = false;
    while (rc == NO_ERROR) {
        if (CompareNamesIgnoreCase(found.achName, last) == 0 && (found.attrFile & FILE_DIRECTORY)) {
            isDir = true;
            break;
        }
        rc = DosFindNext(hdir, &found);
    }
    if (hdir != HDIR_CREATE)
        DosFindClose(hdir);
    return isDir;
}

bool MakePath(const std::string& path)
{
    std::string p = path;
    if (IsBareDrive(p))
        p += '\\';
    if (IsExistingDirectory(p))
        return true;
    if (p.empty())
        return false;
    const char letter = p[0];
    const ULONG drive = (letter >= 'a' && letter <= 'z') ? ULONG(letter - 'a' + 1)
                      : (letter >= 'A' && letter <= 'Z') ? ULONG(letter - 'A' + 1) : 0;
    std::string current;
    if (drive == 0 || DosQueryCurrentDir(drive, &current) != NO_ERROR)
        return false;

    std::string prefix;
    int pieces = 0;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find('\\', start);
        if (end == std::string::npos)
            end = p.size();
        if (end > start) {
            const std::string piece = p.substr(start, end - start);
            if (pieces == 0)
                prefix = piece + "\\";
            else if (pieces == 1)
                prefix += piece;
            else
                prefix += "\\" + piece;
            ++pieces;
            if (!IsExistingDirectory(prefix) && DosCreateDir(prefix) != NO_ERROR)
                return false;
        }
        start = end + 1;
    }
    return true;
}

bool RelativeToBase(const std::string& fullPath, const std::string& base, std::string* pRest)
{
    const std::size_t at = fullPath.find(base);
    if (at == std::string::npos)
        return false;
    std::string rest = fullPath.substr(at + base.size());
    if (rest.empty())
        return false;
    *pRest = std::move(rest);
    return true;
}

void SplitDestination(const std::string& typed, const std::string& currentDir,
                      std::string* pTargetDir, std::string* pPattern)
{
    const std::string& asTyped = typed;
    std::string text = asTyped;
    if (!asTyped.empty() && asTyped.back() != '\\') {
        const bool absolute = asTyped.size() >= 2 && asTyped[1] == ':';
        if (IsExistingDirectory(absolute ? asTyped : currentDir + "\\" + asTyped))
            text += "\\*.*";
    }
    if (!asTyped.empty() && asTyped.back() == '\\')
        text += "*.*";

    pPattern->clear();
    const std::size_t all = text.find("*.*");
    if (all != std::string::npos) {
        *pTargetDir = all == 0 ? text : text.substr(0, all - 1);
        return;
    }
    std::size_t sep = text.rfind('\\');
    if (sep == std::string::npos)
        sep = text.rfind(':');
    if (sep != std::string::npos) {
        *pPattern = text.substr(sep + 1);
        *pTargetDir = text.substr(0, sep);
    } else {
        *pPattern = text;
        *pTargetDir = currentDir;
    }
}

TargetState CompleteTargetDirectory(std::string* pTargetDir, const std::string& currentDir)
{
    std::string& target = *pTargetDir;
    if (IsBareDrive(target))
        return IsExistingDirectory(target) ? TargetState::Exists : TargetState::BadDrive;
    if (target.size() < 2 || target[1] != ':')
        target = currentDir + "\\" + target;
    return IsExistingDirectory(target) ? TargetState::Exists : TargetState::Missing;
}
