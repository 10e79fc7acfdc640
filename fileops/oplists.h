// The operation lists: a selection expanded, before anything is touched,
// into the files and directories it holds, as paths relative to the source
// directory ("\NAME", "\SUB\NAME"), with the total size of the files.
// Each request owns one set (FILEOPBLOCK::lists), shared by the engine it
// runs and emptied after it.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/filesys/dosfile.h"
#include "platform/os2types.h"

struct FILEENTRY;

// The attribute word of an OpFileList entry the listing could not tell
// (a link).
constexpr ULONG OPATTR_UNKNOWN = 0xFFFFFFFFu;

struct OPLISTS {
    // Both lists are in ascending order of the program-wide text comparison,
    // a new string behind every string that does not sort after it, so a
    // directory always stands after its parent in OpDirList.
    std::vector<std::string> OpFileList;
    std::vector<std::string> OpDirList;
    // For each OpFileList entry, in the same order: the attribute word as
    // the listing reported it when the lists were built (OPATTR_UNKNOWN for
    // links), and its size (0 for links). The engines use the word only to
    // skip a look-up for a plain file: whatever they decide from it, they
    // check again on the file itself when a call fails.
    std::vector<ULONG> OpFileAttributes;
    std::vector<ULONGLONG> OpFileBytes;
    // For each OpDirList entry: every entry below it, at every depth, is in
    // the lists (no file left out by the mask, nothing unreadable or
    // unusable). A move may then rename such a directory as a whole.
    std::vector<bool> OpDirWhole;
    // 64 bits: selections above 4 GB are ordinary here.
    ULONGLONG OpTotalBytes = 0;
    // The first path met while building the lists that is longer than
    // MAX_PATH_BYTES (empty when none). Its subtree is not in the lists, so
    // the engines refuse the whole operation rather than act on part of it.
    std::string OpPathOverLimit;
    // What the lists leave out, to be told before the operation and after
    // it: directories that can not be read (full OS/2 paths; not in
    // OpDirList, so nothing is made of them empty or removed), and names
    // holding a backslash, which no OS/2 path can name (full paths as text).
    std::vector<std::string> OpUnreadableDirs;
    std::vector<std::string> OpUnusableNames;
    // The base directory, held from the building of the lists to their
    // clearing: the engines work beneath the directory the lists were read
    // from, even when another program renames or replaces it meanwhile.
    HHELD OpSourceDir;
    // Selected directories whose subtrees are not read yet (see
    // BuildOperationListsDeferred): they stand in OpDirList, nothing below
    // them does. Empty after BuildOperationLists and ExpandOperationLists.
    std::vector<std::string> OpDeferredDirs;

    // What the lists were built with, for the directories read later.
    std::string szBase;
    std::string szMask;
    // Set while a build may be cancelled: the reading stops at the next
    // directory, and the caller, seeing the flag, acts on nothing.
    const std::atomic<bool>* pfCancel = nullptr;
    // Whether the engine wants the attribute words of the files read below
    // the selection (set by the caller before the build, like pfCancel).
    // Without them only the mode and the type are looked at, one extended
    // attribute read per file fewer, and their words are OPATTR_UNKNOWN.
    bool bAttributeWords = true;
};

// Empties the lists; what the caller set for the build stays.
void ClearOperationLists(OPLISTS& lists);

// Expands the selection of sourceDir (baseDir is the base of the relative
// paths; callers pass the same directory) with the view mask. A selected
// directory comes whole: hidden and system entries and dot-directories at
// every depth are in the lists; the mask filters its files. Symbolic links
// are entries of their own, never followed: a link to a directory goes into
// OpFileList like a file. Returns the number of entries in OpFileList.
ULONG BuildOperationLists(OPLISTS& lists, const std::vector<FILEENTRY*>& selection, const std::string& sourceDir,
                          const std::string& fileMask, const std::string& baseDir);

// The same lists for the entries of the held directory hSource (its path
// is the source and base directory), read beneath it: no path is looked
// up again, so the lists name what lies in the directory the selection
// was read from.
ULONG BuildOperationListsAt(OPLISTS& lists, const std::vector<FILEENTRY*>& selection, const HHELD& hSource,
                            const std::string& fileMask);

// The lists for a move that asks no question before it runs: the subtrees
// of selected directories are read only as far as it takes to find a file
// (a selection of empty directories is still refused) and are left in
// OpDeferredDirs. A move within one file system renames such a directory
// as a whole without ever reading it; the engine reads every other one when
// it gets to it. True when the selection holds a file.
bool BuildOperationListsDeferred(OPLISTS& lists, const std::vector<FILEENTRY*>& selection,
                                 const std::string& sourceDir, const std::string& fileMask,
                                 const std::string& baseDir);
bool BuildOperationListsDeferredAt(OPLISTS& lists, const std::vector<FILEENTRY*>& selection,
                                   const HHELD& hSource, const std::string& fileMask);
// Reads the deferred directory rel (or all of them): afterwards the lists
// hold its subtree as BuildOperationLists would have, in order.
void ExpandDeferredDirectory(OPLISTS& lists, const std::string& rel);
void ExpandOperationLists(OPLISTS& lists);
// The view mask the lists were built with matches every name.
bool OpMaskTakesEverything(const OPLISTS& lists);
