// Owner drawing of the rows of both panes: tree rows with their connector
// lines, expander box, image and name; file rows with image, name and the
// detail columns. All coordinates are top-down in the pane's client area.
#include "ui/dframe.h"

#include <cstdio>
#include <iterator>

#include "fileops/formats.h"
#include "platform/pm/pmsys.h"
#include "platform/pm/pmtypeicon.h"
#include "resources/cmids.h"

namespace {

constexpr int IMAGE_SIZE = 16;

// The attribute column: a letter per attribute set, each in its own slot.
constexpr struct {
    ULONG bit;
    const char* letter;
} ATTR_SLOTS[] = {
    {FILE_SYSTEM, "S"}, {FILE_HIDDEN, "H"}, {FILE_READONLY, "R"}, {FILE_ARCHIVED, "A"}, {FILE_DIRECTORY, "D"},
};

void Line(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2)
{
    const POINTL from{x1, y1};
    const POINTL to{x2, y2};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
}

void Pel(HPS hps, LONG x, LONG y)
{
    const POINTL pt{x, y};
    GpiSetPel(hps, &pt);
}

void UsePen(HPS hps, const LINEBUNDLE& pen)
{
    GpiSetAttrs(hps, PRIM_LINE, LBB_COLOR | LBB_TYPE | LBB_WIDTH, 0, &pen);
}

// Outline and interior in one colour each; both corners belong to the box.
void FilledBox(HPS hps, LONG xLeft, LONG yTop, LONG xRight, LONG yBottom, const LINEBUNDLE& pen,
               LONG lFill)
{
    UsePen(hps, pen);
    const AREABUNDLE brush{lFill, PATSYM_SOLID};
    GpiSetAttrs(hps, PRIM_AREA, ABB_COLOR | ABB_SYMBOL, 0, &brush);
    const POINTL start{xLeft, yTop};
    const POINTL corner{xRight, yBottom};
    GpiMove(hps, &start);
    GpiBox(hps, DRO_OUTLINEFILL, &corner, 0, 0);
}

// The colours of one row, read again at every row from the desktop's scheme,
// so a change of it (a dark or high-contrast one) shows at the next paint:
// the background, the text, the selected name's box and text, and the
// lines and outlines of the tree. On black and white they are the
// original's: black on white, white on blue, grey lines.
struct ROWCOLOURS {
    LONG lBack = WinQuerySysColor(HWND_DESKTOP, SYSCLR_ENTRYFIELD, 0);
    LONG lText = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0);
    LONG lHiliteBack = WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0);
    LONG lHiliteText = WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEFOREGROUND, 0);
    LONG lLines = WinQuerySysColor(HWND_DESKTOP, SYSCLR_SHADOW, 0);
};

LINEBUNDLE InColour(LINEBUNDLE pen, LONG lColor)
{
    pen.lColor = lColor;
    return pen;
}

void RowBackground(HPS hps, const RECTL& rc, const ROWCOLOURS& colours)
{
    FilledBox(hps, rc.xLeft, rc.yTop, rc.xRight - 1, rc.yBottom - 1,
              LINEBUNDLE{colours.lBack, LINETYPE_SOLID, 1}, colours.lBack);
}

// The name at (x, y) in the text colour, or in the selection's colours on
// a box of its own when selected.
void DrawName(HPS hps, const std::string& name, LONG x, LONG y, const RECTL& rclBox, bool selected,
              const ROWCOLOURS& colours)
{
    const POINTL pt{x, y};
    if (selected) {
        GpiSetBackColor(hps, colours.lHiliteBack);
        GpiSetColor(hps, colours.lHiliteText);
        GpiCharStringPosAt(hps, &pt, &rclBox, CHS_OPAQUE, name);
    } else {
        GpiSetBackColor(hps, colours.lBack);
        GpiSetColor(hps, colours.lText);
        GpiCharStringAt(hps, &pt, name);
    }
}

}  // namespace

int DFrame::LbMeasureItem(int)
{
    return ROW_HEIGHT;
}

bool DFrame::LbDrawItem(int id, OWNERITEM& item)
{
    if (id == IDC_TREE)
        return DrawTreeRow(item);
    if (id == IDC_FILES)
        return DrawFileRow(item);
    return false;
}

bool DFrame::DrawTreeRow(OWNERITEM& item)
{
    const auto* node = static_cast<const TREENODE*>(pTreeLB->GetItemData(item.idItem));
    if (!node)
        return true;

    // Position k holds the last-child flag of the ancestor at level k + 1.
    LONG afLast[MAX_NODES] = {};
    int nLevelCount = node->level - 2;
    if (nLevelCount >= MAX_NODES)
        nLevelCount = MAX_NODES - 1;
    for (const TREENODE* a = node->parent; a && nLevelCount >= 0; a = a->parent, --nLevelCount)
        afLast[nLevelCount] = a->lastChild;

    HPS hps = item.hps;
    const HFONT hfontOld = GpiSetFont(hps, tools.hfontList);
    const RECTL& rc = item.rclItem;
    const LONG T = rc.yTop;
    const ROWCOLOURS colours;
    RowBackground(hps, rc, colours);

    const LINEBUNDLE linePen = InColour(tools.lbLinePen, colours.lLines);
    UsePen(hps, linePen);
    LONG x = 9;
    for (LONG i = 0; i < node->level; ++i) {
        if (i > 0)
            x += 20;
        if (i < node->level - 1 && i < MAX_NODES && afLast[i] == 0)
            Line(hps, x, T, x, T + ROW_HEIGHT - 1);
    }
    const LONG Ym = (rc.yTop + rc.yBottom) / 2;
    Line(hps, x, T, x, node->lastChild ? Ym : T + ROW_HEIGHT - 1);
    Line(hps, x, Ym, x + 11, Ym);

    if (node->expansionState == NODE_COLLAPSED || node->expansionState == NODE_EXPANDED) {
        FilledBox(hps, x - 4, Ym - 4, x + 4, Ym + 4, InColour(tools.lbBoxPen, colours.lLines), colours.lBack);
        GpiSetColor(hps, colours.lText);
        for (LONG dx = -2; dx <= 2; ++dx)
            Pel(hps, x + dx, Ym);
        if (node->expansionState == NODE_COLLAPSED) {
            for (LONG dy : {-2, -1, 1, 2})
                Pel(hps, x, Ym + dy);
        }
    }

    SIZEL size;
    GpiQueryTextBox(hps, node->name, &size);
    const RECTL rclName{x + 30, T + 2, x + 32 + size.cx, T + 3 + size.cy};
    const bool selected = item.fsState == 1;
    DrawName(hps, node->name, rclName.xLeft + 1, rclName.yTop + 1, rclName, selected, colours);
    DrawImage(hps, selected ? node->selectedImage : node->normalImage, x + 11, T + 1, false);

    if (node->expansionState == NODE_EXPANDED) {
        UsePen(hps, linePen);
        Line(hps, x + 20, Ym + 7, x + 20, T + ROW_HEIGHT - 1);
    }

    GpiSetFont(hps, hfontOld);
    item.fsState = item.fsStateOld;
    item.fsAttribute = item.fsAttributeOld;
    return true;
}

void DFrame::MeasureColumns(HPS hps)
{
    SIZEL size;
    GpiQueryTextBox(hps, "XXXXX", &size);
    const LONG W = size.cx;
    layout.cxNameColumn = 6 * W;
    layout.cxSizeColumn = 2 * W;
    layout.cxDateColumn = 3 * W + W / 2;
    layout.cxAttrStep = W / 3;
}

bool DFrame::DrawFileRow(OWNERITEM& item)
{
    const auto* entry = static_cast<const FILEENTRY*>(pFilesLB->GetItemData(item.idItem));
    if (!entry)
        return true;

    HPS hps = item.hps;
    const HFONT hfontOld = GpiSetFont(hps, tools.hfontList);
    if (layout.cxNameColumn == 0)
        MeasureColumns(hps);
    const RECTL& rc = item.rclItem;
    const LONG T = rc.yTop;
    const ROWCOLOURS colours;
    RowBackground(hps, rc, colours);

    SIZEL size;
    GpiQueryTextBox(hps, entry->name, &size);
    const RECTL rclName{22, T + 2, 24 + size.cx, T + 3 + size.cy};
    // The theme's picture of the entry's type where it has one; the
    // program's own image for the kind otherwise, and on request for all.
    const POINTL ptlImage{2, T + 1};
    if (HBITMAP hbmType = bTypeIcons ? QueryTypeIcon(entry->name, entry->kind == KIND_DIRECTORY) : nullptr)
        WinDrawBitmap(hps, hbmType, nullptr, &ptlImage, 0, 0, DBM_NORMAL);
    else
        DrawImage(hps, entry->imageIndex, ptlImage.x, ptlImage.y, true);
    DrawName(hps, entry->name, 23, T + 3, rclName, item.fsState == 1, colours);

    // Only the name is highlighted: the details are plain text on the background.
    GpiSetBackColor(hps, colours.lBack);
    GpiSetColor(hps, colours.lText);
    LONG c = 22 + layout.cxNameColumn;
    if (view.bShowSize) {
        if (entry->kind != KIND_DIRECTORY) {
            const POINTL pt{c, T + 3};
            GpiCharStringAt(hps, &pt, SizeText(entry->size));
        }
        c += layout.cxSizeColumn;
    }
    if (view.bShowDate) {
        const POINTL pt{c, T + 3};
        GpiCharStringAt(hps, &pt, DateTimeText(entry->lastWrite));
        c += layout.cxDateColumn;
    }
    if (view.bShowAttributes) {
        for (int i = 0; i < static_cast<int>(std::size(ATTR_SLOTS)); ++i) {
            if (entry->attributes & ATTR_SLOTS[i].bit) {
                const POINTL pt{c + i * layout.cxAttrStep, T + 3};
                GpiCharStringAt(hps, &pt, ATTR_SLOTS[i].letter);
            }
        }
    }

    GpiSetFont(hps, hfontOld);
    item.fsState = item.fsStateOld;
    item.fsAttribute = item.fsAttributeOld;
    return true;
}

// The detail columns as a screen reader reads them: the texts the row
// shows beside the name, in their order, the attribute letters as one word.
std::string DFrame::FileRowDetails(const FILEENTRY& entry) const
{
    std::string details;
    // The texts are padded for their columns; the padding is not read.
    auto add = [&details](const std::string& text) {
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos)
            return;
        if (!details.empty())
            details += ", ";
        details += text.substr(first, text.find_last_not_of(' ') + 1 - first);
    };
    if (view.bShowSize && entry.kind != KIND_DIRECTORY)
        add(SizeText(entry.size));
    if (view.bShowDate)
        add(DateTimeText(entry.lastWrite));
    if (view.bShowAttributes) {
        std::string letters;
        for (const auto& slot : ATTR_SLOTS) {
            if (entry.attributes & slot.bit)
                letters += slot.letter;
        }
        add(letters);
    }
    return details;
}

int DFrame::DrawImage(HPS hps, LONG index, LONG x, LONG y, bool selectImageBrush)
{
    if (index < 1 || index > 10 || !tools.bImageSurface) {
        WinMessageBox(HWND_DESKTOP, HWindow(), "Bad data in DrawImage()", "Error", 0, MB_OK);
        return 0;
    }
    if (!tools.ahbmImages[index]) {
        char text[64];
        std::snprintf(text, sizeof text, "Bad image index in DrawImage() = %d", static_cast<int>(index));
        WinMessageBox(HWND_DESKTOP, HWindow(), text, "Error", 0, MB_OK);
        return 0;
    }
    if (selectImageBrush)
        GpiSetAttrs(hps, PRIM_AREA, ABB_COLOR | ABB_SYMBOL, 0, &tools.abImageBrush);
    const RECTL rclSrc{0, 0, IMAGE_SIZE, IMAGE_SIZE};
    const POINTL ptl{x, y};
    WinDrawBitmap(hps, tools.ahbmImages[index], &rclSrc, &ptl, 0, 0, DBM_NORMAL);
    return 1;
}
