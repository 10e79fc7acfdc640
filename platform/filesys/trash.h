// The desktop's trash, as the freedesktop.org Trash standard lays it
// out, so that the desktop's own trash lists, restores and empties what
// Delete put there.
//
// A trash directory holds files/ (each trashed entry, under a name of its
// own) and info/ (for each, NAME.trashinfo: where it came from and when it
// went). Which trash takes an entry depends on the mount it lies on:
// - the home trash, $XDG_DATA_HOME/Trash (~/.local/share/Trash), for
//   entries on the mount that holds it;
// - on any other mount, a trash in the mount's top directory:
//   $topdir/.Trash/$uid where an administrator made $topdir/.Trash a real
//   directory (not a link) with the sticky bit, else $topdir/.Trash-$uid,
//   made for the user alone. Either must be a directory of the user's own,
//   not a link, that no one else may write.
// An entry goes by rename, a directory with everything in it: nothing is
// ever copied, so trashing needs no space and keeps inode, owner, times and
// links. An entry that can not be renamed into its trash is not trashed.
#pragma once

#include <ctime>
#include <string>

#include "platform/filesys/dosfile.h"

// Where a trashed entry went: the Linux path of the trash directory, and
// its name in files/ there; its info file is info/NAME.trashinfo.
struct TRASHED {
    std::string trashDir;
    std::string name;
};

// Moves the entry rel below hDir ("\NAME", "\SUB\NAME") into its trash. The
// entry is reached as the other services beneath a held directory reach
// it, exactly and never through a link; a link is trashed itself. The info
// file is made first, with O_EXCL, which claims the name against every
// other program trashing at the same time; the entry is then renamed to the
// same name in files/. Where the name is taken, NAME.2, NAME.3, ... are
// tried. On any failure the entry stays where it was and no info file is
// left behind. ERROR_FILE_NOT_FOUND when the entry is not there; any other
// error comes with the system's reason in *pReason (a text such as "the
// trash /mnt/.Trash-1000 is not a directory of your own", or
// "Permission denied").
APIRET MoveToTrashAt(const HHELD& hDir, const std::string& rel, TRASHED* pTrashed, std::string* pReason);

// The home trash's Linux path: $XDG_DATA_HOME/Trash for an absolute
// XDG_DATA_HOME, else ~/.local/share/Trash. Empty when no home is known.
std::string HomeTrashDir();

// The contents of an info file: "[Trash Info]", "Path=" with the path
// escaped, and "DeletionDate=" as YYYY-MM-DDThh:mm:ss in local time. The
// home trash gets the absolute path, a trash in a top directory the path
// relative to that directory, as the Trash standard asks.
std::string TrashInfoText(const std::string& path, std::time_t deletionTime);

// The escaping of a URL path (RFC 2396): every byte but letters, digits,
// "-_.!~*'()" and "/" as "%" and two upper-case hex digits, so that any
// name (a blank, a "%", a line break, bytes that are not UTF-8) reads back
// as it was.
std::string TrashEscapePath(const std::string& path);
