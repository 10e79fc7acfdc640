#include "platform/toolkit/tapplication.h"

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/toolkit/tdecoratedframe.h"
#include "platform/toolkit/toolkit_p.h"

namespace {

TApplication* g_application = nullptr;

int g_argc = 1;
char g_arg0[] = "dorvant";
char* g_argv[] = {g_arg0, nullptr};

// Qt ends the process with abort() when no platform plugin can reach a
// display, after several lines of its own. While the Qt application is
// made, the platform's messages are held back; a fatal one ends the
// process with one line of ours instead.
struct HELDMESSAGE {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HELDMESSAGE> g_heldMessages;
QtMessageHandler g_previousHandler = nullptr;

std::string NoDisplayLine()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool wayland = platform && std::string(platform).rfind("wayland", 0) == 0;
    const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* display = std::getenv(variable);
    if (display && *display)
        return std::string(g_arg0) + ": cannot open display " + display + "\n";
    return std::string(g_arg0) + ": cannot open a display (" + variable + " is not set)\n";
}

void HoldPlatformMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const std::string line = NoDisplayLine();
        (void)::write(STDERR_FILENO, line.data(), line.size());
        ::_exit(1);
    }
    const std::string category = context.category ? context.category : "";
    if (category.rfind("qt.qpa", 0) == 0)
        g_heldMessages.push_back({type, category, text});
    else
        g_previousHandler(type, context, text);
}

QApplication* MakeApplication()
{
    g_previousHandler = qInstallMessageHandler(HoldPlatformMessages);
    auto* app = new QApplication(g_argc, g_argv);
    qInstallMessageHandler(g_previousHandler);
    // The display answered: what the platform said is shown as usual.
    for (const HELDMESSAGE& held : g_heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
        g_previousHandler(held.type, context, held.text);
    }
    g_heldMessages.clear();
    return app;
}

}  // namespace

TApplication::TApplication(const char*)
{
    if (!QApplication::instance())
        ownApp_ = MakeApplication();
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

bool TApplication::InitInstance()
{
    if (!mainWindow_)
        InitMainWindow();
    return mainWindow_ && mainWindow_->Create();
}

int TApplication::Run()
{
    if (!InitInstance())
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
