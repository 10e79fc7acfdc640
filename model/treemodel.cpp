#include "model/treemodel.h"

#include <algorithm>
#include <vector>

#include "model/textcompare.h"
#include "platform/filesys/dosfile.h"

TreeRows::~TreeRows() = default;

namespace {

// The pattern that lists a directory, or empty when it would not fit: the
// path is never shortened and searched in its shortened form.
std::string AllEntriesPattern(const std::string& path)
{
    std::string pattern = path + "\\*.*";
    if (pattern.size() > MAX_PATH_BYTES)
        pattern.clear();
    return pattern;
}

bool IsShownSubdirectory(const FILEFINDBUF3& found, const std::string& parentPath)
{
    return (found.attrFile & FILE_DIRECTORY) && !found.achName.empty()
           && found.achName[0] != '.'
           && parentPath.size() + 1 + found.achName.size() <= MAX_PATH_BYTES;
}

bool IsCdfs(const std::string& driveName)
{
    std::string fsName;
    return DosQueryFSAttach(driveName, 0, FSAIL_QUERYNAME, &fsName) == NO_ERROR
           && CompareNamesIgnoreCase(fsName, "CDFS") == 0;
}

}  // namespace

void BuildDriveRows(TreeRows& rows)
{
    int lastRow = -1;
    for (ULONG drive = 1; drive <= 26; ++drive) {
        // From the first probe on, a drive without a medium answers with an
        // error code instead of a system error window.
        DosError(FERR_DISABLEHARDERR);
        std::string currentDir;
        if (DosQueryCurrentDir(drive, &currentDir) != NO_ERROR)
            continue;

        const std::string driveName{static_cast<char>('A' + drive - 1), ':'};
        LONG image = 2;
        if (drive <= 2)
            image = 1;  // floppy drives, without asking for their medium
        else if (IsCdfs(driveName))
            image = 3;

        TREENODE node;
        node.level = 1;
        node.expansionState = HasSubdirectories(driveName) ? NODE_COLLAPSED : NODE_NO_CHILDREN;
        node.normalImage = image;
        node.selectedImage = image;
        node.name = driveName;
        const int row = rows.InsertNode(node, -1);
        if (row >= 0)
            lastRow = row;
    }
    if (lastRow >= 0) {
        if (TREENODE* last = rows.NodeAt(lastRow))
            last->lastChild = 1;
    }
    rows.Invalidate();
}

bool HasSubdirectories(const std::string& path)
{
    // The rules of IsShownSubdirectory over what a search of the pattern
    // would deliver, but ending at the first match: a search reads and
    // stats every entry before it returns the first.
    if (AllEntriesPattern(path).empty())
        return false;
    return DosHasSubdirectory(path);
}

void ExpandNode(TreeRows& rows, TREENODE* node, int row, const std::string& path)
{
    // The first expansion makes every later comparison of the program's
    // text lists ignore letter case, for the rest of the run.
    SetProgramCompareIgnoreCase();

    std::vector<std::string> names;
    const std::string pattern = AllEntriesPattern(path);
    const LONG childLevel = node->level + 1;
    if (!pattern.empty() && childLevel <= MAX_TREE_LEVEL) {
        HDIR hdir = HDIR_CREATE;
        FILEFINDBUF3 found;
        if (DosFindFirst(pattern, &hdir, FILE_DIRECTORY, &found) == NO_ERROR) {
            do {
                if (IsShownSubdirectory(found, path))
                    names.push_back(found.achName);
            } while (DosFindNext(hdir, &found) == NO_ERROR);
            DosFindClose(hdir);
        }
    }
    // Stable: names that compare equal keep the order of the search.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareProgramText(a, b) < 0;
    });

    int insertPos = row + 1;
    int lastRow = -1;
    for (const std::string& name : names) {
        const std::string childPath = path + "\\" + name;
        TREENODE child;
        child.level = childLevel;
        child.expansionState = childLevel < MAX_TREE_LEVEL && HasSubdirectories(childPath)
                                   ? NODE_COLLAPSED
                                   : NODE_NO_CHILDREN;
        child.parent = node;
        child.normalImage = 4;
        child.selectedImage = 5;
        child.name = name;
        const int inserted = rows.InsertNode(child, insertPos);
        if (inserted >= 0) {
            lastRow = inserted;
            insertPos = inserted + 1;
        }
    }
    if (lastRow >= 0) {
        if (TREENODE* last = rows.NodeAt(lastRow))
            last->lastChild = 1;
    }
    node->expansionState = NODE_EXPANDED;
}

void CollapseNode(TreeRows& rows, TREENODE* node, int row)
{
    while (row + 1 < rows.RowCount()) {
        TREENODE* below = rows.NodeAt(row + 1);
        if (!below || below->level <= node->level)
            break;
        rows.RemoveRow(row + 1);
        delete below;
    }
    node->expansionState = NODE_COLLAPSED;
}

bool NodePath(const TreeRows& rows, int row, std::string* pPath)
{
    if (row < 0)
        row = rows.SelectedRow();
    if (row < 0 || row >= rows.RowCount())
        return false;
    const TREENODE* node = rows.NodeAt(row);
    if (!node)
        return false;

    std::vector<const std::string*> names;
    for (const TREENODE* n = node; n; n = n->parent)
        names.push_back(&n->name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty())
            path += '\\';
        path += **it;
    }
    if (path.empty())
        return false;
    *pPath = std::move(path);
    return true;
}

void ClearTree(TreeRows& rows)
{
    const int count = rows.RowCount();
    for (int row = 0; row < count; ++row)
        delete rows.NodeAt(row);
    rows.RemoveAllRows();
}
