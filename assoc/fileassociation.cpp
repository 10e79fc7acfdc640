/*
 * Holds the global association table, kept in order as records are added, and the extension
 * comparison that ignores ASCII case. The dialog and the profile code fill the table through Add,
 * and FindAssociation searches it from the front.
 */
#include "assoc/fileassociation.h"

#include <algorithm>
#include <cstring>

AssociationTable Associations;

namespace {

template <std::size_t N>
void CopyField(char (&field)[N], const char* text)
{
    std::size_t n = std::min(std::strlen(text), N - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

unsigned char Fold(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Compares as unsigned bytes, so those above 127 sort after ASCII. If one text begins the other,
// the shorter comes first: "htm" against "HTML" gives -1.
int CompareFolded(std::string_view a, std::string_view b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = Fold(static_cast<unsigned char>(a[i]));
        unsigned char cb = Fold(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

// A null description becomes "N.A.", while an empty one stays empty. Texts too long for their
// field are cut without notice.
FILEASSOCIATION::FILEASSOCIATION(const char* ext, const char* description, const char* program, LONG kind)
    : nKind(kind)
{
    CopyField(szExt, ext ? ext : "");
    CopyField(szDescription, description ? description : "N.A.");
    CopyField(szProgram, program ? program : "");
}

int CompareExtensions(const char* a, const char* b)
{
    return CompareFolded(a, b);
}

void AssociationTable::Add(std::unique_ptr<FILEASSOCIATION> record)
{
    if (!record)
        return;
    // Finds the place after any equal records, so equals keep the order in which they were added.
    auto at = std::upper_bound(records_.begin(), records_.end(), record,
                               [](const auto& a, const auto& b) { return *a < *b; });
    records_.insert(at, std::move(record));
}

const FILEASSOCIATION* FindAssociation(std::string_view extension)
{
    for (std::size_t i = 0; i < Associations.size(); ++i) {
        const FILEASSOCIATION* record = Associations[i];
        if (CompareFolded(record->szExt, extension) == 0)
            return record;
    }
    return nullptr;
}
