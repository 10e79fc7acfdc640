// A private place beside a directory, where another program writes a file
// that the user dropped here (an archive manager's entry, an item of an
// application that has no file of its own yet):
//
//   DIR/.dorvant-drop-<host>-<pid>-<n>/      made fresh, 0700
//       <16 random hex digits>/              made fresh, 0700
//           <the item's name>                written by the other program
//
// The other program is told only a name inside the inner directory, and
// the file it writes moves into DIR by a rename, on the same file system:
// without replacing anything, or over the one file the user agreed to
// replace. Another user who may write DIR can rename the outer directory
// or put a link in its place, but can not see or change what is inside it,
// so the path the other program is told never leads to a place of their
// choosing. Told DIR/NAME itself, the other program wrote through a link
// put there meanwhile, outside DIR.
#pragma once

#include <memory>
#include <string>

#include "platform/os2types.h"

class STAGINGDIR {
public:
    STAGINGDIR();
    // Removes both directories and whatever the other program left in them.
    ~STAGINGDIR();
    STAGINGDIR(const STAGINGDIR&) = delete;
    STAGINGDIR& operator=(const STAGINGDIR&) = delete;

    // Makes the place beside the directory pszDir (an OS/2 path).
    APIRET Make(const std::string& pszDir);
    // The inner directory as an OS/2 path, for the other program.
    const std::string& Os2Path() const;
    // Whether that path still leads to the inner directory: looked at
    // before each request to write.
    bool StillLeadsHere() const;
    // Moves the entry name that the other program made in the inner
    // directory to name in the directory. A regular file may replace a
    // writable regular file of that name where fReplace (the user agreed);
    // a directory replaces nothing. ERROR_FILE_NOT_FOUND: no file or
    // directory was written (nothing, or a link or a device);
    // ERROR_ACCESS_DENIED: the name is taken by what may not be replaced.
    APIRET Place(const std::string& name, bool fReplace);

    struct IMPL;

private:
    std::unique_ptr<IMPL> pImpl;
};
