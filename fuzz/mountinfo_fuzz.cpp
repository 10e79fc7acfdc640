// The mount-table reader on any text: no fault, and the drive roots it
// gives are absolute directories other than "/", each once, in order,
// none of the kernel's own places.
#include <cstdint>
#include <string>

#include "fuzz/fuzzdrive.h"
#include "platform/filesys/filesys_p.h"

namespace {

bool Below(const std::string& path, const std::string& dir)
{
    return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string table(reinterpret_cast<const char*>(data), size);
    std::string mountPoint, device, fsType;
    if (filesys::ParseMountInfoLine(table.substr(0, table.find('\n')), &mountPoint, &device, &fsType)
        && (device.empty() || fsType.empty()))
        FuzzFail("a parsed line without device or type");

    // Whether a mount point is a directory decides nothing but its inclusion.
    auto isDirectory = [](const std::string& path) { return path.size() % 7 != 3; };
    const std::vector<std::string> roots = filesys::DriveRootsFromMountInfo(table, isDirectory);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const std::string& root = roots[i];
        if (root.empty() || root[0] != '/' || root == "/")
            FuzzFail("a drive root is not an absolute directory other than /");
        if (!isDirectory(root))
            FuzzFail("a drive root that is no directory");
        if (Below(root, "/proc") || Below(root, "/sys") || Below(root, "/dev"))
            FuzzFail("a drive root in the kernel's places");
        if (i > 0 && !(roots[i - 1] < root))
            FuzzFail("drive roots out of order or twice");
    }
    return 0;
}
