// The split of a typed copy or move destination, on a small tree mapped as
// C:, for any typed text: no fault, the pattern is a last component, and
// target directory and pattern are the text (a Linux path as the drive path
// that holds it) around one separator.
#include <cstdint>
#include <string>

#include "fileops/pathmask.h"
#include "fuzz/fuzzdrive.h"
#include "platform/filesys/typedpath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDrive drive({"A/B", "A/x y", "DATA/Sub"});
    const std::string typed(reinterpret_cast<const char*>(data), size);
    const std::string current = "C:\\A";
    std::string dir, pattern;
    SplitDestination(typed, current, &dir, &pattern);

    if (pattern.find('\\') != std::string::npos)
        FuzzFail("the pattern holds a backslash");
    // A Linux path is split as the drive path that holds it; one on no
    // drive is the target directory whole.
    std::string asTyped;
    if (TypedPathToOs2(typed, &asTyped) != NO_ERROR) {
        if (dir != typed || !pattern.empty() || !IsLinuxPathText(typed))
            FuzzFail("a text on no drive was split");
        return 0;
    }
    if (!IsLinuxPathText(typed) && asTyped.size() != typed.size())
        FuzzFail("a drive path changed its length");
    // The whole text is read: a destination cut short would name another directory.
    if (!pattern.empty()) {
        if (asTyped.size() < pattern.size() || asTyped.compare(asTyped.size() - pattern.size(), pattern.size(), pattern) != 0)
            FuzzFail("the pattern is not the end of the text");
        const std::string before = asTyped.substr(0, asTyped.size() - pattern.size());
        if (before.empty() ? dir != current : (before.substr(0, before.size() - 1) != dir
                                               || (before.back() != '\\' && before.back() != ':')))
            FuzzFail("the target directory is not the text before the pattern's separator");
    }

    std::string again, againPattern;
    SplitDestination(typed, current, &again, &againPattern);
    if (again != dir || againPattern != pattern)
        FuzzFail("the same text split twice differently");
    std::string completed = dir;
    (void)CompleteTargetDirectory(&completed, current);
    return 0;
}
