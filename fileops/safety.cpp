#include "fileops/safety.h"

#include <filesystem>
#include <system_error>

#include "platform/filesys/dosfile.h"

namespace fs = std::filesystem;

namespace {

// The Linux path behind an OS/2 path whose last levels may not exist yet:
// the missing levels are dropped, since only existing directories can be
// the source of an operation.
std::string ExistingLinuxAncestor(std::string os2Path)
{
    while (!os2Path.empty()) {
        std::string linuxPath;
        std::error_code ec;
        if (DosToLinuxPath(os2Path, &linuxPath) == NO_ERROR && fs::exists(fs::symlink_status(linuxPath, ec)))
            return linuxPath;
        const std::size_t slash = os2Path.rfind('\\');
        if (slash == std::string::npos)
            return {};
        // "C:\A" goes on with "C:", the drive itself.
        os2Path.resize(slash);
    }
    return {};
}

}  // namespace

bool IsSameOrInsideDirectory(const std::string& linuxPath, const std::string& linuxDir)
{
    std::error_code ec;
    if (!fs::is_directory(linuxDir, ec))
        return false;
    // canonical resolves every link on the way, so walking its parents
    // meets the source directory wherever the typed path went through.
    fs::path p = fs::weakly_canonical(linuxPath, ec);
    if (ec)
        return false;
    while (true) {
        std::error_code eq;
        if (fs::exists(p, eq) && fs::equivalent(p, linuxDir, eq))
            return true;
        if (!p.has_relative_path())
            return false;
        p = p.parent_path();
    }
}

std::string SourceDirectoryHoldingTarget(const std::string& os2Target, const std::string& sourceDir,
                                         const std::vector<std::string>& relDirs)
{
    const std::string target = ExistingLinuxAncestor(os2Target);
    if (target.empty())
        return {};
    for (const std::string& rel : relDirs) {
        if (rel.find('\\', 1) != std::string::npos)
            continue;  // below a selected directory: covered by it
        std::string linuxDir;
        if (DosToLinuxPath(sourceDir + rel, &linuxDir) != NO_ERROR)
            continue;
        if (IsSameOrInsideDirectory(target, linuxDir))
            return sourceDir + rel;
    }
    return {};
}

bool IsSameDirectory(const std::string& os2A, const std::string& os2B)
{
    std::string a;
    std::string b;
    if (DosToLinuxPath(os2A, &a) != NO_ERROR || DosToLinuxPath(os2B, &b) != NO_ERROR)
        return false;
    std::error_code ec;
    return fs::is_directory(a, ec) && fs::is_directory(b, ec) && fs::equivalent(a, b, ec);
}
