#include "assoc/profileswitch.h"

#include <cstring>

#include "assoc/assocprofile.h"
#include "platform/profile/prf.h"

bool LoadProfileSwitch(const char* key)
{
    HINI hini = OpenRunProfile();
    if (!hini)
        return false;
    char value[8] = {};
    PrfQueryProfileString(hini, PROFILE_OPTIONS, key, "", value, sizeof value);
    PrfDiscardProfile(hini);
    return std::strcmp(value, "1") == 0;
}

bool SaveProfileSwitch(HWND hwndOwner, const char* key, bool on)
{
    HINI hini = OpenRunProfile();
    // An off switch keeps nothing: where the profile can not be read there
    // is nothing of it to remove, and where it holds no key nothing changes,
    // so it never makes a profile file either.
    if (!hini && !on)
        return true;
    bool ok = hini && PrfWriteProfileString(hini, PROFILE_OPTIONS, key, on ? "1" : nullptr);
    if (hini)
        ok = ok ? PrfCloseProfile(hini) : (PrfDiscardProfile(hini), false);
    if (!ok) {
        WinMessageBox(HWND_DESKTOP, hwndOwner, "Can't save options to .INI file.", "Can't Save File", 0,
                      MB_OK | MB_ICONHAND);
    }
    return ok;
}
