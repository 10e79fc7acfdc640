#include "platform/toolkit/tapplication.h"

#include <QApplication>

#include "platform/toolkit/tdecoratedframe.h"
#include "platform/toolkit/toolkit_p.h"

namespace {

TApplication* g_application = nullptr;

int g_argc = 1;
char g_arg0[] = "dorvant";
char* g_argv[] = {g_arg0, nullptr};

}  // namespace

TApplication::TApplication(const char*)
{
    if (!QApplication::instance())
        ownApp_ = new QApplication(g_argc, g_argv);
    // The loop ends when the main window closes, not with the last window.
    qApp->setQuitOnLastWindowClosed(false);
    g_application = this;
}

TApplication::~TApplication()
{
    delete mainWindow_;
    mainWindow_ = nullptr;
    if (g_application == this)
        g_application = nullptr;
    delete ownApp_;
}

int TApplication::Run()
{
    if (!mainWindow_)
        InitMainWindow();
    if (!mainWindow_ || !mainWindow_->Create())
        return -1;
    const int result = QApplication::exec();
    delete mainWindow_;
    mainWindow_ = nullptr;
    return result;
}

void NotifyFrameClosed(TDecoratedFrame* frame, int retVal)
{
    if (g_application && g_application->GetMainWindow() == frame)
        QCoreApplication::exit(retVal);
}
