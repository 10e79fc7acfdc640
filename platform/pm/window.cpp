#include "platform/pm/pmwin.h"

#include <QWidget>

BOOL WinSetWindowText(HWND hwnd, const std::string& text)
{
    auto* w = reinterpret_cast<QWidget*>(hwnd);
    if (!w)
        return false;
    const QString qtext = QString::fromStdString(text);
    // A static control shows its text; any other window takes it as title.
    if (w->metaObject()->indexOfProperty("text") >= 0)
        w->setProperty("text", qtext);
    else
        w->setWindowTitle(qtext);
    return true;
}

std::string WinQueryWindowText(HWND hwnd)
{
    auto* w = reinterpret_cast<QWidget*>(hwnd);
    if (!w)
        return {};
    if (w->metaObject()->indexOfProperty("text") >= 0)
        return w->property("text").toString().toStdString();
    return w->windowTitle().toStdString();
}

BOOL WinUpdateWindow(HWND hwnd)
{
    auto* w = reinterpret_cast<QWidget*>(hwnd);
    if (!w)
        return false;
    w->repaint();
    return true;
}
