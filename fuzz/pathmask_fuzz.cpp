// Rename patterns, selection masks and the search wildcard on any text:
// no fault, and the results keep to their rules. The input is a source
// path or name, a line break, and a pattern.
#include <cstdint>
#include <string>

#include "fileops/pathmask.h"
#include "fuzz/fuzzdrive.h"
#include "platform/filesys/dosfile.h"

namespace {

std::string Upper(std::string s)
{
    for (char& c : s)
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string first = input.substr(0, split);
    const std::string pattern = split == std::string::npos ? "" : input.substr(split + 1);

    std::string result, error;
    if (MakeTargetName(first, pattern, &result, &error)) {
        // The target stays in the source's directory.
        const std::size_t slash = first.rfind('\\');
        if (slash == std::string::npos || result.compare(0, slash + 1, first, 0, slash + 1) != 0)
            FuzzFail("MakeTargetName left the source's directory");
        if (!error.empty())
            FuzzFail("MakeTargetName succeeded with an error text");
    } else if (!result.empty()
               || (error != "Missing full directory in source." && error != "Invalid target filename"
                   && error != "Bad mask or source file.")) {
        FuzzFail("MakeTargetName failed without its empty result and one of its texts");
    }

    (void)NameMatchesMask(first, pattern);

    (void)DosWildcardMatch(first, pattern);
    if (!DosWildcardMatch(first, "*") || !DosWildcardMatch(first, "*.*"))
        FuzzFail("* or *.* missed a name");
    if (first.find_first_of("*?") == std::string::npos
        && (!DosWildcardMatch(first, first) || !DosWildcardMatch(first, Upper(first))))
        FuzzFail("a name without wildcards missed itself");
    return 0;
}
