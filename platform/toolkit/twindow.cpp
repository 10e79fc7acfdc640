/*
 * Joins Qt widgets to the toolkit's window objects in both directions. Paint, size and mouse
 * events of a plain window go straight from its widget to the owner's handlers, while commands,
 * control notices, timers and menu openings arrive as messages through the procedure that Adopt
 * installs. The widget pointer is the shared state: it turns null when Qt destroys the widget
 * first, so methods that use it directly test it.
 */
#include "platform/toolkit/twindow.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/pm/pmdlg.h"
#include "platform/pm/pmqt.h"
#include "platform/toolkit/toolkit_p.h"

// ---------------------------------------------------------------- TWindowEvents

void TWindowEvents::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    HPS hps = GpiCreatePSForPainter(&painter);
    const QRect r = e->rect();
    // QRect's right and bottom are the last pixels inside, while the RECTL edges lie one past
    // them: a 10 pixel wide area at 0 has right() 9 and xRight 10.
    owner_->Paint(hps, RECTL{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    GpiDestroyPSForPainter(hps);
}

void TWindowEvents::resizeEvent(QResizeEvent* e)
{
    owner_->EvSize(e->size().width(), e->size().height());
}

void TWindowEvents::mousePressEvent(QMouseEvent* e)
{
    if (int button = ButtonOf(e->button()))
        owner_->EvButtonDown(button, PointOf(e), KeysOf(e->modifiers()));
}

void TWindowEvents::mouseReleaseEvent(QMouseEvent* e)
{
    if (int button = ButtonOf(e->button()))
        owner_->EvButtonUp(button, PointOf(e), KeysOf(e->modifiers()));
}

void TWindowEvents::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends this in place of the second press, so a double click reaches the owner as down, up,
    // double click, up.
    if (int button = ButtonOf(e->button()))
        owner_->EvButtonDblClk(button, PointOf(e), KeysOf(e->modifiers()));
}

void TWindowEvents::mouseMoveEvent(QMouseEvent* e)
{
    owner_->EvMouseMove(PointOf(e), KeysOf(e->modifiers()));
}

// ---------------------------------------------------------------- TWindow

TWindow::TWindow(TWindow* parent, const char* title) : parent_(parent)
{
    auto* w = new TWindowEvents(this, parent ? parent->Widget() : nullptr);
    // Mouse moves arrive without a pressed button too: the splitter pointer
    // follows the mouse.
    w->setMouseTracking(true);
    if (title)
        w->setWindowTitle(QString::fromUtf8(title));
    Adopt(w);
}

TWindow::TWindow(TWindow* parent, QWidget* widget) : parent_(parent)
{
    Adopt(widget);
}

void TWindow::Adopt(QWidget* widget)
{
    // Must be set first: HWindow() below derives the handle from it.
    widget_ = widget;
    WinSubclassWindow(HWindow(), [this](HWND, ULONG msg, MPARAM mp1, MPARAM mp2) {
        return WindowProc(msg, mp1, mp2);
    });
    // Qt may destroy the window with its parent before this object goes.
    QObject::connect(widget, &QObject::destroyed, [this] { widget_ = nullptr; });
}

TWindow::~TWindow()
{
    if (widget_) {
        QWidget* w = widget_;
        widget_ = nullptr;
        // The procedure captures this object, so it is removed before the widget goes.
        WinSubclassWindow(HwndOf(w), nullptr);
        delete w;
    }
}

HWND TWindow::HWindow() const
{
    return HwndOf(widget_);
}

bool TWindow::Create()
{
    if (!widget_)
        return false;
    if (!setUp_) {
        // Set before the call, so a Create() from inside SetupWindow does not run it again.
        setUp_ = true;
        SetupWindow();
    }
    // SetupWindow may have destroyed the window, so the pointer is tested again.
    return widget_ != nullptr;
}

void TWindow::CloseWindow(int)
{
    if (widget_)
        widget_->window()->close();
}

void TWindow::Invalidate(bool)
{
    if (widget_)
        widget_->update();
}

void TWindow::InvalidateRect(const RECTL& rcl, bool)
{
    WinInvalidateRect(HWindow(), &rcl, false);
}

void TWindow::UpdateWindow()
{
    WinUpdateWindow(HWindow());
}

RECTL TWindow::GetClientRect() const
{
    RECTL rcl;
    WinQueryWindowRect(HWindow(), &rcl);
    return rcl;
}

void TWindow::SetAcceleratorTable(const ACCELTABLE& table)
{
    WinSetAccelTable(HWindow(), table);
}

MRESULT TWindow::WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND:
        EvCommand(SHORT1FROMMP(mp1));
        return nullptr;
    case WM_CONTROL:
        EvControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        return nullptr;
    case WM_TIMER:
        EvTimer(SHORT1FROMMP(mp1));
        return nullptr;
    case WM_INITMENU: {
        const auto hwndMenu = static_cast<HWND>(PVOIDFROMMP(mp2));
        for (USHORT id : WinQueryMenuItemIds(hwndMenu)) {
            TCommandEnabler ce(id);
            EvCommandEnable(ce);
            // An item no handler called Enable for keeps the state it had.
            if (ce.GetHandled())
                WinEnableMenuItem(hwndMenu, id, ce.GetEnabled());
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}
