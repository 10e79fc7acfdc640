// Program switches kept in the profile beside the associations, in its
// application "options": a key per switch, "1" while it is on. A switch
// that is off leaves no key, so a profile with no association and no
// switch on is still no file at all.
#pragma once

#include "platform/pm/pmwin.h"

constexpr const char* PROFILE_OPTIONS = "options";
constexpr const char* PROFILE_DELETETOTRASH = "DeleteToTrash";
// View, File Type Icons unchecked: the rows show the program's own images.
constexpr const char* PROFILE_OWNIMAGES = "OwnImages";

// Reads a switch from the profile LoadAssociations chose (OpenRunProfile):
// on when its key holds "1"; off when it is missing, holds anything else,
// or the profile can not be read.
bool LoadProfileSwitch(const char* key);

// Writes a switch into that profile, replacing the file as a whole (see
// platform/profile/prf.h). On failure the "Can't Save File" message, owned
// by hwndOwner, says so; returns whether it was saved.
bool SaveProfileSwitch(HWND hwndOwner, const char* key, bool on);
