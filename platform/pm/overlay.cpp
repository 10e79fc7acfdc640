// Figures drawn in the invert mix outside a paint (drag feedback). Qt paints
// a window only in its paint event, so such figures are kept as a region on
// a transparent child that covers the window and inverts what lies below it
// each time the window is painted. Drawing a figure again inverts its
// pixels back, exactly as the invert mix on the screen does.
#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "platform/pm/gpi_p.h"

namespace {

class Overlay : public QWidget {
public:
    explicit Overlay(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("pm.overlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

    QRegion inverted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        for (const QRect& r : inverted)
            p.fillRect(r, Qt::black);
    }
};

}  // namespace

void pm::ToggleOverlay(QWidget* window, const QRegion& region)
{
    auto* overlay = window->findChild<Overlay*>(QStringLiteral("pm.overlay"), Qt::FindDirectChildrenOnly);
    if (!overlay)
        overlay = new Overlay(window);
    overlay->inverted = overlay->inverted.xored(region);
    overlay->setGeometry(window->rect());
    overlay->raise();
    overlay->setVisible(!overlay->inverted.isEmpty());
    window->update(region.boundingRect());
}
