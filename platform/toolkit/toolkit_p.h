// Widgets behind the toolkit's windows: they turn Qt events into the
// windows' handlers.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QMouseEvent>
#include <QWidget>

#include "platform/pm/pmwin.h"
#include "platform/toolkit/twindow.h"

class TDecoratedFrame;
class TDialog;

// The mouse as the windows' handlers see it: KC_ key flags, TWindow button
// numbers (0 for any other button) and the point in client coordinates.
inline USHORT KeysOf(Qt::KeyboardModifiers modifiers)
{
    USHORT fs = 0;
    if (modifiers & Qt::ShiftModifier)
        fs |= KC_SHIFT;
    if (modifiers & Qt::ControlModifier)
        fs |= KC_CTRL;
    if (modifiers & Qt::AltModifier)
        fs |= KC_ALT;
    return fs;
}

inline int ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return TWindow::BUTTON1;
    case Qt::RightButton: return TWindow::BUTTON2;
    case Qt::MiddleButton: return TWindow::BUTTON3;
    default: return 0;
    }
}

inline POINTL PointOf(const QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    return POINTL{p.x(), p.y()};
}

class TWindowEvents : public QWidget {
public:
    TWindowEvents(TWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    TWindow* owner_;
};

class TFrameWidget : public QMainWindow {
public:
    explicit TFrameWidget(TDecoratedFrame* owner) : owner_(owner) {}

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    TDecoratedFrame* owner_;
};

class TDialogWidget : public QDialog {
public:
    explicit TDialogWidget(QWidget* parent) : QDialog(parent) {}
    TDialog* owner = nullptr;

    // Escape and the window's Close item come here: they are the Cancel
    // command, which the dialog may refuse.
    void reject() override;
};

// Tells the application that a frame has closed with retVal.
void NotifyFrameClosed(TDecoratedFrame* frame, int retVal);
