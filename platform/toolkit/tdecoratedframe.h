// The top-level window: title, icon, menu bar, a client window and bars
// around it (the status bar at the bottom).
//
// Menu commands reach the client's EvCommand; before a pull-down opens the
// client's EvCommandEnable is asked for each of its items. The frame owns
// the client and the bars inserted into it and deletes them with itself.
#pragma once

#include <vector>

#include "platform/toolkit/twindow.h"

class QMainWindow;
class QObject;
class TStatusBar;

class TDecoratedFrame : public TWindow {
public:
    enum class TLocation { Top, Bottom };

    TDecoratedFrame(TWindow* parent, const char* title, TWindow* client, bool trackMenuSelection = false);
    ~TDecoratedFrame() override;

    TWindow* GetClientWindow() const { return client_; }
    // The menu window (FID_MENU), NULLHANDLE before AssignMenu.
    HWND GetMenuWindow() const;
    void AssignMenu(const MENUTEMPLATE& mt);
    // The frame's icon: pointer idPointer of the program's resources.
    void SetIcon(HMODULE hmod, ULONG idPointer);
    // Takes ownership of the bar.
    void Insert(TStatusBar& bar, TLocation location = TLocation::Bottom);

    bool Create() override;
    // Closes the frame when it and its client agree (CanClose); the frame
    // then hides and, as the application's main window, ends the loop with
    // retVal.
    void CloseWindow(int retVal = 0) override;
    bool CanClose() override;

    // Offered each paint of the frame or a window inside it before it is
    // dispatched (a QMSG with WM_PAINT for that window), and once more when
    // the frame is minimized or restored. Answer true to claim the message:
    // the paint is then not dispatched.
    virtual bool PreProcessMsg(QMSG& msg) { (void)msg; return false; }

    bool IsMinimized() const;

    MRESULT WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2) override;

private:
    friend class TFrameWidget;
    friend class TFramePaintFilter;
    QMainWindow* MainWidget() const;

    TWindow* client_;
    std::vector<TStatusBar*> bars_;
    int retVal_ = 0;
    QObject* paintFilter_ = nullptr;
};
