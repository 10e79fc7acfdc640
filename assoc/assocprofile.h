// The association table in the profile "DORVANT.INI": application
// "filetypes", keys Type1, Type2, ... holding "ext,description,program,kind".
//
// The main window calls LoadAssociations when it is constructed and
// SaveAssociations when it is destroyed; nothing reaches the profile in
// between.
#pragma once

#include <string>

#include "assoc/fileassociation.h"
#include "platform/pm/pmwin.h"
#include "platform/profile/prf.h"

constexpr const char* PROFILE_APPLICATION = "filetypes";

// Where the profile lives: the directory current when the program started,
// fixed by LoadAssociations and never changed afterwards.
extern std::string szProfilePath;

// The profile path for the current drive and directory: "C:\TOOLS\DORVANT.INI",
// "C:\\DORVANT.INI" in a root directory, the bare "DORVANT.INI" when the
// current drive or directory cannot be queried.
std::string ProfilePathAtStart();

// Fills `record` from one profile value: fields separated by commas, a run of
// commas counting as one separator and leading ones skipped; extension,
// description and program are required, the kind is read as a decimal
// number when given (no digits give 0) and is 6 when not, further fields are
// ignored. False for fewer than three fields, and for an extension of more
// than 3 bytes or a program of more than 255: cutting those would match other
// files or start another program. A longer description is cut to 127 bytes.
bool ParseAssociation(const char* text, FILEASSOCIATION* record);

// Reads key "Type"+n of `application` into `record` (first reset to blank).
// False when the key is missing, empty or incomplete.
bool LoadAssociation(FILEASSOCIATION& record, HINI hini, const char* application, int n);
// Writes `record` as key "Type"+n; the result of the write.
bool SaveAssociation(const FILEASSOCIATION& record, HINI hini, const char* application, int n);

// Fixes szProfilePath and inserts the records of Type1, Type2, ... into
// Associations, stopping at the first key that is missing or incomplete.
// Returns the number of records loaded.
int LoadAssociations(HWND hwndOwner);

// Writes Associations densely from Type1 in table order as one whole: either
// the new profile replaces the old one, or, on any failure, the old file stays
// as it was and the "Can't Save File" message is shown. An empty table leaves
// no profile. Empties Associations in any case. Returns true when saved.
bool SaveAssociations(HWND hwndOwner);
