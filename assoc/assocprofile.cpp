#include "assoc/assocprofile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "platform/filesys/dosfile.h"
#include "platform/profile/prftrust.h"

std::string szProfilePath = "DORVANT.INI";

namespace {

// The start directory's profile, held from the load to the save, and the
// szProfilePath it was chosen as; none for the user's own.
HPRFPLACE g_hPlace;
std::string g_szPlacePath;
PROFILETRUST g_trust;
// The profile could not be opened at the load: it is not replaced by a save
// of a table that stayed empty.
bool g_fLoadFailed = false;

constexpr const char* kProfileName = "DORVANT.INI";
constexpr const char* kProfileDirectory = "dorvant";
constexpr std::size_t kValueBuffer = 1024;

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

// Why a profile was refused, to end "... was ignored because".
std::string RefusalReason(PRFTRUST trust, const std::string& where)
{
    switch (trust) {
    case PRFTRUST_LINK: return "it is a symbolic link";
    case PRFTRUST_NOT_FILE: return "it is not a regular file";
    case PRFTRUST_UNREADABLE: return "it can not be read";
    case PRFTRUST_TOO_LARGE: return "it is larger than " + std::to_string(MAX_PROFILE_BYTES >> 20) + " MiB";
    case PRFTRUST_OTHER_OWNER: return "it belongs to another user";
    case PRFTRUST_FILE_WRITABLE: return "other users can write to it";
    case PRFTRUST_DIR_OTHER_OWNER: return "its directory belongs to another user";
    case PRFTRUST_DIR_WRITABLE: return "other users can write to its directory";
    case PRFTRUST_ABOVE_OTHER_OWNER: return "the directory '" + where + "' above it belongs to another user";
    case PRFTRUST_ABOVE_WRITABLE: return "other users can write to the directory '" + where + "' above it";
    case PRFTRUST_ABOVE_UNSEEN: return "the directory '" + where + "' above it can not be looked at";
    default: return {};
    }
}

void ShowIgnored(HWND hwndOwner, const std::string& linuxPath, const std::string& reason, const std::string& instead)
{
    std::string text = "The profile '" + linuxPath + "' was ignored because " + reason + ".";
    if (!instead.empty())
        text += "  Associations are kept in '" + instead + "' instead.";
    WinMessageBox(HWND_DESKTOP, hwndOwner, text, "Profile Ignored", 0, MB_OK | MB_ICONEXCLAMATION);
}

// Opens the user's own profile. One that cannot be opened starts the table
// empty, in silence as it always did, but one too large to read is named:
// its associations are not lost, only not used.
HINI OpenUserProfile(HWND hwndOwner, const std::string& user)
{
    PRFTRUST why = PRFTRUST_OWN;
    HINI hini = user.empty() ? nullptr : OpenProfile(user, &why);
    g_fLoadFailed = hini == nullptr;
    if (!hini && why == PRFTRUST_TOO_LARGE)
        ShowIgnored(hwndOwner, user, RefusalReason(why, {}), {});
    return hini;
}

// The numbers n of the keys Type<n> of the application, ascending: "Type"
// and a decimal number without leading zeros that fits an int. Other keys
// are no associations and are left alone.
std::vector<int> AssociationNumbers(HINI hini)
{
    std::vector<int> numbers;
    ULONG size = 0;
    if (!PrfQueryProfileSize(hini, PROFILE_APPLICATION, nullptr, &size))
        return numbers;
    std::vector<char> list(size);
    ULONG got = PrfQueryProfileString(hini, PROFILE_APPLICATION, nullptr, "", list.data(), size);
    for (std::size_t pos = 0; pos < got && list[pos];) {
        const std::string key = list.data() + pos;
        pos += key.size() + 1;
        if (key.size() < 5 || key.size() > 14 || key.compare(0, 4, "Type") != 0 || key[4] < '1' || key[4] > '9')
            continue;
        long long n = 0;
        bool digits = true;
        for (std::size_t i = 4; i < key.size() && digits; ++i) {
            digits = key[i] >= '0' && key[i] <= '9';
            n = n * 10 + (key[i] - '0');
        }
        if (digits && n <= INT_MAX)
            numbers.push_back(static_cast<int>(n));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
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

std::string UserProfilePath()
{
    return PrfQueryUserProfile(kProfileDirectory, kProfileName);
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
    // A value longer than the buffer would be read cut, and a cut program
    // field starts another program.
    ULONG size = 0;
    if (!PrfQueryProfileSize(hini, application, key.c_str(), &size) || size > kValueBuffer)
        return false;
    char buffer[kValueBuffer];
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

namespace {

// Inserts the records of the profile into Associations; the number loaded.
int LoadRecords(HWND hwndOwner, HINI hini)
{
    // Sorted first, stably, so that each one goes to the end of the table:
    // inserted one by one in key order, 100,000 records would move the
    // table's pointers some 10^10 times.
    std::vector<std::unique_ptr<FILEASSOCIATION>> records;
    for (int n : AssociationNumbers(hini)) {
        std::unique_ptr<FILEASSOCIATION> record(new (std::nothrow) FILEASSOCIATION(nullptr, nullptr, nullptr, KIND_OTHER));
        if (!record) {
            WinMessageBox(HWND_DESKTOP, hwndOwner, "Can't load file associations.", "Not Enough Memory", 0,
                          MB_OK | MB_ICONHAND);
            break;
        }
        if (LoadAssociation(*record, hini, PROFILE_APPLICATION, n))
            records.push_back(std::move(record));
    }
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return *a < *b; });
    for (auto& record : records)
        Associations.Add(std::move(record));
    return int(records.size());
}

int LoadUserProfile(HWND hwndOwner)
{
    const std::string user = UserProfilePath();
    szProfilePath = user;
    g_hPlace.reset();
    HINI hini = OpenUserProfile(hwndOwner, user);
    if (!hini)
        return 0;
    const int loaded = LoadRecords(hwndOwner, hini);
    PrfDiscardProfile(hini);
    return loaded;
}

}  // namespace

int LoadAssociations(HWND hwndOwner)
{
    g_hPlace.reset();
    g_trust = PROFILETRUST();
    g_fLoadFailed = false;
    const std::string atStart = ProfilePathAtStart();
    const std::string user = UserProfilePath();
    PRFFOUND found = FindStartProfile(atStart);
    if (found.trust != PRFTRUST_OWN) {
        if (found.trust != PRFTRUST_MISSING)
            ShowIgnored(hwndOwner, found.linuxPath, RefusalReason(found.trust, found.where), user);
        return LoadUserProfile(hwndOwner);
    }
    szProfilePath = atStart;
    g_hPlace = found.place;
    g_szPlacePath = atStart;
    const int loaded = LoadRecords(hwndOwner, found.hini);
    // Started in the user's own profile directory, the profile found is the
    // user's own.
    if (!ProfilePlaceHolds(g_hPlace, user))
        g_trust = JudgeFoundProfile(found.linuxPath, ProfileDigest(found.hini), loaded > 0);
    PrfDiscardProfile(found.hini);
    return loaded;
}

HINI OpenRunProfile()
{
    return g_hPlace && szProfilePath == g_szPlacePath ? OpenProfileAt(g_hPlace, nullptr)
                                                      : PrfOpenProfile(nullptr, szProfilePath);
}

void ConfirmProfileAssociations(HWND hwndOwner)
{
    if (!MustAskTrust(g_trust))
        return;
    const std::string text = "The profile '" + g_trust.linuxPath + "' "
        + (g_trust.fChanged ? "in the directory Dorvant was started from has changed since its associations were "
                              "allowed."
                            : "was found in the directory Dorvant was started from.")
        + "  Its associations start programs when files are opened.  Use its associations?";
    const bool yes = WinMessageBox(HWND_DESKTOP, hwndOwner, text, "Start Directory Profile", 0,
                                   MB_YESNO | MB_ICONQUESTION)
        == MBID_YES;
    AnswerTrust(&g_trust, yes);
    if (yes)
        return;
    Associations.Flush();
    LoadUserProfile(hwndOwner);
}

bool SaveAssociations(HWND hwndOwner)
{
    // All records go into one new profile that replaces the old file only when
    // complete: deleting the file first and writing record by record would
    // lose every record after a failure part-way.
    if (g_fLoadFailed && Associations.empty())
        return true;
    HINI hini = OpenRunProfile();
    bool ok = hini != nullptr;
    // Keys that load are the table's own and are rewritten; those that do not
    // keep their numbers, which the records step around.
    std::set<int> kept, loadable;
    if (ok) {
        for (int n : AssociationNumbers(hini)) {
            FILEASSOCIATION probe;
            (LoadAssociation(probe, hini, PROFILE_APPLICATION, n) ? loadable : kept).insert(n);
        }
    }
    int n = 0;
    for (std::size_t i = 0; ok && i < Associations.size(); ++i) {
        const FILEASSOCIATION* record = Associations[i];
        while (kept.count(++n)) {
        }
        ok = record && SaveAssociation(*record, hini, PROFILE_APPLICATION, n);
        loadable.erase(n);
    }
    for (auto it = loadable.begin(); ok && it != loadable.end(); ++it)
        ok = PrfWriteProfileString(hini, PROFILE_APPLICATION, ("Type" + std::to_string(*it)).c_str(), nullptr);
    std::string digest;
    if (hini)
        ok = ok ? CloseProfile(hini, &digest) : (PrfDiscardProfile(hini), false);
    if (ok && g_hPlace && szProfilePath == g_szPlacePath)
        NoteProfileSaved(&g_trust, digest);
    if (!ok) {
        WinMessageBox(HWND_DESKTOP, hwndOwner, "Can't save file types to .INI file.  Associations may be lost.",
                      "Can't Save File", 0, MB_OK | MB_ICONHAND);
    }
    // The table the profile gave is gone: nothing of it is asked about any more.
    Associations.Flush();
    g_trust = PROFILETRUST();
    return ok;
}
