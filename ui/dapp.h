// The application object: builds the main window, the frame and the status
// bar before the message loop runs.
#pragma once

#include <string>
#include <utility>

#include "platform/toolkit/tapplication.h"

class CustomDecFrame;
class DFrame;

class DApp : public TApplication {
public:
    // startDirectory: the directory named on the command line (a Linux or a
    // drive path), shown once the window is up; empty for the normal start.
    explicit DApp(std::string startDirectory = {})
        : TApplication(nullptr), szStartDirectory(std::move(startDirectory)) {}
    ~DApp() override = default;

protected:
    bool InitInstance() override;
    void InitMainWindow() override;

private:
    std::string szStartDirectory;
    DFrame* pClient = nullptr;
};

// The start-up's steps up to the frame's creation: the main window with its
// accelerators and the routes to the commands and drags of the other
// folders, the frame with title, menu and icon, the status bar and its one
// text gadget. The frame owns all of it. Tests build the shell with it too;
// *ppClient (when given) receives the main window.
CustomDecFrame* BuildMainWindow(DFrame** ppClient = nullptr);
