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
// An open profile holds the whole file in memory, at most MAX_PROFILE_BYTES
// of it: a profile may come from anywhere (an archive can carry a sparse
// file of gigabytes), and reading one whole would end the program. Reading
// and every change take time in proportion to the file, not to its square.
// Writes change only that copy; PrfCloseProfile puts a changed profile on
// disk as a whole new file beside the old one (the safe-new-file routine of
// the file services) and renames it into place once it is complete, so a
// failure part-way, even a killed process, leaves the old file whole. A
// profile left with nothing but blank lines is removed instead of being
// written. The directory of the profile is opened when the profile is, and
// the save goes there through that descriptor; a symbolic link standing in
// the profile's place at the save is refused, never followed or replaced.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/os2types.h"

// The caller's anchor block, as the window services declare it; profiles
// do not need one here.
using HAB = void*;
using PCSZ = const char*;

struct PRFPROFILE;
using HINI = PRFPROFILE*;

// The largest profile read. Larger ones are refused, never read in part.
constexpr std::size_t MAX_PROFILE_BYTES = std::size_t(4) << 20;

// Opens the profile at an OS/2 path ("C:\TOOLS\DORVANT.INI"), or at a Linux
// path for a text without a drive: the user's own profile
// (PrfQueryUserProfile) need not lie on any drive. A symbolic link at that
// path is followed once, here: the profile is its target. A file that does
// not exist yet opens as an empty profile (it is created when something is
// written; for an absolute Linux path the directories missing on its way
// are made then, readable by the user alone). Returns nullptr when the path
// cannot be translated, or the file exists but cannot be read, is no
// regular file, or is larger than MAX_PROFILE_BYTES.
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
// A read-only file is neither replaced nor removed.
BOOL PrfCloseProfile(HINI hini);

// Frees the handle and forgets its changes: the file on disk stays as it
// was. A caller that writes several keys as one whole uses it when one of
// them fails, so that no part of the whole reaches the file.
BOOL PrfDiscardProfile(HINI hini);

// ---------------------------------------------------------------- beyond the services

// Why a profile cannot be used, or that it can (PRFTRUST_OWN).
enum PRFTRUST {
    PRFTRUST_OWN,                // usable (a found one: the user's file, in directories only the user or root may change)
    PRFTRUST_MISSING,            // nothing of that name, or the path cannot be translated
    PRFTRUST_LINK,               // a symbolic link: a save would write wherever it points
    PRFTRUST_NOT_FILE,           // a directory, device, FIFO or socket
    PRFTRUST_UNREADABLE,         // it exists but cannot be read
    PRFTRUST_TOO_LARGE,          // larger than MAX_PROFILE_BYTES
    PRFTRUST_OTHER_OWNER,        // the file belongs to another user
    PRFTRUST_FILE_WRITABLE,      // its group or every user may write the file
    PRFTRUST_DIR_OTHER_OWNER,    // the directory belongs to another user
    PRFTRUST_DIR_WRITABLE,       // its group or every user may write the directory (as /tmp)
    PRFTRUST_ABOVE_OTHER_OWNER,  // a directory above it belongs to another user
    PRFTRUST_ABOVE_WRITABLE,     // a directory above it may be written by its group or every user
    PRFTRUST_ABOVE_UNSEEN,       // a directory above it cannot be looked at
};

// PrfOpenProfile that tells why it returns nullptr (*pWhy, when given).
HINI OpenProfile(const std::string& pszFileName, PRFTRUST* pWhy);

// PrfCloseProfile that also tells the SHA-256 (hex) of the file as it
// stands afterwards: as read when nothing changed, as written when it did,
// empty when there is no file.
BOOL CloseProfile(HINI hini, std::string* pDigest);

// The SHA-256 (hex) of the bytes the profile was read from; empty when the
// file did not exist.
const std::string& ProfileDigest(HINI hini);

// Where the user's own files of a kind live on this desktop: the directory
// the environment variable xdgVariable names when it is absolute (a relative
// one is ignored, as the desktop's rules say), else belowHome in the home
// directory. Empty when no home directory is known.
std::string QueryUserDirectory(const char* xdgVariable, const char* belowHome);

// Where the user's own profile of a program lives on this desktop:
// $XDG_CONFIG_HOME/<szDirectory>/<szFile>, else ~/.config/<szDirectory>/<szFile>.
// A Linux path; empty when no home directory is known.
std::string PrfQueryUserProfile(const std::string& szDirectory, const std::string& szFile);

// ---------------------------------------------------------------- found profiles
//
// A profile that the program finds (in the directory it was started from),
// rather than keeps for its user, names programs that the program starts,
// and its save replaces the file. It is used only when no other user can
// have put it there or changed it, as ssh judges its own files: a regular
// file of the user, not writable by group or others, in a directory owned
// by the user or root and not writable by group or others, and so every
// directory above it up to the home directory, or up to / for one outside
// it. Everything is judged and done through descriptors opened once: the
// file judged is the file read, and the save goes into the directory
// judged, whatever another user renames meanwhile.

// A profile's directory, held open, and the profile's name in it.
struct PRFPLACE;
using HPRFPLACE = std::shared_ptr<PRFPLACE>;

struct PRFFOUND {
    PRFTRUST trust = PRFTRUST_MISSING;
    std::string linuxPath;  // the file looked at
    std::string where;      // PRFTRUST_ABOVE_*: the directory above it that was refused
    HINI hini = nullptr;    // PRFTRUST_OWN: the profile as read; the caller closes or discards it
    HPRFPLACE place;        // PRFTRUST_OWN: its directory, held for opening it again (OpenProfileAt)
};

// Looks for the profile in the directory the program started in, which is
// held: pszFileName is its path as PrfOpenProfile takes it
// ("C:\TOOLS\DORVANT.INI", or a bare name), whose translation is the text of
// linuxPath. Where the process's working directory lies on a drive, it is
// that directory itself, whatever its name leads to by now; outside every
// drive it is the directory pszFileName names, opened once.
PRFFOUND FindStartProfile(const std::string& pszFileName);

// Opens the profile at its held place again (to save it): read through the
// held directory with the same rules for the file, a link refused. A file
// that is gone opens as an empty profile. nullptr, with *pWhy when given,
// when it cannot be used.
HINI OpenProfileAt(const HPRFPLACE& place, PRFTRUST* pWhy);

// Whether the profile at the place is the file at linuxPath (the same device
// and inode).
bool ProfilePlaceHolds(const HPRFPLACE& place, const std::string& linuxPath);
