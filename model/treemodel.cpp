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

// The may-have mask of the tree's searches.
ULONG TreeSearchAttributes(bool includeHidden)
{
    return FILE_DIRECTORY | FILE_SYSTEM | (includeHidden ? FILE_HIDDEN : 0);
}

bool IsShownSubdirectory(const FILEFINDBUF3& found, const std::string& parentPath, bool includeHidden)
{
    const std::string& name = found.achName;
    return (found.attrFile & FILE_DIRECTORY) && !name.empty() && name != "." && name != ".."
           && (name[0] != '.' || includeHidden)
           && parentPath.size() + 1 + name.size() <= MAX_PATH_BYTES;
}

// The components below the drive of "C:\A\B": {"A", "B"}.
std::vector<std::string> ComponentsOf(const std::string& path)
{
    std::vector<std::string> names;
    std::size_t start = 3;
    while (start < path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool IsCdfs(const std::string& driveName)
{
    std::string fsName;
    return DosQueryFSAttach(driveName, 0, FSAIL_QUERYNAME, &fsName) == NO_ERROR
           && CompareNamesIgnoreCase(fsName, "CDFS") == 0;
}

}  // namespace

void BuildDriveRows(TreeRows& rows, bool includeHidden)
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
        node.expansionState = HasSubdirectories(driveName, includeHidden) ? NODE_COLLAPSED : NODE_NO_CHILDREN;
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

bool HasSubdirectories(const std::string& path, bool includeHidden)
{
    // The rules of IsShownSubdirectory over what a search of the pattern
    // would deliver, but ending at the first match: a search reads and
    // stats every entry before it returns the first.
    if (AllEntriesPattern(path).empty())
        return false;
    return DosHasSubdirectory(path, TreeSearchAttributes(includeHidden));
}

void ExpandNode(TreeRows& rows, TREENODE* node, int row, const std::string& path, bool includeHidden)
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
        if (DosFindFirst(pattern, &hdir, TreeSearchAttributes(includeHidden), &found) == NO_ERROR) {
            do {
                if (IsShownSubdirectory(found, path, includeHidden))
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
        child.expansionState = childLevel < MAX_TREE_LEVEL && HasSubdirectories(childPath, includeHidden)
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

int OpenTreePath(TreeRows& rows, const std::string& path, bool includeHidden, bool* pComplete)
{
    *pComplete = false;
    const std::string driveName = path.substr(0, 2);
    int row = -1;
    for (int r = 0; r < rows.RowCount() && row < 0; ++r) {
        const TREENODE* node = rows.NodeAt(r);
        if (node && node->level == 1 && node->name == driveName)
            row = r;
    }
    if (row < 0)
        return -1;
    // Down one level at a time. A name read from the disk stands for
    // itself alone: the match is exact.
    for (const std::string& name : ComponentsOf(path)) {
        TREENODE* node = rows.NodeAt(row);
        std::string nodePath;
        if (node->expansionState == NODE_COLLAPSED && NodePath(rows, row, &nodePath))
            ExpandNode(rows, node, row, nodePath, includeHidden);
        int child = -1;
        for (int r = row + 1; r < rows.RowCount() && child < 0; ++r) {
            const TREENODE* below = rows.NodeAt(r);
            if (!below || below->level <= node->level)
                break;
            if (below->level == node->level + 1 && below->name == name)
                child = r;
        }
        if (child < 0)
            return row;
        row = child;
    }
    *pComplete = true;
    return row;
}

void ExpandTreePaths(TreeRows& rows, const std::vector<std::string>& paths, bool includeHidden)
{
    for (const std::string& path : paths) {
        bool complete = false;
        const int row = OpenTreePath(rows, path, includeHidden, &complete);
        TREENODE* node = row >= 0 ? rows.NodeAt(row) : nullptr;
        if (complete && node && node->expansionState == NODE_COLLAPSED)
            ExpandNode(rows, node, row, path, includeHidden);
    }
}

int RebuildTree(TreeRows& rows, bool includeHidden, const std::string& selectedPath)
{
    // In row order: a parent comes before its expanded children, so each
    // is open again by the time its children's turn comes.
    std::vector<std::string> expanded;
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TREENODE* node = rows.NodeAt(r);
        std::string path;
        if (node && node->expansionState == NODE_EXPANDED && NodePath(rows, r, &path))
            expanded.push_back(std::move(path));
    }
    ClearTree(rows);
    BuildDriveRows(rows, includeHidden);
    ExpandTreePaths(rows, expanded, includeHidden);
    bool complete = false;
    return selectedPath.empty() ? -1 : OpenTreePath(rows, selectedPath, includeHidden, &complete);
}
