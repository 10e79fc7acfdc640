/*
 * Wraps a Qt main window as a frame around a client window and status bars. Paint events pass
 * through an application-wide event filter that shows them to PreProcessMsg before Qt delivers
 * them, while menu messages go through WindowProc to the client. A close, requested by CloseWindow
 * or by the window system, arrives in closeEvent, which asks CanClose and then hands the stored
 * result to NotifyFrameClosed.
 */
#include "platform/toolkit/tdecoratedframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QStatusBar>

#include "platform/pm/pmqt.h"
#include "platform/toolkit/toolkit_p.h"
#include "platform/toolkit/tstatusbar.h"

// Offers the paints of the frame and of every window inside it to the
// frame before they are dispatched.
class TFramePaintFilter : public QObject {
public:
    explicit TFramePaintFilter(TDecoratedFrame* frame) : frame_(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || !frame_->Widget())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // window() yields the top-level widget, so the paints of a dialog opened over the frame, a
        // window of its own, pass untouched.
        if (w->window() != frame_->Widget())
            return false;
        QMSG qmsg{HwndOf(w), WM_PAINT, nullptr, nullptr};
        // A true answer makes Qt drop the event; that is how a claimed paint stays undispatched.
        return frame_->PreProcessMsg(qmsg);
    }

private:
    TDecoratedFrame* frame_;
};

void TFrameWidget::closeEvent(QCloseEvent* e)
{
    if (!owner_->CanClose()) {
        e->ignore();
        return;
    }
    e->accept();
    NotifyFrameClosed(owner_, owner_->retVal_);
}

void TFrameWidget::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Qt does not paint a minimized window; the frame's rules that look at
    // the minimized state hear of the change here instead.
    if (e->type() == QEvent::WindowStateChange) {
        // This message stands for no real paint, so the answer is not used.
        QMSG qmsg{HwndOf(this), WM_PAINT, nullptr, nullptr};
        owner_->PreProcessMsg(qmsg);
    }
}

TDecoratedFrame::TDecoratedFrame(TWindow* parent, const char* title, TWindow* client, bool)
    : TWindow(parent, new TFrameWidget(this)), client_(client)
{
    if (title)
        Widget()->setWindowTitle(QString::fromUtf8(title));
    if (client_ && client_->Widget())
        MainWidget()->setCentralWidget(client_->Widget());
    paintFilter_ = new TFramePaintFilter(this);
    if (qApp)
        qApp->installEventFilter(paintFilter_);
}

TDecoratedFrame::~TDecoratedFrame()
{
    // The filter goes first: it calls into this frame, and deleting it also takes it off the
    // application, so no paint is offered while the client and the bars are being destroyed.
    delete paintFilter_;
    paintFilter_ = nullptr;
    delete client_;
    client_ = nullptr;
    for (TStatusBar* bar : bars_)
        delete bar;
    bars_.clear();
}

QMainWindow* TDecoratedFrame::MainWidget() const
{
    return static_cast<QMainWindow*>(Widget());
}

HWND TDecoratedFrame::GetMenuWindow() const
{
    return Widget() ? WinWindowFromID(HWindow(), FID_MENU) : NULLHANDLE;
}

void TDecoratedFrame::AssignMenu(const MENUTEMPLATE& mt)
{
    if (Widget())
        WinLoadMenu(HWindow(), HWindow(), mt);
}

void TDecoratedFrame::SetIcon(HMODULE hmod, ULONG idPointer)
{
    HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, hmod, idPointer);
    if (!hptr || !Widget())
        return;
    Widget()->setWindowIcon(QIcon(PixmapOf(hptr)));
    WinDestroyPointer(hptr);
}

void TDecoratedFrame::Insert(TStatusBar& bar, TLocation)
{
    bars_.push_back(&bar);
    if (Widget() && bar.Bar())
        MainWidget()->setStatusBar(bar.Bar());
}

bool TDecoratedFrame::Create()
{
    if (!TWindow::Create())
        return false;
    if (client_)
        client_->Create();
    if (Widget())
        Widget()->show();
    return Widget() != nullptr;
}

void TDecoratedFrame::CloseWindow(int retVal)
{
    // Stored before close(), which runs closeEvent before it returns, and closeEvent reads the
    // value.
    retVal_ = retVal;
    if (Widget())
        Widget()->close();
}

bool TDecoratedFrame::CanClose()
{
    // The client is asked only when the frame itself agrees.
    return TWindow::CanClose() && (!client_ || client_->CanClose());
}

bool TDecoratedFrame::IsMinimized() const
{
    return Widget() && Widget()->isMinimized();
}

MRESULT TDecoratedFrame::WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Menu commands and the enabling of items belong to the client.
    if ((msg == WM_COMMAND || msg == WM_INITMENU) && client_)
        return client_->WindowProc(msg, mp1, mp2);
    return TWindow::WindowProc(msg, mp1, mp2);
}
