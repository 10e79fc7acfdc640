#include "ui/customlistbox.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "platform/drag/pmdragqt.h"

CustomListBox::CustomListBox(QWidget* parent, int id, int x, int y, int w, int h, ULONG style,
                             TListBoxOwner* owner, CustomListBoxParent* mouseReceiver)
    : TListBox(parent, id, x, y, w, h, style, owner),
      hwndParent(GetParentHandle()),
      pParent(parent ? mouseReceiver : nullptr)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

POINTL CustomListBox::ToParent(const POINTL& ptl) const
{
    const QPoint pt = viewport()->mapTo(parentWidget(), QPoint(ptl.x, ptl.y));
    return POINTL{pt.x(), pt.y()};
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

// ---------------------------------------------------------------- Qt's drag events

MRESULT CustomListBox::SendDragOver(QDropEvent* event, ULONG msg)
{
    DRAGINFO info = DrgInfoFromEvent(event, viewport());
    return DragMsg(msg, &info);
}

// Entering only opens the conversation: Qt follows an accepted enter with a
// move at once, and the move carries the main window's answer.
void CustomListBox::dragEnterEvent(QDragEnterEvent* event)
{
    usLastAnswer = DOR_NODROP;
    event->accept();
}

void CustomListBox::dragMoveEvent(QDragMoveEvent* event)
{
    const MRESULT reply = SendDragOver(event, DM_DRAGOVER);
    usLastAnswer = SHORT1FROMMR(reply);
    usLastOperation = SHORT2FROMMR(reply);
    if (usLastAnswer == DOR_DROP) {
        event->setDropAction(DrgAgreedAction(usLastOperation, event->proposedAction()));
        event->accept();
    } else {
        event->ignore();
    }
}

void CustomListBox::dragLeaveEvent(QDragLeaveEvent* event)
{
    DRAGINFO info;
    DragMsg(DM_DRAGLEAVE, &info);
    usLastAnswer = DOR_NODROP;
    event->accept();
}

// The source learns the operation agreed at the last drag-over.
void CustomListBox::dropEvent(QDropEvent* event)
{
    if (usLastAnswer != DOR_DROP) {
        event->ignore();
        return;
    }
    SendDragOver(event, DM_DROP);
    event->setDropAction(DrgAgreedAction(usLastOperation, event->proposedAction()));
    event->accept();
    usLastAnswer = DOR_NODROP;
}
