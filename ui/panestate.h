// What the panes show, kept by path and name across a re-read of their
// rows: after Refresh All Folders, and when a watched directory changed on
// disk, the user finds the tree opened and the list scrolled as before.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

// The tree: its expanded rows in row order (a parent before its children),
// its selected row and its first visible row, as full paths.
struct TREEVIEW {
    std::vector<std::string> expanded;
    std::string selected;
    std::string top;
};

// The file list: the entries under the keyboard cursor and at the top, and
// the selected ones, by name; the rows stand in for a name that is gone.
struct FILEVIEW {
    std::string caret;
    int caretRow = 0;
    std::string top;
    int topRow = 0;
    std::unordered_set<std::string> selected;
};
