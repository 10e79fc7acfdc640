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
// An open profile holds the whole file in memory. Writes change only that
// copy; PrfCloseProfile puts a changed profile on disk as a whole new file
// beside the old one and renames it into place once it is complete, so a
// failure part-way leaves the old file whole. A profile left without any
// application is removed instead of being written empty.
#pragma once

#include <string>

#include "platform/os2types.h"

// The caller's anchor block, as the window services declare it; profiles
// do not need one here.
using HAB = void*;
using PCSZ = const char*;

struct PRFPROFILE;
using HINI = PRFPROFILE*;

// Opens the profile at an OS/2 path ("C:\TOOLS\DORVANT.INI"); a path without
// a drive is relative to the process's working directory. A file that does
// not exist yet opens as an empty profile (it is created when something is
// written). Returns nullptr when the path cannot be translated or the file
// exists but cannot be read.
HINI PrfOpenProfile(HAB hab, const std::string& pszFileName);

// Copies the value of pszKey under pszApp, or pszDefault when there is none,
// into pBuffer, cut to cchBufferMax - 1 bytes and NUL-terminated. Returns the
// number of bytes copied including the terminator; 0 when there is neither a
// value nor a default, or the buffer is empty. A value is seen up to its
// first NUL byte.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, char* pBuffer,
                            ULONG cchBufferMax);

// Sets the value of pszKey under pszApp. A null pszData deletes the key; a
// null pszKey deletes the whole application. Refuses (FALSE) what the file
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
