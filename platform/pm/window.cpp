/*
 * Carries out the window calls on the QWidget behind each handle: text, state, position,
 * repainting, coordinate mapping and mouse capture. A handle is the widget's address cast to
 * another type, so it must not be used after the widget is destroyed. Calls that need a widget
 * answer false, or an empty result, for a null handle. Rectangles, repaints and point mapping go
 * through pm::ClientOf, so they share one coordinate origin.
 */
#include "platform/pm/pmwin.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QWidget>

#include "platform/pm/pm_p.h"
#include "platform/pm/pmqt.h"
#include "platform/pm/pmsys.h"

namespace {

QWidget* W(HWND hwnd) { return reinterpret_cast<QWidget*>(hwnd); }

// A widget without the property, or with one that is no number, leaves ok false and matches
// nothing, not even id 0. Negative values are ruled out before the cast, which would turn -1 into
// a huge id.
bool HasId(const QWidget* w, ULONG id)
{
    bool ok = false;
    const int value = w->property("id").toInt(&ok);
    return ok && value >= 0 && static_cast<ULONG>(value) == id;
}

}  // namespace

// A scroll area shows its content in its viewport, inside the frame and scroll bars, so the
// viewport is its client area. Any other widget is its own.
QWidget* pm::ClientOf(QWidget* w)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        return area->viewport();
    return w;
}

BOOL WinSetWindowText(HWND hwnd, const std::string& text)
{
    QWidget* w = W(hwnd);
    if (!w)
        return false;
    const QString qtext = QString::fromStdString(text);
    // A static control shows its text, as plain text: texts carry file
    // names, and a name such as "<i>x" is not markup. Any other window takes
    // the text as its title.
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setTextFormat(Qt::PlainText);
    // Only properties declared by the widget's class are found here, not ones added at run time.
    // WinQueryWindowText makes the same test, so text is read back from where it was written.
    if (w->metaObject()->indexOfProperty("text") >= 0)
        w->setProperty("text", qtext);
    else
        w->setWindowTitle(qtext);
    return true;
}

std::string WinQueryWindowText(HWND hwnd)
{
    QWidget* w = W(hwnd);
    if (!w)
        return {};
    if (w->metaObject()->indexOfProperty("text") >= 0)
        return w->property("text").toString().toStdString();
    return w->windowTitle().toStdString();
}

BOOL WinUpdateWindow(HWND hwnd)
{
    QWidget* w = W(hwnd);
    if (!w)
        return false;
    // repaint() paints before it returns, where update() would wait for the event loop.
    w->repaint();
    return true;
}

BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable)
{
    QWidget* w = W(hwnd);
    if (!w)
        return false;
    w->setUpdatesEnabled(fEnable);
    return true;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id)
{
    QWidget* parent = W(hwndParent);
    if (!parent)
        return nullptr;
    if (id == FID_MENU) {
        if (auto* main = qobject_cast<QMainWindow*>(parent))
            return reinterpret_cast<HWND>(main->menuWidget());
        // Only direct children count, so a menu bar nested deeper in another widget is not taken
        // for this window's own.
        return reinterpret_cast<HWND>(parent->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly));
    }
    if (id == FID_CLIENT) {
        if (auto* main = qobject_cast<QMainWindow*>(parent))
            return reinterpret_cast<HWND>(main->centralWidget());
        return nullptr;
    }
    // Searches all depths; if several controls share an id, the first one found is returned.
    const QList<QWidget*> children = parent->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (HasId(child, id))
            return reinterpret_cast<HWND>(child);
    }
    return nullptr;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable)
{
    QWidget* w = W(hwnd);
    if (!w)
        return false;
    w->setEnabled(fEnable);
    return true;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    QWidget* w = W(hwnd);
    // Also false while a parent is disabled, since Qt disables the children with it.
    return w && w->isEnabled();
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow)
{
    QWidget* w = W(hwnd);
    if (!w)
        return false;
    w->setVisible(fShow);
    return true;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    QWidget* w = W(hwnd);
    return w && w->isVisible();
}

BOOL WinSetFocus(HWND, HWND hwnd)
{
    QWidget* w = W(hwnd);
    if (!w)
        return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

BOOL WinSetWindowPos(HWND hwnd, HWND, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    QWidget* w = W(hwnd);
    if (!w)
        return false;
    // Position and size are set in one step when both are asked for. Negative sizes become 0.
    if ((fl & SWP_MOVE) && (fl & SWP_SIZE))
        w->setGeometry(x, y, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0));
    else if (fl & SWP_MOVE)
        w->move(x, y);
    else if (fl & SWP_SIZE)
        w->resize(std::max<LONG>(cx, 0), std::max<LONG>(cy, 0));
    // Comes after the move, so a window being shown appears in its new place. SWP_HIDE wins if
    // both flags are given.
    if (fl & SWP_HIDE)
        w->hide();
    else if (fl & SWP_SHOW)
        w->show();
    return true;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl)
{
    QWidget* w = W(hwnd);
    if (!w || !prcl)
        return false;
    if (w->isWindow() && w->isMinimized()) {
        *prcl = RECTL{0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON)};
        return true;
    }
    const QWidget* client = pm::ClientOf(w);
    *prcl = RECTL{0, 0, client->width(), client->height()};
    return true;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren)
{
    QWidget* w = W(hwnd);
    if (!w)
        return false;
    QWidget* client = pm::ClientOf(w);
    // The right and bottom edges are exclusive, but QRect's two-corner form includes both corners.
    // Hence the - 1: (10, 20, 30, 40) becomes corners (10, 20) and (29, 39), an area of 20 x 20.
    if (prcl)
        client->update(QRect(QPoint(prcl->xLeft, prcl->yTop), QPoint(prcl->xRight - 1, prcl->yBottom - 1)));
    else
        client->update();
    if (fIncludeChildren) {
        for (QWidget* child : client->findChildren<QWidget*>())
            child->update();
    }
    return true;
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, POINTL* aptl, LONG cwpt)
{
    QWidget* from = hwndFrom ? pm::ClientOf(W(hwndFrom)) : nullptr;
    QWidget* to = hwndTo ? pm::ClientOf(W(hwndTo)) : nullptr;
    if (!aptl)
        return false;
    // Each point goes by way of screen coordinates, and a desktop handle skips its half of the
    // trip. From a client area at (100, 50) to one at (30, 20), the point (5, 5) becomes (105, 55)
    // on the screen and then (75, 35).
    for (LONG i = 0; i < cwpt; ++i) {
        QPoint p(aptl[i].x, aptl[i].y);
        if (from)
            p = from->mapToGlobal(p);
        if (to)
            p = to->mapFromGlobal(p);
        aptl[i] = POINTL{p.x(), p.y()};
    }
    return true;
}

BOOL WinQueryPointerPos(HWND, POINTL* pptl)
{
    if (!pptl)
        return false;
    const QPoint p = QCursor::pos();
    *pptl = POINTL{p.x(), p.y()};
    return true;
}

BOOL WinSetCapture(HWND, HWND hwnd)
{
    // The old grab is released first, whichever widget holds it, so a null handle simply ends the
    // capture.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWidget* w = W(hwnd))
        w->grabMouse();
    return true;
}
