#include "model/fileentry.h"

#include <utility>

#include "model/textcompare.h"
#include "platform/filesys/dosfile.h"

// The size the layout of the record is chosen for (where a string takes 32
// bytes, as in libstdc++).
static_assert(sizeof(std::string) != 32 || sizeof(FILEENTRY) == 88);

namespace {

struct KINDRULE {
    const char* extension;
    std::int8_t kind;
    SHORT imageIndex;
};

// Tested in this order; the first match wins.
constexpr KINDRULE kKindRules[] = {
    {"EXE", KIND_EXE, 7},
    {"CMD", KIND_CMD, 8},
    {"BAT", KIND_BAT, 9},
    {"COM", KIND_COM, 10},
};

}  // namespace

FILEENTRY MakeFileEntry(FILEFINDBUF3 found, bool isDirectory)
{
    FILEENTRY entry;
    entry.size = found.cbFile;
    entry.attributes = found.attrFile;
    entry.lastWrite = found.tLastWrite;
    entry.name = std::move(found.achName);
    entry.isLink = found.fLink;

    const std::size_t dot = entry.name.find('.');
    if (dot != std::string::npos)
        entry.extension = entry.name.substr(dot + 1);

    if (isDirectory) {
        entry.kind = KIND_DIRECTORY;
        entry.imageIndex = 4;
        return entry;
    }
    entry.kind = KIND_OTHER;
    entry.imageIndex = 6;
    for (const KINDRULE& rule : kKindRules) {
        if (CompareNamesIgnoreCase(entry.extension, rule.extension) == 0) {
            entry.kind = rule.kind;
            entry.imageIndex = rule.imageIndex;
            break;
        }
    }
    return entry;
}
