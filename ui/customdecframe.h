// The top-level frame: title "Dorvant", menu and accelerators 1000, icon
// 1000, the status bar at the bottom and the main window as its client.
#pragma once

#include "platform/toolkit/tdecoratedframe.h"

class CustomDecFrame : public TDecoratedFrame {
public:
    CustomDecFrame(TWindow* parent, const char* title, TWindow* client, bool trackMenuSelection = false);
    ~CustomDecFrame() override = default;

    // A paint while the frame is no bigger than its icon (minimized) hides
    // the status bar; any other shows it and the main window.
    bool PreProcessMsg(QMSG& msg) override;

    LONG IconWidth() const { return cxIcon; }
    LONG IconHeight() const { return cyIcon; }

private:
    LONG cxIcon;
    LONG cyIcon;
};
