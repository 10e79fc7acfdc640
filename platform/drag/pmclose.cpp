/*
 * Blocks or allows closing of a top-level window. An event filter owned by the frame, created by
 * the first enable or disable call, holds the state and swallows close events while disabled. The
 * native window's hints change with it.
 */
#include "platform/drag/pmclose.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "platform/pm/pmqt.h"

namespace {

class CloseGuard : public QObject {
public:
    explicit CloseGuard(QWidget* frame) : QObject(frame)
    {
        setObjectName(QStringLiteral("pm.closeguard"));
        frame->installEventFilter(this);
    }

    bool enabled = true;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close && !enabled) {
            event->ignore();
            // Returning true keeps the event from the frame's own handler.
            return true;
        }
        return false;
    }
};

CloseGuard* GuardOf(QWidget* frame, bool create)
{
    // CloseGuard has no Q_OBJECT, so the name, not the type, singles out the guard; no other
    // direct child may use it.
    auto* guard = frame->findChild<CloseGuard*>(QStringLiteral("pm.closeguard"), Qt::FindDirectChildrenOnly);
    if (!guard && create)
        guard = new CloseGuard(frame);
    return guard;
}

// The window manager's close button follows the frame's hints. The flags
// are changed on the native window only: changing the widget's flags would
// hide and re-create the frame.
void ShowCloseButton(QWidget* frame, bool show)
{
    QWindow* window = frame->windowHandle();
    if (!window)
        return;
    // The widget's own flags stay untouched, so showing the button again just puts them back.
    Qt::WindowFlags flags = frame->windowFlags();
    if (!show) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinMaxButtonsHint;
        flags &= ~Qt::WindowCloseButtonHint;
    }
    window->setFlags(flags);
}

}  // namespace

BOOL WinEnableCloseItem(HWND hwnd, BOOL fEnable)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return false;
    QWidget* frame = w->window();
    CloseGuard* guard = GuardOf(frame, true);
    const bool enable = fEnable != 0;
    if (guard->enabled != enable) {
        guard->enabled = enable;
        ShowCloseButton(frame, enable);
    }
    return true;
}

BOOL WinIsCloseItemEnabled(HWND hwnd)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return false;
    CloseGuard* guard = GuardOf(w->window(), false);
    // Without a guard nothing was ever disabled, so the item counts as enabled.
    return !guard || guard->enabled;
}
