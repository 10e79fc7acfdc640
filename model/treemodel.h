// The directory tree of the left pane: drive rows and the subdirectories
// the user has opened below them, kept as the pane's rows in depth-first
// order (a node is followed by its expanded descendants). Nothing is read
// from disk for a node until it is expanded.
#pragma once

#include <string>
#include <vector>

#include "platform/os2types.h"

// Ancestor levels the painting of a row keeps flags for: a node's
// level - 2 stays below this.
constexpr int MAX_NODES = 256;
constexpr LONG MAX_TREE_LEVEL = MAX_NODES + 1;

// Expansion states.
constexpr LONG NODE_NO_CHILDREN = 0;  // no subdirectory: no expander
constexpr LONG NODE_COLLAPSED = 1;
constexpr LONG NODE_EXPANDED = 2;

struct TREENODE {
    LONG level = 1;                    // 1 for a drive
    LONG expansionState = NODE_NO_CHILDREN;
    LONG lastChild = 0;                // last of its siblings when inserted
    TREENODE* parent = nullptr;        // none for a drive
    LONG normalImage = 4;
    LONG selectedImage = 5;
    std::string name;                  // "C:" for a drive, else the directory's own name
};

// The rows of the tree pane as the model sees them. The pane implements it;
// every row's node is a heap record the row owns, and the model frees a
// node when it removes its row.
class TreeRows {
public:
    virtual ~TreeRows();
    virtual int RowCount() const = 0;
    virtual TREENODE* NodeAt(int row) const = 0;  // nullptr for a row without a node
    virtual int SelectedRow() const = 0;          // -1 when none is selected
    // Copies prepared into a new heap record and inserts a row carrying it
    // at pos (-1: at the end). Returns the row, or -1 when the pane refused
    // it (it has told the user).
    virtual int InsertNode(const TREENODE& prepared, int pos) = 0;
    virtual void RemoveRow(int row) = 0;          // does not free the node
    virtual void RemoveAllRows() = 0;             // does not free the nodes
    virtual void Invalidate() = 0;
};

// Which subdirectories the tree shows: hidden ones (dot-directories among
// them) only with includeHidden, the program-wide "show hidden and system"
// switch. The system bit alone hides none: Linux gives it no meaning.

// Appends a row for every drive that answers, A: to Z:, and repaints.
void BuildDriveRows(TreeRows& rows, bool includeHidden);

// Whether the directory at path ("C:" or "C:\A\B") has a subdirectory the
// tree would show, with a path within MAX_PATH_BYTES.
bool HasSubdirectories(const std::string& path, bool includeHidden);

// Inserts the subdirectories of the node at row (whose full path is path)
// directly below it, ordered by name without regard to ASCII case, and marks
// it expanded. Switches the program-wide text comparison to ignore case.
// Paths are never shortened: subdirectories whose path would exceed
// MAX_PATH_BYTES, or that would lie deeper than MAX_TREE_LEVEL, are not
// shown, so such a node simply gets no children.
void ExpandNode(TreeRows& rows, TREENODE* node, int row, const std::string& path, bool includeHidden);

// Removes and frees every row of the node's subtree; marks it collapsed.
void CollapseNode(TreeRows& rows, TREENODE* node, int row);

// The full path of the node at row (-1: the selected row): "C:" for a
// drive, "C:\OS2\APPS" below it. False when there is no such row or node.
bool NodePath(const TreeRows& rows, int row, std::string* pPath);

// Frees every node and removes all rows.
void ClearTree(TreeRows& rows);

// Opens the tree down to the directory at path ("C:\A\B", its names as on
// the disk, matched exactly), expanding what is collapsed on the way.
// Returns the row of the deepest directory reached (the drive's row at
// least), or -1 when the drive has no row; *pComplete tells whether that
// row is the directory itself.
int OpenTreePath(TreeRows& rows, const std::string& path, bool includeHidden, bool* pComplete);

// Opens the tree again down to each directory of paths (full paths, a parent
// before its children, as the rows stood) and expands it, where it is still
// shown.
void ExpandTreePaths(TreeRows& rows, const std::vector<std::string>& paths, bool includeHidden);

// Reads the tree again from the drives after what it shows has changed:
// every node that was expanded and is still shown is expanded again.
// Returns the row of the directory at selectedPath, or of its nearest
// ancestor that is still shown (-1: none).
int RebuildTree(TreeRows& rows, bool includeHidden, const std::string& selectedPath);
