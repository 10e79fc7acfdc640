#include "ui/customlistbox.h"

CustomListBox::CustomListBox(QWidget* parent, int id, int x, int y, int w, int h, ULONG style,
                             TListBoxOwner* owner, CustomListBoxParent* mouseReceiver)
    : TListBox(parent, id, x, y, w, h, style, owner),
      hwndParent(GetParentHandle()),
      pParent(parent ? mouseReceiver : nullptr)
{
    // Other applications' drags over the pane are the main window's to
    // answer, tagged with the pane's id.
    DrgAcceptDroppedFiles(GetHandle(), hwndParent, static_cast<USHORT>(id));
}

POINTL CustomListBox::ToParent(const POINTL& ptl) const
{
    POINTL pt = ptl;
    WinMapWindowPoints(GetHandle(), hwndParent, &pt, 1);
    return pt;
}

// Presses and releases of every button over a pane reach the main window
// after the list box has done its own part (selecting the row under the
// pointer): the main window starts file drags and toggles tree boxes there.
void CustomListBox::EvButtonDown(int button, const POINTL& ptl, USHORT fsKeys)
{
    TListBox::EvButtonDown(button, ptl, fsKeys);
    if (pParent)
        pParent->PaneButtonDown(GetId(), button, ToParent(ptl), fsKeys);
}

void CustomListBox::EvButtonUp(int button, const POINTL& ptl, USHORT fsKeys)
{
    TListBox::EvButtonUp(button, ptl, fsKeys);
    if (pParent)
        pParent->PaneButtonUp(GetId(), button, ToParent(ptl), fsKeys);
}

void CustomListBox::EvMouseMove(const POINTL& ptl, USHORT fsKeys)
{
    if (pParent && fDragTracking == 1)
        pParent->PaneMouseMove(GetId(), ToParent(ptl), fsKeys);
    TListBox::EvMouseMove(ptl, fsKeys);
}

// Answered without doing anything, so that the pointer the main window has
// set (a drag pointer, the sizing arrows) stays.
bool CustomListBox::EvControlPointer(const POINTL&)
{
    return true;
}

MRESULT CustomListBox::DragMsg(ULONG msg, PDRAGINFO pdinfo)
{
    if (!hwndParent)
        return nullptr;
    return WinSendMsg(hwndParent, msg, MPFROMP(pdinfo), MPFROMLONG(GetId()));
}

