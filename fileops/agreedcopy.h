// A copy or move agreed with the user before it runs, for callers that run
// it where no window may be shown (the worker thread of a drop). The
// agreement asks the engine's questions over the operation lists on the
// window thread; the run asks nothing, replaces only what was agreed, and
// names what did not arrive.
#pragma once

#include <string>
#include <vector>

#include "platform/asker.h"
#include "fileops/confirm.h"
#include "fileops/oplists.h"
#include "platform/filesys/dosfile.h"

struct OPPROGRESS;

struct AGREEDDIR {
    std::string rel;  // as in OpDirList
    // A move within one file system renames it in one step: its target did
    // not exist and the lists hold everything below it.
    bool bRenameWhole = false;
};

struct AGREEDFILE {
    std::string rel;                    // as in OpFileList
    ULONG attributes = OPATTR_UNKNOWN;  // as the listing saw it
    bool bReplace = false;              // its target existed, and the user agreed to replace it
};

struct AGREEDCOPY {
    bool bCopy = true;
    HHELD hSource;
    HHELD hTarget;
    std::string sourceDir;  // OS/2 paths, as they are shown
    std::string targetDir;
    bool bRenames = false;  // a move within one file system
    std::vector<AGREEDDIR> dirs;
    std::vector<AGREEDFILE> files;  // only those the user agreed to
};

// Agrees a copy (bCopy) or move of what the operation lists hold into the
// held directory hTarget, asking through asker. Refused, with the engine's message, as the engine
// refuses it: a path over the limit, or a directory into its own subtree.
// Then, for each file whose target exists, the overwrite question where it
// is due by flags (with no question due the target is replaced, as a copy does): No
// leaves that file out, and a move its source in place; Cancel agrees to
// nothing. COPYMOVE_DONE with *pAgreed filled, COPYMOVE_NOT_DONE when
// refused, COPYMOVE_CANCELLED. The lists are left as they are.
int AgreeCopyMove(ASKER& asker, const CONFIRMFLAGS& flags, bool bCopy, const OPLISTS& lists, const HHELD& hTarget,
                  AGREEDCOPY* pAgreed);

// Runs what was agreed, showing nothing, so that it may run on another
// thread while the window thread goes on (the two share no state). Safe
// as the tree operation is: nothing followed, links copied as links, hard
// links kept, directories made first and given their sources' attributes
// after their contents. A move within one file system renames; else each
// source is deleted only after its copy succeeded (across file systems
// once every copy is made), and the emptied source directories are
// removed at the end. A target that exists without the user's
// consent (one that appeared after the questions) is never replaced.
// Appends what did not arrive, as paths below the source directory without
// the leading backslash ("SUB\A.TXT"): *pNotCopied the files not copied
// and the directories not made (nothing below them was touched),
// *pNotRemoved the moved files whose source could not be removed, and
// *pChanged (when given; else they count among *pNotRemoved) those whose
// source stays because it changed after its copy was made.
// pProgress, when given, counts the bytes copied, and its Cancel flag stops
// the run between files and within one chunk of a copy: what is copied
// stays (a moved file's source is removed), nothing else is started, and
// no directory that still holds anything is removed.
void RunAgreedCopyMove(const AGREEDCOPY& agreed, std::vector<std::string>* pNotCopied,
                       std::vector<std::string>* pNotRemoved, OPPROGRESS* pProgress = nullptr,
                       std::vector<std::string>* pChanged = nullptr);
