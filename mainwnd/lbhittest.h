// Rows of the directory tree with their rectangles, taken when a file drag
// starts, so that each mouse move of the drag finds the row under the
// pointer without asking the list box.
#pragma once

#include <memory>
#include <vector>

#include "platform/os2types.h"

class TListBox;

struct LBHITTEST {
    LONG nIndex = 0;  // row of the tree
    LONG left = 0;    // the row in the tree's client coordinates (top-down)
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// Holds records only while the main window tracks a file drag.
class LbHitTestArray {
public:
    LbHitTestArray();

    // Empties the array, then adds one record per row from the top index
    // to the last row; rows below the visible part get rectangles below
    // the client area.
    void Fill(const TListBox& tree);
    void Clear() { records.clear(); }
    // The first record whose rectangle holds (x, y), left and top edges
    // inside, right and bottom outside; nullptr when none does.
    const LBHITTEST* Find(LONG x, LONG y) const;

    int Count() const { return static_cast<int>(records.size()); }
    // nullptr where a record could not be made.
    const LBHITTEST* At(int i) const { return records[i].get(); }

private:
    std::vector<std::unique_ptr<LBHITTEST>> records;
};

// The program's one hit-test array.
extern LbHitTestArray HitTestArray;
