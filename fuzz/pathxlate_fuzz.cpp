// Path resolution: whatever OS/2 path is typed or read, its Linux path lies
// inside the directory of its drive (".." never climbs above a drive's
// root), with no "." or ".." left in it.
#include <cstdint>
#include <unistd.h>

#include <string>

#include "fuzz/fuzzdrive.h"
#include "platform/filesys/dosfile.h"
#include "platform/filesys/filesys_p.h"
#include "platform/filesys/typedpath.h"

namespace {

bool Inside(const std::string& path, const std::string& root)
{
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0
                            && path[root.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDrive drive({"c/A/B", "c/Data/Sub", "c/data2", "d/E"});
    static bool once = [] {
        // A link to the machine's root inside C:, and D: beside it.
        (void)::symlink("/", drive.path("c/A/up").c_str());
        if (!DrvSetMap("C=" + drive.path("c") + ";D=" + drive.path("d")) || DosSetCurrentDir("C:\\A\\B") != NO_ERROR)
            FuzzFail("cannot map the drives");
        return true;
    }();
    (void)once;

    const std::string os2(reinterpret_cast<const char*>(data), size);
    filesys::OS2PATH parsed;
    if (filesys::ParseOs2Path(os2, &parsed) == NO_ERROR) {
        if (parsed.drive < 'A' || parsed.drive > 'Z')
            FuzzFail("a parsed path has no drive letter");
        for (const std::string& c : parsed.components) {
            if (c.empty() || c == "." || c == ".." || c.find_first_of("\\/") != std::string::npos)
                FuzzFail("a parsed component is empty, a dot name or holds a separator");
        }
    }

    // The same text typed into a path field: a Linux form lands on a drive
    // or is refused whole; case variants are names of one drive.
    std::string typed;
    if (TypedPathToOs2(os2, &typed) == NO_ERROR) {
        if (IsLinuxPathText(os2) && (typed.size() < 2 || typed[1] != ':'))
            FuzzFail("a Linux path was placed on no drive");
    } else if (typed != os2) {
        FuzzFail("a refused typed path was changed");
    }
    for (const std::string& variant : CaseVariantsOf(os2)) {
        if (variant.size() < 3 || variant[1] != ':' || variant[2] != '\\')
            FuzzFail("a case variant is no full drive path");
    }

    std::string linuxPath;
    if (DosToLinuxPath(os2, &linuxPath) != NO_ERROR) {
        if (!linuxPath.empty())
            FuzzFail("a failed translation left a path");
        return 0;
    }
    const std::string c = drive.path("c"), d = drive.path("d");
    if (!Inside(linuxPath, c) && !Inside(linuxPath, d))
        FuzzFail("a path translated outside the directories of the drives");
    const std::string rest = linuxPath.substr(Inside(linuxPath, c) ? c.size() : d.size());
    if (rest.find("/./") != std::string::npos || rest.find("/../") != std::string::npos || rest.find("//") != std::string::npos
        || (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "/.") == 0)
        || (rest.size() >= 3 && rest.compare(rest.size() - 3, 3, "/..") == 0))
        FuzzFail("a translated path holds a dot component or an empty one");
    return 0;
}
