#include "assoc/assocprofile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "platform/filesys/dosfile.h"

std::string szProfilePath = "DORVANT.INI";

namespace {

constexpr const char* kProfileName = "DORVANT.INI";

// The standard text-to-long conversion of the 32-bit platform: blanks
// skipped, optional sign, digits up to the first other byte, clamped to the
// range of a 32-bit number.
LONG TextToLong(const char* s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    bool negative = *s == '-';
    if (*s == '+' || *s == '-')
        ++s;
    long long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        value = value * 10 + (*s - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<LONG>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<LONG>(value);
}

}  // namespace

std::string ProfilePathAtStart()
{
    ULONG disk = 0, logical = 0;
    std::string dir;
    if (DosQueryCurrentDisk(&disk, &logical) != NO_ERROR || disk < 1 || disk > 26
        || DosQueryCurrentDir(disk, &dir) != NO_ERROR)
        return kProfileName;
    return std::string(1, static_cast<char>(disk + 64)) + ":\\" + dir + "\\" + kProfileName;
}

bool ParseAssociation(const char* text, FILEASSOCIATION* record)
{
    // Up to four tokens; commas only separate, so no token is ever empty.
    const char* tokens[4] = {};
    std::size_t lengths[4] = {};
    int count = 0;
    const char* p = text;
    while (count < 4) {
        while (*p == ',')
            ++p;
        if (!*p)
            break;
        tokens[count] = p;
        while (*p && *p != ',')
            ++p;
        lengths[count] = static_cast<std::size_t>(p - tokens[count]);
        ++count;
    }
    if (count < 3)
        return false;
    if (lengths[0] >= sizeof record->szExt || lengths[2] >= sizeof record->szProgram)
        return false;
    std::memcpy(record->szExt, tokens[0], lengths[0]);
    record->szExt[lengths[0]] = '\0';
    std::size_t n = std::min(lengths[1], sizeof record->szDescription - 1);
    std::memcpy(record->szDescription, tokens[1], n);
    record->szDescription[n] = '\0';
    std::memcpy(record->szProgram, tokens[2], lengths[2]);
    record->szProgram[lengths[2]] = '\0';
    record->nKind = count == 4 ? TextToLong(tokens[3]) : KIND_OTHER;
    return true;
}

bool LoadAssociation(FILEASSOCIATION& record, HINI hini, const char* application, int n)
{
    record = FILEASSOCIATION();
    const std::string key = "Type" + std::to_string(n);
    char buffer[1024];
    if (PrfQueryProfileString(hini, application, key.c_str(), "", buffer, sizeof buffer) == 0 || !buffer[0])
        return false;
    return ParseAssociation(buffer, &record);
}

bool SaveAssociation(const FILEASSOCIATION& record, HINI hini, const char* application, int n)
{
    const std::string key = "Type" + std::to_string(n);
    const std::string value = std::string(record.szExt) + "," + record.szDescription + "," + record.szProgram
        + "," + std::to_string(record.nKind);
    return PrfWriteProfileString(hini, application, key.c_str(), value.c_str());
}

int LoadAssociations(HWND hwndOwner)
{
    szProfilePath = ProfilePathAtStart();
    HINI hini = PrfOpenProfile(nullptr, szProfilePath);
    if (!hini)
        return 0;
    int loaded = 0;
    for (int n = 1; n < INT_MAX; ++n) {
        std::unique_ptr<FILEASSOCIATION> record(new (std::nothrow) FILEASSOCIATION(nullptr, nullptr, nullptr, KIND_OTHER));
        if (!record) {
            WinMessageBox(HWND_DESKTOP, hwndOwner, "Can't load file associations.", "Not Enough Memory", 0,
                          MB_OK | MB_ICONHAND);
            break;
        }
        if (!LoadAssociation(*record, hini, PROFILE_APPLICATION, n))
            break;
        Associations.Add(std::move(record));
        ++loaded;
    }
    PrfCloseProfile(hini);
    return loaded;
}

bool SaveAssociations(HWND hwndOwner)
{
    // All records go into one new profile that replaces the old file only when
    // complete: deleting the file first and writing record by record would
    // lose every record after a failure part-way.
    HINI hini = PrfOpenProfile(nullptr, szProfilePath);
    bool ok = hini && PrfWriteProfileString(hini, PROFILE_APPLICATION, nullptr, nullptr);
    for (std::size_t i = 0; ok && i < Associations.size(); ++i) {
        const FILEASSOCIATION* record = Associations[i];
        ok = record && SaveAssociation(*record, hini, PROFILE_APPLICATION, static_cast<int>(i + 1));
    }
    if (hini)
        ok = ok ? PrfCloseProfile(hini) : (PrfDiscardProfile(hini), false);
    if (!ok) {
        WinMessageBox(HWND_DESKTOP, hwndOwner, "Can't save file types to .INI file.  Associations may be lost.",
                      "Can't Save File", 0, MB_OK | MB_ICONHAND);
    }
    Associations.Flush();
    return ok;
}
