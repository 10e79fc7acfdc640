// Path rules of the file operations: target names from rename patterns,
// selection masks, directory creation, relative paths and the split of a
// typed destination. No window is shown here; results and error texts go
// back to the caller.
#pragma once

#include <string>
#include <vector>

// Forms the target path for the file at sourcePath under the rename pattern
// ("*", "?", one "."). On failure *pResult is empty and *pError holds the
// text the caller shows.
bool MakeTargetName(const std::string& sourcePath, const std::string& pattern,
                    std::string* pResult, std::string* pError);

// Whether the target that a rename pattern made for the file at sourcePath
// is that file itself: the same name, letter for letter (a change of case is
// a rename on Linux), in the same directory, however the target directory
// was written. The engine leaves such a file alone and asks nothing.
bool RenameKeepsFile(const std::string& sourcePath, const std::string& targetPath);

// A bare name against a selection mask: the rename rule used backwards.
bool NameMatchesMask(const std::string& name, const std::string& mask);

// Creates a directory path level by level (C:\A, then C:\A\B ...). Levels
// created before a failing one stay.
bool MakePath(const std::string& path);

// The rest of fullPath after the base ("\" + name for base + "\" + name);
// false when fullPath is not below base or is base itself.
bool RelativeToBase(const std::string& fullPath, const std::string& base, std::string* pRest);

// Splits the text typed as a copy or move destination into a target
// directory and a rename pattern (empty when there is none). A Linux path
// ("/home/ann/dest", "~/dest") is first made the drive path that holds it;
// one that lies on no drive is kept whole as the target directory, which
// the completion then refuses. A name that matches several directories
// differing only in case is taken as a directory too, for the same reason.
void SplitDestination(const std::string& text, const std::string& currentDir,
                      std::string* pTargetDir, std::string* pPattern);

// How the split target directory stands, once completed against the current
// directory of the main window.
enum class TargetState {
    Exists,      // an existing directory (or the root of an existing drive)
    Missing,     // does not exist yet: the caller asks whether to create it
    BadDrive,    // a bare drive whose root does not exist
    NotOnDrive,  // a Linux path that no drive holds
    Ambiguous,   // a name in it matches several that differ only in case (CaseVariantsOf)
};
// Completes a target directory as the operation dialog does: a bare drive is
// tested as its root and kept as written; a text whose second character is
// not a colon is taken relative to currentDir.
TargetState CompleteTargetDirectory(std::string* pTargetDir, const std::string& currentDir);

// The boxes for typed paths that name no single place, shared by the path
// fields: "Directory /srv/x is not on any drive.", and the names a path
// matches when a name in it differs from several only in letter case.
std::string NotOnDriveText(const std::string& typed);
std::string AmbiguousPathText(const std::string& path, const std::vector<std::string>& variants);

// An existing directory, following a symbolic link (a destination typed
// through a linked directory is that directory). A last component holding
// "*" or "?" is never taken as a pattern here.
bool IsExistingDirectory(const std::string& path);
