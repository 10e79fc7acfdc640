// A parent window for list boxes that records what they tell it and paints
// rows in two plain colours, so pixels show who drew what.
#pragma once

#include <QPainter>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/toolkit/tlistbox.h"
#include "ui/customlistbox.h"

struct NOTE {
    int id, code, row;
    bool operator==(const NOTE&) const = default;
};

struct DRAWN {
    LONG row;
    void* hItem;
    RECTL rc;
    ULONG fsState;
};

struct MOUSE {
    char kind;  // 'd' down, 'u' up, 'm' move
    int id, button;
    POINTL ptl;
    USHORT fsKeys;
};

constexpr QRgb kRowColour = 0xffffffff;       // white
constexpr QRgb kSelectedColour = 0xff0000ff;  // blue

class OwnerWindow : public QWidget, public TListBoxOwner, public CustomListBoxParent {
public:
    OwnerWindow() { resize(400, 400); }
    // The list boxes go first, while they still have an owner to tell (of
    // the focus they lose), as the main window deletes its panes.
    ~OwnerWindow() override { qDeleteAll(findChildren<TListBox*>(Qt::FindDirectChildrenOnly)); }

    std::vector<NOTE> notes;
    std::vector<DRAWN> drawn;
    std::vector<MOUSE> mouse;
    int rowHeight = 18;
    bool drawsHighlight = true;  // sets fsStateOld = fsState, as the program does
    std::vector<std::string> names;  // the rows' names, when the owner gives them
    std::vector<LBITEMINFO> infos;   // what a screen reader reads besides
    std::vector<USHORT> keys;        // the cursor keys handed on, all taken
    std::vector<int> menus;          // the rows of the pop-up menus asked for
    std::vector<std::pair<int, bool>> focus;  // the focus taken and lost

    void LbNotify(int id, int code, int row) override { notes.push_back({id, code, row}); }
    const std::string* LbItemName(int, int row) override
    {
        return row < static_cast<int>(names.size()) ? &names[row] : nullptr;
    }
    void LbItemInfo(int, int row, LBITEMINFO& info) override
    {
        if (row < static_cast<int>(infos.size()))
            info = infos[row];
    }
    bool LbVirtualKey(int, USHORT vk) override
    {
        keys.push_back(vk);
        return true;
    }
    void LbContextMenu(int, int row) override { menus.push_back(row); }
    void LbFocus(int id, bool fFocus) override { focus.push_back({id, fFocus}); }
    int LbMeasureItem(int) override { return rowHeight; }
    bool LbDrawItem(int, OWNERITEM& item) override
    {
        drawn.push_back({item.idItem, item.hItem, item.rclItem, item.fsState});
        QPainter* p = GpiPainterOf(item.hps);
        const QRect rc(item.rclItem.xLeft, item.rclItem.yTop,
                       item.rclItem.xRight - item.rclItem.xLeft,
                       item.rclItem.yBottom - item.rclItem.yTop);
        const bool highlight = item.fsState && drawsHighlight;
        p->fillRect(rc, QColor::fromRgba(highlight ? kSelectedColour : kRowColour));
        if (drawsHighlight) {
            item.fsStateOld = item.fsState;
            item.fsAttributeOld = item.fsAttribute;
        }
        return true;
    }

    void PaneMouseMove(int id, const POINTL& ptl, USHORT fsKeys) override
    { mouse.push_back({'m', id, 0, ptl, fsKeys}); }
    void PaneButtonDown(int id, int button, const POINTL& ptl, USHORT fsKeys) override
    { mouse.push_back({'d', id, button, ptl, fsKeys}); }
    void PaneButtonUp(int id, int button, const POINTL& ptl, USHORT fsKeys) override
    { mouse.push_back({'u', id, button, ptl, fsKeys}); }
};

// Sizes the list box so that its client area is exactly `height` pixels high.
inline void SetClientHeight(TListBox& lb, int height)
{
    const int frame = lb.height() - lb.viewport()->height();
    lb.resize(lb.width(), height + frame);
}
