// The list box of both panes. It paints nothing of its own (the main window
// draws every row); it routes to the main window what the main window must
// see: drag messages from other applications, tagged with the pane's id,
// mouse moves while the main window tracks a drag, and button presses and
// releases over the pane.
#pragma once

#include "platform/drag/pmdrag.h"
#include "platform/toolkit/tlistbox.h"

// The main window's side of the mouse routing (it passes these on to its
// own EvMouseMove, EvButtonDown and EvButtonUp). Positions are in the main
// window's client coordinates, buttons and key flags as TWindow has them.
class CustomListBoxParent {
public:
    virtual ~CustomListBoxParent() = default;
    virtual void PaneMouseMove(int idPane, const POINTL& ptl, USHORT fsKeys)
    { (void)idPane; (void)ptl; (void)fsKeys; }
    virtual void PaneButtonDown(int idPane, int button, const POINTL& ptl, USHORT fsKeys)
    { (void)idPane; (void)button; (void)ptl; (void)fsKeys; }
    virtual void PaneButtonUp(int idPane, int button, const POINTL& ptl, USHORT fsKeys)
    { (void)idPane; (void)button; (void)ptl; (void)fsKeys; }
};

class CustomListBox : public TListBox {
    Q_OBJECT
public:
    // The pane of the main window; the parent window is the main window's
    // client window, and it is told of mouse events when it implements
    // CustomListBoxParent.
    CustomListBox(TWindow* parent, int id, int x, int y, int w, int h,
                  ULONG style = WS_VISIBLE | WS_TABSTOP | WS_GROUP)
        : CustomListBox(parent ? parent->Widget() : nullptr, id, x, y, w, h, style,
                        dynamic_cast<TListBoxOwner*>(parent),
                        dynamic_cast<CustomListBoxParent*>(parent)) {}
    // The same on a plain widget, owner and mouse receiver given.
    CustomListBox(QWidget* parent, int id, int x, int y, int w, int h, ULONG style,
                  TListBoxOwner* owner, CustomListBoxParent* mouseReceiver);

    HWND GetParentWindow() const { return hwndParent; }
    void SetDragTracking(LONG fTracking) { fDragTracking = fTracking; }
    LONG GetDragTracking() const { return fDragTracking; }

    // DM_DRAGOVER, DM_DRAGLEAVE, DM_DROPHELP and DM_DROP: sent on to the
    // parent window at once with this pane's id as second parameter, as the
    // drag services deliver the drags over the pane; the parent's answer is
    // the answer. Without a parent the answer is 0.
    MRESULT DragMsg(ULONG msg, PDRAGINFO pdinfo);

protected:
    void EvButtonDown(int button, const POINTL& ptl, USHORT fsKeys) override;
    void EvButtonUp(int button, const POINTL& ptl, USHORT fsKeys) override;
    void EvMouseMove(const POINTL& ptl, USHORT fsKeys) override;
    bool EvControlPointer(const POINTL& ptl) override;

private:
    POINTL ToParent(const POINTL& ptl) const;

    HWND hwndParent = nullptr;
    CustomListBoxParent* pParent = nullptr;
    LONG fDragTracking = 0;
};
