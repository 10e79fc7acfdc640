// The profile services, over a text INI file.
//
// A profile maps (application, key) to a text value. On disk it is
//
//     [filetypes]
//     Type1=TXT,Text,E.EXE,6
//
// one "[application]" line followed by its "key=value" lines. Values are
// stored exactly as given, without quoting; the key and the application
// name have surrounding blanks and tabs removed when read.
//
// People edit these files by hand, so every line that is no key of an
// application (comments, blank lines, lines before the first application,
// lines the services do not understand, a second value of a key) is kept
// where it stands and written back as it was; only the keys written or
// deleted change.
//
// An open profile holds the whole file in memory. Writes change only that
// copy; PrfCloseProfile puts a changed profile on disk as a whole new file
// beside the old one and renames it into place once it is complete, so a
// failure part-way leaves the old file whole. A profile left with nothing
// but blank lines is removed instead of being written.
#pragma once

#include <string>

#include "platform/os2types.h"

// The caller's anchor block, as the window services declare it; profiles
// do not need one here.
using HAB = void*;
using PCSZ = const char*;

struct PRFPROFILE;
using HINI = PRFPROFILE*;

// Opens the profile at an OS/2 path ("C:\TOOLS\DORVANT.INI"), or at a Linux
// path for a text without a drive: the user's own profile
// (PrfQueryUserProfile) need not lie on any drive. A file that does not exist
// yet opens as an empty profile (it is created when something is written;
// for an absolute Linux path the directories missing on its way are made
// then, readable by the user alone). Returns nullptr when the path cannot be
// translated or the file exists but cannot be read.
HINI PrfOpenProfile(HAB hab, const std::string& pszFileName);

// Copies the value of pszKey under pszApp, or pszDefault when there is none,
// into pBuffer, cut to cchBufferMax - 1 bytes and NUL-terminated. Returns the
// number of bytes copied including the terminator; 0 when there is neither a
// value nor a default, or the buffer is empty. A value is seen up to its
// first NUL byte. With a null pszKey the buffer receives the key names of
// the application in file order, each followed by a NUL, and one NUL more
// (cut in the same way).
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, char* pBuffer,
                            ULONG cchBufferMax);

// The size in bytes that PrfQueryProfileString needs for the value of
// pszKey, or with a null pszKey for the list of key names, terminators
// included. FALSE when there is no such key or application.
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, ULONG* pulReqLen);

// Sets the value of pszKey under pszApp, in place where the key stands, else
// after the application's last key. A null pszData deletes the key, with any
// second value written under it (and the application with its last key,
// unless lines such as comments stand in it); a null pszKey deletes the
// whole application. Refuses (FALSE) what the file
// cannot hold: an empty or bracketed application name, an empty key, a key
// with "=" or leading "[", and line breaks anywhere.
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);

// Writes a changed profile to disk (see above) and frees the handle. FALSE
// when the new file could not be written or renamed into place, or the
// emptied profile could not be removed; the file on disk is then as it was.
BOOL PrfCloseProfile(HINI hini);

// Frees the handle and forgets its changes: the file on disk stays as it
// was. A caller that writes several keys as one whole uses it when one of
// them fails, so that no part of the whole reaches the file.
BOOL PrfDiscardProfile(HINI hini);

// ---------------------------------------------------------------- locations

// Where the user's own profile of a program lives on this desktop:
// $XDG_CONFIG_HOME/<szDirectory>/<szFile>, else ~/.config/<szDirectory>/<szFile>
// (a relative XDG_CONFIG_HOME is ignored, as the desktop's rules say). A Linux
// path; empty when no home directory is known.
std::string PrfQueryUserProfile(const std::string& szDirectory, const std::string& szFile);

// Whether a profile that the program finds, rather than keeps for its user,
// may be used. Its values may name programs that the program starts, and
// its save replaces the file, so only a file that no other user can have
// put there or changed is trusted, as ssh trusts its own files.
enum PRFTRUST {
    PRFTRUST_OWN,              // a regular file of the user in a directory only the user (or root) may change
    PRFTRUST_MISSING,          // nothing of that name, or the path cannot be translated
    PRFTRUST_LINK,             // a symbolic link: a save would write wherever it points
    PRFTRUST_NOT_FILE,         // a directory, device, FIFO or socket
    PRFTRUST_OTHER_OWNER,      // the file belongs to another user
    PRFTRUST_FILE_WRITABLE,    // its group or every user may write the file
    PRFTRUST_DIR_OTHER_OWNER,  // the directory belongs to another user
    PRFTRUST_DIR_WRITABLE,     // its group or every user may write the directory (as /tmp)
};
// Takes the path as PrfOpenProfile does; *pLinuxPath receives the Linux path
// looked at (empty when it cannot be translated).
PRFTRUST PrfQueryProfileTrust(const std::string& pszFileName, std::string* pLinuxPath);
