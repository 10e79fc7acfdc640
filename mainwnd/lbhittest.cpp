/*
 * Turns the tree's visible and later rows into rectangles once, then answers lookups by a linear
 * scan of them. The records are a snapshot: scrolling or resizing the tree after Fill leaves them
 * stale until it runs again.
 */
#include "mainwnd/lbhittest.h"

#include <new>

#include "platform/toolkit/tlistbox.h"

LbHitTestArray HitTestArray;

LbHitTestArray::LbHitTestArray()
{
    records.reserve(17);
}

void LbHitTestArray::Fill(const TListBox& tree)
{
    records.clear();
    const QRect client = tree.GetClientRect();
    const LONG height = tree.GetItemHeight();
    const int top = tree.GetTopIndex();
    const int count = tree.GetCount();
    // A negative difference would convert to a huge unsigned size and make reserve throw.
    records.reserve(count > top ? count - top : 0);
    for (int row = top, k = 0; row < count; ++row, ++k) {
        // A record that cannot be made leaves its slot empty; the search
        // skips it.
        std::unique_ptr<LBHITTEST> rec(new (std::nothrow) LBHITTEST);
        if (rec) {
            rec->nIndex = row;
            rec->left = client.left();
            // With top 0 and height 18, k = 2 spans 36 to 54; y = 54 falls to the next row.
            rec->top = client.top() + height * k;
            rec->right = client.left() + client.width();
            rec->bottom = client.top() + height * (k + 1);
        }
        records.push_back(std::move(rec));
    }
}

const LBHITTEST* LbHitTestArray::Find(LONG x, LONG y) const
{
    for (const auto& rec : records) {
        if (rec && x >= rec->left && x < rec->right && y >= rec->top && y < rec->bottom)
            return rec.get();
    }
    return nullptr;
}
