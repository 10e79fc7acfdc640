#include "fileops/pathmask.h"

#include <exception>
#include <string_view>

#include "model/textcompare.h"
#include "platform/filesys/dosfile.h"
#include "platform/filesys/typedpath.h"

namespace {

bool IsBareDrive(const std::string& path)
{
    return path.size() == 2 && path[1] == ':';
}

// One part of a name, its base or its extension, under the same part of a
// rename pattern. "?" takes the next character of the source part and "*"
// the rest of it; any other character stands for itself, in the place of
// one source character. The literal characters are copied whole whatever
// the length of the source part: an 8.3 rule that tied them to it cut
// "*.text" on "a.txt" to "a.tex" without a word.
std::string ApplyPatternPart(std::string_view pattern, std::string_view source)
{
    std::string result;
    std::size_t si = 0;
    for (const char c : pattern) {
        if (c == '?') {
            if (si < source.size())
                result += source[si++];
        } else if (c == '*') {
            result.append(source.substr(si));
            si = source.size();
        } else {
            result += c;
            if (si < source.size())
                ++si;
        }
    }
    return result;
}

bool BuildTargetName(const std::string& sourcePath, const std::string& pattern,
                     std::string* pResult, std::string* pError)
{
    const std::size_t slash = sourcePath.rfind('\\');
    if (slash == std::string::npos) {
        *pError = "Missing full directory in source.";
        return false;
    }
    const std::string_view dir = std::string_view(sourcePath).substr(0, slash + 1);
    const std::string_view name = std::string_view(sourcePath).substr(slash + 1);
    const std::size_t patternDot = pattern.find('.');
    if (patternDot != std::string::npos && pattern.find('.', patternDot + 1) != std::string::npos) {
        *pError = "Invalid target filename";
        return false;
    }
    // The first dot separates base and extension, in the name and in the
    // pattern. A "?" of the base stops at the source's dot, so it never
    // carries the source's extension into the new base ("???.*" on A.TXT
    // gives A.TXT, not A.T.TXT); a pattern without a dot drops the
    // extension, as "*" alone does.
    const std::size_t sourceDot = name.find('.');
    const std::string_view base = name.substr(0, sourceDot);
    const std::string_view extension =
        sourceDot == std::string_view::npos ? std::string_view() : name.substr(sourceDot + 1);
    std::string newName = ApplyPatternPart(std::string_view(pattern).substr(0, patternDot), base);
    if (patternDot != std::string::npos) {
        newName += '.';
        newName += ApplyPatternPart(std::string_view(pattern).substr(patternDot + 1), extension);
    }
    *pResult = std::string(dir) + newName;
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

bool RenameKeepsFile(const std::string& sourcePath, const std::string& targetPath)
{
    const std::size_t sourceSlash = sourcePath.rfind('\\');
    const std::size_t targetSlash = targetPath.rfind('\\');
    if (sourceSlash == std::string::npos || targetSlash == std::string::npos
        || sourcePath.compare(sourceSlash, std::string::npos, targetPath, targetSlash, std::string::npos) != 0)
        return false;
    // By device and inode: the typed target may reach the source's
    // directory in another case, through a link or from another drive.
    return DosSameDirectory(sourcePath.substr(0, sourceSlash), targetPath.substr(0, targetSlash));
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
    std::string asTyped;
    if (TypedPathToOs2(typed, &asTyped) != NO_ERROR) {
        *pTargetDir = typed;
        pPattern->clear();
        return;
    }
    std::string text = asTyped;
    if (!asTyped.empty() && asTyped.back() != '\\') {
        const bool absolute = asTyped.size() >= 2 && asTyped[1] == ':';
        const std::string full = absolute ? asTyped : currentDir + "\\" + asTyped;
        // "Dest" beside "DEST" is no rename pattern: the completion says
        // which directories the name could mean.
        if (IsExistingDirectory(full) || !CaseVariantsOf(full).empty())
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
    // Left by the split as typed: no drive holds it.
    if (IsLinuxPathText(target))
        return TargetState::NotOnDrive;
    if (IsBareDrive(target))
        return IsExistingDirectory(target) ? TargetState::Exists : TargetState::BadDrive;
    if (target.size() < 2 || target[1] != ':')
        target = currentDir + "\\" + target;
    if (IsExistingDirectory(target))
        return TargetState::Exists;
    // "Create?" would be followed by a failure: the name does not say which
    // of the directories is meant, and none is made beside them.
    return CaseVariantsOf(target).empty() ? TargetState::Missing : TargetState::Ambiguous;
}

std::string NotOnDriveText(const std::string& typed)
{
    return "Directory " + typed + " is not on any drive.";
}

std::string AmbiguousPathText(const std::string& path, const std::vector<std::string>& variants)
{
    std::string names;
    for (const std::string& variant : variants)
        names += (names.empty() ? "" : ", ") + variant;
    return path + " matches " + std::to_string(variants.size())
           + " names that differ only in letter case: " + names + ". Type the name as it is written.";
}
