// A new file that takes its name only when it is complete: the one way the
// program makes a file from data, used by copies, by the data of items
// dropped from other applications and by profile saves.
//
// The data goes into a file without a name (O_TMPFILE) in the target's
// directory. Where the file system has none (FUSE, bindfs, vfat, NFS), it
// goes into a temporary file whose name says which run made it,
// ".dorvant-tmp-<host>-<pid>-<n>". The file takes its name only at
// Commit, so a failure, an abandoned file or a crash leaves an existing
// file of that name whole and no partial file:
// - a named temporary file is removed on every way out of the object, and
//   when the program is ended by SIGINT, SIGTERM or SIGHUP (where nothing
//   else handles those signals);
// - one that a killed run left behind is removed the next time a run makes
//   a temporary file in that directory, once the run that made it has gone
//   (the same machine, no such process) and only when it is the user's own.
//
// Everything happens beneath the directory descriptor the caller gives (an
// O_PATH descriptor will do) and keeps open until the file is committed or
// abandoned: a directory renamed or swapped for a link meanwhile does not
// move the file elsewhere. The name is one name in that directory, taken
// exactly as given.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/os2types.h"

struct stat;

// How Commit gives the file its name.
constexpr ULONG NEWFILE_REPLACE = 0x1;  // an entry of the name is replaced: a file or a link (itself, never
                                        // what it points to), not a directory or a read-only file
constexpr ULONG NEWFILE_EXISTS = 0x2;   // one stood there when the caller looked: spares a try that would fail
constexpr ULONG NEWFILE_NO_LINK = 0x4;  // with NEWFILE_REPLACE: a link of that name is not replaced either
constexpr ULONG NEWFILE_SYNC = 0x8;     // the data reaches the disk before the name does, and the name after (profiles)

class NEWFILE {
public:
    NEWFILE();
    // Abandons a file not committed: nothing of it stays.
    ~NEWFILE();
    NEWFILE(const NEWFILE&) = delete;
    NEWFILE& operator=(const NEWFILE&) = delete;

    // Starts the file that is to be called name in dirFd, made with the
    // permission bits mode (less the umask, as any new file). fallbacks
    // (the COPY_NO_* of faultinject.h) act as on a system that lacks what
    // the usual way needs; tests give them.
    APIRET Begin(int dirFd, const std::string& name, mode_t mode, int fallbacks = 0);
    // The file's descriptor, open for reading and writing, for data and for
    // what a copy keeps besides (attributes, owner, mode, times).
    int Fd() const;
    // Appends the bytes. A full disk is ERROR_DISK_FULL.
    APIRET Write(const void* pData, std::size_t cbData);
    // Gives the file its name (flCommit: NEWFILE_*). An entry of that name
    // that may not be replaced is ERROR_ACCESS_DENIED; pKeep, when given,
    // is never replaced either (by device and inode: the source of a copy).
    // A full disk may show only here. Afterwards the object holds nothing.
    APIRET Commit(ULONG flCommit, const struct stat* pKeep = nullptr);

    struct IMPL;

private:
    std::unique_ptr<IMPL> pImpl;
};

// For tests: every NEWFILE acts as with these fallbacks besides its own,
// until called with 0 (profile saves have no other way to be given them).
void SetNewFileFallbacksForTests(int fallbacks);
