// A window of the program: the client window of a frame, a dialog, a bar.
//
// The window (a Qt widget) is made when the object is constructed, as a
// child of the parent's window; SetupWindow runs once, from Create(), when
// the window is about to be shown. Messages reach WindowProc, which turns
// them into the Ev* handlers below; derived classes override the handlers
// they need, and WindowProc for messages of their own (calling the base for
// the rest).
#pragma once

#include <string>

#include "platform/pm/pmgpi.h"
#include "platform/pm/pmmenu.h"
#include "platform/pm/pmwin.h"

class QWidget;

// Asked for one menu item when its pull-down is about to open.
class TCommandEnabler {
public:
    explicit TCommandEnabler(USHORT id) : id_(id) {}
    USHORT GetId() const { return id_; }
    void Enable(bool enable = true) { enabled_ = enable; handled_ = true; }
    bool GetHandled() const { return handled_; }
    bool GetEnabled() const { return enabled_; }

private:
    USHORT id_;
    bool enabled_ = true;
    bool handled_ = false;
};

class TWindow {
public:
    // Mouse buttons as the platform numbers them.
    static constexpr int BUTTON1 = 1;  // left
    static constexpr int BUTTON2 = 2;  // right
    static constexpr int BUTTON3 = 3;  // middle

    explicit TWindow(TWindow* parent = nullptr, const char* title = nullptr);
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    HWND HWindow() const;
    QWidget* Widget() const { return widget_; }
    TWindow* Parent() const { return parent_; }

    // Runs SetupWindow once (later calls do nothing); a frame also shows
    // itself. Returns false when the window is gone.
    virtual bool Create();
    bool IsSetUp() const { return setUp_; }

    // Asks the window's top-level window to close: CanClose of it and of its
    // client decides; a dialog ends with retVal.
    virtual void CloseWindow(int retVal = 0);
    virtual bool CanClose() { return true; }

    void Invalidate(bool erase = true);
    void InvalidateRect(const RECTL& rcl, bool erase = true);
    void UpdateWindow();
    RECTL GetClientRect() const;

    // The accelerator keys of this window: WM_COMMAND to it while its
    // top-level window is active.
    void SetAcceleratorTable(const ACCELTABLE& table);

    virtual MRESULT WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2);

protected:
    // For derived classes that bring their own kind of widget (frame,
    // dialog, bar); widget is adopted as this object's window.
    TWindow(TWindow* parent, QWidget* widget);

    virtual void SetupWindow() {}

    virtual void EvCommand(USHORT id) { (void)id; }
    virtual void EvCommandEnable(TCommandEnabler& ce) { (void)ce; }
    virtual void EvControl(USHORT id, USHORT code) { (void)id; (void)code; }
    virtual void EvTimer(ULONG idTimer) { (void)idTimer; }
    // hps is valid during the call only; rclUpdate is the part to repaint.
    virtual void Paint(HPS hps, const RECTL& rclUpdate) { (void)hps; (void)rclUpdate; }
    virtual void EvSize(LONG cx, LONG cy) { (void)cx; (void)cy; }
    // ptl in client coordinates; fsKeys holds KC_SHIFT, KC_CTRL, KC_ALT.
    virtual void EvButtonDown(int button, const POINTL& ptl, USHORT fsKeys) { (void)button; (void)ptl; (void)fsKeys; }
    virtual void EvButtonUp(int button, const POINTL& ptl, USHORT fsKeys) { (void)button; (void)ptl; (void)fsKeys; }
    virtual void EvButtonDblClk(int button, const POINTL& ptl, USHORT fsKeys) { (void)button; (void)ptl; (void)fsKeys; }
    virtual void EvMouseMove(const POINTL& ptl, USHORT fsKeys) { (void)ptl; (void)fsKeys; }

private:
    friend class TWindowEvents;
    friend class TDialog;
    void Adopt(QWidget* widget);

    TWindow* parent_ = nullptr;
    QWidget* widget_ = nullptr;
    bool setUp_ = false;
};
