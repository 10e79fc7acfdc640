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

// Where the profile lives, fixed by LoadAssociations: the start directory's
// profile (an OS/2 path) or the user's (a Linux path). It changes afterwards
// only when the user refuses the start directory's profile
// (ConfirmProfileAssociations).
extern std::string szProfilePath;

// The profile path for the current drive and directory: "C:\TOOLS\DORVANT.INI",
// "C:\\DORVANT.INI" in a root directory, the bare "DORVANT.INI" when the
// current drive or directory cannot be queried.
std::string ProfilePathAtStart();

// The user's profile, $XDG_CONFIG_HOME/dorvant/DORVANT.INI or
// ~/.config/dorvant/DORVANT.INI; empty when no home directory is known.
std::string UserProfilePath();

// Opens the profile of this run as LoadAssociations chose it: the start
// directory's through the directory held since (never by its path again),
// else the file szProfilePath names. nullptr when it can not be read.
HINI OpenRunProfile();

// Fills `record` from one profile value: fields separated by commas, a run of
// commas counting as one separator and leading ones skipped; extension,
// description and program are required, the kind is read as a decimal
// number when given (no digits give 0) and is 6 when not, further fields are
// ignored. False for fewer than three fields, and for an extension of more
// than MAX_EXTENSION bytes or a program of more than 255: cutting those would
// match other files or start another program. A longer description is cut
// to 127 bytes.
bool ParseAssociation(const char* text, FILEASSOCIATION* record);

// Reads key "Type"+n of `application` into `record` (first reset to blank).
// False when the key is missing or its value can not be held: empty,
// incomplete, a field too long, or longer than the 1023 characters read.
bool LoadAssociation(FILEASSOCIATION& record, HINI hini, const char* application, int n);
// Writes `record` as key "Type"+n; the result of the write.
bool SaveAssociation(const FILEASSOCIATION& record, HINI hini, const char* application, int n);

// Fixes szProfilePath and inserts the records of every key Type<n> into
// Associations, in the order of n. A key that can not be loaded is skipped
// and the later ones still load. Returns the number of records loaded.
//
// A DORVANT.INI standing in the start directory (the process's working
// directory) is used as it always was, but only when no other user can have
// put it there or changed it (prf.h, found profiles): its associations start
// programs, and its save replaces the file. The directory is held from here
// to the save, so the profile read is the profile judged and the save goes
// beside it, whatever is renamed meanwhile. Otherwise the user's profile is
// used, and a start-directory file that was refused is named, with the
// reason, in one message box owned by hwndOwner; so is a profile larger than
// MAX_PROFILE_BYTES. Nothing here creates a profile in the start directory.
int LoadAssociations(HWND hwndOwner);

// Before an association starts a program: a profile found in the start
// directory whose content the user has not allowed yet is asked about, once
// for each content (platform/profile/prftrust.h), in a box owned by
// hwndOwner. Yes keeps the answer; No puts the user's own profile in its
// place for the rest of the run: the table is loaded from there, and saved
// there at the exit. The caller looks the association up afterwards.
void ConfirmProfileAssociations(HWND hwndOwner);

// Writes Associations from Type1 in table order as one whole: either the new
// profile replaces the old one, or, on any failure, the old file stays as it
// was and the "Can't Save File" message is shown. The profile is changed,
// not rebuilt: a Type<n> key that can not be loaded keeps its value and its
// number (the records take the numbers free around it), and every other line
// a person wrote stays; keys of records no longer in the table go. A profile
// left empty is removed. A profile that could not be opened at the load is
// left alone while the table is empty. Empties Associations in any case,
// which ends the question of ConfirmProfileAssociations. Returns true when
// saved.
bool SaveAssociations(HWND hwndOwner);
