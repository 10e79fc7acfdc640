/*
 * Turns presses, moves and releases into Qt mouse events sent straight to a widget, and finds the
 * points in the panes to aim them at. The buttons that are down are kept in held_ from call to
 * call, so a drag is Press, then Move, then Release. The drag code's global state is put back when
 * the fixture is destroyed.
 */
#include "tests/dnd/dndfixture.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include "dnd/internaldrag.h"
#include "mainwnd/lbhittest.h"

namespace {

Qt::MouseButton QtButton(int button)
{
    return button == TWindow::BUTTON2 ? Qt::RightButton : Qt::LeftButton;
}

void Send(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pt,
          Qt::KeyboardModifiers mods)
{
    const QPoint global = w->mapToGlobal(pt);
    QCursor::setPos(global);
    QMouseEvent e(type, QPointF(pt), QPointF(global), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

}  // namespace

DragTest::~DragTest()
{
    // The drag state lives for the run; every test starts from idle.
    bCopyFiles = 0;
    bSizePointerShown = 0;
    bDragLeftButton = 0;
    HitTestArray.Clear();
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

void DragTest::Press(QWidget* w, int button, QPoint pt, Qt::KeyboardModifiers mods)
{
    // Qt counts a button as down in its press event and no longer in its release event, so held_
    // changes before the event is sent in both methods.
    held_ |= QtButton(button);
    Send(w, QEvent::MouseButtonPress, QtButton(button), held_, pt, mods);
}

void DragTest::Move(QWidget* w, QPoint pt, Qt::KeyboardModifiers mods)
{
    Send(w, QEvent::MouseMove, Qt::NoButton, held_, pt, mods);
}

void DragTest::Release(QWidget* w, int button, QPoint pt, Qt::KeyboardModifiers mods)
{
    held_ &= ~QtButton(button);
    Send(w, QEvent::MouseButtonRelease, QtButton(button), held_, pt, mods);
}

QWidget* DragTest::MainWidget() const
{
    return main->Widget();
}

QWidget* DragTest::TreeClient() const
{
    return main->TreePane()->viewport();
}

QWidget* DragTest::FileClient() const
{
    return main->FilePane()->viewport();
}

QPoint DragTest::TreeRowPoint(int row) const
{
    // The row is counted from the first visible one: row 5 with top index 3 is drawn at 2 *
    // ROW_HEIGHT.
    const int k = row - main->TreePane()->GetTopIndex();
    return QPoint(60, DFrame::ROW_HEIGHT * k + 9);
}

QPoint DragTest::FilePaneBlank() const
{
    return QPoint(40, FileClient()->height() - 5);
}

void DragTest::SelectFiles(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const int row = FileRow(name);
        ASSERT_GE(row, 0) << name;
        main->FilePane()->SetSel(row, true);
    }
}
