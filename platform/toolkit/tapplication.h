// The application object: owns the Qt application and runs the message
// loop around the main window.
#pragma once

class QApplication;
class TDecoratedFrame;

class TApplication {
public:
    // Uses the Qt application already made (tests make one) or makes its
    // own; Qt reads no command line. Where no display can be reached the
    // process ends here, with one line on standard error and status 1.
    explicit TApplication(const char* name = nullptr);
    virtual ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // InitInstance, then runs the loop until the main window has closed.
    // The main window is destroyed before Run returns; the result is the
    // value the main window was closed with, -1 when it could not be made.
    int Run();

    void SetMainWindow(TDecoratedFrame* frame) { mainWindow_ = frame; }
    TDecoratedFrame* GetMainWindow() const { return mainWindow_; }

protected:
    // Called by Run once, before the loop: InitMainWindow, then creates and
    // shows the main window. False when there is none.
    virtual bool InitInstance();
    // Called by InitInstance: builds the main window and calls SetMainWindow.
    virtual void InitMainWindow() {}

private:
    QApplication* ownApp_ = nullptr;
    TDecoratedFrame* mainWindow_ = nullptr;
};
