// The association table: which program opens a document of a given
// extension. Loaded from the profile when the main window is made, looked up
// by the launcher, replaced by the associations dialog, written back at exit
// (assocprofile.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "model/fileentry.h"
#include "platform/os2types.h"

// The longest extension an association holds: Linux names carry longer
// ones than three letters ("html", "jpeg", "tar.gz").
constexpr std::size_t MAX_EXTENSION = 15;

struct FILEASSOCIATION {
    // Without the first dot; matched whole against a file entry's extension,
    // without regard to ASCII case.
    char szExt[MAX_EXTENSION + 1] = "";
    char szDescription[128] = "";
    char szProgram[256] = "";      // a program with arguments, as an Exec line (launcher.h)
    LONG nKind = KIND_OTHER;       // stored and read back unchanged; nothing depends on it

    FILEASSOCIATION() = default;   // the blank record
    // A missing extension or program gives "", a missing description "N.A.".
    // Longer texts are cut to their fields.
    FILEASSOCIATION(const char* ext, const char* description, const char* program, LONG kind);
};

// <0, 0, >0 on the extensions, "a"-"z" folded to "A"-"Z", other bytes by value.
int CompareExtensions(const char* a, const char* b);
// Records order and compare by extension alone.
inline bool operator<(const FILEASSOCIATION& a, const FILEASSOCIATION& b)
{
    return CompareExtensions(a.szExt, b.szExt) < 0;
}
inline bool operator==(const FILEASSOCIATION& a, const FILEASSOCIATION& b)
{
    return CompareExtensions(a.szExt, b.szExt) == 0;
}

// A sorted array that owns its records. A record is inserted after every
// record that is not greater, so equal extensions keep their order of
// insertion; duplicates are not refused.
class AssociationTable {
public:
    AssociationTable() { records_.reserve(11); }
    AssociationTable(const AssociationTable&) = delete;
    AssociationTable& operator=(const AssociationTable&) = delete;

    // Takes ownership; an empty pointer is not inserted.
    void Add(std::unique_ptr<FILEASSOCIATION> record);
    void Add(const FILEASSOCIATION& record) { Add(std::make_unique<FILEASSOCIATION>(record)); }
    // Deletes every record.
    void Flush() { records_.clear(); }

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const FILEASSOCIATION* operator[](std::size_t i) const
    {
        return i < records_.size() ? records_[i].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<FILEASSOCIATION>> records_;
};

// The program's table, for the whole run.
extern AssociationTable Associations;

// The first record of Associations, in table order, whose extension equals
// `extension` without regard to ASCII case; nullptr when there is none.
const FILEASSOCIATION* FindAssociation(std::string_view extension);
