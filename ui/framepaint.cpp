// The main window's own surface: the layout of captions, panes and splitter
// zone on every size change, and the painting of the two captions.
#include "ui/dframe.h"

#include "platform/pm/pmsys.h"
#include "platform/toolkit/ttextgadget.h"
#include "resources/cmids.h"

namespace {

void MovePane(CustomListBox* pLB, const RECTL& rcl)
{
    WinSetWindowPos(pLB->GetHandle(), nullptr, rcl.xLeft, rcl.yTop, rcl.xRight - rcl.xLeft,
                    rcl.yBottom - rcl.yTop, SWP_MOVE | SWP_SIZE | SWP_SHOW);
}

}  // namespace

void DFrame::EvSize(LONG cx, LONG cy)
{
    LayoutPanes(cx, cy);
}

void DFrame::LayoutPanes(LONG cx, LONG cy)
{
    layout.cxClient = cx;
    layout.cyClient = cy;
    static_cast<PANELAYOUT&>(layout) = ComputePaneLayout(cx, cy, layout.cxBorder, layout.cyTitleBar,
                                                         &layout.cxTreePane);
    if (!pTreeLB || !pFilesLB)
        return;
    MovePane(pTreeLB, layout.rclTreePane);
    // The file pane is not hidden and shown again: that would take the
    // keyboard focus from it. Repainting all of it has the same effect.
    MovePane(pFilesLB, layout.rclFilePane);
    WinInvalidateRect(pFilesLB->GetHandle(), nullptr, false);
    Invalidate();
}

void DFrame::SetTreePaneWidth(LONG cx)
{
    layout.cxTreePane = cx;
    LayoutPanes(layout.cxClient, layout.cyClient);
}

void DFrame::DrawCaption(HPS hps, const std::string& text, const RECTL& rcl)
{
    GpiSetBackColor(hps, WinQuerySysColor(HWND_DESKTOP, SYSCLR_ENTRYFIELD, 0));
    GpiSetColor(hps, WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0));
    const POINTL pt{rcl.xLeft, rcl.yTop};
    GpiCharStringPosAt(hps, &pt, &rcl, CHS_OPAQUE | CHS_CLIP, text);
}

// Qt paints a window only from its paint event, so the caption is drawn by
// repainting its rectangle now.
void DFrame::DrawFileCaption(const std::string* text)
{
    if (text) {
        current.strFileCaption = *text;
        if (pFilesLB)
            WinSetWindowText(pFilesLB->GetHandle(), current.strFileCaption);
    }
    InvalidateRect(layout.rclFileCaption, true);
    UpdateWindow();
}

// Dotted, in the text colour, a border's width outside the pane: the mark
// of the keyboard focus that list controls have always shown, on any scheme.
void DFrame::DrawFocusMark(HPS hps)
{
    if (idFocusPane != IDC_TREE && idFocusPane != IDC_FILES)
        return;
    const RECTL& pane = idFocusPane == IDC_TREE ? layout.rclTreePane : layout.rclFilePane;
    const LONG B = layout.cxBorder;
    const LINEBUNDLE pen{WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0), LINETYPE_DOT, 1};
    const AREABUNDLE hollow{RGB_BLACK, PATSYM_NOSHADE};
    GpiSetAttrs(hps, PRIM_LINE, LBB_COLOR | LBB_TYPE | LBB_WIDTH, 0, &pen);
    GpiSetAttrs(hps, PRIM_AREA, ABB_COLOR | ABB_SYMBOL, 0, &hollow);
    const POINTL from{pane.xLeft - B, pane.yTop - B};
    const POINTL to{pane.xRight + B - 1, pane.yBottom + B - 1};
    GpiMove(hps, &from);
    GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
}

void DFrame::Paint(HPS hps, const RECTL&)
{
    const HFONT hfontOld = tools.hfontCaption ? GpiSetFont(hps, tools.hfontCaption) : nullptr;
    DrawCaption(hps, current.strTreeCaption, layout.rclTreeCaption);
    if (pTreeLB)
        WinInvalidateRect(pTreeLB->GetHandle(), nullptr, false);
    DrawCaption(hps, current.strFileCaption, layout.rclFileCaption);
    if (pFilesLB)
        WinInvalidateRect(pFilesLB->GetHandle(), nullptr, false);
    DrawFocusMark(hps);
    // The stored status text comes back wherever a drag or a box left
    // another text in the gadget, or none ("Computing total size...", then
    // blank, then a refused question). Until the first listing there is none
    // to show and the gadget stays empty.
    if (pStatusGadget && !current.szCurrentDir.empty() && pStatusGadget->GetText() != current.strStatusText)
        pStatusGadget->SetText(current.strStatusText, false);
    if (tools.hfontCaption)
        GpiSetFont(hps, hfontOld);
}
