// The application object: builds the main window, the frame and the status
// bar before the message loop runs.
#pragma once

#include "platform/toolkit/tapplication.h"

class CustomDecFrame;
class DFrame;

class DApp : public TApplication {
public:
    DApp() : TApplication(nullptr) {}
    ~DApp() override = default;

protected:
    void InitMainWindow() override;
};

// The start-up's steps up to the frame's creation: the main window with its
// accelerators, the frame with title, menu and icon, the status bar and its
// one text gadget. The frame owns all of it. Tests build the shell with it
// too; *ppClient (when given) receives the main window.
CustomDecFrame* BuildMainWindow(DFrame** ppClient = nullptr);
