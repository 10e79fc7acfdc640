// Widgets behind the toolkit's windows: they turn Qt events into the
// windows' handlers.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QWidget>

class TWindow;
class TDecoratedFrame;
class TDialog;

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
