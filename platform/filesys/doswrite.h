// Files made from data that another program hands over (the bytes of an
// item dropped from an application that has no file for it), with the
// protection DosCopy gives a copy (newfile.h): the file takes the target's
// name only when every byte is written and closed. A failed, abandoned or
// interrupted transfer, even a crash, leaves an existing target whole and
// no partial file behind.
//
// The target is a directory (an OS/2 path) and one name in it, taken
// exactly as given: no case variant stands for it and no pattern is
// matched, so a name that came from another program never reaches a file
// of another name.
#pragma once

#include <functional>
#include <string>

#include "platform/filesys/dosfile.h"

struct stat;

// The entry of exactly that name in the directory, as a search reports it.
// ERROR_FILE_NOT_FOUND when there is none; ERROR_INVALID_NAME for a name
// that is not one component of a path ("", ".", "..", or holding '/', '\'
// or a NUL).
APIRET DosQueryEntryInfo(const std::string& pszDir, const std::string& pszName, FILEFINDBUF3* pBuf);

struct DOSNEWFILE;
using HNEWFILE = DOSNEWFILE*;

// Starts the file pszName in the directory pszDir; the name follows the
// rule of DosQueryEntryInfo (ERROR_INVALID_NAME). An existing entry of that
// name is refused (ERROR_ACCESS_DENIED) unless option holds DCPY_EXISTING;
// then an existing file is replaced when the new one is kept, but never a
// directory or a read-only file (ERROR_ACCESS_DENIED at once). A symbolic
// link of that name is replaced itself, never written through. The new
// file gets the permission bits of any new file: 0666 less the umask.
APIRET DosOpenNewFile(const std::string& pszDir, const std::string& pszName, ULONG option, HNEWFILE* phf);
// Appends the bytes. A full disk is ERROR_DISK_FULL.
APIRET DosWriteNewFile(HNEWFILE hf, const void* pBuffer, ULONG cbBuffer);
// Ends the file and frees the handle. fKeep gives it its name (the result
// tells whether that worked: a full disk may show only at the close);
// without fKeep nothing of it stays.
APIRET DosCloseNewFile(HNEWFILE hf, BOOL fKeep);

// As DosOpenNewFile, beneath a directory the caller holds open (dirFd stays
// the caller's): the file is made and named there whatever is renamed
// meanwhile. pLike, when given, is the file the new one replaces: the new
// one gets its permission bits and, where the process may, its owner and
// group. With NEWFILE_DURABLE its data reach the disk before it takes the
// name, and the name after.
constexpr ULONG NEWFILE_DURABLE = 0x100;
APIRET OpenNewFileAt(int dirFd, const std::string& pszName, ULONG option, const struct stat* pLike, HNEWFILE* phf);

// Removes from the directory dirFd the named temporary files of this routine
// (left where no unnamed file can be made, by a process killed before it
// cleaned up) whose process is gone, and the names for which pidOf, when
// given, tells the id of a process that is gone: only regular files of this
// user, never followed. A process id in use again keeps its files.
void RemoveStaleTemporaries(int dirFd, const std::function<long(const std::string&)>& pidOf = {});

// For tests: the next DosOpenNewFile acts as on a system that lacks what
// its usual way needs (COPY_NO_UNNAMED_FILE, COPY_NO_LINK_BY_FD and
// COPY_NO_LINK_BY_PROC of faultinject.h).
void DosInjectNewFileFallbacks(int fallbacks);
