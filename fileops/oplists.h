// The operation lists: a selection expanded, before anything is touched,
// into the files and directories it holds, as paths relative to the source
// directory ("\NAME", "\SUB\NAME"), with the total size of the files.
// Shared by the copy, move and delete engines; emptied after every operation.
#pragma once

#include <string>
#include <vector>

#include "platform/filesys/dosfile.h"
#include "platform/os2types.h"

struct FILEENTRY;

// Both lists are in ascending order of the program-wide text comparison, a
// new string behind every string that does not sort after it, so a
// directory always stands after its parent in OpDirList.
extern std::vector<std::string> OpFileList;
extern std::vector<std::string> OpDirList;
// The attribute word of each OpFileList entry as the listing reported it
// when the lists were built, in the same order; OPATTR_UNKNOWN for links.
// The engines use it only to skip a look-up for a plain file: whatever they
// decide from it, they check again on the file itself when a call fails.
constexpr ULONG OPATTR_UNKNOWN = 0xFFFFFFFFu;
extern std::vector<ULONG> OpFileAttributes;
// For each OpDirList entry: every entry below it, at every depth, is in the
// lists (no file left out by the mask, nothing unreadable or unusable). A
// move may then rename such a directory as a whole.
extern std::vector<bool> OpDirWhole;
// 64 bits: selections above 4 GB are ordinary here.
extern ULONGLONG OpTotalBytes;
// The first path met while building the lists that is longer than
// MAX_PATH_BYTES (empty when none). Its subtree is not in the lists, so the
// engines refuse the whole operation rather than act on part of it.
extern std::string OpPathOverLimit;
// What the lists leave out, to be told before the operation and after it:
// directories that can not be read (full OS/2 paths; not in OpDirList, so
// nothing is made of them empty or removed), and names holding a
// backslash, which no OS/2 path can name (full paths as text).
extern std::vector<std::string> OpUnreadableDirs;
extern std::vector<std::string> OpUnusableNames;
// The base directory, held from the building of the lists to their
// clearing: the engines work beneath the directory the lists were read
// from, even when another program renames or replaces it meanwhile.
extern HHELD OpSourceDir;

// Selected directories whose subtrees are not read yet (see
// BuildOperationListsDeferred): they stand in OpDirList, nothing below them
// does. Empty after BuildOperationLists and after ExpandOperationLists.
extern std::vector<std::string> OpDeferredDirs;

void ClearOperationLists();

// Expands the selection of sourceDir (baseDir is the base of the relative
// paths; callers pass the same directory) with the view mask. A selected
// directory comes whole: hidden and system entries and dot-directories at
// every depth are in the lists; the mask filters its files. Symbolic links
// are entries of their own, never followed: a link to a directory goes into
// OpFileList like a file. Returns the number of entries in OpFileList.
ULONG BuildOperationLists(const std::vector<FILEENTRY*>& selection, const std::string& sourceDir,
                          const std::string& fileMask, const std::string& baseDir);

// The lists for a move that asks no question before it runs: the subtrees
// of selected directories are read only as far as it takes to find a file
// (a selection of empty directories is still refused) and are left in
// OpDeferredDirs. A move within one file system renames such a directory
// as a whole without ever reading it; the engine reads every other one when
// it gets to it. True when the selection holds a file.
bool BuildOperationListsDeferred(const std::vector<FILEENTRY*>& selection, const std::string& sourceDir,
                                 const std::string& fileMask, const std::string& baseDir);
// Reads the deferred directory rel (or all of them): afterwards the lists
// hold its subtree as BuildOperationLists would have, in order.
void ExpandDeferredDirectory(const std::string& rel);
void ExpandOperationLists();
// The view mask the lists were built with matches every name.
bool OpMaskTakesEverything();
