/*
 * Answers both questions through the DOS layer's directory comparisons and keeps no state.
 */
#include "fileops/safety.h"

#include "platform/filesys/dosfile.h"

std::string SourceDirectoryHoldingTarget(const std::string& os2Target, const std::string& sourceDir,
                                         const std::vector<std::string>& relDirs)
{
    for (const std::string& rel : relDirs) {
        // The search starts at 1 to pass the leading backslash: "\A" is tested, "\A\B" is skipped.
        if (rel.find('\\', 1) != std::string::npos)
            continue;  // below a selected directory: covered by it
        if (DosIsInsideDirectory(os2Target, sourceDir + rel))
            return sourceDir + rel;
    }
    return {};
}

bool IsSameDirectory(const std::string& os2A, const std::string& os2B)
{
    return DosSameDirectory(os2A, os2B);
}
